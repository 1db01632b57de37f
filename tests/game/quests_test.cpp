// Quests: taking, crediting reports, stages skipped ahead, the re-entrancy guard, follow-on
// quests with their tracking, needs, the mirror flags and the lists the screens read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/game_state_actions.h"
#include "game/game_state_quests.h"
#include "game/game_state_save.h"
#include "side_rules_fixture.h"

namespace yc::test {

namespace {

// A quest row of the fixture table: id, stages as (kind, target) pairs, money reward, next.
Json quest(const std::string& id, std::vector<std::pair<std::string, std::string>> stages, int64_t money = 10,
           const std::string& next = "", Json extra = Json::object()) {
  // Step texts count from 1 while stage numbers count from 0, so a quest at stage 1 shows the text
  // of step 2.
  Json st = Json::array();
  for (size_t i = 0; i < stages.size(); ++i)
    st.push_back(Json{{"text", util::fmt("%s 第 %d 步", id, static_cast<int64_t>(i + 1))},
                      {"kind", stages[i].first},
                      {"target", stages[i].second}});
  Json q = {{"id", id},        {"name", "任务" + id}, {"kind", "支线"},
            {"chain", "试炼"}, {"node", "inn"},       {"brief", id + " 的来由。"}};
  // `extra` goes in before stages, rewards and next: it can add `need` or `auto` or replace a
  // descriptive field, but the stages and the money reward come from the arguments.
  for (auto it = extra.begin(); it != extra.end(); ++it) q[it.key()] = it.value();
  q["stages"] = st;
  q["rewards"] = Json::array({Json::array({"money", money})});
  // The key is left out when there is no follow-on, so the row then has no `next` at all rather
  // than an empty one.
  if (!next.empty()) q["next"] = next;
  return q;
}

class Quests : public SideRules {
 protected:
  // Only these quests: the expansions' quests are left out too.
  void use_quests(Json rows) {
    // The quest tables of the expansions are set to empty lists by name. A further quest table
    // would have to be added here, or its quests could be offered during these tests and upset
    // their counts.
    use_tables(Json{{"QUESTS", std::move(rows)},
                    {"QUESTS_ZY", Json::array()},
                    {"QUESTS_ZY2", Json::array()},
                    {"QUESTS_SB", Json::array()},
                    {"QUESTS_COMP2", Json::array()},
                    {"QUESTS_ECHO", Json::array()},
                    {"QUESTS_C3", Json::array()}});
  }
  int64_t stage(const char* id) const { return game->quests().quest_stage(id); }
  // Counts toasts by exact text and ignores their kind, so a test can tell one notice from a
  // repeated one.
  int64_t toasts_of(const std::string& text) const {
    int64_t n = 0;
    for (const auto& t : toasts) n += t.first == text;
    return n;
  }
  int64_t logs_of(const std::string& line) const {
    int64_t n = 0;
    for (const Json& l : util::get_list(game->run_state(), "log")) n += util::to_text(l) == line;
    return n;
  }
};

}  // namespace

// A stage number is the count of stages passed, so a finished quest stands at the size of its
// list: 2 of 2 is done, 3 of 4 is not. A report for a named target is remembered and can pass a
// stage that comes up later. A target of `any` is not met by the past and needs a report made
// while its stage is the current one.
TEST_F(Quests, StagesMetEarlierAreSkippedAndOpenTargetsWaitForANewReport) {
  struct Case {
    const char* what;
    Json row;
    std::function<void(GameState&)> before;  // before the quest is taken
    std::function<void(GameState&)> after;   // once it is taken
    int64_t stage;
    bool done;
  };
  const Case cases[] = {
      {"an arrive stage at the player's own place passes at the next upkeep",
       quest("q", {{"arrive", "qingzhou"}, {"flag", "fa"}}), [](GameState&) {},
       [](GameState& g) { g.quests().quest_tick(); }, 1, false},
      {"a talk reported before the quest was taken passes once the stage before it is done",
       quest("q", {{"arrive", "road"}, {"talk", "zhao"}}), [](GameState& g) { g.quests().quest_check("talk", "zhao"); },
       [](GameState& g) { g.quests().quest_check("arrive", "road"); }, 2, true},
      {"a talk with anyone needs a talk after its stage came up", quest("q", {{"arrive", "road"}, {"talk", "any"}}),
       [](GameState& g) { g.quests().quest_check("talk", "zhao"); },
       [](GameState& g) { g.quests().quest_check("arrive", "road"); }, 1, false},
      {"and a new talk with anyone then finishes it", quest("q", {{"arrive", "road"}, {"talk", "any"}}),
       [](GameState&) {},
       [](GameState& g) {
         // The order matters: the arrival brings up the talk stage, and the talk then counts for
         // it. In the case above the talk came first and was lost to the `any` target.
         g.quests().quest_check("arrive", "road");
         g.quests().quest_check("talk", "liu");
       },
       2, true},
      {"a win against anyone is not met by an earlier win", quest("q", {{"tab", "bag"}, {"win", "any"}}),
       [](GameState& g) { g.quests().quest_check("win", "bandit"); },
       [](GameState& g) { g.quests().quest_check("tab", "bag"); }, 1, false},
      {"two stages met earlier pass in one report",
       quest("q", {{"tab", "martial"}, {"flag", "fa"}, {"flag", "fb"}, {"arrive", "mine"}}),
       [](GameState& g) {
         // Written straight into the run, so no quest call has seen the flags yet. The tab report
         // passes stage 0 and then goes on through both flags to stage 3, which waits for the
         // mine. A text such as "yes" counts as a set flag.
         g.run_state()["flags"]["fa"] = 1;
         g.run_state()["flags"]["fb"] = "yes";
       },
       [](GameState& g) { g.quests().quest_check("tab", "martial"); }, 3, false},
      {"a report for another target moves nothing", quest("q", {{"explore", "road"}}), [](GameState&) {},
       [](GameState& g) { g.quests().quest_check("explore", "mine"); }, 0, false},
      {"an arrival remembered from before counts away from the place", quest("q", {{"flag", "fa"}, {"arrive", "inn"}}),
       [](GameState& g) { g.quests().quest_check("arrive", "inn"); },
       [](GameState& g) {
         // The tick passes the flag stage and goes straight on to the arrival, which the earlier
         // report already meets although the player is elsewhere now.
         g.run_state()["flags"]["fa"] = 1;
         g.quests().quest_tick();
       },
       2, true},
  };
  for (const Case& c : cases) {
    use_quests(Json::array({c.row}));
    c.before(*game);
    // A quest already taken is refused, so this also shows that each case begins with a run in
    // which `q` has not been taken.
    ASSERT_TRUE(game->quests().quest_accept("q", true)) << c.what;
    c.after(*game);
    EXPECT_EQ(stage("q"), c.stage) << c.what;
    EXPECT_EQ(game->quests().quest_done("q"), c.done) << c.what;
    // The flag `qstage_` plus the id mirrors the stage of the record and must agree with it after
    // every advance.
    EXPECT_EQ(game->flag_val("qstage_q"), c.stage) << c.what;
  }
}

// One tab report moves the quest from stage 0 to stage 3, and the player is told once. The log
// names step 4, the one now waiting, and neither of the steps passed on the way.
TEST_F(Quests, AnAdvanceOverSeveralStagesNamesOnlyTheStageReached) {
  use_quests(Json::array({quest("q", {{"tab", "martial"}, {"flag", "fa"}, {"flag", "fb"}, {"arrive", "mine"}})}));
  set_flag("fa", 1);
  set_flag("fb", 1);
  game->quests().quest_accept("q", true);
  clear_records();
  game->quests().quest_check("tab", "martial");
  EXPECT_EQ(last_log(), "任务「任务q」推进：q 第 4 步");
  EXPECT_EQ(logs_of("任务「任务q」推进：q 第 2 步") + logs_of("任务「任务q」推进：q 第 3 步"), 0);
  EXPECT_EQ(toasts_of("任务推进：「任务q」"), 1);
}

TEST_F(Quests, ReportsArriveOnlyWhileARunIsStartedAndNoUpdateRuns) {
  use_quests(Json::array({quest("q", {{"tab", "martial"}})}));
  game->quests().quest_accept("q", true);

  // While the busy mark is set, reports are dropped and not queued: the tab is neither credited
  // nor remembered, and the tick moves nothing. This keeps an update from starting another inside
  // itself.
  game->quests().set_quest_busy(true);
  game->quests().quest_check("tab", "martial");
  game->quests().quest_tick();
  EXPECT_FALSE(util::get_map(game->run_state(), "quest_credit").contains("tab:martial"));
  EXPECT_EQ(stage("q"), 0);

  game->quests().set_quest_busy(false);
  // A run that is not started drops reports in the same way. The same report is made again once
  // the run has started, and then it finishes the quest.
  game->saving().set_started(false);
  game->quests().quest_check("tab", "martial");
  EXPECT_FALSE(util::get_map(game->run_state(), "quest_credit").contains("tab:martial"));
  EXPECT_FALSE(game->quests().quest_accept("q2"));

  game->saving().set_started(true);
  game->quests().quest_check("tab", "martial");
  EXPECT_TRUE(game->quests().quest_done("q"));
  // Credits are kept in the run under "kind:target" with a count, and obj_credited answers from
  // such past reports.
  EXPECT_EQ(util::get_int(util::get_map(game->run_state(), "quest_credit"), "tab:martial"), 1);
  EXPECT_TRUE(game->quests().obj_credited("tab", "martial"));
  EXPECT_FALSE(game->quests().obj_credited("tab", "map"));
  // Reports of nothing in particular are never remembered.
  for (const char* target : {"", "any"}) game->quests().quest_check("talk", target);
  game->quests().quest_check("", "zhao");
  EXPECT_EQ(util::get_map(game->run_state(), "quest_credit").size(), 1u);
}

TEST_F(Quests, TheUpkeepOnChangedFinishesAChainOnceWithEachRewardPaidOnce) {
  // q1 waits for the martial tab; q2, its follow-on, for the place the player stands on; q3 for a flag.
  use_quests(Json::array({quest("q1", {{"tab", "martial"}}, 100, "q2", {{"auto", 1}}),
                          quest("q2", {{"arrive", "qingzhou"}}, 20, "q3"), quest("q3", {{"flag", "fz"}}, 3)}));
  // From here the upkeep runs on each `changed`. Nothing in the test accepts q1: its `auto` key
  // lets the upkeep take it, and q2 and q3 follow through `next`.
  game->actions().wire_quest_upkeep();
  const int64_t before = money();
  game->quests().quest_check("tab", "martial");
  EXPECT_TRUE(game->quests().quest_done("q1"));
  EXPECT_TRUE(game->quests().quest_done("q2"));
  EXPECT_EQ(stage("q3"), 0);
  // 100 for q1 and 20 for q2. A chain that ran twice through nested signals would pay more and log
  // its lines twice.
  EXPECT_EQ(money(), before + 120);
  EXPECT_EQ(logs_of("任务完成「任务q1」。"), 1);
  EXPECT_EQ(logs_of("任务完成「任务q2」。"), 1);
  EXPECT_FALSE(game->quests().is_quest_busy());

  // A flag set by anything is picked up by the next `changed`.
  set_flag("fz", "text");
  // Raised by hand to stand for any change of the run. The flag holds a text, which passes q3's
  // stage and pays the last 3, making 123 in all.
  Q_EMIT game->changed();
  EXPECT_TRUE(game->quests().quest_done("q3"));
  EXPECT_EQ(money(), before + 123);
}

// The first quest taken becomes the tracked one, and taking a second leaves that as it is. When
// the tracked quest is finished its follow-on takes its place. If the player has chosen another
// quest, the follow-on is still taken but the choice stands.
TEST_F(Quests, FinishingMovesTheTrackingToTheFollowOnOnlyWhenItWasTracked) {
  const Json rows = Json::array({quest("qa", {{"tab", "bag"}}, 10, "qb"), quest("qb", {{"explore", "road"}}),
                                 quest("qc", {{"explore", "mine"}})});
  use_quests(rows);
  game->quests().quest_accept("qa", true);
  game->quests().quest_accept("qc", true);
  EXPECT_EQ(util::get_str(game->run_state(), "tracked"), "qa");
  game->quests().quest_check("tab", "bag");
  EXPECT_EQ(util::get_str(game->run_state(), "tracked"), "qb");
  EXPECT_EQ(game->flag_val("qdone_qa"), 1);
  EXPECT_EQ(game->flag_val("qstage_qa"), 1);

  // Starts again from the same rows, this time with the tracking moved to qc before qa is
  // finished.
  use_quests(rows);
  game->quests().quest_accept("qa", true);
  game->quests().quest_accept("qc", true);
  game->quests().set_tracked("qc");
  EXPECT_EQ(last_log(), "已把「任务qc」挂在心头。");
  game->quests().quest_check("tab", "bag");
  EXPECT_EQ(util::get_str(game->run_state(), "tracked"), "qc");
  EXPECT_TRUE(game->quests().quest_taken("qb"));
  EXPECT_EQ(util::get_str(game->quests().quest_track(), "id"), "qc");
}

TEST_F(Quests, TakingAQuestLogsToastsUnlessSilentAndSaves) {
  use_quests(Json::array({quest("qa", {{"tab", "bag"}}), quest("qb", {{"tab", "bag"}})}));
  game->saving().flush_pending_autosave();
  EXPECT_TRUE(game->quests().quest_accept("qa"));
  EXPECT_TRUE(toasted("新任务：「任务qa」", "success"));
  EXPECT_EQ(last_log(), "接下任务「任务qa」：qa 的来由。");
  EXPECT_EQ(game->quests().quest_rec("qa"), (Json{{"stage", 0}, {"done", false}}));
  // The fallback of -1 tells a flag that holds 0 from one that was never written: taking a quest
  // must write its stage flag at once.
  EXPECT_EQ(game->flag_val("qstage_qa", -1), 0);
  // A quest already taken and an id the tables lack are both refused, and asking for an unknown
  // record gives an empty one.
  EXPECT_FALSE(game->quests().quest_accept("qa"));
  EXPECT_FALSE(game->quests().quest_accept("nothing_here"));
  EXPECT_TRUE(game->quests().quest_rec("nothing_here").empty());
  clear_records();
  EXPECT_TRUE(game->quests().quest_accept("qb", true));
  EXPECT_TRUE(toasts.empty());
}

// The effect closes a quest whatever its stages still ask: the stage jumps to 3, the size of the
// list, the done flag is set and the reward of 77 is paid.
TEST_F(Quests, TheQuestDoneEffectFinishesAQuestOfThreeUnmetStages) {
  use_quests(Json::array({quest("q3", {{"talk", "zhao"}, {"explore", "mine"}, {"flag", "never"}}, 77)}));
  const int64_t before = money();
  {
    util::LogCapture quiet;
    game->apply_effects(Json::parse(R"([["quest_done", "q3"]])"));
  }
  EXPECT_TRUE(game->quests().quest_done("q3"));
  EXPECT_EQ(stage("q3"), 3);
  EXPECT_EQ(game->flag_val("qdone_q3"), 1);
  EXPECT_EQ(money(), before + 77);
  game->quests().quest_advance("q3");  // a finished quest never changes again
  EXPECT_EQ(money(), before + 77);
}

// The first tick shows that the need holds the quest back, the second that meeting it is enough.
// `offered` has `auto` 0, so it is the need alone that brings it.
TEST_F(Quests, EachKindOfNeedOffersItsQuestAtTheNextUpkeep) {
  struct Case {
    const char* what;
    Json need;
    std::function<void(GameState&)> meet;
  };
  const Case cases[] = {
      {"a flag read as at least one, a text included", Json{{"flag", Json::array({"fx", 1})}},
       [](GameState& g) { g.run_state()["flags"]["fx"] = "chosen"; }},
      {"a finished quest", Json{{"quest_done", "base"}},
       [](GameState& g) {
         // A quest_done need looks for a finished quest, so `base` is both taken and carried
         // through its one stage.
         g.quests().quest_accept("base", true);
         g.quests().quest_check("tab", "bag");
       }},
      {"the player's place", Json{{"pos", "ferry"}}, [](GameState& g) { g.run_state()["pos"] = "ferry"; }},
      {"the story's step", Json{{"plot", 2}}, [](GameState& g) { g.run_state()["plot"] = 2; }},
      {"an item in the bag", Json{{"item", "zizhu"}}, [](GameState& g) { g.run_state()["inventory"]["zizhu"] = 1; }},
      {"every key at once", Json{{"pos", "ferry"}, {"plot", 1}},
       [](GameState& g) {
         g.run_state()["pos"] = "ferry";
         g.run_state()["plot"] = 1;
       }},
  };
  for (const Case& c : cases) {
    use_quests(Json::array({quest("base", {{"tab", "bag"}}),
                            quest("offered", {{"explore", "road"}}, 10, "", {{"need", c.need}, {"auto", 0}}),
                            quest("handed", {{"explore", "road"}})}));
    game->quests().quest_tick();
    EXPECT_FALSE(game->quests().quest_taken("offered")) << c.what;
    c.meet(*game);
    game->quests().quest_tick();
    EXPECT_TRUE(game->quests().quest_taken("offered")) << c.what;
    EXPECT_FALSE(game->quests().quest_taken("handed")) << "a quest with neither need nor auto is never offered";
  }
}

TEST_F(Quests, TheUpkeepRepairsTheMirrorFlagsOfEveryRecord) {
  use_quests(Json::array({quest("qa", {{"tab", "bag"}, {"tab", "map"}}),
                          quest("qb", {{"tab", "bag"}, {"tab", "map"}})}));
  // The records are written by hand and the flags replaced, leaving qa without its mirrors and qb
  // with a wrong one. The tick takes the records as the truth and rewrites the flags from them,
  // but makes none for `gone`, which has no row in the table.
  game->run_state()["quests"] = Json{{"qa", {{"stage", 2}, {"done", true}}},
                                     {"qb", {{"stage", 1}, {"done", false}}},
                                     {"gone", {{"stage", 0}, {"done", false}}}};
  game->run_state()["flags"] = Json{{"qstage_qb", 0}};
  game->quests().quest_tick();
  EXPECT_EQ(game->flag_val("qdone_qa"), 1);
  EXPECT_EQ(game->flag_val("qstage_qa"), 2);
  EXPECT_EQ(game->flag_val("qstage_qb"), 1);
  EXPECT_TRUE(game->flag("qstage_gone").is_null());
  // A record the catalogue no longer knows shows in no list.
  EXPECT_EQ(game->quests().quest_active_list().size(), 1u);
}

TEST_F(Quests, TheListsSummariseEveryQuestAndTrackTheFirstActiveByDefault) {
  use_quests(Json::array({quest("qa", {{"tab", "bag"}, {"talk", "zhao"}}), quest("qb", {{"arrive", "mine"}}),
                          quest("qc", {{"explore", "road"}})}));
  EXPECT_TRUE(game->quests().quest_track().empty());
  game->quests().quest_accept("qc", true);
  game->quests().quest_accept("qa", true);
  // Clears the choice that accepting qc had made. With nothing chosen, quest_track falls back to
  // the first active quest in table order, which is qa even though qc was taken earlier.
  game->run_state()["tracked"] = "";
  EXPECT_EQ(util::get_str(game->quests().quest_track(), "id"), "qa") << "first active in table order";
  game->quests().quest_check("tab", "bag");

  const Json list = game->quests().quest_list();
  ASSERT_EQ(list.size(), 3u);
  // `tracked` is false although quest_track returns qa by default: the list compares with the id
  // stored in the run, which is empty. The hint names the person to talk to instead of the raw
  // target id.
  EXPECT_EQ(list[0], (Json{{"id", "qa"},
                           {"name", "任务qa"},
                           {"kind", "支线"},
                           {"chain", "试炼"},
                           {"brief", "qa 的来由。"},
                           {"node", "inn"},
                           {"stage", 1},
                           {"total", 2},
                           {"cur", "qa 第 2 步"},
                           {"hint", "下一步：与「赵掌柜」交谈"},
                           {"hint_short", "下一步：与「赵掌柜」交谈"},
                           {"tracked", false},
                           {"taken", true},
                           {"done", false}}));
  // A quest not yet taken is still listed, with empty hint and step texts so that nothing of its
  // content shows.
  EXPECT_FALSE(util::get_bool(list[1], "taken"));
  EXPECT_EQ(util::get_str(list[1], "hint"), "");
  EXPECT_EQ(util::get_str(list[1], "cur"), "");
  // Two quests are active and both rows carry the node inn, yet it is named once.
  EXPECT_EQ(game->quests().quest_target_nodes(), std::vector<std::string>{"inn"});
  EXPECT_EQ(game->quests().quest_active_list().size(), 2u);
}

TEST_F(Quests, TheShippedChainsPassStepsTheRunHasAlreadyMade) {
  // 暗桩风闻 comes from 露一手 with its arrival remembered and its step's flag set: it finishes at once.
  game->quests().quest_check("arrive", "qingzhou");
  set_flag("m1_done", 1);
  place("inn");
  // Puts the run at the end of the guide quests without playing them. The win finishes t4_win and
  // hands over m1_rumor, whose arrival and flag are both met already, so it passes at once to
  // m2_letter. That quest's first stage is met by the player's place, which leaves it at stage 1.
  game->run_state()["quests"]["t4_win"] = Json{{"stage", 0}, {"done", false}};
  game->quests().quest_check("win", "bandit");
  EXPECT_TRUE(game->quests().quest_done("t4_win"));
  EXPECT_TRUE(game->quests().quest_done("m1_rumor"));
  EXPECT_TRUE(game->quests().quest_taken("m2_letter"));
  EXPECT_EQ(stage("m2_letter"), 1) << "standing in the inn";

  // 听雨崖之约 waits on a flag that holds a text.
  game->run_state()["quests"]["jq3_cliff_meet"] = Json{{"stage", 1}, {"done", false}};
  set_flag("j_end", "mengzhu");
  game->quests().quest_tick();
  EXPECT_TRUE(game->quests().quest_done("jq3_cliff_meet"));
}

}  // namespace yc::test
