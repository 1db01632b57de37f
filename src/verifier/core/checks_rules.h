#pragma once
// Rule smoke checks that play the core rules headlessly on the run in memory or on throw-away
// runs of their own.
#include <string>

#include "verifier/core/selfcheck_modes.h"

namespace yc {
class GameState;
}

namespace yc::verify {

// The core rules on two throw-away runs: start values, the first story event, action points,
// moves by characters, custom arts, items, the sect shop, travel, exploring, a won fight, save
// and load, an ending and the tutorial's reward. Leaves the second run ("测试二") loaded.
Findings check_gameplay(GameState& game);
// The sect-task quota and its reward decay, the codex and growth pages, the four regions'
// places, meditation at zero action points and the application's name. Works on the run in
// memory (whose tutorial is done) and puts back every field it stages.
Findings check_round3(GameState& game, const std::string& app_name);

}  // namespace yc::verify
