// A new game played headless with the quest upkeep wired to `changed`, as the root view wires it,
// through the first minutes: the guide quests hand over one to the next and into the main line.
#include <gtest/gtest.h>

#include <string>

#include "game/game_state_actions.h"
#include "game/game_state_combat.h"
#include "game/game_state_events.h"
#include "game/game_state_quests.h"
#include "game/game_state_travel.h"
#include "side_rules_fixture.h"

namespace yc::test {

namespace {

class QuestPlay : public SideRules {
 protected:
  void SetUp() override {
    StoryWorld::SetUp();
    game->actions().wire_quest_upkeep();
    fresh();
  }
  std::string tracked() const { return util::get_str(game->quests().quest_track(), "id"); }
  std::string tracked_hint() const { return util::get_str(game->quests().quest_track(), "hint"); }
};

}  // namespace

TEST_F(QuestPlay, TheGuideQuestsOfTheFirstMinutesLeadIntoTheMainLine) {
  EXPECT_EQ(tracked(), "t1_arts");
  EXPECT_EQ(tracked_hint(), "下一步：点开下方「武学」，看一招是怎样由字拼成的。");

  int64_t before = money();
  game->quests().quest_check("tab", "martial");  // the root view shows the martial tab
  EXPECT_TRUE(game->quests().quest_done("t1_arts"));
  EXPECT_EQ(money() - before, 30);
  EXPECT_EQ(tracked(), "t2_map");

  before = money();
  game->quests().quest_check("overlay", "map");  // and opens the map
  EXPECT_TRUE(game->quests().quest_done("t2_map"));
  EXPECT_EQ(money() - before, 20);
  EXPECT_EQ(tracked(), "t3_inn");
  EXPECT_EQ(tracked_hint(), "下一步：前往「悦来客栈」");

  before = money();
  const int64_t pills = game->count_item("huiqi");
  ASSERT_TRUE(util::get_bool(game->travel().travel("inn"), "ok"));
  EXPECT_TRUE(game->quests().quest_done("t3_inn"));
  EXPECT_EQ(money() - before, 60);
  EXPECT_EQ(game->count_item("huiqi"), pills + 1);
  EXPECT_EQ(tracked(), "t4_win");
  EXPECT_TRUE(game->quests().quest_taken("s_daughter")) << "offered on standing in the inn";

  const int64_t wounds = game->count_item("jinchuang");
  game->start_combat(Json("bandit"), Json{{"type", "event"}, {"enemy_id", "bandit"}});
  ASSERT_EQ(fights.size(), 1u);
  {
    util::LogCapture quiet;
    game->combat().on_combat_win(fights[0].second);
  }
  EXPECT_TRUE(game->quests().quest_done("t4_win"));
  EXPECT_GE(game->count_item("jinchuang"), wounds + 2);
  EXPECT_EQ(tracked(), "m1_rumor");
  EXPECT_EQ(tracked_hint(), "下一步：前往「青州城」");

  ASSERT_TRUE(util::get_bool(game->travel().travel("qingzhou"), "ok"));
  EXPECT_EQ(game->quests().quest_stage("m1_rumor"), 1);
  EXPECT_EQ(tracked_hint(), "下一步：办「茶馆说书」（青州城·白天）");

  for (const char* id : {"t1_arts", "t2_map", "t3_inn", "t4_win"})
    EXPECT_EQ(game->flag_val(std::string("qdone_") + id), 1) << id;
  const std::vector<std::string> done_lines = {"任务完成「字为武」。", "任务完成「初观舆图」。",
                                               "任务完成「悦来客栈」。", "任务完成「露一手」。"};
  std::vector<std::string> seen;
  for (const Json& l : util::get_list(game->run_state(), "log"))
    if (util::to_text(l).rfind("任务完成", 0) == 0) seen.push_back(util::to_text(l));
  EXPECT_EQ(seen, done_lines);
  EXPECT_FALSE(game->quests().is_quest_busy());
}

// 青州's finale quest waits on the won duel: the other ways out leave it at its second stage for
// good, and the road south then brings the 江南 chain by its own need.
TEST_F(QuestPlay, TheQingzhouFinaleQuestIsFinishedByTheWonDuelAlone) {
  struct Way {
    size_t option;
    bool duel;
  };
  for (const Way w : {Way{0, true}, Way{2, false}, Way{3, false}}) {
    SCOPED_TRACE(w.option + 1);
    fresh();
    game->run_state()["plot"] = 4;
    place("mine", "night");
    game->run_state()["ap"] = 3;
    ASSERT_TRUE(game->quests().quest_accept("m5_final"));
    game->quests().quest_tick();
    ASSERT_EQ(game->quests().quest_stage("m5_final"), 1);
    const OpResult r = game->events().choose_option(game->data().event("m5_final_duel"), w.option);
    ASSERT_TRUE(op_succeeded(r));
    if (w.duel) {
      ASSERT_TRUE(op_succeeded(game->events().start_choice_fight(r)));
      util::LogCapture quiet;
      game->combat().on_combat_win(fights.back().second);
    }
    EXPECT_EQ(flag("m5_done"), 1);
    EXPECT_EQ(game->quests().quest_done("m5_final"), w.duel);
    EXPECT_EQ(game->quests().quest_taken("jq1_jiang_guest"), w.duel) << "handed over as the finished quest's next";
    if (w.duel) continue;
    EXPECT_EQ(game->quests().quest_stage("m5_final"), 1);
    place("ferry", "day");
    ASSERT_TRUE(op_succeeded(game->events().choose_option(game->data().event("s17_ferry_road"), 0)));
    game->quests().quest_tick();
    EXPECT_TRUE(game->quests().quest_taken("jq1_jiang_guest"));
    EXPECT_FALSE(game->quests().quest_done("m5_final"));
  }
}

// The side quests of 江南 are all offered once the guest quest is done: the cat on the boat and
// the plum tree promise too, before 阿乔's trip or the villa's heir, which only their second
// stages wait on.
TEST_F(QuestPlay, EveryJiangnanSideQuestIsOfferedOnceTheGuestQuestIsDone) {
  const char* side[] = {"jq4_qiao_cat", "jq5_water_way", "jq6_lake_deep", "jq7_mei_promise"};
  game->quests().quest_tick();
  for (const char* id : side) EXPECT_FALSE(game->quests().quest_taken(id)) << id;
  ASSERT_TRUE(game->quests().quest_accept("jq1_jiang_guest"));
  place("jiang_dock", "day");
  game->quests().quest_check("arrive", "jiang_dock");
  set_flag("j1_done", 1);
  game->quests().quest_tick();
  ASSERT_TRUE(game->quests().quest_done("jq1_jiang_guest"));
  EXPECT_EQ(game->flag_val("comp_aqiao"), 0);
  EXPECT_EQ(game->flag_val("hua_heir"), 0);
  for (const char* id : side) EXPECT_TRUE(game->quests().quest_taken(id)) << id;
  EXPECT_EQ(game->quests().quest_stage("jq4_qiao_cat"), 0);
  EXPECT_EQ(game->quests().quest_stage("jq7_mei_promise"), 0);
}

}  // namespace yc::test
