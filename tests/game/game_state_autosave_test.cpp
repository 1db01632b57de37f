/*
 * Checks how autosave requests are throttled. The first request writes at once and opens a window;
 * later ones inside it merge into a single pending save, which is written by a flush, by the event
 * loop or by the end of a drag, and is dropped by a direct save or a wipe. Time is moved through
 * util::game_clock(), and the tests read the outcome from the saved hero name, the count of writes
 * and the printed [AUTOSAVE] lines.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>

#include "game/game_state_save.h"
#include "run_fixture.h"

namespace yc::test {

namespace {
class Autosave : public RunWorld {
 protected:
  // Reads the name from the save file, not from the live run, so it tells which state was last
  // written.
  std::string saved_name() const { return hero_in(file(GameState::SAVE_PATH)); }
};
}  // namespace

TEST_F(Autosave, NothingIsWrittenBeforeARun) {
  // With no run the request is dropped outright, not kept pending for a later flush.
  game->autosave("new_day");
  EXPECT_FALSE(QFileInfo::exists(file(GameState::SAVE_PATH)));
  EXPECT_FALSE(game->saving().autosave_pending());
}

TEST_F(Autosave, RequestsWithinTheWindowWriteOnceAndTheLastFollowsWhenItHasPassed) {
  game->new_game("林照", "剑客");
  // Baseline, so that writes made while starting the run are not counted.
  const int after_new_game = sound.persisted;

  testing::internal::CaptureStdout();
  // The name changes before each request and so marks the moment a save was taken.
  game->run_state()["player"]["name"] = "一";
  game->autosave("new_day");
  util::game_clock().advance_ms(300);
  game->run_state()["player"]["name"] = "二";
  game->autosave("travel");
  util::game_clock().advance_ms(300);
  game->run_state()["player"]["name"] = "三";
  game->autosave("buy");
  EXPECT_EQ(sound.persisted - after_new_game, 1);
  EXPECT_EQ(saved_name(), "一");
  EXPECT_TRUE(game->saving().autosave_pending());

  game->saving().flush_pending_autosave();  // the window has not passed yet
  EXPECT_EQ(sound.persisted - after_new_game, 1);

  // 300 + 300 + 200 = 800 ms since the first write, which is enough; 600 ms was not. The pending
  // save takes the state and the tag of the last request, so 二 and "travel" never reach the file
  // or the output.
  util::game_clock().advance_ms(200);
  game->saving().flush_pending_autosave();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(sound.persisted - after_new_game, 2);
  EXPECT_EQ(saved_name(), "三");
  EXPECT_FALSE(game->saving().autosave_pending());
  EXPECT_EQ(out, "[AUTOSAVE] new_day\n[AUTOSAVE] buy\n");
}

TEST_F(Autosave, TheTrailingSaveRunsFromTheEventLoop) {
  game->new_game("林照", "剑客");
  util::game_clock().pin_mono(1'000'000);
  game->autosave("a");
  util::game_clock().advance_ms(790);
  game->run_state()["player"]["name"] = "迟到";
  game->autosave("b");
  ASSERT_TRUE(game->saving().autosave_pending());
  util::game_clock().advance_ms(20);  // the window has passed; the armed timer writes it
  QElapsedTimer t;
  t.start();
  // Bounded by real time, so a save that never comes fails the test after ten seconds and does not
  // hang it.
  while (game->saving().autosave_pending() && t.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(game->saving().autosave_pending());
  EXPECT_EQ(saved_name(), "迟到");
}

// A list dragged holds the trailing save back past its window; the end of the drag writes it.
TEST_F(Autosave, TheTrailingSaveWaitsForADragToEnd) {
  game->new_game("林照", "剑客");
  util::game_clock().pin_mono(1'000'000);
  game->autosave("a");
  game->run_state()["player"]["name"] = "拖动中";
  game->autosave("b");
  game->saving().defer_autosave(true);
  // Far beyond the window, so only the deferral can be what stops the flush.
  util::game_clock().advance_ms(5000);
  game->saving().flush_pending_autosave();
  EXPECT_TRUE(game->saving().autosave_pending());
  EXPECT_NE(saved_name(), "拖动中");

  testing::internal::CaptureStdout();
  // Ending the deferral writes at once, with no flush and no event loop.
  game->saving().defer_autosave(false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[AUTOSAVE] b\n");
  EXPECT_FALSE(game->saving().autosave_pending());
  EXPECT_EQ(saved_name(), "拖动中");
}

TEST_F(Autosave, AWipeOrADirectSaveCancelsThePendingWrite) {
  game->new_game("林照", "剑客");
  game->autosave("a");
  game->autosave("b");
  ASSERT_TRUE(game->saving().autosave_pending());
  ASSERT_TRUE(game->save());
  EXPECT_FALSE(game->saving().autosave_pending());

  game->autosave("c");
  ASSERT_TRUE(game->saving().autosave_pending());
  // If the pending save outlived the wipe, the flush below would bring the file back.
  game->wipe_save();
  util::game_clock().advance_ms(1000);
  game->saving().flush_pending_autosave();
  EXPECT_FALSE(game->has_save());
}

}  // namespace yc::test
