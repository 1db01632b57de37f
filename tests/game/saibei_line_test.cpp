// The northern frontier's chapter played headless through the rules engine's operations: from the
// post station to each of its three endings, with the main quest chain and the upkeep wired as the
// root view wires it; the finale's duel refused, lost, fled and won; the burnt rolls at the edge of
// the demon standing; the boatwoman's way north; the frontier's roads and their road events.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "chapter_fixture.h"
#include "game/game_state_combat.h"
#include "game/game_state_events.h"
#include "game/game_state_quests.h"
#include "game/game_state_story.h"
#include "game/game_state_travel.h"
#include "rules_fixture.h"
#include "run_fixture.h"

namespace yc::test {

namespace {

const char* const WITH_AMAN = "关外的风停了。回程走的是水路——洛水那边，有人在等一张纸。";
const char* const WITHOUT_AMAN = "关外的风停了。那三百个名字，终于落在了该在的地方。";
const char* const DUEL_LINE = "风停了。墙上那些名字，终于有人念完。";

// How the boatwoman goes north: not at all, along to the end, or along but left at the gate.
enum class Aman { none, together, left_at_gate };

class SaibeiLine : public ChapterWorld {
 protected:
  // A run that has closed the central plains by the opened coffin and stands behind the Buddha
  // at 子时, so that the long road north brings it to the post station.
  void finish_zhongyuan(bool aman_chain) {
    {
      util::LogCapture quiet;
      game->skip_tutorial();
    }
    Json patch = Json::parse(R"({
      "flags": {"saibei_route": 1, "l_end": "open", "_end_l_shown": true, "_end_j_shown": true,
                "_end_q_shown": true, "z4_done": 1},
      "map_secrets": {"saibei_route": true},
      "quests": {"zq5_longmen": {"stage": 2, "done": true}}})");
    game->run_state().merge_patch(patch);
    if (aman_chain) {
      set_flag("z_aman_fight", 1);
      game->run_state()["quests"]["zq_aman3"] = Json{{"stage", 1}, {"done", true}};
    }
    game->run_state()["ap"] = 60;
    game->run_state()["player"]["money"] = 0;
    place("longmen", "mid");
    clear_records();
  }

  // Journeys by the open roads of the frontier until the player stands at `dest`, in phase `want`
  // when one is given.
  void walk_to(const std::string& dest, const std::string& want = "") { walk_in("塞北", dest, want); }

  // Opens a companion beat where the player stands, as the overlay's follow-up or a later
  // arrival would, and answers it.
  void bond(const char* id, size_t n) {
    const Json& ev = shipped().event(id);
    ASSERT_TRUE(game->events().event_ok(ev)) << id;
    game->events().open_event(ev);
    choose(ev, n);
  }

  // Acts one to four, by the roads, with the boatwoman as `aman` says; stands at 黑水城 with the
  // finale open.
  void play_to_finale(Aman aman) {
    ASSERT_TRUE(op_succeeded(game->travel().travel("daihai")));
    EXPECT_TRUE(game->quests().quest_taken("sq1_daihai"));
    const Json s1 = opened_event("sb1_yi");
    choose(s1, 2);
    EXPECT_EQ(flag("s_way"), "none");
    EXPECT_TRUE(game->quests().quest_done("sq1_daihai"));
    if (aman != Aman::none) {
      bond("sbc4_aman", 0);
      EXPECT_EQ(flag("s_aman_way"), "together");
      EXPECT_TRUE(game->quests().quest_done("sq_aman1"));
    }

    walk_to("yanmen");
    choose(opened_event("sb2_guan"), 0);
    EXPECT_TRUE(knows("huben_quan"));
    if (aman == Aman::together) bond("sbc5_aman", 0);
    if (aman == Aman::left_at_gate) {
      bond("sbc5_aman", 2);
      EXPECT_EQ(flag("s_aman_in"), 0);
    }

    walk_to("gusi", "night");
    choose(opened_event("sb3_si"), 0);
    EXPECT_TRUE(knows("guisai_yuan"));

    walk_to("binghe");
    const Json s4 = opened_event("sb4_bing");
    choose(s4, 1);
    EXPECT_EQ(flag("clue_b1"), 1);
    EXPECT_TRUE(knows("taxue_wuhen"));
    // The horsewoman's ledger follows the ferry at once.
    const Json next = game->events().next_beat(s4);
    ASSERT_EQ(util::get_str(next, "id"), "sbc1_lin");
    game->events().open_event(next);
    choose(next, 0);
    EXPECT_EQ(flag("comp_tuoba"), 1);

    for (const char* q : {"sq2_yanmen", "sq3_gusi", "sq4_binghe", "sq_lin1"})
      EXPECT_TRUE(game->quests().quest_done(q)) << q;
    EXPECT_TRUE(game->quests().quest_taken("sq5_heishui"));
    walk_to("heishui");
  }

  Json win(const Json& fight_result) {
    EXPECT_TRUE(op_succeeded(game->events().start_choice_fight(fight_result)));
    const Json ctx = fights.back().second;
    game->combat().on_combat_win(ctx);
    return ctx;
  }

  bool knows(const char* art) const { return util::get_map(game->run_state(), "arts").contains(art); }
  std::string ending() const { return endings.empty() ? "" : util::get_str(endings.back(), "id"); }
};

}  // namespace

TEST_F(SaibeiLine, TheChapterPlaysFromThePostStationToTheOpenCityThroughARefusedALostAndAFledDuel) {
  finish_zhongyuan(false);
  play_to_finale(Aman::none);
  const Json fin = opened_event("sb5_cheng");

  // Refused for want of action points: nothing is taken and the finale stays.
  game->run_state()["ap"] = 2;
  const int64_t purse = money();
  EXPECT_EQ(util::get_str(game->events().choose_option(fin, 0), "reason"), "行动点不足：此战需 3 点。");
  EXPECT_EQ(money(), purse);
  EXPECT_TRUE(flag("s5_done").is_null());
  EXPECT_TRUE(game->events().event_ok(fin));
  game->run_state()["ap"] = 60;

  // Lost: the act and its quest are done, the outcome is not, and the wall waits.
  Json r = choose(fin, 0);
  EXPECT_EQ(flag("s_end_intent"), "open");
  EXPECT_TRUE(game->quests().quest_done("sq5_heishui")) << "finished by the choice, before any duel";
  ASSERT_TRUE(op_succeeded(game->events().start_choice_fight(r)));
  EXPECT_EQ(util::get_str(fights.back().second, "enemy_id"), "han_zhen_duel");
  game->combat().settle_defeat(fights.back().second);
  EXPECT_TRUE(flag("s_end").is_null());
  EXPECT_TRUE(endings.empty());
  game->run_state()["day"] = util::get_int(game->run_state(), "day") + 1;
  place("heishui", "day");
  opened.clear();
  ASSERT_TRUE(game->events().try_auto_event("heishui"));
  const Json again = opened_event("sb5_cheng");

  // Fled: the same.
  r = choose(again, 0);
  ASSERT_TRUE(op_succeeded(game->events().start_choice_fight(r)));
  EXPECT_TRUE(game->events().event_ok(again));
  EXPECT_TRUE(endings.empty());

  // Won.
  r = choose(again, 0);
  const Json ctx = win(r);
  EXPECT_EQ(util::get_str(ctx, "type"), "saibei_boss");
  EXPECT_EQ(flag("s_end"), "open");
  EXPECT_EQ(flag("s5_open"), 1);
  EXPECT_TRUE(logged(DUEL_LINE));
  EXPECT_EQ(ending(), "yanmen_gui");
  EXPECT_EQ(endings.size(), 1u);
  EXPECT_TRUE(profile->ending_unlocked("yanmen_gui"));
  EXPECT_FALSE(game->events().event_ok(again)) << "settled, the finale is shut";
  EXPECT_EQ(game->ending_next_hint(), WITHOUT_AMAN);
  game->continue_after_ending();
  EXPECT_TRUE(logged(WITHOUT_AMAN));
  game->check_ending();
  EXPECT_EQ(endings.size(), 1u);

  // Back at the post station the horseshoes come first, then the first snow, which closes the
  // chapter's quests.
  walk_to("daihai");
  const Json shoes = opened_event("sbr2_horse");
  choose(shoes, 1);
  const Json snow = game->events().next_beat(shoes);
  ASSERT_EQ(util::get_str(snow, "id"), "sb6_after");
  game->events().open_event(snow);
  choose(snow, 0);
  EXPECT_TRUE(game->quests().quest_done("sq_a1"));
}

TEST_F(SaibeiLine, TheBoatwomanLeftAtTheGateStillSailsHomeWithTheHeroAfterTheFire) {
  finish_zhongyuan(true);
  play_to_finale(Aman::left_at_gate);
  choose(opened_event("sb5_cheng"), 2);
  EXPECT_EQ(flag("s_end"), "burn");
  EXPECT_TRUE(fights.empty());
  EXPECT_EQ(ending(), "luobei_gui");
  EXPECT_FALSE(game->events().event_ok(shipped().event("sbc6_aman"))) << "she stayed at the gate";
  EXPECT_TRUE(game->quests().quest_done("sq_aman2"));
  EXPECT_FALSE(game->quests().quest_done("sq_aman3"));
  game->continue_after_ending();
  EXPECT_TRUE(logged(WITH_AMAN));
  game->quests().quest_tick();
  EXPECT_TRUE(game->quests().quest_taken("sq_aman3"));
  EXPECT_FALSE(game->quests().quest_done("sq_aman3")) << "open for good";
}

TEST_F(SaibeiLine, TakingTheBannerLeadsNorthEvenWithTheBoatwomanAlong) {
  finish_zhongyuan(true);
  play_to_finale(Aman::together);
  const Json r = choose(opened_event("sb5_cheng"), 1);
  EXPECT_EQ(flag("s_end_intent"), "take");
  const Json ctx = win(r);
  EXPECT_EQ(util::get_str(ctx, "enemy_id"), "a_shu_duel");
  EXPECT_EQ(flag("s_end"), "take");
  EXPECT_EQ(ending(), "mobei_wang");
  // With her along, the wall of names is still hers to see.
  place("heishui", "night");
  const Json& home = shipped().event("sbc6_aman");
  ASSERT_TRUE(game->events().event_ok(home));
  game->events().open_event(home);
  choose(home, 1);
  EXPECT_EQ(flag("s_aman_close"), "flute");
  EXPECT_TRUE(game->quests().quest_done("sq_aman3"));
}

// The fire counts the demon standing as it stands when the rolls burn; the boatwoman along
// outweighs it.
TEST_F(SaibeiLine, BurningTheRollsEndsByTheDemonStandingUnlessTheBoatwomanCameAlong) {
  struct Case {
    int64_t demon;
    const char* way;
    const char* want;
  };
  const Case cases[] = {{50, "", "yanmen_gui"},         {51, "", "mobei_wang"},     {50, "together", "luobei_gui"},
                        {90, "together", "luobei_gui"}, {20, "stay", "yanmen_gui"}, {80, "back", "mobei_wang"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.demon) + " " + c.way);
    fresh();
    finish_zhongyuan(false);
    for (const char* f : {"s1_done", "s2_done", "s3_done", "s4_done"}) set_flag(f, 1);
    if (*c.way) set_flag("s_aman_way", c.way);
    game->run_state()["world"]["demon"] = c.demon;
    place("heishui", "day");
    ASSERT_TRUE(game->events().try_auto_event("heishui"));
    choose(opened_event("sb5_cheng"), 2);
    EXPECT_EQ(game->story().world("demon"), c.demon);
    EXPECT_EQ(ending(), c.want);
  }
}

TEST_F(SaibeiLine, OnlyTheFinalesDuelWritesTheOutcomeAndAMissingIntentOpensTheCity) {
  finish_zhongyuan(false);
  {
    util::LogCapture quiet;
    game->combat().on_combat_win(Json{{"type", "sect_task"}, {"enemy_id", "han_zhen_duel"}, {"sect", "mojiao"}});
  }
  EXPECT_TRUE(flag("s_end").is_null());
  EXPECT_TRUE(flag("s5_open").is_null());
  EXPECT_TRUE(endings.empty());

  game->combat().on_combat_win(Json{{"type", "saibei_boss"}, {"enemy_id", "a_shu_duel"}});
  EXPECT_EQ(flag("s_end"), "open");
  EXPECT_EQ(flag("s5_open"), 1);
  EXPECT_EQ(ending(), "yanmen_gui");
}

TEST_F(SaibeiLine, TheTempleSaysWhenItsNightSceneCanBeHad) {
  finish_zhongyuan(false);
  for (const char* f : {"s1_done", "s2_done"}) set_flag(f, 1);
  place("tunbao", "mid");
  ASSERT_TRUE(op_succeeded(game->travel().travel("gusi")));
  EXPECT_EQ(phase(), "day");
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(last_log(), "（此处要到夜晚才有动静，眼下是白天。）");

  place("tunbao", "night");
  ASSERT_TRUE(op_succeeded(game->travel().travel("gusi")));
  EXPECT_EQ(phase(), "mid");
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(last_log(), "（此处要到夜晚才有动静——眼下已是子时，今日夜晚已过，明日早点来。）");

  // The midnight bell waits for the temple scene, then for 子时 alone.
  const Json& bell = shipped().event("sbh1_bell");
  EXPECT_FALSE(game->events().event_ok(bell));
  set_flag("s3_done", 1);
  EXPECT_TRUE(game->events().event_ok(bell));
  place("gusi", "night");
  EXPECT_FALSE(game->events().event_ok(bell));
}

TEST_F(SaibeiLine, QuestsWaitForTheCentralPlainsAndCloseInTheTickThatTakesThem) {
  {
    util::LogCapture quiet;
    game->skip_tutorial();
  }
  // The last central-plains quest done: the first frontier quest is taken there, and the map
  // marks the post station.
  game->run_state()["quests"]["zq5_longmen"] = Json{{"stage", 2}, {"done", true}};
  game->quests().quest_tick();
  EXPECT_TRUE(game->quests().quest_taken("sq1_daihai"));
  const auto marks = game->quests().quest_target_nodes();
  EXPECT_NE(std::find(marks.begin(), marks.end(), "daihai"), marks.end());

  // The letter carried before its central-plains quest was done: taken and paid in one tick.
  set_flag("sbs1_done", 1);
  const int64_t before = money();
  game->run_state()["quests"]["zq_s4"] = Json{{"stage", 1}, {"done", true}};
  game->quests().quest_tick();
  EXPECT_TRUE(game->quests().quest_done("sq_s1"));
  EXPECT_TRUE(logged("接下任务「关外的信」：" + util::get_str(shipped().quest("sq_s1"), "brief")));
  EXPECT_GE(money() - before, 220);
  EXPECT_TRUE(game->quests().quest_taken("sq_s7")) << "the reply follows";

  // The boatwoman sent back: her first quest closes on the text flag, the next two never can.
  game->run_state()["quests"]["zq_aman3"] = Json{{"stage", 1}, {"done", true}};
  set_flag("s_aman_way", "back");
  game->quests().quest_tick();
  EXPECT_TRUE(game->quests().quest_done("sq_aman1"));
  EXPECT_TRUE(game->quests().quest_taken("sq_aman2"));
  for (const char* f : {"s2_done", "s5_done"}) set_flag(f, 1);
  EXPECT_FALSE(game->events().event_ok(shipped().event("sbc5_aman")));
  EXPECT_FALSE(game->events().event_ok(shipped().event("sbc6_aman")));
  game->quests().quest_tick();
  EXPECT_FALSE(game->quests().quest_done("sq_aman2"));
}

// The three road events are met on journeys inside the frontier, once each and in their order,
// and give the goods they are named as sources of; elsewhere they never come.
TEST_F(SaibeiLine, TheFrontiersRoadsMeetTheirRoadEventsOnceEach) {
  finish_zhongyuan(false);
  game->run_state()["player"]["money"] = 5000;
  place("yanmen", "day");
  std::vector<std::string> met;
  const std::vector<std::string> road = {"sbr1_wind", "sbr5_sandstorm", "sbr6_caravan"};
  const size_t pick[] = {0, 1, 0};  // the cairn, the kiln, the sack of northern goods
  const int64_t wine = game->count_item("saiwai_jiu"), marrow = game->count_item("shisui");
  for (int i = 0; i < 200 && met.size() < 4; ++i) {
    game->run_state()["ap"] = 60;
    opened.clear();
    const OpResult r = game->travel().travel(pos() == "yanmen" ? "tunbao" : "yanmen");
    ASSERT_TRUE(op_succeeded(r));
    const Json ev = util::get_map(r, "event");
    if (ev.empty()) continue;
    const std::string id = util::get_str(ev, "id");
    if (id == "r4_fog_lost") continue;  // a foggy day's own road event, left unanswered
    met.push_back(id);
    ASSERT_LT(met.size(), 4u) << "a fourth road event: " << id;
    game->events().open_event(ev);
    choose(ev, pick[met.size() - 1]);
  }
  EXPECT_EQ(met, road);
  EXPECT_EQ(game->count_item("saiwai_jiu"), wine + 1);
  EXPECT_EQ(game->count_item("shisui"), marrow + 2);

  // Inside the central plains the frontier's road events never come.
  fresh();
  finish_zhongyuan(false);
  place("luoyang", "day");
  for (int i = 0; i < 60; ++i) {
    game->run_state()["ap"] = 60;
    const OpResult r = game->travel().travel(pos() == "luoyang" ? "tianjie" : "luoyang");
    ASSERT_TRUE(op_succeeded(r));
    const std::string id = util::get_str(util::get_map(r, "event"), "id");
    EXPECT_EQ(std::find(road.begin(), road.end(), id), road.end()) << id;
  }
}

TEST_F(SaibeiLine, TheSandstormsFirstWayLeavesAnEmptyPurseAtZero) {
  finish_zhongyuan(false);
  game->run_state()["player"]["money"] = 50;
  const Json& storm = shipped().event("sbr5_sandstorm");
  ASSERT_TRUE(game->events().event_ok(storm));
  game->events().open_event(storm);
  choose(storm, 0);
  EXPECT_EQ(money(), 0);
  EXPECT_EQ(flag("sbr5_sandstorm"), 1);

  // The wolf fangs' second way is shown, refused with its hint, until the purse holds 260.
  set_flag("s4_done", 1);
  const Json& fangs = shipped().event("sbs4_wolf_fang");
  game->run_state()["player"]["money"] = 259;
  EXPECT_EQ(util::get_str(game->events().choose_option(fangs, 1), "reason"), "需要银两 260");
  game->run_state()["player"]["money"] = 260;
  EXPECT_TRUE(game->events().option_gate(util::get_list(fangs, "options")[1]).ok);
}

}  // namespace yc::test
