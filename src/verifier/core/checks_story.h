#pragma once
// The five acts of the 青州 main story played headlessly, with both roads through the finale.
#include "verifier/core/selfcheck_modes.h"

namespace yc {
class GameState;
}

namespace yc::verify {

// Leaves the second throw-away run (推演二, the bribe branch taken) in memory.
Findings check_story(GameState& game);

}  // namespace yc::verify
