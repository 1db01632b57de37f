#pragma once
// How the rules engine survives bad input: damaged and old saves, malformed conditions and
// effects, zero charges, knock-outs, fleeing and the money cap.
#include "verifier/core/selfcheck_modes.h"

namespace yc {
class GameState;
}

namespace yc::verify {

// Damages the save and its backup on purpose, so it runs only in a scratch data folder (else it
// refuses with one finding and touches nothing). Leaves the saved run "自检收尾" loaded.
Findings check_robustness(GameState& game);

}  // namespace yc::verify
