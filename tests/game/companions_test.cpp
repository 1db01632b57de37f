// Companions: recruiting, the price of each level, choosing who travels along, their help in a
// fight, and the line of the day.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <string>

#include "game/game_state_companions.h"
#include "side_rules_fixture.h"
#include "util/text.h"

namespace yc::test {

namespace {

// Follows companions through a run: a recruit joins once its condition holds, the first one
// becomes the active companion, and levels are bought with silver and a material. The active
// companion then shortens travel, adds a passive and may strike or heal in a fight, while the line
// of the day is looked up for any id, recruited or not. The tests write favour, flags, money and
// levels straight into the shared run state and compare the answers with exact refusal texts, so a
// reworded message breaks them.
class Companions : public SideRules {
 protected:
  // Recruits a companion by meeting its condition first.
  void recruit(const char* cid) {
    // Both kinds of condition are met whichever companion is asked for: favour 60 covers those who
    // go by standing, and the flag covers 阿巧's errand. A failed assertion leaves this helper only,
    // so the calling test carries on.
    game->run_state()["npc"][cid] = Json{{"favor", 60}, {"hate", 0}, {"known", true}};
    set_flag("comp_aqiao", 1);
    ASSERT_TRUE(util::get_bool(game->companions().companion_recruit(cid), "ok")) << cid;
  }
};

}  // namespace

TEST_F(Companions, RecruitingIsRefusedUntilTheStandingAllowsIt) {
  EXPECT_EQ(refusal(game->companions().companion_recruit("nobody")), "并无此人");
  EXPECT_EQ(refusal(game->companions().companion_recruit("liu")), "交情未到｜青州城·好感三十以上可相邀");
  EXPECT_EQ(refusal(game->companions().companion_recruit("a_qiao")), "交情未到｜木渎水市·替她走一趟石坞");
  // Exactly 30 is enough, so the bound in the refusal text is inclusive.
  game->run_state()["npc"]["liu"] = Json{{"favor", 30}, {"hate", 0}, {"known", true}};
  EXPECT_TRUE(game->companions().companion_cond_ok("liu"));
  const Json r = game->companions().companion_recruit("liu");
  EXPECT_EQ(r, (Json{{"ok", true}}));
  EXPECT_EQ(game->run_state()["companions"]["liu"], (Json{{"lv", 1}, {"pro", 0}}));
  EXPECT_EQ(last_log(), "「柳如烟」与你同行。");
  EXPECT_TRUE(toasted("柳如烟 加入随行", "ok"));
  EXPECT_EQ(refusal(game->companions().companion_recruit("liu")), "已在身边");
  EXPECT_TRUE(QFileInfo::exists(file(GameState::SAVE_PATH)));

  // An empty run state stands for a game that has not begun. The queries must then answer with
  // nothing or zero, and recruiting is refused before the companion is even considered.
  game->run_state() = Json::object();
  EXPECT_EQ(refusal(game->companions().companion_recruit("liu")), "尚未开局");
  EXPECT_TRUE(game->companions().companion_active().empty());
  EXPECT_EQ(game->companions().companion_travel_save(), 0);
}

TEST_F(Companions, TheFirstRecruitTravelsAlongUntilThePlayerChoosesAnother) {
  // The first recruit becomes active by itself, and the second does not push her out; a change
  // takes an explicit choice.
  recruit("liu");
  recruit("tie");
  EXPECT_EQ(util::get_str(game->companions().companion_active(), "id"), "liu");
  EXPECT_EQ(game->companions().companion_travel_save(), 1);
  game->companions().companion_set("su_wanqing");  // not recruited: ignored
  EXPECT_EQ(util::get_str(game->run_state(), "companion"), "liu");
  game->companions().companion_set("tie");
  EXPECT_EQ(util::get_str(game->companions().companion_active(), "id"), "tie");

  const Json pool = game->companions().companion_pool();
  ASSERT_GE(pool.size(), 5u) << "the five base companions lead the list";
  // The entries are read by position, so this test depends on the order of the base companions in
  // the catalogue: 柳如烟 at index 3 and 铁横江 at index 4.
  EXPECT_EQ(util::get_str(pool[3], "id"), "liu");
  EXPECT_TRUE(util::get_bool(pool[3], "owned"));
  EXPECT_FALSE(util::get_bool(pool[3], "active"));
  EXPECT_TRUE(util::get_bool(pool[4], "active"));
  EXPECT_EQ(util::get_str(pool[4], "art"), "横刀断水");
  // This is the price of the next level, 270 from level 1. An entry that is not owned reports
  // level 0.
  EXPECT_EQ(util::get_int(util::get_map(pool[4], "cost"), "money"), 270);
  EXPECT_FALSE(util::get_bool(pool[0], "owned"));
  EXPECT_EQ(util::get_int(pool[0], "lv"), 0);
}

TEST_F(Companions, EachLevelCostsMoreAndOneZizhuUpToTheTop) {
  // The cost can be asked before recruiting and is then quoted for level 0. The price is 150 + 120
  // × level, so the four steps from level 1 to 5 cost 270, 390, 510 and 630.
  EXPECT_EQ(game->companions().companion_cost("liu"),
            (Json{{"money", 150}, {"mat", "zizhu"}, {"n", 1}, {"max", 5}, {"lv", 0}}));
  EXPECT_EQ(refusal(game->companions().companion_upgrade("liu")), "尚未同行");
  recruit("liu");
  const int64_t prices[] = {270, 390, 510, 630};
  for (int64_t price : prices) {
    const int64_t lv = game->companions().companion_lv("liu");
    // One silver short is refused even with enough material in the bag, and the message names the
    // full price, not the missing part.
    set_money(price - 1);
    give("zizhu", 3);
    EXPECT_EQ(refusal(game->companions().companion_upgrade("liu")), util::fmt("银两不足｜需要 %d 两", price))
        << "from " << lv;
    set_money(price + 5);
    // One zizhu is left over from the round before and three were just given. Clearing them brings
    // on the refusal for material, and makes the count of 1 after the upgrade exact.
    game->run_state()["inventory"].erase("zizhu");
    EXPECT_EQ(refusal(game->companions().companion_upgrade("liu")), "材料不足｜需要「紫竹」×1") << "from " << lv;
    EXPECT_EQ(money(), price + 5) << "a refusal takes nothing";
    give("zizhu", 2);
    EXPECT_TRUE(util::get_bool(game->companions().companion_upgrade("liu"), "ok")) << "from " << lv;
    EXPECT_EQ(money(), 5);
    EXPECT_EQ(held("zizhu"), 1);
    EXPECT_EQ(game->companions().companion_lv("liu"), lv + 1);
  }
  EXPECT_EQ(last_log(), "「柳如烟」的道行更进一层。");
  EXPECT_TRUE(toasted("柳如烟 助战精进", "ok"));
  // With silver and material in plenty, the level limit is the one reason left to refuse.
  set_money(100000);
  give("zizhu", 9);
  EXPECT_EQ(refusal(game->companions().companion_upgrade("liu")), "已是极限");
  EXPECT_EQ(game->companions().companion_lv("liu"), 5);
}

TEST_F(Companions, AssistsStrikeByChanceAndHealOnlyWithAHealingShare) {
  recruit("tie");  // rate 0.3, damage 0.85, no healing at level 1
  int strikes = 0, heals = 0;
  // Assists are random, so the test asks only that some of the 300 calls strike and some do not.
  // At a rate of 0.3 the chance of no strike at all is 0.7 to the power of 300, about 10 to the
  // power of −46. The amount of a strike is not random and is checked each time.
  for (int i = 0; i < 300; ++i) {
    const Json a = game->companions().companion_assist();
    const int64_t dmg = util::get_int(a, "dmg");
    if (dmg > 0) {
      ++strikes;
      EXPECT_EQ(dmg, util::round_half_away(static_cast<double>(game->atk()) * 0.85));
    }
    heals += util::get_int(a, "heal") > 0;
  }
  EXPECT_GT(strikes, 0);
  EXPECT_LT(strikes, 300);
  EXPECT_EQ(heals, 0);
  // The id and the name of the art are filled in whether or not this call strikes.
  const Json a = game->companions().companion_assist();
  EXPECT_EQ(util::get_str(a, "id"), "tie");
  EXPECT_EQ(util::get_str(a, "art"), "横刀断水");

  // From level 2 a companion without a healing share heals by 4 % of the maximum.
  game->run_state()["companions"]["tie"]["lv"] = 2;
  heals = 0;
  for (int i = 0; i < 300; ++i) {
    const int64_t heal = util::get_int(game->companions().companion_assist(), "heal");
    if (heal > 0) {
      ++heals;
      // The floor of 1 matters for a very small maximum, where 4% would round to 0.
      EXPECT_EQ(heal, std::max<int64_t>(1, util::round_half_away(static_cast<double>(game->max_hp()) * 0.04)));
    }
  }
  EXPECT_GT(heals, 0);

  // With nobody chosen the answer is an empty object, even though the companion is still
  // recruited.
  game->run_state()["companion"] = "";
  EXPECT_TRUE(game->companions().companion_assist().empty());
}

TEST_F(Companions, TheLineOfTheDayFollowsTheTermThenTheWeatherAndTurnsLateOnceTheBondCloses) {
  // Small tables with gaps on purpose: the base lines lack snow and the late ones lack rain, so
  // each step of the fallback can be seen on its own.
  use_tables(Json::parse(R"({
    "COMPANION_LINES": {"liu": {"qingming": "清明雨细，坟前的白菊该换了。", "rain": "下雨了，花不好卖。"}},
    "COMPANION_LINES_LATE": {"liu": {"qingming": "今年清明，我只想陪你走走。", "snow": "雪落下来，像那年。"}},
    "COMPANION_LATE_GATE": {"liu": "s_liu_close"}
  })"));
  struct Case {
    const char* term;
    const char* weather;
    Json gate;
    const char* label;
    const char* line;
    bool late;
  };
  // The term is tried before the weather, so 清明 with rain gives the line of the term. Once the
  // gate is open a late line is preferred, but where the late table has none, as for rain, the
  // base line is used and late stays false. In the snow row the late line appears under the
  // ordinary day's label, as the base table has no snow for her. A gate of 0 counts as not open,
  // while 1 and a non-empty text both open it.
  const Case cases[] = {
      {"qingming", "rain", nullptr, "清明", "清明雨细，坟前的白菊该换了。", false},
      {"duanwu", "rain", nullptr, "雨", "下雨了，花不好卖。", false},
      {"duanwu", "sunny", nullptr, "寻常一日", "（他/她只是陪你站着，什么也没说。）", false},
      {"qingming", "rain", 1, "清明", "今年清明，我只想陪你走走。", true},
      {"duanwu", "rain", "closed", "雨", "下雨了，花不好卖。", false},
      {"duanwu", "snow", "closed", "寻常一日", "雪落下来，像那年。", true},
      {"qingming", "rain", 0, "清明", "清明雨细，坟前的白菊该换了。", false},
  };
  for (const Case& c : cases) {
    game->run_state()["term"] = c.term;
    game->run_state()["weather"] = c.weather;
    // Null stands for a missing flag, so it is erased here instead of being stored as null, which
    // also clears the value left by the row before.
    if (c.gate.is_null())
      game->run_state()["flags"].erase("s_liu_close");
    else
      set_flag("s_liu_close", c.gate);
    const Json l = game->companions().companion_line("liu");
    EXPECT_EQ(l, (Json{{"label", c.label}, {"line", c.line}, {"late", c.late}, {"name", "柳如烟"}}))
        << c.term << "/" << c.weather;
  }
  // A companion without any lines gets the stock label and sentence, and an id unknown to the
  // catalogue serves as its own name.
  EXPECT_EQ(game->companions().companion_line("tie"), (Json{{"label", "寻常一日"},
                                                            {"line", "（他/她只是陪你站着，什么也没说。）"},
                                                            {"late", false},
                                                            {"name", "铁横江"}}));
  EXPECT_EQ(util::get_str(game->companions().companion_line("stranger"), "name"), "stranger");
}

TEST_F(Companions, TheShippedLinesTurnLateByTheGateAndTheTermWinsOverTheWeather) {
  // The expected texts are read from the shipped tables themselves, so rewording a line does not
  // break this test.
  const Json& base = game->data().table("COMPANION_LINES");
  const Json& late = game->data().table("COMPANION_LINES_LATE");
  const auto base_of = [&](const char* cid, const char* key) { return util::get_str(util::get_map(base, cid), key); };
  const auto late_of = [&](const char* cid, const char* key) { return util::get_str(util::get_map(late, cid), key); };
  struct Case {
    const char* cid;
    const char* term;
    const char* weather;
    const char* gate;
    Json value;  // null: the gate flag absent
    const char* label;
    const char* key;
    bool late;
  };
  const Case cases[] = {
      {"liu", "qingming", "rain", "s_liu_close", nullptr, "清明", "qingming", false},
      {"liu", "qingming", "rain", "s_liu_close", 1, "清明", "qingming", true},
      {"tuoba_lin", "", "fog", "z_tuoba_close", nullptr, "雾", "fog", false},
      {"tuoba_lin", "", "fog", "z_tuoba_close", 1, "雾", "fog", true},
      {"aman", "dongzhi", "snow", "s_aman_close", "flute", "冬至", "dongzhi", true},
      {"aman", "dongzhi", "snow", "s_aman_close", 0, "冬至", "dongzhi", false},
      {"aman", "dongzhi", "snow", "s_aman_close", nullptr, "冬至", "dongzhi", false},
      {"hui_ran", "midautumn", "wind", "z_hui_3", 1, "中秋", "midautumn", true},
  };
  for (const Case& c : cases) {
    game->run_state()["term"] = c.term;
    game->run_state()["weather"] = c.weather;
    // The gate is cleared first because neighbouring rows share one, and an earlier value would
    // otherwise leak into a row that wants it absent.
    game->run_state()["flags"].erase(c.gate);
    if (!c.value.is_null()) set_flag(c.gate, c.value);
    const Json l = game->companions().companion_line(c.cid);
    EXPECT_EQ(util::get_str(l, "label"), c.label) << c.cid << " " << c.key;
    EXPECT_EQ(util::get_str(l, "line"), c.late ? late_of(c.cid, c.key) : base_of(c.cid, c.key))
        << c.cid << " " << c.key;
    EXPECT_EQ(util::get_bool(l, "late"), c.late) << c.cid << " " << c.key;
    // Without this check a key missing from the table could pass unnoticed, as an empty text on
    // both sides.
    EXPECT_FALSE(util::get_str(l, "line").empty()) << c.cid << " " << c.key;
  }
  EXPECT_EQ(game->companions().companion_line("stranger"), (Json{{"label", "寻常一日"},
                                                                 {"line", "（他/她只是陪你站着，什么也没说。）"},
                                                                 {"late", false},
                                                                 {"name", "stranger"}}));
}

TEST_F(Companions, TheOldMonkComesAlongOnlyWithHisNamesReadAndFavourThirty) {
  // The flag is set from the start, so favour alone is missing: 29 is refused, and the one point
  // added below reaches the limit of 30.
  set_flag("sbs8_done", 1);
  game->run_state()["npc"]["hui_ran"] = Json{{"favor", 29}, {"hate", 0}, {"known", true}};
  EXPECT_EQ(refusal(game->companions().companion_recruit("hui_ran")), "交情未到｜孤寺·好感三十以上，替他把名字念完");
  game->add_favor("hui_ran", 1);
  EXPECT_TRUE(util::get_bool(game->companions().companion_recruit("hui_ran"), "ok"));
  EXPECT_EQ(util::get_str(game->companions().companion_active(), "id"), "hui_ran");
  // His passive counts while he travels along.
  EXPECT_NEAR(util::get_num(game->passives(), "dmg_reduce"), 0.03, 1e-9);
  // The reverse case: favour 90 is plenty, but it does not make up for the deed that is still
  // undone.
  game->run_state()["npc"]["tuoba_lin"] = Json{{"favor", 90}, {"hate", 0}, {"known", true}};
  EXPECT_EQ(refusal(game->companions().companion_recruit("tuoba_lin")), "交情未到｜冰河渡·替她把那本旧账算一次");
}

}  // namespace yc::test
