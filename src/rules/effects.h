#pragma once
// The vocabulary of effect lists (event options, quest rewards, home events): each verb with
// the least length of its entry, and the check that an entry can be applied at all.
#include <string>
#include <string_view>
#include <utility>

#include "util/json.h"

namespace yc {
class Data;
namespace core {

inline constexpr std::pair<std::string_view, int> EFFECT_ARITY[] = {
    {"money", 2},   {"item", 3},   {"exp", 2},        {"hp", 2},         {"mp", 2},       {"heal_pct", 2},
    {"flag", 3},    {"plot", 2},   {"world", 3},      {"favor", 3},      {"quest", 2},    {"quest_done", 2},
    {"choice", 3},  {"combat", 2}, {"move", 2},       {"learn", 2},      {"unlock4", 1},  {"unlock_map", 2},
    {"gamble", 1},  {"art_pro", 2}, {"contrib", 2},   {"escape", 2},     {"abort", 1},    {"continue", 1},
};

// The least length of an entry of that verb, or 0 for a verb the vocabulary does not have.
int effect_arity(std::string_view verb);

// True for an entry of the right shape: a non-empty list led by a text.
bool effect_shaped(const Json& entry);

// Why a shaped entry cannot be applied: the "[EFFECT]" warning line, or "" when it can. An
// entry that names an item, art, foe, place, quest or person the catalogue lacks, or a world
// standing that does not exist, cannot be applied.
std::string effect_problem(const Data& data, const Json& entry);

// The fight an effect list asks for when applied, ignoring the chance of `escape`: the foe of
// its last applicable `combat` entry with that entry's fight type ("event" unless given).
struct AskedFight {
  std::string enemy;
  std::string type = "event";
};
AskedFight asked_fight(const Data& data, const Json& effects);

}  // namespace core
}  // namespace yc
