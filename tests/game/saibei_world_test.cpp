// The northern frontier played through the rules: the entry road from 龙门石窟 and the roads
// inside the region, asking around for the cave road, the two sect ladders, who stands where by
// phase and what they say, the price and scaling of the region's foes, and what its goods do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chapter_fixture.h"
#include "game/game_state_arts.h"
#include "game/game_state_combat.h"
#include "game/game_state_items.h"
#include "game/game_state_sects.h"
#include "game/game_state_travel.h"

namespace yc::test {

namespace {

// Plays the northern region through the real rules and shipped tables, checking outcomes against
// tables of cases written in the tests. A test usually puts the run into a known state with
// fresh(), place(), set_level() or a JSON patch, calls one rule object (travel, sects, combat,
// arts, items), then reads the result back from the run state. The fixture adds only a reader for
// the region's people table, so that talk can be compared with the data instead of with copied
// text. Where rows could leak flags or secrets into later ones, the loop calls fresh() first;
// elsewhere the setters overwrite what the previous row left.
class Saibei : public RegionWorld {
 protected:
  // The lines of one of a person's own talk groups, by its place in the region's row.
  std::vector<std::string> own_lines(const char* who, size_t group) const {
    for (const Json& p : game->data().table("NPCS_SB"))
      if (util::get_str(p, "id") == who) {
        std::vector<std::string> out;
        // The group is fetched with at(), so an index past the end of the person's talks throws
        // and fails the test instead of quietly yielding no lines.
        for (const Json& l : util::get_list(util::get_list(p, "talks").at(group), "lines"))
          out.push_back(l.get<std::string>());
        return out;
      }
    // An id missing from NPCS_SB gives an empty list, so a caller has to pass an id that has a row
    // there.
    return {};
  }
};

}  // namespace

// A cost of -1 means there is no open road. The same entry road gives three answers: -1 while
// saibei_route is unknown, 2 once it is known, and 1 while tutorial_done is unset.
TEST_F(Saibei, TheEntryFromTheGrottoOpensWithItsSecretAndCostsAFarRoad) {
  struct Case {
    const char* what;
    Json patch;
    const char* dest;
    int64_t cost;
  };
  const Case cases[] = {
      {"the pass north before the final act", {{"pos", "longmen"}, {"tutorial_done", true}}, "daihai", -1},
      {"the pass north once it is known",
       {{"pos", "longmen"}, {"tutorial_done", true}, {"map_secrets", {{"saibei_route", true}}}},
       "daihai",
       2},
      {"and back again",
       {{"pos", "daihai"}, {"tutorial_done", true}, {"map_secrets", {{"saibei_route", true}}}},
       "longmen",
       2},
      {"halved in the tutorial, never below one",
       {{"pos", "longmen"}, {"map_secrets", {{"saibei_route", true}}}},
       "daihai",
       1},
      {"a road inside the region, whatever its distance", {{"pos", "yanmen"}, {"tutorial_done", true}}, "heishui", 1},
      {"the post road", {{"pos", "daihai"}, {"tutorial_done", true}}, "tunbao", 1},
      {"the ice river's water road", {{"pos", "binghe"}, {"tutorial_done", true}}, "heishui", 1},
      {"the cave road is hidden", {{"pos", "binghe"}, {"tutorial_done", true}}, "gusi", -1},
      {"until it is asked out",
       {{"pos", "gusi"}, {"tutorial_done", true}, {"map_secrets", {{"binghe_cave", true}}}},
       "binghe",
       1},
      {"no road between two far places", {{"pos", "daihai"}, {"tutorial_done", true}}, "gusi", -1},
  };
  for (const Case& c : cases) {
    // Without a new run here, a secret merged by one row would still be known in the next, and a
    // road expected to be hidden would answer with a price.
    fresh();
    Json patch = c.patch;
    // merge_patch goes into nested objects, so a row naming one map secret adds that key and keeps
    // the rest of the run as it was.
    game->run_state().merge_patch(patch);
    EXPECT_EQ(game->travel().travel_cost(c.dest), c.cost) << c.what;
  }
  fresh();
  // The cases above only ask for the price; this journey pays it. With 30 points and a known road
  // costing 2, arrival must leave 28.
  game->run_state().merge_patch(Json{
      {"pos", "longmen"}, {"tutorial_done", true}, {"ap", 30}, {"map_secrets", {{"saibei_route", true}}}});
  util::LogCapture quiet;
  EXPECT_TRUE(op_succeeded(game->travel().travel("daihai")));
  EXPECT_EQ(pos(), "daihai");
  EXPECT_EQ(game->ap(), 28);
  for (const char* id : {"daihai", "yanmen", "tunbao", "binghe", "gusi", "heishui"})
    EXPECT_EQ(game->node_region(id), "塞北") << id;
}

// A hidden road can be asked out from either of its ends, and the secret belongs to the road, not
// to the place. Learning binghe_cave at the ferry therefore leaves the temple with nothing but
// silver to give.
TEST_F(Saibei, AskingAroundRevealsTheCaveRoadOnceThenPaysSilver) {
  struct Case {
    const char* what;
    const char* at;
    std::vector<const char*> already;
    std::vector<const char*> revealed;  // one asking each, "" for a handful of silver
  };
  const Case cases[] = {
      {"the ferry: the cave road, then silver", "binghe", {}, {"binghe_cave", "", ""}},
      {"the temple: the same road from its other end", "gusi", {}, {"binghe_cave", ""}},
      {"the temple once the ferry has asked it out", "gusi", {"binghe_cave"}, {""}},
      {"the post station after the entry road", "daihai", {"saibei_route"}, {""}},
      {"the post station before it: the entry road is the one it touches", "daihai", {}, {"saibei_route", ""}},
      {"the gate has no hidden road", "yanmen", {}, {""}},
      {"nor the fort", "tunbao", {}, {""}},
      {"nor the ruined city", "heishui", {}, {""}},
  };
  for (const Case& c : cases) {
    fresh();
    place(c.at);
    // Secrets already known are set before the first asking, because they decide whether that
    // asking reveals a road or pays.
    for (const char* s : c.already) know(s);
    // The askings of one row share a run, so the order of the list matters. At the ferry the first
    // reveals binghe_cave and the next two find nothing left to reveal and pay.
    for (const char* want : c.revealed) {
      // Read again before every asking, so the comparison covers this one payment and not the
      // silver from earlier askings in the row.
      const int64_t before = money();
      const Json r = ask();
      // An assertion, not an expectation: a refused asking would make the secret and silver checks
      // below meaningless, so the test stops here.
      ASSERT_TRUE(op_succeeded(r)) << c.what;
      EXPECT_EQ(util::get_str(r, "secret"), want) << c.what;
      if (std::string(want).empty()) {
        EXPECT_GT(money(), before) << c.what;
        EXPECT_GT(util::get_int(r, "exp"), 0) << c.what;
      } else {
        EXPECT_TRUE(known(want)) << c.what;
        EXPECT_EQ(money(), before) << c.what << ": a road revealed pays nothing else";
      }
    }
  }
}

// Rows sit on both sides of most thresholds, so a bound moved by one level shows up. For
// yanmenjun, 29 gives no task, 30 and 35 give the first, 36 the second, 42 and 47 the third, and
// from 48 the last one holds, still standing at 90.
TEST_F(Saibei, TheSectLaddersRiseWithTheLevel) {
  struct Case {
    const char* sect;
    int64_t level;
    const char* task;  // "" for none
    const char* enemy;
  };
  const Case cases[] = {
      {"yanmenjun", 29, "", ""},
      {"yanmenjun", 30, "清剿塞北马贼", "bei_ma"},
      {"yanmenjun", 35, "清剿塞北马贼", "bei_ma"},
      {"yanmenjun", 36, "缉拿混进堡子的魔使", "mo_shi_sb"},
      {"yanmenjun", 42, "追剿黑骑军斥候", "heiqi_jun"},
      {"yanmenjun", 47, "追剿黑骑军斥候", "heiqi_jun"},
      {"yanmenjun", 48, "守黑水城那一面墙", "heiqi_jun"},
      {"yanmenjun", 90, "守黑水城那一面墙", "heiqi_jun"},
      {"mojiao", 31, "", ""},
      {"mojiao", 32, "替北使送一趟货", "shu_zu"},
      {"mojiao", 38, "了结一个旧仇家", "lang_tou"},
      {"mojiao", 43, "了结一个旧仇家", "lang_tou"},
      {"mojiao", 44, "压住关下的乱兵", "heiqi_jun"},
      {"mojiao", 49, "压住关下的乱兵", "heiqi_jun"},
      {"mojiao", 50, "挡住雁门戍的追击", "han_zhen_duel"},
  };
  for (const Case& c : cases) {
    set_level(c.level);
    // The sect is passed by id and the test never joins it, so the task offered here depends on
    // the sect and the level alone.
    const Json t = game->sects().sect_task(c.sect);
    EXPECT_EQ(util::get_str(t, "desc"), c.task) << c.sect << " at " << c.level;
    EXPECT_EQ(util::get_str(t, "enemy"), c.enemy) << c.sect << " at " << c.level;
  }
}

// The enemy is the one from the region's closing duel, but the context says sect_task. The win
// must follow the context: contribution goes from 0 to 190 and the task is marked done, while the
// story flags stay null and no ending is recorded.
TEST_F(Saibei, TheCommandersDuelAsASectTaskPaysTheTaskAndWritesNoEnding) {
  set_level(50);
  // Membership comes before the win, and the contribution is checked to be 0 so that the 190 below
  // can only come from the task.
  ASSERT_TRUE(game->sects().join_sect("mojiao"));
  EXPECT_EQ(util::get_int(game->run_state(), "contrib"), 0);
  {
    util::LogCapture quiet;
    game->combat().on_combat_win(Json{{"type", "sect_task"}, {"sect", "mojiao"}, {"enemy_id", "han_zhen_duel"}});
  }
  EXPECT_EQ(util::get_int(game->run_state(), "contrib"), 190);
  EXPECT_EQ(flag("mojiao_task_done"), 1);
  EXPECT_TRUE(flag("s_end").is_null());
  EXPECT_TRUE(flag("s5_open").is_null());
  EXPECT_TRUE(endings.empty());
}

// One factor drives health, attack, defence, experience and silver. The duel's row holds 3900
// health, met unchanged at level 50; level 40 gives 0.9 of it, 3510, and level 90 gives 1.4, 5460.
// Results are rounded to the nearest whole number: at the cap, attack is 196 times 2.6, or 509.6,
// so 510. Speed moves far less, from 50 to only 56 at the cap.
TEST_F(Saibei, TheRegionsFoesScaleToThePlayerAndPayTheirScaledPurse) {
  struct Case {
    const char* foe;
    int64_t level;
    int64_t hp, atk, def, spd, exp, money;
  };
  const Case cases[] = {
      {"han_zhen_duel", 40, 3510, 176, 44, 50, 4680, 2520},
      {"han_zhen_duel", 50, 3900, 196, 49, 50, 5200, 2800},
      {"han_zhen_duel", 90, 5460, 274, 69, 52, 7280, 3920},
      {"han_zhen_duel", 300, 10140, 510, 127, 56, 13520, 7280},  // the factor stops at 2.6
      {"bei_ma", 20, 958, 92, 23, 33, 1250, 667},
      {"bei_ma", 1, 920, 88, 22, 32, 1200, 640},  // the factor never falls below 0.8
  };
  for (const Case& c : cases) {
    set_level(c.level);
    const Json f = game->combat().enemy_for(c.foe);
    EXPECT_EQ(util::get_int(f, "hp"), c.hp) << c.foe << " at " << c.level;
    // max_hp has to be scaled along with hp, or a foe would enter the fight with a health bar that
    // disagrees with its health.
    EXPECT_EQ(util::get_int(f, "max_hp"), c.hp) << c.foe << " at " << c.level;
    EXPECT_EQ(util::get_int(f, "atk"), c.atk) << c.foe << " at " << c.level;
    EXPECT_EQ(util::get_int(f, "def"), c.def) << c.foe << " at " << c.level;
    EXPECT_EQ(util::get_int(f, "spd"), c.spd) << c.foe << " at " << c.level;
    EXPECT_EQ(util::get_int(f, "exp"), c.exp) << c.foe << " at " << c.level;
    EXPECT_EQ(util::get_int(f, "money"), c.money) << c.foe << " at " << c.level;
  }
  // Runs after the loop has scaled this foe four times; had enemy_for written into the shared
  // table, the base value would no longer be 3900.
  EXPECT_EQ(util::get_int(game->data().enemy("han_zhen_duel"), "hp"), 3900) << "scaling works on a copy";
  fresh();
  set_level(40);
  util::LogCapture log;
  // The win names only the enemy id, so the reward is worked out from the level again: at level 40
  // it is 0.9 of 5200 experience and 2800 silver, which gives 4680 and 2520.
  game->combat().on_combat_win(Json{{"type", "event"}, {"enemy_id", "han_zhen_duel"}});
  EXPECT_TRUE(logged("击退雁门戍主·韩震，获经验 4680、银两 2520。"));
  EXPECT_TRUE(flag("s_end").is_null()) << "only the chapter's own duel writes the ending flag";
}

// Four of the foes share the event context yet cost 1, 2, 3 and 2, so the context alone cannot be
// what sets the price.
TEST_F(Saibei, AFightsPriceGoesByTheFoesFlagsBeforeItsContext) {
  game->run_state()["tutorial_done"] = true;
  struct Case {
    const char* foe;
    const char* type;
    int64_t price;
  };
  const Case cases[] = {
      {"bei_ma", "event", 1},
      {"shu_zu", "event", 2},
      {"mo_shi_sb", "elite", 2},
      {"lang_tou", "event", 3},
      {"heiqi_jun", "event", 2},
      {"a_shu_duel", "saibei_boss", 3},
      {"han_zhen_duel", "saibei_boss", 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(game->combat_price(Json{{"type", c.type}, {"enemy_id", c.foe}}, c.foe), c.price) << c.foe;
}

// Read down one phase, the table places each of the five people exactly once. At mid, for example,
// 拓跋琳 is in the ruined city while 阿术 has moved to the temple. Moving someone means changing two
// rows, the place left and the place entered.
TEST_F(Saibei, WhoStandsWhereByThePhaseOfTheDay) {
  struct Case {
    const char* at;
    const char* phase;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"daihai", "day", {"陈五"}},   {"daihai", "night", {"陈五"}},   {"daihai", "mid", {"陈五"}},
      {"yanmen", "day", {"韩震"}},   {"yanmen", "night", {}},         {"yanmen", "mid", {"韩震"}},
      {"tunbao", "day", {}},         {"tunbao", "night", {"韩震"}},   {"tunbao", "mid", {}},
      {"binghe", "day", {"拓跋琳"}}, {"binghe", "night", {"拓跋琳"}}, {"binghe", "mid", {}},
      {"gusi", "day", {"慧然"}},     {"gusi", "night", {"慧然"}},     {"gusi", "mid", {"慧然", "阿术"}},
      {"heishui", "day", {"阿术"}},  {"heishui", "night", {"阿术"}},  {"heishui", "mid", {"拓跋琳"}},
  };
  for (const Case& c : cases) {
    place(c.at, c.phase);
    // The comparison is ordered, so where two people share a place, as in the temple at mid, their
    // sequence counts too.
    EXPECT_EQ(present(), c.names) << c.at << " " << c.phase;
  }
}

// Groups are tried in the order of the rows, so an earlier one wins when several hold. With
// s2_done alone 韩震 answers from group 2; adding s3_done makes group 1 hold as well, and it comes
// first. Reordering rows in the data therefore changes what people say.
TEST_F(Saibei, TalkAnswersWithTheFirstGroupThatHolds) {
  struct Case {
    const char* what;
    const char* who;
    Json flags;
    size_t group;  // index in the person's own rows
  };
  const Case cases[] = {
      {"a first meeting", "han_zhen", Json::object(), 0},
      {"the signature owned outranks the arrowhead", "han_zhen", {{"s2_done", 1}, {"s3_done", 1}}, 1},
      {"past the gate", "han_zhen", {{"s2_done", 1}}, 2},
      {"the ledger answered outranks the ferry", "tuoba_lin", {{"comp_tuoba", 1}, {"s4_done", 1}}, 1},
      {"after the ferry", "tuoba_lin", {{"s4_done", 1}}, 2},
      {"the tablets outrank the bell, as the rows stand", "hui_ran", {{"s3_done", 1}, {"sbh1_bell", 1}}, 1},
      {"the bell alone", "hui_ran", {{"sbh1_bell", 1}}, 2},
      {"the wall", "a_shu", {{"s4_done", 1}, {"sq_h2_done", 1}}, 1},
      {"the names under the ice", "a_shu", {{"sq_h2_done", 1}}, 2},
      {"a first meeting at the post station", "chen_wu", Json::object(), 0},
      {"the letter carried outranks the gate", "chen_wu", {{"sbs1_done", 1}, {"s2_done", 1}}, 1},
      {"the late order", "chen_wu", {{"s2_done", 1}}, 2},
  };
  for (const Case& c : cases) {
    fresh();
    // The flags are added to those of the new run; only keys named by the row are overwritten.
    game->run_state()["flags"].update(c.flags);
    EXPECT_EQ(game->talk(c.who), own_lines(c.who, c.group)) << c.what;
  }
}

TEST_F(Saibei, AnEndedCentralPlainsRunHearsTheHorsewomansRetellingFirst) {
  const Json& retold = util::get_map(game->data().table("RETOLD"), "塞北");
  // The retold tales are optional data, so an absent or empty entry skips the test instead of
  // failing it.
  if (retold.empty()) GTEST_SKIP() << "the frontier's retold tales have not landed";
  const Json& lines = util::get_list(util::get_map(util::get_map(retold, "npc"), "lines"), "open");
  fresh();
  set_flag("l_end", "open");
  // This flag alone would select her group 1, as the talk cases show. Setting it here proves that
  // the retelling is heard ahead of her own groups.
  set_flag("comp_tuoba", 1);
  std::vector<std::string> want;
  for (const Json& l : lines) want.push_back(l.get<std::string>());
  EXPECT_EQ(game->talk("tuoba_lin"), want);
}

// Typing an art's own characters must resolve to that art, and its effects must equal its table
// row unless the sequence of characters forms a link. Only hanbing_zhang is expected to form one,
// which adds dodge and a vemo entry.
TEST_F(Saibei, OfTheRegionsOuterArtsOnlyTheColdPalmGainsALink) {
  for (const Json& a : game->data().table("ARTS_SB")) {
    if (util::get_str(a, "type") != "外功") continue;
    const std::string id = util::get_str(a, "id");
    const Json move = game->arts().resolve_combo(util::get_str(a, "chars"));
    // Stops the test when another art answers to the same characters, since the effects compared
    // below would then belong to the wrong art.
    ASSERT_EQ(util::get_str(util::get_map(move, "art"), "id"), id);
    const Json& fx = util::get_map(util::get_map(move, "art"), "fx");
    if (id == "hanbing_zhang") {
      // 点 (疾) before 卸 (巧): 游身, one more layer of dodge.
      EXPECT_NEAR(util::get_num(fx, "dodge"), 0.15, 1e-9);
      EXPECT_EQ(util::at(fx, "vemo"), Json::array({"游身"}));
    } else {
      EXPECT_TRUE(util::at(fx, "vemo").is_null()) << id;
      EXPECT_EQ(fx, util::get_map(a, "fx")) << id;
    }
  }
}

TEST_F(Saibei, TheRegionsGoodsDoWhatTheirRowsSay) {
  util::LogCapture quiet;
  // Typing 守守引 finds the first region's 寒江独钓, not the frontier's 冰河心法.
  EXPECT_EQ(util::get_str(util::get_map(game->arts().resolve_combo("守守引"), "art"), "id"), "hanjiang");
  EXPECT_EQ(util::get_str(util::get_map(game->arts().resolve_combo("引守引"), "art"), "id"), "guisai_yuan");

  // A manual teaches its art once, then adds to the proficiency.
  game->add_item("mipu_binghe", 2);
  game->items().use_item("mipu_binghe");
  const Json& arts = util::get_map(game->run_state(), "arts");
  ASSERT_TRUE(arts.contains("binghe_xinfa"));
  EXPECT_EQ(util::get_int(util::get_map(arts, "binghe_xinfa"), "pro"), 0);
  game->items().use_item("mipu_binghe");
  // Looked up again from the run state, so the check does not rely on the earlier reference
  // outliving the second use.
  EXPECT_EQ(util::get_int(util::get_map(util::get_map(game->run_state(), "arts"), "binghe_xinfa"), "pro"), 25);
  EXPECT_EQ(game->count_item("mipu_binghe"), 0);

  // The two light arts named 踏雪无痕 both count.
  game->run_state()["arts"] = Json{{"taxue", {{"level", 1}, {"pro", 0}}}, {"taxue_wuhen", {{"level", 1}, {"pro", 0}}}};
  const Json p = game->passives();
  EXPECT_NEAR(util::get_num(p, "dodge"), 0.21, 1e-9);
  EXPECT_EQ(util::get_int(p, "travel"), -2);

  // The long blade: its attack and its bonus for 劈.
  const int64_t bare = game->atk();
  game->add_item("mo_dao", 1);
  ASSERT_TRUE(game->items().equip_item("mo_dao"));
  EXPECT_EQ(game->atk(), bare + 38);
  EXPECT_NEAR(util::get_num(util::get_map(game->passives(), "art_bonus"), "劈"), 0.08, 1e-9);

  // Half the price back in the bag.
  struct Sale {
    const char* item;
    int64_t price;
  };
  for (const Sale& s : {Sale{"gu_deng", 195}, Sale{"lang_ya", 35}, Sale{"moyu", 95}, Sale{"saiwai_jiu", 47}}) {
    game->add_item(s.item, 1);
    const int64_t before = money();
    EXPECT_TRUE(op_succeeded(game->items().sell_item(s.item))) << s.item;
    EXPECT_EQ(money(), before + s.price) << s.item;
  }

  // The gate's shop takes contribution, one piece at a time, and refuses a short purse.
  ASSERT_TRUE(game->sects().join_sect("yanmenjun"));
  // The balance is chosen to pass through the edges: 500 less 460 for the blade leaves 40, too
  // little for the wine, and the next purchase costs exactly 40, which shows that a balance equal
  // to the price is enough.
  game->run_state()["contrib"] = 500;
  EXPECT_TRUE(game->sects().buy_from_sect("mo_dao"));
  EXPECT_EQ(util::get_int(game->run_state(), "contrib"), 40);
  EXPECT_FALSE(game->sects().buy_from_sect("saiwai_jiu"));
  EXPECT_TRUE(game->sects().buy_from_sect("jinchuang"));
  EXPECT_EQ(util::get_int(game->run_state(), "contrib"), 0);
  EXPECT_FALSE(game->sects().buy_from_sect("gu_deng")) << "the lamp is the cult's, not the gate's";
}

}  // namespace yc::test
