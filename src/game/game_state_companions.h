#pragma once
// Companions: people of the story who travel along once the player's standing allows it. One is
// active at a time: its passive counts in the statistics, it saves a point on every journey and it
// may strike or heal after the player's moves. Their records are the run's `companions` map and
// its `companion` id.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/game_state_topic.h"

namespace yc::topic {

class Companions : public Topic {
 public:
  Companions(GameState& game, Json& run) : Topic(game, run) {}

  const Json& companion_row(std::string_view cid) const;
  int64_t companion_lv(std::string_view cid) const;
  bool companion_cond_ok(std::string_view cid) const;
  Json companion_cost(std::string_view cid) const;
  Json companion_pool() const;
  OpResult companion_recruit(std::string_view cid);
  OpResult companion_upgrade(std::string_view cid);
  void companion_set(std::string_view cid);
  const Json& companion_active() const;
  int64_t companion_travel_save() const;
  // One roll of the active companion's help after a move: {id, name, art, dmg, heal}.
  Json companion_assist();
  Json companion_line(std::string_view cid) const;
};

}  // namespace yc::topic
