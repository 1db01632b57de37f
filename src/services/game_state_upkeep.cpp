// Upkeep that starting or loading a run calls into the rules of other topics (pet, daily
// tasks, achievements, quests), and the answers that the companions, the home and the pet
// give to the rules of action points, levels and statistics. Each body does the least
// that keeps a run sound; the topic's own rules replace it.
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

void GameState::quest_tick() {}

const Json& GameState::companion_active() const { return util::empty_map(); }

Json GameState::home_lodged() const { return Json::array(); }

double GameState::home_bonus(std::string_view kind) const {
  if (!has_run()) return 0.0;
  const Json& home = get_map(state, "home");
  if (kind == "exp") {
    const Json& begun = get_map(home, "home_ev");
    return 0.06 * static_cast<double>(get_int(home, "shufang")) + 0.01 * static_cast<double>(begun.size());
  }
  if (kind == "pill") return 0.08 * static_cast<double>(get_int(home, "danfang"));
  if (kind == "art") return 0.12 * static_cast<double>(get_int(home, "yanwu"));
  if (kind == "idle") return 0.05 * static_cast<double>(get_int(home, "majiu"));
  return 0.0;
}

const Json& GameState::pet_row() const { return util::empty_map(); }

int64_t GameState::pet_lv() const { return pet_owned() ? std::max<int64_t>(1, get_int(get_map(state, "pet"), "lv", 1)) : 0; }

bool GameState::pet_hungry() const {
  return get_int(get_map(state, "pet"), "full", 0) < get_int(_data.table("PET_UP"), "hungry_below", 30);
}

}  // namespace yc
