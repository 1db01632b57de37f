// The story-flow audits on the padded tables: the shipped story gives no finding, and each
// kind of break is named by its audit.
#include <gtest/gtest.h>

#include "audit_fixture.h"
#include "game/game_state.h"
#include "selfcheck/audits.h"
#include "selfcheck/selfcheck.h"

namespace yc::test {

using namespace yc::selfcheck;

namespace {

// Returns a reference into the caller's tables, so a case that assigns to or pushes onto the
// option changes the table the audit will read.
Json& final_option(Json& t, size_t n) { return table_row(t, "EVENTS", "m5_final_duel")["options"][n]; }

// Every branch of the walk meets the tutorial that never ends and never pays.
Findings unfinished_tutorial() {
  // Findings are compared as an ordered list, so the pair has to alternate branch by branch. Five
  // branches with two findings each make ten entries; grouping equal texts together would fail the
  // comparison.
  Findings per_branch = {"新手引导走不完", "新手引导完成后没发奖励（银两 50）"};
  Findings all;
  for (int i = 0; i < 5; ++i) all.insert(all.end(), per_branch.begin(), per_branch.end());
  return all;
}

class StoryAudits : public AuditWorld {};

}  // namespace

// The order of the audits matters here. Each leaves its own hero in the game, so the duel's traces
// are read before the flow audit puts another run in their place.
TEST_F(StoryAudits, ShippedStoryGivesNothingAndTheWalkEndsInRetreat) {
  EXPECT_EQ(audit_on(padded_tables(), audit_endings), Findings{});
  EXPECT_EQ(audit_on(padded_tables(), audit_final_duel_lost), Findings{});
  EXPECT_EQ(hero(), "败者侠");
  EXPECT_EQ(util::get_str(util::get_map(game->run_state(), "flags"), "c3"), "strike");
  EXPECT_EQ(audit_on(padded_tables(), audit_flow), Findings{});
  EXPECT_EQ(hero(), "通关侠");
  EXPECT_TRUE(util::get_bool(game->run_state(), "ended"));
  EXPECT_EQ(util::get_str(game->run_state(), "ending_id"), "guiyin");
  // Reads the name back from the save file, which shows that the finished run was written to disk
  // and not only held in memory.
  EXPECT_EQ(hero_in(save_path()), "通关侠");
}

TEST_F(StoryAudits, EachBrokenStoryIsNamedByItsAudit) {
  // The case table takes pointers to audits, so each one needs a named object that lives until
  // expect_each returns.
  const Audit endings = audit_endings, duel = audit_final_duel_lost, flow = audit_flow;
  expect_each({
      {"an ending row gone: its case decides nothing",
       &endings,
       [](Json& t) { erase_anywhere(t, "shade"); },
       {"结局用例「与魔教做交易」应得「shade」，实际「」", "结局触发后 ended 没有置真（shade）"}},
      {"an ending without epilogue",
       &endings,
       [](Json& t) { table_row(t, "ENDINGS", "moyan")["epilogue"] = Json::array(); },
       {"结局 moyan 缺少条件说明或尾声正文"}},
      {"the frontal attack pays out before the fight",
       &duel,
       [](Json& t) { final_option(t, 0)["effects"].push_back(Json::parse(R"(["flag", "m5_done", 1])")); },
       {"还没开打就把 c3 / m5_done 记上了：打输也能领结局", "终局战打输之后地宫再也触发不了，主线变成永久死局"}},
      {"the finale once-only again: answering the frontal attack spends it, and the duel lost locks the line",
       &duel,
       [](Json& t) { table_row(t, "EVENTS", "m5_final_duel")["once"] = true; },
       {"终局战打输之后地宫再也触发不了，主线变成永久死局"}},
      {"the frontal attack fights someone else",
       &duel,
       [](Json& t) { final_option(t, 0)["effects"] = Json::parse(R"([["combat", "bandit", "main_boss"]])"); },
       {"终局选「拔剑，正面强攻」没有进入对白啸的战斗"}},
      {"the final event at day only",
       &duel,
       [](Json& t) { table_row(t, "EVENTS", "m5_final_duel")["phase"] = "day"; },
       {"终局事件在矿洞夜里触发不了"}},
      {"an act that moves the plot nowhere", &flow,
       [](Json& t) {
         // `fx` refers to the effects inside the table. The remaining effects are gathered in a
         // separate array because the loop is still reading the old one, and assigning `kept`
         // afterwards changes the table itself. The other effects keep their order.
         Json& fx = table_row(t, "EVENTS", "m4_temple_list")["options"][0]["effects"];
         Json kept = Json::array();
         for (const Json& e : fx)
           if (e[0] != "plot") kept.push_back(e);
         fx = kept;
       },
       Findings(5, "主线 m4_temple_list 走完，plot 没有推进到 4（实际 3）")},
      {"a tutorial too long to finish pays nothing", &flow,
       [](Json& t) {
         while (t["TUTORIAL"].size() < 20) t["TUTORIAL"].push_back(t["TUTORIAL"].back());
       },
       unfinished_tutorial()},
      {"a final event of three options",
       &flow,
       [](Json& t) { table_row(t, "EVENTS", "m5_final_duel")["options"].erase(3); },
       {"终局事件没有第 4 个选项"}},
  });
}

TEST_F(StoryAudits, ATutorialThatPaysNoRestorativeIsNamedOnEveryBranch) {
  // The reward is the rules engine's own: a bag emptied of 回气丹 as the tutorial ends stands in
  // for an engine that forgot to pay it.
  const Findings f = audit_on(padded_tables(), [](GameState& g) {
    // The hook must be connected before audit_flow starts its walk. One connection serves all five
    // branches, since they are played on the same game object, hence the five equal findings
    // expected below.
    QObject::connect(&g, &GameState::tutorial_step, [&g] {
      // Adding the negated count empties the bag whatever number was paid. Steps before the end of
      // the tutorial leave the bag alone.
      if (g.tutorial_done()) g.add_item("huiqi", -g.count_item("huiqi"));
    });
    return audit_flow(g);
  });
  EXPECT_EQ(f, Findings(5, "新手引导完成后没给回气丹"));
}

TEST_F(StoryAudits, AFlagCountsAsSetByAnOptionOrAQuestRewardButNotByAChoice) {
  Json t = padded_tables();
  table_row(t, "QUESTS", "s_bandit")["rewards"].push_back(Json::parse(R"(["flag", "reward_only", 1])"));
  table_row(t, "EVENTS", "m1_prologue")["options"][0]["effects"]
      .push_back(Json::parse(R"(["choice", "choice_only", 1])"));
  // A flag effect with neither name nor value also stands in the list. The lookups have to cope
  // with a row of one element.
  table_row(t, "EVENTS", "m1_prologue")["options"][0]["effects"].push_back(Json::parse(R"(["flag"])"));
  const auto d = catalogue_of(std::move(t));
  EXPECT_TRUE(audit_flag_set_somewhere(*d, "reward_only"));
  // m2_done is not among the rows added above, so this answer rests on the shipped story, whereas
  // reward_only has the quest reward as its source.
  EXPECT_TRUE(audit_flag_set_somewhere(*d, "m2_done"));
  EXPECT_FALSE(audit_flag_set_somewhere(*d, "choice_only"));
  EXPECT_FALSE(audit_flag_set_somewhere(*d, "never_written"));
}

TEST_F(StoryAudits, TheStoryAndChapterStepsAreRegisteredUnderTheirNames) {
  // An audit that does nothing is run just to fill the fixture's `data` and `game`, which
  // register_audits dereferences.
  audit_on(padded_tables(), [](GameState&) { return Findings{}; });
  SelfCheck sc({"--verify"});
  register_audits(sc, *data, *game);
  for (const char* name :
       {"_audit_endings", "_audit_final_duel_lost", "_audit_flow", "_check_jiang", "_check_zhongyuan", "_check_saibei"})
    EXPECT_TRUE(sc.has_check(name)) << name;
  // An empty list of findings could also come from a step that never ran. The flag starts false so
  // that only a real run can set it, and the hero's name then shows that the walk took place in
  // this game.
  bool ran = false;
  util::LogCapture quiet;
  EXPECT_EQ(sc.run_named("_audit_flow", nullptr, &ran), Findings{});
  EXPECT_TRUE(ran);
  EXPECT_EQ(hero(), "通关侠");
}

}  // namespace yc::test
