// Upkeep that starting or loading a run calls into the rules of other topics (pet, action
// points, daily tasks, achievements, quests, vitals). Each body does the least that keeps a
// run sound; the topic's own rules replace it.
#include <algorithm>

#include "services/data.h"
#include "services/game_state.h"

namespace yc {
using util::get_int;
using util::get_map;

bool GameState::pet_owned() const { return !util::get_str(get_map(state, "pet"), "id").empty(); }

void GameState::pet_decay(int64_t days) {
  if (days <= 0 || !pet_owned()) return;
  const int64_t step = get_int(_data.table("PET_UP"), "full_decay", 10);
  const int64_t full = get_int(get_map(state, "pet"), "full", 0);
  state["pet"]["full"] = std::max<int64_t>(0, full - step * std::min<int64_t>(days, 6));
}

void GameState::refresh_ap() {}

void GameState::daily_ensure() {}

void GameState::achv_check() {}

void GameState::quest_tick() {}

void GameState::clamp_vitals() {
  if (!util::at(state, "player").is_object()) return;
  Json& player = state["player"];
  player["hp"] = std::max<int64_t>(0, get_int(player, "hp", 0));
  player["mp"] = std::max<int64_t>(0, get_int(player, "mp", 0));
}

}  // namespace yc
