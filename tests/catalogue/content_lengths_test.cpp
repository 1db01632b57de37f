// How long a story event's prose runs, by its kind, in 汉字 (punctuation left out): a main-line
// act 180 to 260 and a region's finale 250 to 350; a side or hidden event, a companion's chain
// step, a gathering or a wrap-up 120 to 180; a random or roadside event at least 80. The
// tea-house retellings and the case are measured with the chronicle.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "catalogue_fixture.h"

namespace yc::test {

using util::get_list;
using util::get_str;

namespace {

struct Bounds {
  size_t lo, hi;
};

// The bounds for one event row, or none (hi 0) for rows measured elsewhere.
Bounds bounds_of(const Json& ev) {
  static const std::set<std::string> finales = {"m5_final_duel", "j5_assembly", "z5_longmen", "sb5_cheng"};
  const std::string chain = get_str(ev, "chain");
  auto starts = [&](const char* head) { return chain.rfind(head, 0) == 0; };
  if (starts("暗线")) return {0, 0};
  if (finales.count(get_str(ev, "id"))) return {250, 350};
  if (starts("主线")) return {180, 260};
  if (starts("随机") || starts("支线·塞上风物")) return {80, SIZE_MAX};
  return {120, 180};
}

}  // namespace

TEST(ContentLengths, EveryStoryEventKeepsTheLengthOfItsKind) {
  std::set<std::string> seen;
  size_t measured = 0;
  for (auto it = cat().tables().begin(); it != cat().tables().end(); ++it) {
    if (it.key().rfind("EVENTS", 0) != 0 || !it.value().is_array()) continue;
    for (const Json& ev : it.value()) {
      const std::string id = get_str(ev, "id");
      const Bounds b = bounds_of(ev);
      if (b.hi == 0 || !seen.insert(id).second) continue;
      size_t n = 0;
      for (const Json& p : get_list(ev, "text"))
        if (p.is_string()) n += han_count(p.get<std::string>());
      EXPECT_TRUE(n >= b.lo && n <= b.hi) << it.key() << " " << id << " (" << get_str(ev, "chain") << "): " << n;
      ++measured;
    }
  }
  // Every region's acts, side events and chains are in the count (the lodging mornings have their own).
  EXPECT_GE(measured, 130u);
}

}  // namespace yc::test
