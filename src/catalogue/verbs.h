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

// How an entry bears on the hero: `pays` entries move holdings, growth, favour or standings;
// the others move the story (flags, roads, quests, fights, journeys). An option that pays once
// applies only the story entries when it is answered again.
enum class Bears { story, pays };

struct EffectVerb {
  std::string_view verb;
  int arity;
  Names first;
  Bears bears;
};

// The 24 effect verbs. Argument-less verbs are written with a placeholder second element in
// the content (["continue", true]); it is ignored.
inline constexpr EffectVerb EFFECT_VERBS[] = {
    {"money", 2, Names::nothing, Bears::pays},    {"item", 3, Names::item, Bears::pays},
    {"exp", 2, Names::nothing, Bears::pays},      {"hp", 2, Names::nothing, Bears::pays},
    {"mp", 2, Names::nothing, Bears::pays},       {"heal_pct", 2, Names::nothing, Bears::pays},
    {"flag", 3, Names::nothing, Bears::story},    {"plot", 2, Names::nothing, Bears::story},
    {"world", 3, Names::world_key, Bears::pays},  {"favor", 3, Names::npc, Bears::pays},
    {"quest", 2, Names::quest, Bears::story},     {"quest_done", 2, Names::quest, Bears::story},
    {"choice", 3, Names::nothing, Bears::story},  {"combat", 2, Names::enemy, Bears::story},
    {"move", 2, Names::node, Bears::story},       {"learn", 2, Names::art, Bears::pays},
    {"unlock4", 1, Names::nothing, Bears::story}, {"unlock_map", 2, Names::map_key, Bears::story},
    {"gamble", 1, Names::nothing, Bears::pays},   {"art_pro", 2, Names::nothing, Bears::pays},
    {"contrib", 2, Names::nothing, Bears::pays},  {"escape", 2, Names::enemy, Bears::story},
    {"abort", 1, Names::nothing, Bears::story},   {"continue", 1, Names::nothing, Bears::story},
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
