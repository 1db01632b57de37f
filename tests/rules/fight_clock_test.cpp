// The fight's speed-bar clock and the order of turns, driven frame by frame on its own clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "fight_fixture.h"
#include "util/fmt.h"

namespace yc::test {

namespace {
// Adds nothing to the shared fixture. It gives these tests a suite name of their own.
class FightClock : public FightWorld {};

// Builds the full log line for a foe's plain strike, so a test can check the exact damage and not
// just that a blow fell.
std::string struck(const std::string& who, int64_t n) { return util::fmt("%s挥击，你受到 %d 点伤害。", who, n); }
}  // namespace

TEST_F(FightClock, BarsFillBySpeedTimesTimeTimesFiftyAndTheTurnResetsToZero) {
  begin(Json::array({foe("山贼", 500, 12, 3, 8)}));
  // Bars grow by speed × seconds × 50. Speed 8 gives 40 in a tenth of a second and the player's 10
  // gives 50. After 2.0 seconds the player stands at 1000, a full bar, and the foe at 800.
  fight.tick(0.1);
  EXPECT_DOUBLE_EQ(enemy().bar, 40.0);
  EXPECT_DOUBLE_EQ(fight.player().bar, 50.0);
  fight.tick(1.9);
  EXPECT_EQ(fight.turn_count(), 1);
  EXPECT_DOUBLE_EQ(fight.player().bar, 0.0) << "a bar that reaches its turn goes back to 0, not down by 1000";
  EXPECT_DOUBLE_EQ(enemy().bar, 800.0);
  EXPECT_TRUE(fight.manual_turn());
  // Waiting for the player holds both the bars and the watchdog.
  fight.tick(8.0);
  EXPECT_DOUBLE_EQ(enemy().bar, 800.0);
  EXPECT_DOUBLE_EQ(fight.busy_guard(), 0.0);
  EXPECT_TRUE(fight.awaiting_player());
}

TEST_F(FightClock, WhoActsFirst) {
  struct Case {
    const char* what;
    int64_t player_spd;
    std::vector<int64_t> foes;
    std::string first;  // "" for the player, else the foe's name
  };
  const Case cases[] = {
      {"a tie goes to the player", 10, {10}, ""},
      {"equal foes: the earlier in the list", 4, {10, 10}, "甲"},
      {"the fuller bar among foes", 4, {8, 10}, "乙"},
      {"the faster player", 12, {10, 10}, ""},
  };
  for (const Case& c : cases) {
    rules.spd_ = c.player_spd;
    Json foes = Json::array();
    const char* names[] = {"甲", "乙"};
    for (size_t i = 0; i < c.foes.size(); ++i) foes.push_back(foe(names[i], 500, 12, 3, c.foes[i]));
    begin(foes);
    // Fixed rolls make a foe's turn come out as a plain strike, which matters because the loop
    // below knows a foe only by its strike line.
    dice.script({0.99, 0.5, 0.99, 0.5});
    std::string first = "?";
    // The question mark means nobody has acted yet, as the empty text already stands for the
    // player. The condition given to run_until also records who moved, and stops the run on the
    // frame where that is first known.
    run_until([&] {
      if (fight.manual_turn()) first = "";
      for (const std::string& l : fight.log())
        for (const char* n : names)
          if (l.rfind(std::string(n) + "挥击", 0) == 0) first = n;
      return first != "?";
    });
    EXPECT_EQ(first, c.first) << c.what;
  }
}

// Both have speed 10 and fill up at 2.0 seconds. The player goes first and the foe's full bar is
// kept, not reset. Once the move has played out over 0.35 seconds, the next frame starts the foe's
// turn and only then puts its bar to 0.
TEST_F(FightClock, ATiedFoeActsRightAfterThePlayersMoveWithItsBarPastFull) {
  begin(Json::array({foe("山贼", 500, 12, 3, 10)}));
  fight.tick(2.0);
  ASSERT_TRUE(fight.manual_turn());
  EXPECT_GE(enemy().bar, 1000.0) << "a full bar keeps waiting behind the player";
  ASSERT_TRUE(fight.on_move(rules::Move::basic(0.85)));
  fight.tick(0.35);
  EXPECT_FALSE(fight.busy());
  fight.tick(1.0 / 60);
  EXPECT_DOUBLE_EQ(enemy().bar, 0.0);
  EXPECT_TRUE(fight.busy()) << "the foe's turn began at once";
}

// A slow of 1.0 takes all the speed, leaving 0, so the bar can't grow. Attack 1 against 100000
// health keeps the fight going for the whole two minutes.
TEST_F(FightClock, AFoeSlowedToSpeedZeroNeverActsAgain) {
  rules.atk_ = 1;
  begin(Json::array({foe("木桩", 100000, 12, 0, 1)}));
  ASSERT_TRUE(to_player_turn());
  ASSERT_TRUE(fight.on_move(move("chan", 1.0, Json{{"slow", 1.0}})));
  EXPECT_EQ(enemy().spd, 0);
  EXPECT_TRUE(logged("木桩身法被缠住，速度大减！"));
  const double bar = enemy().bar;
  fight.toggle_auto();
  // The condition never holds, so the run lasts its full 120 seconds.
  run_until([] { return false; }, 120.0);
  EXPECT_DOUBLE_EQ(enemy().bar, bar);
  for (const std::string& l : fight.log()) EXPECT_EQ(l.find("木桩挥击"), std::string::npos) << l;
  // Proves that the clock kept running and the player kept acting; otherwise a fight standing
  // still would pass the checks above too.
  EXPECT_GT(fight.turn_count(), 30);
}

// An empty list and a list whose only foe has 0 health are treated alike. The win is counted at
// once, but the hand-over comes between 1.39 and 1.41 seconds later, so callers must not expect
// both in the same frame.
TEST_F(FightClock, AFightWithNoLivingFoeEndsAsWonOnItsFirstFrame) {
  for (const Json& foes : {Json::array(), Json::array({foe("残影", 0)})}) {
    // Both rounds share one fixture, so what the first recorded has to be cleared.
    rec.handed.clear();
    rules.wins = 0;
    begin(foes);
    fight.tick(1.0 / 60);
    EXPECT_TRUE(fight.ended());
    EXPECT_FALSE(fight.active());
    EXPECT_EQ(rules.wins, 1);
    EXPECT_TRUE(rec.handed.empty()) << "the hand-over waits";
    fight.tick(1.39);
    EXPECT_TRUE(rec.handed.empty());
    fight.tick(0.02);
    ASSERT_EQ(rec.handed.size(), 1u);
    EXPECT_EQ(rec.handed[0], rules::HandOff::won);
  }
}

TEST_F(FightClock, TheWatchdogReleasesAStalledFightAfterFiveSeconds) {
  begin(Json::array({foe("山贼", 500)}));
  // Sets the busy state with nothing scheduled to end it, which is the stall the watchdog exists
  // for.
  fight.set_busy(true);
  // Two steps of 2.5 add up to exactly 5 in floating point, so the limit itself is tested: the
  // guard must go above 5 to act.
  fight.tick(2.5);
  fight.tick(2.5);
  EXPECT_TRUE(fight.busy()) << "five seconds exactly are not yet too long";
  fight.tick(0.01);
  EXPECT_FALSE(fight.busy());
  EXPECT_TRUE(logged("（气机一滞，战况重新发动。）"));
  EXPECT_DOUBLE_EQ(fight.busy_guard(), 0.0);
}

// At speed 1 all bars need 20 seconds, and the tie goes to the player. Four hits on four foes make
// 16 blows, which take longer than the watchdog allows. The release frees the turn but must not
// drop the blows still to come. The huge health keeps any foe from falling and lowering the count.
TEST_F(FightClock, ALongManualMoveIsReleasedByTheWatchdogWhileItsHitsPlayOn) {
  rules.spd_ = 1;
  Json foes = Json::array();
  for (const char* n : {"甲", "乙", "丙", "丁"}) foes.push_back(foe(n, 100000, 12, 0, 1));
  begin(foes);
  fight.tick(20.0);
  ASSERT_TRUE(fight.manual_turn());
  ASSERT_TRUE(fight.on_move(move("feng", 1.0, Json{{"aoe", true}, {"hits", 4}})));
  // Counts only numbers shown over foes, since the tied foes may strike the player once the fight
  // is released.
  auto hits = [this] {
    return static_cast<int>(std::count_if(rec.floats.begin(), rec.floats.end(),
                                          [](const auto& f) { return std::get<0>(f) != rules::PLAYER; }));
  };
  run_until([this] { return logged(rules::Fight::STALL_LINE); }, 6.0);
  EXPECT_TRUE(logged(rules::Fight::STALL_LINE));
  EXPECT_LT(hits(), 16);
  run_until([&] { return hits() == 16; }, 3.0);
  EXPECT_EQ(hits(), 16);
}

// Speed 20 fills a bar in one second, the player's 10 in two. The limit of 1.6 seconds lies
// between them, so the poison can only come from the boss's opening turn.
TEST_F(FightClock, ABossMaySprayItsFogBeforeThePlayersFirstTurn) {
  Json boss = foe("白啸", 900, 12, 3, 20);
  boss["boss"] = true;
  begin(Json::array({boss}));
  dice.script({0.99, 0.5, 0.1});
  run_until([this] { return fight.player().status("poison") > 0; }, 1.6);
  EXPECT_EQ(fight.turn_count(), 0);
  EXPECT_EQ(fight.player().status("poison"), 3);
  EXPECT_TRUE(logged("白啸张口喷出一蓬毒雾，你中了毒！"));
  EXPECT_EQ(std::count(rec.sounds.begin(), rec.sounds.end(), "whoosh"), 1);
}

TEST_F(FightClock, PoisonTicksAtTheStartOfEachTurn) {
  rules.level_ = 3;
  begin(Json::array({foe("山贼", 500, 12, 3, 1)}));
  // Poison is charged as its bearer's turn begins, and its count drops by one. The foe at speed 1
  // has only a tenth of its bar by the player's first turn, so its own poison is still untouched
  // then.
  fight.player().set_status("poison", 3);
  enemy().set_status("poison", 2);
  ASSERT_TRUE(to_player_turn());
  EXPECT_EQ(fight.player().hp, 200 - 14);
  EXPECT_EQ(fight.player().status("poison"), 2);
  EXPECT_TRUE(logged("沈砚受毒气侵蚀，损失 14 点气血。"));
  ASSERT_FALSE(rec.floats.empty());
  EXPECT_EQ(std::get<1>(rec.floats.back()), 14);

  // A foe's turn costs it six.
  fight.toggle_auto();
  // The foe needs 20 seconds to fill its bar, so the player is put on auto to keep the clock from
  // waiting for a move.
  run_until([this] { return enemy().status("poison") < 2; }, 30.0);
  EXPECT_TRUE(logged("山贼受毒气侵蚀，损失 6 点气血。"));
}

// Poison is taken before the player is asked for a move, so a fatal tick ends the fight with no
// turn open. The health written back is 0, not a negative number.
TEST_F(FightClock, PoisonThatEmptiesThePlayerLosesTheFight) {
  rules.hp_ = 10;
  begin(Json::array({foe("山贼", 500, 12, 3, 1)}));
  fight.player().set_status("poison", 1);
  run_until([this] { return fight.ended(); }, 3.0);
  EXPECT_TRUE(fight.ended());
  EXPECT_TRUE(logged("—— 败 ——"));
  EXPECT_EQ(rules.run_hp, 0);
  EXPECT_FALSE(fight.manual_turn()) << "a player who fell is not asked for a move";
  run_until([this] { return !rec.handed.empty(); }, 2.0);
  ASSERT_EQ(rec.handed.size(), 1u);
  EXPECT_EQ(rec.handed[0], rules::HandOff::lost);
}

TEST_F(FightClock, AStunnedFoeLosesOneTurnAndASealedFoeTwo) {
  // At speed 0 the player never gets a turn, so each turn here is the foe's, one every two
  // seconds. The time limits follow from that: 2.1 for one turn, 4.2 for two.
  rules.spd_ = 0;
  begin(Json::array({foe("甲", 500, 12, 3, 10)}));
  enemy().set_status("stun", 1);
  run_until([this] { return logged("甲动弹不得。"); }, 2.1);
  EXPECT_TRUE(logged("甲动弹不得。"));
  EXPECT_EQ(enemy().status("stun"), 0);
  // The two statuses end differently: a used-up stun remains as an entry of 0, while a spent seal
  // is removed. To learn whether a stun still works, read its count, as has() stays true.
  EXPECT_TRUE(enemy().has("stun")) << "a count at 0 stays in the record";

  enemy().set_status("seal", 2);
  const std::string sealed = "甲穴道被封，这一回合只能立在原地运气。";
  run_until([&] { return count_logged(sealed) == 2; }, 4.2);
  EXPECT_EQ(count_logged(sealed), 2);
  EXPECT_FALSE(enemy().has("seal")) << "a seal run out is taken off";
  for (const std::string& l : fight.log()) EXPECT_EQ(l.find("甲挥击"), std::string::npos);
  dice.script({0.99, 0.5});
  run_until([&] { return logged(struck("甲", 9)); }, 2.5);
  EXPECT_TRUE(logged(struck("甲", 9))) << "the third turn strikes again";
}

// The first fight is left with auto on, a cooldown, a wounded and weakened foe and a blow in
// preparation. A new begin has to clear all of it, including what is already scheduled.
TEST_F(FightClock, ASecondFightStartsCleanAndNothingOfTheFirstActsOnIt) {
  rules.spd_ = 1;
  begin(Json::array({foe("甲", 500, 12, 3, 10)}), Json{{"type", "event"}, {"enemy_id", "bandit"}});
  fight.toggle_auto();
  enemy().hp = 123;
  enemy().set_status("weaken", 2);
  fight.do_move(move("cd", 1.0, Json::object(), 0, 3));
  run_until([this] { return fight.busy() && !fight.awaiting_player(); }, 3.0);
  ASSERT_TRUE(fight.busy()) << "the first fight's foe is winding up";

  begin(Json::array({foe("乙", 300, 12, 3, 1)}));
  EXPECT_FALSE(fight.ended());
  EXPECT_TRUE(fight.active());
  EXPECT_FALSE(fight.busy());
  EXPECT_FALSE(fight.auto_on());
  EXPECT_TRUE(fight.cd().empty());
  EXPECT_EQ(fight.turn_count(), 0);
  ASSERT_EQ(fight.enemies().size(), 1u);
  EXPECT_EQ(enemy().hp, 300);
  EXPECT_TRUE(enemy().statuses.empty());
  EXPECT_EQ(fight.log().front(), "战斗开始！");
  // Within one second, speed 1 brings a bar to only 50 of 1000, so nobody in the new fight can
  // act. Any lost health or extra log line would come from the old one.
  fight.tick(1.0);
  EXPECT_EQ(fight.player().hp, 200) << "the old wind-up never lands";
  EXPECT_EQ(fight.log().size(), 1u);

  // A won fight's hand-over does not reach the fight that follows it.
  begin(Json::array());
  fight.tick(0.1);
  ASSERT_TRUE(fight.ended());
  begin(Json::array({foe("丙", 300, 12, 3, 1)}));
  // Two seconds cover the moment at which the won fight would have handed over.
  fight.tick(2.0);
  EXPECT_TRUE(rec.handed.empty());
}

// A missing attack becomes 10, defence 0 and speed 8, and the maximum health is taken from the
// given health. Without any health the foe starts at 1, so it counts as living, unlike one given 0
// outright.
TEST_F(FightClock, TheEnemyCopiesAreTakenWithDefaults) {
  const Json given = Json::array({Json{{"name", "无名"}, {"hp", 40}, {"boss", true}, {"ai", "assasin"}}});
  begin(given);
  EXPECT_EQ(enemy().max_hp, 40);
  EXPECT_EQ(enemy().atk, 10);
  EXPECT_EQ(enemy().def, 0);
  EXPECT_EQ(enemy().spd, 8);
  EXPECT_TRUE(enemy().boss);
  enemy().hp = 1;
  EXPECT_EQ(util::get_int(given[0], "hp"), 40) << "the caller's list is left as it was";
  begin(Json::array({Json{{"name", "空"}}}));
  EXPECT_EQ(enemy().hp, 1);
  EXPECT_EQ(enemy().max_hp, 1);
}

TEST_F(FightClock, AFoeFelledWhileItWindsUpStrikesNoMore) {
  rules.spd_ = 0;
  begin(Json::array({foe("甲", 500, 12, 3, 10), foe("乙", 500, 12, 3, 1)}));
  run_until([this] { return fight.busy(); }, 2.1);
  ASSERT_TRUE(fight.busy());
  // The second foe stays alive so that the fight isn't won at this point, and at speed 1 it is far
  // from a turn of its own. Once the wind-up time has passed the fight must be free again, with no
  // blow landed.
  enemy(0).hp = 0;
  fight.tick(rules::Fight::WIND_UP);
  EXPECT_FALSE(fight.busy());
  for (const std::string& l : fight.log()) EXPECT_EQ(l.find("挥击"), std::string::npos) << l;
  EXPECT_EQ(fight.player().hp, 200);
}

}  // namespace yc::test
