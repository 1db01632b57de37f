// Passives from their six sources, the derived statistics and the vitals: money, HP and MP,
// the knock-out and its rescue, and the price of fleeing.
#include <gtest/gtest.h>

#include <string>

#include "rules/action_points.h"
#include "rules/stats.h"
#include "rules/story_memory.h"
#include "rules_fixture.h"

namespace yc::test {

using namespace yc::rules;

namespace {
// Learnt arts are a map keyed by art id. An empty value is enough, because holding the key is what
// makes an art count.
const Json ARTS_JIANKE = Json::parse(R"({"lipi": {}, "youshen": {}, "hunzhen": {}, "taxue": {}})");
const Json ARTS_DAOKE = Json::parse(R"({"lipi": {}, "hunzhen": {}, "taxue": {}, "dianxue": {}})");
const Json ARTS_YOUXIA = Json::parse(R"({"lipi": {}, "youshen": {}, "hunzhen": {}, "taxue": {}, "lingbo": {}})");

Json with_arts(const Json& arts, const Json& more = Json::object()) {
  Json s = test::run_state();
  // The map is assigned, not merged, so an empty object really clears the arts; as a merge patch
  // it would leave them as they were. Further state is patched in afterwards.
  s["arts"] = arts;
  s.merge_patch(more);
  return s;
}
}  // namespace

// The bare rows give the base values and show each weather alone: wind adds 1 speed and fog adds
// 0.10 dodge. The origins start from the same base with their arts on top. For 剑客 the attack bonus
// of 0.08 gives 12 × 1.08 = 12.96, which rounds to 13.
TEST(DerivedStats, LevelOneOfEachOrigin) {
  struct {
    const char* who;
    Json arts;
    const char* weather;
    int64_t max_hp, max_mp, atk, def, spd;
    double dodge;
  } cases[] = {
      {"bare", Json::object(), "sunny", 120, 60, 12, 6, 10, 0.05},
      {"bare in wind", Json::object(), "wind", 120, 60, 12, 6, 11, 0.05},
      {"bare in fog", Json::object(), "fog", 120, 60, 12, 6, 10, 0.15},
      {"剑客", ARTS_JIANKE, "sunny", 120, 60, 13, 6, 11, 0.13},
      {"刀客", ARTS_DAOKE, "sunny", 120, 60, 13, 6, 11, 0.13},
      {"游侠", ARTS_YOUXIA, "sunny", 120, 60, 13, 6, 12, 0.31},
      {"游侠 in wind", ARTS_YOUXIA, "wind", 120, 60, 13, 6, 13, 0.31},
  };
  for (const auto& c : cases) {
    Json s = with_arts(c.arts, Json{{"weather", c.weather}});
    // Empty sources leave out companion, lodging and pet, so just what the state itself holds is
    // summed.
    Passives p = passives(s, test::shipped(), {});
    EXPECT_EQ(max_hp(s, test::shipped()), c.max_hp) << c.who;
    EXPECT_EQ(max_mp(s, test::shipped(), p), c.max_mp) << c.who;
    EXPECT_EQ(atk(s, test::shipped(), p), c.atk) << c.who;
    EXPECT_EQ(def_val(s, test::shipped()), c.def) << c.who;
    EXPECT_EQ(spd(s, p), c.spd) << c.who;
    EXPECT_NEAR(dodge_pct(s, p), c.dodge, 1e-12) << c.who;
  }
  Passives p = passives(with_arts(ARTS_JIANKE), test::shipped(), {});
  EXPECT_EQ(p.mp_regen, 6);
  // Travel is a change in cost, so a saving is negative here.
  EXPECT_EQ(p.travel, -1);
  EXPECT_NEAR(p.atk_pct, 0.08, 1e-12);
}

// Percentages raise the base alone; equipment and permanent bonuses are added flat after rounding.
// With them inside the percentage, attack would come out higher than 38.
TEST(DerivedStats, EquipmentAndPermanentBonuses) {
  Json s =
      with_arts(Json::object(), Json::parse(R"({"equip": {"weapon": "qingfeng", "armor": "xuanjia", "trinket": "yufei"},
                                                  "player": {"atk_perm": 10, "mp_max_perm": 20}})"));
  PassiveSources src;
  src.companion_passive = Json{{"atk_pct", 0.1}};
  Passives p = passives(s, test::shipped(), src);
  EXPECT_EQ(atk(s, test::shipped(), p), 28 + 10);  // round(12 × 1.1) + 15, plus the permanent bonus
  EXPECT_EQ(def_val(s, test::shipped()), 6 + 20);
  EXPECT_EQ(max_mp(s, test::shipped(), p), 60 + 30 + 20);
  EXPECT_EQ(max_hp(s, test::shipped()), 120);  // no item or art reaches HP

  // An item id that the data does not know adds nothing, and defence falls back to its base of 6.
  s["equip"]["armor"] = "no_such_item";
  EXPECT_EQ(def_val(s, test::shipped()), 6);
}

// The sources are learnt arts, custom arts, equipment, companion, lodging and pet. Some inputs are
// there to be ignored: the custom art's mp_regen of 9, the companion's spd_pct of 0.5 and the
// pet's luck appear in none of the expected totals.
TEST(Passives, SumAllSixSources) {
  Json s = with_arts(Json::parse(R"({"shouyuan": {}, "jingang": {}, "taxue": {}, "yanyu": {}, "lost_art": {}})"),
                     Json::parse(R"({"custom_arts": [{"id": "custom_0", "fx": {"dodge": 0.04, "mp_regen": 9}}],
                                     "equip": {"weapon": "huanhuajian", "armor": "suoyi", "trinket": "yufei"}})"));
  PassiveSources src;
  src.companion_passive = Json::parse(R"({"travel": -1, "dodge": 0.02, "mp_regen": 2, "hp_regen": 3, "atk_pct": 0.03,
                                         "dmg_reduce": 0.05, "spd_pct": 0.5})");
  // The lodging perk is multiplied by this number, so 1 HP and 1 MP of regeneration become 2 each.
  src.lodged = 2;
  src.lodge_perk = Json{{"hp_regen", 1}, {"mp_regen", 1}};
  src.pet_bonus = Json::parse(R"({"dodge": 0.02, "mp_regen": 5, "mp_max": 3, "atk_pct": 0.05, "luck": 9})");
  // Level 3 doubles the pet's bonus and hunger halves it, so the pet counts here at its written
  // values: mp_max adds 3 and atk_pct adds 0.05.
  src.pet_level = 3;
  src.pet_hungry = true;
  Passives p = passives(s, test::shipped(), src);
  EXPECT_EQ(p.hp_regen, 8 + 3 + 2);
  EXPECT_EQ(p.mp_regen, 2 + 2 + 5);                              // pet: 5 × 2 × 0.5
  EXPECT_NEAR(p.dodge, 0.08 + 0.1 + 0.04 + 0.02 + 0.02, 1e-12);  // pet: 0.02 × 2 × 0.5
  EXPECT_NEAR(p.dmg_reduce, 0.22 + 0.05 + 0.05, 1e-12);
  EXPECT_NEAR(p.atk_pct, 0.03 + 0.05, 1e-12);
  EXPECT_NEAR(p.spd_pct, 0.12 + 0.16, 1e-12);
  EXPECT_NEAR(p.mp_on_hit, 0.25, 1e-12);
  EXPECT_EQ(p.travel, -1 - 1 - 1);
  EXPECT_TRUE(p.last_stand);
  Json j = p.to_json();
  EXPECT_EQ(j["mp_max"], 50 + 30 + 3);
  EXPECT_EQ(j["art_bonus"], Json::parse(R"({"扫": 0.18, "缠": 0.18})"));
  // The expected order is not alphabetical, so the JSON type keeps insertion order and to_json
  // must write its keys in this sequence.
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"mp_regen", "hp_regen", "atk_pct", "dmg_reduce", "mp_max", "spd_pct",
                                            "dodge", "travel", "mp_on_hit", "last_stand", "art_bonus"}));

  // A fed pet of level 1 gives its bonus unchanged, which fixes the starting point of the level
  // scaling.
  PassiveSources fed;
  fed.pet_bonus = Json{{"dodge", 0.02}};
  fed.pet_level = 1;
  EXPECT_NEAR(passives(with_arts(Json::object()), test::shipped(), fed).dodge, 0.02, 1e-12);
  EXPECT_FALSE(passives(with_arts(Json::object()), test::shipped(), {}).last_stand);
}

// The regeneration sums hold at the ceiling and the floor whichever source brings the extreme:
// the arts or the travelling companion.
TEST(Passives, RegenerationSumsSaturateForArtsAndCompanionsAlike) {
  const Json arts = Json::parse(R"({"shouyuan": {}, "hunzhen": {}})");
  // The arts' own share is measured first, so the expectations below do not depend on the shipped
  // numbers.
  const Passives base = passives(with_arts(arts), test::shipped(), {});
  // Both shares must be positive, or adding them to the largest integer would not pass the ceiling
  // and the first case would prove nothing.
  ASSERT_GT(base.hp_regen, 0);
  ASSERT_GT(base.mp_regen, 0);
  // A plain signed addition past the ceiling would be undefined behaviour, so the sum has to stop
  // at INT64_MAX. At the floor a positive share is added to INT64_MIN; that fits, and the exact
  // sum is expected rather than the limit.
  const struct {
    const char* what;
    int64_t companion;
    int64_t hp_want, mp_want;
  } cases[] = {
      {"at the ceiling", INT64_MAX, INT64_MAX, INT64_MAX},
      {"near the ceiling", INT64_MAX - 1, INT64_MAX, INT64_MAX},
      {"at the floor", INT64_MIN, INT64_MIN + base.hp_regen, INT64_MIN + base.mp_regen},
      {"ordinary", 4, base.hp_regen + 4, base.mp_regen + 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PassiveSources src;
    src.companion_passive = Json{{"hp_regen", c.companion}, {"mp_regen", c.companion}};
    const Passives p = passives(with_arts(arts), test::shipped(), src);
    EXPECT_EQ(p.hp_regen, c.hp_want);
    EXPECT_EQ(p.mp_regen, c.mp_want);
  }
}

// The saving is returned as a positive number, while the same arts make Passives::travel negative:
// the 剑客 arts give 1 here and -1 there.
TEST(Passives, ArtTravelSavingIsAppliedToJourneys) {
  const Data& d = test::shipped();
  EXPECT_EQ(art_travel_saving(with_arts(ARTS_JIANKE), d), 1);
  EXPECT_EQ(art_travel_saving(with_arts(Json::object()), d), 0);
  EXPECT_EQ(art_travel_saving(with_arts(Json::parse(R"({"taxue": {}, "yanyu": {}, "yibu": {}})")), d), 3);
}

TEST(Vitals, MoneyStaysWithinItsCeiling) {
  Json s = test::run_state();
  add_money(s, 999999999);
  EXPECT_EQ(s["player"]["money"], MONEY_MAX);
  // Already at the ceiling, this amount would overflow a plain sum; the balance must simply stay
  // where it is.
  add_money(s, INT64_MAX);
  EXPECT_EQ(s["player"]["money"], MONEY_MAX);
  // A payment larger than the balance stops at zero and leaves no debt.
  add_money(s, -MONEY_MAX - 5);
  EXPECT_EQ(s["player"]["money"], 0);
  add_money(s, 40);
  EXPECT_EQ(player_money(s), 40);
}

TEST(Vitals, RestoreHealAndClamp) {
  // The replaced realm table raises HP from the first realm on: 120 × 1.0416667 rounds to 125, a
  // maximum that differs from the usual 120.
  auto hp125 =
      test::shipped_with(Json::parse(R"({"REALMS": [{"name": "甲", "cap": 999, "bonus": {"hp": 0.0416667}}]})"));
  test::Bench b(*hp125, test::run_state(Json{{"player", {{"hp", 0}, {"mp", 0}}}}));
  auto run = b.run();
  ASSERT_EQ(max_hp(b.state, b.data), 125);
  // One call heals both vitals by a share of their maximum: 12 % of 125 is 15, and 12 % of 60 is
  // 7.2, stored as 7.
  heal_pct(run, 12);
  EXPECT_EQ(b.player("hp"), 15);
  EXPECT_EQ(b.player("mp"), 7);
  restore_mp(run, 1000);
  EXPECT_EQ(b.player("mp"), 60);
  // A negative amount is a loss through the same function, and the knock-out test relies on that
  // too.
  restore_hp(run, -5);
  EXPECT_EQ(b.player("hp"), 10);
  EXPECT_FALSE(is_downed(run));

  // Fractions and values out of range can stand in a state; clamping brings both vitals into
  // range.
  b.state["player"]["hp"] = 900.7;
  b.state["player"]["mp"] = -3.2;
  clamp_vitals(run);
  EXPECT_EQ(b.state["player"]["hp"], 125);
  EXPECT_EQ(b.state["player"]["mp"], 0);
  // JSON numbers compare equal across integer and floating types, so the checks above would accept
  // 125.0. This one makes sure an integer is stored.
  EXPECT_TRUE(b.state["player"]["hp"].is_number_integer());

  // A player holding nothing but HP is not clamped: 500 stays, though it is above the usual
  // maximum.
  test::Bench bare(test::shipped(), Json{{"player", {{"hp", 500}}}});
  auto rb = bare.run();
  clamp_vitals(rb);
  EXPECT_EQ(bare.state["player"]["hp"], 500);
}

TEST(Vitals, KnockOutIsSettledByThePillOrByRescue) {
  test::Bench b(test::shipped(),
                test::run_state(Json{{"pos", "mine"}, {"player", {{"hp", 50}, {"mp", 40}, {"money", 99}}}}));
  auto run = b.run();
  // While the player stands, the call does nothing, returns false and reports no change.
  EXPECT_FALSE(resolve_downed(run));
  EXPECT_EQ(b.changed, 0);
  // Damage far beyond the remaining HP stops at zero, and zero is what counts as downed.
  restore_hp(run, -999999);
  EXPECT_EQ(b.player("hp"), 0);
  EXPECT_TRUE(is_downed(run));
  // The rescue sets the vitals rather than adding to them: MP falls from 40 to 18, 30 % of 60. It
  // also costs 9 of the 99 money and 2 fame, and moves the player to qingzhou, which is marked as
  // explored.
  EXPECT_TRUE(resolve_downed(run));
  EXPECT_FALSE(is_downed(run));
  EXPECT_EQ(b.player("hp"), 36);  // 30 % of 120
  EXPECT_EQ(b.player("mp"), 18);
  EXPECT_EQ(b.player("money"), 90);
  EXPECT_EQ(world(b.state, "fame"), 28);
  EXPECT_EQ(b.state["pos"], "qingzhou");
  EXPECT_EQ(b.state["explored"]["qingzhou"], true);
  EXPECT_EQ(b.log().back(), "你气血耗尽，昏倒在地。过路商队将你救回青州城，路上丢了 9 两银子和些许脸面。");
  EXPECT_EQ(b.toasts.back(), std::make_pair(std::string("力竭倒地，被救回青州城"), std::string("error")));
  EXPECT_EQ(b.autosaves.back(), "力竭倒地");
  // HP is above zero again, so a repeated call cannot charge the rescue twice.
  EXPECT_FALSE(resolve_downed(run));

  // A held pill is used before the rescue is considered. It restores half of the 120 HP and leaves
  // MP, money and place alone; its inventory entry disappears with the last one.
  test::Bench pill(test::shipped(),
                   test::run_state(Json{
                       {"pos", "mine"}, {"inventory", {{"xuming", 1}}}, {"player", {{"hp", 50}, {"mp", 40}}}}));
  auto rp = pill.run();
  restore_hp(rp, -50);
  EXPECT_TRUE(resolve_downed(rp));
  EXPECT_EQ(pill.player("hp"), 60);
  EXPECT_EQ(pill.player("mp"), 40);
  EXPECT_EQ(pill.state["pos"], "mine");
  EXPECT_FALSE(pill.state["inventory"].contains("xuming"));
  EXPECT_EQ(pill.player("money"), 50);
  EXPECT_EQ(pill.toasts.back(), std::make_pair(std::string("续命丹救回了你"), std::string("success")));
}

TEST(Vitals, FleeingCostsAPointAndSomeFame) {
  test::Bench b(test::shipped(), test::run_state(Json{{"ap", 3}}));
  auto run = b.run();
  // The point is taken straight from the state: the phase stays "day" and no action point movement
  // is reported.
  on_flee_cost(run);
  EXPECT_EQ(b.state["ap"], 2);
  EXPECT_EQ(world(b.state, "fame"), 29);
  EXPECT_EQ(b.state["phase"], "day");
  EXPECT_TRUE(b.ap_moves.empty());
  EXPECT_EQ(b.log().back(), "临阵退走，耗去一分气力，江湖声望 -1。");
  EXPECT_EQ(b.changed, 1);
  // With no points left the cost stops at zero, and fleeing still goes through.
  b.state["ap"] = 0;
  on_flee_cost(run);
  EXPECT_EQ(b.state["ap"], 0);
}

}  // namespace yc::test
