#pragma once
// The spirit pet: one at a time, adopted once the player's level allows, fed its favourite food
// for levels and fullness; it goes hungry while the player is away (its bonus halves) and on the
// road sometimes brings back a building material. Its record is the run's `pet` map.
#include <cstdint>
#include <string_view>

#include "game/game_state_topic.h"

namespace yc::topic {

class Pet : public Topic {
 public:
  Pet(GameState& game, Json& run) : Topic(game, run) {}

  bool pet_owned() const;
  const Json& pet_row() const;
  int64_t pet_lv() const;
  int64_t pet_full() const;
  bool pet_hungry() const;
  double pet_bonus_scale() const;
  int64_t pet_need_lv() const;
  OpResult pet_can_get(std::string_view pet_id) const;
  OpResult pet_get(std::string_view pet_id);
  OpResult pet_feed(std::string_view item_id);
  void pet_decay(int64_t days);
  // A find the pet may bring back on the road: {item, line}, or an empty map.
  Json pet_travel();
  // At a run's start or load: the days away make the pet hungrier, and today is stamped.
  void on_session_start();
};

}  // namespace yc::topic
