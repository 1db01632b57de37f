#pragma once
// The check that an entry of an effect list (event options, quest rewards, home events) can be
// applied at all, against the catalogue's table of verbs (EFFECT_VERBS, catalogue/verbs.h).
#include <string>
#include <string_view>
#include <utility>

#include "catalogue/verbs.h"
#include "util/json.h"

namespace yc {
class Data;
namespace rules {

// True for an entry of the right shape: a non-empty list led by a text.
bool effect_shaped(const Json& entry);

// Why a shaped entry cannot be applied: the "[EFFECT]" warning line, or "" when it can. An
// entry that names an item, art, foe, place, quest or person the catalogue lacks, or a world
// standing that does not exist, cannot be applied.
std::string effect_problem(const Data& data, const Json& entry);

// Whether an entry of `verb` can be applied: shaped, led by `verb`, and without a problem. A
// refusal is written to the log as its "[EFFECT]" line.
bool effect_valid(const Data& data, std::string_view verb, const Json& entry);

// The entries of an effect list that move the story (catalogue/verbs.h, `Bears`), in order:
// what an option that pays once applies when it is answered again. Entries of no known verb or
// of the wrong shape are kept, for the interpreter to warn of.
Json story_entries(const Json& effects);

// The fight an effect list asks for when applied, ignoring the chance of `escape`: the foe of
// its last applicable `combat` entry with that entry's fight type ("event" unless given).
struct AskedFight {
  std::string enemy;
  std::string type = "event";
};
AskedFight asked_fight(const Data& data, const Json& effects);

}  // namespace rules
}  // namespace yc
