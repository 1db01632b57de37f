// The fight over a real run: the moves it offers, the passives it reads, what it writes back,
// the revival pill from the bag and a win paid by the rules engine.
#include <gtest/gtest.h>

#include <memory>

#include "fight_fixture.h"
#include "game/fight_game.h"
#include "game/game_state_combat.h"
#include "game/game_state_companions.h"
#include "story_fixture.h"

namespace yc::test {

namespace {
// Builds the fight rules over the run's own game object. The tests change run_state() after SetUp
// has made the rules and still see the effect through rules(), so the rules have to read the run
// when asked and not keep a copy from construction.
class FightOverRun : public StoryWorld {
 protected:
  void SetUp() override {
    StoryWorld::SetUp();
    fresh();
    rules_ = std::make_unique<rules::GameFightRules>(*game);
  }
  // Held by pointer because the rules need *game, which is ready only once the base SetUp has run.
  std::unique_ptr<rules::GameFightRules> rules_;
  rules::GameFightRules& rules() { return *rules_; }
};
}  // namespace

TEST_F(FightOverRun, MovesAreTheOuterArtsThenTheCustomArtsWithTheirLinks) {
  // Three arts are known but only youshen turns up among the moves, so knowing an art is not
  // enough to be offered it in a fight.
  game->run_state()["arts"] = Json{{"taxue", {{"level", 1}, {"pro", 0}}},
                                   {"youshen", {{"level", 1}, {"pro", 0}}},
                                   {"hunzhen", {{"level", 1}, {"pro", 0}}}};
  // The empty name makes the label fall back to 自创招式, and the two characters in chars go with the
  // two hits expected below.
  game->run_state()["custom_arts"] = Json::array({Json{{"id", "custom_0"},
                                                       {"name", ""},
                                                       {"chars", "劈点"},
                                                       {"type", "外功"},
                                                       {"coeff", 1.5},
                                                       {"cost", 12},
                                                       {"cd", 1},
                                                       {"fx", Json::object()}}});
  const std::vector<rules::Move> moves = rules().moves();
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].id, "youshen");
  EXPECT_EQ(moves[0].label, "游身连环刺");
  EXPECT_EQ(moves[0].f.hits, 3);
  EXPECT_EQ(moves[0].f.vemo, std::vector<std::string>{"游身"});
  EXPECT_EQ(moves[1].id, "custom_0");
  EXPECT_EQ(moves[1].label, "自创招式");
  EXPECT_EQ(moves[1].f.vemo, std::vector<std::string>{"乘势"}) << "劈 (刚) leads into 点 (疾)";
  EXPECT_EQ(moves[1].f.hits, 2);
}

TEST_F(FightOverRun, PassivesAndTheFlightBonusComeFromTheKnownArts) {
  game->run_state()["arts"] = Json{{"shouyuan", {{"level", 1}, {"pro", 0}}}, {"lingbo", {{"level", 1}, {"pro", 0}}}};
  const rules::FightPassives p = rules().passives();
  EXPECT_EQ(p.hp_regen, 8);
  EXPECT_DOUBLE_EQ(p.mp_on_hit, 0.25);
  EXPECT_TRUE(p.last_stand);
  EXPECT_DOUBLE_EQ(rules().escape_bonus(), 0.15);
}

TEST_F(FightOverRun, TheRevivalPillComesFromTheBagUnlessOneWasTakenAlready) {
  ScriptedDice dice;
  rules::Fight fight(rules(), dice);
  game->add_item("xuming", 2);
  // Gives the run two sources of revival at once, the flag and two pills, so the order in which
  // they are used shows.
  game->run_state()["flags"]["revive_ready"] = true;
  fight.start(Json::array({Json{{"name", "甲"}, {"hp", 50}}}), Json{{"type", "trial"}});
  fight.open();
  fight.player().hp = 0;
  // Reports a defeat, yet the fight stays active because the flag is spent first: the bag still
  // holds 2 and the flag's key is removed, not just set to false.
  fight.finish(false);
  EXPECT_TRUE(fight.active());
  EXPECT_EQ(game->count_item("xuming"), 2);
  EXPECT_FALSE(util::get_map(game->run_state(), "flags").contains("revive_ready"));
  EXPECT_EQ(game->hp(), game->max_hp() / 2);

  // With the flag gone, the second fall takes a pill from the bag, 2 down to 1.
  fight.player().hp = 0;
  fight.finish(false);
  EXPECT_TRUE(fight.active());
  EXPECT_EQ(game->count_item("xuming"), 1);
}

TEST_F(FightOverRun, AWinWritesTheVitalsBackAndIsPaidByTheRulesEngine) {
  ScriptedDice dice;
  rules::Fight fight(rules(), dice);
  // The local hides the fixture's money(), even inside its own initializer, so the call needs
  // this->.
  const int64_t money = this->money();
  fight.start(Json::array({game->combat().enemy_for("bandit")}), Json{{"type", "event"}, {"enemy_id", "bandit"}});
  fight.open();
  // Set by hand on the fighter alone, so finding 37 and 5 in the game afterwards proves the
  // write-back.
  fight.player().hp = 37;
  fight.player().mp = 5;
  // Nobody calls finish here; the tick itself has to notice that the last enemy is down and settle
  // the win.
  fight.enemies()[0].hp = 0;
  {
    util::LogCapture quiet;
    fight.tick(0.02);
  }
  EXPECT_TRUE(fight.ended());
  EXPECT_EQ(game->hp(), 37);
  EXPECT_EQ(game->mp(), 5);
  EXPECT_GT(this->money(), money);
  EXPECT_EQ(stat("kills"), 1);
}

TEST_F(FightOverRun, TheAssistIsTheActiveCompanionsOwnRollAndHealsFromItsSecondLevel) {
  EXPECT_TRUE(rules().companion_assist().name.empty()) << "nobody travels along";
  game->run_state()["npc"]["tie"] = Json{{"favor", 40}, {"hate", 0}, {"known", true}};
  {
    util::LogCapture quiet;
    ASSERT_TRUE(util::get_bool(game->companions().companion_recruit("tie"), "ok"));
  }
  game->run_state()["companions"]["tie"]["lv"] = 2;  // 铁横江 has no healing share of his own
  int heals = 0;
  // Each call rolls afresh, so name and art must hold for every roll while a heal needs to show up
  // just once. Even at a 5% chance, 200 misses in a row would happen about once in 28,000 runs.
  for (int i = 0; i < 200; ++i) {
    const rules::Assist a = rules().companion_assist();
    EXPECT_EQ(a.name, "铁横江");
    EXPECT_EQ(a.art, "横刀断水");
    heals += a.heal > 0;
  }
  EXPECT_GT(heals, 0);
}

}  // namespace yc::test
