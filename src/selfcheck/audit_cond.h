#pragma once
// The condition tools of the content audits: a syntax check of condition values against the
// audits' own table of kinds, and a forcer that writes a throw-away run so that a condition
// holds (after which an audit asks the rules engine whether the gated content really opens).
// They print nothing and find nothing themselves; their callers turn a false into a finding.
#include <functional>
#include <map>
#include <string>

#include "util/json.h"

namespace yc {
class GameState;
}

namespace yc::selfcheck {

// The condition kinds the content audits accept, each with the least length of its clause, the
// kind included. The audits keep a table of their own on purpose: their syntax check must find
// what the evaluator would reject without asking the evaluator. A test holds it to the
// catalogue's COND_ARITY.
inline const std::map<std::string, int, std::less<>> AUDIT_COND_OPS = {
    {"flag", 3},    {"flag_lt", 3}, {"not_flag", 3}, {"money", 2}, {"level", 2}, {"sect", 2}, {"item", 3}, {"favor", 3},
    {"weather", 2}, {"phase", 2},   {"term", 2},     {"node", 2},  {"plot", 2},  {"or", 2},   {"not", 2},
};

// True for a well-formed condition, or a list of conditions (a list whose first element is no
// text), at any depth. Operands are not looked up.
bool audit_cond_ok(const Json& v);
// True for an absent value, an empty list, or a list each entry of which passes audit_cond_ok.
bool audit_cond_list(const Json& v);
// Writes the current run so that the condition (or list of conditions) holds; true when every
// part of it could be forced. What a failed part wrote stays written.
bool audit_set_cond_true(GameState& game, const Json& v);

}  // namespace yc::selfcheck
