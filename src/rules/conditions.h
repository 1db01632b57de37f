#pragma once
// The condition language that gates every story event, option, talk group and companion, the
// story flags it reads and the player's standing with the people of the world. The kinds and
// their least lengths are the catalogue's table (COND_ARITY, catalogue/verbs.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "catalogue/verbs.h"
#include "rules/run.h"
#include "util/json.h"

namespace yc::rules {

// A condition value: not a list or an empty list holds; a list led by a text is one clause;
// any other list is a list of clauses that must all hold, in order.
bool cond_ok(const Json& state, FlagMemo& memo, const Json& cond);
bool cond_ok_single(const Json& state, FlagMemo& memo, const Json& clause);

// The stored value of a flag, null when unset.
const Json& flag(const Json& state, std::string_view name);
// A flag read as a whole number: numbers cut toward zero, booleans 1/0, any text 1 (warned
// once per name for the memo's lifetime), lists, maps and unset flags the default.
int64_t flag_val(const Json& state, FlagMemo& memo, std::string_view name, int64_t def = 0);
// True when no entry of an event's forbidden-flag list applies.
bool flag_not_ok(const Json& state, FlagMemo& memo, const Json& list);
// A stored value in its text form: texts bare, whole numbers without a fraction ("1" for 1.0),
// unset as "".
std::string flag_text(const Json& v);

int64_t favor(const Json& state, std::string_view npc_id);
int64_t hate(const Json& state, std::string_view npc_id);
bool npc_known(const Json& state, std::string_view npc_id);
// Changes the favour (by a tenth more while 清风玉佩 is worn), held to -100..100.
void add_favor(Json& state, std::string_view npc_id, int64_t n);
void mark_known(Json& state, std::string_view npc_id);

}  // namespace yc::rules
