#pragma once
// Foes scaled to the player: the factor by the gap between the foe's level and the player's,
// and the fighting copy of a catalogue row.
#include <cstdint>

#include "util/json.h"

namespace yc::core {

inline constexpr double FOE_SCALE_MIN = 0.8;
inline constexpr double FOE_SCALE_MAX = 2.6;

// 1 + 0.5 × (player − foe) / max(2, foe), within FOE_SCALE_MIN..FOE_SCALE_MAX; 1 for a foe of
// level 0 or below.
double foe_scale(int64_t foe_level, int64_t player_level);

// The fighting copy of a catalogue row against a player of that level: `hp`, `atk`, `def`,
// `exp` and `money` times the factor, `spd` times 0.92 + 0.08 × the factor, each rounded;
// `max_hp` and `scale` added. A row marked `fixed` keeps its figures and only gains `max_hp`.
Json scale_foe(Json row, int64_t player_level);

}  // namespace yc::core
