/*
 * Runs the registered self-checks the way a command-line option would and judges them by the exit
 * code, the printed report and the state they leave behind. The tests go through run_on, which
 * sets up a new SelfCheck for one option, catches its output and returns the code passed to quit.
 * The game and the profile live longer than one call, so a test that runs several modes clears the
 * run between them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "selfcheck/checks_data.h"
#include "selfcheck/selfcheck.h"
#include "side_fixture.h"

namespace yc::test {

using namespace yc::selfcheck;

namespace {
class Registered : public SideWorld {
 protected:
  int run(const char* option) { return run_on(option, shipped(), *game); }
  // Pass the tables that `on` was built from. The code starts at -1, so a mode that never calls
  // quit cannot be taken for a pass with 0. The quit closure refers to this local, which is sound
  // because run_now is called before the function returns. The report is replaced on each call.
  int run_on(const char* option, const Data& data, GameState& on) {
    SelfCheck sc({option});
    int code = -1;
    sc.set_quit([&code](int c) { code = c; });
    register_core_checks(sc, data, on, *profile);
    util::LogCapture quiet;
    testing::internal::CaptureStdout();
    sc.run_now();
    report = testing::internal::GetCapturedStdout();
    return code;
  }
  std::string report;
};
}  // namespace

TEST_F(Registered, SingleModesStartTheirThrowAwayRunOnlyWhenNoneIsLoaded) {
  struct Case {
    const char* option;
    const char* hero;
  } cases[] = {{"--lvl", "破境自检"}, {"--balance", "数值自检"}};
  for (const auto& c : cases) {
    // An empty state stands for no run loaded. Without it the second mode would find the run the
    // first one left and keep its hero.
    game->run_state() = Json::object();
    run(c.option);
    EXPECT_EQ(util::get_str(util::get_map(game->run_state(), "player"), "name"), c.hero) << c.option;
    EXPECT_EQ(util::get_str(util::get_map(game->run_state(), "player"), "origin"), "青州城") << c.option;
  }
  // The opposite case: with a run loaded the mode works on that one, and the player's hero is
  // still there afterwards.
  game->new_game("玩家", "刀客");
  run("--lvl");
  EXPECT_EQ(util::get_str(util::get_map(game->run_state(), "player"), "name"), "玩家");
}

TEST_F(Registered, FullSelfCheckDropsTheIdleTimeAccruedSoFar) {
  profile->data["idle"] = Json{{"accrued", 3600.0}, {"tick", static_cast<double>(NOON)}};
  // The exit code is not looked at here, only what happens to the idle time in the profile.
  run("--verify");
  EXPECT_EQ(util::get_num(util::get_map(profile->data, "idle"), "accrued"), 0.0);
}

// The 青州 finale made once-only again: the head-on answer spends it, and the duel lost leaves
// the main line with no way on. The full self-check names that lock and does not pass.
TEST_F(Registered, FullSelfCheckFindsAFinaleThatALostDuelLocks) {
  Json tables = shipped_files();
  for (Json& row : tables["EVENTS"])
    if (util::get_str(row, "id") == "m5_final_duel") row["once"] = true;
  const std::unique_ptr<Data> planted = catalogue_of(std::move(tables));
  const std::unique_ptr<GameState> on = make_game(*planted);
  // This game is not the fixture's own, so the profile has to be plugged in by hand for the full
  // check.
  on->ports().profile = profile.get();
  EXPECT_NE(run_on("--verify", *planted, *on), 0);
  EXPECT_NE(report.find("[VERIFY-FAIL] 终局战打输之后地宫再也触发不了，主线变成永久死局\n"), std::string::npos)
      << report;
  // A failure line alone would not do: the closing line that announces a pass must be absent too.
  EXPECT_EQ(report.find("[VERIFY-OK]"), std::string::npos) << report;
}

TEST_F(Registered, SingleModesPassOnTheShippedGame) {
  struct Case {
    const char* option;
    const char* closing;
  } cases[] = {{"--lvl", "[LVL-OK] 修为与破境链自检通过\n"},
               {"--retain", "[RETAIN-OK] 留存系统自检通过\n"},
               {"--partners", "[PARTNER-OK] 伙伴羁绊线自检通过（九位）\n"}};
  for (const auto& c : cases) {
    game->run_state() = Json::object();
    EXPECT_EQ(run(c.option), 0) << c.option;
    // Autosave notes may stand between the report lines; the closing line comes last.
    EXPECT_TRUE(report.ends_with(c.closing)) << report;
    // The tag is cut short on purpose, so it matches a failure of whichever mode ran, as in
    // "[VERIFY-FAIL] ".
    EXPECT_EQ(report.find("-FAIL] "), std::string::npos) << report;
  }
}

}  // namespace yc::test
