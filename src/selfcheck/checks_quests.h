#pragma once
// The quest table: well-formed rows that refer only to what exists, main chains that can be
// walked along `next` from their first quest to their last, and the quests of the first minutes.
#include "catalogue/data.h"
#include "game/game_state.h"
#include "selfcheck/selfcheck_modes.h"

namespace yc::selfcheck {

// The eight stage kinds a quest may use.
const std::vector<std::string>& quest_stage_kinds();
// The rows and the main chains; reads the catalogue only.
Findings check_quest_table(const Data& data);
// The quests of the first minutes, on a throw-away run: something is offered at once, and the
// first guide quest pays and hands over to the next when the martial-arts tab is opened.
Findings check_quest_start(GameState& game);
// Both of the above, in that order.
Findings check_quests(GameState& game);

}  // namespace yc::selfcheck
