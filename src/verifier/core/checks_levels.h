#pragma once
// The climb from the first cultivation realm to the last through the rules' own operations.
#include "verifier/core/selfcheck_modes.h"

namespace yc {
class GameState;
}

namespace yc::verify {

// Walks every breakthrough on the run in memory, then puts that run back whole.
Findings check_level_chain(GameState& game);

}  // namespace yc::verify
