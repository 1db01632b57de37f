#pragma once
// The condition kinds the content audits accept, each with the least length of its clause, the
// kind included. The audits keep a table of their own on purpose: their syntax check must find
// what the evaluator would reject without asking the evaluator. A test holds it to the
// catalogue's COND_ARITY.
#include <functional>
#include <map>
#include <string>

namespace yc::verify {

inline const std::map<std::string, int, std::less<>> AUDIT_COND_OPS = {
    {"flag", 3},    {"flag_lt", 3}, {"not_flag", 3}, {"money", 2}, {"level", 2}, {"sect", 2}, {"item", 3}, {"favor", 3},
    {"weather", 2}, {"phase", 2},   {"term", 2},     {"node", 2},  {"plot", 2},  {"or", 2},   {"not", 2},
};

}  // namespace yc::verify
