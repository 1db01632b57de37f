// The story's flag values as the quest-stage hint audit reports them: which events ask for a
// particular value and which option gives it, whether each main-line choice has dialogue of its
// own, requirements that ask a flag for a kind of value nobody writes, the branch probes of the
// companion chain 「刀柄上的名字」, and choice values that nothing ever reads.
#include <map>
#include <set>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_events.h"
#include "game/game_state_hints.h"
#include "rules/labels.h"
#include "rules/run.h"
#include "selfcheck/audit_hints.h"
#include "selfcheck/audits.h"
#include "selfcheck/check_support.h"
#include "util/fmt.h"
#include "util/log.h"

namespace yc::selfcheck {
using util::fmt;
using util::get_list;
using util::get_map;
using util::get_str;
using util::to_text;

namespace {

constexpr const char* TIE_QUEST = "cq_tie1";
constexpr const char* TIE_EVENT_NAME = "刀柄上的名字·磨平";
constexpr const char* TIE_NEXT_EVENT = "cce_tie2";
// The plot step set anew before each probe's hint is asked, the unchosen one included, so a
// difference between those hints does not come from the plot.
constexpr int64_t TIE_PLOT = 3;
// The values of `c1` the branch probes try, the unchosen one last.
constexpr const char* TIE_PROBES[] = {"leverage", "reveal", "burn", ""};

std::string event_label(const Json& ev) { return rules::name_or_id(ev, get_str(ev, "id")); }

// A `flag` condition of at least three elements whose value prints as a non-empty text.
bool valued_flag(const Json& c) { return c.is_array() && c.size() >= 3 && c[0] == "flag" && !to_text(c[2]).empty(); }

// An event's requirements, an `or` entry giving its alternatives instead (one level deep).
std::vector<const Json*> requirements_opened(const Json& ev) {
  // The pointers lead into `ev` itself, so they may be used only while the event row lives. One
  // `flag` clause and one `or` with two alternatives give three pointers; index 0 of the `or` is
  // its own keyword and is skipped.
  std::vector<const Json*> out;
  for (const Json& c : get_list(ev, "flag_req")) {
    if (c.is_array() && !c.empty() && c[0] == "or") {
      for (size_t i = 1; i < c.size(); ++i) out.push_back(&c[i]);
    } else {
      out.push_back(&c);
    }
  }
  return out;
}

// Takes only the clauses that stand directly in `flag_req`; an `or` entry fails valued_flag, so
// its alternatives are not listed. The list is for a reader and adds no finding.
void value_forks(const GameState& game) {
  std::vector<std::string> items;
  for (const Json& ev : game.data().table("EVENTS"))
    for (const Json& c : get_list(ev, "flag_req")) {
      if (!valued_flag(c)) continue;
      const std::string flag = to_text(c[1]), value = to_text(c[2]);
      // Looks up the flag first, then the value within it. A pair without an option text is still
      // listed, with a note that it needs checking by hand.
      const std::string opt = get_str(get_map(game.hints().flag_option_texts(), flag), value);
      const std::string where = opt.empty() ? std::string("（无对应选项，需人工确认）") : fmt("（选项「%s」）", opt);
      items.push_back(fmt("%s 要求 %s=%s%s", event_label(ev), flag, value, where));
    }
  util::report_line(fmt("[HINT-FORK] 要求旗标取特定值的条件 %d 处：", static_cast<int64_t>(items.size())));
  for (const std::string& i : items) util::report_line("[HINT-FORK]   " + i);
}

// Besides `l_end`, takes two-character names made of `c` or `m` and a digit: `c1` and `m3` pass,
// `m3_done` fails on its length. A flag named in another way stays out of the dialogue count until
// it is added here.
bool main_line_flag(const std::string& f) {
  return f == "l_end" || (f.size() == 2 && (f[0] == 'c' || f[0] == 'm') && f[1] >= '0' && f[1] <= '9');
}

// Compares two sets of flag and value pairs: those named by the NPCs' talk conditions and those
// that events require of a main-line flag. Only text values enter either set, so a requirement
// such as `c1` = 1 asks for no dialogue.
void main_line_talks(const GameState& game, Findings& out) {
  const Data& d = game.data();
  std::set<std::string> covered;
  for (const Json& npc : d.table("NPCS"))
    for (const Json& group : get_list(npc, "talks")) {
      const Json& cond = util::at(group, "cond");
      if (!cond.is_array()) continue;
      for (const Json& c : cond)
        if (valued_flag(c) && c[2].is_string()) covered.insert(to_text(c[1]) + "|" + c[2].get<std::string>());
    }
  // The inner set keeps a value once however many events require it, so the printed counts are of
  // distinct values.
  std::map<std::string, std::set<std::string>> values;
  for (const Json& ev : d.table("EVENTS"))
    for (const Json* c : requirements_opened(ev))
      if (valued_flag(*c) && (*c)[2].is_string() && main_line_flag(to_text((*c)[1])))
        values[to_text((*c)[1])].insert((*c)[2].get<std::string>());
  // Summed over the flags to make a single finding, while the printed lines name the values flag
  // by flag. If one flag lacks two values and another lacks one, the finding says 3.
  int64_t missing_total = 0;
  for (const auto& [flag, vals] : values) {
    Json missing = Json::array();
    for (const std::string& v : vals)
      if (!covered.count(flag + "|" + v)) missing.push_back(v);
    missing_total += static_cast<int64_t>(missing.size());
    util::report_line(fmt("[HINT-TALK] %s 共 %d 个取值，专属对话缺 %d 个%s", flag, static_cast<int64_t>(vals.size()),
                          static_cast<int64_t>(missing.size()),
                          missing.empty() ? std::string() : "：" + to_text(missing)));
  }
  if (missing_total > 0)
    out.push_back(fmt("剧情抉择：主线旗标有 %d 个取值没有专属对话（那个选择等于没发生过）", missing_total));
}

// The kinds ("num", "str") in which the options write a flag, in the order first met.
Json written_kinds(const Data& d, const std::string& flag) {
  // Scans the whole event table on each call. Options writing 1, then a text, then 2 give num and
  // str, as a kind already held is not added again; whatever is not a number counts as str. An
  // empty list means that no option writes the flag.
  Json kinds = Json::array();
  for (const Json& ev : d.table("EVENTS"))
    for (const Json& opt : get_list(ev, "options"))
      for (const Json& e : get_list(opt, "effects")) {
        if (!e.is_array() || e.size() < 3 || e[0] != "flag" || to_text(e[1]) != flag) continue;
        const Json kind = e[2].is_number() ? "num" : "str";
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
      }
  return kinds;
}

void type_clashes(const GameState& game, Findings& out) {
  const Data& d = game.data();
  std::vector<std::string> clashes;
  for (const Json& ev : d.table("EVENTS"))
    for (const Json* c : requirements_opened(ev)) {
      if (!valued_flag(*c)) continue;
      const std::string flag = to_text((*c)[1]);
      const Json kinds = written_kinds(d, flag);
      const Json wanted = (*c)[2].is_number() ? "num" : "str";
      // A flag no option writes has no kind to compare with and is passed over. One written in
      // both kinds satisfies either requirement; a flag written only as the number 1 but required
      // as the text "1" is a clash.
      if (kinds.empty() || std::find(kinds.begin(), kinds.end(), wanted) != kinds.end()) continue;
      clashes.push_back(fmt("%s 要求 %s=%s，但该旗标只会被写成 %s", event_label(ev), flag, to_text((*c)[2]),
                            to_text(kinds)));
      out.push_back("旗标类型错配（该前置永远不成立）：" + clashes.back());
    }
  util::report_line(fmt("[HINT-TYPE] 旗标类型错配 %d 处", static_cast<int64_t>(clashes.size())));
  for (const std::string& c : clashes) util::report_line("[HINT-TYPE]   " + c);
}

// A chosen branch must open one of the 磨平 events in 青州城, and after it the mine.
void tie_entries(GameState& game, const std::string& value, Findings& out) {
  // Asks the rules engine directly, without playing an event: the flags each step depends on are
  // put in place by hand. It relies on the plot step tie_branches has set just before.
  const Data& d = game.data();
  bool opened = false;
  for (const Json& ev : d.table("EVENTS")) {
    if (get_str(ev, "name") != TIE_EVENT_NAME) continue;
    // Replaces the whole flag map, so a flag left by an earlier probe cannot open the entry.
    set_run_field(game, "flags", Json{{"c1", value}, {"m3_done", 1}});
    set_run_field(game, "pos", "qingzhou");
    // The assignment inside the condition is intended: one accepted event is enough, and the loop
    // ends there with `opened` true.
    if ((opened = game.events().event_ok(ev))) break;
  }
  if (!opened) out.push_back(fmt("选了 c1=%s，青州城没有任何一个「刀柄上的名字·磨平」入口能触发", value));
  // `z_tie_1` stands for the first step having been walked. `m3_done` is dropped here, so the next
  // event must open on the choice and that step alone.
  set_run_field(game, "flags", Json{{"c1", value}, {"z_tie_1", 1}});
  set_run_field(game, "pos", "mine");
  const Json& next = d.event(TIE_NEXT_EVENT);
  if (next.empty() || !game.events().event_ok(next))
    out.push_back(fmt("选了 c1=%s，走完「磨平」后接不上「矿口」", value));
}

void tie_branches(GameState& game, Findings& out) {
  // Without the quest there is nothing to probe, and its absence is not reported here.
  if (game.data().quest(TIE_QUEST).empty()) return;
  for (const char* probe : TIE_PROBES) {
    const std::string value = probe;
    // Flags are cleared before `c1` is set, so each probe starts from the same state; setting them
    // in the other order would wipe the choice.
    set_run_field(game, "flags", Json::object());
    set_run_field(game, "plot", TIE_PLOT);
    if (!value.empty()) set_flag(game, "c1", value);
    rules::obj_member(game.run_state(), "quests")[TIE_QUEST] = Json{{"stage", 0}, {"done", false}};
    const std::string hint = game.hints().quest_stage_hint(TIE_QUEST);
    util::report_line(fmt("[HINT-BRANCH] c1=%s → %s", value.empty() ? std::string("（未选）") : value, hint));
    // The verdict rests on this phrase in the hint's wording. If the hint engine words a lacking
    // prerequisite differently, the probes must follow: the unchosen one has to contain it and the
    // chosen ones must not.
    const bool lacking = hint.find("还差") != std::string::npos;
    if (value.empty()) {
      // The unchosen probe ends here, as it has no branch whose entries could be tried.
      if (!lacking) out.push_back(fmt("还没做主线第 3 幕时，「刀柄上的名字·磨平」该说还差主线，实得：%s", hint));
      continue;
    }
    if (lacking) out.push_back(fmt("选了 c1=%s 这条线，入口已补齐，不该再说「还差」：%s", value, hint));
    tie_entries(game, value, out);
  }
}

// Each condition of a condition value: its clauses when it is a list of them, else itself.
template <typename Visit>
void each_condition(const Json& cond, Visit visit) {
  // The first element tells the two shapes apart. A list of two clauses starts with an array and
  // is visited twice; a single clause starts with its keyword and is visited once, whole. Null and
  // empty conditions visit nothing.
  if (!cond.is_array() || cond.empty()) return;
  if (cond[0].is_array()) {
    for (const Json& c : cond) visit(c);
  } else {
    visit(cond);
  }
}

// Gathers keys of the form flag|value, the same form orphan_choices builds, so the two can be
// matched as text. A `flag` clause without a value adds no key: asking about a flag in general
// does not count as reading one of its values.
std::set<std::string> read_keys(const Data& d) {
  std::set<std::string> keys;
  auto read = [&keys](const Json& c) { audit_collect_reads(c, keys); };
  for (const Json& ev : d.table("EVENTS")) {
    for (const Json& c : get_list(ev, "flag_req")) read(c);
    for (const Json& opt : get_list(ev, "options")) each_condition(util::at(opt, "cond"), read);
  }
  for (const Json& npc : d.table("NPCS"))
    for (const Json& group : get_list(npc, "talks")) each_condition(util::at(group, "cond"), read);
  // A retold row reads a flag without any condition clause: `from` names the flag, and each key
  // under the NPC's lines is a value that has a line of its own.
  const Json& retold = d.table("RETOLD");
  for (auto it = retold.begin(); it != retold.end(); ++it) {
    const std::string from = get_str(it.value(), "from");
    if (from.empty()) continue;
    const Json& lines = get_map(get_map(it.value(), "npc"), "lines");
    for (auto b = lines.begin(); b != lines.end(); ++b) keys.insert(from + "|" + b.key());
  }
  return keys;
}

// Collects the text values the options write and takes away those in read_keys. The outcome is
// printed only and never becomes a finding.
void orphan_choices(const GameState& game) {
  const Data& d = game.data();
  std::vector<std::string> order;
  std::map<std::string, std::pair<std::string, std::string>> by_key;  // key to (flag, value)
  std::map<std::string, std::string> text_of;
  for (const Json& ev : d.table("EVENTS"))
    for (const Json& opt : get_list(ev, "options"))
      for (const Json& e : get_list(opt, "effects")) {
        if (!e.is_array() || e.size() < 3 || e[0] != "flag" || !e[2].is_string()) continue;
        const std::string flag = to_text(e[1]), value = e[2].get<std::string>();
        // An empty text or "1" is treated as a plain mark, not as a choice between values.
        if (value.empty() || value == "1") continue;
        const std::string key = flag + "|" + value;
        // Must be tested before the key is stored below, or nothing would enter `order`. A pair
        // written by several options keeps its first place in the list but shows the text of the
        // last one.
        if (!by_key.count(key)) order.push_back(key);
        by_key[key] = {flag, value};
        text_of[key] = get_str(opt, "text");
      }
  const std::set<std::string> reads = read_keys(d);
  std::vector<std::string> lines;
  for (const std::string& key : order)
    if (!reads.count(key))
      lines.push_back(fmt("[CHOICE-ORPHAN] %s = %s（选项「%s」）", by_key[key].first, by_key[key].second,
                          text_of[key]));
  util::report_line(fmt("[CHOICE-OK] 抉择旗标取值 %d 个，没下文的 %d 个", static_cast<int64_t>(order.size()),
                        static_cast<int64_t>(lines.size())));
  for (const std::string& l : lines) util::report_line(l);
}

}  // namespace

// Of these steps only tie_branches changes the run; the others read the catalogue and the hint
// tables, so they do not depend on the state it leaves.
void hint_report(GameState& game, Findings& out) {
  value_forks(game);
  main_line_talks(game, out);
  type_clashes(game, out);
  tie_branches(game, out);
  orphan_choices(game);
}

}  // namespace yc::selfcheck
