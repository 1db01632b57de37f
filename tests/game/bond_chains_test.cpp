// The companions' stories played headless on the shipped rows: every chain from its opening
// flags to its close, the keepsakes, the gatherings and the wrap-ups with their quests; the gates
// that keep a stage shut; the rumour line of a waiting stage; a stage's fight and its price.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "chapter_fixture.h"
#include "game/game_state_combat.h"
#include "game/game_state_events.h"
#include "game/game_state_hints.h"
#include "game/game_state_quests.h"
#include "util/text.h"

namespace yc::test {

namespace {

// One step of a chain: the node to stand at, the event that must be due there, and the zero-based
// index of the answer, so option 2 is the third answer on screen.
struct BondStage {
  const char* node;
  const char* event;
  size_t option;
};

class BondChains : public ChapterWorld {
 protected:
  // The event `id` is among those that may open at `node` now.
  bool stage_due(const char* node, const char* id) {
    // Asks the node's list of eligible events rather than event_ok alone, so a stage whose flags
    // allow it but which is not offered at this place counts as not due.
    for (const Json& ev : game->events().eligible_events(node))
      if (util::get_str(ev, "id") == id) return true;
    return false;
  }
  // Goes to the stage's place and answers it as the event overlay does.
  void play_stage(const BondStage& s) {
    place(s.node);
    // A fatal assertion leaves only this helper. A stage that is not due is never answered, yet
    // the calling test goes on, and its later checks on flags and quests are likely to fail as
    // well.
    ASSERT_TRUE(stage_due(s.node, s.event)) << s.event;
    // Points are refilled before each stage, since a fight option is shut without them and a long
    // chain would otherwise depend on what the stages before it had spent.
    game->run_state()["ap"] = 60;
    choose(game->data().event(s.event), s.option);
    EXPECT_FALSE(stage_due(s.node, s.event)) << s.event << " opens once";
  }
  // The quest counts as finished, as a completed prerequisite would.
  void quest_finished(const char* id) {
    // Written straight into the run, both as a quest record and as a qdone_ flag. Callers run
    // quest_tick afterwards, so that quests waiting on this one are looked at again.
    game->run_state()["quests"][id] = Json{{"stage", 1}, {"done", true}};
    set_flag(std::string("qdone_") + id, 1);
  }
  int64_t favor(const char* who) const { return game->favor(who); }
  // The raw field of the player. The difference of two readings is a reward only while no level is
  // gained between them, so a test that compares them must fix the level first.
  int64_t exp_now() const { return util::get_int(util::get_map(game->run_state(), "player"), "exp"); }
};

}  // namespace

// All chains are played in one run, one after another, so the flags and finished quests of earlier
// companions are still there when a later one starts. The gatherings rely on this.
TEST_F(BondChains, EveryStoryRunsFromItsOpeningFlagsToItsCloseAndTheGatheringsFollow) {
  struct Chain {
    const char* cid;
    // Flag names with their values. A value may be text: "burn" under c1 is what opens cce_tie1b,
    // the variant of the first stage listed for that chain.
    Json opening;
    const char* need;  // the quest the chain's first quest waits on
    std::vector<BondStage> stages;
    const char* close;
    const char* keepsake;  // "" for the later companions, whose stories give none
    std::vector<const char*> quests;
  };
  const std::vector<Chain> chains = {
      {"a_qiao",
       {{"j2_done", 1}},
       "jq2_suzhou_night",
       {{"jiang_lake", "cca_aqiao1", 0}, {"jiang_lake", "cca_aqiao2", 0}, {"jiang_cliff", "cca_aqiao3", 0}},
       "s_aqiao_close",
       "duanmu_jiang",
       {"cq_aqiao1", "cq_aqiao2", "cq_aqiao3"}},
      {"su_wanqing",
       {{"j1_done", 1}},
       "jq2_suzhou_night",
       {{"jiang_garden", "ccb_su1", 1}, {"jiang_cliff", "ccb_su2", 1}, {"jiang_garden", "ccb_su3", 0}},
       "s_su_close",
       "huanhua_zan",
       {"cq_su1", "cq_su2", "cq_su3"}},
      {"lu",
       {{"j1_done", 1}},
       "jq2_suzhou_night",
       {{"jiang_market", "ccc_lu1", 2}, {"jiang_dock", "ccc_lu2", 2}, {"jiang_city", "ccc_lu3", 1}},
       "s_lu_close",
       "chuantou_cheng",
       {"cq_lu1", "cq_lu2", "cq_lu3"}},
      {"liu",
       {{"m4_done", 1}},
       "zq_s4",
       {{"temple", "ccd_liu1", 0}, {"road", "ccd_liu2", 0}, {"qingzhou", "ccd_liu3", 2}},
       "s_liu_close",
       "baihua_sui",
       {"cq_liu1", "cq_liu2", "cq_liu3"}},
      {"tie",
       {{"c1", "burn"}},
       "zq_s7",
       {{"qingzhou", "cce_tie1b", 2}, {"mine", "cce_tie2", 1}, {"qingzhou", "cce_tie3", 2}},
       "s_tie_close",
       "duandao_bing",
       {"cq_tie1", "cq_tie2", "cq_tie3"}},
      {"hui_ran",
       {{"sbs8_done", 1}, {"s4_done", 1}, {"s5_done", 1}},
       "sq_s8",
       {{"gusi", "sbc7_hui", 0}, {"binghe", "sbc8_hui", 1}, {"daihai", "sbc9_hui", 2}},
       "z_hui_3",
       "",
       {"zcq_hui1", "zcq_hui2", "zcq_hui3"}},
      {"sanniang",
       {{"comp_sanniang", 1}, {"s2_done", 1}},
       "zq_sanniang3",
       {{"yanmen", "sbc10_sanniang", 0}, {"heishui", "sbc11_sanniang", 1}},
       "s_sanniang_close",
       "",
       {"zcq_san1", "zcq_san2"}},
      {"tuoba_lin",
       {{"comp_tuoba", 1}, {"z4_done", 1}, {"l_end", "open"}},
       "sq_lin3",
       {{"luoshui", "sbc12_tuoba", 1}, {"luoyang", "sbc13_tuoba", 0}},
       "z_tuoba_close",
       "",
       {"zcq_lin1", "zcq_lin2"}},
  };
  for (const Chain& c : chains) {
    quest_finished(c.need);
    for (auto it = c.opening.begin(); it != c.opening.end(); ++it) set_flag(it.key(), it.value());
    // The prerequisite and the opening flags must both be in place before this tick, so that the
    // first quest can be taken before its stage is played. The next test covers the opposite
    // order.
    game->quests().quest_tick();
    for (const BondStage& s : c.stages) play_stage(s);
    EXPECT_EQ(game->flag_val(c.close), 1) << c.cid;
    // An empty string starts with its terminating zero, so the item check is skipped for it. For
    // the others the count must be exactly one, which also catches a keepsake given twice.
    if (*c.keepsake) {
      EXPECT_EQ(game->count_item(c.keepsake), 1) << c.cid;
    }
    // No quest_tick is called here after the stages, so the quests have to complete through the
    // answers themselves.
    for (const char* q : c.quests) EXPECT_TRUE(game->quests().quest_done(q)) << c.cid << " " << q;
  }

  // The gatherings, once the stories they wait on are closed (阿蛮's is closed by her own chain).
  set_flag("s_aman_close", "flute");
  set_flag("z_rub", 1);
  set_flag("sbs1_done", 1);
  for (const char* q : {"zq4_mangshan", "sq5_heishui"}) quest_finished(q);
  game->quests().quest_tick();
  const std::pair<BondStage, const char*> gatherings[] = {
      {{"jiang_market", "ccf_jiang3", 0}, "cq_jiang3"}, {{"inn", "ccg_qz2", 1}, "cq_qz2"},
      {{"jiang_market", "cch_five", 2}, "cq_five"},     {{"tianjie", "sbc14_four", 1}, "zcq_four"},
      {{"luoyang", "zc15_zy_echo", 2}, "zcq_zy_echo"},  {{"daihai", "sbc15_sb_echo", 0}, "zcq_sb_echo"},
  };
  // Order matters: the gates test opens cch_five with z_jiang_three and z_qz_two among its flags.
  // Nothing here sets those two by hand, so they have to come from play, and the first two
  // gatherings stand before it.
  for (const auto& [stage, quest] : gatherings) {
    play_stage(stage);
    EXPECT_TRUE(game->quests().quest_done(quest)) << quest;
  }
  for (const char* f : {"s_jiang_close", "s_qz_close", "s_five_close", "z_four_close", "z_four_words", "z_zy_echo_done",
                        "s_sb_echo_done"})
    EXPECT_EQ(game->flag_val(f), 1) << f;

  // The next journey writes one bond entry per closed story, in the companions' order.
  walk_in("塞北", "yanmen", "");
  std::vector<std::string> bonds;
  for (const Json& entry : util::get_list(game->run_state(), "chron"))
    if (util::get_str(entry, "k") == "bond") bonds.push_back(util::get_str(entry, "t"));
  // Comparing the whole list catches a missing, doubled or misplaced entry. The order is not that
  // of play: 慧然's chain is played sixth and stands last, and 阿蛮, whose closing flag was set by
  // hand, stands sixth.
  EXPECT_EQ(bonds, (std::vector<std::string>{"阿乔", "苏晚晴", "陆川", "柳如烟", "铁横江", "阿蛮", "石三娘", "拓跋琳",
                                             "慧然"}));
}

TEST_F(BondChains, AStagePlayedBeforeItsQuestCompletesThatQuestWhenItIsTaken) {
  set_flag("m4_done", 1);
  game->run_state()["player"]["level"] = 2;  // the realm's top level: experience only adds up
  play_stage({"temple", "ccd_liu1", 0});
  EXPECT_FALSE(game->quests().quest_taken("cq_liu1"));
  // Read after the stage is played, so that whatever the answer itself gave is left out and the
  // differences below hold the quest's reward alone.
  const int64_t money0 = money(), exp0 = exp_now(), favor0 = favor("liu");
  quest_finished("zq_s4");
  // This single tick has to take cq_liu1, find its stage already played, pay it out and then take
  // cq_liu2, since no other tick follows before the checks.
  game->quests().quest_tick();
  EXPECT_TRUE(game->quests().quest_done("cq_liu1"));
  EXPECT_EQ(money() - money0, 220);
  EXPECT_EQ(exp_now() - exp0, 340);
  EXPECT_EQ(favor("liu") - favor0, 6);
  EXPECT_FALSE(game->quests().quest_done("cq_liu2")) << "the next link waits on its own stage";
  EXPECT_TRUE(game->quests().quest_taken("cq_liu2"));
}

TEST_F(BondChains, GatesKeepEachStageShutUntilItsStoryAllows) {
  const Json three_closed = {{"z_hui_3", 1}, {"s_sanniang_close", 1}, {"z_tuoba_close", 1}};
  // A copy, so adding the fourth flag leaves three_closed as it was. The two sets differ by that
  // one flag, which shows that it alone opens sbc14_four.
  Json four_closed = three_closed;
  four_closed["s_aman_close"] = "flute";
  Json five_nearly = {{"z_jiang_three", 1}, {"z_qz_two", 1},   {"s_aqiao_close", 1},
                      {"s_su_close", 1},    {"s_lu_close", 1}, {"s_liu_close", 1}};
  Json five_all = five_nearly;
  five_all["s_tie_close"] = 1;
  struct Case {
    const char* event;
    Json flags;
    bool open;
  };
  // The value of c1 picks one variant of the same stage: "reveal" opens cce_tie1r, "burn"
  // cce_tie1b and "leverage" cce_tie1. With c1 absent or the number 1 none opens, and z_tie_1
  // shuts cce_tie1 even when c1 fits.
  const Case cases[] = {
      {"cce_tie1r", {{"c1", "reveal"}}, true},
      {"cce_tie1b", {{"c1", "reveal"}}, false},
      {"cce_tie1", {{"c1", "reveal"}}, false},
      {"cce_tie1b", {{"c1", "burn"}}, true},
      {"cce_tie1r", {{"c1", "burn"}}, false},
      {"cce_tie1", {{"c1", "leverage"}}, true},
      {"cce_tie1", Json::object(), false},
      {"cce_tie1r", Json::object(), false},
      {"cce_tie1b", Json::object(), false},
      {"cce_tie1", {{"c1", 1}}, false},
      {"cce_tie1r", {{"c1", 1}}, false},
      {"cce_tie1b", {{"c1", 1}}, false},
      {"cce_tie1", {{"c1", "leverage"}, {"z_tie_1", 1}}, false},
      {"sbc13_tuoba", {{"z_tuoba_ledger", 1}}, false},
      {"sbc13_tuoba", {{"z_tuoba_ledger", 1}, {"l_end", "open"}}, true},
      {"sbc14_four", three_closed, false},
      {"sbc14_four", four_closed, true},
      {"zc15_zy_echo", {{"l_end", "burn"}}, false},
      {"zc15_zy_echo", {{"l_end", "burn"}, {"z_night_watch", 1}}, true},
      {"cch_five", five_nearly, false},
      {"cch_five", five_all, true},
      {"cca_aqiao2", {{"j2_done", 1}}, false},
      {"cca_aqiao2", {{"z_aqiao_1", 1}}, true},
  };
  for (const Case& c : cases) {
    // Replaces the whole flag map instead of adding to it, so nothing from the case before can
    // open or shut this one.
    game->run_state()["flags"] = c.flags;
    EXPECT_EQ(game->events().event_ok(game->data().event(c.event)), c.open) << c.event << " " << c.flags.dump();
  }
}

TEST_F(BondChains, AWaitingStageIsRumouredAtItsPlaceOnceUntilItIsPlayed) {
  const auto rumours = [this] {
    int n = 0;
    for (const Json& id : util::get_list(game->data().node("qingzhou"), "pool")) {
      const Json& ev = game->data().event(util::to_text(id));
      // Both the gate and the shown name must match, and the sum adds 1 or 0 for each pool entry.
      // A result of 1 therefore also rules out a second open event under the same name.
      n += game->events().event_ok(ev) && util::get_str(ev, "name") == "刀柄上的名字·磨平";
    }
    return n;
  };
  EXPECT_EQ(rumours(), 0);
  set_flag("c1", "burn");
  EXPECT_EQ(rumours(), 1);
  // Answers with option 0 where the chain above takes option 2, so the rumour must go away
  // whichever of these two answers is given.
  play_stage({"qingzhou", "cce_tie1b", 0});
  EXPECT_EQ(rumours(), 0);
}

TEST_F(BondChains, AStageFightIsShutWithoutPointsWhileItsOtherOptionsStayOpen) {
  struct Case {
    const char* event;
    size_t fight;
  };
  const Case cases[] = {{"cca_aqiao2", 0}, {"ccb_su2", 0},  {"ccc_lu2", 0},
                        {"ccd_liu2", 2},   {"cce_tie2", 0}, {"sbc8_hui", 0}};
  game->run_state()["tutorial_done"] = true;  // full prices: a normal fight costs a point
  for (const Case& c : cases) {
    const Json& options = util::get_list(game->data().event(c.event), "options");
    // Fatal, because the loop and options[c.fight] below index up to 2 and would read past a
    // shorter list.
    ASSERT_EQ(options.size(), 3u) << c.event;
    game->run_state()["ap"] = 0;
    for (size_t i = 0; i < 3; ++i)
      EXPECT_EQ(game->events().option_gate(options[i]).ok, i != c.fight) << c.event << " #" << i + 1;
    // With only the points changed the same option opens, so the lack of points was what had shut
    // it.
    game->run_state()["ap"] = 60;
    EXPECT_TRUE(game->events().option_gate(options[c.fight]).ok) << c.event;
  }

  // The stage is decided before the fight: whatever becomes of it, the next stage is due.
  set_flag("z_su_1", 1);
  place("jiang_cliff");
  game->run_state()["ap"] = 60;
  const Json r = choose(game->data().event("ccb_su2"), 0);
  EXPECT_EQ(util::get_str(r, "combat"), "huanhua_disciple");
  ASSERT_TRUE(op_succeeded(game->events().start_choice_fight(r)));
  // Starting the fight must have recorded exactly one entry, checked before back() is used, which
  // is undefined on an empty list.
  ASSERT_EQ(fights.size(), 1u);
  game->combat().settle_defeat(fights.back().second);  // the fight is lost
  EXPECT_EQ(game->flag_val("z_su_2"), 1);
  EXPECT_TRUE(stage_due("jiang_garden", "ccb_su3"));
  // The mid-chain foe is scaled like every foe: its table figures at its own level 16, a quarter
  // more at 24, the floor of 0.8 at level 1.
  struct Scaled {
    int64_t level, hp, atk, def, spd, exp, money;
  };
  // Worked from the level 16 row: at 24, 520 hp × 1.25 = 650, 15 def gives 18.75 and rounds to 19,
  // and 170 money gives 212.5 and rounds to 213. At 1, 56 atk × 0.8 = 44.8 rounds to 45. Speed
  // stays 21 at each level.
  const Scaled scaled[] = {
      {16, 520, 56, 15, 21, 365, 170}, {24, 650, 70, 19, 21, 456, 213}, {1, 416, 45, 12, 21, 292, 136}};
  for (const Scaled& c : scaled) {
    game->run_state()["player"]["level"] = c.level;
    const Json boat = game->combat().enemy_for("mojiao_boat");
    EXPECT_EQ((std::vector<int64_t>{util::get_int(boat, "hp"), util::get_int(boat, "atk"), util::get_int(boat, "def"),
                                    util::get_int(boat, "spd"), util::get_int(boat, "exp"),
                                    util::get_int(boat, "money")}),
              (std::vector<int64_t>{c.hp, c.atk, c.def, c.spd, c.exp, c.money}))
        << "level " << c.level;
  }
}

TEST_F(BondChains, AGatheringsQuestIsTakenEarlyAndItsHintCountsTheGatesHeld) {
  // Finishing cq_aqiao3 lets the gathering's quest be taken, while only two of its three gates are
  // set below. Taken but not done is the state in which the hint has something to count.
  quest_finished("cq_aqiao3");
  set_flag("z_aqiao_3", 1);
  set_flag("z_su_3", 1);
  game->quests().quest_tick();
  ASSERT_TRUE(game->quests().quest_taken("cq_jiang3"));
  EXPECT_FALSE(game->quests().quest_done("cq_jiang3"));
  EXPECT_FALSE(game->events().event_ok(game->data().event("ccf_jiang3")));
  // rfind with position 0 can match only at the start, so this tests a prefix: 3 gates, 2 held.
  // The names of what is still lacking follow it and are left unchecked.
  EXPECT_EQ(game->hints().quest_stage_hint("cq_jiang3").rfind("前置 3 项 · 已了 2 · 还差：", 0), 0u)
      << game->hints().quest_stage_hint("cq_jiang3");
}

}  // namespace yc::test
