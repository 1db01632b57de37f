#pragma once
// Martial arts from characters: which art or improvised move a string of characters is, the
// principle links it carries, the preview texts, the arts the player creates, and the learning
// and practice that effects pay.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/game_state_topic.h"

namespace yc::topic {

class Arts : public Topic {
 public:
  Arts(GameState& game, Json& run) : Topic(game, run) {}

  Json resolve_combo(std::string_view chars) const;
  Json wrap_vemo(const Json& art) const;
  Json vemo_of(std::string_view chars) const;
  std::string zi_fx_text(std::string_view chars) const;
  static std::string zi_desc(std::string_view ch);
  static std::string fx_brief(const Json& fx);
  bool combo_unlocked(int64_t len) const;
  bool create_custom(std::string_view chars, const std::string& name);
  void learn_art(std::string_view art_id);
  // The points the known arts take off a journey, as the character page shows them.
  int64_t art_travel_saving() const;
  void boost_random_art(int64_t n);
};

}  // namespace yc::topic
