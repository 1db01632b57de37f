// The central plains' world rows: places, roads, sects, people, arts, items and foes as the rules
// and the map expect them, and where the start-up merge puts them. Figures are compared through
// their printed JSON form, so a fraction written as a whole number or a missing flag is caught.
#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace

// Each case gives the size of the base table and of the region's own table, and row i of the
// region must sit at merged[base + i]. For NODES that is 12 base rows and 6 own rows, so the
// region fills indexes 12 to 17. A row added to a base table shifts this start, so the numbers
// here must change together with the content.
TEST(ContentZhongyuan, TheMergeAppendsTheRegionsRowsRightAfterTheBaseRows) {
  struct Case {
    const char* table;
    size_t base;
    size_t own;
  };
  // The order of the region's rows matters as well as their number, because they are compared one
  // by one by position. A reordered table fails even if its set of rows is unchanged.
  const Case cases[] = {{"NODES", 12, 6}, {"EDGES", 17, 11}, {"ARTS", 20, 10},  {"ITEMS", 28, 10},
                        {"NPCS", 10, 5},  {"SECTS", 4, 2},   {"ENEMIES", 22, 7}};
  for (const Case& c : cases) {
    const Json& own = cat().table(std::string(c.table) + "_ZY");
    const Json& merged = cat().table(c.table);
    // The own size is asserted before the loop because c.own bounds the indexing of both arrays. A
    // failed assertion ends the test instead of reading past a short table.
    ASSERT_EQ(own.size(), c.own) << c.table;
    // This is a lower bound only: other expansion tables are appended behind this region's rows,
    // so the merged table may be longer than base plus own.
    ASSERT_GE(merged.size(), c.base + c.own) << c.table;
    // Node pools and talk groups grow during the merge, so a merged row can differ from its source
    // row in those lists. Both sides pass through without_merged_lists, so the comparison rests on
    // the fields that the merge leaves alone.
    for (size_t i = 0; i < c.own; ++i)
      EXPECT_EQ(test::without_merged_lists(merged[c.base + i]), test::without_merged_lists(own[i]))
          << c.table << " row " << i;
  }
  // Every id of the region is new to its table, so each lookup answers with the region's row.
  for (const char* t : {"NODES", "ARTS", "ITEMS", "NPCS", "SECTS", "ENEMIES"}) {
    // The set starts empty for each table, so an id may appear in two different tables but not
    // twice in one. Lookups answer with the first row that has the id, so a repeated id would hide
    // the later row. EDGES is left out of the list because roads are identified by their two ends
    // and not by an id.
    std::set<std::string> seen;
    for (const Json& r : cat().table(t))
      EXPECT_TRUE(seen.insert(get_str(r, "id")).second) << t << " " << get_str(r, "id");
  }
}

// Rows are compared in table order with only the listed keys, so a description can change without
// touching this list while a moved place cannot. The pools are read from the merged nodes, since
// they may hold more entries than the region gave them.
TEST(ContentZhongyuan, PlacesStandInTheRegionsBandWithTheirOwnRumoursFirst) {
  EXPECT_EQ(projected(cat().table("NODES_ZY"), {"id", "name", "type", "danger", "region", "pos"}), lines_of(R"([
    {"id": "luoshui", "name": "洛水漕渠", "type": "渡口", "danger": 1, "region": "中原", "pos": [700, 1110]},
    {"id": "luoyang", "name": "洛阳城", "type": "城镇", "danger": 0, "region": "中原", "pos": [515, 955]},
    {"id": "tianjie", "name": "天街夜市", "type": "客栈", "danger": 1, "region": "中原", "pos": [700, 1000]},
    {"id": "zhensi", "name": "镇魔司衙", "type": "门派驻地", "danger": 0, "region": "中原", "pos": [330, 1000]},
    {"id": "mangshan", "name": "邙山鬼道", "type": "山道", "danger": 3, "region": "中原", "pos": [330, 1105]},
    {"id": "longmen", "name": "龙门石窟", "type": "秘境", "danger": 4, "region": "中原", "pos": [515, 1205]}])"));
  // These are the entries that must open each pool, in this order. New rumours that belong to the
  // region's own rows go in here; entries that the merge appends behind them need no change.
  const std::pair<const char*, V> pools[] = {
      {"luoshui",
       {"z1_shore", "zr2_luoshui_cargo", "zs3_aman_boat", "zh4_aman_debt", "zs4_aman_truth", "zs11_caobang_dues",
        "zc1_aman_letter", "zc2_aman_boat", "zc3_aman_river"}},
      {"luoyang", {"z2_luoyang", "zh1_rain_luoyang", "zs9_inn_letter", "zs12_tiedao_shop", "zc6_sanniang_truth"}},
      {"tianjie",
       {"zs5_market_price", "zs6_sanniang_deal", "zr3_tianjie_rumor", "zs10_huanhua_note", "zc4_sanniang_tale",
        "zc5_sanniang_debt"}},
      {"zhensi", {"z3_zhensi", "zs1_old_file", "zs2_pei_talk"}},
      {"mangshan", {"z4_mangshan", "zr1_road_ambush", "zh3_youming_vault", "zs14_mangshan_night"}},
      {"longmen", {"z5_longmen", "zs7_coffin_night", "zs8_grotto_ore", "zh2_coffin_truth", "zs13_grotto_rub"}},
  };
  // Only the first own.size() entries are compared. A pool of eleven entries at luoshui passes as
  // long as its first nine are the nine listed above.
  for (const auto& [id, own] : pools) {
    const Json& pool = get_list(cat().node(id), "pool");
    // Without this assertion a pool shorter than the expected list would be indexed past its end.
    ASSERT_GE(pool.size(), own.size()) << id;
    for (size_t i = 0; i < own.size(); ++i) EXPECT_EQ(pool[i], own[i]) << id << " pool " << i;
    // The second number of pos is the vertical one, and the region must stay between 915 and 1400,
    // both included. The listed places run from 955 at luoyang to 1205 at longmen, so a place can
    // move a little without leaving the band, though the exact list above must then follow.
    const int64_t y = util::as_int(get_list(cat().node(id), "pos").at(1));
    EXPECT_TRUE(y >= 915 && y <= 1400) << id;
  }
}

// An empty hidden text marks a road that is open from the start of the listing, and the last two
// rows carry a name there instead. The order is part of the check, so a new open road belongs
// before those two.
TEST(ContentZhongyuan, RoadsInTheirOrderWithTheTwoHiddenOnesLast) {
  EXPECT_EQ(projected(cat().table("EDGES_ZY"), {"a", "b", "dist", "kind", "hidden"}), lines_of(R"([
    {"a": "luoyang", "b": "luoshui", "dist": 2, "kind": "主路", "hidden": ""},
    {"a": "luoyang", "b": "tianjie", "dist": 1, "kind": "主路", "hidden": ""},
    {"a": "luoyang", "b": "zhensi", "dist": 1, "kind": "主路", "hidden": ""},
    {"a": "luoyang", "b": "mangshan", "dist": 2, "kind": "小径", "hidden": ""},
    {"a": "zhensi", "b": "tianjie", "dist": 1, "kind": "主路", "hidden": ""},
    {"a": "zhensi", "b": "mangshan", "dist": 1, "kind": "小径", "hidden": ""},
    {"a": "tianjie", "b": "luoshui", "dist": 1, "kind": "水路", "hidden": ""},
    {"a": "tianjie", "b": "longmen", "dist": 2, "kind": "小径", "hidden": ""},
    {"a": "mangshan", "b": "longmen", "dist": 2, "kind": "小径", "hidden": ""},
    {"a": "luoshui", "b": "longmen", "dist": 1, "kind": "暗道", "hidden": "longmen_water"},
    {"a": "jiang_dock", "b": "luoshui", "dist": 4, "kind": "水路", "hidden": "zhongyuan_route"}])"));
  // Both ends are looked up in the merged catalogue and not in the region's own table. The last
  // road starts at jiang_dock, which is no row of NODES_ZY, so a search in the own table alone
  // would fail it.
  for (const Json& e : cat().table("EDGES_ZY")) {
    EXPECT_FALSE(cat().node(get_str(e, "a")).empty()) << get_str(e, "a");
    EXPECT_FALSE(cat().node(get_str(e, "b")).empty()) << get_str(e, "b");
  }
}

// The two sects name each other as hostile, and both shops and task lists are compared whole,
// nested rows included. Changing a single contribution price or a drop therefore fails the first
// comparison, while the loop below checks that the ids lead somewhere.
TEST(ContentZhongyuan, SectsWithTheirShopsAndLaddersAsListed) {
  EXPECT_EQ(projected(cat().table("SECTS_ZY"), {"id", "name", "stance", "hostile", "shop", "tasks"}), lines_of(R"([
    {"id": "zhenmo", "name": "镇魔司", "stance": "中立", "hostile": "youming",
     "shop": [{"item": "jinchuang", "contrib": 40}, {"item": "dahuan", "contrib": 150}, {"item": "dingxin", "contrib": 180},
              {"item": "mipu_haoran", "contrib": 320}, {"item": "mipu_yanxing", "contrib": 300}, {"item": "mingguang", "contrib": 460}],
     "tasks": [
       {"min_level": 18, "desc": "清剿邙山盗匪", "enemy": "zy_bandit", "contrib": 45, "money": 160, "drop": "luotong"},
       {"min_level": 26, "desc": "缉拿幽冥道使者", "enemy": "youming_shi", "contrib": 70, "money": 280, "drop": "xuantie"},
       {"min_level": 34, "desc": "镇一镇那鬼手", "enemy": "gui_shou", "contrib": 100, "money": 460, "drop": "yuntie"},
       {"min_level": 44, "desc": "守住龙门石窟", "enemy": "tieguan_shi", "contrib": 150, "money": 760, "drop": "shisui"}]},
    {"id": "youming", "name": "幽冥道", "stance": "邪派", "hostile": "zhenmo",
     "shop": [{"item": "jinchuang", "contrib": 40}, {"item": "guiyuan", "contrib": 200}, {"item": "mipu_zhenmo", "contrib": 300},
              {"item": "youdao", "contrib": 420}, {"item": "xisui", "contrib": 640}],
     "tasks": [
       {"min_level": 18, "desc": "替道里清一路漕货", "enemy": "zy_bandit", "contrib": 45, "money": 170, "drop": "luotong"},
       {"min_level": 26, "desc": "教训镇魔司的校骑", "enemy": "zhenmo_xiaoqi", "contrib": 70, "money": 300, "drop": "luotong"},
       {"min_level": 36, "desc": "镇一镇石窟里的守棺人", "enemy": "tieguan_shi", "contrib": 110, "money": 520, "drop": "shisui"},
       {"min_level": 46, "desc": "与香主谈无涯对招", "enemy": "tan_wuya", "contrib": 170, "money": 880, "drop": "yuntie"}]}])"));
  for (const Json& s : cat().table("SECTS_ZY")) {
    // The text is widened to one element per character first, because the full-width semicolon
    // takes several bytes in UTF-8 and std::count compares single elements. Two separators mean
    // three clauses, so a trailing semicolon would be counted as one more.
    const std::u32string rel = util::to_u32(get_str(s, "relations"));
    EXPECT_EQ(std::count(rel.begin(), rel.end(), U'；'), 2) << get_str(s, "id") << ": three clauses";
    // Shops also sell goods from outside the region: jinchuang, dahuan and xisui are not in
    // ITEMS_ZY, so the lookup has to go through the merged items.
    for (const Json& row : get_list(s, "shop"))
      EXPECT_FALSE(cat().item(get_str(row, "item")).empty()) << get_str(row, "item");
    // A task points at two tables, the foe to beat and the item it drops. The foes named here all
    // come from ENEMIES_ZY, while drops such as xuantie and yuntie come from elsewhere in the
    // merged items.
    for (const Json& t : get_list(s, "tasks")) {
      EXPECT_FALSE(cat().enemy(get_str(t, "enemy")).empty()) << get_str(t, "enemy");
      EXPECT_FALSE(cat().item(get_str(t, "drop")).empty()) << get_str(t, "drop");
    }
  }
}

// A schedule maps day, night and mid to node ids. The listing fixes the order of the people too,
// and the two arrays below depend on that order.
TEST(ContentZhongyuan, PeopleKeepTheirHoursRelationsAndTalkOrder) {
  EXPECT_EQ(projected(cat().table("NPCS_ZY"), {"id", "name", "title", "schedule"}), lines_of(R"([
    {"id": "pei", "name": "裴无咎", "title": "镇魔司提举 · 前青州推官", "schedule": {"day": "zhensi", "night": "luoyang", "mid": "zhensi"}},
    {"id": "sanniang", "name": "石三娘", "title": "天街夜市 · 卖消息的", "schedule": {"day": "luoyang", "night": "tianjie", "mid": "tianjie"}},
    {"id": "tan", "name": "谈无涯", "title": "幽冥道香主 · 白啸的旧主", "schedule": {"day": "mangshan", "night": "mangshan", "mid": "longmen"}},
    {"id": "juechen", "name": "觉尘", "title": "龙门守窟僧", "schedule": {"day": "longmen", "night": "longmen", "mid": "longmen"}},
    {"id": "aman", "name": "阿蛮", "title": "洛水船家女 · 漕帮在这条水上的接头", "schedule": {"day": "luoshui", "night": "luoshui", "mid": "tianjie"}}])"));
  // Row i of this array and of talks below belongs to row i of NPCS_ZY. The names are used for
  // failure messages and are not matched against the table, so a new person needs an entry at the
  // same position in both arrays.
  const std::pair<const char*, V> relations[] = {{"pei", {"tan", "sanniang", "xuan"}},
                                                 {"sanniang", {"pei", "aman", "liu"}},
                                                 {"tan", {"pei", "juechen", "tie"}},
                                                 {"juechen", {"tan", "pei", "aman"}},
                                                 {"aman", {"sanniang", "liu", "lu"}}};
  // Each person's own groups, in order: "default" first, then the conditions as printed.
  const std::pair<const char*, V> talks[] = {
      {"pei", {"\"default\"", R"([["flag","z_key","give"]])", R"([["flag","z3_done",1]])"}},
      {"sanniang",
       {"\"default\"", R"([["flag","z_side","market"]])", R"([["flag","l_end","inherit"]])",
        R"([["flag","l_end","burn"]])"}},
      {"tan", {"\"default\"", R"([["flag","z_side","dark"]])", R"([["flag","l_end","open"]])"}},
      {"juechen", {"\"default\"", R"([["flag","z_key","hide"]])", R"([["flag","z_burn",1]])"}},
      {"aman", {"\"default\"", R"([["flag","peek","aman_book"]])", R"([["flag","aman_book",1]])"}},
  };
  // The region's own table is read here, not the merged NPCS. The merge puts further talk groups
  // in front of those a person came with, which would shift the order that this test fixes.
  const Json& own = cat().table("NPCS_ZY");
  for (size_t i = 0; i < own.size(); ++i) {
    const Json& p = own[i];
    V targets;
    for (const Json& r : get_list(p, "relations")) {
      // A relation is a pair of person id and text. The shape is asserted first because the lines
      // below read r[0] and r[1] as strings.
      ASSERT_TRUE(r.is_array() && r.size() == 2) << relations[i].first;
      targets.push_back(r[0].get<std::string>());
      // The other person may live outside the region, as xuan, liu, tie and lu do, so the id is
      // looked up among all merged people.
      EXPECT_FALSE(cat().npc(r[0].get<std::string>()).empty()) << r[0];
      EXPECT_GE(han_count(r[1].get<std::string>()), 10u) << r[1];
    }
    EXPECT_EQ(targets, relations[i].second) << relations[i].first;
    V conds;
    for (const Json& g : get_list(p, "talks")) {
      // The condition is compared in printed form, which handles both kinds alike: the plain word
      // default prints with its quotes, and a list prints as compact JSON without spaces. The
      // expected strings above must be written the same way.
      conds.push_back(util::at(g, "cond").dump());
      // Each group holds exactly three lines, and each line must have 20 to 60 characters by
      // han_count, both ends included.
      EXPECT_EQ(get_list(g, "lines").size(), 3u) << relations[i].first;
      for (const Json& l : get_list(g, "lines")) {
        const size_t n = han_count(l.get<std::string>());
        EXPECT_TRUE(n >= 20 && n <= 60) << l;
      }
    }
    EXPECT_EQ(conds, talks[i].second) << talks[i].first;
    EXPECT_FALSE(get_str(p, "secret").empty()) << talks[i].first;
  }
}

// In this listing len equals the number of characters in chars, for example 爆爆扫崩 with 4. The inner
// and movement arts carry zero cost, cooldown and coefficient, and their coefficient is written
// 0.0 because the printed form tells it apart from 0.
TEST(ContentZhongyuan, ArtsWithTheirCharactersFiguresAndEffects) {
  EXPECT_EQ(projected(cat().table("ARTS_ZY"),
                      {"id", "name", "chars", "len", "type", "quality", "cost", "cd", "coeff", "fx", "unlock"}),
            lines_of(R"([
    {"id": "zhenmodao", "name": "镇魔刀", "chars": "劈崩劈", "len": 3, "type": "外功", "quality": "稀有", "cost": 24, "cd": 3, "coeff": 2.5,
     "fx": {"pierce": 0.32, "crit": 0.12}, "unlock": "以「镇魔刀谱」习得"},
    {"id": "luoshui_jian", "name": "洛水三叠", "chars": "点缠点", "len": 3, "type": "外功", "quality": "精良", "cost": 17, "cd": 2, "coeff": 0.71,
     "fx": {"hits": 3, "pierce": 0.16, "weaken": 0.22}, "unlock": "以「洛水剑谱」习得"},
    {"id": "duanhun_sao", "name": "断魂扫", "chars": "扫扫崩", "len": 3, "type": "外功", "quality": "精良", "cost": 19, "cd": 2, "coeff": 2.06,
     "fx": {"aoe": true, "crit": 0.15}, "unlock": "以「断魂棍谱」习得"},
    {"id": "tieguan_chui", "name": "铁棺椎", "chars": "崩崩爆", "len": 3, "type": "外功", "quality": "精良", "cost": 21, "cd": 3, "coeff": 2.2,
     "fx": {"pierce": 0.28, "stun": 0.18}, "unlock": "以「守棺椎谱」习得"},
    {"id": "guishou_zhua", "name": "鬼手抓", "chars": "缠爆缠", "len": 3, "type": "外功", "quality": "稀有", "cost": 28, "cd": 3, "coeff": 3.05,
     "fx": {"pierce": 0.35, "seal": 0.4}, "unlock": "以「鬼手谱」习得"},
    {"id": "jiulong_po", "name": "九龙破", "chars": "爆爆扫崩", "len": 4, "type": "外功", "quality": "绝世", "cost": 48, "cd": 5, "coeff": 2.4,
     "fx": {"hits": 2, "pierce": 0.42, "crit": 0.22}, "unlock": "以「九龙破」石刻拓本习得"},
    {"id": "haoran", "name": "浩然一气", "chars": "守引震", "len": 3, "type": "内功", "quality": "稀有", "cost": 0, "cd": 0, "coeff": 0.0,
     "fx": {"mp_regen": 8, "mp_max": 40, "dmg_reduce": 0.08}, "unlock": "以「浩然气诀」习得"},
    {"id": "niepan", "name": "涅槃息", "chars": "引引守", "len": 3, "type": "内功", "quality": "绝世", "cost": 0, "cd": 0, "coeff": 0.0,
     "fx": {"hp_regen": 14, "last_stand": true, "dmg_reduce": 0.1}, "unlock": "以「涅槃息诀」习得"},
    {"id": "yanxing", "name": "燕行身法", "chars": "绕绕扫", "len": 3, "type": "轻功", "quality": "稀有", "cost": 0, "cd": 0, "coeff": 0.0,
     "fx": {"spd_pct": 0.14, "dodge": 0.12, "travel": -1}, "unlock": "以「燕行身法谱」习得"},
    {"id": "luoshen_you", "name": "洛神游", "chars": "绕引点", "len": 3, "type": "轻功", "quality": "精良", "cost": 0, "cd": 0, "coeff": 0.0,
     "fx": {"dodge": 0.16, "escape": 0.14, "travel": -1}, "unlock": "以「洛神游谱」习得"}])"));
  // A composed string names one art only: none of the region's strings is another art's.
  for (const Json& a : cat().table("ARTS_ZY")) {
    // The search runs over the merged arts, which contain this art too, so the right count is 1
    // and not 0. A second art with the same string would give 2, and an art lost in the merge
    // would give 0.
    int same = 0;
    for (const Json& b : cat().table("ARTS")) same += get_str(b, "chars") == get_str(a, "chars");
    EXPECT_EQ(same, 1) << get_str(a, "id");
    // The string is split by code point, since one character is several bytes in UTF-8, and each
    // piece is turned back into UTF-8 for the lookup. A repeated character is simply looked up
    // again, so 爆爆扫崩 makes four lookups.
    for (char32_t ch : util::to_u32(get_str(a, "chars")))
      EXPECT_FALSE(cat().char_info(util::from_u32(std::u32string(1, ch))).empty()) << get_str(a, "id");
    EXPECT_GE(han_count(get_str(a, "effect")), 12u) << get_str(a, "id");
    EXPECT_GE(han_count(get_str(a, "desc")), 30u) << get_str(a, "id");
  }
}

// An item's fx is a list of lists whose length depends on the first word: hp takes one number,
// while art_bonus takes a character and a fraction. The four manuals each name an art of ARTS_ZY
// after learn, so renaming an art id means changing its manual as well.
TEST(ContentZhongyuan, ItemsAndFoesAsListed) {
  EXPECT_EQ(projected(cat().table("ITEMS_ZY"),
                      {"id", "name", "quality", "type", "slot", "fx", "use", "price", "source"}),
            lines_of(R"([
    {"id": "dingxin", "name": "定神丹", "quality": "精良", "type": "丹药", "slot": "", "fx": [["hp", 120], ["mp", 80]], "use": "any", "price": 120, "source": "镇魔司贡献 / 天街药铺 / 事件"},
    {"id": "guiyuan", "name": "归元丸", "quality": "稀有", "type": "丹药", "slot": "", "fx": [["hp", 320], ["mp", 160]], "use": "any", "price": 260, "source": "事件 / 隐藏事件"},
    {"id": "mipu_zhenmo", "name": "镇魔刀谱", "quality": "稀有", "type": "秘籍", "slot": "", "fx": [["learn", "zhenmodao"]], "use": "out", "price": 420, "source": "镇魔司贡献 / 事件"},
    {"id": "mipu_haoran", "name": "浩然气诀", "quality": "稀有", "type": "秘籍", "slot": "", "fx": [["learn", "haoran"]], "use": "out", "price": 400, "source": "镇魔司贡献 / 事件"},
    {"id": "mipu_niepan", "name": "涅槃息诀", "quality": "绝世", "type": "秘籍", "slot": "", "fx": [["learn", "niepan"]], "use": "out", "price": 680, "source": "隐藏事件 / 龙门石窟"},
    {"id": "mipu_yanxing", "name": "燕行身法谱", "quality": "稀有", "type": "秘籍", "slot": "", "fx": [["learn", "yanxing"]], "use": "out", "price": 380, "source": "事件 / 天街"},
    {"id": "luotong", "name": "洛铜", "quality": "精良", "type": "材料", "slot": "", "fx": [], "use": "", "price": 60, "source": "采集 / 门派差事 / 事件"},
    {"id": "shisui", "name": "石髓", "quality": "稀有", "type": "材料", "slot": "", "fx": [], "use": "", "price": 120, "source": "龙门石窟 / 门派差事 / 隐藏事件"},
    {"id": "mingguang", "name": "明光铠", "quality": "稀有", "type": "装备", "slot": "护甲", "fx": [["hp", 120], ["def", 14]], "use": "equip", "price": 460, "source": "镇魔司贡献 / 事件"},
    {"id": "youdao", "name": "幽刀", "quality": "稀有", "type": "装备", "slot": "武器", "fx": [["atk", 34], ["art_bonus", "爆", 0.22]], "use": "equip", "price": 420, "source": "幽冥道贡献 / 事件"}])"));
  // The flags elite, boss and poison are written only for the foes that have them. The rows run by
  // rising level from 24 to 46, and a new foe has to be placed at the matching position in this
  // list.
  EXPECT_EQ(projected(cat().table("ENEMIES_ZY"),
                      {"id", "name", "lv", "hp", "atk", "def", "spd", "exp", "money", "ai", "elite", "boss", "poison"}),
            lines_of(R"([
    {"id": "zy_bandit", "name": "邙山盗匪", "lv": 24, "hp": 1180, "atk": 88, "def": 24, "spd": 30, "exp": 900, "money": 500, "ai": "basic"},
    {"id": "gui_shou", "name": "鬼手·崔三", "lv": 28, "hp": 1620, "atk": 105, "def": 28, "spd": 34, "exp": 1400, "money": 700, "ai": "assasin", "elite": true, "boss": true, "poison": true},
    {"id": "zhenmo_xiaoqi", "name": "镇魔司校骑", "lv": 30, "hp": 1200, "atk": 116, "def": 30, "spd": 36, "exp": 1700, "money": 850, "ai": "normal", "elite": true},
    {"id": "youming_shi", "name": "幽冥道使者", "lv": 32, "hp": 1350, "atk": 118, "def": 32, "spd": 37, "exp": 1900, "money": 970, "ai": "normal", "elite": true, "poison": true},
    {"id": "tieguan_shi", "name": "铁棺守尸", "lv": 36, "hp": 2580, "atk": 148, "def": 35, "spd": 39, "exp": 2300, "money": 1200, "ai": "boss", "elite": true, "boss": true, "poison": true},
    {"id": "tan_wuya", "name": "幽冥道香主·谈无涯", "lv": 40, "hp": 2700, "atk": 175, "def": 38, "spd": 42, "exp": 3200, "money": 1600, "ai": "boss", "boss": true},
    {"id": "youming_zhu", "name": "幽冥道主·屠万城", "lv": 46, "hp": 3400, "atk": 186, "def": 46, "spd": 48, "exp": 4200, "money": 2200, "ai": "boss", "boss": true}])"));
  // Elite standing is recorded twice, as a flag in the foe's row and as an id in the ELITE table.
  // The four foes flagged elite above must also be in that table. The two that are only bosses,
  // tan_wuya and youming_zhu, are not asked for.
  std::set<std::string> elite;
  for (const Json& e : cat().table("ELITE")) elite.insert(util::to_text(e));
  for (const char* id : {"gui_shou", "youming_shi", "zhenmo_xiaoqi", "tieguan_shi"}) EXPECT_TRUE(elite.count(id)) << id;
  for (const Json& r : cat().table("ITEMS_ZY")) EXPECT_GE(han_count(get_str(r, "desc")), 20u) << get_str(r, "id");
  for (const Json& r : cat().table("ENEMIES_ZY")) EXPECT_GE(han_count(get_str(r, "desc")), 20u) << get_str(r, "id");
  for (const Json& r : cat().table("NODES_ZY")) {
    // Place descriptions have an upper bound as well as a lower one, 40 to 90 by han_count, while
    // items and foes only have a minimum of 20. The count is printed on failure so that the text
    // can be trimmed or extended by the right amount.
    const size_t n = han_count(get_str(r, "desc"));
    EXPECT_TRUE(n >= 40 && n <= 90) << get_str(r, "id") << " " << n;
  }
}

}  // namespace yc::test
