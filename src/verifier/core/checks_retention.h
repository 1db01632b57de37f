#pragma once
// The daily-rhythm economy held to its design values: action points, daily tasks, idle
// income, sign-in, achievements, the ending record and new-game-plus.
#include "verifier/core/selfcheck_modes.h"

namespace yc {
class GameState;
class Profile;
}  // namespace yc

namespace yc::verify {

// Puts the profile record back as it found it (and saves it) and leaves a fresh run
// "验余侠" with its tutorial skipped.
Findings check_retention(GameState& game, Profile& profile);

}  // namespace yc::verify
