// Foes scaled to the player, the start of a fight, and what a victory pays by its context.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/game_state_combat.h"
#include "game/game_state_growth.h"
#include "rules/foes.h"
#include "rules_fixture.h"
#include "run_fixture.h"
#include "story_fixture.h"
#include "util/fmt.h"

namespace yc::test {

namespace {

// Exercises foe scaling, the start of fights and the settling of wins and losses, without a blow
// being struck: the outcome is handed straight to the combat rules as a context object. The
// context's type and foe id decide what is paid, which flags are set and whether an ending
// follows. Results are then read back from the run state, the log and the recorded fights and
// endings. All of that lives in one shared game, so the table-driven tests that settle fights call
// fresh() before each row.
class Combat : public StoryWorld {
 protected:
  void SetUp() override {
    StoryWorld::SetUp();
    fresh();
  }
  void set_level(int64_t lv) { game->run_state()["player"]["level"] = lv; }
  // A foe that was never beaten reads as 0, and so does the empty id of a context without a foe;
  // the victory table relies on both.
  int64_t codex_enemy(const char* id) const {
    return util::get_int(util::get_map(util::get_map(game->run_state(), "codex"), "enemy"), id);
  }
  // Settles a victory with no fight started beforehand, so what follows comes from the context and
  // the run state alone. The log capture lives until the function returns and so spans the whole
  // settlement.
  void win(const Json& ctx) {
    util::LogCapture quiet;
    game->combat().on_combat_win(ctx);
  }
};

}  // namespace

TEST_F(Combat, FoesScaleByTheGapBetweenTheirLevelAndThePlayers) {
  struct Case {
    const char* foe;
    int64_t player_level;
    int64_t hp, atk, def, spd, exp, money;
    double scale;
  };
  // The bandit rows fit a scale of 1 + 0.2 × (player level − 2). At level 10 that is 2.6, so 95 hp
  // become 247 and 12 attack become 31.2, rounded to 31; at level 1 it is 0.8, giving 76 hp and
  // 9.6 attack, rounded to 10. Speed hardly moves, from 10 to 11 at 2.6, so it does not take the
  // full factor.
  const Case cases[] = {
      {"bandit", 1, 76, 10, 2, 10, 31, 17, 0.8},     {"bandit", 10, 247, 31, 8, 11, 101, 55, 2.6},
      {"bandit", 2, 95, 12, 3, 10, 39, 21, 1.0},     {"mojiao_elder", 1, 1024, 71, 18, 29, 1015, 558, 0.8},
      {"baixiao", 9, 545, 37, 9, 17, 334, 184, 1.0},
  };
  for (const Case& c : cases) {
    set_level(c.player_level);
    const Json f = game->combat().enemy_for(c.foe);
    EXPECT_EQ(util::get_int(f, "hp"), c.hp) << c.foe << " at " << c.player_level;
    EXPECT_EQ(util::get_int(f, "max_hp"), c.hp) << c.foe << " at " << c.player_level;
    EXPECT_EQ(util::get_int(f, "atk"), c.atk) << c.foe << " at " << c.player_level;
    EXPECT_EQ(util::get_int(f, "def"), c.def) << c.foe << " at " << c.player_level;
    EXPECT_EQ(util::get_int(f, "spd"), c.spd) << c.foe << " at " << c.player_level;
    EXPECT_EQ(util::get_int(f, "exp"), c.exp) << c.foe << " at " << c.player_level;
    EXPECT_EQ(util::get_int(f, "money"), c.money) << c.foe << " at " << c.player_level;
    EXPECT_DOUBLE_EQ(util::get_num(f, "scale"), c.scale) << c.foe << " at " << c.player_level;
  }
  EXPECT_EQ(util::get_int(shipped().enemy("bandit"), "hp"), 95) << "the catalogue row is left alone";
  EXPECT_TRUE(game->combat().enemy_for("ghost").empty());
  // A gap of thirty levels still gives 1.0 here: a level of zero switches scaling off.
  EXPECT_DOUBLE_EQ(rules::foe_scale(0, 30), 1.0);
  // A foe marked fixed keeps its 50 hp despite the gap from 3 to 40. It still gains max_hp, copied
  // from hp, but no scale key, so readers of a foe must not count on that key.
  const Json fixed =
      rules::scale_foe(Json::parse(R"({"id": "m", "name": "镜", "lv": 3, "hp": 50, "atk": 9, "fixed": true})"), 40);
  EXPECT_EQ(util::get_int(fixed, "hp"), 50);
  EXPECT_EQ(util::get_int(fixed, "max_hp"), 50);
  EXPECT_FALSE(fixed.contains("scale"));
}

TEST_F(Combat, AFightStartsOnlyAgainstFoesThatExist) {
  // The unknown id is dropped and the fight goes ahead with the bandit alone. Its 76 hp show that
  // foes are scaled on the way in, as a new run at level 1 gives 95 × 0.8.
  game->start_combat(Json::array({"bandit", "ghost"}), Json{{"type", "event"}});
  ASSERT_EQ(fights.size(), 1u);
  ASSERT_EQ(fights[0].first.size(), 1u);
  EXPECT_EQ(util::get_int(fights[0].first[0], "hp"), 76);
  EXPECT_EQ(util::get_str(fights[0].second, "type"), "event");
  EXPECT_EQ(stat("fights"), 1);
  EXPECT_EQ(last_log(), "战斗开始：山道匪徒");

  // With no foe left after the unknown ids are dropped, nothing starts: no fight is recorded and
  // the count stays at 1. The second call passes a bare id instead of a list.
  game->start_combat(Json::array({"ghost"}));
  game->start_combat("ghost");
  EXPECT_EQ(fights.size(), 1u);
  EXPECT_EQ(stat("fights"), 1);

  // A list may mix ready-made foe objects with catalogue ids. The object keeps its hp and attack
  // and has max_hp filled in from hp; a call without a context still hands over an object, not
  // null.
  game->start_combat(Json::array({Json::parse(R"({"name": "心魔", "hp": 300, "atk": 40})"), "beast"}));
  ASSERT_EQ(fights.size(), 2u);
  EXPECT_EQ(util::get_int(fights[1].first[0], "max_hp"), 300) << "a ready foe is taken as it is";
  EXPECT_EQ(util::get_int(fights[1].first[0], "atk"), 40);
  EXPECT_EQ(last_log(), "战斗开始：心魔、赤鳞妖蟒");
  EXPECT_TRUE(fights[1].second.is_object());
}

TEST_F(Combat, AVictoryPaysTheFoeAndTheConsequencesOfItsContext) {
  struct Case {
    const char* what;
    Json ctx;
    Json patch;
    int64_t money;  // silver the victory pays in all
    std::function<void()> check;
  };
  // The money column is the sum of the foe's own silver and the reward of the context. A bandit
  // met at level 2 has scale 1.0 and pays 21, and the errand adds 40. Rows without an enemy_id pay
  // the context's part alone, which is 0 for the two land bosses and 120 for the first endless
  // floor.
  const Case cases[] = {
      {"an event fight", {{"type", "event"}, {"enemy_id", "beast"}}, Json::object(), 37, [] {}},
      {"no type", {{"enemy_id", "beast"}}, Json::object(), 37, [] {}},
      {"the 江南 boss",
       {{"type", "jiang_boss"}, {"enemy_id", "mojiao_envoy"}},
       Json::object(),
       880,
       [this] {
         EXPECT_EQ(flag("j5"), "win");
         EXPECT_EQ(flag("j_end"), "champion");
       }},
      {"the 中原 boss",
       {{"type", "zhongyuan_boss"}},
       Json::object(),
       0,
       [this] {
         EXPECT_EQ(flag("l_end"), "open");
         EXPECT_EQ(flag("z5_open"), 1);
       }},
      {"the 塞北 boss without intent",
       {{"type", "saibei_boss"}},
       Json::object(),
       0,
       [this] {
         EXPECT_EQ(flag("s_end"), "open");
         EXPECT_EQ(flag("s5_open"), 1);
       }},
      {"the 塞北 boss taking the land",
       {{"type", "saibei_boss"}},
       {{"flags", {{"s_end_intent", "take"}}}},
       0,
       [this] { EXPECT_EQ(flag("s_end"), "take"); }},
      {"the daily challenge",
       {{"type", "challenge"}, {"enemy_id", "jiang_raider"}, {"challenge_id", "c_raid"}},
       Json::object(),
       220,
       [this] {
         const Json& ch = util::get_map(game->run_state(), "challenge");
         EXPECT_EQ(util::get_str(ch, "id"), "c_raid");
         EXPECT_EQ(util::get_str(ch, "date"), Profile::today_key());
         EXPECT_TRUE(util::get_bool(ch, "done"));
         EXPECT_EQ(counter("challenge"), 1);
         // The foe itself pays nothing in a challenge, so the whole 220 silver of this row is the
         // challenge's reward.
         EXPECT_TRUE(logged("击退水匪·刀疤七，获经验 0、银两 0。"));
         EXPECT_TRUE(logged("今日挑战「水匪夜袭」已了结。"));
       }},
      {"an endless floor",
       {{"type", "endless"}, {"wave", 1}},
       Json::object(),
       120,
       [this] {
         EXPECT_EQ(util::get_int(util::get_map(game->run_state(), "endless"), "wave"), 2);
         EXPECT_EQ(util::get_int(util::get_map(game->run_state(), "endless"), "best"), 1);
       }},
      {"a sword-sect errand",
       {{"type", "sect_task"}, {"sect", "sword"}, {"enemy_id", "bandit"}},
       {{"player", {{"level", 2}}}},
       21 + 40,
       [this] {
         EXPECT_EQ(util::get_int(game->run_state(), "contrib"), 20);
         EXPECT_EQ(flag("sword_task_done"), 1);
         EXPECT_EQ(util::get_int(util::get_map(game->run_state(), "sect_day"), "n"), 1);
         EXPECT_TRUE(logged("门派差事了结：贡献 +20、银两 +40。"));
       }},
  };
  for (const Case& c : cases) {
    fresh();
    Json patch = c.patch;
    // A merge patch changes just the keys it names: setting the level to 2 keeps the player's
    // other fields, and an empty object changes nothing. It must come after fresh(), which would
    // wipe it, and before the purse is read.
    game->run_state().merge_patch(patch);
    const int64_t money0 = money();
    const std::string foe = util::get_str(c.ctx, "enemy_id");
    win(c.ctx);
    EXPECT_EQ(money() - money0, c.money) << c.what;
    // Kills, the win counter, the codex and the quest credit hang on the foe id, not on the
    // context type. Without an id all four stay at 0, even though the context's flags and pay
    // still arrive.
    EXPECT_EQ(stat("kills"), foe.empty() ? 0 : 1) << c.what;
    EXPECT_EQ(counter("win"), foe.empty() ? 0 : 1) << c.what;
    EXPECT_EQ(codex_enemy(foe.c_str()), foe.empty() ? 0 : 1) << c.what;
    EXPECT_EQ(util::get_int(util::get_map(game->run_state(), "quest_credit"), "win:" + foe), foe.empty() ? 0 : 1)
        << c.what;
    c.check();
  }
}

TEST_F(Combat, TheFoesOfTheRoadLeaveTheirDrops) {
  int salves = 0;
  for (int i = 0; i < 200; ++i) {
    // Emptying the bag each round makes the count below this win's drop alone instead of a running
    // total. For a 0.3 chance over 200 wins the standard deviation is about 0.032, so the
    // tolerance of 0.1 leaves roughly three of them on either side.
    game->run_state()["inventory"] = Json::object();
    win(Json{{"type", "event"}, {"enemy_id", "bandit"}});
    salves += game->count_item("jinchuang");
  }
  EXPECT_NEAR(salves / 200.0, 0.3, 0.1);
  game->run_state()["inventory"] = Json::object();
  win(Json{{"type", "elite"}, {"enemy_id", "yu_qi"}});
  EXPECT_TRUE(util::get_map(game->run_state(), "inventory").empty()) << "余七 drops nothing";
}

TEST_F(Combat, TheFourthErrandOfADayPaysAtTheSecondTier) {
  set_level(2);
  game->run_state()["sect"] = "sword";
  // Three errands already stand under today's date, so the next one is the fourth and pays 70%: 20
  // contribution become 14 and 40 silver become 28. The context names no sect here, so it is taken
  // from the run state.
  game->run_state()["sect_day"] = Json{{"date", Profile::today_key()}, {"n", 3}};
  win(Json{{"type", "sect_task"}, {"enemy_id", "bandit"}});
  EXPECT_EQ(util::get_int(game->run_state(), "contrib"), 14);
  EXPECT_TRUE(logged("门派差事了结：贡献 +14、银两 +28。"));
  EXPECT_TRUE(logged("一日做上第 4 趟，门里的盘缠也薄了——这一趟按 70% 计。"));
  EXPECT_EQ(util::get_int(util::get_map(game->run_state(), "sect_day"), "n"), 4);
  EXPECT_EQ(flag("sword_task_done"), 1);
}

TEST_F(Combat, ATrialCompletesTheBreakthroughWithoutQuestCreditOrEnding) {
  // The run already carries a value in the flag that the fight with 白啸 sets; winning a trial must
  // still bring no ending.
  set_flag("c3", "flee");
  const int64_t realm = game->growth().realm_idx();
  win(Json{{"type", "trial"}, {"enemy_id", "inner_demon"}, {"mirror", true}});
  EXPECT_EQ(game->growth().realm_idx(), realm + 1);
  EXPECT_FALSE(util::get_bool(game->run_state(), "ended"));
  EXPECT_TRUE(endings.empty());
  EXPECT_TRUE(util::get_map(game->run_state(), "quest_credit").empty());
  EXPECT_EQ(stat("kills"), 0);
}

TEST_F(Combat, BeatingBaiXiaoEndsQingzhouWithHisPillInHand) {
  // At level 9 this foe has scale 1.0, which is why the log shows the unscaled 334 experience and
  // 184 silver.
  set_level(9);
  game->run_state()["world"]["demon"] = 37;
  win(Json{{"type", "main_boss"}, {"enemy_id", "baixiao"}});
  EXPECT_EQ(flag("c3"), "strike");
  EXPECT_EQ(flag("m5_done"), 1);
  EXPECT_EQ(game->count_item("xuming"), 1);
  EXPECT_TRUE(logged("白啸身侧搜得「续命丹」×1。"));
  EXPECT_TRUE(logged("击退青面无常·白啸，获经验 334、银两 184。"));
  EXPECT_TRUE(logged("白啸伏诛！"));
  ASSERT_EQ(endings.size(), 1u);
  EXPECT_EQ(util::get_str(endings[0], "id"), "qinglang");
  EXPECT_TRUE(util::get_bool(game->run_state(), "ended"));
}

TEST_F(Combat, ALostFightOrTrialIsSettledByItsContext) {
  // A first realm whose hp bonus sets the maximum hp: 245, or 1 for the floor of a trial.
  auto with_max_hp = [](double bonus) {
    // The table is copied, so the shipped catalogue stays untouched. From a base of 120, a bonus
    // of 125/120 gives 245, and −0.99 gives 1.2, cut to 1. The daily and achievement tables are
    // emptied so that none of their rows can touch the purse or the last log line.
    Json realms = shipped().table("REALMS");
    realms[0]["bonus"]["hp"] = bonus;
    return shipped_with(Json{{"REALMS", realms}, {"DAILIES", Json::array()}, {"ACHIEVEMENTS", Json::array()}});
  };
  const std::unique_ptr<Data> max_245 = with_max_hp(125.0 / 120.0), max_1 = with_max_hp(-0.99);
  struct Case {
    const Data* data;
    const char* type;
    topic::Combat::Defeat kind;
    int64_t hp, mp;
    const char* pos;
    const char* line;
  };
  const char* carried = "你力竭倒下，被过路商队救回青州城。";
  const char* trial = "心魔一散，你还站在原地，只是气息乱了——调息之后可再试。";
  // Being carried back restores 30% and a failed trial half, both cut down to whole points: 245
  // gives 73.5, so 73, or 122.5, so 122, and 90 mp give 27 or 45. With a maximum of 1, half would
  // be cut to 0, and the floor of 1 keeps the player alive. Only the carried-back player changes
  // place.
  const Case cases[] = {
      {max_245.get(), "normal", topic::Combat::Defeat::carried_back, 73, 27, "qingzhou", carried},
      {max_245.get(), "event", topic::Combat::Defeat::carried_back, 73, 27, "qingzhou", carried},
      {max_245.get(), "trial", topic::Combat::Defeat::trial_failed, 122, 45, "luoshui", trial},
      {max_1.get(), "trial", topic::Combat::Defeat::trial_failed, 1, 45, "luoshui", trial},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " at max hp "
                                    << util::get_num(c.data->table("REALMS")[0]["bonus"], "hp"));
    rebuild(*c.data);
    fresh();
    game->run_state()["player"]["mp_max_perm"] = 30;
    // Starting from 2 hp shows that the result is worked out from the maximum, not from what was
    // left.
    game->run_state()["player"]["hp"] = 2;
    ASSERT_EQ(game->max_mp(), 90);
    place("luoshui");
    const int64_t money_before = money();
    const Json world_before = util::get_map(game->run_state(), "world");
    EXPECT_EQ(game->combat().settle_defeat({{"type", c.type}}), c.kind);
    EXPECT_EQ(game->hp(), c.hp);
    EXPECT_EQ(game->mp(), c.mp);
    EXPECT_EQ(pos(), c.pos);
    EXPECT_EQ(last_log(), c.line);
    EXPECT_EQ(money(), money_before) << "a loss takes no money";
    EXPECT_EQ(util::get_map(game->run_state(), "world"), world_before) << "nor any standing";
  }
  // The last row built the game on a catalogue owned by this function, which is freed on return.
  // Rebuilding on the calm one first means the fixture is not left with a game made from freed
  // data.
  rebuild(calm_catalogue());
}

}  // namespace yc::test
