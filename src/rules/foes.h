#pragma once
// Foes scaled to the player: the factor by the gap between the foe's level and the player's,
// and the fighting copy of a catalogue row.
#include <cstdint>

#include "util/json.h"

namespace yc::rules {

// The scaling factor as an exact fraction num / den (den > 0).
struct FoeScale {
  int64_t num = 1;
  int64_t den = 1;
};

// 1 + 0.5 × (player − foe) / max(2, foe), within 0.8..2.6; 1 for a foe of
// level 0 or below. Kept as a fraction so that every scaled figure is rounded once.
FoeScale foe_scale_exact(int64_t foe_level, int64_t player_level);
// The same factor as a real number.
double foe_scale(int64_t foe_level, int64_t player_level);

// The fighting copy of a catalogue row against a player of that level: `hp`, `atk`, `def`,
// `exp` and `money` times the factor, `spd` times 0.92 + 0.08 × the factor, each computed
// exactly and rounded once to the nearest whole number, halves away from zero;
// `max_hp` and `scale` added. A row marked `fixed` keeps its figures and only gains `max_hp`.
Json scale_foe(Json row, int64_t player_level);

}  // namespace yc::rules
