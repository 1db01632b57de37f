// The content audit's aggregator: its fixed order, the deep quest audit's completion demand,
// the summary line of a clean catalogue and the closing run it leaves behind.
#include <gtest/gtest.h>

#include <QObject>

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "game/game_state.h"
#include "run_fixture.h"
#include "selfcheck/audits.h"
#include "selfcheck/selfcheck.h"

namespace yc::test {

using namespace yc::selfcheck;

namespace {
// Runs the aggregator with stand-alone checks registered by name, so a test sees which steps are
// called, in what order and with which root, without running the real audits.
class Aggregator : public RunWorld {
 protected:
  // Stdout is captured around the call because the summary line is printed rather than returned.
  // Each call overwrites `printed`, so a test must look at it before running again.
  Findings run(SelfCheck& sc, QObject* root) {
    util::LogCapture quiet;
    testing::internal::CaptureStdout();
    Findings f = audit_all(sc, *game, root);
    printed = testing::internal::GetCapturedStdout();
    return f;
  }
  // The line is captured by value, so the check still owns its text when the aggregator calls it
  // later.
  static SelfCheck::Check says(std::string line) {
    return [line] { return Findings{line}; };
  }
  // Every step of the aggregator that finds nothing, but those named (registered by the test
  // itself or left out on purpose).
  static void quiet_steps(SelfCheck& sc, std::initializer_list<std::string_view> but = {}) {
    // The search compares a `const char*` with a `string_view`, which goes by the text and not by
    // the pointer.
    for (const char* step : STEPS)
      if (std::find(but.begin(), but.end(), step) == but.end()) sc.add_check(step, [] { return Findings{}; });
  }
  // A step the aggregator looks up but does not find registered becomes a finding, so a step added
  // there must be added here too, or the clean run below stops being clean.
  static constexpr const char* STEPS[] = {"_audit_tables",
                                          "_audit_arts",
                                          "_audit_art_sources",
                                          "_audit_event_triggerable",
                                          "_audit_arts_combat",
                                          "_audit_events",
                                          "_audit_option_results",
                                          "_audit_graph",
                                          "_audit_dialogs",
                                          "_audit_endings",
                                          "_audit_final_duel_lost",
                                          "_audit_flow",
                                          "_audit_save_cycle",
                                          "_check_jiang",
                                          "_check_zhongyuan",
                                          "_check_saibei",
                                          "_check_partner_lines",
                                          "_check_partner_lines2",
                                          "_check_companion_late_lines",
                                          "_audit_quest_web",
                                          "_audit_quests_deep",
                                          "_audit_quest_hints"};
  std::string printed;
};
}  // namespace

// The first run has neither a root nor the deep audit's mark: combat is passed over, flow runs
// with a null root, and the demand for the deep quest audit stands between flow and hints. The
// second run has both, so combat appears in its place after tables and the demand is gone.
TEST_F(Aggregator, JoinsTheAuditsInTheirOrderAndDemandsTheDeepQuestAudit) {
  SelfCheck sc({"--verify"});
  quiet_steps(sc, {"_audit_quest_hints", "_audit_dialogs", "_audit_tables", "_audit_arts_combat", "_audit_flow"});
  // Registered out of order: the aggregator's own order decides.
  sc.add_check("_audit_quest_hints", says("hints"));
  sc.add_check("_audit_dialogs", says("dialogs"));
  sc.add_check("_audit_tables", says("tables"));
  // A root check is handed the root pointer. Flow answers differently for null, which shows what
  // it was given.
  sc.add_root_check("_audit_arts_combat", [](QObject*) { return Findings{"combat"}; });
  sc.add_root_check("_audit_flow", [](QObject* root) { return Findings{root ? "flow with root" : "flow alone"}; });
  const Findings want = {"tables", "dialogs", "flow alone", "任务全量推演没有跑完（中途出错），本次任务结论不可信",
                         "hints"};
  EXPECT_EQ(run(sc, nullptr), want);
  EXPECT_EQ(printed.find("[AUDIT-OK]"), std::string::npos);

  QObject root;
  // The mark is kept by `sc`, so the same registered checks give a different result on the second
  // run.
  sc.mark_deep_quest_audit_done();
  const Findings with_root = {"tables", "combat", "dialogs", "flow with root", "hints"};
  EXPECT_EQ(run(sc, &root), with_root);
}

TEST_F(Aggregator, AStepThisBuildDoesNotCarryIsNamedAndHoldsTheSummaryBack) {
  SelfCheck sc({"--verify"});
  // Marked beforehand so that the demand for the deep quest audit does not mix with the findings
  // about absent steps.
  sc.mark_deep_quest_audit_done();
  // The live combat audit is passed over without a root view, built or not.
  quiet_steps(sc, {"_audit_quest_web", "_audit_arts_combat"});
  EXPECT_EQ(run(sc, nullptr), Findings{"本版本尚未包含此项自检：_audit_quest_web"});
  EXPECT_EQ(printed.find("[AUDIT-OK]"), std::string::npos) << printed;
  // The tutorial is over even after a run with a finding, so this does not depend on the summary
  // line.
  EXPECT_TRUE(game->tutorial_done());

  QObject root;
  // With a root the combat step is looked up as well, and its absence is named before that of the
  // quest web, in the aggregator's order.
  EXPECT_EQ(run(sc, &root),
            (Findings{"本版本尚未包含此项自检：_audit_arts_combat", "本版本尚未包含此项自检：_audit_quest_web"}));
}

TEST_F(Aggregator, ACleanCatalogueIsSummedUpAndLeavesTheClosingRun) {
  SelfCheck sc({"--verify"});
  sc.mark_deep_quest_audit_done();
  quiet_steps(sc);
  // Name and origin both differ from those of the closing run, so the checks below can only pass
  // if the aggregator replaced this run.
  game->new_game("玩家", "刀客");
  EXPECT_EQ(run(sc, nullptr), Findings{});
  // The event count is read from the shipped table, so adding events does not break the expected
  // line; the 40 arts and 22 outer arts are fixed in it.
  const std::string events = std::to_string(shipped().table("EVENTS").size());
  EXPECT_NE(printed.find("[AUDIT-OK] 内容总检通过：武学 40（22 门外功实战逐门放招）/ 事件 " + events +
                         "（条件可凑齐且有结果）"),
            std::string::npos)
      << printed;
  EXPECT_EQ(util::get_str(util::get_map(game->run_state(), "player"), "name"), "收尾");
  EXPECT_EQ(util::get_str(util::get_map(game->run_state(), "player"), "origin"), "剑客");
  EXPECT_TRUE(game->tutorial_done());
  // The closing run must have reached the save file too, not just the run in memory.
  EXPECT_EQ(hero_in(save_path()), "收尾");
}

}  // namespace yc::test
