// What the rules of other topics (pet, home, companions, quests, the endless trial, guidance
// hints) answer to events, travel and fights. Each body is the smallest correct version of its
// rule; the topic's own rules replace it when they land.
#include <algorithm>

#include "core/labels.h"
#include "core/run.h"
#include "services/data.h"
#include "services/game_state.h"
#include "services/profile.h"
#include "util/fmt.h"

namespace yc {
using util::fmt;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;

// A pet that is not hungry may bring back one of three items; an empty object means no find. A
// draw above 0.22 ends the try before an item is drawn.
Json GameState::pet_travel() {
  if (!has_run() || !pet_owned() || pet_hungry()) return Json::object();
  if (_rng.randf() > 0.22) return Json::object();
  static constexpr const char* FINDS[] = {"zizhu", "taishishi", "yunjin"};
  const std::string item = FINDS[_rng.below(3)];
  add_item(item, 1);
  const std::string line = fmt("灵兽窜进路边草丛，叼回一份「%s」。", core::name_or_id(_data.item(item), item));
  add_log(line);
  return Json{{"item", item}, {"line", line}};
}

// Whole-number halving: a `majiu` of 3 gives 1, and a `majiu` of 1 gives 0.
int64_t GameState::home_travel_save() const { return has_run() ? get_int(get_map(state, "home"), "majiu") / 2 : 0; }

int64_t GameState::companion_travel_save() const { return companion_active().empty() ? 0 : 1; }

// An entry in `quests` bars a second acceptance, even of a finished quest, because completion
// leaves the entry in place. `silent` drops the toast alone; the log line, signal and autosave
// still happen.
bool GameState::quest_accept(std::string_view quest_id, bool silent) {
  const Json& q = _data.quest(quest_id);
  if (q.empty() || !started || !has_run() || get_map(state, "quests").contains(quest_id)) return false;
  const std::string id(quest_id);
  core::obj_member(state, "quests")[id] = Json{{"stage", 0}, {"done", false}};
  // The flag mirrors the stage, and quest_advance updates both together, so a change to one must
  // reach the other.
  core::obj_member(state, "flags")["qstage_" + id] = 0;
  if (get_str(state, "tracked").empty()) state["tracked"] = id;
  add_log(fmt("接下任务「%s」：%s", get_str(q, "name"), get_str(q, "brief")));
  if (!silent) _toast(fmt("新任务：「%s」", get_str(q, "name")), "success");
  Q_EMIT changed();
  autosave(fmt("接取任务 %s", id));
  return true;
}

bool GameState::quest_done(std::string_view quest_id) const {
  return util::get_bool(get_map(get_map(state, "quests"), quest_id), "done");
}

// Moves the quest one stage on, or completes it once the new number reaches the count of stages.
// With three stages, 1 and 2 each log their stage's text, while 3 completes the quest and is not
// used as an index.
void GameState::quest_advance(std::string_view quest_id) {
  const Json& q = _data.quest(quest_id);
  const std::string id(quest_id);
  if (q.empty() || !get_map(state, "quests").contains(id) || quest_done(id)) return;
  const int64_t stages = static_cast<int64_t>(get_list(q, "stages").size());
  const int64_t stage = get_int(get_map(get_map(state, "quests"), id), "stage") + 1;
  core::obj_member(state, "quests")[id]["stage"] = stage;
  core::obj_member(state, "flags")["qstage_" + id] = stage;
  const std::string name = get_str(q, "name");
  if (stage < stages) {
    add_log(fmt("任务「%s」推进：%s", name, get_str(get_list(q, "stages")[static_cast<size_t>(stage)], "text")));
    _toast(fmt("任务推进：「%s」", name), "success");
    Q_EMIT changed();
    return;
  }
  // Set before the rewards are applied, so that an effect leading back here for this quest stops
  // at the quest_done test.
  core::obj_member(state, "quests")[id]["done"] = true;
  core::obj_member(state, "flags")["qdone_" + id] = 1;
  add_log(fmt("任务完成「%s」。", name));
  _toast(fmt("任务完成：「%s」", name), "success");
  if (!get_list(q, "rewards").empty()) apply_effects(get_list(q, "rewards"));
  // Cleared before the follow-up is accepted, since quest_accept tracks a new quest only when
  // nothing is tracked.
  if (get_str(state, "tracked") == id) state["tracked"] = "";
  const std::string next = get_str(q, "next");
  if (!next.empty()) quest_accept(next, true);
  Q_EMIT changed();
  autosave(fmt("完成任务 %s", id));
}

void GameState::quest_check(std::string_view kind, std::string_view target) {
  if (!started || !has_run() || kind.empty() || target.empty() || target == "any") return;
  // The credit is a mark under the joined kind and target, not a tally: repeats write the same 1.
  core::obj_member(state, "quest_credit")[fmt("%s:%s", kind, target)] = 1;
}

void GameState::endless_advance() {
  if (!has_run()) return;
  const Json& rules = _data.table("ENDLESS");
  const int64_t wave = std::max<int64_t>(1, get_int(get_map(state, "endless"), "wave", 1));
  const Json& per = get_map(rules, "per_wave");
  // Kept so that the log line can tell the money really gained, the difference in the purse,
  // instead of the table's figure.
  const int64_t before = player_money();
  add_money(get_int(per, "money"));
  gain_exp(get_int(per, "exp"));
  std::string line = fmt("试炼过关：第 %d 层，银两 +%d、修为 +%d。", wave, player_money() - before, get_int(per, "exp"));
  if (wave % 5 == 0) {
    const Json& every5 = get_map(rules, "every5");
    const std::string item = get_str(every5, "item");
    const int64_t n = get_int(every5, "n", 1);
    if (!item.empty()) {
      add_item(item, n);
      line += fmt("另外得「%s」×%d。", core::name_or_id(_data.item(item), item), n);
    }
  }
  add_log(line);
  _toast(fmt("无尽第 %d 层已过", wave), "ok");
  Json& endless = core::obj_member(state, "endless");
  // After wave 7 the next is 8, while `best` rises to 7 unless it is already higher.
  endless["wave"] = wave + 1;
  endless["best"] = std::max(get_int(endless, "best"), wave);
  track_max("endless_max", wave);
  Q_EMIT changed();
  save();
}

std::string GameState::_gate_of(const Json&) { return {}; }

}  // namespace yc
