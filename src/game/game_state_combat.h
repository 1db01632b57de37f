#pragma once
// Fights as the rules engine sees them: foes scaled to the player's level, the start that hands
// foes and context to the combat overlay, the pay of a victory by its context, and the settlement
// of a loss.
#include <string>
#include <string_view>

#include "game/game_state_topic.h"

namespace yc::topic {

class Combat : public Topic {
 public:
  Combat(GameState& game, Json& run) : Topic(game, run) {}

  Json enemy_for(std::string_view enemy_id) const;
  // `enemies` is one foe id or a list of foe ids and ready foe maps.
  void start_combat(const Json& enemies, const Json& ctx = Json::object());
  void on_combat_win(const Json& ctx);
  // What a lost fight came to: knocked out and carried back to 青州城, or a breakthrough trial
  // failed where the player stands.
  enum class Defeat { carried_back, trial_failed };
  // Settles a lost fight by its context: a lost trial ("trial") leaves half of each maximum (hp
  // at least 1) where the player stands, any other loss leaves 30 percent of each and the player
  // in 青州城; the outcome goes to the log. The caller shows it, redraws and saves.
  Defeat settle_defeat(const Json& ctx);
  // Marks the player knocked out (or not) as a lost vital would.
  void set_downed(bool downed);

 private:
  void _settle_context(const std::string& type, const Json& ctx);
  void _pay_sect_task(const Json& ctx);
  void _pay_challenge(const Json& ctx);
  void _roll_drops(std::string_view enemy_id);
};

}  // namespace yc::topic
