// People on the map: where each stands at this time of day and what they say; and the
// five-step tutorial with its one reward per run.
#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_hints.h"
#include "game/game_state_story.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc {
using util::get_list;
using util::get_map;
using util::get_str;

namespace {

std::vector<std::string> lines_of(const Json& group) {
  std::vector<std::string> out;
  for (const Json& line : get_list(group, "lines"))
    if (line.is_string()) out.push_back(line.get<std::string>());
  return out;
}

// A group with no condition, a null one or the word "default" is the talk used when nothing else
// fits.
bool is_fallback(const Json& group) {
  const Json& cond = util::at(group, "cond");
  return cond.is_null() || (cond.is_string() && cond.get<std::string>() == "default");
}

}  // namespace

// The schedule maps a time of day to a place. An NPC with no entry for the current phase stands
// nowhere, and the empty check keeps that from matching an empty position.
bool GameState::npc_at_node(std::string_view npc_id) const {
  const Json& row = _data.npc(npc_id);
  if (row.empty()) return false;
  const std::string at = get_str(get_map(row, "schedule"), get_str(state, "phase"));
  return !at.empty() && at == get_str(state, "pos");
}

// The first conditional group whose condition holds decides the words, so the order of the groups
// in the catalogue matters.
std::vector<std::string> GameState::talk(std::string_view npc_id) {
  const Json& row = _data.npc(npc_id);
  if (row.empty()) return {};
  mark_known(npc_id);
  const Json* fallback = nullptr;
  for (const Json& group : get_list(row, "talks")) {
    if (!group.is_object()) continue;
    if (is_fallback(group)) {
      // Only remembered here, so a fallback may stand before the conditional groups without hiding
      // them; of several, the last one counts.
      fallback = &group;
      continue;
    }
    if (cond_ok(util::at(group, "cond"))) return lines_of(group);
  }
  return fallback ? lines_of(*fallback) : std::vector<std::string>{};
}

int64_t GameState::tutorial_current() const { return util::get_int(state, "tutorial"); }

bool GameState::tutorial_done() const { return util::get_bool(state, "tutorial_done"); }

void GameState::_finish_tutorial(bool skipped) {
  // Both callers return early once this is set, which keeps the reward to one per run.
  state["tutorial_done"] = true;
  add_money(topic::Hints::TUTORIAL_REWARD.money);
  add_item(topic::Hints::TUTORIAL_REWARD.item, topic::Hints::TUTORIAL_REWARD.count);
  add_log(_hints->tutorial_end_line(skipped));
}

void GameState::advance_tutorial() {
  if (!has_run() || tutorial_done()) return;
  const int64_t steps = static_cast<int64_t>(_data.table("TUTORIAL").size());
  const int64_t step = util::sat_add(tutorial_current(), 1);
  state["tutorial"] = step;
  // With five rows in the table, the call made at step 4 sets step 5 and ends the tutorial.
  if (step >= steps) _finish_tutorial(false);
  Q_EMIT tutorial_step(static_cast<int>(step));
  _changed();
}

void GameState::skip_tutorial() {
  if (!has_run() || tutorial_done()) return;
  state["tutorial"] = static_cast<int64_t>(_data.table("TUTORIAL").size());
  _finish_tutorial(true);
  // Minus one tells listeners of a skip, since a step reached by advancing is sent as its own
  // number.
  Q_EMIT tutorial_step(-1);
  _changed();
}

}  // namespace yc
