#pragma once
// A flat, normalised view of the run in memory, for comparing a run before and after a change
// (a save and load, an option's effects) field by field as plain texts.
#include <string>

#include "selfcheck/selfcheck_modes.h"
#include "util/json.h"

namespace yc {
class GameState;
}

namespace yc::selfcheck {

// One value as text: whole numbers (also a real with no fraction) without a point, other reals
// in their ordinary decimal form, texts as they are, truth values as true/false.
std::string audit_num_norm(const Json& v);
// A map as "{k1=v1, k2=v2}" with the keys sorted and the values in number normal form.
std::string audit_dict_norm(const Json& m);
// The snapshot: an ordered map from field name to a whole number or a text (money, level ...,
// then one field per world standing, per catalogue item and per person).
Json audit_snapshot(const GameState& game);
// Prepares a run holding a value of every kind the save carries, saves it, wipes the run in
// memory, loads it back and compares the two snapshots; one finding per field that differs.
Findings audit_save_cycle(GameState& game);

}  // namespace yc::selfcheck
