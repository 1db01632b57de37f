// Regions, the daily challenge picked by the date and the floors of the endless trial.
#include <gtest/gtest.h>

#include <string>

#include "game/game_state_combat.h"
#include "game/game_state_trials.h"
#include "side_rules_fixture.h"
#include "util/text.h"

namespace yc::test {

namespace {

// Checks the rules of the daily challenge and the endless trial by writing their state straight
// into the run and reading back what the game makes of it. Both kinds of fight take the same path:
// a start operation checks the run, takes an action point and records the foe with a context in
// `fights`, and a win is settled from such a context alone. That context carries the type and the
// challenge id or floor, so a test can settle a win without starting a fight. The date comes from
// the shared game clock, which the tests move forward by hand.
class Trials : public SideRules {
 protected:
  // Settles a victory from `ctx` alone; the log capture lasts until the settlement returns.
  void win(const Json& ctx) {
    util::LogCapture quiet;
    game->combat().on_combat_win(ctx);
  }
  // Call it afresh for each check: the tests erase and replace the `endless` entry, so a kept
  // reference could outlive what it points to.
  const Json& endless() const { return util::get_map(game->run_state(), "endless"); }
};

}  // namespace

// An unknown place falls back to 青州 and does not fail. The three story flags set here give stage 3
// although one of them holds 0 and another a string.
TEST_F(Trials, PlacesBelongToTheirRegionAndTheSouthernStoryCountsItsSteps) {
  EXPECT_EQ(game->node_region("inn"), "青州");
  EXPECT_EQ(game->node_region("no_such_place"), "青州");
  EXPECT_EQ(game->node_region("jiang_city"), "江南");
  EXPECT_FALSE(game->in_jiang());
  place("jiang_dock");
  EXPECT_TRUE(game->in_jiang());
  EXPECT_EQ(game->jiang_stage(), 0);
  set_flag("j1_done", 1);
  set_flag("j3_done", 0);  // present counts, whatever the value
  set_flag("j_end", "shadow");
  EXPECT_EQ(game->jiang_stage(), 3);
  // A run without any fields must still answer: the queries fall back to false, 0 and an empty
  // state.
  game->run_state() = Json::object();
  EXPECT_FALSE(game->in_jiang());
  EXPECT_EQ(game->jiang_stage(), 0);
  EXPECT_TRUE(game->trials().challenge_state().empty());
}

TEST_F(Trials, TheDaysChallengeIsTheSameRowAllDayAndChangesWithTheDate) {
  const Json& rows = game->data().table("CHALLENGES");
  const std::string today = Profile::today_key();
  const Json& pick = game->trials().challenge_today();
  // Comparing addresses shows that repeated calls hand out the same row object, not equal copies.
  EXPECT_EQ(&pick, &game->trials().challenge_today());
  // The row's index is the hash of the date key modulo the number of rows, so adding or removing a
  // row can change the pick for any date.
  EXPECT_EQ(pick, rows[util::fnv1a32(today) % rows.size()]);
  // Eleven hours stay within the date only if the clock stood before 13:00 UTC.
  util::game_clock().advance(3600 * 11);  // later the same UTC day
  EXPECT_EQ(game->trials().challenge_today(), pick);
  const Json st = game->trials().challenge_state();
  EXPECT_EQ(st, (Json{{"id", util::get_str(pick, "id")}, {"done", false}, {"row", pick}}));

  // Won today: closed until tomorrow, when the pick is made afresh.
  game->run_state()["ap"] = 30;
  win(Json{
      {"type", "challenge"}, {"enemy_id", util::get_str(pick, "enemy")}, {"challenge_id", util::get_str(pick, "id")}});
  EXPECT_TRUE(util::get_bool(game->trials().challenge_state(), "done"));
  // The run still has points at this stage, so the refusal comes from the `done` mark and not from
  // an empty purse of points.
  EXPECT_EQ(refusal(game->trials().challenge_start()), "今日挑战已经打过｜明日再来");
  EXPECT_TRUE(fights.empty());
  // Two dates may hash to the same row, so `done` has to clear because the date changed, not
  // because the id did.
  for (int day = 1; day <= 8; ++day) {
    util::game_clock().advance(86400);
    const Json next = game->trials().challenge_state();
    EXPECT_FALSE(util::get_bool(next, "done"));
    EXPECT_EQ(util::get_str(next, "id"), util::get_str(rows[util::fnv1a32(Profile::today_key()) % rows.size()], "id"));
  }
}

TEST_F(Trials, TheChallengesFoeIsTheScaledFoeMadeHarderByItsRow) {
  set_level(12);
  game->run_state()["ap"] = 5;
  // Planting today's date with a chosen id bypasses the hash, so the figures below hold on
  // whatever date the clock shows.
  game->run_state()["challenge"] = Json{{"date", Profile::today_key()}, {"id", "c_raid"}, {"done", false}};
  ASSERT_TRUE(util::get_bool(game->trials().challenge_start(), "ok"));
  ASSERT_EQ(fights.size(), 1u);
  const Json& foe = fights[0].first[0];
  EXPECT_EQ(util::get_int(foe, "hp"), 442);
  EXPECT_EQ(util::get_int(foe, "max_hp"), 442);
  EXPECT_EQ(util::get_int(foe, "atk"), 48);
  EXPECT_EQ(util::get_int(foe, "def"), 11);
  // The foe carries no purse or experience of its own.
  EXPECT_EQ(util::get_int(foe, "money"), 0);
  EXPECT_EQ(util::get_int(foe, "exp"), 0);
  EXPECT_FALSE(util::get_bool(foe, "poison"));
  EXPECT_EQ(fights[0].second, (Json{{"type", "challenge"}, {"enemy_id", "jiang_raider"}, {"challenge_id", "c_raid"}}));
  EXPECT_EQ(game->ap(), 4);

  // Only the id changes; the date still matches and `done` is still false, so the next start
  // builds its foe from the new row.
  game->run_state()["challenge"]["id"] = "c_serpent";
  ASSERT_TRUE(util::get_bool(game->trials().challenge_start(), "ok"));
  EXPECT_TRUE(util::get_bool(fights[1].first[0], "poison"));
  EXPECT_EQ(util::get_str(fights[1].second, "challenge_id"), "c_serpent");

  // A lost or abandoned challenge may be fought again the same day for another point.
  ASSERT_TRUE(util::get_bool(game->trials().challenge_start(), "ok"));
  game->run_state()["ap"] = 0;
  const Json r = game->trials().challenge_start();
  EXPECT_EQ(util::get_str(r, "reason"), "行动力不足");
  EXPECT_EQ(util::get_str(r, "hint"), game->ap_hint());
}

// The level is fixed first and only the floor varies, so the differences between the rows come
// from the floor alone. Floors 5 and 10 carry the boss flag, 1 and 2 do not.
TEST_F(Trials, EveryFloorIsHarderByItsFactorsAndEveryFifthIsABoss) {
  set_level(12);
  struct Case {
    int64_t wave, hp, atk, def, spd;
    bool boss;
  };
  const Case cases[] = {{1, 340, 42, 11, 18, false},
                        {2, 435, 49, 12, 19, false},
                        {5, 913, 76, 17, 21, true},
                        {10, 3136, 160, 31, 27, true}};
  for (const Case& c : cases) {
    game->run_state()["endless"]["wave"] = c.wave;
    const Json foe = game->trials().endless_enemy();
    EXPECT_EQ(util::get_int(foe, "hp"), c.hp) << "floor " << c.wave;
    EXPECT_EQ(util::get_int(foe, "max_hp"), c.hp) << "floor " << c.wave;
    EXPECT_EQ(util::get_int(foe, "atk"), c.atk) << "floor " << c.wave;
    EXPECT_EQ(util::get_int(foe, "def"), c.def) << "floor " << c.wave;
    EXPECT_EQ(util::get_int(foe, "spd"), c.spd) << "floor " << c.wave;
    EXPECT_EQ(util::get_bool(foe, "boss"), c.boss) << "floor " << c.wave;
    EXPECT_EQ(util::get_str(foe, "name"), util::fmt("无尽·第 %d 层", c.wave));
    EXPECT_EQ(util::get_str(foe, "desc"), "试炼幻影，一层比一层硬。");
    EXPECT_EQ(util::get_int(foe, "exp"), 0);
    EXPECT_EQ(util::get_int(foe, "money"), 0);
  }
}

TEST_F(Trials, AClearedFloorPaysMovesOnAndEveryFifthAddsAMaterial) {
  set_level(2);  // the realm's top level: experience only adds up
  // `wave` is the floor to fight next and `best` the highest one cleared, so winning floor 5 turns
  // 5 and 4 into 6 and 5.
  game->run_state()["endless"] = Json{{"wave", 5}, {"best", 4}};
  const int64_t money0 = money();
  const int64_t exp0 = util::get_int(util::get_map(game->run_state(), "player"), "exp");
  win(Json{{"type", "endless"}, {"wave", 5}});
  EXPECT_EQ(money() - money0, 120);
  EXPECT_EQ(util::get_int(util::get_map(game->run_state(), "player"), "exp") - exp0, 150);
  EXPECT_EQ(held("yunjin"), 1);
  EXPECT_EQ(endless(), (Json{{"wave", 6}, {"best", 5}}));
  EXPECT_TRUE(logged("试炼过关：第 5 层，银两 +120、修为 +150。另外得「云锦」×1。"));
  EXPECT_TRUE(toasted("无尽第 5 层已过", "ok"));
  EXPECT_EQ(counter("endless_max"), 5);

  win(Json{{"type", "endless"}, {"wave", 6}});
  EXPECT_EQ(held("yunjin"), 1) << "floor 6 pays no material";
  EXPECT_EQ(endless(), (Json{{"wave", 7}, {"best", 6}}));

  // A trial never played starts on the first floor.
  game->run_state().erase("endless");
  EXPECT_EQ(game->trials().endless_wave(), 1);
  EXPECT_EQ(game->trials().endless_best(), 0);
  // With no entry stored, the advance counts from floor 1: best becomes 1 and the next floor 2.
  game->trials().endless_advance();
  EXPECT_EQ(endless(), (Json{{"wave", 2}, {"best", 1}}));
}

TEST_F(Trials, TheTrialStartsForOnePointUntilItsTop) {
  game->run_state()["ap"] = 2;
  game->run_state()["endless"] = Json{{"wave", 3}, {"best", 2}};
  ASSERT_TRUE(util::get_bool(game->trials().endless_start(), "ok"));
  ASSERT_EQ(fights.size(), 1u);
  EXPECT_EQ(fights[0].second, (Json{{"type", "endless"}, {"wave", 3}}));
  EXPECT_EQ(util::get_str(fights[0].first[0], "name"), "无尽·第 3 层");
  EXPECT_EQ(game->ap(), 1);

  game->run_state()["endless"]["wave"] = 61;
  // One point is left here, so it is the floor that refuses.
  EXPECT_EQ(refusal(game->trials().endless_start()), "已达试炼之顶");
  game->run_state()["ap"] = 0;
  // Without points the shortage is reported first, even on floor 61, which gave the other reason
  // while a point remained.
  for (int64_t wave : {3, 61}) {
    game->run_state()["endless"]["wave"] = wave;
    EXPECT_EQ(util::get_str(game->trials().endless_start(), "reason"), "行动力不足") << "floor " << wave;
    EXPECT_EQ(util::get_str(game->trials().challenge_start(), "reason"), "行动力不足");
  }
  // None of the refusals added a fight to the one started above.
  EXPECT_EQ(fights.size(), 1u);
}

}  // namespace yc::test
