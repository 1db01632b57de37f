// Auto battle, meditation, flight, the revival pill and the end of a fight.
#include <gtest/gtest.h>

#include "fight_fixture.h"
#include "util/fmt.h"

namespace yc::test {

using rules::HandOff;

namespace {
// Each test sets the player's figures on `rules` first and then calls `begin`, so the fight starts
// from them. It goes on by calling the fight directly, by ticking it or by running the clock until
// a condition holds. Outcomes are read from three places: the fight's own state and log, what
// `rules` was told (wins, remaining health, pills), and what `rec` recorded (floats, bursts,
// sounds, hand-offs). Chance is pinned through `dice`, whose scripted draws are used in order
// before its fallback.
class FightEnd : public FightWorld {
 protected:
  // Runs the clock until a fight's result is handed over.
  bool handed(HandOff h, double seconds = 3.0) {
    // A timeout is not reported here; it shows as an empty list, which makes the result false.
    run_until([&] { return !rec.handed.empty(); }, seconds);
    // Exactly one hand-off must be on record, so a test that loops over several fights has to
    // clear `rec.handed` before relying on this.
    return rec.handed.size() == 1 && rec.handed[0] == h;
  }
};
}  // namespace

TEST_F(FightEnd, MeditationCostsAndHeals) {
  struct Case {
    int64_t max_mp, max_hp, hp_regen, cost, heal;
  };
  // The healed share is 0.15 plus one hundredth per point of `hp_regen`. With 25 that would be
  // 0.40, held at 0.35, so 200 gives 70. The cost is 0.3 of the maximum: 61 gives 18.3, charged as
  // 19.
  const Case cases[] = {
      {100, 200, 0, 30, 30},
      {61, 200, 0, 19, 30},    // three tenths rounded up
      {100, 200, 25, 30, 70},  // capped at 0.35
      {100, 333, 3, 30, 60},   // 0.18 × 333, to the nearest
  };
  for (const Case& c : cases) {
    rules.max_mp_ = rules.mp_ = c.max_mp;
    rules.max_hp_ = c.max_hp;
    // Starting at 10 leaves room for the largest heal, so the maximum cannot clip it and hide a
    // wrong amount.
    rules.hp_ = 10;
    rules.pas.hp_regen = c.hp_regen;
    begin(Json::array({foe("甲", 500)}));
    EXPECT_EQ(fight.meditate_mp_cost(), c.cost);
    EXPECT_EQ(fight.meditate_heal_amount(), c.heal);
    ASSERT_TRUE(fight.meditate());
    EXPECT_EQ(fight.player().hp, 10 + c.heal);
    EXPECT_EQ(fight.player().mp, c.max_mp - c.cost);
    EXPECT_EQ(fight.log().back(),
              util::fmt("你收招静立，凝神调息——气血回 %d 点，内力耗 %d 点。（本战还可调息 %d 次）", c.heal, c.cost, 1));
  }
}

TEST_F(FightEnd, MeditationIsLimitedToTwiceAFightAndNeedsItsInnerForce) {
  // Five below the maximum, while the full heal would be 30, so the amount healed and the amount
  // gained differ.
  rules.hp_ = 195;
  begin(Json::array({foe("甲", 500)}));
  ASSERT_TRUE(fight.meditate());
  EXPECT_EQ(fight.player().hp, 200) << "the heal stops at the maximum";
  EXPECT_EQ(std::get<1>(rec.floats.back()), 5) << "the real gain floats";
  const size_t floats = rec.floats.size();
  ASSERT_TRUE(fight.meditate());
  EXPECT_EQ(rec.floats.size(), floats) << "a full bar floats no heal";
  EXPECT_EQ(fight.meditate_left(), 0);
  // Two rounds at 30 leave 40 inner force, enough for a third, so it is the count that refuses
  // this one.
  EXPECT_FALSE(fight.meditate());
  EXPECT_EQ(fight.log().back(), "气息未匀，这一战已不能再调息。");

  // One short of the cost of 30. The refusal must leave both uses of the new fight unspent.
  rules.mp_ = 29;
  begin(Json::array({foe("甲", 500)}));
  EXPECT_FALSE(fight.meditate());
  EXPECT_EQ(fight.log().back(), "内力不足，凝不住这一口气。");
  EXPECT_EQ(fight.meditate_left(), 2);
}

TEST_F(FightEnd, AutoBattlePicksTheStrongestCoefficientAboveOne) {
  struct Case {
    const char* what;
    std::vector<rules::Move> moves;
    std::string played;
  };
  // A move has to beat 1.0 to replace the plain strike. In the second case `b` is strongest but
  // costs 500, more than the player holds, so `c` at 2.0 wins over `a` at 1.6.
  const Case cases[] = {
      {"weak moves leave the plain strike at full strength", {move("a", 1.0), move("b", 0.9)}, "平砍"},
      {"the strongest affordable move",
       {move("a", 1.6, Json::object(), 10), move("b", 2.6, Json::object(), 500), move("c", 2.0)},
       "c"},
      {"of equals the earlier", {move("a", 1.6), move("b", 1.6)}, "a"},
  };
  for (const Case& c : cases) {
    rules.mv = c.moves;
    // The wait below ends at the first burst on record, so one left from the previous case would
    // end it at once.
    rec.bursts.clear();
    begin(Json::array({foe("甲", 5000, 12, 0, 1)}));
    dice.fallback = 0.5;
    fight.toggle_auto();
    EXPECT_TRUE(logged("已开启自动战斗，交由招式自己打。"));
    run_until([this] { return !rec.bursts.empty(); });
    ASSERT_FALSE(rec.bursts.empty()) << c.what;
    EXPECT_EQ(rec.bursts[0], c.played) << c.what;
  }
  // With no moves the plain strike is all that is left. The foe has no defence, so the float shows
  // the coefficient directly: 20 × 1.0 = 20, where 0.85 would give 17.
  rules.mv.clear();
  begin(Json::array({foe("甲", 5000, 12, 0, 1)}));
  fight.toggle_auto();
  run_until([this] { return !rec.floats.empty(); });
  EXPECT_EQ(std::get<1>(rec.floats[0]), 20) << "the auto strike hits at 1.0, not the button's 0.85";
  EXPECT_FALSE(logged("轮到你出手——点下方招式；想省事就开「自动战斗」。"));
}

TEST_F(FightEnd, AutoBattleSwitchedOnDuringTheTurnActsAtOnce) {
  begin(Json::array({foe("甲", 5000, 12, 0, 1)}));
  ASSERT_TRUE(to_player_turn());
  EXPECT_TRUE(logged("轮到你出手——点下方招式；想省事就开「自动战斗」。"));
  fight.toggle_auto();
  // No tick lies between the switch and this check: `toggle_auto` itself plays the waiting turn.
  EXPECT_EQ(rec.bursts, std::vector<std::string>{"平砍"});
  EXPECT_FALSE(fight.awaiting_player());
  fight.toggle_auto();
  EXPECT_EQ(fight.log().back(), "已切回手动。");
}

TEST_F(FightEnd, AutoBattleMeditatesOnlyBelowAThirdAndAHalfOfHealth) {
  struct Case {
    int64_t hp, mp;
    bool meditates;
  };
  // The limit is 0.35 of 200, which is 70, and it is exclusive: 69 meditates and 70 does not. The
  // last case is low enough but one short of the 30 inner force needed, so auto battle has to
  // attack instead.
  const Case cases[] = {{69, 100, true}, {70, 100, false}, {69, 29, false}};
  for (const Case& c : cases) {
    rules.hp_ = c.hp;
    rules.mp_ = c.mp;
    begin(Json::array({foe("甲", 5000, 12, 0, 1)}));
    fight.toggle_auto();
    // Stopping after the first turn makes `meditate_left` tell what that turn was: 1 if it was
    // spent on meditation, 2 if not.
    ASSERT_TRUE(run_until([this] { return fight.turn_count() == 1; }));
    EXPECT_EQ(fight.meditate_left() == 1, c.meditates) << c.hp << " hp, " << c.mp << " mp";
  }
}

TEST_F(FightEnd, AutoBattlePlaysAFightToAWin) {
  begin(Json::array({foe("山道匪徒", 95, 12, 3, 10)}), Json{{"type", "event"}, {"enemy_id", "bandit"}});
  fight.toggle_auto();
  dice.fallback = 0.5;
  ASSERT_TRUE(run_until([this] { return fight.ended(); }, 120.0));
  EXPECT_EQ(rules.wins, 1);
  EXPECT_TRUE(logged("—— 胜 ——"));
  EXPECT_LE(enemy().hp, 0);
  EXPECT_EQ(rules.run_hp, fight.player().hp);
  EXPECT_TRUE(handed(HandOff::won));
}

TEST_F(FightEnd, TheFlightChance) {
  struct Case {
    double dodge, escape, chance;
  };
  // The chance is 0.3 plus dodge plus escape, held at 0.9: a dodge of 0.75 would otherwise give
  // 1.05.
  const Case cases[] = {{0.05, 0, 0.35}, {0.0, 0, 0.3}, {0.75, 0, 0.9}, {0.05, 0.15, 0.5}};
  for (const Case& c : cases) {
    rules.dodge_ = c.dodge;
    rules.escape_ = c.escape;
    begin(Json::array({foe("甲", 500)}));
    EXPECT_DOUBLE_EQ(fight.flee_chance(), c.chance);
  }
}

TEST_F(FightEnd, AFailedFlightSpendsTheTurnAndGivesTheFirstLivingFoeATurnAtOnce) {
  // The first foe starts with no health, so the turn handed over must skip it and go to the
  // second, whose speed of 1 would not earn it a strike this soon.
  begin(Json::array({foe("甲", 0), foe("乙", 500, 12, 3, 1)}));
  ASSERT_TRUE(to_player_turn());
  // The draws are the flight roll, which fails, then the foe's dodge check, which misses, then the
  // middle of the damage spread: 12 − 3 = 9.
  dice.script({0.35, 0.99, 0.5});
  ASSERT_TRUE(fight.on_flee());
  EXPECT_TRUE(logged("你且战且退，却被对方缠住，走不脱！"));
  EXPECT_FALSE(fight.fleeing());
  EXPECT_TRUE(fight.busy());
  EXPECT_FALSE(fight.awaiting_player());
  EXPECT_FALSE(fight.on_flee()) << "one roll a turn";
  EXPECT_FALSE(fight.on_cancel()) << "the cancel action gives no second roll";
  // The foe's blow lands only after its wind-up; until then the fight stays busy and takes no
  // second flight.
  fight.tick(rules::Fight::WIND_UP);
  EXPECT_TRUE(logged("乙挥击，你受到 9 点伤害。"));
  EXPECT_FALSE(fight.busy());
}

TEST_F(FightEnd, TheCancelActionTriesAFlightOnlyWhenTheFleeButtonWould) {
  // Slower than the foe, so the foe acts first and its turn can be caught in progress.
  rules.spd_ = 5;
  begin(Json::array({foe("甲", 500, 12, 3, 10)}));
  run_until([this] { return fight.busy(); }, 3.0);
  ASSERT_TRUE(fight.busy() && !fight.awaiting_player()) << "the foe's turn";
  EXPECT_FALSE(fight.on_cancel());
  EXPECT_FALSE(fight.on_flee());
  ASSERT_TRUE(to_player_turn());
  fight.toggle_auto();
  EXPECT_FALSE(fight.on_cancel()) << "auto battle off first";
  // Auto battle has already spent the turn, so a new one must come round before a flight can be
  // tried.
  fight.toggle_auto();
  ASSERT_TRUE(to_player_turn());
  // A roll of 0 is below any flight chance, the lowest being 0.3.
  dice.script({0.0});
  ASSERT_TRUE(fight.on_cancel());
  EXPECT_TRUE(fight.ended());
  EXPECT_FALSE(fight.active());
  EXPECT_TRUE(logged("你且战且退，凭身法脱出重围。"));
  EXPECT_EQ(rules.run_hp, fight.player().hp);
  EXPECT_EQ(rules.wins, 0);
  EXPECT_TRUE(handed(HandOff::fled, 0.9));
}

TEST_F(FightEnd, TheMainBossRefusesEveryFlight) {
  begin(Json::array({foe("白啸", 900, 12, 3, 1)}), Json{{"type", "main_boss"}});
  EXPECT_FALSE(fight.can_flee());
  ASSERT_TRUE(to_player_turn());
  const std::string refusal = "白啸冷笑：「今日你我，只能有一个走出这破庙。」无路可退。";
  // True means the request was dealt with, not that the player got away; a refused boss flight
  // still returns it.
  ASSERT_TRUE(fight.on_flee());
  EXPECT_EQ(fight.log().back(), refusal);
  EXPECT_EQ(std::count(rec.sounds.begin(), rec.sounds.end(), "error"), 1);
  ASSERT_TRUE(fight.on_cancel());
  EXPECT_EQ(fight.log().back(), refusal);
  EXPECT_EQ(std::count(rec.sounds.begin(), rec.sounds.end(), "error"), 1) << "the cancel action refuses silently";
  EXPECT_FALSE(fight.ended());
  EXPECT_TRUE(fight.manual_turn()) << "a refusal costs no turn";
}

TEST_F(FightEnd, ACancelReleasesAFightLeftEndedYetActive) {
  begin(Json::array({foe("甲", 500)}));
  // Forces a state that `finish` would not leave behind: ended, yet still active, with no hand-off
  // pending.
  fight.set_ended(true);
  ASSERT_TRUE(fight.on_cancel());
  EXPECT_FALSE(fight.active());
  EXPECT_FALSE(fight.ended());
  EXPECT_FALSE(fight.busy());
  EXPECT_TRUE(logged("（战况失据，你抽身退出了这场争斗。）"));
  // The release hands over at once, without a tick, unlike a win or flight, which is waited for.
  ASSERT_EQ(rec.handed.size(), 1u);
  EXPECT_EQ(rec.handed[0], HandOff::released);
  EXPECT_FALSE(fight.on_cancel());
}

TEST_F(FightEnd, TheRevivalPill) {
  struct Case {
    int64_t pills;
    bool flag;
    bool revived;
    int64_t pills_after;
  };
  // The flag is used before the pills: with both, the two pills stay. With neither, the fight is
  // lost. The flag is cleared in each case.
  const Case cases[] = {{1, false, true, 0}, {0, true, true, 0}, {2, true, true, 2}, {0, false, false, 0}};
  for (const Case& c : cases) {
    rules.pill = c.pills;
    rules.revive = c.flag;
    // An odd maximum shows the rounding: half of 201 is 100.5, and the player comes back with 100.
    rules.max_hp_ = 201;
    rec.handed.clear();
    begin(Json::array({foe("甲", 500)}));
    // Status, speed bar and cooldown are set up together, since a revival clears the first and
    // keeps the other two.
    fight.player().set_status("poison", 2);
    fight.player().bar = 420;
    fight.do_move(move("cd", 1.0, Json::object(), 0, 2));
    fight.player().hp = 0;
    fight.finish(false);
    EXPECT_EQ(rules.pill, c.pills_after) << c.pills << "/" << c.flag;
    EXPECT_FALSE(rules.revive);
    if (c.revived) {
      EXPECT_TRUE(fight.active());
      EXPECT_FALSE(fight.ended());
      EXPECT_EQ(fight.player().hp, 100);
      EXPECT_EQ(rules.run_hp, 100);
      EXPECT_TRUE(fight.player().statuses.empty());
      EXPECT_DOUBLE_EQ(fight.player().bar, 420) << "the speed bar stays";
      EXPECT_EQ(fight.cd().size(), 1u) << "the cooldowns stay";
      EXPECT_TRUE(logged("怀中的续命丹自行化开，你从鬼门关前被拉了回来。（耗去 1 粒）"));
    } else {
      EXPECT_TRUE(fight.ended());
      EXPECT_TRUE(logged("—— 败 ——"));
      EXPECT_EQ(std::count(rec.sounds.begin(), rec.sounds.end(), "lose"), 1);
      EXPECT_TRUE(handed(HandOff::lost));
    }
  }
}

TEST_F(FightEnd, AWinAtNoHealthLeavesOneAndASecondFinishChangesNothing) {
  begin(Json::array({foe("甲", 500)}));
  // Victory with an empty health bar, as when both sides fall; the run must not go on with 0.
  fight.player().hp = 0;
  fight.finish(true);
  EXPECT_EQ(rules.run_hp, 1);
  EXPECT_TRUE(logged("你勉力站住，只余一口气。"));
  EXPECT_EQ(rules.wins, 1);
  const size_t lines = fight.log().size();
  // Whichever result comes second is ignored: no further win is counted and no line is logged.
  fight.finish(true);
  fight.finish(false);
  EXPECT_EQ(rules.wins, 1);
  EXPECT_EQ(fight.log().size(), lines);
  EXPECT_TRUE(handed(HandOff::won));
}

TEST_F(FightEnd, AGuardedHeartKeepsOneBreathOnceAFight) {
  // With no speed the player gets no turn, so only the foe's blows change anything.
  rules.spd_ = 0;
  rules.hp_ = 5;
  rules.pas.last_stand = true;
  begin(Json::array({foe("甲", 500, 40, 0, 10)}));
  run_until([this] { return fight.player().hp < 5; }, 3.0);
  EXPECT_EQ(fight.player().hp, 1);
  EXPECT_FALSE(fight.ended());
  run_until([this] { return fight.ended(); }, 3.0);
  EXPECT_TRUE(fight.ended()) << "only the first fatal blow";
}

TEST_F(FightEnd, EndingAsAFlightFromOutsideReportsNothing) {
  // Even a fight begun at 0 health writes back at least 1.
  rules.hp_ = 0;
  begin(Json::array({foe("甲", 500)}));
  fight.end_as_flight();
  EXPECT_TRUE(fight.ended());
  EXPECT_FALSE(fight.active());
  EXPECT_EQ(rules.run_hp, 1);
  // Long enough for a delayed hand-off to arrive, had one been queued.
  fight.tick(3.0);
  EXPECT_TRUE(rec.handed.empty());
  EXPECT_EQ(rules.wins, 0);
  EXPECT_FALSE(fight.needs_ticks());
}

}  // namespace yc::test
