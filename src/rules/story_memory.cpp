/*
 * Keeps the run's memory inside its own JSON: a log and a chronicle that shed their oldest
 * entries, standings held within 0 to 100, and the flags and marks from which later texts are
 * chosen. The check functions test the run and, when a condition is met, record it through add_log
 * or chron_add. Each avoids repeats differently: case_check by a flag, echoes_check by a mark per
 * region, and bonds_check by leaning on chron_add, which refuses an entry it already holds.
 * Without a run they do nothing.
 */
#include "rules/story_memory.h"

#include <algorithm>

#include "catalogue/data.h"
#include "rules/conditions.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::rules {

using util::at;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;

namespace {
std::vector<std::string> texts_of(const Json& list) {
  std::vector<std::string> out;
  if (!list.is_array()) return out;
  for (const Json& l : list)
    if (l.is_string()) out.push_back(l.get<std::string>());
  return out;
}
}  // namespace

std::string node_region(const Data& data, std::string_view node_id) {
  std::string r = get_str(data.node(node_id), "region");
  return r.empty() ? std::string("青州") : r;
}

// With a cap of 120, a list of 123 loses its first 3 entries; this relies on new entries being
// appended at the end.
size_t trim_oldest(Json& list, size_t cap) {
  if (!list.is_array() || list.size() <= cap) return 0;
  const size_t over = list.size() - cap;
  // One range erase: the kept entries move once, however many go.
  auto& items = list.get_ref<Json::array_t&>();
  items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(over));
  return over;
}

// Listeners hear of the line only after it is stored and the log trimmed, so they may read the log
// back.
void add_log(Run& run, const std::string& line) {
  if (!run.has_run()) return;
  Json& log = list_member(run.state, "log");
  log.push_back(line);
  trim_oldest(log, LOG_CAP);
  run.notify.emit_log_added(line);
}

// The lines come oldest first. A negative n counts as 0, and an n beyond the log's length gives
// the whole log.
std::vector<std::string> recent_log(const Json& state, int64_t n) {
  std::vector<std::string> all = texts_of(get_list(state, "log"));
  if (n < 0) n = 0;
  size_t keep = std::min(all.size(), static_cast<size_t>(n));
  return {all.end() - static_cast<std::ptrdiff_t>(keep), all.end()};
}

// The same kind, title and text is recorded once, whatever the day or region, and the first entry
// keeps its date. Callers may therefore repeat a call freely, though an entry already trimmed away
// can be added again.
void chron_add(Run& run, std::string_view kind, std::string_view title, std::string_view text) {
  if (!run.has_run()) return;
  Json& chron = list_member(run.state, "chron");
  for (const Json& e : chron)
    if (get_str(e, "k") == kind && get_str(e, "t") == title && get_str(e, "x") == text) return;
  // Day and region are those of the run at this moment, so a change of `pos` must be written
  // before the call to count.
  chron.push_back(Json{{"k", kind},
                       {"t", title},
                       {"x", text},
                       {"d", get_int(run.state, "day", 1)},
                       {"reg", node_region(run.data, get_str(run.state, "pos"))}});
  trim_oldest(chron, CHRON_CAP);
}

namespace {
// Whether a chronicle entry is one of the kind ("" takes every entry).
bool of_kind(const Json& e, std::string_view kind) {
  if (!e.is_object()) return false;
  if (kind.empty()) return true;
  const Json& k = at(e, "k");
  return k.is_string() ? k.get_ref<const std::string&>() == kind : get_str(e, "k") == kind;
}
}  // namespace

Json chron_list(const Json& state, std::string_view kind, size_t most) {
  Json out = Json::array();
  const Json& chron = get_list(state, "chron");
  for (auto it = chron.rbegin(); it != chron.rend() && out.size() < most; ++it)
    if (of_kind(*it, kind)) out.push_back(*it);
  return out;
}

int64_t chron_count(const Json& state, std::string_view kind) {
  const Json& chron = get_list(state, "chron");
  return std::count_if(chron.begin(), chron.end(), [kind](const Json& e) { return of_kind(e, kind); });
}

std::string chron_kind_name(std::string_view kind) {
  for (const auto& [k, name] : CHRON_KINDS)
    if (k == kind) return std::string(name);
  return std::string(kind);
}

// A standing runs from 0 to 100; one never set reads as the middle. The bands of the verdicts
// lie at and beyond these marks.
constexpr int64_t WORLD_MIN = 0, WORLD_MAX = 100, WORLD_UNSET = 50;
constexpr int64_t WORLD_HIGH = 68, WORLD_LOW = 32;

int64_t world(const Json& state, std::string_view key) { return get_int(get_map(state, "world"), key, WORLD_UNSET); }

// The clamp lets callers pass a plain difference: fame 1 less 2 is stored as 0.
void set_world(Json& state, std::string_view key, int64_t value) {
  obj_member(state, "world")[std::string(key)] = std::clamp<int64_t>(value, WORLD_MIN, WORLD_MAX);
}

std::string world_name(std::string_view key) {
  for (const WorldKey& w : WORLD_KEYS)
    if (w.key == key) return std::string(w.name);
  return std::string(key);
}

// Reading can write: a missing base is stored on first use, which is why the state is not const.
// The first world_delta for such a key is therefore 0, and later ones count from that moment.
int64_t world_base(Json& state, std::string_view key) {
  Json& base = obj_member(state, "world_base");
  const Json& v = at(base, key);
  if (v.is_number()) return util::as_int(v);
  int64_t now = world(state, key);
  base[std::string(key)] = now;
  return now;
}

int64_t world_delta(Json& state, std::string_view key) { return world(state, key) - world_base(state, key); }

std::string world_band_key(int64_t v) {
  if (v >= WORLD_HIGH) return "high";
  if (v <= WORLD_LOW) return "low";
  return "mid";
}

std::string world_band(const Json& state, const Data& data, std::string_view key) {
  return get_str(get_map(data.table("WORLD_LINES"), key), world_band_key(world(state, key)));
}

// The ids follow the catalogue's order, not the order in which the clues were found.
std::vector<std::string> clues_got(const Json& state, const Data& data) {
  std::vector<std::string> out;
  for (const Json& c : data.table("CLUES")) {
    std::string id = get_str(c, "id");
    if (!id.empty() && clue_got(state, id)) out.push_back(id);
  }
  return out;
}

int64_t clues_count(const Json& state, const Data& data) { return static_cast<int64_t>(clues_got(state, data).size()); }

// The presence of the flag is what counts; a value of 0 or false still means the clue is held.
bool clue_got(const Json& state, std::string_view id) { return get_map(state, "flags").contains(id); }

int64_t case_need(const Data& data) {
  const Json& v = data.table("CASE_NEED");
  return v.is_number() ? util::as_int(v) : CASE_NEED_DEFAULT;
}

// The ready flag makes this fire once. With a need of 6, five clues do nothing, the sixth sets the
// flag and announces it, and a seventh stops at the flag test.
void case_check(Run& run) {
  if (!run.has_run()) return;
  const Json& flags = get_map(run.state, "flags");
  if (flags.contains("baiju_done") || flags.contains("baiju_ready")) return;
  int64_t held = clues_count(run.state, run.data);
  if (held < case_need(run.data)) return;
  obj_member(run.state, "flags")["baiju_ready"] = 1;
  run.notify.emit_toast(util::fmt("线索已足 %d 片：找张客栈的桌子摊开看看。", held), "success");
  chron_add(run, "clue", "碎片够了", util::fmt("手边凑齐 %d 片线索，够摊满一张桌子。", held));
  run.notify.request_save();
}

Json retold_latest(const Json& state, const Data& data) {
  static constexpr std::pair<std::string_view, std::string_view> OUTCOMES[] = {
      {"江南", "c3"}, {"中原", "j_end"}, {"塞北", "l_end"}};
  const Json* pick_flag = nullptr;
  std::string_view region, from;
  // The loop runs on after a match, so the last set flag in table order wins, whenever it was set:
  // with both "c3" and "l_end" present, 塞北 is chosen. If that outcome has no text the answer is
  // empty, without falling back to an earlier region.
  for (const auto& [reg, f] : OUTCOMES) {
    const Json& v = flag(state, f);
    if (!v.is_null()) {
      pick_flag = &v;
      region = reg;
      from = f;
    }
  }
  if (!pick_flag) return Json::object();
  std::string branch = flag_text(*pick_flag);
  const Json& text = at(get_map(data.retold(region), "sect"), branch);
  if (!text.is_string()) return Json::object();
  return Json{{"region", region}, {"from", from}, {"branch", branch}, {"text", text}};
}

void echoes_check(Run& run) {
  if (!run.has_run()) return;
  std::string region = node_region(run.data, get_str(run.state, "pos"));
  if (region.empty()) return;
  Json& entered = obj_member(run.state, "entered");
  if (util::as_bool(at(entered, region))) return;
  // The mark is set before any line is looked up, so a region's first entry uses up its echo even
  // when there is nothing to say.
  entered[region] = true;
  const Json& row = get_map(run.data.table("ECHOES"), region);
  if (row.empty()) return;
  std::string value = flag_text(flag(run.state, get_str(row, "from")));
  const Json& branch = at(get_map(row, "lines"), value);
  // The "loose" lines serve when the flag's value has no list of its own; a list that is present
  // but empty stays silent.
  std::vector<std::string> lines = texts_of(branch.is_array() ? branch : get_list(row, "loose"));
  if (lines.empty()) return;
  add_log(run, util::fmt("——【回响 · %s】——", region));
  for (const std::string& l : lines) add_log(run, l);
  chron_add(run, "echo", util::fmt("踏入%s", region), util::join(lines, "\n"));
}

// Gates map a companion's id to a flag name, and a flag reading 0 keeps the gate shut. No mark is
// kept here: a later call offers the same entries again and chron_add drops them.
void bonds_check(Run& run) {
  if (!run.has_run()) return;
  const Json& gates = run.data.table("COMPANION_LATE_GATE");
  if (!gates.is_object()) return;
  for (auto it = gates.begin(); it != gates.end(); ++it) {
    if (!it.value().is_string()) continue;
    if (flag_val(run.state, run.warned_flags, it.value().get_ref<const std::string&>()) == 0) continue;
    std::string name = get_str(run.data.npc(it.key()), "name", it.key());
    if (name.empty()) name = it.key();
    chron_add(run, "bond", name, util::fmt("羁绊收束：%s的这段路陪你走到了底。", name));
  }
}

}  // namespace yc::rules
