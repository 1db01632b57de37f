// The central plains played through the rules: the crossing from the 江南 dock and the roads
// inside the region, asking around for the hidden roads in the map's order, the two sect ladders,
// who stands where by phase and what they say, the price and scaling of the region's foes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chapter_fixture.h"
#include "game/game_state_combat.h"
#include "game/game_state_items.h"
#include "game/game_state_sects.h"
#include "game/game_state_travel.h"

namespace yc::test {

namespace {

// The northern frontier's entry road, which touches 龙门石窟 after the region's own roads.
const Data& with_frontier_road() {
  // Built on the first call and kept until the program ends, so the returned reference outlives
  // any game rebuilt on it. The `hidden` value names the secret that opens the road.
  static std::unique_ptr<Data> d = shipped_with(Json{
      {"EDGES_SB",
       Json::parse(R"([{"a": "longmen", "b": "daihai", "dist": 3, "kind": "暗道", "hidden": "saibei_route"}])")}});
  return *d;
}

using Zhongyuan = RegionWorld;

}  // namespace

// The first part only asks for prices, the second makes the journey and checks that the quoted
// price is what is taken.
TEST_F(Zhongyuan, TheCrossingFromTheDockOpensWithItsSecretAndCostsAFarRoad) {
  struct Case {
    const char* what;
    Json patch;
    const char* dest;
    int64_t cost;
  };
  // A cost of -1 means that no open road joins the two places, whether it is still hidden or does
  // not exist. The crossing costs 2: the tutorial halves that to 1, and a stable of level 2 takes
  // 1 off it.
  const Case cases[] = {
      {"the water road before the invitation", {{"pos", "jiang_dock"}, {"tutorial_done", true}}, "luoshui", -1},
      {"the water road once it is known",
       {{"pos", "jiang_dock"}, {"tutorial_done", true}, {"map_secrets", {{"zhongyuan_route", true}}}},
       "luoshui",
       2},
      {"and back again",
       {{"pos", "luoshui"}, {"tutorial_done", true}, {"map_secrets", {{"zhongyuan_route", true}}}},
       "jiang_dock",
       2},
      {"halved in the tutorial, never below one",
       {{"pos", "jiang_dock"}, {"map_secrets", {{"zhongyuan_route", true}}}},
       "luoshui",
       1},
      {"a stable of two saves one",
       {{"pos", "jiang_dock"},
        {"tutorial_done", true},
        {"map_secrets", {{"zhongyuan_route", true}}},
        {"home", {{"majiu", 2}}}},
       "luoshui",
       1},
      {"a road inside the region", {{"pos", "luoyang"}, {"tutorial_done", true}}, "mangshan", 1},
      {"the water road of the market", {{"pos", "tianjie"}, {"tutorial_done", true}}, "luoshui", 1},
      {"the grotto's water road is hidden", {{"pos", "luoshui"}, {"tutorial_done", true}}, "longmen", -1},
      {"until it is asked out",
       {{"pos", "luoshui"}, {"tutorial_done", true}, {"map_secrets", {{"longmen_water", true}}}},
       "longmen",
       1},
      {"no road between two far places", {{"pos", "luoyang"}, {"tutorial_done", true}}, "longmen", -1},
  };
  for (const Case& c : cases) {
    // Each case starts from a new run, otherwise a secret learnt in one case would open the road
    // in the next.
    fresh();
    Json patch = c.patch;
    // A merge patch replaces only the keys it names and goes down into nested objects, so the rest
    // of the fresh run stays as it was.
    game->run_state().merge_patch(patch);
    EXPECT_EQ(game->travel().travel_cost(c.dest), c.cost) << c.what;
  }
  fresh();
  game->run_state().merge_patch(Json{
      {"pos", "jiang_dock"}, {"tutorial_done", true}, {"ap", 30}, {"map_secrets", {{"zhongyuan_route", true}}}});
  const int64_t money = game->player_money();
  util::LogCapture quiet;
  EXPECT_TRUE(op_succeeded(game->travel().travel("luoshui")));
  EXPECT_EQ(pos(), "luoshui");
  // 30 points less the 2 quoted for the crossing.
  EXPECT_EQ(game->ap(), 28);
  EXPECT_EQ(game->player_money(), money) << "no fare on the region's water roads";
  EXPECT_EQ(game->node_region("luoshui"), "中原");
}

TEST_F(Zhongyuan, AskingAroundRevealsTheHiddenRoadsOfAPlaceInTheMapsOrder) {
  // The pass north exists only in the extended data; with the shipped tables alone this test would
  // not rest on that road being there.
  rebuild(with_frontier_road());
  struct Case {
    const char* what;
    const char* at;
    std::vector<const char*> already;
    std::vector<const char*> revealed;  // one asking each, "" for a handful of silver
  };
  // Secrets in `already` are skipped, so the canal has two to give on a new run and only
  // `longmen_water` once `zhongyuan_route` is known. The closing "" shows that the place has run
  // out.
  const Case cases[] = {
      {"the grotto: its water road, then the pass north, then silver",
       "longmen",
       {},
       {"longmen_water", "saibei_route", ""}},
      {"the canal: the grotto's water road once the crossing is known",
       "luoshui",
       {"zhongyuan_route"},
       {"longmen_water", ""}},
      {"the canal before the crossing is known", "luoshui", {}, {"longmen_water", "zhongyuan_route", ""}},
      {"the dock asks out the crossing after the road from 青州",
       "jiang_dock",
       {"jiang_route"},
       {"zhongyuan_route", ""}},
      {"the city has no hidden road", "luoyang", {}, {""}},
      {"nor the market", "tianjie", {}, {""}},
      {"nor the office", "zhensi", {}, {""}},
      {"nor the graves", "mangshan", {}, {""}},
  };
  for (const Case& c : cases) {
    fresh();
    place(c.at);
    for (const char* s : c.already) know(s);
    // The askings of one case share a run, and each one changes what the next can find, so the
    // order in `revealed` matters.
    for (const char* want : c.revealed) {
      const int64_t money = game->player_money();
      const Json r = ask();
      ASSERT_TRUE(op_succeeded(r)) << c.what;
      EXPECT_EQ(util::get_str(r, "secret"), want) << c.what;
      // With nothing left to reveal, asking still succeeds and pays silver and experience. The
      // amounts are not pinned, only that they are above zero.
      if (std::string(want).empty()) {
        EXPECT_GT(game->player_money(), money) << c.what;
        EXPECT_GT(util::get_int(r, "exp"), 0) << c.what;
      } else {
        EXPECT_TRUE(known(want)) << c.what;
      }
    }
  }
}

// Pairs of neighbouring levels pin the steps: 17 and 18, 25 and 26, 43 and 44 for `zhenmo`; 17 and
// 18, 35 and 36, 45 and 46 for `youming`. Level 90 shows that the last step has no upper end
// before it. Where the remaining step of each ladder begins is not pinned, so moving it could pass
// unnoticed.
TEST_F(Zhongyuan, TheSectLaddersRiseWithTheLevel) {
  struct Case {
    const char* sect;
    int64_t level;
    const char* task;  // "" for none
    const char* enemy;
  };
  const Case cases[] = {
      {"zhenmo", 17, "", ""},
      {"zhenmo", 18, "清剿邙山盗匪", "zy_bandit"},
      {"zhenmo", 25, "清剿邙山盗匪", "zy_bandit"},
      {"zhenmo", 26, "缉拿幽冥道使者", "youming_shi"},
      {"zhenmo", 34, "镇一镇那鬼手", "gui_shou"},
      {"zhenmo", 43, "镇一镇那鬼手", "gui_shou"},
      {"zhenmo", 44, "守住龙门石窟", "tieguan_shi"},
      {"zhenmo", 90, "守住龙门石窟", "tieguan_shi"},
      {"youming", 17, "", ""},
      {"youming", 18, "替道里清一路漕货", "zy_bandit"},
      {"youming", 35, "教训镇魔司的校骑", "zhenmo_xiaoqi"},
      {"youming", 36, "镇一镇石窟里的守棺人", "tieguan_shi"},
      {"youming", 45, "镇一镇石窟里的守棺人", "tieguan_shi"},
      {"youming", 46, "与香主谈无涯对招", "tan_wuya"},
  };
  for (const Case& c : cases) {
    set_level(c.level);
    // The task is asked for without joining the sect first. Below the first step the fields read
    // as empty strings.
    const Json t = game->sects().sect_task(c.sect);
    EXPECT_EQ(util::get_str(t, "desc"), c.task) << c.sect << " at " << c.level;
    EXPECT_EQ(util::get_str(t, "enemy"), c.enemy) << c.sect << " at " << c.level;
  }
}

// Level 46 is where the ladder above first names this foe. The same foe ends the chapter in
// another kind of fight, so the context's type has to decide what a win writes, not the enemy id.
TEST_F(Zhongyuan, ASectTaskAgainstTheIncenseMasterPaysLikeAnyTaskAndTouchesNoChapterFlag) {
  set_level(46);
  ASSERT_TRUE(game->sects().join_sect("youming"));
  {
    util::LogCapture quiet;
    game->combat().on_combat_win(Json{{"type", "sect_task"}, {"sect", "youming"}, {"enemy_id", "tan_wuya"}});
  }
  // Read as a total and not as a difference, so nothing else in the test may earn contribution.
  EXPECT_EQ(util::get_int(game->run_state(), "contrib"), 170);
  EXPECT_EQ(flag("youming_task_done"), 1);
  EXPECT_TRUE(flag("l_end").is_null());
  EXPECT_TRUE(flag("z5_open").is_null());
}

// Taking the level 40 row as 1, level 30 scales by 0.875 and level 20 by 0.8: 2700 health gives
// 2362.5, rounded to 2363, and 2160. Attack, defence, experience and silver follow the same
// factors after rounding, while speed barely moves, from 42 to 41.
TEST_F(Zhongyuan, TheRegionsFoesScaleToThePlayerAndPayTheirScaledPurse) {
  struct Case {
    const char* foe;
    int64_t level;
    int64_t hp, atk, def, spd, exp, money;
  };
  const Case cases[] = {
      {"tan_wuya", 30, 2363, 153, 33, 42, 2800, 1400},
      {"tan_wuya", 20, 2160, 140, 30, 41, 2560, 1280},
      {"tan_wuya", 40, 2700, 175, 38, 42, 3200, 1600},
      // The factor is 37/24 exactly: 1387.5 experience rounds away from zero.
      {"zy_bandit", 50, 1819, 136, 37, 31, 1388, 771},
  };
  // The levels go 30, 20, 40 within one run. Scaling has to start from the unscaled row each time,
  // or the factors would build up and the later rows would miss their figures.
  for (const Case& c : cases) {
    set_level(c.level);
    const Json f = game->combat().enemy_for(c.foe);
    EXPECT_EQ(util::get_int(f, "hp"), c.hp) << c.foe << " at " << c.level;
    EXPECT_EQ(util::get_int(f, "max_hp"), c.hp) << c.foe << " at " << c.level;
    EXPECT_EQ(util::get_int(f, "atk"), c.atk) << c.foe << " at " << c.level;
    EXPECT_EQ(util::get_int(f, "def"), c.def) << c.foe << " at " << c.level;
    EXPECT_EQ(util::get_int(f, "spd"), c.spd) << c.foe << " at " << c.level;
    EXPECT_EQ(util::get_int(f, "exp"), c.exp) << c.foe << " at " << c.level;
    EXPECT_EQ(util::get_int(f, "money"), c.money) << c.foe << " at " << c.level;
  }
  fresh();
  // The reward in the log is the scaled one, so the level has to be set before the win: 2800 and
  // 1400 are the figures of the level 30 row above.
  set_level(30);
  util::LogCapture log;
  game->combat().on_combat_win(Json{{"type", "event"}, {"enemy_id", "tan_wuya"}});
  EXPECT_TRUE(logged("击退幽冥道香主·谈无涯，获经验 2800、银两 1400。"));
  EXPECT_TRUE(flag("l_end").is_null()) << "only the chapter's own ending fight writes the ending flag";
}

// Under the same `event` type the price is 1, 2 or 3 depending on the foe, and under `elite` one
// foe costs 2 and another 3. The type therefore does not settle the price by itself.
TEST_F(Zhongyuan, AFightsPriceGoesByTheFoesFlagsBeforeItsContext) {
  // The tutorial halves prices, so it has to be over for the full ones to show.
  game->run_state()["tutorial_done"] = true;
  struct Case {
    const char* foe;
    const char* type;
    int64_t price;
  };
  const Case cases[] = {
      {"zy_bandit", "event", 1},   {"gui_shou", "event", 3},    {"zhenmo_xiaoqi", "event", 2},
      {"youming_shi", "elite", 2}, {"tieguan_shi", "elite", 3}, {"tan_wuya", "zhongyuan_boss", 3},
      {"youming_zhu", "event", 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(game->combat_price(Json{{"type", c.type}, {"enemy_id", c.foe}}, c.foe), c.price) << c.foe;
  game->run_state()["tutorial_done"] = false;
  // The foe that cost 3 above now costs 1, so the half is rounded down. The context names no enemy
  // here; the foe comes from the second argument.
  EXPECT_EQ(game->combat_price(Json{{"type", "elite"}}, "tieguan_shi"), 1) << "halved while the tutorial runs";
}

// The comparison covers order as well as names, so two people at one place must come in the listed
// order. Empty lists matter as much: they check that somebody seen there in one phase is gone in
// another.
TEST_F(Zhongyuan, WhoStandsWhereByThePhaseOfTheDay) {
  struct Case {
    const char* at;
    const char* phase;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"luoshui", "day", {"阿蛮"}},           {"luoshui", "mid", {}},       {"luoyang", "day", {"石三娘"}},
      {"luoyang", "night", {"裴无咎"}},       {"luoyang", "mid", {}},       {"tianjie", "day", {}},
      {"tianjie", "mid", {"石三娘", "阿蛮"}}, {"zhensi", "night", {}},      {"zhensi", "mid", {"裴无咎"}},
      {"mangshan", "night", {"谈无涯"}},      {"longmen", "day", {"觉尘"}}, {"longmen", "mid", {"谈无涯", "觉尘"}},
  };
  for (const Case& c : cases) {
    place(c.at, c.phase);
    EXPECT_EQ(present(), c.names) << c.at << " " << c.phase;
  }
}

// Several cases set flags that suit more than one group, and the expected index shows which one
// wins. With `aman_book` set, group 1 answers while `peek` names the same book; once `peek` names
// something else, group 2 does.
TEST_F(Zhongyuan, TalkAnswersWithTheFirstGroupThatHolds) {
  struct Case {
    const char* what;
    const char* who;
    Json flags;
    size_t group;  // index in the person's own rows
  };
  const Case cases[] = {
      {"a first meeting", "pei", Json::object(), 0},
      {"the list handed over outranks the page", "pei", {{"z_key", "give"}, {"z3_done", 1}}, 1},
      {"the page kept", "pei", {{"z_key", "hide"}, {"z3_done", 1}}, 2},
      {"the market first outranks the burnt grotto", "sanniang", {{"z_side", "market"}, {"l_end", "burn"}}, 1},
      {"the burnt grotto", "sanniang", {{"l_end", "burn"}}, 3},
      {"the mantle taken", "sanniang", {{"l_end", "inherit"}}, 2},
      {"the grey cloak's earnest money", "tan", {{"z_side", "dark"}}, 1},
      {"the coffin opened", "tan", {{"l_end", "open"}}, 2},
      {"the page in the sleeve", "juechen", {{"z_key", "hide"}}, 1},
      {"the grotto burnt", "juechen", {{"z_burn", 1}}, 2},
      {"the ledger seen and closed without a word", "aman", {{"aman_book", 1}, {"peek", "aman_book"}}, 1},
      {"the ledger seen", "aman", {{"aman_book", 1}, {"peek", "old_file"}}, 2},
  };
  // The expected lines are read from the table itself, so rewording a line does not break the
  // test, but adding or moving a group shifts the indices above.
  const Json& own = game->data().table("NPCS_ZY");
  for (const Case& c : cases) {
    fresh();
    // Adds to the flags of the new run and overwrites only those with the same name.
    game->run_state()["flags"].update(c.flags);
    const Json* row = nullptr;
    for (const Json& p : own)
      if (util::get_str(p, "id") == c.who) row = &p;
    // Stops the test here, since the pointer is dereferenced on the next line.
    ASSERT_NE(row, nullptr) << c.who;
    const Json& lines = util::get_list(util::get_list(*row, "talks").at(c.group), "lines");
    const std::vector<std::string> said = game->talk(c.who);
    // The sizes must agree before the loop, which indexes both lists by the length of `said`.
    ASSERT_EQ(said.size(), lines.size()) << c.what;
    for (size_t i = 0; i < said.size(); ++i) EXPECT_EQ(said[i], lines[i].get<std::string>()) << c.what;
  }
}

// Three kinds of goods in one run: a manual for an art already known, a manual that teaches one,
// and two weapons worn in turn.
TEST_F(Zhongyuan, TheRegionsGoodsDoWhatTheirRowsSay) {
  util::LogCapture quiet;
  // The art is planted beforehand so that the manual adds to its progress: 40 becomes 65, a gain
  // of 25, and the manual is used up.
  game->run_state()["arts"]["zhenmodao"] = Json{{"level", 1}, {"pro", 40}};
  game->add_item("mipu_zhenmo", 1);
  game->items().use_item("mipu_zhenmo");
  EXPECT_EQ(util::get_int(util::get_map(util::get_map(game->run_state(), "arts"), "zhenmodao"), "pro"), 65);
  EXPECT_EQ(game->count_item("mipu_zhenmo"), 0);

  game->add_item("mipu_haoran", 1);
  game->items().use_item("mipu_haoran");
  EXPECT_TRUE(util::get_map(game->run_state(), "arts").contains("haoran"));

  game->add_item("qingfeng", 1);
  ASSERT_TRUE(game->items().equip_item("qingfeng"));
  const int64_t atk_with_sword = game->atk();
  // Counted after the sword is equipped, so the sword in hand is not included and its return shows
  // as exactly one more.
  const int64_t swords = game->count_item("qingfeng");
  game->add_item("youdao", 1);
  ASSERT_TRUE(game->items().equip_item("youdao"));
  EXPECT_EQ(util::get_str(util::get_map(game->run_state(), "equip"), "weapon"), "youdao");
  EXPECT_EQ(game->count_item("qingfeng"), swords + 1) << "the old blade goes back into the bag";
  EXPECT_EQ(game->count_item("youdao"), 0);
  // Both attack values are taken with one weapon in hand, so only the difference between the
  // blades counts: a rise of 19. A bonus left over from the sword would make it 34.
  EXPECT_EQ(game->atk(), atk_with_sword - 15 + 34) << "the dark blade's 34 in place of the sword's 15";
}

}  // namespace yc::test
