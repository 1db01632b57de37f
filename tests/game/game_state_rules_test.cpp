// The rules as operations of the service: statistics of each origin's new run, the signals they
// raise after the change, regeneration when time is settled rather than when a price is checked,
// and the rules that run when a run is started or loaded.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "game/game_state_arts.h"
#include "game/game_state_daily.h"
#include "game/game_state_growth.h"
#include "game/game_state_story.h"
#include "game/game_state_travel.h"
#include "rules/conditions.h"
#include "run_fixture.h"

namespace yc::test {

namespace {

// Four signals write to the one list `order`, so a test can check their sequence and not just that
// they were raised. Toasts and started fights are kept apart, because they carry texts and JSON of
// their own.
class RulesService : public RunWorld {
 protected:
  // The base set-up runs first because the connections need `game`.
  void SetUp() override {
    RunWorld::SetUp();
    QObject::connect(game.get(), &GameState::changed, [this] { order.push_back("changed"); });
    QObject::connect(game.get(), &GameState::leveled_up,
                     [this](int lv) { order.push_back("leveled_up " + std::to_string(lv)); });
    QObject::connect(game.get(), &GameState::realm_broken,
                     [this](const QString& n) { order.push_back("realm_broken " + n.toStdString()); });
    QObject::connect(game.get(), &GameState::ap_changed, [this](int a, int r) {
      order.push_back("ap_changed " + std::to_string(a) + " " + std::to_string(r));
    });
    QObject::connect(game.get(), &GameState::toast, [this](const QString& t, const QString& k) {
      toasts.push_back(k.toStdString() + ":" + t.toStdString());
    });
    QObject::connect(game.get(), &GameState::combat_started,
                     [this](const Json& e, const Json& c) { fights.emplace_back(e, c); });
  }
  // The lists are cleared after new_game so that what starting a run raises is not counted.
  // `fights` is left alone and gathers across calls.
  void fresh(const char* origin = "剑客") {
    game->new_game("沈砚", origin);
    order.clear();
    toasts.clear();
  }
  // Compares the whole text with its arguments, so "leveled_up 4" does not count a level-up to 3.
  int count(const std::string& what) const {
    int n = 0;
    for (const auto& o : order) n += o == what;
    return n;
  }

  std::vector<std::string> order;
  std::vector<std::string> toasts;
  std::vector<std::pair<Json, Json>> fights;
};

}  // namespace

TEST_F(RulesService, LevelOneStatisticsOfEachOrigin) {
  // The origins share these numbers except for 游侠, who has 12 speed instead of 11 and 0.31 dodge
  // instead of 0.13. A change to a base formula therefore shows in all four rows, a change to one
  // origin in one.
  struct {
    const char* origin;
    int64_t max_hp, max_mp, atk, def, spd;
    double dodge;
    int64_t mp_regen;
  } cases[] = {
      {"剑客", 120, 60, 13, 6, 11, 0.13, 6},
      {"刀客", 120, 60, 13, 6, 11, 0.13, 6},
      {"游侠", 120, 60, 13, 6, 12, 0.31, 6},
      {"书生", 120, 60, 13, 6, 11, 0.13, 6},
  };
  for (const auto& c : cases) {
    fresh(c.origin);
    EXPECT_EQ(game->max_hp(), c.max_hp) << c.origin;
    EXPECT_EQ(game->max_mp(), c.max_mp) << c.origin;
    EXPECT_EQ(game->atk(), c.atk) << c.origin;
    EXPECT_EQ(game->def_val(), c.def) << c.origin;
    EXPECT_EQ(game->spd(), c.spd) << c.origin;
    EXPECT_NEAR(game->dodge_pct(), c.dodge, 1e-12) << c.origin;
    EXPECT_EQ(game->hp(), game->max_hp()) << c.origin;
    EXPECT_EQ(game->mp(), game->max_mp()) << c.origin;
    Json p = game->passives();
    EXPECT_EQ(p["mp_regen"], c.mp_regen) << c.origin;
    // The same figure of 1 appears with opposite signs: the passive is a change to the cost, the
    // other a saving.
    EXPECT_EQ(p["travel"], -1) << c.origin;
    EXPECT_EQ(game->arts().art_travel_saving(), 1) << c.origin;
    EXPECT_EQ(game->growth().realm_name(), "无名小卒");
    EXPECT_EQ(game->growth().realm_cap(), 2);
    EXPECT_EQ(game->growth().exp_next(), 60);
    EXPECT_EQ(game->ap(), 30);
    EXPECT_EQ(game->ap_max(), 60);
    EXPECT_EQ(game->ap_reserve(), 0);
  }
}

TEST_F(RulesService, LevelUpsReportAfterTheChange) {
  fresh();
  int level_seen = 0;
  // The slot runs inside the emit, so the level it reads is the one a listener would see at that
  // moment. Reading 2 shows that the change was made before the signal.
  QObject::connect(game.get(), &GameState::leveled_up, [&](int) { level_seen = static_cast<int>(game->level()); });
  // Level 1 needs 60, and the first realm is capped at level 2. The 654 points therefore buy a
  // single level, and the surplus cannot raise a second.
  game->gain_exp(60 + 94 + 500);
  EXPECT_EQ(game->level(), 2);
  EXPECT_EQ(level_seen, 2);
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order[0], "changed");
  EXPECT_EQ(order[1], "leveled_up 2");
  // The first argument is the gain and not the total: the points go from 30 to 40.
  EXPECT_EQ(order[2], "ap_changed 10 0");
  EXPECT_EQ(game->ap(), 40);
  EXPECT_EQ(toasts.back(), "ok:行动点 +10");
  EXPECT_EQ(game->story().recent_log(2),
            (std::vector<std::string>{"修为已满，须破境方能再进（角色界面可破境）。", "行动点 +10（修为精进）。"}));
  // The flag records that the hint about the full cap has been given.
  EXPECT_EQ(game->flag_val("_cap_hint"), 1);
}

TEST_F(RulesService, PointsComeBackWhenTimeIsSettledNotWhenAPriceIsChecked) {
  fresh();
  game->run_state()["tutorial_done"] = true;
  game->run_state()["ap"] = 0;
  // A point returns each 1200 seconds. 3630 seconds have passed, which is 3 points with 30 seconds
  // over.
  game->run_state()["ap_ts"] = static_cast<double>(NOON - 3 * 1200 - 30);
  // Asking for a price must not settle time, so the stored points are still 0 although three are
  // due.
  EXPECT_FALSE(game->ap_can("explore_new"));
  EXPECT_EQ(game->ap(), 0);
  game->refresh_ap();  // as the return from the background does
  EXPECT_TRUE(game->ap_can("explore_new"));
  EXPECT_EQ(game->ap(), 3);
  // The stamp moves on by whole points only, so the odd 30 seconds still count toward the next
  // one. That leaves 1170 seconds, or 19.5 minutes, shown as 20.
  EXPECT_DOUBLE_EQ(game->run_state()["ap_ts"].get<double>(), static_cast<double>(NOON - 30));
  EXPECT_EQ(game->ap_next_minutes(), 20);

  // One more interval brings the points to 4, and seclusion takes 3 of them. Paying for it also
  // moves the run on to the daytime of day 2.
  util::game_clock().advance(1200);
  game->refresh_ap();
  ASSERT_TRUE(game->ap_pay("seclude"));
  EXPECT_EQ(game->ap(), 1);
  EXPECT_EQ(game->run_state()["phase"], "day");
  EXPECT_EQ(game->run_state()["day"], 2);
}

TEST_F(RulesService, AFreeSittingStillReportsItsHeal) {
  fresh();
  ASSERT_FALSE(util::get_bool(game->run_state(), "tutorial_done"));
  game->run_state()["player"]["hp"] = 10;
  Json r = game->meditate();
  EXPECT_EQ(r["ok"], true);
  EXPECT_EQ(r["free"], false);
  // The sitting heals 14 points, from 10 to 24, and the phase does not move on.
  EXPECT_EQ(game->hp(), 24);
  EXPECT_EQ(game->run_state()["phase"], "day");
  EXPECT_GE(count("changed"), 1);
}

// The home page's 休憩: a rest while its points are in hand, else an hour waited out in place.
TEST_F(RulesService, RestWhileThePointsAreInHandElseWait) {
  const struct {
    int64_t ap;
    bool waited;
  } cases[] = {{5, false}, {0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ap);
    fresh();
    game->run_state()["tutorial_done"] = true;
    game->run_state()["ap"] = c.ap;
    // The reserve is emptied too, so that the second case really has no point to draw on.
    game->run_state()["reserve"] = 0;
    game->run_state()["player"]["hp"] = 10;
    // Read after fresh() and compared as a difference, so the check does not depend on the counter
    // starting at 0.
    const int64_t rests = game->daily().counter("rest");
    const OpResult r = game->travel().rest_or_wait();
    EXPECT_TRUE(op_succeeded(r));
    EXPECT_EQ(util::get_bool(r, "waited"), c.waited);
    EXPECT_EQ(game->daily().counter("rest"), rests + (c.waited ? 0 : 1));
    // A rest heals; the wait with no point in hand gives one instead.
    EXPECT_EQ(game->hp() > 10, !c.waited);
    EXPECT_EQ(util::get_int(r, "gained"), c.waited ? 1 : 0);
  }
}

TEST_F(RulesService, TheBreakthroughTrialStartsAndAWinRaisesTheRealm) {
  fresh();
  game->run_state()["tutorial_done"] = true;
  // Level 2 is the cap of the first realm, so the trial is open here, given the experience and the
  // one lingzhi.
  game->run_state()["player"]["level"] = 2;
  game->run_state()["player"]["exp"] = 300;
  game->run_state()["inventory"]["lingzhi"] = 1;
  EXPECT_EQ(game->growth().realm_progress()["can"], true);
  EXPECT_EQ(game->growth().start_breakthrough(), Json({{"ok", true}}));
  ASSERT_EQ(fights.size(), 1u);
  EXPECT_EQ(fights[0].first[0], game->growth().mirror_enemy());
  EXPECT_EQ(fights[0].second["type"], "trial");
  // The trial costs 5 of the 30 points at its start, not when it is won.
  EXPECT_EQ(game->ap(), 25);
  // An item used up loses its key; it does not stay in the inventory with a count of 0.
  EXPECT_FALSE(game->run_state()["inventory"].contains("lingzhi"));

  // Starting the trial may raise signals of its own, so the list is cleared before the win is
  // counted.
  order.clear();
  game->growth().breakthrough_won();
  EXPECT_EQ(game->growth().realm_idx(), 1);
  // The higher cap lets the stored experience work at once: two levels take 230 of the 300, and 70
  // remain.
  EXPECT_EQ(game->level(), 4);
  EXPECT_EQ(game->growth().exp(), 70);
  EXPECT_EQ(count("realm_broken 江湖新人"), 1);
  EXPECT_EQ(count("leveled_up 4"), 1);
  EXPECT_EQ(game->ap(), 55);
  EXPECT_EQ(game->hp(), game->max_hp());
}

TEST_F(RulesService, KnockOutRescueAndFlight) {
  fresh();
  // A loss far larger than the life left, so the hero is downed whatever the maximum is.
  game->restore_hp(-999999);
  EXPECT_TRUE(game->is_downed());
  EXPECT_TRUE(game->resolve_downed());
  EXPECT_FALSE(game->is_downed());
  // The rescue restores 30% of the maximum of 120.
  EXPECT_EQ(game->hp(), 36);
  EXPECT_EQ(game->player_money(), 45);
  EXPECT_EQ(game->story().world("fame"), 28);
  EXPECT_EQ(toasts.back(), "error:力竭倒地，被救回青州城");
  // With nobody downed the call does nothing and says so, so a repeated call cannot charge for the
  // rescue twice.
  EXPECT_FALSE(game->resolve_downed());

  game->on_flee_cost();
  // Fleeing costs one point; the rescue before it cost none, or this would be lower than 29.
  EXPECT_EQ(game->ap(), 29);
  EXPECT_EQ(game->story().world("fame"), 27);
  game->add_money(GameState::MONEY_MAX * 2);
  EXPECT_EQ(game->player_money(), GameState::MONEY_MAX);
}

TEST_F(RulesService, TextFlagWarningIsOncePerProcessNotPerRun) {
  util::LogCapture cap;
  fresh();
  game->run_state()["flags"]["c3"] = "join";
  // A flag that holds text reads as 1 through flag_val, while flag() returns the text itself.
  EXPECT_EQ(game->flag_val("c3"), 1);
  // A new run and a different text: the value still reads as 1, and no second warning follows.
  fresh();
  game->run_state()["flags"]["c3"] = "flee";
  EXPECT_TRUE(game->cond_ok(Json::parse(R"(["flag", "c3", 1])")));
  EXPECT_FALSE(game->flag_not_ok(Json::parse(R"(["c3"])")));
  int warnings = 0;
  // rfind with position 0 matches at the start of the line only, so it serves as a prefix test.
  for (const auto& l : cap.lines()) warnings += l.rfind("[FLAG]", 0) == 0;
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(game->flag("c3"), "flee");
  EXPECT_TRUE(game->flag("unset").is_null());
}

TEST_F(RulesService, LoadingCountsTheTimeAwayAndTheNewDay) {
  fresh();
  game->run_state()["ap"] = 5;
  // Three hours are 10800 seconds, or 9 points at 1200 each, which take the 5 stored points to 14.
  game->run_state()["ap_ts"] = static_cast<double>(NOON - 3 * 3600);
  // Far above the maximum on purpose: loading must bring it down to max_hp.
  game->run_state()["player"]["hp"] = 5000;
  ASSERT_TRUE(game->save());
  ASSERT_TRUE(game->load_game());
  EXPECT_EQ(game->ap(), 14);
  EXPECT_EQ(game->hp(), game->max_hp());

  util::game_clock().advance(86400);  // the run's second calendar day
  ASSERT_TRUE(game->save());
  ASSERT_TRUE(game->load_game());
  // A day is worth 72 points, more than the 46 missing, so the points stop at their cap of 60.
  EXPECT_EQ(game->ap(), 60);
  EXPECT_EQ(game->ap_reserve(), 30);
  EXPECT_EQ(game->run_state()["ap_date"], Profile::today_key());
}

TEST_F(RulesService, StoryMemoryThroughTheService) {
  fresh();
  // The chronicle takes its region from the current place, so the place is set before the entry is
  // added.
  game->run_state()["pos"] = "jiang_dock";
  game->story().chron_add("choice", "渡口", "你选了「上船」。");
  game->story().chron_add("choice", "渡口", "你选了「上船」。");
  // The same entry added twice in a row is kept once.
  EXPECT_EQ(game->story().chron_count(), 1);
  EXPECT_EQ(game->story().chron_list()[0]["reg"], "江南");
  EXPECT_EQ(topic::Story::chron_kind_name("echo"), "回响");
  game->story().set_world("demon", 57);
  // The delta is measured from the base of the value: 57 - 50 = 7.
  EXPECT_EQ(game->story().world_delta("demon"), 7);
  EXPECT_EQ(game->story().world_base("demon"), 50);
  EXPECT_EQ(topic::Story::world_name("court"), "朝廷威望");
  EXPECT_EQ(game->story().recent_log(2).front(), "你踏入青州城。江湖的风，已经吹到你的衣角。");
  EXPECT_EQ(game->weather_name(), "晴");
  EXPECT_EQ(game->term_name(), "清明");
  EXPECT_EQ(game->phase_name(), "白天");
  EXPECT_EQ(GameState::phase_next("night"), "mid");

  game->run_state()["pos"] = "temple";
  Json r = game->rumor();
  EXPECT_EQ(r["secret"], "temple_ferry");
  EXPECT_GE(count("changed"), 1);

  // The service names the catalogue's own table of condition kinds, not a copy of it.
  EXPECT_EQ(&GameState::COND_ARITY, &COND_ARITY);
  // A new condition kind changes this count, so it must be updated here along with the table.
  EXPECT_EQ(std::size(GameState::COND_ARITY), 15u);
}

}  // namespace yc::test
