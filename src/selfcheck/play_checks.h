#pragma once
// The headless checks that play the rules on the live services: each drives the rules engine
// (and the profile) through its own operations on throw-away runs, returns its findings in
// order and prints nothing. What each leaves behind is part of its contract, since the next
// check of the full self-check starts from it.
#include <string>

#include "selfcheck/selfcheck_modes.h"

namespace yc {
class GameState;
class Profile;
}  // namespace yc

namespace yc::selfcheck {

// The core rules on two throw-away runs: start values, the first story event, action points,
// moves by characters, custom arts, items, the sect shop, travel, exploring, a won fight, save
// and load, an ending and the tutorial's reward. Leaves the second run ("测试二") loaded.
Findings check_gameplay(GameState& game);
// The sect-task quota and its reward decay, the codex and growth pages, the four regions'
// places, meditation at zero action points and the application's name. Works on the run in
// memory (whose tutorial is done) and puts back every field it stages.
Findings check_round3(GameState& game, const std::string& app_name);

// The five acts of the 青州 main story and both roads through the finale. Leaves the second
// throw-away run (推演二, the bribe branch taken) in memory.
Findings check_story(GameState& game);

// The daily-rhythm economy held to its design values: action points, daily tasks, idle
// income, sign-in, achievements, the ending record and new-game-plus. Puts the profile record
// back as it found it (and saves it) and leaves a fresh run "验余侠" with its tutorial skipped.
Findings check_retention(GameState& game, Profile& profile);

// Damaged and old saves, malformed conditions and effects, zero charges, knock-outs, fleeing
// and the money cap. It damages the save and its backup on purpose, so it runs only in a
// scratch data folder (else it refuses with one finding and touches nothing). Leaves the saved
// run "自检收尾" loaded.
Findings check_robustness(GameState& game);

// The climb from the first cultivation realm to the last through the rules' own operations,
// on the run in memory, which it then puts back whole.
Findings check_level_chain(GameState& game);

}  // namespace yc::selfcheck
