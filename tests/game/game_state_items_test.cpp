// Items from the bag, the permanent bonuses they leave, and joining or leaving a sect.
#include <gtest/gtest.h>

#include <string>

#include "game/game_state_arts.h"
#include "game/game_state_items.h"
#include "game/game_state_sects.h"
#include "game/game_state_story.h"
#include "side_fixture.h"

namespace yc::test {

namespace {

// The bag is written directly into run_state here rather than earned, so a test can set up a count
// without adding log lines or raising the changed counter that it checks afterwards.
class Items : public SideWorld {
 protected:
  // The base has to build the run before achievements can be settled on it. Several tests expect
  // an exact changed count without resetting it first, so nothing done here may leave that counter
  // above zero.
  void SetUp() override {
    SideWorld::SetUp();
    settle_achievements();
  }
  // Sets the exact count rather than adding to it. Zero or less erases the key, because the bag
  // keeps no entry for an item that has run out.
  void hold(const char* id, int64_t n) {
    if (n > 0)
      game->run_state()["inventory"][id] = n;
    else
      game->run_state()["inventory"].erase(id);
  }
  // Goes through count_item, which answers 0 for an id with no entry in the bag.
  int64_t held(const char* id) const { return game->count_item(id); }
};

}  // namespace

TEST_F(Items, EquippingSwapsThePieceInTheSlot) {
  // Filling the slot by hand leaves the bag untouched, so the tiedao counted further down has to
  // come from the swap.
  game->run_state()["equip"]["weapon"] = "tiedao";
  ASSERT_EQ(held("qingfeng"), 1);
  ASSERT_TRUE(game->items().equip_item("qingfeng"));
  EXPECT_EQ(game->run_state()["equip"]["weapon"], "qingfeng");
  EXPECT_EQ(held("qingfeng"), 0);
  // A count of 0 would not tell a stored zero from an absent key, hence the separate look at the
  // map.
  EXPECT_FALSE(game->run_state()["inventory"].contains("qingfeng"));
  EXPECT_EQ(held("tiedao"), 1);
  EXPECT_EQ(last_log(), "卸下「铁刀」，换上「青锋剑」。");
  // The piece taken off returns by the same route as a new find: it is announced once with its
  // count and entered in the codex.
  ASSERT_EQ(gained.size(), 1u);
  EXPECT_EQ(gained[0], std::make_pair(std::string("tiedao"), 1));
  EXPECT_EQ(game->run_state()["codex"]["item"]["tiedao"], 1);
  EXPECT_EQ(game->atk(), 13 + 15);
  // One signal covers the whole swap, although slot, bag, codex and log have all changed.
  EXPECT_EQ(changed, 1);

  // This armour replaces nothing, so the log line has no half about a piece taken off.
  hold("xuanjia", 1);
  ASSERT_TRUE(game->items().equip_item("xuanjia"));
  EXPECT_EQ(last_log(), "装备「玄铁软甲」。");
  EXPECT_EQ(game->run_state()["equip"]["armor"], "xuanjia");
}

TEST_F(Items, EquippingRefusesWhatCannotBeWorn) {
  struct {
    const char* id;
    const char* why;
  } cases[] = {{"nosuch", "not in the catalogue"}, {"huiqi", "not gear"}, {"xuanjia", "not in the bag"}};
  // A copy, not a reference, so the comparison after the refusals covers the whole run, down to a
  // stray log line.
  const Json before = game->run_state();
  for (const auto& c : cases) EXPECT_FALSE(game->items().equip_item(c.id)) << c.why;
  // use_item reports this refusal as an empty text; for gear that can be put on it returns 装备.
  EXPECT_EQ(game->items().use_item("xuanjia"), "");
  EXPECT_EQ(game->run_state(), before);
  EXPECT_EQ(changed, 0);
}

TEST_F(Items, GearWhoseSlotNamesNoSlotStaysInTheBag) {
  // Assigning to a Json value copies the tables, so the extra belt never reaches the catalogue
  // other tests share.
  Json tables = shipped().tables();
  tables["ITEMS"].push_back(Json::parse(R"({"id": "yaodai", "name": "腰带", "quality": "普通", "type": "装备",
    "slot": "腰间", "desc": "一条旧腰带。", "fx": [["def", 2]], "use": "equip", "price": 10, "source": "测试"})"));
  // Declared before the game built on it, so it is destroyed after that game.
  const std::unique_ptr<Data> data = catalogue_of(std::move(tables));
  auto g = make_game(*data);
  g->new_game("沈砚", "剑客");
  g->run_state()["inventory"]["yaodai"] = 1;
  EXPECT_FALSE(g->items().equip_item("yaodai"));
  EXPECT_EQ(g->items().use_item("yaodai"), "");
  EXPECT_EQ(g->count_item("yaodai"), 1);
}

TEST_F(Items, UsingPillsAndManuals) {
  struct Case {
    const char* id;
    const char* text;
  } cases[] = {
      {"huiqi", "气血与内力本就充盈，「回气丹」没能再补进什么。"},
      {"jinchuang", "气血与内力本就充盈，「金疮药」没能再补进什么。"},
      {"xuming", "「续命丹」已备于怀中，倒下时自行起效。"},
      {"xisui", "攻击永久 +10。内力上限永久 +20。"},
      {"lingzhi", "内力上限永久 +15。"},
      {"wuzi", "四字自创武学已解锁。"},
      {"xingshen", "使用了「醒神散」。"},
      {"yuqiancha", "使用了「雨前茶」。"},
      {"qingfeng", "装备"},
  };
  // All cases run on one game in the order listed, so lasting effects pile up. The two healing
  // pills come first, while hp and mp are still full and there is nothing to restore.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Two are held so that exactly one must remain. A pill that restored nothing is spent all the
    // same, and the sword leaves the bag because it moves into its slot.
    hold(c.id, 2);
    EXPECT_EQ(game->items().use_item(c.id), c.text);
    EXPECT_EQ(held(c.id), 1);
  }
  EXPECT_EQ(game->items().use_item("nosuch"), "");
}

TEST_F(Items, WhatEachEffectDoes) {
  // Both pools are drained so that healing has room to show.
  set_player("hp", 1);
  set_player("mp", 0);
  hold("xuming", 1);
  game->items().use_item("xuming");
  EXPECT_EQ(player("hp"), game->max_hp());
  EXPECT_EQ(game->run_state()["flags"]["revive_ready"], true);

  hold("huiqi", 1);
  EXPECT_EQ(game->items().use_item("huiqi"), "使用了「回气丹」。");
  EXPECT_EQ(player("mp"), 50);

  // Taken before the pill, so the bonus is checked as a difference: it has to appear in the
  // permanent totals and also in the derived atk and max_mp.
  const int64_t atk = game->atk();
  const int64_t mp_max = game->max_mp();
  hold("xisui", 1);
  game->items().use_item("xisui");
  EXPECT_EQ(game->items().atk_perm(), 10);
  EXPECT_EQ(game->items().mp_max_perm(), 20);
  EXPECT_EQ(game->atk(), atk + 10);
  EXPECT_EQ(game->max_mp(), mp_max + 20);

  hold("wuzi", 1);
  game->items().use_item("wuzi");
  EXPECT_TRUE(game->run_state()["arts"].contains("taiji"));
  EXPECT_TRUE(game->arts().combo_unlocked(4));

  hold("jianpu", 1);
  game->items().use_item("jianpu");
  EXPECT_EQ(game->run_state()["arts"]["youshen"]["pro"], 25);

  const int64_t ap = game->ap();
  hold("xingshen", 1);
  game->items().use_item("xingshen");
  EXPECT_EQ(game->ap(), ap + 15);

  hold("yuqiancha", 1);
  game->items().use_item("yuqiancha");
  // An absolute value, so this would also fail if an item used earlier in the test began to give
  // exp.
  EXPECT_EQ(player("exp"), 40);
}

TEST_F(Items, PermanentBonusesStartAtNothing) {
  EXPECT_EQ(game->items().atk_perm(), 0);
  EXPECT_EQ(game->items().mp_max_perm(), 0);
}

// A refusal here comes with a text, unlike the empty string for gear that cannot be worn. The text
// returned by use_item therefore does not prove that anything was spent; use_from_bag makes that
// distinction.
TEST_F(Items, MaterialsBuyContributionOnlyInASect) {
  hold("xuantie", 2);
  EXPECT_EQ(game->items().use_item("xuantie"), "未入门派，无法换取贡献。");
  EXPECT_EQ(held("xuantie"), 2);
  EXPECT_EQ(game->run_state()["contrib"], 0);
  EXPECT_EQ(changed, 0);

  ASSERT_TRUE(game->sects().join_sect("blade"));
  EXPECT_EQ(game->items().use_item("xuantie"), "换取门派贡献 +10。");
  EXPECT_EQ(held("xuantie"), 1);
  EXPECT_EQ(game->run_state()["contrib"], 10);
  // Contribution adds up: 10 from the first material and 20 from this one make 30.
  hold("yuntie", 1);
  EXPECT_EQ(game->items().use_item("yuntie"), "换取门派贡献 +20。");
  EXPECT_EQ(game->run_state()["contrib"], 30);
  EXPECT_EQ(held("yuntie"), 0);
}

TEST_F(Items, ThePillRoomAddsToEveryItemUsed) {
  game->run_state()["home"]["danfang"] = 2;
  // The caps are pinned so the sums below are not cut: 1 + 90 + 10 is 101, under 120, and 0 + 5 is
  // under 60.
  ASSERT_EQ(game->max_hp(), 120);
  ASSERT_EQ(game->max_mp(), 60);
  set_player("hp", 1);
  set_player("mp", 0);
  hold("jinchuang", 1);
  EXPECT_EQ(game->items().use_item("jinchuang"), "丹房火候足，另回气血 10、内力 5。");
  EXPECT_EQ(player("hp"), 1 + 90 + 10);
  EXPECT_EQ(player("mp"), 5);

  hold("wuzi", 1);
  // An item with a text of its own keeps it, and the room's sentence follows. The jinchuang above
  // had only the room's sentence.
  EXPECT_EQ(game->items().use_item("wuzi"), "四字自创武学已解锁。丹房火候足，另回气血 10、内力 5。");
  ASSERT_TRUE(game->sects().join_sect("sword"));
  hold("zizhu", 1);
  EXPECT_EQ(game->items().use_item("zizhu"), "换取门派贡献 +10。丹房火候足，另回气血 10、内力 5。");
  // Putting on gear earns no extra from the room.
  EXPECT_EQ(game->items().use_item("qingfeng"), "装备");
}

TEST_F(Items, JoiningAndLeavingSects) {
  EXPECT_EQ(game->sects().sect_name(), "无门无派");
  ASSERT_TRUE(game->sects().join_sect("sword"));
  EXPECT_EQ(game->run_state()["sect"], "sword");
  EXPECT_EQ(game->run_state()["contrib"], 0);
  EXPECT_EQ(game->story().world("sect"), 55);
  EXPECT_EQ(last_log(), "你拜入清风剑派门下。");
  EXPECT_EQ(game->sects().sect_name(), "清风剑派");

  // A nonzero contribution shows two things: a refused second join leaves it alone, and leaving
  // the sect wipes it.
  game->run_state()["contrib"] = 80;
  const Json before = game->run_state();
  EXPECT_FALSE(game->sects().join_sect("blade"));
  EXPECT_EQ(game->run_state(), before);

  game->sects().leave_sect();
  EXPECT_EQ(last_log(), "你退出了清风剑派。");
  EXPECT_EQ(game->run_state()["sect"], "");
  EXPECT_EQ(game->run_state()["contrib"], 0);
  // The world's sect value keeps what joining added; leaving does not take it back.
  EXPECT_EQ(game->story().world("sect"), 55);
  // Leaving while in no sect must be silent, so the log may not grow.
  const size_t lines = game->run_state()["log"].size();
  game->sects().leave_sect();
  EXPECT_EQ(game->run_state()["log"].size(), lines);

  struct {
    const char* id;
    const char* line;
  } joins[] = {{"huanhua", "你投入浣花剑派门下。"}, {"blade", "你投入铁刀门门下。"}, {"caobang", "你投入漕帮门下。"}};
  // Each sect is left before the next is tried, since join_sect refuses anyone who already belongs
  // to one.
  for (const auto& j : joins) {
    ASSERT_TRUE(game->sects().join_sect(j.id)) << j.id;
    EXPECT_EQ(last_log(), j.line);
    game->sects().leave_sect();
  }
  EXPECT_FALSE(game->sects().join_sect("nosuch"));
  EXPECT_EQ(game->run_state()["sect"], "");
  // An id the catalogue does not know reads as having no sect.
  game->run_state()["sect"] = "gone";
  EXPECT_EQ(game->sects().sect_name(), "无门无派");
}

TEST_F(Items, TheBagsUseTellsARefusalFromASuccess) {
  struct {
    const char* id;
    int64_t n;
    bool ok;
    const char* text;  // the toast's text: what was done, or why not
  } cases[] = {
      {"qingfeng", 1, true, "装备"},
      {"xuanjia", 0, false, "行囊里没有这件东西。"},
      {"nosuch", 1, false, "行囊里没有这件东西。"},
      {"xuantie", 2, false, "未入门派，无法换取贡献。"},
      {"jinchuang", 1, true, "气血与内力本就充盈，「金疮药」没能再补进什么。"},
  };
  // Success means the use went through, not that it helped: jinchuang at full health still counts.
  // An id put in the bag but unknown to the catalogue gets the same reason as an item not held.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    hold(c.id, c.n);
    const OpResult r = game->items().use_from_bag(c.id);
    EXPECT_EQ(op_succeeded(r), c.ok);
    EXPECT_EQ(util::get_str(r, c.ok ? "text" : "reason"), c.text);
  }
  EXPECT_EQ(held("xuantie"), 2);
}

// The same belt as in the earlier slot test, now through use_from_bag. It is in the bag, so the
// reason has to name the item and say it cannot be worn.
TEST_F(Items, GearThatCannotBeWornIsARefusal) {
  Json tables = shipped().tables();
  tables["ITEMS"].push_back(Json::parse(R"({"id": "yaodai", "name": "腰带", "quality": "普通", "type": "装备",
    "slot": "腰间", "desc": "一条旧腰带。", "fx": [["def", 2]], "use": "equip", "price": 10, "source": "测试"})"));
  const std::unique_ptr<Data> data = catalogue_of(std::move(tables));
  auto g = make_game(*data);
  g->new_game("沈砚", "剑客");
  g->run_state()["inventory"]["yaodai"] = 1;
  const OpResult r = g->items().use_from_bag("yaodai");
  EXPECT_FALSE(op_succeeded(r));
  EXPECT_EQ(r["reason"], "「腰带」穿戴不上。");
  EXPECT_EQ(g->count_item("yaodai"), 1);
}

TEST_F(Items, SellingPaysHalfThePriceCutDown) {
  hold("jinchuang", 2);  // price 22
  set_player("money", 0);
  // Cleared after the setup so that only the sale's own signal is counted.
  changed = 0;
  const OpResult r = game->items().sell_item("jinchuang");
  ASSERT_TRUE(op_succeeded(r));
  EXPECT_EQ(r["price"], 11);
  EXPECT_EQ(player("money"), 11);
  EXPECT_EQ(held("jinchuang"), 1);
  EXPECT_EQ(changed, 1) << "the status bar shows the new money with the toast";
  EXPECT_FALSE(op_succeeded(game->items().sell_item("xuanjia")));
  EXPECT_EQ(player("money"), 11);

  // Odd prices show the rounding: 25 halves to 12.5 and pays 12, while 1 halves to 0.5 and pays 0.
  Json tables = shipped().tables();
  tables["ITEMS"].push_back(Json::parse(R"({"id": "shizi", "name": "石子", "quality": "普通", "type": "材料",
    "slot": "", "desc": "路边的石子。", "fx": [], "use": "none", "price": 25, "source": "测试"})"));
  tables["ITEMS"].push_back(Json::parse(R"({"id": "caogen", "name": "草根", "quality": "普通", "type": "材料",
    "slot": "", "desc": "一截草根。", "fx": [], "use": "none", "price": 1, "source": "测试"})"));
  const std::unique_ptr<Data> data = catalogue_of(std::move(tables));
  auto g = make_game(*data);
  g->new_game("沈砚", "剑客");
  EXPECT_EQ(g->items().sale_price("shizi"), 12);
  EXPECT_EQ(g->items().sale_price("caogen"), 0);
  g->run_state()["inventory"]["caogen"] = 1;
  const int64_t money = g->player_money();
  // A sale worth nothing still succeeds and takes the item from the bag.
  ASSERT_TRUE(op_succeeded(g->items().sell_item("caogen")));
  EXPECT_EQ(g->player_money(), money);
  EXPECT_EQ(g->count_item("caogen"), 0);
}

}  // namespace yc::test
