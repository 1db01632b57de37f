#pragma once
// The home compound in 江南: four rooms raised level by level, each level a lasting bonus;
// lodging places for recruited companions, whose lodging opens one morning scene each and makes
// breakfast richer; breakfast and a rest once per UTC day. Its record is the run's `home` map.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/game_state_topic.h"

namespace yc::topic {

class Home : public Topic {
 public:
  Home(GameState& game, Json& run) : Topic(game, run) {}

  const Json& home_room(std::string_view room_id) const;
  int64_t home_level(std::string_view room_id) const;
  int64_t home_total() const;
  Json home_cost(std::string_view room_id) const;
  OpResult home_build(std::string_view room_id);
  double home_bonus(std::string_view kind) const;
  int64_t home_travel_save() const;
  // The catalogue's lodging rules (places, breakfast, rest, perk and their texts).
  const Json& home_lodge_rules() const;
  int64_t home_slots() const;
  Json home_lodged() const;
  bool home_is_lodged(std::string_view cid) const;
  OpResult home_lodge(std::string_view cid);
  OpResult home_unlodge(std::string_view cid);
  int64_t home_ev_done_count() const;
  const Json& home_event_of(std::string_view cid) const;
  bool home_event_done(std::string_view cid) const;
  bool home_event_ready(std::string_view cid) const;
  OpResult home_event_begin(std::string_view cid);
  bool home_daily_ready() const;
  OpResult home_daily();
  bool home_rest_ready() const;
  OpResult home_rest();
};

}  // namespace yc::topic
