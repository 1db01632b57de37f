#pragma once
// The codex: counts of what the run has gained, beaten, used and met (the run's `codex` map),
// listed in six sections with masked rows for what is still to find.
#include <cstdint>
#include <string_view>

#include "game/game_state_topic.h"

namespace yc::topic {

class Codex : public Topic {
 public:
  Codex(GameState& game, Json& run) : Topic(game, run) {}

  int64_t codex_enemy_count(std::string_view enemy_id) const;
  bool codex_item_seen(std::string_view item_id) const;
  Json codex_list(std::string_view section) const;
  // The codex's sightings and total.
  void codex_note(std::string_view section, std::string_view id);
  int64_t codex_count() const;
};

}  // namespace yc::topic
