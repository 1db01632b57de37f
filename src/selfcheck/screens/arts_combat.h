#pragma once
// The live casting of every outer art in the combat overlay, as the content audit runs it.
#include "selfcheck/selfcheck_modes.h"

namespace yc {
class GameState;
class RootView;
}  // namespace yc

namespace yc::selfcheck {
class SelfCheck;
}

namespace yc::selfcheck::screens {

// In a throw-away run ("招式侠") that knows every art, a fight against a dummy of 99999 HP is
// started through the root view; each outer art is found among the moves, played and seen in
// the cooldowns; then auto battle runs for a moment and the fight is closed as a win. Waits on
// frames and timers; the overlay's own closing pause runs on after it returns.
Findings audit_arts_combat(RootView& root, GameState& game);

// Registers the live arts audit under its name; given no root view it finds nothing.
void register_arts_combat(SelfCheck& sc, GameState& game);

}  // namespace yc::selfcheck::screens
