// The central plains' chapter played headless through the rules engine's operations: from the
// landing at the canal to each of its two endings, with the main quest chain and the upkeep wired
// as the root view wires it; the finale's fight, lost, fled and won; the ending of a burnt grotto
// at the edge of the demon standing.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "chapter_fixture.h"
#include "game/game_state_combat.h"
#include "game/game_state_companions.h"
#include "game/game_state_events.h"
#include "game/game_state_quests.h"
#include "game/game_state_story.h"
#include "game/game_state_travel.h"
#include "rules_fixture.h"
#include "run_fixture.h"

namespace yc::test {

namespace {

class ZhongyuanLine : public ChapterWorld {
 protected:
  // A run that has finished 江南 at its assembly and stands on the 江南 dock by night, so that
  // the two points of the crossing bring it to the canal by day.
  void finish_jiangnan() {
    {
      util::LogCapture quiet;
      game->skip_tutorial();
    }
    Json patch = Json::parse(R"({
      "flags": {"j4_done": 1, "j_end": "mengzhu", "_end_j_shown": true, "zhongyuan_route": 1,
                "_end_q_shown": true, "m3_done": 1},
      "map_secrets": {"zhongyuan_route": true},
      "quests": {"jq3_cliff_meet": {"stage": 2, "done": true}}})");
    game->run_state().merge_patch(patch);
    game->run_state()["ap"] = 60;
    place("jiang_dock", "night");
    clear_records();
  }

  // Journeys by the open roads of the central plains until the player stands at `dest` in phase
  // `want`.
  void walk_to(const std::string& dest, const std::string& want) {
    walk_in("中原", dest, want);
    ASSERT_EQ(phase(), want);
  }

  // The follow-up beat the overlay offers after `ev`, checked to be `id`, opened and answered.
  void beat(const Json& ev, const char* id, size_t n) {
    const Json next = game->events().next_beat(ev);
    ASSERT_EQ(util::get_str(next, "id"), id);
    game->events().open_event(next);
    choose(next, n);
  }

  // Acts one to four; `page` pockets page seventeen, `follow` trails the cargo on 邙山.
  void play_to_finale(bool page, bool follow) {
    ASSERT_TRUE(op_succeeded(game->travel().travel("luoshui")));
    EXPECT_EQ(phase(), "day");
    EXPECT_TRUE(game->quests().quest_taken("zq1_shore"));
    const Json z1 = opened_event("z1_shore");
    choose(z1, 0);
    EXPECT_TRUE(knows("luoshui_jian"));
    beat(z1, "zs3_aman_boat", 0);

    walk_to("luoyang", "day");
    choose(opened_event("z2_luoyang"), 0);
    EXPECT_EQ(flag("z_side"), "court");

    walk_to("zhensi", "day");
    const Json z3 = opened_event("z3_zhensi");
    choose(z3, page ? 1 : 0);
    EXPECT_EQ(flag("clue_z1"), 1);
    beat(z3, "zs1_old_file", 0);

    walk_to("mangshan", "night");
    const Json z4 = opened_event("z4_mangshan");
    if (follow) {
      choose(z4, 2);
      beat(z4, "zh3_youming_vault", 1);
    } else {
      const int64_t ore = game->count_item("shisui");
      const Json r = choose(z4, 0);
      // The act is done and the crate's stone marrow held before its fight is fought.
      EXPECT_EQ(flag("z4_done"), 1);
      EXPECT_EQ(game->count_item("shisui"), ore + 1);
      EXPECT_EQ(util::get_str(r, "combat"), "youming_shi");
    }
    for (const char* q : {"zq1_shore", "zq2_luoyang", "zq3_zhensi", "zq4_mangshan"})
      EXPECT_TRUE(game->quests().quest_done(q)) << q;
    EXPECT_TRUE(game->quests().quest_taken("zq5_longmen"));
    walk_to("longmen", "mid");
  }

  bool knows(const char* art) const { return util::get_map(game->run_state(), "arts").contains(art); }
  std::string ending() const { return endings.empty() ? "" : util::get_str(endings.back(), "id"); }
};

}  // namespace

TEST_F(ZhongyuanLine, TheChapterPlaysFromTheCanalToTheOpenedCoffinThroughALostFight) {
  finish_jiangnan();
  play_to_finale(false, false);
  const Json fin = opened_event("z5_longmen");
  EXPECT_FALSE(op_succeeded(game->events().choose_option(fin, 3))) << "no page pocketed, no fourth way";

  // Lost: carried back to 青州, no ending, and the coffin waits for another night.
  Json r = choose(fin, 0);
  EXPECT_EQ(flag("saibei_route"), 1);
  EXPECT_TRUE(util::get_bool(util::get_map(game->run_state(), "map_secrets"), "saibei_route"));
  ASSERT_TRUE(op_succeeded(game->events().start_choice_fight(r)));
  game->combat().settle_defeat(fights.back().second);
  EXPECT_TRUE(flag("l_end").is_null());
  EXPECT_TRUE(endings.empty());
  game->run_state()["day"] = util::get_int(game->run_state(), "day") + 1;
  place("longmen", "mid");
  opened.clear();
  ASSERT_TRUE(game->events().try_auto_event("longmen"));
  const Json again = opened_event("z5_longmen");

  // Fled: the same.
  r = choose(again, 0);
  ASSERT_TRUE(op_succeeded(game->events().start_choice_fight(r)));
  EXPECT_TRUE(game->events().event_ok(again));
  EXPECT_FALSE(game->quests().quest_done("zq5_longmen"));

  // Won.
  const int64_t pills = game->count_item("guiyuan");
  r = choose(again, 0);
  ASSERT_TRUE(op_succeeded(game->events().start_choice_fight(r)));
  const Json ctx = fights.back().second;
  EXPECT_EQ(util::get_str(ctx, "type"), "zhongyuan_boss");
  EXPECT_EQ(util::get_str(ctx, "enemy_id"), "tan_wuya");
  game->combat().on_combat_win(ctx);
  EXPECT_EQ(flag("l_end"), "open");
  EXPECT_EQ(flag("z5_open"), 1);
  EXPECT_TRUE(logged("谈无涯半跪在佛前，笑了一声：「价，我开错了。」"));
  EXPECT_EQ(ending(), "changge");
  EXPECT_EQ(endings.size(), 1u);
  EXPECT_TRUE(profile->ending_unlocked("changge"));
  EXPECT_TRUE(game->quests().quest_done("zq5_longmen"));
  EXPECT_EQ(game->count_item("guiyuan"), pills + 1);
  EXPECT_FALSE(game->events().event_ok(again)) << "settled, the finale is shut";
  game->continue_after_ending();
  game->check_ending();
  EXPECT_EQ(endings.size(), 1u);
  EXPECT_FALSE(util::get_bool(game->run_state(), "ended"));
}

TEST_F(ZhongyuanLine, ThePocketedPageOpensTheFourthWayAndTheCloakLeadsToTheCult) {
  finish_jiangnan();
  play_to_finale(true, true);
  EXPECT_EQ(flag("z_vault"), 1);
  const Json fin = opened_event("z5_longmen");
  EXPECT_TRUE(game->events().option_gate(util::get_list(fin, "options")[3]).ok);
  choose(fin, 1);
  EXPECT_EQ(flag("l_end"), "inherit");
  EXPECT_EQ(ending(), "youming");
  EXPECT_TRUE(game->quests().quest_done("zq5_longmen"));
  EXPECT_EQ(flag("saibei_route"), 1);
  // The coffin's truth is still to be seen that same night.
  EXPECT_EQ(util::get_str(game->events().next_beat(fin), "id"), "zh2_coffin_truth");
}

TEST_F(ZhongyuanLine, TheFourthWayOpensTheCoffinWithoutAFight) {
  finish_jiangnan();
  play_to_finale(true, false);
  choose(opened_event("z5_longmen"), 3);
  EXPECT_EQ(flag("l_end"), "open");
  EXPECT_TRUE(knows("jiulong_po"));
  EXPECT_EQ(ending(), "changge");
  EXPECT_TRUE(fights.empty());
}

// Burning the grotto counts the demon standing after the option's own −8.
TEST_F(ZhongyuanLine, BurningTheGrottoEndsByTheDemonStandingAfterTheFire) {
  const std::pair<int64_t, const char*> cases[] = {{58, "changge"}, {59, "youming"}, {30, "changge"}, {90, "youming"}};
  for (const auto& [demon, want] : cases) {
    fresh();
    finish_jiangnan();
    set_flag("z4_done", 1);
    game->run_state()["world"]["demon"] = demon;
    place("longmen", "mid");
    ASSERT_TRUE(game->events().try_auto_event("longmen"));
    choose(opened_event("z5_longmen"), 2);
    EXPECT_EQ(game->story().world("demon"), demon - 8);
    EXPECT_EQ(flag("l_end"), "burn");
    EXPECT_EQ(ending(), want) << demon;
  }
}

TEST_F(ZhongyuanLine, OnlyTheFinalesFightWritesTheOutcome) {
  finish_jiangnan();
  {
    util::LogCapture quiet;
    game->combat().on_combat_win(Json{{"type", "sect_task"}, {"enemy_id", "tan_wuya"}, {"sect", "youming"}});
  }
  EXPECT_TRUE(flag("l_end").is_null());
  EXPECT_TRUE(flag("z5_open").is_null());
  EXPECT_TRUE(endings.empty());
}

// The side lines and the two bond chains open on the threads of the earlier regions, and their
// quests close in the same tick when the event was played first.
TEST_F(ZhongyuanLine, BondChainsRecruitAndTheirQuestsFollow) {
  finish_jiangnan();
  set_flag("z1_done", 1);
  EXPECT_EQ(util::get_str(game->companions().companion_recruit("aman"), "reason"), "交情未到");
  place("luoshui", "night");
  const Json& letter = shipped().event("zc1_aman_letter");
  ASSERT_TRUE(game->events().event_ok(letter));
  game->events().open_event(letter);
  choose(letter, 1);
  EXPECT_EQ(flag("comp_aman"), 1);
  EXPECT_TRUE(op_succeeded(game->companions().companion_recruit("aman")));

  // 洛水船家 done afterwards: 洛水故人·信 is taken and finishes at once.
  set_flag("aman_boat_done", 1);
  set_flag("aman_book", 1);
  const int64_t before = money();
  game->quests().quest_tick();
  game->quests().quest_tick();
  EXPECT_TRUE(game->quests().quest_done("zq_s1"));
  EXPECT_TRUE(game->quests().quest_done("zq_aman1"));
  EXPECT_GE(money() - before, 200 + 160);

  // 鬼道夜行 waits for 子时 only.
  set_flag("z4_done", 1);
  const Json& night = shipped().event("zs14_mangshan_night");
  for (const char* p : {"day", "night"}) {
    place("mangshan", p);
    EXPECT_FALSE(game->events().event_ok(night)) << p;
  }
  place("mangshan", "mid");
  EXPECT_TRUE(game->events().event_ok(night));

  // 客栈尺素 opens on either value of the innkeeper's daughter's text flag.
  const Json& inn = shipped().event("zs9_inn_letter");
  EXPECT_FALSE(game->events().event_ok(inn));
  set_flag("zhao_daughter", "saved");
  EXPECT_TRUE(game->events().event_ok(inn));
}

TEST_F(ZhongyuanLine, TheChapterWaitsForItsFlagAndTheQuestForTheAssembly) {
  finish_jiangnan();
  game->quests().quest_tick();
  EXPECT_TRUE(game->quests().quest_taken("zq1_shore"));
  EXPECT_EQ(game->quests().quest_stage("zq1_shore"), 0) << "never at the canal yet";

  // The road asked out at the dock, but the assembly's flag unset: no landing scene, and the
  // night's roadside event still comes.
  game->run_state()["flags"].erase("zhongyuan_route");
  place("luoshui", "day");
  EXPECT_FALSE(game->events().try_auto_event("luoshui"));
  place("luoshui", "night");
  ASSERT_TRUE(game->events().try_auto_event("luoshui"));
  EXPECT_EQ(util::get_str(opened.back(), "id"), "zr2_luoshui_cargo");
}

TEST_F(ZhongyuanLine, AnOptionPaysItsOtherEffectsWhenChosenWhateverItsFightBrings) {
  finish_jiangnan();
  place("mangshan", "night");
  ASSERT_TRUE(game->events().try_auto_event("mangshan"));
  const Json r = choose(opened_event("zr1_road_ambush"), 0);
  EXPECT_TRUE(knows("duanhun_sao"));
  ASSERT_TRUE(op_succeeded(game->events().start_choice_fight(r)));
  EXPECT_EQ(util::get_str(fights.back().second, "type"), "event");
  game->combat().settle_defeat(fights.back().second);
  EXPECT_TRUE(knows("duanhun_sao")) << "a lost fight takes back nothing";

  // The finale's fourth way stays listed but refused, with its hint, until the page is pocketed.
  set_flag("z4_done", 1);
  const Json& fin = shipped().event("z5_longmen");
  const Json& fourth = util::get_list(fin, "options")[3];
  EXPECT_FALSE(game->events().option_gate(fourth).ok);
  EXPECT_EQ(util::get_str(game->events().choose_option(fin, 3), "reason"), "需先收起过那页卷宗");
  set_flag("z_hidden_page", 1);
  EXPECT_TRUE(game->events().option_gate(fourth).ok);

  // A boss fight that cannot be paid leaves everything as it was, the finale included.
  game->run_state()["ap"] = 2;
  const int64_t before = money();
  const OpResult refused = game->events().choose_option(fin, 0);
  EXPECT_EQ(util::get_str(refused, "reason"), "行动点不足：此战需 3 点。");
  EXPECT_EQ(money(), before);
  EXPECT_TRUE(flag("saibei_route").is_null());
  place("longmen", "mid");
  EXPECT_TRUE(game->events().event_ok(fin));
}

}  // namespace yc::test
