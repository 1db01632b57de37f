#include "util/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace yc::test {

// Every index is handed out exactly once, whatever the count and the number of workers.
TEST(SideBySide, EachIndexRunsOnce) {
  for (const auto& [count, workers] : std::vector<std::pair<size_t, int>>{{0, 3}, {1, 3}, {2, 3}, {19, 3}, {19, 1}, {200, 4}, {5, 0}}) {
    std::vector<std::atomic<int>> runs(count);
    util::for_each_side_by_side(count, workers, [&](size_t i) { ++runs[i]; });
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i], 1) << count << " " << workers << " at " << i;
  }
}

// A call that throws ends the work; the exception reaches the caller once every thread has
// stopped, so nothing runs after it returns.
TEST(SideBySide, AThrowReachesTheCallerAfterTheThreadsStop) {
  std::atomic<int> running{0};
  std::atomic<int> done{0};
  EXPECT_THROW(util::for_each_side_by_side(50, 3,
                                           [&](size_t i) {
                                             ++running;
                                             if (i == 7) {
                                               --running;
                                               throw std::runtime_error("bad row");
                                             }
                                             ++done;
                                             --running;
                                           }),
               std::runtime_error);
  EXPECT_EQ(running, 0);
  EXPECT_GT(done, 0);
}

}  // namespace yc::test
