// The home compound: room prices and bonuses, lodging places by the total level, the morning
// scenes of lodgers, breakfast and rest once a day.
#include <gtest/gtest.h>

#include <string>

#include "game/game_state_companions.h"
#include "game/game_state_events.h"
#include "game/game_state_home.h"
#include "side_rules_fixture.h"
#include "util/text.h"

namespace yc::test {

namespace {

// The tests drive the home's rules through game->home() and check the returned object, the log,
// the toasts and the run state afterwards. The class prepares that state: room levels are written
// straight into run_state()["home"], and companions are recruited, since someone who is not at the
// player's side cannot lodge. Room levels decide the bonuses, the travel saving and the number of
// places; lodgers in turn count in the passives, the breakfast and the morning scenes. Limits by
// the day are tested by moving util::game_clock() on by 86400 seconds.
class Home : public SideRules {
 protected:
  // The results of companion_recruit are not checked here, so a companion who failed to join would
  // show up only later, when home_lodge refuses them.
  void recruit_all() {
    set_flag("comp_aqiao", 1);
    for (const char* cid : {"a_qiao", "su_wanqing", "lu", "liu", "tie"}) {
      game->run_state()["npc"][cid] = Json{{"favor", 60}, {"hate", 0}, {"known", true}};
      game->companions().companion_recruit(cid);
    }
  }
  // Sets all four levels at once without paying for them, so a test can start from any total.
  // Lodgers and met scenes under "home" are left as they were.
  void set_rooms(int64_t shufang, int64_t danfang, int64_t yanwu, int64_t majiu) {
    game->run_state()["home"]["shufang"] = shufang;
    game->run_state()["home"]["danfang"] = danfang;
    game->run_state()["home"]["yanwu"] = yanwu;
    game->run_state()["home"]["majiu"] = majiu;
  }
  int64_t exp() const { return util::get_int(util::get_map(game->run_state(), "player"), "exp"); }
};

}  // namespace

// Each row sets a level, reads the price, then hands over exactly that money and one piece of
// material. Both must be at zero after the build, so a price that home_build charged differently
// from what home_cost quotes would fail.
TEST_F(Home, EachRoomCostsMoreByLevelAndStopsAtFive) {
  struct Case {
    const char* room;
    int64_t lv;
    int64_t money;
    const char* mat;
  };
  // The study's two rows lie four levels apart: 240 at level 0 and 960 at level 4, which is 180
  // more a level. The 丹房 figures, 300 at level 0 further down and 740 here at level 2, give 220 a
  // level.
  const Case cases[] = {{"shufang", 0, 240, "yunjin"},
                        {"shufang", 4, 960, "yunjin"},
                        {"danfang", 2, 740, "taishishi"},
                        {"yanwu", 1, 620, "zizhu"},
                        {"majiu", 3, 880, "zizhu"}};
  for (const Case& c : cases) {
    game->run_state()["home"][c.room] = c.lv;
    EXPECT_EQ(game->home().home_cost(c.room),
              (Json{{"money", c.money}, {"mat", c.mat}, {"n", 1}, {"lv", c.lv}, {"max", 5}, {"full", false}}))
        << c.room << " " << c.lv;
    set_money(c.money);
    game->run_state()["inventory"][c.mat] = 1;
    EXPECT_TRUE(util::get_bool(game->home().home_build(c.room), "ok")) << c.room;
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(game->count_item(c.mat), 0);
    EXPECT_EQ(game->home().home_level(c.room), c.lv + 1);
  }
  // The log and the toast belong to the last row, the stable, because each build writes its own.
  EXPECT_EQ(last_log(), "别院「马厩」又添了几分样子。");
  EXPECT_TRUE(toasted("马厩 已建成", "ok"));

  // A full room still answers with its material, but with price and count at zero, and "full" is
  // what tells this apart from a free build.
  game->run_state()["home"]["shufang"] = 5;
  EXPECT_EQ(game->home().home_cost("shufang"),
            (Json{{"money", 0}, {"mat", "yunjin"}, {"n", 0}, {"lv", 5}, {"max", 5}, {"full", true}}));
  // Money and material are plentiful here, so the only thing left to refuse the build is the top
  // level.
  set_money(99999);
  give("yunjin", 9);
  EXPECT_EQ(refusal(game->home().home_build("shufang")), "已经建到顶了");
  EXPECT_EQ(refusal(game->home().home_build("kitchen")), "并无此屋");
  EXPECT_TRUE(game->home().home_cost("kitchen").empty());

  game->run_state()["home"]["danfang"] = 0;
  // One coin short of the 300 that level 0 costs. With the full 300 in the next step the money
  // check passes and the missing material is reported instead, so money is looked at first.
  set_money(299);
  EXPECT_EQ(refusal(game->home().home_build("danfang")), "银两不足｜需要 300 两");
  set_money(300);
  game->run_state()["inventory"].erase("taishishi");
  EXPECT_EQ(refusal(game->home().home_build("danfang")), "材料不足｜需要「太湖石」×1");
  // A refusal over the material must come before the money is taken.
  EXPECT_EQ(money(), 300);
}

TEST_F(Home, TheRoomsGiveTheirBonusesAndTheStableSavesAPointPerTwoLevels) {
  set_rooms(3, 2, 4, 1);
  game->run_state()["home"]["home_ev"] = Json{{"liu", true}, {"tie", true}};
  // The study and the scenes already met add up: 3 levels at 0.06 make 0.18, and two scenes at
  // 0.01 bring it to 0.20.
  EXPECT_NEAR(game->home().home_bonus("exp"), 0.20, 1e-9);
  EXPECT_NEAR(game->home().home_bonus("pill"), 0.16, 1e-9);
  EXPECT_NEAR(game->home().home_bonus("art"), 0.48, 1e-9);
  EXPECT_NEAR(game->home().home_bonus("idle"), 0.05, 1e-9);
  EXPECT_EQ(game->home().home_bonus("travel"), 0.0);
  // 3 + 2 + 4 + 1. The two scenes raise the experience bonus but are no part of the total level.
  EXPECT_EQ(game->home().home_total(), 10);
  // Whole-number halves of the stable's level, so levels 1, 3 and 5 add nothing over the level
  // below.
  const int64_t saves[] = {0, 0, 1, 1, 2, 2};
  for (int64_t lv = 0; lv <= 5; ++lv) {
    game->run_state()["home"]["majiu"] = lv;
    EXPECT_EQ(game->home().home_travel_save(), saves[lv]) << "stable level " << lv;
  }
  // With no run at all the readers answer zero, so they can be asked before a game has begun.
  game->run_state() = Json::object();
  EXPECT_EQ(game->home().home_bonus("exp"), 0.0);
  EXPECT_EQ(game->home().home_total(), 0);
  EXPECT_EQ(game->home().home_travel_save(), 0);
}

TEST_F(Home, LodgingPlacesGrowWithTheTotalLevel) {
  // The pairs sit on both sides of the steps at 6 and 12, plus the two ends of the range: 0 with
  // bare rooms and 20 with four rooms at level 5.
  const std::pair<int64_t, int64_t> places[] = {{0, 2}, {5, 2}, {6, 3}, {11, 3}, {12, 4}, {20, 4}};
  for (const auto& [total, n] : places) {
    // Spreads the total over the rooms from the first on, at most five each. A total of 12 becomes
    // 5, 5, 2 and 0, so no room goes above its top level.
    const int64_t a = std::min<int64_t>(5, total), b = std::min<int64_t>(5, total - a),
                  c = std::min<int64_t>(5, total - a - b);
    set_rooms(a, b, c, total - a - b - c);
    EXPECT_EQ(game->home().home_total(), total);
    EXPECT_EQ(game->home().home_slots(), n) << "total " << total;
  }

  recruit_all();
  // A total of 5 is the last one with two places, so a single level more will open the third.
  set_rooms(5, 0, 0, 0);
  // Read after recruiting and before anyone moves in, so that the difference below comes from
  // lodging and not from the companions themselves.
  const int64_t hp_regen = util::get_int(game->passives(), "hp_regen");
  const int64_t mp_regen = util::get_int(game->passives(), "mp_regen");
  EXPECT_EQ(refusal(game->home().home_lodge("aman")), "这人还不在你身边");
  EXPECT_TRUE(util::get_bool(game->home().home_lodge("tie"), "ok"));
  EXPECT_EQ(last_log(), "铁横江 把行李搬进了别院。");
  EXPECT_TRUE(toasted("铁横江 住进了别院", "ok"));
  EXPECT_EQ(game->flag_val("lodge_tie"), 1);
  EXPECT_EQ(refusal(game->home().home_lodge("tie")), "已经住进来了");
  EXPECT_TRUE(util::get_bool(game->home().home_lodge("a_qiao"), "ok"));
  EXPECT_EQ(refusal(game->home().home_lodge("liu")), "别院住不下了｜名额 2 个；把别院营建到总级 6 / 12 各添一个位置");
  // The stable's first level lifts the total from 5 to 6, and the same request that was just
  // refused goes through.
  game->run_state()["home"]["majiu"] = 1;
  EXPECT_TRUE(util::get_bool(game->home().home_lodge("liu"), "ok"));
  // 铁横江 moved in first and still comes last, so callers must not read this list as the order of
  // arrival.
  EXPECT_EQ(game->home().home_lodged(), Json::array({"a_qiao", "liu", "tie"})) << "in the order of the companions";
  EXPECT_TRUE(game->home().home_is_lodged("liu"));

  // The lodgers' perk counts in the passives.
  EXPECT_EQ(util::get_int(game->passives(), "hp_regen"), hp_regen + 3);
  EXPECT_EQ(util::get_int(game->passives(), "mp_regen"), mp_regen + 3);

  EXPECT_TRUE(util::get_bool(game->home().home_unlodge("liu"), "ok"));
  EXPECT_EQ(last_log(), "柳如烟 收拾了行李，说改日再来。");
  // Whether someone lives here now must therefore be asked of home_is_lodged; the flag only tells
  // that they once moved in.
  EXPECT_EQ(game->flag_val("lodge_liu"), 1) << "the lodging flag stays";
  EXPECT_EQ(refusal(game->home().home_unlodge("liu")), "本来就没住这儿");
}

TEST_F(Home, EachLodgersMorningSceneBeginsOnceForTheWholeRun) {
  // The table holds a scene for 柳如烟 alone, which gives the test a lodger with a scene and, in 铁横江,
  // one without.
  use_tables(Json::parse(R"({"HOME_EVENTS": [
    {"cid": "liu", "id": "hy_liu", "name": "晨课·柳如烟", "text": ["院里的白菊开了。"],
     "options": [{"text": "陪她看花", "cond": [], "effects": [["exp", 60]]}]}]})"));
  recruit_all();
  EXPECT_EQ(refusal(game->home().home_event_begin("liu")), "今日没有这一出") << "not lodged";
  game->home().home_lodge("liu");
  game->home().home_lodge("tie");
  EXPECT_TRUE(game->home().home_event_ready("liu"));
  // A lodger with no scene in the table gets a different reason from one whose scene is not due.
  EXPECT_EQ(refusal(game->home().home_event_begin("tie")), "找不到这一出");
  const Json r = game->home().home_event_begin("liu");
  ASSERT_TRUE(util::get_bool(r, "ok"));
  EXPECT_EQ(util::get_str(util::get_map(r, "event"), "id"), "hy_liu");
  // The scene is marked as met when it begins. No option has been chosen at this point, so closing
  // it unanswered does not bring it back.
  EXPECT_TRUE(game->home().home_event_done("liu"));
  EXPECT_EQ(game->home().home_ev_done_count(), 1);
  EXPECT_NEAR(game->home().home_bonus("exp"), 0.01, 1e-9) << "counted at once, chosen or not";
  EXPECT_EQ(refusal(game->home().home_event_begin("liu")), "今日没有这一出");
  // Moving out and in again must not reset the mark, or the scene and its reward could be had
  // repeatedly.
  game->home().home_unlodge("liu");
  game->home().home_lodge("liu");
  EXPECT_FALSE(game->home().home_event_ready("liu"));
  // Unlike breakfast and rest, a new day does not renew the scene.
  util::game_clock().advance(86400);
  EXPECT_EQ(refusal(game->home().home_event_begin("liu")), "今日没有这一出");
}

TEST_F(Home, BreakfastGrowsWithTheLodgersAndComesOnceADay) {
  struct Case {
    int lodgers;
    int64_t shufang;
    int64_t scenes;
    int64_t exp, money, gained;
  };
  // Breakfast gives 30 + 12 experience and 40 + 18 money for each lodger: four lodgers make 78 and
  // 112. The last row also has a bonus of 2 × 0.06 + 3 × 0.01 = 0.15, so 78 becomes 89.7 and the
  // player gains 90.
  const Case cases[] = {{0, 0, 0, 30, 40, 30}, {2, 0, 0, 54, 76, 54}, {4, 0, 0, 78, 112, 78}, {4, 2, 3, 78, 112, 90}};
  const char* order[] = {"a_qiao", "su_wanqing", "lu", "liu"};
  for (const Case& c : cases) {
    // Every row needs a new game, since a breakfast already taken that day would refuse the next
    // one.
    fresh();
    set_level(2);  // the realm's top level: experience only adds up
    recruit_all();
    set_rooms(c.shufang, 0, 0, 0);
    // Written directly and not through home_lodge, because four lodgers would not fit into the two
    // places that these low room levels give.
    for (int i = 0; i < c.lodgers; ++i) game->run_state()["home"]["lodge"][order[i]] = true;
    for (int64_t i = 0; i < c.scenes; ++i) game->run_state()["home"]["home_ev"][order[i]] = true;
    const int64_t exp0 = exp(), money0 = money();
    const Json r = game->home().home_daily();
    // The result and the log state the figure before the bonus; only the player's own total,
    // compared below, shows the bonus added.
    EXPECT_EQ(util::get_int(r, "exp"), c.exp);
    EXPECT_EQ(util::get_int(r, "money"), c.money);
    EXPECT_EQ(util::get_int(r, "n"), c.lodgers);
    EXPECT_EQ(exp() - exp0, c.gained) << c.lodgers << " lodgers, study " << c.shufang;
    EXPECT_EQ(money() - money0, c.money);
    EXPECT_EQ(last_log(), util::fmt("院里用了早饭：修为 +%d，银两 +%d。", c.exp, c.money));
    // The first lodger whose scene is still to come is named, in the order of the companions.
    EXPECT_EQ(util::get_str(r, "want"), c.lodgers > c.scenes ? order[c.scenes] : "");
  }
  EXPECT_FALSE(game->home().home_daily_ready());
  EXPECT_EQ(refusal(game->home().home_daily()), "今日的早饭已经用过了｜明日再来");
  util::game_clock().advance(86400);
  EXPECT_TRUE(game->home().home_daily_ready());
  EXPECT_TRUE(util::get_bool(game->home().home_daily(), "ok"));
}

TEST_F(Home, RestRestoresAThirdOfTheMaximaOnceADay) {
  struct Case {
    int64_t hp, mp;
  };
  const Case cases[] = {{1, 0}, {100, 50}, {120, 60}};
  // Taken once from the fixture's first game, so the rows rely on fresh() giving a player with the
  // same maxima.
  const int64_t max_hp = game->max_hp(), max_mp = game->max_mp();
  for (const Case& c : cases) {
    fresh();
    game->run_state()["player"]["hp"] = c.hp;
    game->run_state()["player"]["mp"] = c.mp;
    ASSERT_TRUE(util::get_bool(game->home().home_rest(), "ok"));
    // The share is 0.35 of the maximum, not of what is missing, and it is added to the current
    // value before the cap is applied.
    EXPECT_EQ(game->hp(), std::min(max_hp, c.hp + util::round_half_away(max_hp * 0.35))) << c.hp;
    EXPECT_EQ(game->mp(), std::min(max_mp, c.mp + util::round_half_away(max_mp * 0.35))) << c.mp;
    EXPECT_EQ(refusal(game->home().home_rest()), "今日已经歇过了");
  }
  util::game_clock().advance(86400);
  EXPECT_TRUE(game->home().home_rest_ready());
  // Without a run these calls must refuse with a reason and not go on to read a player who is not
  // there.
  game->run_state() = Json::object();
  EXPECT_EQ(refusal(game->home().home_rest()), "尚未开局");
  EXPECT_EQ(refusal(game->home().home_daily()), "尚未开局");
  EXPECT_EQ(refusal(game->home().home_lodge("liu")), "尚未开局");
}

TEST_F(Home, RestOnTheShippedFiguresRestoresAThirdAndAHalfOfEachMaximum) {
  game->run_state()["player"]["level"] = 5;
  // The figures below hold only for these maxima, so a change in the level tables stops the test
  // here and not at a puzzling rest value.
  ASSERT_EQ(game->max_hp(), 270);
  ASSERT_EQ(game->max_mp(), 120);
  game->run_state()["player"]["hp"] = 0;
  game->run_state()["player"]["mp"] = 0;
  ASSERT_TRUE(util::get_bool(game->home().home_rest(), "ok"));
  // 270 × 0.35 = 94.5 goes up to 95, while 120 × 0.35 is exactly 42, so only the first value tests
  // the rounding.
  EXPECT_EQ(game->hp(), 95) << "94.5, to the nearest whole point";
  EXPECT_EQ(game->mp(), 42);
  util::game_clock().advance(86400);
  game->run_state()["player"]["hp"] = 250;
  ASSERT_TRUE(util::get_bool(game->home().home_rest(), "ok"));
  // 250 + 95 would be 345; the cap brings it down to 270.
  EXPECT_EQ(game->hp(), 270) << "never past the maximum";
}

TEST_F(Home, AMorningSceneLeadsOnToNothingAndIsMetOnlyThroughTheHomePage) {
  recruit_all();
  place("jiang_market");
  game->home().home_lodge("a_qiao");
  game->home().home_lodge("su_wanqing");
  const Json r = game->home().home_event_begin("a_qiao");
  ASSERT_TRUE(util::get_bool(r, "ok"));
  const Json ev = util::get_map(r, "event");
  EXPECT_EQ(util::get_str(ev, "node"), "home");
  EXPECT_EQ(util::get_str(ev, "chain"), "别院·a_qiao");
  // Measured after the scene has begun, so the 50 is what the chosen option pays and nothing from
  // the beginning of the scene is mixed in.
  const int64_t money0 = money();
  ASSERT_TRUE(util::get_bool(game->events().choose_option(ev, 0), "ok"));
  EXPECT_EQ(money() - money0, 50);
  EXPECT_TRUE(game->events().next_beat(ev).empty()) << "the overlay closes after the choice";
  EXPECT_FALSE(game->home().home_event_ready("a_qiao"));
  EXPECT_TRUE(game->home().home_event_ready("su_wanqing")) << "still offered on the home page";
  EXPECT_TRUE(game->data().node("home").empty()) << "no place of the map draws a scene";
  // The player stands in 江 market with 苏晚晴's scene still waiting, so a scene that leaked into the
  // ordinary draw of events would be found here.
  for (const Json& e : game->events().eligible_events("jiang_market")) EXPECT_NE(util::get_str(e, "node"), "home");
}

}  // namespace yc::test
