// Moves, damage, the effects of a hit, the guard, the foe's strike and the companion's assist.
#include <gtest/gtest.h>

#include "fight_fixture.h"
#include "util/fmt.h"

namespace yc::test {

using rules::FloatKind;

namespace {
// Moves are fed straight to `do_move`, without waiting for the player's turn, and the foe's
// replies are awaited on the clock. Most checks compare exact figures, so the order of the
// scripted draws matters: a player's hit takes its critical draw and then its spread, while a
// foe's strike takes its dodge draw and then its spread. The numbers rest on the fixture's player,
// with attack 20, defence 6, 200 health and 100 inner force, unless a test changes them. `play`,
// `amounts` and `foe_strikes` join these steps: land a move, read the floated numbers for one
// side, let the foe answer.
class FightMoves : public FightWorld {
 protected:
  // Plays a move straight away and lets all its hits land.
  void play(const rules::Move& m) {
    bool done = false;
    fight.do_move(m, [&done] { done = true; });
    // The callback fires once the last hit has landed. The bound of 40 pauses keeps a move that
    // does not finish from hanging the test.
    for (int i = 0; i < 40 && !done; ++i) fight.tick(rules::Fight::HIT_PAUSE);
  }
  // `who` is a foe's index in the list given to `begin`, or `rules::PLAYER`. Numbers come back in
  // the order they floated, heals included.
  std::vector<int64_t> amounts(int who) const {
    std::vector<int64_t> out;
    for (const auto& [w, n, k] : rec.floats)
      if (w == who) out.push_back(n);
    return out;
  }
  // Lets the one foe take its next strike, with the draws given (dodge, spread, ...).
  void foe_strikes(std::initializer_list<double> draws) {
    dice.script(draws);
    // Only lines added from here on count, so an earlier strike still in the log does not end the
    // wait. A strike shows as a hit, a dodge or a counter.
    const size_t before = fight.log().size();
    run_until([&] {
      for (size_t i = before; i < fight.log().size(); ++i)
        if (fight.log()[i].find("挥击") != std::string::npos || fight.log()[i].find("闪过") != std::string::npos ||
            fight.log()[i].find("反击") != std::string::npos)
          return true;
      return false;
    });
  }
};
}  // namespace

TEST_F(FightMoves, OneHitOfDamage) {
  struct Case {
    const char* what;
    double coeff;
    Json fx;
    int64_t def;
    bool weakened;
    double crit_draw, spread;
    int64_t dmg;
    FloatKind kind;
  };
  // With attack 20 and coefficient 1.6 the base is 32. Defence 6 takes 3, leaving 29. Half pierced
  // it takes 1.5, and 30.5 becomes 31. A critical hit gives 29 × 1.8 = 52.2, so 52; an exposed
  // target takes 29 × 1.25 = 36.25, so 36. The last case would fall to 2 − 50 and is held at 1.
  const Case cases[] = {
      {"atk × coeff × spread − def / 2", 1.6, Json::object(), 6, false, 0.99, 0.5, 29, FloatKind::normal},
      {"the low end of the spread", 1.6, Json::object(), 6, false, 0.99, 0.0, 26, FloatKind::normal},
      {"pierce ignores a share of defence, halves away", 1.6, Json{{"pierce", 0.5}}, 6, false, 0.99, 0.5, 31,
       FloatKind::normal},
      {"a critical hit deals 1.8 times", 1.6, Json::object(), 6, false, 0.01, 0.5, 52, FloatKind::crit},
      {"crit adds to the base chance", 1.6, Json{{"crit", 0.2}}, 6, false, 0.2, 0.5, 52, FloatKind::crit},
      {"just past the chance is no critical", 1.6, Json{{"crit", 0.2}}, 6, false, 0.25, 0.5, 29, FloatKind::normal},
      {"an exposed target takes a quarter more", 1.6, Json::object(), 6, true, 0.99, 0.5, 36, FloatKind::normal},
      {"never below one", 0.1, Json::object(), 100, false, 0.99, 0.5, 1, FloatKind::normal},
  };
  for (const Case& c : cases) {
    begin(Json::array({foe("木桩", 10000, 12, c.def)}));
    // Set directly rather than through a move, so that no extra draw shifts the script.
    if (c.weakened) enemy().set_status("weaken", 2);
    rec.floats.clear();
    dice.script({c.crit_draw, c.spread});
    fight.do_move(move("m", c.coeff, c.fx));
    // No tick is needed: the first hit lands inside `do_move`.
    EXPECT_EQ(enemy().hp, 10000 - c.dmg) << c.what;
    ASSERT_EQ(rec.floats.size(), 1u) << c.what << ": one number per hit, a critical one alone";
    EXPECT_EQ(std::get<2>(rec.floats[0]), c.kind) << c.what;
    EXPECT_EQ(std::get<1>(rec.floats[0]), c.dmg) << c.what;
    const std::string line = c.kind == FloatKind::crit ? util::fmt("暴击！「m」对木桩造成 %d 点伤害。", c.dmg)
                                                       : util::fmt("「m」击中木桩，造成 %d 点伤害。", c.dmg);
    EXPECT_EQ(fight.log().back(), line) << c.what;
  }
}

TEST_F(FightMoves, LaterHitsOfAMoveStrikeAtFiveSixthsOnce) {
  begin(Json::array({foe("木桩", 10000, 12, 0)}));
  dice.script({0.99, 0.5, 0.99, 0.5, 0.99, 0.5});
  play(move("san", 1.0, Json{{"hits", 3}}));
  // 20 × 5/6 is 16.67, shown as 17. The third hit is cut once like the second; cutting it again
  // would give 14.
  EXPECT_EQ(amounts(0), (std::vector<int64_t>{20, 17, 17}));
}

TEST_F(FightMoves, AnAreaMoveStrikesOnlyTheFoesStandingWhenItsHitsBegin) {
  // The three foes cover the cases: one that survives both hits, one down before the move, and one
  // with 15 health that the first hit fells.
  begin(Json::array({foe("甲", 10000, 12, 0), foe("乙", 0, 12, 0), foe("丙", 15, 12, 0)}));
  dice.fallback = 0.5;  // no critical hit, the spread at its middle
  play(move("sao", 1.0, Json{{"aoe", true}, {"hits", 2}}));
  EXPECT_EQ(amounts(0), (std::vector<int64_t>{20, 17}));
  EXPECT_TRUE(amounts(1).empty()) << "a foe already down is no target";
  // The float shows the full 20 although only 15 health was left.
  EXPECT_EQ(amounts(2), (std::vector<int64_t>{20})) << "a felled target takes no further hits";
  EXPECT_FALSE(fight.ended());
}

TEST_F(FightMoves, WeakenLastsUntilTheBearersSecondTurnBegins) {
  // Without speed the player takes no turn of their own, so the foe's turns are the only ones that
  // pass between the moves played by hand.
  rules.spd_ = 0;
  begin(Json::array({foe("甲", 10000, 12, 0, 10)}));
  // Critical, spread, then the roll for the effect itself.
  dice.script({0.99, 0.5, 0.1});
  play(move("dian", 1.0, Json{{"weaken", true}}));
  EXPECT_TRUE(logged("甲露出破绽（受伤加深）。"));
  EXPECT_EQ(enemy().status("weaken"), 2);
  dice.fallback = 0.5;
  auto strike_then_hit = [&](int turns) {
    // Waits on the total number of strikes in the log, so the argument counts from the start of
    // the fight and the calls must go 1, then 2.
    run_until([&] { return count_logged(util::fmt("甲挥击，你受到 %d 点伤害。", 9)) == turns; });
    // Leaves only the coming hit in the list, so `front` is its damage: 20 × 1.25 = 25 while
    // exposed, 20 afterwards.
    rec.floats.clear();
    play(move("basic", 1.0));
    return amounts(0).front();
  };
  EXPECT_EQ(strike_then_hit(1), 25) << "one of the bearer's turns begun: still exposed";
  EXPECT_EQ(strike_then_hit(2), 20) << "its second turn begun: no longer";
}

TEST_F(FightMoves, BreakAtkCutsTheNextStrikeEvenAfterALostTurn) {
  rules.spd_ = 0;
  begin(Json::array({foe("甲", 10000, 20, 0, 10)}));
  // The last draw, 0.1, is under the move's 0.5 chance, so the effect takes hold.
  dice.script({0.99, 0.5, 0.1});
  play(move("xie", 1.0, Json{{"break_atk", 0.5}}));
  EXPECT_TRUE(logged("甲招式被破，气机受损！"));
  // Costs the foe its next turn. The broken stance is used up by a strike, not by a turn, so it
  // must outlast this one.
  enemy().set_status("stun", 1);
  run_until([this] { return logged("甲动弹不得。"); });
  EXPECT_TRUE(enemy().has("break_atk")) << "kept through the lost turn";
  foe_strikes({0.99, 0.5});
  EXPECT_EQ(fight.log().back(), "甲挥击，你受到 12 点伤害。") << "17 × 0.7";
  EXPECT_FALSE(enemy().has("break_atk"));
  // The second strike is back at the full 20 − 3 = 17, which shows the cut was spent by the first.
  foe_strikes({0.99, 0.5});
  EXPECT_EQ(fight.log().back(), "甲挥击，你受到 17 点伤害。");
}

TEST_F(FightMoves, TheFoesStrike) {
  struct Case {
    const char* what;
    int64_t atk, def;
    double spread, reduce;
    bool foe_broken, player_broken;
    int64_t dmg;
  };
  // 12 − 3 is 9; halved to 4.5 it becomes 5, and with the foe's stance broken 9 × 0.7 = 6.3 gives
  // 6. The two floors apply at different points: 1 − 50 is first raised to 2, then cut by nine
  // tenths to 0.2, and raised again to 1.
  const Case cases[] = {
      {"atk × spread − defence / 2", 12, 6, 0.5, 0, false, false, 9},
      {"at least two before the cuts", 2, 10, 0.5, 0, false, false, 2},
      {"damage reduction, halves away", 12, 6, 0.5, 0.5, false, false, 5},
      {"the foe's broken stance", 12, 6, 0.5, 0, true, false, 6},
      {"both broken", 12, 6, 0.5, 0, true, true, 4},
      {"at least one after the cuts", 1, 100, 0.5, 0.9, false, false, 1},
  };
  for (const Case& c : cases) {
    rules.spd_ = 0;
    rules.def_ = c.def;
    rules.pas.dmg_reduce = c.reduce;
    begin(Json::array({foe("甲", 10000, c.atk, 0, 10)}));
    if (c.foe_broken) enemy().set_status("break_atk", 1);
    if (c.player_broken) fight.player().set_status("break_atk", 1);
    // 0.99 rules out a dodge, which would end the wait with no damage to compare.
    foe_strikes({0.99, c.spread});
    EXPECT_EQ(fight.player().hp, 200 - c.dmg) << c.what;
    EXPECT_EQ(fight.log().back(), util::fmt("甲挥击，你受到 %d 点伤害。", c.dmg)) << c.what;
    EXPECT_FALSE(fight.player().has("break_atk")) << c.what;
  }
}

TEST_F(FightMoves, AHeavyBlowFloatsInItsOwnStyleAndInnerForceMayReturn) {
  rules.spd_ = 0;
  // With no defence the blow lands for the full 50, past the heavy mark of 0.22 × 200 = 44.
  rules.def_ = 0;
  rules.mp_ = 50;
  rules.pas.mp_on_hit = 0.25;
  begin(Json::array({foe("甲", 10000, 50, 0, 10)}));
  foe_strikes({0.99, 0.5, 0.2});
  ASSERT_FALSE(rec.floats.empty());
  EXPECT_EQ(std::get<2>(rec.floats.back()), FloatKind::heavy) << "at least 0.22 of 200";
  EXPECT_EQ(fight.player().mp, 62);
  EXPECT_TRUE(logged("你以守元功化去劲力，内力回涨。"));
}

TEST_F(FightMoves, TheGuardAnswersTheNextStrikeAndNoDodgeHappensWhileItStands) {
  rules.spd_ = 0;
  begin(Json::array({foe("甲", 10000, 30, 6, 10)}));
  dice.fallback = 0.99;
  play(move("shou", 1.0, Json{{"parry", true}}));
  // Raising the guard again must not store a second counter.
  play(move("shou", 1.0, Json{{"parry", true}}));
  EXPECT_TRUE(fight.player_parry());
  EXPECT_TRUE(logged("你摆出「shou」守势，静待破绽。"));
  // Taken after both moves, so that only the counter's damage is measured.
  const int64_t before = enemy().hp;
  rec.floats.clear();
  // A first draw of 0 would dodge; under the guard it is the counter's critical draw instead.
  foe_strikes({0.0, 0.5});
  EXPECT_TRUE(logged("你以守代攻，卸开甲的攻势并反击！"));
  EXPECT_FALSE(logged("甲的攻势被你轻巧闪过。"));
  EXPECT_EQ(fight.player().hp, 200);
  // 13 × 1.8 is 23.4, so 23.
  EXPECT_EQ(enemy().hp, before - 23) << "(20 × 0.8 − 3) × 1.8";
  EXPECT_FALSE(fight.player_parry()) << "one strike spends a stance raised twice";
  // The same first draw of 0 now dodges, which proves the guard is gone.
  foe_strikes({0.0});
  EXPECT_TRUE(logged("甲的攻势被你轻巧闪过。"));
  EXPECT_EQ(fight.player().hp, 200);
}

TEST_F(FightMoves, ACostlyMoveIsRefusedAndCooldownsCountThePlayersActions) {
  begin(Json::array({foe("甲", 10000)}));
  // Imitates a turn already in progress: a refused move has to release it, or the player could not
  // choose another. It also takes no inner force and starts no cooldown.
  fight.set_busy(true);
  fight.do_move(move("big", 3.0, Json::object(), 500));
  EXPECT_TRUE(logged("内力不足，无法施展「big」。"));
  EXPECT_FALSE(fight.busy());
  EXPECT_TRUE(fight.cd().empty());
  EXPECT_EQ(fight.player().mp, 100);

  play(move("slow", 1.0, Json::object(), 10, 2));
  EXPECT_EQ(fight.player().mp, 90);
  // The move that starts a cooldown does not count it down itself; the next action does.
  EXPECT_EQ(fight.cd().at("slow"), 2);
  play(move("basic", 1.0));
  EXPECT_EQ(fight.cd().at("slow"), 1);
  ASSERT_TRUE(fight.meditate());
  // A cooldown that reaches 0 is removed from the map, not kept as a zero entry.
  EXPECT_TRUE(fight.cd().empty()) << "a meditation ticks the cooldowns too";
}

TEST_F(FightMoves, AMoveNarratesItsCharactersAndCountsItsLinksEachTime) {
  begin(Json::array({foe("甲", 10000)}));
  const rules::Move m =
      move("zi", 1.0, Json{{"dominant", "劈"}, {"subs", Json::array({"崩", "点"})}, {"hits", 1}, {"vemo", {"乘势"}}});
  play(m);
  play(m);
  EXPECT_EQ(count_logged("字合：「劈」主字·破甲　｜　副字 「崩」连击、「点」连击"), 2);
  EXPECT_EQ(count_logged("此招：连击"), 2);
  EXPECT_EQ(count_logged("【乘势】字理应手，此招自多一层。"), 2);
  // The same link is reported for each play, with no merging of repeats.
  EXPECT_EQ(rules.codex, (std::vector<std::string>{"vemo:乘势", "vemo:乘势"}));
  EXPECT_EQ(rec.bursts, (std::vector<std::string>{"zi", "zi"}));
}

TEST_F(FightMoves, LifestealOnAOnePointHitStillFloatsAHealOfNothing) {
  rules.hp_ = 100;
  // Defence 1000 pushes the damage to its floor of 1, and half of that heals 0, since the heal
  // drops the fraction. Health starts at 100, so it is not a full bar that swallows the heal.
  begin(Json::array({foe("铁甲", 10000, 12, 1000)}));
  play(move("xi", 1.0, Json{{"lifesteal", 0.5}, {"mp_gain", 15}}));
  EXPECT_EQ(amounts(0), (std::vector<int64_t>{1}));
  EXPECT_EQ(amounts(rules::PLAYER), (std::vector<int64_t>{0}));
  EXPECT_EQ(fight.player().mp, 100) << "inner force stops at the maximum";
}

TEST_F(FightMoves, TheCompanionAddsAStrikeAndAHealAfterEveryMove) {
  rules.hp_ = 150;
  // The companion's name and art, then 7 damage and 5 healing. Both are added on top of the move's
  // own 20.
  rules.assist = rules::Assist{"阿乔", "飞针", 7, 5};
  begin(Json::array({foe("甲", 1000, 12, 0)}));
  dice.fallback = 0.5;
  play(move("basic", 1.0));
  EXPECT_EQ(enemy().hp, 1000 - 20 - 7);
  EXPECT_EQ(fight.player().hp, 155);
  EXPECT_TRUE(logged("阿乔「飞针」补了一手，甲再受 7 点伤。"));
  EXPECT_TRUE(logged("阿乔「飞针」护住你，气血回了 5 点。"));
}

TEST_F(FightMoves, AWeaponsFavouredCharacterStrengthensItsMoves) {
  rules.pas.art_bonus = {{"刺", 0.2}};
  begin(Json::array({foe("甲", 10000, 12, 0)}));
  dice.fallback = 0.5;
  // The favoured character appears twice but its bonus counts once: 20 × 1.2 = 24, where counting
  // both would give 28.
  play(move("ci", 1.0, Json::object(), 0, 0, "刺刺点"));
  play(move("dian", 1.0, Json::object(), 0, 0, "点扫"));
  EXPECT_EQ(amounts(0), (std::vector<int64_t>{24, 20}));
}

TEST_F(FightMoves, TheNearDeathCueShowsOncePerFight) {
  // 40 of 200 is under the quarter mark of 50, so `begin` itself raises the cue, and the later
  // check must not repeat it.
  rules.hp_ = 40;
  begin(Json::array({foe("甲", 1000)}));
  EXPECT_TRUE(fight.dying_shown()) << "a fight begun below a quarter shows it at once";
  EXPECT_EQ(rec.dying_cues, 1);
  EXPECT_EQ(count_logged("气血将尽，眼前发黑……"), 1);
  fight.check_dying();
  EXPECT_EQ(rec.dying_cues, 1);
}

// A move the player named goes into the log isolated: a direction mark in its name turns
// nothing of the line around.
TEST_F(FightMoves, AMoveNamedWithADirectionMarkStaysInItsQuotes) {
  // U+202E reverses the direction of the text after it. The log is expected to wrap the name in
  // U+2068 and U+2069, which confine that effect to the name.
  const char* name = "\u202E逆风";
  begin(Json::array({foe("木桩", 10000, 12, 6)}));
  dice.script({0.99, 0.5});
  fight.do_move(move(name, 1.6));
  EXPECT_EQ(fight.log().back(), "「\u2068\u202E逆风\u2069」击中木桩，造成 29 点伤害。");
  // The refusal builds its line separately from the hit, so it needs the same wrapping.
  fight.do_move(move(name, 3.0, Json::object(), 500));
  EXPECT_TRUE(logged("内力不足，无法施展「\u2068\u202E逆风\u2069」。"));
}

}  // namespace yc::test
