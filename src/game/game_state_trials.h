#pragma once
// The two repeatable fights: the daily challenge, one hard fight a UTC day picked by the hash of
// the date key, and the endless trial, a ladder of ever stronger floors. Their records are the
// run's `challenge` and `endless` maps.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/game_state_topic.h"

namespace yc::topic {

class Trials : public Topic {
 public:
  Trials(GameState& game, Json& run) : Topic(game, run) {}

  const Json& challenge_today() const;
  const Json& challenge_row(std::string_view challenge_id) const;
  Json challenge_state() const;
  OpResult challenge_start();
  // Whether the flat point that a challenge or a trial floor costs is in hand.
  bool trial_ap_ok() const;
  int64_t endless_wave() const;
  int64_t endless_best() const;
  Json endless_enemy() const;
  OpResult endless_start();
  // Pays a cleared floor and moves the trial to the next one.
  void endless_advance();
};

}  // namespace yc::topic
