/*
 * Checks the echo table, the world verdicts, the chronicle, bonds, action-point prices and the
 * mute setting, and returns each fault as a line of text. check_chronicle fetches the data and
 * code texts once, tests the tables, then plays short scenes on the GameState it is given. Those
 * scenes begin new runs, so the run in memory is replaced and is not put back. The flag functions
 * at the end search the same two texts and can also be called from outside.
 */
#include <QDir>
#include <QFile>

#include <algorithm>
#include <set>

#include "audio/sound_port.h"
#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_story.h"
#include "selfcheck/audits.h"
#include "selfcheck/check_support.h"
#include "selfcheck/story_checks.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::selfcheck {
using util::fmt;
using util::get_list;
using util::get_map;
using util::get_str;

namespace {
constexpr const char* WORLD_ORDER[] = {"demon", "court", "sect", "peace", "fame"};
constexpr const char* BANDS[] = {"high", "mid", "low"};

std::string quoted(std::string_view s) { return std::string("\"").append(s).append("\""); }

// Spaces, tabs and line breaks off both ends.
std::string_view trim_blank(std::string_view s) {
  // Only single ASCII bytes are compared, so a multi-byte UTF-8 character is never cut; a
  // full-width space stays and counts as text.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  // The result points into the caller's buffer; the callers here use it within one expression,
  // while the string is still alive.
  return s;
}

std::string packaged_tables() {
  std::string out;
  const QDir dir(QStringLiteral(":/data"));
  for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QByteArray bytes = f.readAll();
    // The newline keeps the end of one file apart from the start of the next.
    out.append(bytes.constData(), size_t(bytes.size())).push_back('\n');
  }
  return out;
}

// The text of the earliest or the newest chronicle entry of the kind ("" when none).
std::string chron_field(const GameState& g, std::string_view kind, bool earliest, const char* field) {
  // The list is read as newest first, so the earliest entry is at the back.
  const Json list = g.story().chron_list(kind);
  if (list.empty()) return {};
  return get_str(earliest ? list.back() : list.front(), field);
}

// Looks for the line inside the text, so an entry may wrap it in other words; a line that is not a
// string never matches.
bool contains(std::string_view text, const Json& line) {
  return line.is_string() && text.find(line.get<std::string>()) != std::string_view::npos;
}

void check_echo_table(const Data& d, const std::string& data_text, const std::string& code_text, Findings& out) {
  std::set<std::string> regions;
  for (const Json& node : d.table("NODES")) {
    const std::string r = get_str(node, "region");
    // A node without a region counts as 青州, so one such node is enough to make an echo for 青州
    // valid.
    regions.insert(r.empty() ? "青州" : r);
  }
  const Json& echoes = d.table("ECHOES");
  if (!echoes.is_object() || echoes.empty()) {
    out.emplace_back("回响：整张表是空的，踏进新境不会有任何复述");
    return;
  }
  for (auto it = echoes.begin(); it != echoes.end(); ++it) {
    const std::string& region = it.key();
    const Json& row = it.value();
    if (!regions.count(region)) out.push_back(fmt("回响：区域「%s」在舆图上不存在", region));
    const std::string from = get_str(row, "from");
    if (from.empty() || !flag_entry_in(data_text, from))
      out.push_back(fmt("回响：%s 的来源旗标「%s」没有任何事件会写", region, from));
    const Json& lines = get_map(row, "lines");
    if (lines.empty()) out.push_back(fmt("回响：%s 没有任何分支文案", region));
    for (auto b = lines.begin(); b != lines.end(); ++b) {
      // The branch key is the flag's value: for flag c3 and branch join, the data must hold the
      // entry "flag", "c3", "join", or the code must write that value.
      const std::string& branch = b.key();
      if (!flag_value_in(data_text, from, branch) && !flag_write_in(code_text, from, branch))
        out.push_back(fmt("回响：%s 的分支「%s」在事件与结算里都没有对应的旗标取值，永远看不到", region, branch));
      if (!b.value().is_array() || b.value().empty())
        out.push_back(fmt("回响：%s 的分支「%s」文案为空", region, branch));
      for (const Json& line : get_list(lines, branch)) {
        const std::string text = util::to_text(line);
        // Trimming comes first, so blanks cannot pad a short line; one of exactly six passes.
        if (util::cp_len(trim_blank(text)) < 6)
          out.push_back(fmt("回响：%s 的分支「%s」有一句太短（%s）", region, branch, text));
      }
    }
    if (get_list(row, "loose").empty()) out.push_back(fmt("回响：%s 缺兜底文案（前情旗标没记上时会无话可说）", region));
  }
}

void check_verdicts(const Data& d, Findings& out) {
  const Json& verdicts = d.table("WORLD_LINES");
  for (const char* key : WORLD_ORDER) {
    const std::string name = topic::Story::world_name(key);
    const Json& entry = util::at(verdicts, key);
    if (!entry.is_object() || entry.empty()) {
      out.push_back(fmt("世势：%s 没有判词", name));
      continue;
    }
    for (const char* band : BANDS)
      if (trim_blank(get_str(entry, band)).empty()) out.push_back(fmt("世势：%s 的「%s」档没有判词", name, band));
  }
}

void check_record(GameState& g, Findings& out) {
  g.new_game("见闻", "剑客");
  if (const int64_t n = g.story().chron_count(); n != 0)
    out.push_back(fmt("见闻录：新开局应当是空白页，实际有 %d 条", n));
  g.story().chron_add("choice", "试剑", "你选了「拔剑」。银两 +1。");
  if (const int64_t n = g.story().chron_count(); n != 1) out.push_back(fmt("见闻录：记一条后应有 1 条，实际 %d", n));
  // Kind, title and text repeat the entry just before, so the count must stay at 1.
  g.story().chron_add("choice", "试剑", "你选了「拔剑」。银两 +1。");
  if (const int64_t n = g.story().chron_count(); n != 1) out.push_back(fmt("见闻录：同一条不应重复记，实际 %d 条", n));
  // The number makes each entry differ, so the rule against repeats does not swallow them. With
  // the first entry that makes 321, which puts the cap to the test as long as it is below that.
  for (int i = 0; i < 320; ++i) g.story().chron_add("echo", fmt("灌水 %d", i), fmt("第 %d 条", i));
  if (const int64_t n = g.story().chron_count(); n > GameState::CHRON_CAP)
    out.push_back(fmt("见闻录：超过上限没有裁剪，现有 %d 条（上限 %d）", n, GameState::CHRON_CAP));

  g.new_game("见闻二", "剑客");
  const int64_t first = g.story().chron_count("world");
  g.apply_effects(Json::array({Json::array({"world", "demon", 2})}));
  if (g.story().chron_count("world") != first) out.emplace_back("世势：只动 2 点不该进见闻录");
  // After the 2 above, this 6 must add exactly one entry, while world_delta counts both steps: 2 +
  // 6 = 8.
  g.apply_effects(Json::array({Json::array({"world", "demon", 6})}));
  if (const int64_t n = g.story().chron_count("world") - first; n != 1)
    out.push_back(fmt("世势：动到 6 点应记一笔，实际 %d", n));
  if (const int64_t delta = g.story().world_delta("demon"); delta != 8)
    out.push_back(fmt("世势：相对开局的涨落应为 8，实际 %d", delta));
  for (const char* key : WORLD_ORDER)
    if (trim_blank(g.story().world_band(key)).empty())
      out.push_back(fmt("世势：%s 的判词取不到", topic::Story::world_name(key)));
}

// 江南's echo: the join branch, told once, and the loose lines for a value without a branch.
// Without 江南, its join branch or its loose lines the noted line is missing and the step
// reports what it could not see.
void check_echo_told(GameState& g, Findings& out) {
  const Json& row = get_map(g.data().table("ECHOES"), "江南");
  const Json& join = get_list(get_map(row, "lines"), "join");
  const Json& loose = get_list(row, "loose");
  g.new_game("回响", "剑客");
  set_flag(g, "c3", "join");
  set_run_field(g, "pos", "jiang_dock");
  g.story().echoes_check();
  if (const int64_t n = g.story().chron_count("echo"); n != 1)
    out.push_back(fmt("回响：第一次踏进江南应记一笔，实际 %d", n));
  const std::string told = chron_field(g, "echo", true, "x");
  // The empty test comes first because join[0] must not be read from an empty list.
  if (join.empty() || !contains(told, join[0]))
    out.push_back(fmt("回响：c3=join 时应当复述 join 那一支，实际内容对不上（%s）", util::cp_slice(told, 0, 18)));
  g.story().echoes_check();
  if (const int64_t n = g.story().chron_count("echo"); n != 1)
    out.push_back(fmt("回响：同一境反复触发会重复记，实际 %d", n));

  g.new_game("回响二", "剑客");
  // This needs the fresh run, since the first has already told the echo for 江南; the value is meant
  // to match no branch, which leaves the loose lines.
  set_flag(g, "c3", "burn_hint_typo");
  set_run_field(g, "pos", "jiang_city");
  g.story().echoes_check();
  const std::string fallback = chron_field(g, "echo", true, "x");
  if (loose.empty() || !contains(fallback, loose[0]))
    out.push_back(fmt("回响：前情旗标认不出时该走兜底文案，实际不对（%s）", util::cp_slice(fallback, 0, 18)));
}

void check_bond_and_prices(GameState& g, Findings& out) {
  g.new_game("收束", "剑客");
  set_flag(g, "s_aqiao_close", 1);
  g.story().bonds_check();
  if (const int64_t n = g.story().chron_count("bond"); n != 1)
    out.push_back(fmt("见闻录：羁绊走完应记一笔收束，实际 %d", n));
  const std::string title = chron_field(g, "bond", false, "t");
  if (title.find("阿乔") == std::string::npos) out.push_back(fmt("见闻录：收束条目应当写人名，实际「%s」", title));

  g.new_game("剧情", "剑客");
  // Must come before the prices are read: the figures expected below, 2 and 2 at a factor of 1.0,
  // are those for a run past the tutorial.
  set_run_field(g, "tutorial_done", true);
  const int64_t explore = g.ap_price("explore_new"), travel = g.ap_price("travel_far");
  if (explore != 2 || travel != 2)
    out.push_back(fmt("行动点：常规下探新点/跨区应各 2 点，实际 %d / %d", explore, travel));
  if (const double k = g.ap_discount(); k != 1.0) out.push_back(fmt("行动点：非引导期折扣应为 1.0，实际 %.2f", k));
  const Json& cost = g.data().table("AP_COST");
  for (auto it = cost.begin(); cost.is_object() && it != cost.end(); ++it) {
    const int64_t want = util::as_int(it.value()), price = g.ap_price(it.key());
    if (price != want) out.push_back(fmt("行动点：%s 定价应等于规格 %d，实际 %d", it.key(), want, price));
  }
}

// The mute setting written to the sound settings file and read back; the file is written
// again with the value found, so the check leaves settings and file as they were.
void check_mute(GameState& g, Findings& out) {
  SoundPort* sound = g.ports().sound;
  if (!g.settings().is_object()) g.settings() = Json::object();
  const bool noted = util::get_bool(g.settings(), "muted");
  bool read_back = false;
  if (sound) {
    // The file gets the opposite value, then memory goes back to the old one, so only a real load
    // can flip it: with muted false, the file holds true, memory holds false, and loading must
    // give true.
    g.settings()["muted"] = !noted;
    sound->persist_settings();
    g.settings()["muted"] = noted;
    sound->load_settings();
    read_back = util::get_bool(g.settings(), "muted", noted) == !noted;
  }
  // Without a sound port nothing was tried, and that is reported as a failure too.
  if (!read_back) out.emplace_back("本机偏好：静音设置写进偏好文件后读不回来");
  g.settings()["muted"] = noted;
  if (sound) sound->persist_settings();
}
}  // namespace

// Hands over two functions, not the texts, so nothing is read until a check calls them.
SourceTexts packaged_texts() {
  return {packaged_tables, [] { return read_src("services/GameState"); }};
}

// The closing quote is part of the pattern, so looking for c3 does not find c30.
bool flag_entry_in(std::string_view text, std::string_view flag) {
  return text_has_spaced(text, {"\"flag\"", ",", quoted(flag)});
}

bool flag_value_in(std::string_view text, std::string_view flag, std::string_view value) {
  return text_has_spaced(text, {"\"flag\"", ",", quoted(flag), ",", quoted(value)});
}

bool flag_write_in(std::string_view text, std::string_view flag, std::string_view value) {
  const std::vector<FlagWriteForm> forms = flag_write_forms(flag);
  return std::any_of(forms.begin(), forms.end(), [&](const FlagWriteForm& f) {
    return text_has_spaced(text, {f.head, f.sep, quoted(value)});
  });
}

// A null function means not found. The text is fetched again on each call.
bool flag_in_data(const SourceTexts& src, std::string_view flag, std::string_view value) {
  return src.data && flag_value_in(src.data(), flag, value);
}

bool flag_in_code(const SourceTexts& src, std::string_view flag, std::string_view value) {
  return src.code && flag_write_in(src.code(), flag, value);
}

Findings check_chronicle(GameState& g, const SourceTexts& src) {
  Findings out;
  // Read once here because the echo table searches them for branch after branch. With a null
  // function the text is empty, and searches in it find nothing.
  const std::string data_text = src.data ? src.data() : std::string();
  const std::string code_text = src.code ? src.code() : std::string();
  check_echo_table(g.data(), data_text, code_text, out);
  check_verdicts(g.data(), out);
  check_record(g, out);
  check_echo_told(g, out);
  check_bond_and_prices(g, out);
  check_mute(g, out);
  return out;
}

}  // namespace yc::selfcheck
