#pragma once
// Headless checks that read the catalogue only, and the registration of every headless check.
#include "catalogue/data.h"
#include "selfcheck/selfcheck_modes.h"

namespace yc {
class GameState;
class Profile;
}  // namespace yc

namespace yc::selfcheck {

// The integrity of the merged tables: duplicate ids, art glyphs, effect verbs, links and sizes.
Findings check_data(const Data& data);
// "[VERIFY-INFO] 武学%d 物品%d ..." with the merged table sizes.
std::string verify_info_line(const Data& data);
class SelfCheck;
// Registers every headless check and set-up step this build carries, on the live services.
void register_core_checks(SelfCheck& sc, const Data& data, GameState& game, Profile& profile);

}  // namespace yc::selfcheck
