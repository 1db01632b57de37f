#pragma once
// How a region's outcome flag turns into an ending, the line that points the player to the next
// story once an ending has been seen, and the arts a new game plus carries over.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/json.h"

namespace yc {
class Data;
namespace rules {

// The outcome flags in the order they are tested (the later regions first), each with the
// marker that records its ending as shown.
struct OutcomeFlag {
  std::string_view flag;
  std::string_view shown;
};
inline constexpr OutcomeFlag OUTCOME_FLAGS[] = {
    {"s_end", "_end_s_shown"},
    {"l_end", "_end_l_shown"},
    {"j_end", "_end_j_shown"},
    {"c3", "_end_q_shown"},
};

// The ending of an outcome flag holding `value`, given the demon standing and whether the
// northern journey was made together (`s_aman_way` "together").
std::string ending_for(std::string_view flag, std::string_view value, int64_t demon, bool together);

// Which regions' endings have been shown in this run.
struct ShownRegions {
  bool q = false, j = false, l = false, s = false;
};
std::string next_story_hint(const ShownRegions& shown, bool together);

// The arts a new game plus passes on from a run's `arts` map: the `keep` of highest proficiency
// (ties in map order), proficiency halved, with an outer art among them when the run had one.
std::vector<std::pair<std::string, Json>> inherited_arts(const Json& arts, const Data& data, int64_t keep);

}  // namespace rules
}  // namespace yc
