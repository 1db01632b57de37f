// The effect interpreter: what each verb does to the run and reports, the entries it drops
// with their warnings, and the art rules it uses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/game_state_arts.h"
#include "game/game_state_growth.h"
#include "game/game_state_story.h"
#include "rules/effects.h"
#include "rules_fixture.h"
#include "run_fixture.h"
#include "story_fixture.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::test {

namespace {

// Fixture whose tests start from a new run on the shipped data. apply() takes an effect list as
// JSON text and returns the interpreter's result object; anything the result does not carry is
// read from the run, the toasts or the log afterwards.
class Effects : public StoryWorld {
 protected:
  void SetUp() override {
    StoryWorld::SetUp();
    fresh();
  }
  Json apply(const char* effects) { return game->apply_effects(Json::parse(effects)); }
  int64_t world(const char* key) const { return game->story().world(key); }
  int64_t pro(const char* art) const {
    // The -1 default tells an art the run does not know from one that was just learned and stands
    // at 0.
    return util::get_int(util::get_map(util::get_map(game->run_state(), "arts"), art), "pro", -1);
  }
};

}  // namespace

// The lines in the result are compared exactly and in order. Effects with an empty list here may
// still write to the run's own log or raise a toast, as learning an art and taking a quest do;
// their check function looks there.
TEST_F(Effects, EveryVerbChangesTheRunAndReportsItsLines) {
  struct Case {
    const char* effects;
    std::vector<std::string> lines;
    std::function<void()> check;
  };
  // A fresh run holds 50 silver, one 回气丹 and one 金疮药, so gaining two gives 3 and losing five
  // reports a loss of one. A change of nothing gives no line, except for the world values, which
  // report +0 as well. The plot step does not go back: 3 followed by 2 leaves 3. The world values
  // stop at 100, so peace +90 ends there.
  const Case cases[] = {
      {R"([["money", 50]])", {"银两 +50。"}, [this] { EXPECT_EQ(money(), 100); }},
      {R"([["money", 0]])", {}, [this] { EXPECT_EQ(money(), 50); }},
      {R"([["item", "huiqi", 2]])", {"获得「回气丹」×2。"}, [this] { EXPECT_EQ(game->count_item("huiqi"), 3); }},
      {R"([["item", "jinchuang", -5]])", {"失去「金疮药」×1。"}, [this] { EXPECT_FALSE(game->has_item("jinchuang")); }},
      {R"([["item", "xuming", -1]])", {}, [this] { EXPECT_EQ(game->count_item("xuming"), 0); }},
      {R"([["exp", 70], ["heal_pct", 100]])",
       {},
       [this] {
         // Entries apply in list order: the experience raises the level first, and the heal that
         // follows fills up to the new maximum, not the old one.
         EXPECT_EQ(game->level(), 2);
         EXPECT_EQ(game->hp(), game->max_hp()) << "a following entry sees the level gained";
       }},
      {R"([["hp", -500], ["mp", -20]])",
       {},
       [this] {
         // Health stops at 0 however large the loss, and reaching 0 is what counts as downed.
         EXPECT_EQ(game->hp(), 0);
         EXPECT_TRUE(game->is_downed());
         EXPECT_EQ(game->mp(), game->max_mp() - 20);
       }},
      {R"([["flag", "m2", "keep"], ["choice", "j_end", "mengzhu"], ["flag", "hooded", 2]])",
       {},
       [this] {
         EXPECT_EQ(flag("m2"), "keep");
         EXPECT_EQ(flag("j_end"), "mengzhu");
         EXPECT_EQ(flag("hooded"), 2);
       }},
      {R"([["plot", 3], ["plot", 2]])", {}, [this] { EXPECT_EQ(util::get_int(game->run_state(), "plot"), 3); }},
      {R"([["world", "fame", 0]])", {"江湖声望 +0。"}, [this] { EXPECT_EQ(game->story().chron_count("world"), 0); }},
      {R"([["world", "demon", -3]])", {"魔教势力 -3。"}, [this] { EXPECT_EQ(game->story().chron_count("world"), 0); }},
      {R"([["world", "demon", -4]])",
       {"魔教势力 -4。"},
       [this] {
         // The value starts at 50, so -4 leaves 46. A shift of 3 is reported but not chronicled
         // while one of 4 is, which puts the threshold between them; the two cases above and this
         // one must change together if it moves.
         EXPECT_EQ(world("demon"), 46);
         ASSERT_EQ(game->story().chron_count("world"), 1);
         const Json entry = game->story().chron_list("world")[0];
         EXPECT_EQ(util::get_str(entry, "t"), "魔教势力");
         EXPECT_EQ(util::get_str(entry, "x"), "-4 → 46。" + game->story().world_band("demon"));
       }},
      {R"([["world", "peace", 90]])", {"百姓安定 +90。"}, [this] { EXPECT_EQ(world("peace"), 100); }},
      {R"([["favor", "zhao", 12]])", {}, [this] { EXPECT_EQ(game->favor("zhao"), 12); }},
      {R"([["learn", "lingbo"], ["learn", "lipi"]])",
       {},
       [this] {
         // An unknown art is added at 0. Learning one the run already has, as 力劈华山 here, adds 25
         // proficiency instead and logs a different line.
         EXPECT_EQ(pro("lingbo"), 0);
         EXPECT_EQ(pro("lipi"), 25);
         EXPECT_TRUE(logged("习得武学「凌波微步」！"));
         EXPECT_EQ(last_log(), "「力劈华山」熟练度提升。");
       }},
      {R"([["unlock4", true]])",
       {"四字绝学之门，已然开启。"},
       [this] { EXPECT_TRUE(util::get_bool(util::get_map(game->run_state(), "combo_unlock"), "len4")); }},
      {R"([["unlock_map", "ferry_known"]])",
       {"舆图上浮现出一条新的路径。"},
       [this] { EXPECT_TRUE(util::get_bool(util::get_map(game->run_state(), "map_secrets"), "ferry_known")); }},
      {R"([["contrib", 30]])",
       {"门派贡献 +30。"},
       [this] { EXPECT_EQ(util::get_int(game->run_state(), "contrib"), 30); }},
      {R"([["art_pro", 10]])",
       {},
       [this] {
         // The art that gains is picked at random, so the sum is checked instead of one art. The
         // four starting arts stand at 0; a missing one would count as -1 and make the total come
         // out short of 10.
         int64_t total = 0;
         for (const char* a : {"lipi", "youshen", "hunzhen", "taxue"}) total += pro(a);
         EXPECT_EQ(total, 10) << "one known art gains the amount";
       }},
      {R"([["quest", "s_ferry"]])",
       {},
       [this] {
         EXPECT_EQ(flag("qstage_s_ferry"), 0);
         EXPECT_FALSE(toasts.empty());
       }},
      {R"([["quest_done", "m1_rumor"]])",
       {},
       [this] {
         // The quest is walked forward through its stages to 2 and then marked done, so both flags
         // are left behind, not just the final one.
         EXPECT_EQ(flag("qdone_m1_rumor"), 1);
         EXPECT_EQ(flag("qstage_m1_rumor"), 2);
       }},
  };
  for (const Case& c : cases) {
    fresh();
    // Created after fresh() so that the capture holds what applying the effects logs and nothing
    // from starting the run. An [EFFECT] line here would mean that a well-formed entry was
    // dropped.
    util::LogCapture quiet;
    const Json r = apply(c.effects);
    EXPECT_EQ(lines(r), c.lines) << c.effects;
    for (const auto& l : quiet.lines()) EXPECT_FALSE(util::starts_with(l, "[EFFECT]")) << c.effects << ": " << l;
    c.check();
  }
}

TEST_F(Effects, TheResultCarriesTheFightMoveAndWalkBackForTheCaller) {
  struct Case {
    const char* effects;
    const char* combat;
    const char* type;
    const char* move;
    bool abort, cont;
  };
  // For repeated entries the later one wins: two fights leave the second enemy, two moves the
  // second place. The fight type is kept apart from the enemy, though, so a later fight that names
  // no type keeps the earlier one: "main_boss" stays while the enemy becomes "bandit".
  const Case cases[] = {
      {"[]", "", "event", "", false, false},
      {R"([["combat", "bandit"]])", "bandit", "event", "", false, false},
      {R"([["combat", "bandit"], ["combat", "bandit_chief", "elite"]])", "bandit_chief", "elite", "", false, false},
      {R"([["combat", "baixiao", "main_boss"], ["combat", "bandit"]])", "bandit", "main_boss", "", false, false},
      {R"([["move", "inn"], ["move", "road"]])", "", "event", "road", false, false},
      {R"([["money", 10], ["continue", true]])", "", "event", "", false, true},
      {R"([["exp", 10], ["abort", true]])", "", "event", "", true, false},
  };
  for (const Case& c : cases) {
    const Json r = apply(c.effects);
    EXPECT_EQ(util::get_str(r, "combat"), c.combat) << c.effects;
    EXPECT_EQ(util::get_str(r, "combat_type"), c.type) << c.effects;
    EXPECT_EQ(util::get_str(r, "move"), c.move) << c.effects;
    EXPECT_EQ(util::get_bool(r, "abort"), c.abort) << c.effects;
    EXPECT_EQ(util::get_bool(r, "continue"), c.cont) << c.effects;
  }
  // Comparing the whole object pins the set of keys and their defaults, and shows that nothing
  // from the earlier calls leaks into a new result, since the run is not restarted between them.
  const Json empty = apply("[]");
  EXPECT_EQ(empty, Json::parse(R"({"combat": "", "combat_type": "event", "move": "", "abort": false,
                                    "continue": false, "lines": []})"));
  EXPECT_EQ(pos(), "qingzhou") << "a move is only reported";
  EXPECT_TRUE(fights.empty()) << "a fight is only reported";
}

TEST_F(Effects, MalformedAndDanglingEntriesAreDroppedWithTheirWarningAndTheRestApply) {
  struct Case {
    const char* entry;
    std::string warning;
  };
  // The cases follow the checks from the outside in: the entry must be a list starting with a
  // text, its verb must be known, it must have enough parts, and its target must exist. The count
  // in the warning includes the verb itself, so ["money"] has 1 of the 2 it needs.
  const Case cases[] = {
      {R"("money")", "[EFFECT] 效果写法非法，已跳过：money"},
      {"[]", "[EFFECT] 效果写法非法，已跳过：[]"},
      {"[5, 1]", "[EFFECT] 效果写法非法，已跳过：[5, 1]"},
      {R"(["ap", 5])", "[EFFECT] 未知效果运算符「ap」，已跳过：[\"ap\", 5]"},
      {R"(["item", "huiqi"])", "[EFFECT]「item」参数不足（需要 3 个，实际 2 个），已跳过：[\"item\", \"huiqi\"]"},
      {R"(["money"])", "[EFFECT]「money」参数不足（需要 2 个，实际 1 个），已跳过：[\"money\"]"},
      {R"(["item", "no_such", 1])", "[EFFECT] 物品「no_such」不存在，已跳过该效果"},
      {R"(["learn", "no_art"])", "[EFFECT] 武学「no_art」不存在，已跳过该效果"},
      {R"(["combat", "ghost"])", "[EFFECT] 敌人「ghost」不存在，已跳过该效果"},
      {R"(["escape", "ghost"])", "[EFFECT] 敌人「ghost」不存在，已跳过该效果"},
      {R"(["move", "nowhere"])", "[EFFECT] 地图节点「nowhere」不存在，已跳过该效果"},
      {R"(["quest", "no_quest"])", "[EFFECT] 任务「no_quest」不存在，已跳过该效果"},
      {R"(["quest_done", "no_quest"])", "[EFFECT] 任务「no_quest」不存在，已跳过该效果"},
      {R"(["favor", "nobody", 5])", "[EFFECT] NPC「nobody」不存在，已跳过该效果"},
      {R"(["world", "luck", 5])", "[EFFECT] 世界状态键「luck」非法，已跳过该效果"},
      {R"(["unlock_map", ""])", "[EFFECT] unlock_map 目标为空，已跳过"},
  };
  for (const Case& c : cases) {
    fresh();
    // The bad entry stands between two good ones. Silver going from 50 to 100 shows the list was
    // started, and 10 experience shows it went on past the bad entry instead of stopping there.
    const std::string list = std::string(R"([["money", 50], )") + c.entry + R"(, ["exp", 10]])";
    util::LogCapture cap;
    const Json r = apply(list.c_str());
    EXPECT_EQ(cap.lines(), std::vector<std::string>{c.warning}) << c.entry;
    EXPECT_EQ(lines(r), std::vector<std::string>{"银两 +50。"}) << c.entry;
    EXPECT_EQ(money(), 100) << c.entry;
    EXPECT_EQ(game->growth().exp(), 10) << c.entry;
    EXPECT_EQ(util::get_str(r, "combat"), "") << c.entry;
    EXPECT_EQ(util::get_str(r, "move"), "") << c.entry;
  }
  // effect_valid logs the warning itself, so asking is not silent: the valid entry adds no line
  // and the dangling move adds the one counted here.
  util::LogCapture cap;
  EXPECT_TRUE(rules::effect_valid(game->data(), "money", Json::parse(R"(["money", 1])")));
  EXPECT_FALSE(rules::effect_valid(game->data(), "move", Json::parse(R"(["move", "nowhere"])")));
  EXPECT_EQ(cap.lines().size(), 1u);
}

// The reported amount is the difference in the purse, not the amount asked for. With 30 silver a
// loss of 80 reports 30, a further loss reports nothing, and a gain of 80 that begins 5 below the
// maximum reports 5.
TEST_F(Effects, ALossReportsOnlyWhatWasActuallyTaken) {
  game->run_state()["player"]["money"] = 30;
  EXPECT_EQ(lines(apply(R"([["money", -80]])")), std::vector<std::string>{"银两 -30。"});
  EXPECT_EQ(money(), 0);
  EXPECT_TRUE(lines(apply(R"([["money", -10]])")).empty()) << "nothing left to lose";
  game->run_state()["player"]["money"] = GameState::MONEY_MAX - 5;
  EXPECT_EQ(lines(apply(R"([["money", 80]])")), std::vector<std::string>{"银两 +5。"});
}

TEST_F(Effects, AGambleStakesSixtyToTwoHundredFortyAndMovesFame) {
  int wins = 0;
  for (int i = 0; i < 300; ++i) {
    // Silver and fame are set back before each round so that every difference belongs to one
    // gamble. 1000 covers the largest stake of 240, so no loss is cut short here. From 30, fame
    // goes to 32 on a win and to 27 on a loss.
    game->run_state()["player"]["money"] = 1000;
    game->run_state()["world"]["fame"] = 30;
    const Json r = apply(R"([["gamble", true]])");
    const int64_t moved = money() - 1000;
    const int64_t stake = moved < 0 ? -moved : moved;
    EXPECT_TRUE(stake == 60 || stake == 120 || stake == 180 || stake == 240) << stake;
    ASSERT_EQ(lines(r).size(), 1u);
    if (moved > 0) {
      ++wins;
      EXPECT_EQ(lines(r)[0], util::fmt("手气正旺，赢了 %d 两银子的彩头。", stake));
      EXPECT_EQ(world("fame"), 32);
    } else {
      EXPECT_EQ(lines(r)[0], util::fmt("庄家使了诈，你输了 %d 两。", stake));
      EXPECT_EQ(world("fame"), 27);
    }
  }
  // The outcome is random, so the count gets a wide band: 131 to 199 wins in 300 rounds, or
  // roughly 44 to 66 in a hundred.
  EXPECT_GT(wins, 130);
  EXPECT_LT(wins, 200);
  bool lost_purse = false;
  // 20 silver is below the smallest stake, so a loss empties the purse and must report 20, not the
  // stake. A round may be won instead, which is why it is tried up to 40 times and stops at the
  // first loss.
  for (int i = 0; i < 40 && !lost_purse; ++i) {
    game->run_state()["player"]["money"] = 20;
    const Json r = apply(R"([["gamble", true]])");
    if (money() == 0) {
      lost_purse = true;
      EXPECT_EQ(lines(r), std::vector<std::string>{"庄家使了诈，你输了 20 两。"})
          << "a loss names what was there to lose";
    }
  }
  EXPECT_TRUE(lost_purse);
}

TEST_F(Effects, AnEscapeSucceedsWithTheDodgeChanceElseTheFightComes) {
  place("qingzhou", "day", "sunny");
  game->run_state()["arts"] = Json::object();
  // The counts below rest on this chance: 1000 tries at 5% give 50 escapes on average with a
  // spread of about 7, so the band from 26 to 79 leaves more than three spreads on either side. A
  // change to the base dodge has to move the band too.
  ASSERT_NEAR(game->dodge_pct(), 0.05, 1e-12);
  int escaped = 0;
  for (int i = 0; i < 1000; ++i) {
    const Json r = apply(R"([["escape", "bandit"]])");
    // The two outcomes exclude each other: an escape sets abort and names no enemy, and a failed
    // one names the enemy as an ordinary event fight.
    if (util::get_bool(r, "abort")) {
      ++escaped;
      EXPECT_EQ(lines(r), std::vector<std::string>{"你且战且退，凭身法脱出包围。"});
      EXPECT_EQ(util::get_str(r, "combat"), "");
    } else {
      EXPECT_EQ(util::get_str(r, "combat"), "bandit");
      EXPECT_EQ(util::get_str(r, "combat_type"), "event");
    }
  }
  EXPECT_GT(escaped, 25);
  EXPECT_LT(escaped, 80);
}

TEST_F(Effects, AClueFlagIsChronicledOnceAndAnnouncedEachTime) {
  auto data = shipped_with(Json::parse(R"({"CLUES": [
    {"id": "clue_q1", "name": "破庙名单", "text": "名单上第一个名字是白啸。", "note": "破庙"},
    {"id": "clue_q2", "name": "白菊", "text": "她每年此时都来。"}]})"));
  rebuild(*data);
  fresh();
  apply(R"([["flag", "clue_q1", 1]])");
  apply(R"([["flag", "clue_q1", 1], ["choice", "clue_q2", 1]])");
  // Setting the first clue again adds no second chronicle entry but does raise the toast again,
  // still at 1/2. The second clue was set through "choice", which stores the flag without an entry
  // or a toast, so neither count includes it.
  EXPECT_EQ(game->story().chron_count("clue"), 1);
  EXPECT_EQ(util::get_str(game->story().chron_list("clue")[0], "x"), "名单上第一个名字是白啸。（破庙）");
  const std::pair<std::string, std::string> toast{"得到线索：破庙名单（1/2）", "success"};
  EXPECT_EQ(toasts, (std::vector<std::pair<std::string, std::string>>{toast, toast}));
}

TEST_F(Effects, FinishingAQuestByEffectStopsAfterEightAdvances) {
  Json stages = Json::array();
  // Ten stages are two more than one quest_done will advance. The limit leaves the quest at stage
  // 8 and not done, so a longer quest cannot be finished by a single effect.
  for (int i = 0; i < 10; ++i) stages.push_back({{"kind", "talk"}, {"target", "zhao"}, {"text", "问话"}});
  auto data = shipped_with(Json{{"QUESTS", Json::array({{{"id", "long_q"}, {"name", "长路"}, {"stages", stages}}})}});
  rebuild(*data);
  fresh();
  util::LogCapture quiet;
  apply(R"([["quest_done", "long_q"]])");
  EXPECT_EQ(flag("qstage_long_q"), 8);
  EXPECT_FALSE(game->flag("qdone_long_q").is_number());
}

TEST_F(Effects, RaisingARandomArtIsCappedAndDoesNothingWithoutArts) {
  // Proficiency is capped at 100 on both paths: 95 + 10 from the random raise, and 90 + 25 from
  // learning a known art again. With no arts there is nothing to pick, and the unchanged log size
  // shows that no line is written either.
  game->run_state()["arts"] = Json::parse(R"({"lipi": {"level": 1, "pro": 95}})");
  game->arts().boost_random_art(10);
  EXPECT_EQ(pro("lipi"), 100);
  EXPECT_EQ(last_log(), "「力劈华山」熟练度提升。");
  game->run_state()["arts"] = Json::object();
  const size_t before = util::get_list(game->run_state(), "log").size();
  game->arts().boost_random_art(10);
  EXPECT_EQ(util::get_list(game->run_state(), "log").size(), before);
  game->run_state()["arts"] = Json::parse(R"({"lipi": {"level": 1, "pro": 90}})");
  game->arts().learn_art("lipi");
  EXPECT_EQ(pro("lipi"), 100);
  game->arts().learn_art("no_such_art");
  EXPECT_EQ(util::get_map(game->run_state(), "arts").size(), 1u);
}

}  // namespace yc::test
