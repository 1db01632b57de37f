#pragma once
// Sects: membership, the sect's tasks with their daily quota and thinning rewards, and where
// money and contribution turn into goods and rest (the shop, the inn, the sect shop). Their
// records are the run's `sect`, `contrib` and `sect_day`.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/game_state_topic.h"

namespace yc::topic {

class Sects : public Topic {
 public:
  Sects(GameState& game, Json& run) : Topic(game, run) {}

  bool join_sect(std::string_view sect_id);
  void leave_sect();
  std::string sect_name() const;
  // Adds to the sect contribution, held within [0, NUMBER_MAX].
  void add_contrib(int64_t n);

  // Today's record of sect tasks done, live in the run (a scratch record without a run).
  Json& sect_task_day();
  int64_t sect_task_done_today();
  int64_t sect_task_left();
  bool sect_task_ok();
  double sect_task_mult();
  std::string sect_task_hint();
  Json sect_task(std::string_view sect_id) const;
  // The lowest level from which the sect offers any task (0 when it offers none).
  int64_t sect_task_first_level(std::string_view sect_id) const;
  // The action-point key a task is charged at: "sect_hard" from SECT_HARD_LEVEL on.
  static constexpr int64_t SECT_HARD_LEVEL = 16;
  static std::string sect_task_ap_key(const Json& task);
  // Takes the joined sect's task: refuses without a task, below its level, past today's quota,
  // when its foe is unknown or the points are short (nothing paid then); otherwise pays the
  // points and starts the fight {type "sect_task", sect, enemy_id}.
  OpResult sect_task_start();

  // The shop, the inn and the sect's contribution shop.
  Json shop_items(std::string_view shop_id) const;
  std::string shop_name(std::string_view shop_id) const;
  OpResult buy_item(std::string_view item_id);
  int64_t inn_money() const;
  // A refusal names what fell short as "short": "money" or "ap" (the home page's inn shows it).
  OpResult inn_stay(bool full);
  // Whether the joined sect's shop lets the player take `item_id` now: op_ok with its "price"
  // in contribution, or a refusal whose reason the sect page shows ("贡献不足。" when short).
  OpResult sect_buy_gate(std::string_view item_id) const;
  // Takes `item_id` for its contribution when sect_buy_gate allows it.
  bool buy_from_sect(std::string_view item_id);

 private:
  // What the sect-task record reads as while no run is in memory.
  Json _sect_day_scratch = Json::object();
};

}  // namespace yc::topic
