// Quests of the run: taking them (by an effect, by their own need, as the follow-on of a finished
// one), crediting what the player reports, moving stages on and skipping the ones met earlier,
// paying the rewards, mirroring progress into the flags `qstage_` and `qdone_`, and the lists the
// screens show. Taking or advancing a quest emits `changed`, whose handler runs the upkeep again;
// `quest_busy` turns such nested calls away and the outer call finishes the work. Within a player
// action the tick is left to the action's upkeep, which runs it once.
#include "game/game_state_quests.h"

#include <algorithm>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_hints.h"
#include "game/game_state_travel.h"
#include "rules/run.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::topic {
using util::fmt;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;

namespace {

// A report of the target "" or "any" credits nothing and is met by no earlier credit.
bool open_target(std::string_view target) { return target.empty() || target == "any"; }

// A report of kind "arrive" with the target "qingzhou" is kept under "arrive:qingzhou". Writing
// and looking up credits both go through here, so the two forms cannot drift apart.
std::string credit_key(std::string_view kind, std::string_view target) { return fmt("%s:%s", kind, target); }

// Stages are numbered from 0, so a stage equal to this count means that the last one has been
// passed.
int64_t stage_count(const Json& q) { return static_cast<int64_t>(get_list(q, "stages").size()); }

// The ids of the run's quest records as they stand now; loops work on this copy.
std::vector<std::string> record_ids(const Json& state) {
  // Advancing a quest can take its follow-on and so add a record during a loop; with the copy, the
  // set of quests visited is fixed at the start.
  std::vector<std::string> ids;
  const Json& quests = get_map(state, "quests");
  for (auto it = quests.begin(); it != quests.end(); ++it) ids.push_back(it.key());
  return ids;
}

}  // namespace

Json Quests::quest_rec(std::string_view quest_id) const {
  const Json& rec = get_map(get_map(state(), "quests"), quest_id);
  return rec.empty() ? Json::object() : rec;
}

// A finished quest keeps its record and still counts as taken, which is why it is not offered a
// second time.
bool Quests::quest_taken(std::string_view quest_id) const {
  return util::at(get_map(state(), "quests"), quest_id).is_object();
}

bool Quests::quest_done(std::string_view quest_id) const {
  return util::get_bool(get_map(get_map(state(), "quests"), quest_id), "done");
}

int64_t Quests::quest_stage(std::string_view quest_id) const {
  return std::max<int64_t>(0, get_int(get_map(get_map(state(), "quests"), quest_id), "stage"));
}

// A flag or the present position can meet a stage directly. Failing that, a credit from an earlier
// report will do, so something done before the stage was reached still counts.
bool Quests::quest_stage_met(const Json& stage) const {
  const std::string kind = get_str(stage, "kind");
  const std::string target = get_str(stage, "target");
  if (kind == "flag" && _game.flag_val(target) >= 1) return true;
  if (kind == "arrive" && !target.empty() && target == get_str(state(), "pos")) return true;
  return obj_credited(kind, target);
}

bool Quests::obj_credited(std::string_view kind, std::string_view target) const {
  if (open_target(target)) return false;
  return util::at(get_map(state(), "quest_credit"), credit_key(kind, target)).is_number();
}

// Returns false without any change when the quest is unknown or already taken, so callers may
// offer it repeatedly. `silent` drops only the toast; the log line and the autosave remain.
bool Quests::quest_accept(std::string_view quest_id, bool silent) {
  const Json& q = _data.quest(quest_id);
  if (q.empty() || !_game.started() || !has_run() || quest_taken(quest_id)) return false;
  const std::string id(quest_id);
  rules::obj_member(state(), "quests")[id] = Json{{"stage", 0}, {"done", false}};
  rules::obj_member(state(), "flags")["qstage_" + id] = 0;
  // The new quest is tracked only if the player is tracking nothing, so a choice already made is
  // kept.
  if (get_str(state(), "tracked").empty()) state()["tracked"] = id;
  const std::string name = get_str(q, "name");
  _game.add_log(fmt("接下任务「%s」：%s", name, get_str(q, "brief")));
  if (!silent) toast(fmt("新任务：「%s」", name), "success");
  changed();
  _game.autosave(fmt("接取任务 %s", id));
  return true;
}

// Moves the quest on by at least one stage without testing the current one; that test is the
// caller's. Stages already met are then passed over: from stage 0 of 4, with stages 1 and 2 met,
// it lands on 3.
void Quests::quest_advance(std::string_view quest_id) {
  const Json& q = _data.quest(quest_id);
  if (q.empty() || !quest_taken(quest_id) || quest_done(quest_id)) return;
  const std::string id(quest_id);
  const Json& stages = get_list(q, "stages");
  const int64_t n = stage_count(q);
  int64_t stage = util::sat_add(quest_stage(id), 1);
  while (stage < n && quest_stage_met(stages[static_cast<size_t>(stage)])) ++stage;
  rules::obj_member(state(), "quests")[id]["stage"] = stage;
  rules::obj_member(state(), "flags")["qstage_" + id] = stage;

  const std::string name = get_str(q, "name");
  if (stage < n) {
    _game.add_log(fmt("任务「%s」推进：%s", name, get_str(stages[static_cast<size_t>(stage)], "text")));
    toast(fmt("任务推进：「%s」", name), "success");
    changed();
    return;
  }

  // Marked done before the rewards are applied, so that a nested call for the same quest is turned
  // away and the rewards are paid once.
  rules::obj_member(state(), "quests")[id]["done"] = true;
  rules::obj_member(state(), "flags")["qdone_" + id] = 1;
  _game.add_log(fmt("任务完成「%s」。", name));
  toast(fmt("任务完成：「%s」", name), "success");
  if (!get_list(q, "rewards").empty()) _game.apply_effects(get_list(q, "rewards"));
  // Tracking is released before the follow-on is taken: `quest_accept` then finds nothing tracked
  // and puts the next quest in its place.
  if (get_str(state(), "tracked") == id) state()["tracked"] = "";
  const std::string next = get_str(q, "next");
  if (!next.empty()) quest_accept(next, true);
  changed();
  _game.autosave(fmt("完成任务 %s", id));
}

// The report is credited first, so that the tick after it already sees the credit.
void Quests::quest_check(std::string_view kind, std::string_view target) {
  if (quest_busy || !_game.started() || !has_run()) return;
  _quest_credit(kind, target);
  quest_tick();
}

void Quests::_quest_credit(std::string_view kind, std::string_view target) {
  if (quest_busy || !_game.started() || !has_run()) return;
  // Written even when no open quest asks for it, because a later stage may be met by it.
  if (!kind.empty() && !open_target(target)) rules::obj_member(state(), "quest_credit")[credit_key(kind, target)] = 1;
  if (!_quest_open()) return;
  quest_busy = true;
  for (const std::string& id : record_ids(state())) {
    const Json& q = _data.quest(id);
    if (q.empty() || quest_done(id)) continue;
    const int64_t stage = quest_stage(id);
    // A record past its last stage but not marked done has no current stage to read, so it is
    // passed over before the list is indexed.
    if (stage >= stage_count(q)) continue;
    const Json& cur = get_list(q, "stages")[static_cast<size_t>(stage)];
    if (get_str(cur, "kind") != kind) continue;
    const std::string want = get_str(cur, "target");
    // A stage with an open target takes any report of its kind; otherwise the targets must be
    // equal.
    if (!open_target(want) && want != target) continue;
    quest_advance(id);
  }
  quest_busy = false;
}

// Within an action the tick waits for the action's upkeep, which runs it once.
void Quests::quest_tick() {
  if (in_action()) return;
  _quest_tick_now();
}

// The upkeep has two parts: the flags are first brought in line with the records, then quests are
// offered and advanced until nothing moves.
void Quests::_quest_tick_now() {
  if (quest_busy || !_game.started() || !has_run()) return;
  quest_busy = true;

  // The mirror flags follow the records, also in a save whose flags were edited or lost.
  for (const std::string& id : record_ids(state())) {
    const Json& q = _data.quest(id);
    if (q.empty()) continue;
    const int64_t n = stage_count(q);
    Json& flags = rules::obj_member(state(), "flags");
    const Json& mirror = util::at(flags, "qstage_" + id);
    // A missing flag, or one that is not a number, reads as -1. No stage is negative, so it is
    // always rewritten.
    const int64_t shown = mirror.is_number() ? util::as_int(mirror) : -1;
    if (quest_done(id)) {
      if (util::at(flags, "qdone_" + id).is_null()) flags["qdone_" + id] = 1;
      // For a finished quest the flag is only raised to the stage count: with three stages, 2
      // becomes 3 and a higher value stays.
      if (shown < n) flags["qstage_" + id] = n;
    } else if (shown != quest_stage(id)) {
      flags["qstage_" + id] = quest_stage(id);
    }
  }
  rules::obj_member(state(), "quests");

  // Offers and advances until a pass changes nothing, so that a quest taken or a stage reached
  // on the way is looked at in the same upkeep; each pass takes or moves at least one quest.
  const size_t passes = _data.table("QUESTS").size() * 4 + 2;
  // The bound grows with the catalogue, 42 passes for 10 quests; normally the loop ends earlier,
  // at the first pass in which nothing moved.
  for (size_t pass = 0; pass < passes; ++pass) {
    bool moved = false;
    for (const Json& row : _data.table("QUESTS")) {
      const std::string id = get_str(row, "id");
      if (!id.empty() && !quest_taken(id) && _quest_need_ok(row) && quest_accept(id, true)) moved = true;
    }
    // The ids are read anew after the offers, so a quest taken just above can advance in the same
    // pass.
    for (const std::string& id : record_ids(state())) {
      const Json& q = _data.quest(id);
      if (q.empty() || quest_done(id)) continue;
      const int64_t stage = quest_stage(id);
      if (stage >= stage_count(q)) continue;
      if (!quest_stage_met(get_list(q, "stages")[static_cast<size_t>(stage)])) continue;
      quest_advance(id);
      moved = true;
    }
    if (!moved) break;
  }
  // Each path after the flag was set must come through here. An early return in between would
  // leave it set, and later reports and ticks would be turned away.
  quest_busy = false;
}

// Records of quests the catalogue does not know are left out, as they could not advance.
bool Quests::_quest_open() const {
  const Json& quests = get_map(state(), "quests");
  for (auto it = quests.begin(); it != quests.end(); ++it)
    if (!_data.quest(it.key()).empty() && !util::get_bool(it.value(), "done")) return true;
  return false;
}

// All the listed needs must hold, and a key not handled below does not block. A quest without
// needs is offered by the upkeep only if it is marked `auto`; others wait for an effect or a
// finished quest.
bool Quests::_quest_need_ok(const Json& row) const {
  const Json& need = get_map(row, "need");
  if (need.empty()) return get_int(row, "auto") == 1;
  for (auto it = need.begin(); it != need.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    if (key == "plot") {
      if (get_int(state(), "plot") < util::as_int(v)) return false;
    } else if (key == "quest_done") {
      if (!quest_done(util::to_text(v))) return false;
    } else if (key == "pos") {
      if (get_str(state(), "pos") != util::to_text(v)) return false;
    } else if (key == "item") {
      if (!_game.has_item(util::to_text(v))) return false;
    } else if (key == "flag") {
      // The need is a list of a flag and its least value: ["x", 3] asks for 3 or more, ["x"] for
      // 1. Anything but a filled list counts as unmet.
      if (!v.is_array() || v.empty() || _game.flag_val(util::to_text(v[0])) < (v.size() > 1 ? util::as_int(v[1]) : 1))
        return false;
    }
  }
  return true;
}

void Quests::set_tracked(std::string_view quest_id) {
  if (!has_run()) return;
  state()["tracked"] = std::string(quest_id);
  _game.add_log(fmt("已把「%s」挂在心头。", get_str(_data.quest(quest_id), "name")));
  changed();
}

// One row for each quest in the catalogue, in its order and whether taken or not; the active list
// and the tracker filter these rows.
Json Quests::quest_list() const {
  Json rows = Json::array();
  const std::string tracked = get_str(state(), "tracked");
  for (const Json& q : _data.table("QUESTS")) {
    const std::string id = get_str(q, "id");
    const bool taken = quest_taken(id);
    const bool done = quest_done(id);
    const int64_t stage = quest_stage(id);
    const Json& stages = get_list(q, "stages");
    std::string cur;
    if (taken && !done && stage < static_cast<int64_t>(stages.size()))
      cur = get_str(stages[static_cast<size_t>(stage)], "text");
    rows.push_back(Json{{"id", id},
                        {"name", get_str(q, "name")},
                        {"kind", get_str(q, "kind")},
                        {"chain", get_str(q, "chain")},
                        {"brief", get_str(q, "brief")},
                        {"node", get_str(q, "node")},
                        {"stage", stage},
                        {"total", static_cast<int64_t>(stages.size())},
                        {"cur", cur},
                        {"hint", _game.hints().quest_stage_hint(id, 4)},
                        {"hint_short", _game.hints().quest_stage_hint(id, 2)},
                        {"tracked", !id.empty() && id == tracked},
                        {"taken", taken},
                        {"done", done}});
  }
  return rows;
}

Json Quests::quest_active_list() const {
  Json active = Json::array();
  for (const Json& row : quest_list())
    if (util::get_bool(row, "taken") && !util::get_bool(row, "done")) active.push_back(row);
  return active;
}

std::string Quests::main_line_step() const {
  const std::string here = _game.node_region(get_str(state(), "pos"));
  // Held in a local because `pick` points into it until the end of the method.
  const Json active = quest_active_list();
  const Json* pick = nullptr;
  bool in_region = false;
  for (const Json& row : active) {
    if (get_str(row, "kind") != "主线") continue;
    // A main quest of the player's region ends the search; until one is found, the first main
    // quest of another region is kept in reserve.
    in_region = _game.node_region(get_str(row, "node")) == here;
    if (in_region) {
      pick = &row;
      break;
    }
    if (!pick) pick = &row;
  }
  // A region whose story has not begun names the step that begins it before any other line.
  if (!in_region) {
    const std::string gate = _game.travel().region_opening_gate(here);
    if (!gate.empty()) return here + "：得先" + gate;
  }
  if (!pick) return "";
  // The short hint is preferred, then the stage's own text; with neither, the quest's name stands
  // alone.
  std::string hint = get_str(*pick, "hint_short");
  if (hint.empty()) hint = get_str(*pick, "cur");
  return hint.empty() ? get_str(*pick, "name") : get_str(*pick, "name") + "：" + hint;
}

// If no active quest is tracked, the first active one in catalogue order stands in, and an empty
// map means there is none.
Json Quests::quest_track() const {
  const Json active = quest_active_list();
  for (const Json& row : active)
    if (util::get_bool(row, "tracked")) return row;
  return active.empty() ? Json::object() : active.front();
}

std::vector<std::string> Quests::quest_target_nodes() const {
  std::vector<std::string> nodes;
  for (const Json& q : _data.table("QUESTS")) {
    const std::string id = get_str(q, "id");
    if (!quest_taken(id) || quest_done(id)) continue;
    const std::string node = get_str(q, "node");
    // Several quests at one place give a single entry, at the position of the first.
    if (!node.empty() && std::find(nodes.begin(), nodes.end(), node) == nodes.end()) nodes.push_back(node);
  }
  return nodes;
}

}  // namespace yc::topic
