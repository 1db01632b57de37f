#pragma once
// Levels, realms and the breakthrough: experience fills levels up to the realm's cap, and a won
// fight against the player's mirror image opens the next realm.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/game_state_topic.h"

namespace yc::topic {

class Growth : public Topic {
  friend class yc::GameState;

 public:
  Growth(GameState& game, Json& run) : Topic(game, run) {}

  int64_t level() const;
  int64_t exp() const;
  int64_t exp_next() const;
  void gain_exp(int64_t n);
  int64_t realm_idx() const;
  int64_t realm_of_level(int64_t lv) const;
  const Json& realm() const;
  const Json& realm_next() const;
  std::string realm_name() const;
  int64_t realm_cap() const;
  double realm_bonus(std::string_view kind) const;
  Json realm_progress() const;
  Json can_break_through() const;
  OpResult start_breakthrough();
  Json mirror_enemy() const;
  // The settlement of a won trial: the realm rises, then the banked experience fills levels.
  void breakthrough_won();

 private:
  void _complete_breakthrough();
};

}  // namespace yc::topic
