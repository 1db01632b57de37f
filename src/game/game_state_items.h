#pragma once
// Items in use: the bag's use of an item (gear is worn, a pill or a book is taken clause by
// clause), selling, and the permanent gains that items leave on the hero. An item must be in
// the bag to be used or worn.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/game_state_topic.h"

namespace yc::topic {

class Items : public Topic {
 public:
  Items(GameState& game, Json& run) : Topic(game, run) {}

  bool equip_item(std::string_view item_id);
  // A weapon lying in the bag while no weapon is worn (the first, in bag order); "" otherwise.
  std::string unworn_weapon() const;
  // The bag's use: `use_item` with its outcome told apart, {ok, text} or a refusal with its
  // reason (gear that cannot be worn, an item not held, a material with no sect to take it).
  OpResult use_from_bag(std::string_view item_id);
  // The text the bag shows: "" when nothing was done, "装备" when gear was put on.
  std::string use_item(std::string_view item_id);
  // What a shop pays for one unit: half the catalogue price, cut toward zero.
  int64_t sale_price(std::string_view item_id) const;
  // Sells one held unit at `sale_price` ({ok, price}); like the bag's other direct changes it
  // raises no notification and no save of its own.
  OpResult sell_item(std::string_view item_id);
  int64_t atk_perm() const;
  int64_t mp_max_perm() const;

 private:
  // A used item's clauses one at a time, and the pill room's share on top.
  std::string _use_clause(const Json& clause);
  std::string _pill_room_bonus();
};

}  // namespace yc::topic
