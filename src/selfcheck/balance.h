#pragma once
// The balance audit: a closed-form fight estimate on the rules engine's own foe scaling and
// derived statistics, six checks of the catalogue's numbers against their design targets, and
// the entry that runs them and then the realm-chain walk. The checks return their findings and
// leave the run as they found it; only the entry and the art check's trace print lines.
#include <cstdint>
#include <string>
#include <string_view>

#include "selfcheck/selfcheck_modes.h"
#include "util/json.h"

namespace yc {
class Data;
class GameState;
}  // namespace yc

namespace yc::selfcheck {

// The multiplier on the player's attack in the estimate: the coefficient of a typical move.
inline constexpr double BAL_COEFF = 1.4;

// What the estimates change: the player and equipment records, and the broken realm.
struct BalBak {
  Json player;
  Json equip;
  int64_t realm_idx = 0;
};

// Saves the bracket, then takes every piece of equipment off.
BalBak bal_begin(GameState& game);
// Puts the saved player and equipment records and the broken realm back.
void bal_end(GameState& game, const BalBak& bak);
// The regular foe of a player of that level: the foe of the task the sect `sword` offers at
// that level, else of `blade`'s; "" when neither offers one. Sets the player's level.
std::string bal_task_enemy(GameState& game, int64_t level);
// The estimate at that level against the rules engine's instance of the foe: `name`, `rounds`,
// `die`, `loss`, `boss`, `exp`, `money`; an empty map when the catalogue lacks the foe. Sets
// the player's level.
Json bal_fight(GameState& game, int64_t level, std::string_view enemy_id);
// The estimate against the reference foe of that level; empty when the level has none.
Json bal_reference_fight(GameState& game, int64_t level);
// The same estimate against a ready foe map (its `hp`, `atk`, `def`) for the player as he stands.
Json bal_estimate(const GameState& game, const Json& foe);

// One cast of an art: its coefficient, every blow after the first at 0.85 of it.
double bal_art_power(const Json& art);

// The experience curve to level 40 and the pace of levelling on the reference foes.
Findings bal_exp_curve(GameState& game);
// Every foe at its design level against its band, the late game, and the scaling floor.
Findings bal_enemy_curve(GameState& game);
// Realm caps, breakthrough materials (named, sold, priced) and the inner-demon trial.
Findings bal_realm(GameState& game);
// Whether each outer art is worth its inner force; with `trace`, one "[TRACE-ART]" line per
// outer art first. Reads the catalogue only.
Findings bal_arts(const Data& data, bool trace);
// Income by level, the early inn and breakthrough, the late game's priciest good, the sinks.
Findings bal_economy(GameState& game);
// Event rewards fall by tier, and the key choices pay. Reads the catalogue only.
Findings bal_rewards(const Data& data);

// The six checks in order, the "[BALANCE-OK]" line when none found anything, then the
// realm-chain walk with its own "[LVL-" lines. Returns the six checks' findings only.
Findings balance_all(GameState& game, bool trace);

}  // namespace yc::selfcheck
