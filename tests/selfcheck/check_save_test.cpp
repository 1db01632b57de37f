/*
 * Tests check_robustness with saves that succeed, saves that are cut short through the save step
 * hook, and a data folder it must refuse. The hook is asked at the steps of a write and ends the
 * save by returning false, so a full disk can be imitated without one.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "game/game_state_save.h"
#include "rules_fixture.h"
#include "run_fixture.h"
#include "selfcheck/play_checks.h"
#include "util/paths.h"

namespace yc::test {

using namespace yc::selfcheck;

TEST_F(RunWorld, RobustnessPassesAndLeavesASavedFreshRun) {
  util::LogCapture quiet;
  // A player's run to be displaced: afterwards memory, save file and backup all hold the check's
  // closing hero.
  game->new_game("玩家", "刀客");
  EXPECT_EQ(check_robustness(*game), Findings{});
  EXPECT_EQ(util::get_str(util::get_map(game->run_state(), "player"), "name"), "自检收尾");
  EXPECT_EQ(hero_in(save_path()), "自检收尾");
  EXPECT_EQ(hero_in(save_path(GameState::SAVE_BAK)), "自检收尾");
}

TEST_F(RunWorld, RobustnessWhenNoSaveEverLands) {
  util::LogCapture quiet;
  game->saving().set_save_step_hook([](util::WriteStep) { return false; });
  Findings want = {"存档写入应成功", "存档文件未生成", "二次存档应成功", "二次存档应产生备份",
                   "正式档损坏时应能从备份恢复"};
  EXPECT_EQ(check_robustness(*game), want);
}

TEST_F(RunWorld, RobustnessWhenOnlyTheFirstSavesLand) {
  util::LogCapture quiet;
  // new_game and the first save land; every later one stops short.
  int saves = 0;
  // Only the TempWritten step is counted, as the || lets other steps pass before the counter is
  // touched. The third save makes it 3 <= 2, which is false, and stops there.
  game->saving().set_save_step_hook([&saves](util::WriteStep step) {
    return step != util::WriteStep::TempWritten || ++saves <= 2;
  });
  EXPECT_EQ(check_robustness(*game), Findings{"二次存档应成功"});
}

// Pointed at the player's own folder, the check refuses and writes nothing.
TEST(Robustness, RefusesOutsideAScratchFolder) {
  ensure_app();
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  // A null array means the variable was not set, which differs from set but empty. The end of the
  // test uses this to decide between unsetting and restoring.
  const QByteArray old_xdg = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", home.path().toUtf8());
  util::set_data_dir_override(util::player_data_dir());
  // Must hold before anything is written. If the redirection had failed, the lines below would
  // overwrite the save in the real player folder.
  ASSERT_TRUE(util::player_data_dir().startsWith(home.path()));
  ASSERT_TRUE(QDir().mkpath(util::player_data_dir()));
  const QString save = QDir(util::player_data_dir()).filePath("save.json");
  put(save, "玩家的存档");
  auto g = make_game(shipped());
  util::LogCapture quiet;
  EXPECT_EQ(check_robustness(*g), Findings{"存档健壮性自检只在自检专用的临时数据目录中运行，已跳过"});
  EXPECT_EQ(slurp(save), QByteArray("玩家的存档"));
  EXPECT_FALSE(g->has_run());
  // The override belongs to the process and not to this test, so later tests would inherit it.
  util::clear_data_dir_override();
  if (old_xdg.isNull())
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", old_xdg);
}

}  // namespace yc::test
