#include "app/start_ahead.h"

#include <gtest/gtest.h>

#include "catalogue/data.h"
#include "util/log.h"

namespace yc::test {

// The content read ahead is the content the start reads itself, and the shipped files leave
// nothing to say.
TEST(StartAhead, HandsOverTheContentTheStartWouldRead) {
  util::LogCapture cap;
  StartAhead ahead;
  std::unique_ptr<Data> data = ahead.take_data();
  ASSERT_NE(data, nullptr);
  const std::unique_ptr<Data> direct = Data::load();
  EXPECT_EQ(data->tables(), direct->tables());
  for (const char* table : {"EVENTS", "NODES", "QUESTS", "ITEMS"})
    EXPECT_EQ(data->table(table), direct->table(table)) << table;
  EXPECT_TRUE(data->load_errors().empty());
  EXPECT_TRUE(cap.lines().empty());
}

// A start that ends before it takes the content (a second game refused, a scratch folder that
// cannot be made) waits for the thread and leaves quietly.
TEST(StartAhead, AStartThatEndsEarlyWaitsForTheThread) {
  util::LogCapture cap;
  for (int i = 0; i < 3; ++i) StartAhead ahead;
  EXPECT_TRUE(cap.lines().empty());
}

}  // namespace yc::test
