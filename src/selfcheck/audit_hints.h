#pragma once
// The second half of the quest-stage hint audit: what the story's flag values come to.
#include "selfcheck/selfcheck_modes.h"

namespace yc {
class GameState;
}

namespace yc::selfcheck {

// Requirements on particular flag values, dedicated dialogue for the main-line choices, flag
// type clashes, the branch probes of 「刀柄上的名字」 and the choice values nothing reads: prints
// their "[HINT-" and "[CHOICE-" lines and appends the findings. Changes the run's flags, quest
// records and position as the probes need; the caller puts back what it kept.
void hint_report(GameState& game, Findings& out);

}  // namespace yc::selfcheck
