// The northern frontier's world rows: places, roads, sects, people, arts, items and foes as the
// rules and the map expect them, and where the start-up merge puts them. Figures are compared
// through their printed JSON form, so a fraction written as a whole number or a missing flag is
// caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue/data.h"
#include "catalogue_fixture.h"
#include "util/json.h"
#include "util/text.h"

namespace yc::test {

using util::get_list;
using util::get_str;

namespace {

using test::cat;

using V = std::vector<std::string>;

using test::han_count;
using test::lines_of;
using test::projected;

// Anything but an array counts as zero rows, so adding such a table to an offset in the merge test
// moves nothing.
size_t rows(const char* table) {
  const Json& t = cat().table(table);
  return t.is_array() ? t.size() : 0;
}

}  // namespace

// The expected place of the region's first row is worked out, not searched for: the base table's
// size plus the sizes of the tables merged ahead of it. For NODES that is 12 base rows plus the
// rows of NODES_ZY. With a final size of 24 and heishui as the last row, the region's six places
// fill indexes 18 to 23.
TEST(ContentSaibei, TheMergePutsTheRegionsRowsWhereTheMergeOrderSays) {
  struct Case {
    const char* table;
    size_t own;
    std::vector<const char*> before;  // the tables merged ahead of the region's rows
    size_t merged;  // the table's final size once every expansion has landed; 0 when others are still due
  };
  const Case cases[] = {
      {"NODES", 6, {"NODES_ZY"}, 24},    {"EDGES", 10, {"EDGES_ZY"}, 38}, {"ARTS", 10, {"ARTS_ZY"}, 40},
      {"SECTS", 2, {"SECTS_ZY"}, 8},     {"NPCS", 5, {"NPCS_ZY"}, 20},    {"ITEMS", 10, {"ITEMS_ZY", "ITEMS_ZY2"}, 0},
      {"ENEMIES", 7, {"ENEMIES_ZY"}, 0},
  };
  // Sizes of the tables before any expansion is added, written as fixed numbers. A row added to or
  // taken from a base table moves the rows behind it, so its figure here has to change along with
  // the final size in the cases above.
  const std::map<std::string, size_t> base = {{"NODES", 12}, {"EDGES", 17}, {"ARTS", 20},   {"SECTS", 4},
                                              {"NPCS", 10},  {"ITEMS", 28}, {"ENEMIES", 22}};
  for (const Case& c : cases) {
    const Json& own = cat().table(std::string(c.table) + "_SB");
    const Json& merged = cat().table(c.table);
    // This has to be an ASSERT, because the row loop below runs to c.own and indexes the region's
    // table with it. A shorter table stops the test here instead of being read past its end.
    ASSERT_EQ(own.size(), c.own) << c.table;
    size_t at = base.at(c.table);
    // ITEMS is the case with two tables ahead of it: 28 base rows, then the rows of ITEMS_ZY, then
    // those of ITEMS_ZY2. The order within the list does not matter to the sum, but leaving a
    // table out would compare the region's rows with someone else's.
    for (const char* t : c.before) at += rows(t);
    // At least, not exactly: ITEMS and ENEMIES may have further rows after the region's. The check
    // also guards the index at + i in the loop below.
    ASSERT_GE(merged.size(), at + c.own) << c.table;
    for (size_t i = 0; i < c.own; ++i)
      EXPECT_EQ(test::without_merged_lists(merged[at + i]), test::without_merged_lists(own[i]))
          << c.table << " row " << i;
    if (c.merged) {
      EXPECT_EQ(merged.size(), c.merged) << c.table;
    }
  }
  // The places come last among the places, the roads last among the roads.
  EXPECT_EQ(get_str(cat().table("NODES").back(), "id"), "heishui");
  // The roads are compared by a, b, dist, kind and hidden and carry no id in these checks, so the
  // last one is recognised by its hidden key, which among the region's ten roads belongs to the
  // one from longmen to daihai.
  EXPECT_EQ(get_str(cat().table("EDGES").back(), "hidden"), "saibei_route");
  // Every id of the region is new to its table, so each lookup answers with the region's row.
  for (const char* t : {"NODES", "ARTS", "ITEMS", "NPCS", "SECTS", "ENEMIES"}) {
    // A fresh set for each table, so the same id may stand in two different tables but not twice
    // in one. The second member of what insert returns is false for an id already seen, and that
    // fails the test with the table and the id.
    std::set<std::string> seen;
    for (const Json& r : cat().table(t))
      EXPECT_TRUE(seen.insert(get_str(r, "id")).second) << t << " " << get_str(r, "id");
  }
}

TEST(ContentSaibei, PlacesStandBelowTheCentralPlainsWithTheirOwnRumoursFirst) {
  // The region's own table is compared here, row order included, while the checks further down go
  // through cat().node and so see the place as a lookup answers it.
  EXPECT_EQ(projected(cat().table("NODES_SB"), {"id", "name", "type", "danger", "region", "pos"}), lines_of(R"([
    {"id": "daihai", "name": "代北驿", "type": "客栈", "danger": 1, "region": "塞北", "pos": [300, 1650]},
    {"id": "yanmen", "name": "雁门关", "type": "城镇", "danger": 1, "region": "塞北", "pos": [560, 1555]},
    {"id": "tunbao", "name": "屯田堡", "type": "城镇", "danger": 2, "region": "塞北", "pos": [165, 1770]},
    {"id": "binghe", "name": "冰河渡", "type": "渡口", "danger": 2, "region": "塞北", "pos": [620, 1955]},
    {"id": "gusi", "name": "孤寺", "type": "破庙", "danger": 3, "region": "塞北", "pos": [215, 1985]},
    {"id": "heishui", "name": "黑水城遗址", "type": "秘境", "danger": 4, "region": "塞北", "pos": [730, 1725]}])"));
  const std::pair<const char*, V> pools[] = {
      {"daihai", {"sb1_yi", "sbs1_home_letter", "sbr2_horse", "sbc4_aman", "sbs7_letter_back", "sb6_after"}},
      {"yanmen", {"sb2_guan", "sbr3_border", "sbc5_aman"}},
      {"tunbao", {"sbs2_old_soldier", "sbr4_snow"}},
      {"binghe", {"sb4_bing", "sbs6_north_goods", "sbc1_lin", "sbc2_lin", "sbh2_ice_name"}},
      {"gusi", {"sb3_si", "sbs3_wood_tablet", "sbh1_bell", "sbs8_tablet_name"}},
      {"heishui", {"sb5_cheng", "sbs4_wolf_fang", "sbs5_moyu", "sbc3_lin", "sbs9_wolf_debt", "sbh3_wall", "sbc6_aman"}},
  };
  for (const auto& [id, own] : pools) {
    const Json& pool = get_list(cat().node(id), "pool");
    // The pool may be longer than the region's own list, since later events can be added behind
    // it. What is fixed is the front: the entries listed above have to come first and in this
    // order. The ASSERT keeps pool[i] within range for the loop that follows.
    ASSERT_GE(pool.size(), own.size()) << id;
    for (size_t i = 0; i < own.size(); ++i) EXPECT_EQ(pool[i], own[i]) << id << " pool " << i;
    // The second figure of pos has to be above 1400. The smallest in the table above is 1555, for
    // yanmen, so a place moved up by more than about 150 would fail here as well as in the row
    // comparison.
    EXPECT_GT(util::as_int(get_list(cat().node(id), "pos").at(1)), 1400) << id;
    // The description is measured by han_count and has to come to between 40 and 90, both ends
    // included; the failure message prints the count that was found.
    const size_t n = han_count(get_str(cat().node(id), "desc"));
    EXPECT_TRUE(n >= 40 && n <= 90) << id << " " << n;
  }
  // The post station is the region's inn: the clue case hangs on it after the retold tales.
  if (!cat().table("EVENTS_CASE").empty()) {
    // Unlike the rumours above, baiju_case is looked for anywhere in the pool, so its index is
    // left open. The check is skipped when EVENTS_CASE has no rows.
    const Json& pool = get_list(cat().node("daihai"), "pool");
    EXPECT_NE(std::find(pool.begin(), pool.end(), Json("baiju_case")), pool.end());
  }
}

TEST(ContentSaibei, RoadsInTheirOrderWithTheCaveAndTheEntryHidden) {
  // Open roads carry an empty hidden text. The last two rows, the cave between binghe and gusi and
  // the long road from longmen, each name a key there and are both of the kind 暗道.
  EXPECT_EQ(projected(cat().table("EDGES_SB"), {"a", "b", "dist", "kind", "hidden"}), lines_of(R"([
    {"a": "yanmen", "b": "daihai", "dist": 1, "kind": "主路", "hidden": ""},
    {"a": "yanmen", "b": "tunbao", "dist": 1, "kind": "主路", "hidden": ""},
    {"a": "yanmen", "b": "heishui", "dist": 2, "kind": "小径", "hidden": ""},
    {"a": "daihai", "b": "tunbao", "dist": 2, "kind": "主路", "hidden": ""},
    {"a": "tunbao", "b": "gusi", "dist": 1, "kind": "小径", "hidden": ""},
    {"a": "tunbao", "b": "binghe", "dist": 1, "kind": "小径", "hidden": ""},
    {"a": "binghe", "b": "heishui", "dist": 1, "kind": "水路", "hidden": ""},
    {"a": "gusi", "b": "heishui", "dist": 2, "kind": "小径", "hidden": ""},
    {"a": "binghe", "b": "gusi", "dist": 1, "kind": "暗道", "hidden": "binghe_cave"},
    {"a": "longmen", "b": "daihai", "dist": 5, "kind": "暗道", "hidden": "saibei_route"}])"));
  // Both ends are looked up in the whole catalogue and not among the region's own six places,
  // because the last road starts at longmen, which is not one of them.
  for (const Json& e : cat().table("EDGES_SB")) {
    EXPECT_FALSE(cat().node(get_str(e, "a")).empty()) << get_str(e, "a");
    EXPECT_FALSE(cat().node(get_str(e, "b")).empty()) << get_str(e, "b");
  }
}

TEST(ContentSaibei, SectsWithTheirShopsInTheirOwnOrderAndTheirLadders) {
  // The order of a shop is part of what is compared, and it is not an order by price: 魔教 lists
  // mipu_hanbing at 330 ahead of mipu_binghe at 320. The tasks do climb, in steps of six levels:
  // 30, 36, 42, 48 for one sect and 32, 38, 44, 50 for the other.
  EXPECT_EQ(projected(cat().table("SECTS_SB"), {"id", "name", "stance", "hostile", "shop", "tasks"}), lines_of(R"([
    {"id": "yanmenjun", "name": "雁门戍", "stance": "中立", "hostile": "mojiao",
     "shop": [{"item": "jinchuang", "contrib": 40}, {"item": "saiwai_jiu", "contrib": 70}, {"item": "xuelian_dan", "contrib": 180},
              {"item": "mipu_yanmen", "contrib": 340}, {"item": "yanmen_jia", "contrib": 440}, {"item": "mo_dao", "contrib": 460}],
     "tasks": [
       {"min_level": 30, "desc": "清剿塞北马贼", "enemy": "bei_ma", "contrib": 55, "money": 200, "drop": "lang_ya"},
       {"min_level": 36, "desc": "缉拿混进堡子的魔使", "enemy": "mo_shi_sb", "contrib": 85, "money": 340, "drop": "xuantie"},
       {"min_level": 42, "desc": "追剿黑骑军斥候", "enemy": "heiqi_jun", "contrib": 120, "money": 520, "drop": "yuntie"},
       {"min_level": 48, "desc": "守黑水城那一面墙", "enemy": "heiqi_jun", "contrib": 170, "money": 900, "drop": "moyu"}]},
    {"id": "mojiao", "name": "魔教", "stance": "邪派", "hostile": "yanmenjun",
     "shop": [{"item": "huiqi", "contrib": 30}, {"item": "guiyuan", "contrib": 150}, {"item": "mipu_hanbing", "contrib": 330},
              {"item": "mipu_binghe", "contrib": 320}, {"item": "gu_deng", "contrib": 400}],
     "tasks": [
       {"min_level": 32, "desc": "替北使送一趟货", "enemy": "shu_zu", "contrib": 60, "money": 240, "drop": "lang_ya"},
       {"min_level": 38, "desc": "了结一个旧仇家", "enemy": "lang_tou", "contrib": 90, "money": 380, "drop": "shisui"},
       {"min_level": 44, "desc": "压住关下的乱兵", "enemy": "heiqi_jun", "contrib": 130, "money": 560, "drop": "moyu"},
       {"min_level": 50, "desc": "挡住雁门戍的追击", "enemy": "han_zhen_duel", "contrib": 190, "money": 980, "drop": "moyu"}]}])"));
  for (const Json& s : cat().table("SECTS_SB")) {
    // Turned into UTF-32 first, so that the full-width semicolon is one element that std::count
    // can match. In UTF-8 it takes three bytes and could not be counted as a single char.
    const std::u32string rel = util::to_u32(get_str(s, "relations"));
    EXPECT_EQ(std::count(rel.begin(), rel.end(), U'；'), 2) << get_str(s, "id") << ": three clauses";
    EXPECT_GE(han_count(get_str(s, "desc")), 40u) << get_str(s, "id");
    // The two sects name each other as hostile, so renaming one id means changing the other sect's
    // row too.
    EXPECT_FALSE(cat().sect(get_str(s, "hostile")).empty()) << get_str(s, "hostile");
    // Goods are looked up in the merged items, since a shop may sell what another table defines:
    // huiqi and guiyuan stand in the shop of 魔教 but not in ITEMS_SB.
    for (const Json& row : get_list(s, "shop"))
      EXPECT_FALSE(cat().item(get_str(row, "item")).empty()) << get_str(row, "item");
    // Both links of a task are followed, the foe to be fought and the item it drops. Drops such as
    // xuantie and yuntie come from outside the region's item table, so this lookup also needs the
    // merged catalogue.
    for (const Json& t : get_list(s, "tasks")) {
      EXPECT_FALSE(cat().enemy(get_str(t, "enemy")).empty()) << get_str(t, "enemy");
      EXPECT_FALSE(cat().item(get_str(t, "drop")).empty()) << get_str(t, "drop");
    }
  }
}

TEST(ContentSaibei, PeopleKeepTheirHoursRelationsAndTalkOrder) {
  EXPECT_EQ(projected(cat().table("NPCS_SB"), {"id", "name", "title", "schedule"}), lines_of(R"([
    {"id": "han_zhen", "name": "韩震", "title": "雁门戍主 · 守了十九年的关", "schedule": {"day": "yanmen", "night": "tunbao", "mid": "yanmen"}},
    {"id": "tuoba_lin", "name": "拓跋琳", "title": "沙陀部女主 · 马帮的头", "schedule": {"day": "binghe", "night": "binghe", "mid": "heishui"}},
    {"id": "hui_ran", "name": "慧然", "title": "孤寺老僧 · 记名字的人", "schedule": {"day": "gusi", "night": "gusi", "mid": "gusi"}},
    {"id": "a_shu", "name": "阿术", "title": "魔教少主 · 那批人的后人", "schedule": {"day": "heishui", "night": "heishui", "mid": "gusi"}},
    {"id": "chen_wu", "name": "陈五", "title": "代北驿驿卒 · 瘸了一条腿", "schedule": {"day": "daihai", "night": "daihai", "mid": "daihai"}}])"));
  // This list and the talks below are read with the same index as NPCS_SB, so both have to keep
  // its order: han_zhen, tuoba_lin, hui_ran, a_shu, chen_wu. A new person needs an entry in each
  // of the two.
  const std::pair<const char*, V> relations[] = {{"han_zhen", {"chen_wu", "tuoba_lin", "hui_ran"}},
                                                 {"tuoba_lin", {"han_zhen", "a_shu", "hui_ran"}},
                                                 {"hui_ran", {"han_zhen", "tuoba_lin", "a_shu"}},
                                                 {"a_shu", {"han_zhen", "tuoba_lin", "hui_ran"}},
                                                 {"chen_wu", {"han_zhen", "a_shu", "hui_ran"}}};
  // Each person's own groups, in order: "default" first, then the conditions as printed.
  const std::pair<const char*, V> talks[] = {
      {"han_zhen", {"\"default\"", R"([["flag","s3_done",1]])", R"([["flag","s2_done",1]])"}},
      {"tuoba_lin", {"\"default\"", R"([["flag","comp_tuoba",1]])", R"([["flag","s4_done",1]])"}},
      {"hui_ran", {"\"default\"", R"([["flag","s3_done",1]])", R"([["flag","sbh1_bell",1]])"}},
      {"a_shu", {"\"default\"", R"([["flag","s4_done",1]])", R"([["flag","sq_h2_done",1]])"}},
      {"chen_wu", {"\"default\"", R"([["flag","sbs1_done",1]])", R"([["flag","s2_done",1]])"}},
  };
  const Json& own = cat().table("NPCS_SB");
  for (size_t i = 0; i < own.size(); ++i) {
    const Json& p = own[i];
    V targets;
    for (const Json& r : get_list(p, "relations")) {
      // A relation is a pair of a person's id and a remark. The shape is asserted before r[0] and
      // r[1] are read as text, and a malformed pair ends the test at once.
      ASSERT_TRUE(r.is_array() && r.size() == 2) << relations[i].first;
      targets.push_back(r[0].get<std::string>());
      EXPECT_FALSE(cat().npc(r[0].get<std::string>()).empty()) << r[0];
      EXPECT_GE(han_count(r[1].get<std::string>()), 10u) << r[1];
    }
    EXPECT_EQ(targets, relations[i].second) << relations[i].first;
    V conds;
    for (const Json& g : get_list(p, "talks")) {
      // The condition is printed as JSON whatever its type, so the plain text default comes out
      // with its quotation marks. That is why the expected lists above write it with escaped
      // quotes.
      conds.push_back(util::at(g, "cond").dump());
      // Exactly three lines to a group here, and each line has to measure 20 to 60 by han_count,
      // both ends included.
      EXPECT_EQ(get_list(g, "lines").size(), 3u) << relations[i].first;
      for (const Json& l : get_list(g, "lines")) {
        const size_t n = han_count(l.get<std::string>());
        EXPECT_TRUE(n >= 20 && n <= 60) << l;
      }
    }
    EXPECT_EQ(conds, talks[i].second) << talks[i].first;
    EXPECT_GE(han_count(get_str(p, "secret")), 20u) << talks[i].first;
  }
}

TEST(ContentSaibei, ArtsWithTheirCharactersFiguresAndEffects) {
  // In these ten rows len equals the number of characters in chars: 劈劈崩 has 3 and 劈劈崩崩 has 4.
  // Changing the characters of an art therefore means looking at len too. The four arts that are
  // not 外功 have cost, cd and coeff at zero.
  EXPECT_EQ(projected(cat().table("ARTS_SB"),
                      {"id", "name", "chars", "len", "type", "quality", "cost", "cd", "coeff", "fx"}),
            lines_of(R"([
    {"id": "yanmen_dao", "name": "雁门断", "chars": "劈劈崩", "len": 3, "type": "外功", "quality": "稀有", "cost": 27, "cd": 3, "coeff": 2.9,
     "fx": {"pierce": 0.34, "crit": 0.12}},
    {"id": "shamo_yan", "name": "大漠孤烟", "chars": "刺扫刺", "len": 3, "type": "外功", "quality": "稀有", "cost": 22, "cd": 2, "coeff": 1.25,
     "fx": {"hits": 2, "pierce": 0.26}},
    {"id": "huben_quan", "name": "虎贲拳", "chars": "震崩震", "len": 3, "type": "外功", "quality": "精良", "cost": 16, "cd": 2, "coeff": 1.9,
     "fx": {"stun": 0.18, "weaken": 0.2}},
    {"id": "liuma_bian", "name": "流马鞭", "chars": "缠绕扫", "len": 3, "type": "外功", "quality": "精良", "cost": 18, "cd": 2, "coeff": 1.95,
     "fx": {"aoe": true, "weaken": 0.24}},
    {"id": "hanbing_zhang", "name": "寒冰掌", "chars": "点点卸", "len": 3, "type": "外功", "quality": "稀有", "cost": 25, "cd": 3, "coeff": 2.55,
     "fx": {"seal": 0.35, "pierce": 0.28}},
    {"id": "pozhen_shi", "name": "破阵势", "chars": "劈劈崩崩", "len": 4, "type": "外功", "quality": "绝世", "cost": 50, "cd": 5, "coeff": 2.55,
     "fx": {"hits": 2, "pierce": 0.45, "crit": 0.2}},
    {"id": "binghe_xinfa", "name": "冰河心法", "chars": "守守引", "len": 3, "type": "内功", "quality": "稀有", "cost": 0, "cd": 0, "coeff": 0.0,
     "fx": {"mp_regen": 9, "mp_max": 45, "dmg_reduce": 0.09}},
    {"id": "guisai_yuan", "name": "归塞元功", "chars": "引守引", "len": 3, "type": "内功", "quality": "绝世", "cost": 0, "cd": 0, "coeff": 0.0,
     "fx": {"hp_regen": 15, "last_stand": true, "dmg_reduce": 0.11}},
    {"id": "taxue_wuhen", "name": "踏雪无痕", "chars": "绕扫绕", "len": 3, "type": "轻功", "quality": "稀有", "cost": 0, "cd": 0, "coeff": 0.0,
     "fx": {"spd_pct": 0.15, "dodge": 0.13, "travel": -1}},
    {"id": "yingbu", "name": "鹰步", "chars": "引点点", "len": 3, "type": "轻功", "quality": "精良", "cost": 0, "cd": 0, "coeff": 0.0,
     "fx": {"dodge": 0.17, "escape": 0.15, "travel": -1}}])"));
  // Two rows share what the first region already has, and both pairs stay distinct arts: the
  // frontier's 踏雪无痕 is named like the starting light art, its 冰河心法 is typed like 寒江独钓.
  EXPECT_EQ(get_str(cat().art("taxue"), "name"), get_str(cat().art("taxue_wuhen"), "name"));
  // Equal names make the id the means of telling these two apart, so the characters have to differ
  // as well; the line after it holds the opposite pair, with equal characters under different ids.
  EXPECT_NE(get_str(cat().art("taxue"), "chars"), get_str(cat().art("taxue_wuhen"), "chars"));
  EXPECT_EQ(get_str(cat().art("hanjiang"), "chars"), get_str(cat().art("binghe_xinfa"), "chars"));
  for (const Json& a : cat().table("ARTS_SB")) {
    const std::string id = get_str(a, "id");
    int same = 0;
    // Counts the arts in the merged table with the same characters, the art itself included. A
    // count of 1 therefore means no other art shares them, and binghe_xinfa reaches 2 because
    // hanjiang matches it.
    for (const Json& b : cat().table("ARTS")) same += get_str(b, "chars") == get_str(a, "chars");
    EXPECT_EQ(same, id == "binghe_xinfa" ? 2 : 1) << id;
    // The text is split into code points and each is turned back into a one-character string for
    // the lookup. For 劈劈崩 that asks for 劈 twice and 崩 once, and an unknown character fails with
    // the art's id.
    for (char32_t ch : util::to_u32(get_str(a, "chars")))
      EXPECT_FALSE(cat().char_info(util::from_u32(std::u32string(1, ch))).empty()) << id;
    EXPECT_GE(han_count(get_str(a, "effect")), 12u) << id;
    EXPECT_GE(han_count(get_str(a, "desc")), 30u) << id;
    EXPECT_GE(han_count(get_str(a, "unlock")), 4u) << id;
    // The arts that act while known say so at the end of their effect line.
    if (get_str(a, "type") != "外功") {
      // Four of the ten rows come through here: binghe_xinfa and guisai_yuan as 内功, taxue_wuhen
      // and yingbu as 轻功. The closing full stop is part of the expected ending.
      EXPECT_TRUE(get_str(a, "effect").ends_with("常驻生效。")) << id;
    }
  }
}

TEST(ContentSaibei, ItemsAndFoesAsListed) {
  EXPECT_EQ(projected(cat().table("ITEMS_SB"),
                      {"id", "name", "quality", "type", "slot", "fx", "use", "price", "source"}),
            lines_of(R"([
    {"id": "saiwai_jiu", "name": "塞北烧酒", "quality": "精良", "type": "丹药", "slot": "", "fx": [["hp", 90], ["mp", 140]], "use": "any", "price": 95, "source": "代北驿 / 事件"},
    {"id": "xuelian_dan", "name": "雪莲丹", "quality": "稀有", "type": "丹药", "slot": "", "fx": [["hp", 380], ["mp", 180]], "use": "any", "price": 300, "source": "雁门戍贡献 / 事件"},
    {"id": "mipu_yanmen", "name": "雁门刀谱", "quality": "稀有", "type": "秘籍", "slot": "", "fx": [["learn", "yanmen_dao"]], "use": "out", "price": 440, "source": "雁门戍贡献 / 事件"},
    {"id": "mipu_hanbing", "name": "寒冰掌谱", "quality": "稀有", "type": "秘籍", "slot": "", "fx": [["learn", "hanbing_zhang"]], "use": "out", "price": 430, "source": "魔教贡献 / 事件"},
    {"id": "mipu_binghe", "name": "冰河心法谱", "quality": "稀有", "type": "秘籍", "slot": "", "fx": [["learn", "binghe_xinfa"]], "use": "out", "price": 410, "source": "魔教贡献 / 事件"},
    {"id": "lang_ya", "name": "狼牙", "quality": "精良", "type": "材料", "slot": "", "fx": [], "use": "", "price": 70, "source": "采集 / 门派差事 / 事件"},
    {"id": "moyu", "name": "漠玉", "quality": "稀有", "type": "材料", "slot": "", "fx": [], "use": "", "price": 190, "source": "采集 / 事件"},
    {"id": "mo_dao", "name": "陌刀", "quality": "稀有", "type": "装备", "slot": "武器", "fx": [["atk", 38], ["art_bonus", "劈", 0.08]], "use": "equip", "price": 480, "source": "雁门戍贡献 / 事件"},
    {"id": "yanmen_jia", "name": "雁门甲", "quality": "稀有", "type": "装备", "slot": "护甲", "fx": [["hp", 130], ["def", 16]], "use": "equip", "price": 470, "source": "雁门戍贡献 / 事件"},
    {"id": "gu_deng", "name": "孤灯", "quality": "稀有", "type": "装备", "slot": "饰品", "fx": [["atk", 14], ["hp", 100]], "use": "equip", "price": 390, "source": "隐藏事件 / 孤寺"}])"));
  // A flag that does not apply is left out of the row and not written as false: bei_ma has no
  // elite, boss or poison at all. Writing such a flag as false would print differently and fail
  // the comparison.
  EXPECT_EQ(projected(cat().table("ENEMIES_SB"),
                      {"id", "name", "lv", "hp", "atk", "def", "spd", "exp", "money", "ai", "elite", "boss", "poison"}),
            lines_of(R"([
    {"id": "bei_ma", "name": "塞北马贼", "lv": 30, "hp": 1150, "atk": 110, "def": 28, "spd": 33, "exp": 1500, "money": 800, "ai": "basic"},
    {"id": "shu_zu", "name": "雁门戍卒", "lv": 32, "hp": 1500, "atk": 122, "def": 34, "spd": 36, "exp": 1900, "money": 950, "ai": "normal", "elite": true},
    {"id": "mo_shi_sb", "name": "魔教北使", "lv": 36, "hp": 1450, "atk": 128, "def": 34, "spd": 40, "exp": 2400, "money": 1250, "ai": "normal", "elite": true, "poison": true},
    {"id": "lang_tou", "name": "狼头", "lv": 38, "hp": 2400, "atk": 154, "def": 38, "spd": 41, "exp": 2700, "money": 1400, "ai": "assasin", "elite": true, "boss": true, "poison": true},
    {"id": "heiqi_jun", "name": "黑骑军斥候", "lv": 40, "hp": 1550, "atk": 138, "def": 38, "spd": 43, "exp": 3000, "money": 1500, "ai": "normal", "elite": true},
    {"id": "a_shu_duel", "name": "魔教少主·阿术", "lv": 46, "hp": 3500, "atk": 184, "def": 45, "spd": 48, "exp": 4600, "money": 2400, "ai": "boss", "boss": true},
    {"id": "han_zhen_duel", "name": "雁门戍主·韩震", "lv": 50, "hp": 3900, "atk": 196, "def": 49, "spd": 50, "exp": 5200, "money": 2800, "ai": "boss", "boss": true}])"));
  for (const Json& r : cat().table("ITEMS_SB")) {
    const std::string desc = get_str(r, "desc");
    // The minimum of 20 guards against a description that is empty or a mere label, and the two
    // searches below it work on the same text.
    EXPECT_GE(han_count(desc), 20u) << get_str(r, "id");
    // A source line lists every way in; no description narrows it to one.
    EXPECT_EQ(desc.find("只有"), std::string::npos) << get_str(r, "id");
    EXPECT_EQ(desc.find("唯有"), std::string::npos) << get_str(r, "id");
    for (const Json& f : get_list(r, "fx"))
      if (f.is_array() && f.size() == 2 && f[0] == "learn") {
        // Reached by effects of exactly two parts that start with learn, such as the one of
        // mipu_yanmen, which has to name an existing art. An effect like hp with 90 fails the test
        // for the verb, and art_bonus with its three parts already fails the one for the size.
        EXPECT_FALSE(cat().art(util::to_text(f[1])).empty()) << get_str(r, "id");
      }
  }
  for (const Json& r : cat().table("ENEMIES_SB")) EXPECT_GE(han_count(get_str(r, "desc")), 20u) << get_str(r, "id");
}

}  // namespace yc::test
