#pragma once
// The vocabulary of the content's two little languages, in one place: the verbs of effect lists
// (event options, quest rewards, home events) and the kinds of condition clauses (event gates,
// option conditions, talk groups, companion gates). Each entry gives its least length, the
// leading word included, and what its first argument names in the catalogue. The loader's
// check, the condition evaluator, the effect interpreter and the tests all read these tables.
#include <string_view>

namespace yc {

// What the first argument of an effect or clause names, so that a check can look it up.
enum class Names {
  nothing,    // a number, a flag name, a placeholder or nested conditions
  item,       // ITEMS
  art,        // ARTS
  enemy,      // ENEMIES
  node,       // NODES
  quest,      // QUESTS
  npc,        // NPCS
  sect,       // SECTS ("" is the player outside every sect)
  weather,    // WEATHER
  phase,      // PHASES
  term,       // TERMS
  world_key,  // one of the world standings the rules keep
  map_key,    // a hidden-road key; must not be empty
};

struct EffectVerb {
  std::string_view verb;
  int arity;
  Names first;
};

// The 24 effect verbs. Argument-less verbs are written with a placeholder second element in
// the content (["continue", true]); it is ignored.
inline constexpr EffectVerb EFFECT_VERBS[] = {
    {"money", 2, Names::nothing},      {"item", 3, Names::item},        {"exp", 2, Names::nothing},
    {"hp", 2, Names::nothing},         {"mp", 2, Names::nothing},       {"heal_pct", 2, Names::nothing},
    {"flag", 3, Names::nothing},       {"plot", 2, Names::nothing},     {"world", 3, Names::world_key},
    {"favor", 3, Names::npc},          {"quest", 2, Names::quest},      {"quest_done", 2, Names::quest},
    {"choice", 3, Names::nothing},     {"combat", 2, Names::enemy},     {"move", 2, Names::node},
    {"learn", 2, Names::art},          {"unlock4", 1, Names::nothing},  {"unlock_map", 2, Names::map_key},
    {"gamble", 1, Names::nothing},     {"art_pro", 2, Names::nothing},  {"contrib", 2, Names::nothing},
    {"escape", 2, Names::enemy},       {"abort", 1, Names::nothing},    {"continue", 1, Names::nothing},
};

struct CondKind {
  std::string_view kind;
  int arity;
  Names first;
};

// The 15 condition kinds. `or` takes one or more alternatives and `not` one, each itself a
// condition value.
inline constexpr CondKind COND_ARITY[] = {
    {"flag", 3, Names::nothing},  {"flag_lt", 3, Names::nothing}, {"not_flag", 3, Names::nothing},
    {"money", 2, Names::nothing}, {"level", 2, Names::nothing},   {"sect", 2, Names::sect},
    {"item", 3, Names::item},     {"favor", 3, Names::npc},       {"weather", 2, Names::weather},
    {"phase", 2, Names::phase},   {"term", 2, Names::term},       {"node", 2, Names::node},
    {"plot", 2, Names::nothing},  {"or", 2, Names::nothing},      {"not", 2, Names::nothing},
};

// The entry of that verb or kind, or null when the language does not have it.
const EffectVerb* effect_verb(std::string_view verb);
const CondKind* cond_kind(std::string_view kind);
// The least length of an entry of that verb or kind, or 0 when the language does not have it.
int effect_arity(std::string_view verb);
int cond_arity(std::string_view kind);

}  // namespace yc
