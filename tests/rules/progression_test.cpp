// Levels, realms and the breakthrough: the experience curve, the realm caps and factors, the
// level-up loop under the cap, the breakthrough status, the trial and its completion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "rules/progression.h"
#include "rules/stats.h"
#include "rules_fixture.h"
#include "util/text.h"

namespace yc::test {

using namespace yc::rules;

namespace {
// The extra state is applied as a merge patch, so nested objects are combined: passing a player
// with only "exp" keeps the level and realm set here. A null in the patch would remove its key.
Json at_level(int64_t lv, int64_t realm, const Json& more = Json::object()) {
  Json s = test::run_state(Json{{"player", {{"level", lv}, {"realm_idx", realm}}}});
  s.merge_patch(more);
  return s;
}
}  // namespace

// From level 1 on the expected values fit 4L² + 22L + 34; level 5 gives 100 + 110 + 34 = 244.
// Level 0 is expected to cost 60, the same as level 1, and not the 34 the formula would give.
TEST(ExpCurve, QuadraticInTheLevel) {
  struct {
    int64_t level, need;
  } cases[] = {{0, 60}, {1, 60}, {2, 94}, {3, 136}, {5, 244}, {10, 654}, {20, 2074}};
  for (const auto& c : cases) EXPECT_EQ(exp_to_fill(c.level), c.need) << c.level;
  EXPECT_EQ(exp_next(at_level(5, 2)), 244);
}

// A level implies the first realm whose cap is not below it. With the caps 2, 4, 7, 11, 15, 19 and
// 999, level 3 is past the first cap and lands in realm 1, while level 5000 is past them all and
// stays in the last realm, 6.
TEST(Realms, LevelsImplyRealmsAndRealmsCapLevels) {
  const Data& d = test::shipped();
  struct {
    int64_t level, implied;
  } implied[] = {{1, 0},  {2, 0},  {3, 1},  {4, 1},  {5, 2},  {7, 2},  {8, 3},
                 {11, 3}, {12, 4}, {15, 4}, {16, 5}, {19, 5}, {20, 6}, {5000, 6}};
  for (const auto& c : implied) EXPECT_EQ(realm_of_level(d, c.level), c.implied) << c.level;

  const int64_t caps[] = {2, 4, 7, 11, 15, 19, 999};
  for (int64_t i = 0; i < 7; ++i) {
    Json s = at_level(1, i);
    EXPECT_EQ(realm_idx(s, d), i);
    EXPECT_EQ(realm_cap(s, d), caps[i]) << i;
    // Only the last realm has no next one, which is told by an empty result.
    EXPECT_EQ(realm_next(s, d).empty(), i == 6);
  }
  EXPECT_EQ(realm_name(at_level(1, 0), d), "无名小卒");
  EXPECT_EQ(realm_name(at_level(1, 3), d), "小有名气");
  // A stored index past the end of the table is held to the last realm.
  EXPECT_EQ(realm_idx(at_level(1, 42), d), 6);

  // A loaded run whose level lies above its stored realm is placed by its level.
  Json loaded = at_level(10, 0);
  // The higher of the stored and the implied realm counts. Level 10 implies realm 3, so the stored
  // 0 is overruled and the cap becomes 11. The other way round the stored realm stands, as with
  // level 1 in realm 6 below.
  EXPECT_EQ(realm_idx(loaded, d), 3);
  EXPECT_EQ(realm_cap(loaded, d), 11);
  EXPECT_NEAR(realm_bonus(loaded, d, "hp"), 1.202252, 1e-9);
  EXPECT_NEAR(realm_bonus(at_level(1, 6), d, "hp"), 1.3893, 1e-4);
  // The first realm gives no bonus, and a statistic the realms do not raise gets the neutral
  // factor 1.0, so callers can multiply without a check.
  EXPECT_DOUBLE_EQ(realm_bonus(at_level(1, 0), d, "atk"), 1.0);
  EXPECT_DOUBLE_EQ(realm_bonus(at_level(1, 2), d, "luck"), 1.0);
  EXPECT_EQ(max_hp(at_level(11, 3), d), 505);

  // An empty realm row falls back to a default name and to the cap 999.
  auto bare = test::shipped_with(Json{{"REALMS", Json::array({Json::object()})}});
  EXPECT_EQ(realm_name(at_level(1, 0), *bare), "无名小卒");
  EXPECT_EQ(realm_cap(at_level(1, 0), *bare), 999);
}

TEST(GainExp, LevelsUpUnderTheCapOnlyOnce) {
  // HP and MP start at 1 so that the refill on levelling shows.
  test::Bench b(test::shipped(), at_level(8, 3, Json{{"ap", 10}, {"player", {{"hp", 1}, {"mp", 1}}}}));
  auto run = b.run();
  // Levels 8, 9 and 10 cost 466, 556 and 654, so this gain of 1681 pays for three levels and
  // leaves 5. Level 11 is the cap of realm 3.
  gain_exp(run, exp_to_fill(8) + exp_to_fill(9) + exp_to_fill(10) + 5);
  EXPECT_EQ(b.player("level"), 11);
  EXPECT_EQ(b.player("exp"), 5);
  // The level callback is told once, with the level finally reached, while the log gets one line
  // for each level gained. Action points rise by 10 over the whole jump.
  EXPECT_EQ(b.levels, std::vector<int64_t>{11});
  EXPECT_EQ(b.state["ap"], 20);
  EXPECT_EQ(b.player("hp"), max_hp(b.state, b.data));
  EXPECT_EQ(b.player("mp"), max_mp(run));
  int lines = 0;
  for (const auto& l : b.log()) lines += l == "修为精进，踏入「小有名气」之境。";
  EXPECT_EQ(lines, 3);
}

TEST(GainExp, BanksExperienceAtTheCapWithOneHint) {
  // Realm 0 caps the level at 2, whose next level would cost 94. The run starts with 90 and gains
  // 204 and 50: all 344 stay banked and no level is bought.
  test::Bench b(test::shipped(), at_level(2, 0, Json{{"player", {{"exp", 90}}}}));
  auto run = b.run();
  gain_exp(run, 204);
  gain_exp(run, 50);
  gain_exp(run, 0);
  EXPECT_EQ(b.player("level"), 2);
  EXPECT_EQ(b.player("exp"), 344);
  EXPECT_TRUE(b.levels.empty());
  int hints = 0;
  for (const auto& l : b.log()) hints += l == "修为已满，须破境方能再进（角色界面可破境）。";
  EXPECT_EQ(hints, 1);
  // This flag keeps the hint from being logged again on later gains.
  EXPECT_EQ(b.state["flags"]["_cap_hint"], 1);
}

TEST(GainExp, HomeBonusAndNeverBelowZero) {
  test::Bench b(test::shipped(), at_level(1, 0, Json{{"player", {{"exp", 30}}}}));
  // The seam adds 6.5 % to experience only and answers 0 for other keys.
  b.seams.home_bonus = [](std::string_view k) { return k == "exp" ? 0.065 : 0.0; };
  auto run = b.run();
  gain_exp(run, 20);  // 21.3 → 21
  EXPECT_EQ(b.player("exp"), 51);
  // A loss stops at zero experience and does not take a level away.
  gain_exp(run, -100);
  EXPECT_EQ(b.player("exp"), 0);
  EXPECT_EQ(b.player("level"), 1);

  // A state without a player is left empty; the call must not create keys in it.
  test::Bench none(test::shipped(), Json::object());
  auto rn = none.run();
  gain_exp(rn, 100);
  EXPECT_TRUE(none.state.empty());
}

// Only one reason is given at a time: the top realm, then a level below the cap, then missing
// materials. An empty reason goes with "can" being true.
TEST(Breakthrough, ProgressExplainsWhatIsMissing) {
  const Data& d = test::shipped();
  Json p = realm_progress(at_level(1, 0), d);
  EXPECT_EQ(p["full"], false);
  EXPECT_EQ(p["can"], false);
  EXPECT_EQ(p["why"], "修为未满（1/2 级）");
  EXPECT_EQ(p["realm"], "无名小卒");
  EXPECT_EQ(p["next"], "江湖新人");
  EXPECT_EQ(p["exp_next"], 60);

  p = realm_progress(at_level(2, 0), d);
  EXPECT_EQ(p["why"], "尚缺 百年灵芝×1");
  EXPECT_EQ(p["mats"], Json::parse(R"([{"id": "lingzhi", "name": "百年灵芝", "need": 1, "have": 0, "ok": false}])"));

  // The figures in the reason are what is still lacking, not the full need: one yuntie is held and
  // one more is asked for. Several materials are joined in one sentence.
  p = realm_progress(at_level(11, 3, Json{{"inventory", {{"yuntie", 1}}}}), d);
  EXPECT_EQ(p["why"], "尚缺 陨铁碎片×1、百年灵芝×2");

  p = realm_progress(at_level(2, 0, Json{{"inventory", {{"lingzhi", 1}}}}), d);
  EXPECT_EQ(p["can"], true);
  EXPECT_EQ(p["why"], "");
  // can_break_through gives the same verdict in a smaller object.
  EXPECT_EQ(can_break_through(at_level(2, 0, Json{{"inventory", {{"lingzhi", 1}}}}), d),
            Json::parse(R"({"ok": true, "why": ""})"));

  p = realm_progress(at_level(30, 6), d);
  EXPECT_EQ(p["next"], "");
  EXPECT_EQ(p["why"], "已至此界巅峰");
}

TEST(Breakthrough, RefusalsChangeNothing) {
  // The first two cases have plenty of action points, so the refusal comes from the realm or the
  // level. The third has the level and the material but 4 points of the 5 needed; its reserve of
  // 30 does not make up the difference.
  struct {
    Json state;
    const char* reason;
  } cases[] = {
      {at_level(30, 6, Json{{"ap", 60}}), "已至此界巅峰"},
      {at_level(1, 0, Json{{"ap", 60}}), "修为未满（1/2 级）"},
      {at_level(2, 0, Json{{"ap", 4}, {"reserve", 30}, {"inventory", {{"lingzhi", 1}}}}),
       "破境需 5 点行动点，眼下不够。"},
  };
  for (auto& c : cases) {
    test::Bench b(test::shipped(), c.state);
    auto run = b.run();
    // Compared after the call to show that a refusal takes neither points nor materials.
    Json before = b.state;
    EXPECT_EQ(start_breakthrough(run), Json({{"ok", false}, {"reason", c.reason}}));
    EXPECT_EQ(b.state, before);
    EXPECT_TRUE(b.fights.empty());
  }
}

TEST(Breakthrough, TrialPaysTakesMaterialsAndFacesTheMirror) {
  // Two lingzhi are held so that exactly one being taken shows as 1 left.
  test::Bench b(test::shipped(), at_level(2, 0, Json{{"ap", 10}, {"inventory", {{"lingzhi", 2}}}}));
  auto run = b.run();
  EXPECT_EQ(start_breakthrough(run), Json({{"ok", true}}));
  EXPECT_EQ(b.state["ap"], 5);
  EXPECT_EQ(b.state["inventory"]["lingzhi"], 1);
  auto log = b.log();
  // The two lines read next are counted from the end, so the log must hold at least two.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "你以百年灵芝×1为引，闭目盘坐，引动周身气机……");
  EXPECT_EQ(log.back(), "眼前浮出一个与自己一般高矮的影子——破境之战，开始了。");
  EXPECT_EQ(b.autosaves.back(), "破境前夕");
  // Each recorded fight pairs the list of foes with the context that settles it; the context
  // carries the realm the trial leads to.
  ASSERT_EQ(b.fights.size(), 1u);
  EXPECT_EQ(b.fights[0].second,
            Json::parse(R"({"type": "trial", "enemy_id": "inner_demon", "mirror": true, "target_realm": "江湖新人"})"));
  const Json& foe = b.fights[0].first[0];
  // The foe is measured from the player's own derived values, here without companion, lodging or
  // pet: HP × 1.1, attack × 0.92 and defence × 0.85, each rounded, while speed is copied unscaled.
  Passives p = passives(b.state, b.data, {});
  EXPECT_EQ(foe["id"], "inner_demon");
  EXPECT_EQ(foe["name"], "心魔·另一个你");
  EXPECT_EQ(foe["hp"], util::round_half_away(max_hp(b.state, b.data) * 1.1));
  EXPECT_EQ(foe["max_hp"], foe["hp"]);
  EXPECT_EQ(foe["atk"], util::round_half_away(atk(b.state, b.data, p) * 0.92));
  EXPECT_EQ(foe["def"], util::round_half_away(def_val(b.state, b.data) * 0.85));
  EXPECT_EQ(foe["spd"], spd(b.state, p));
  EXPECT_EQ(foe["boss"], true);
  EXPECT_EQ(foe["fixed"], true);
  EXPECT_EQ(foe["poison"], false);
  EXPECT_FALSE(foe["desc"].get<std::string>().empty());

  // The step out of realm 5 asks for no materials, so it starts with no inventory passed in and
  // the list in the log line is empty.
  test::Bench top(test::shipped(), at_level(19, 5, Json{{"ap", 10}}));
  auto rt = top.run();
  EXPECT_EQ(start_breakthrough(rt)["ok"], true);
  EXPECT_EQ(top.log()[top.log().size() - 2], "你以为引，闭目盘坐，引动周身气机……");
}

TEST(Breakthrough, AWonTrialRaisesTheRealmThenFillsLevels) {
  // Realm 1 raises the cap to 4, which lets the banked experience be spent: 300 − 94 reaches level
  // 3 with 206, and 206 − 136 reaches level 4 with 70.
  test::Bench b(test::shipped(),
                at_level(2, 0, Json{{"ap", 10}, {"player", {{"exp", 300}, {"hp", 3}}}, {"flags", {{"_cap_hint", 1}}}}));
  auto run = b.run();
  // Called directly, without start_breakthrough: the cost was taken at the start of a trial, so
  // winning only grants.
  breakthrough_won(run);
  EXPECT_EQ(b.player("realm_idx"), 1);
  EXPECT_EQ(b.realms, std::vector<std::string>{"江湖新人"});
  EXPECT_EQ(b.player("level"), 4);
  EXPECT_EQ(b.player("exp"), 70);
  EXPECT_EQ(b.levels, std::vector<int64_t>{4});
  EXPECT_EQ(b.state["ap"], 40);
  EXPECT_EQ(b.player("hp"), max_hp(b.state, b.data));
  // The hint flag is cleared so that the next cap can be announced again.
  EXPECT_FALSE(b.state["flags"].contains("_cap_hint"));
  EXPECT_TRUE(b.logged_line("心魔散尽，气机贯通——你由「无名小卒」踏入「江湖新人」！"));
  EXPECT_EQ(b.autosaves, (std::vector<std::string>{"破境", "破境功成"}));

  // In the last realm there is nowhere to rise to: completing a breakthrough changes no state and
  // calls no realm callback.
  test::Bench top(test::shipped(), at_level(30, 6));
  auto rt = top.run();
  Json before = top.state;
  complete_breakthrough(rt);
  EXPECT_EQ(top.state, before);
  EXPECT_TRUE(top.realms.empty());
}

}  // namespace yc::test
