// The shipped tables of 青州 and 江南: martial characters and arts, items, realms, the shop and
// the inn, sects and enemies, row by row as the game's rules expect them. Numbers are compared
// through their printed JSON form, so a fraction written as a whole number (or the reverse) and
// a field out of order are caught along with a wrong value.
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue/data.h"
#include "catalogue_fixture.h"
#include "util/json.h"
#include "util/text.h"

namespace yc::test {

using util::at;
using util::get_int;
using util::get_str;

namespace {

using test::cat;

// A table as written in its own data file, before the start-up merge appends expansion rows.
Json raw_table(const char* file, const char* table) {
  // The ":/" prefix names a file in Qt's resource system, so the path does not depend on the
  // working directory. "items" becomes ":/data/items.json".
  QFile f(QStringLiteral(":/data/%1.json").arg(QString::fromLatin1(file)));
  // A file that cannot be opened gives a null value, as a parse failure does below. The caller
  // then fails its is_array() check with the file and table named, instead of stopping on an
  // exception.
  if (!f.open(QIODevice::ReadOnly)) return Json();
  const QByteArray b = f.readAll();
  // The final false turns parse exceptions off, so malformed text comes back as a discarded value;
  // the nullptr before it only fills the callback slot. That state has to be tested before any
  // lookup in the document.
  Json doc = Json::parse(b.constData(), b.constData() + b.size(), nullptr, false);
  if (doc.is_discarded()) return Json();
  // The result is returned by value, so the rows stay valid after the parsed document goes out of
  // scope here.
  return at(doc, table);
}

// Row order and repeated values are kept, so comparing the result with a literal list catches a
// missing, added, moved or doubled row. Tables whose rows are not told apart by "id" pass another
// field: "ch", "name" or "label".
std::vector<std::string> keys_of(const Json& rows, const char* key = "id") {
  std::vector<std::string> out;
  for (const Json& r : rows) out.push_back(get_str(r, key));
  return out;
}

using test::field_names;

using V = std::vector<std::string>;

}  // namespace

// Works in two steps: the raw file is held against the literal keys, then the merged catalogue
// against the raw file. A failure in the first step points at the data, one in the second at the
// merge.
TEST(ContentTables, BaseFilesHoldTheirRowsInOrder) {
  struct Case {
    const char* file;
    const char* table;
    const char* key;
    // Key values in file order. A row added to a base file must be added here at the same
    // position, since the vectors are compared whole.
    V expected;
  };
  const Case cases[] = {
      {"martial", "CHARS", "ch", {"劈", "刺", "守", "震", "绕", "卸", "崩", "引", "点", "扫", "缠", "爆"}},
      {"martial", "ARTS", "id", {"lipi",      "youshen",  "taiji",    "dianxue", "wanjian", "hunzhen",  "shouyuan",
                                 "jingang",   "taxue",    "lingbo",   "langtao", "miandao", "chuanyun", "bengshan",
                                 "nuhaichao", "hanjiang", "chunshui", "wuxin",   "yanyu",   "yibu"}},
      {"items", "ITEMS", "id", {"huiqi",     "xingshen",  "jinchuang", "dahuan",  "xuming",      "xisui",
                                "jianpu",    "tuxin",     "wuzi",      "xuantie", "lingzhi",     "yuntie",
                                "qingfeng",  "tiedao",    "xuanjia",   "yufei",   "biluodan",    "jieyu",
                                "yuqiancha", "yunjin",    "taishishi", "zizhu",   "huanhuajian", "suoyi",
                                "puhuanhua", "pucaobang", "punuhai",   "puyiwei"}},
      {"items", "REALMS", "name", {"无名小卒", "江湖新人", "初露锋芒", "小有名气", "一方豪杰", "名动江湖", "绝世高手"}},
      {"items", "SHOPS", "id", {"market"}},
      {"sects", "SECTS", "id", {"sword", "blade", "huanhua", "caobang"}},
      {"enemies",
       "ENEMIES",
       "id",
       {"bandit",
        "bandit_chief",
        "assasin",
        "beast",
        "baixiao",
        "mojiao_thug",
        "mojiao_elder",
        "wuming_jian",
        "jiang_raider",
        "huanhua_disciple",
        "caobang_brute",
        "lake_serpent",
        "jade_fox",
        "yu_qi",
        "sanmei",
        "mojiao_envoy",
        "mojiao_fashi",
        "jinyi_qianhu",
        "jianzhong_shouling",
        "xueying_louzhu",
        "wulin_mengzhu",
        "tianji_laoren"}},
      {"systems", "TUTORIAL", "id", {"welcome", "nav", "event", "combat", "martial"}},
      {"systems", "COMPANIONS", "id", {"a_qiao", "su_wanqing", "lu", "liu", "tie"}},
      {"systems", "PETS", "id", {"xuetuan", "molin", "qingnu", "huowei"}},
      {"systems",
       "CHALLENGES",
       "id",
       {"c_raid", "c_brute", "c_disciple", "c_serpent", "c_fox", "c_yuqi", "c_sanmei", "c_envoy"}},
      {"systems",
       "DAILIES",
       "id",
       {"d_win", "d_win3", "d_win5", "d_explore", "d_event", "d_travel", "d_seclude", "d_shop", "d_rest"}},
      {"systems", "ACHIEVEMENTS", "id", {"a_first",  "a_win10",  "a_win50",  "a_art5",     "a_art10",     "a_realm3",
                                         "a_realm6", "a_map6",   "a_custom", "a_choice20", "a_end1",      "a_end4",
                                         "a_daily7", "a_sign7",  "a_jiang1", "a_jiang3",   "a_comp1",     "a_comp3",
                                         "a_home5",  "a_home12", "a_pet3",   "a_chal7",    "a_endless10", "a_codex20"}},
      {"systems",
       "SIGNIN",
       "label",
       {"回气丹 ×2", "银两 60", "修为 60", "金疮药 ×2", "银两 150", "修为 150", "陨铁 ×1 ＋ 银两 200 ＋ 行动点 30"}},
  };
  for (const Case& c : cases) {
    const Json rows = raw_table(c.file, c.table);
    // ASSERT leaves the whole test, not just this case, so one unreadable table also keeps the
    // later ones from being checked.
    ASSERT_TRUE(rows.is_array()) << c.file << ":" << c.table;
    EXPECT_EQ(keys_of(rows, c.key), c.expected) << c.table;
    // The merge keeps base rows first: the merged table opens with exactly these rows.
    const Json& merged = cat().table(c.table);
    // The merged table may be longer, because expansion rows follow the base rows, but never
    // shorter. The check also keeps merged[i] in range in the loop below.
    ASSERT_GE(merged.size(), rows.size()) << c.table;
    // Compares the rows by value, which covers every field and not just the key. The JSON library
    // treats 1 and 1.0 as equal here; the difference between them is caught by the printed forms
    // in the row tests further down.
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(merged[i], rows[i]) << c.table << " row " << i;
  }
}

// The test above sets only a lower bound on the merged size. An exact size together with the
// matching opening rows means that the merged table is the base table and nothing else. COMPANIONS
// and ITEMS are absent from the list because regions add rows to them.
TEST(ContentTables, TablesThatNoExpansionExtendsKeepTheirSize) {
  const std::pair<const char*, size_t> sizes[] = {{"CHARS", 12},   {"REALMS", 7},        {"SHOPS", 1},
                                                  {"TUTORIAL", 5}, {"PETS", 4},          {"CHALLENGES", 8},
                                                  {"DAILIES", 9},  {"ACHIEVEMENTS", 24}, {"SIGNIN", 7}};
  for (const auto& [name, n] : sizes) EXPECT_EQ(cat().table(name).size(), n) << name;
  // HOME is an object and not a list of rows, so its inner rooms list is measured instead of the
  // table itself.
  EXPECT_EQ(util::get_list(cat().table("HOME"), "rooms").size(), 4u);
}

TEST(ContentTables, MartialCharacters) {
  // Each character is looked up by itself and not by position; the order of the rows is held by
  // the first test. The second value must match exactly, while the two texts need only be present.
  const std::pair<const char*, const char*> kinds[] = {{"劈", "刚"}, {"刺", "疾"}, {"守", "稳"}, {"震", "刚"},
                                                       {"绕", "巧"}, {"卸", "巧"}, {"崩", "刚"}, {"引", "柔"},
                                                       {"点", "疾"}, {"扫", "疾"}, {"缠", "柔"}, {"爆", "刚"}};
  for (const auto& [ch, kind] : kinds) {
    const Json& row = cat().char_info(ch);
    // The extra parentheses around V{...} are required: the preprocessor does not treat braces as
    // grouping and would split the macro's arguments at the commas inside them.
    EXPECT_EQ(field_names(row), (V{"ch", "kind", "desc", "flavor"})) << ch;
    EXPECT_EQ(get_str(row, "kind"), kind) << ch;
    EXPECT_FALSE(get_str(row, "desc").empty()) << ch;
    EXPECT_FALSE(get_str(row, "flavor").empty()) << ch;
  }
  // A character outside the twelve gives an empty row and not an error. The row tests below lean
  // on the same convention when they assert that a looked-up row is not empty.
  EXPECT_TRUE(cat().char_info("拳").empty());
}

// Rows are fetched by id, so the order of the cases does not matter here. An art that an expansion
// adds is not covered unless a case is written for it.
TEST(ContentTables, ArtRows) {
  struct Case {
    const char* id;
    const char* name;
    const char* chars;
    // Compared with the data as a plain number and not counted from chars. The two have to be
    // changed together: 劈劈震 goes with 3 and 刺爆引绕 with 4.
    int len;
    const char* type;
    const char* quality;
    int cost, cd;
    const char* coeff;  // printed form: a fraction always carries its decimal point
    // Compact printed form, without spaces and with members in their written order. Swapping two
    // members or writing 1.0 as 1 makes the comparison fail even though the values are equal.
    const char* fx;
  };
  // The 外功 rows have non-zero cost, cd and coeff; the 内功 and 轻功 rows hold zero in all three. Their
  // coeff is still written as a fraction, so it prints "0.0" and not "0".
  const Case cases[] = {
      {"lipi", "力劈华山", "劈劈震", 3, "外功", "精良", 16, 2, "1.9", R"({"pierce":0.3,"crit":0.1})"},
      {"youshen", "游身连环刺", "刺绕刺", 3, "外功", "精良", 18, 2, "0.72",
       R"({"hits":3,"pierce":0.15,"weaken":0.25})"},
      {"taiji", "太极卸力", "守卸震", 3, "外功", "稀有", 14, 3, "1.1", R"({"parry":true,"counter":1.0})"},
      {"dianxue", "点穴截脉", "点点缠", 3, "外功", "稀有", 12, 3, "0.9", R"({"seal":0.55})"},
      {"wanjian", "万剑归宗", "刺爆引绕", 4, "外功", "绝世", 42, 5, "4.2", R"({"aoe":true,"crit":0.3})"},
      {"hunzhen", "浑天真气诀", "震震引", 3, "内功", "精良", 0, 0, "0.0", R"({"mp_regen":6,"atk_pct":0.08})"},
      {"shouyuan", "守元归息功", "守守缠", 3, "内功", "稀有", 0, 0, "0.0",
       R"({"hp_regen":8,"mp_on_hit":0.25,"last_stand":true})"},
      {"jingang", "金刚不坏", "守守震卸", 4, "内功", "绝世", 0, 0, "0.0", R"({"dmg_reduce":0.22,"mp_max":50})"},
      {"taxue", "踏雪无痕", "绕卸绕", 3, "轻功", "精良", 0, 0, "0.0", R"({"spd_pct":0.12,"dodge":0.08,"travel":-1})"},
      {"lingbo", "凌波微步", "引引绕", 3, "轻功", "稀有", 0, 0, "0.0",
       R"({"dodge":0.18,"escape":0.15,"spd_pct":0.08})"},
      {"langtao", "浪涛三叠", "扫扫扫", 3, "外功", "稀有", 26, 3, "1.05", R"({"hits":3,"pierce":0.2,"weaken":0.25})"},
      {"miandao", "绵里藏针", "缠引刺", 3, "外功", "稀有", 10, 2, "0.88", R"({"pierce":0.45,"lifesteal":0.3})"},
      {"chuanyun", "穿云点穴", "点刺点", 3, "外功", "精良", 15, 2, "1.5", R"({"pierce":0.45,"stun":0.35})"},
      {"bengshan", "崩山靠", "崩崩引", 3, "外功", "精良", 20, 2, "2.1", R"({"pierce":0.3,"break_atk":0.2})"},
      {"nuhaichao", "怒海潮生", "爆扫爆崩", 4, "外功", "绝世", 46, 4, "2.36",
       R"({"hits":2,"pierce":0.5,"crit":0.25,"aoe":true})"},
      {"hanjiang", "寒江独钓", "守守引", 3, "内功", "稀有", 0, 0, "0.0",
       R"({"mp_regen":8,"mp_max":30,"dmg_reduce":0.06})"},
      {"chunshui", "春水不动", "卸卸守", 3, "内功", "稀有", 0, 0, "0.0",
       R"({"hp_regen":12,"last_stand":true,"mp_on_hit":0.2})"},
      {"wuxin", "无心印", "引引引", 3, "内功", "绝世", 0, 0, "0.0",
       R"({"atk_pct":0.16,"dmg_reduce":0.12,"spd_pct":0.06})"},
      {"yanyu", "烟雨行", "绕绕引", 3, "轻功", "精良", 0, 0, "0.0", R"({"spd_pct":0.16,"dodge":0.1,"travel":-1})"},
      {"yibu", "一苇渡江", "绕点绕", 3, "轻功", "稀有", 0, 0, "0.0",
       R"({"dodge":0.14,"escape":0.18,"travel":-1,"mp_regen":2})"},
  };
  // The full field list in written order, the same for all three types of art. A field added to
  // the data has to be added here in its place, or every row fails.
  const V fields{"id", "name",  "chars", "len",    "type", "quality", "cost",
                 "cd", "coeff", "fx",    "effect", "desc", "unlock"};
  for (const Case& c : cases) {
    const Json& a = cat().art(c.id);
    // Stops at an unknown id, which would otherwise set off a failure for nearly every field that
    // follows.
    ASSERT_FALSE(a.empty()) << c.id;
    EXPECT_EQ(field_names(a), fields) << c.id;
    EXPECT_EQ(get_str(a, "name"), c.name) << c.id;
    EXPECT_EQ(get_str(a, "chars"), c.chars) << c.id;
    // Comparing text also checks the kind of number: a whole 3 prints "3", while 3.0 prints "3.0"
    // and a quoted 3 keeps its quotes, so both of those fail.
    EXPECT_EQ(at(a, "len").dump(), std::to_string(c.len)) << c.id;
    EXPECT_EQ(get_str(a, "type"), c.type) << c.id;
    EXPECT_EQ(get_str(a, "quality"), c.quality) << c.id;
    EXPECT_EQ(at(a, "cost").dump(), std::to_string(c.cost)) << c.id;
    EXPECT_EQ(at(a, "cd").dump(), std::to_string(c.cd)) << c.id;
    // The expected value is a literal because std::to_string would print 1.9 as "1.900000",
    // whereas the JSON library prints the shortest form that reads back the same, "1.9".
    EXPECT_EQ(at(a, "coeff").dump(), c.coeff) << c.id;
    EXPECT_EQ(at(a, "fx").dump(), c.fx) << c.id;
    // Wording meant for the player is only required to be present, so it can be edited without
    // touching this test.
    for (const char* text : {"effect", "desc", "unlock"}) EXPECT_FALSE(get_str(a, text).empty()) << c.id << "." << text;
  }
}

// Follows the same scheme as the arts: lookup by id, one shared field list, numbers and nested
// values compared in printed form.
TEST(ContentTables, ItemRows) {
  struct Case {
    const char* id;
    const char* name;
    const char* quality;
    const char* type;
    // Filled for 装备 only, with 武器, 护甲 or 饰品; every other type has the empty string.
    const char* slot;
    // A list of small lists, unlike the object used by the arts, so one leading word may appear
    // more than once. 浣花剑 has two "art_bonus" entries, one for 扫 and one for 缠, which an object
    // with unique keys could not hold.
    const char* fx;
    // One of "in_battle", "any", "out" or "equip". In these rows "equip" goes with 装备 and with no
    // other type.
    const char* use;
    // Zero is a real expected value, as for 无字天书, and not a sign that the price was left out.
    int price;
  };
  const Case cases[] = {
      {"huiqi", "回气丹", "普通", "丹药", "", R"([["mp",50]])", "in_battle", 28},
      {"xingshen", "醒神散", "精良", "丹药", "", R"([["ap",15]])", "any", 240},
      {"jinchuang", "金疮药", "普通", "丹药", "", R"([["hp",90]])", "any", 22},
      {"dahuan", "大还丹", "精良", "丹药", "", R"([["hp",220],["mp",110]])", "any", 90},
      {"xuming", "续命丹", "稀有", "丹药", "", R"([["hp",500],["revive",true]])", "any", 240},
      {"xisui", "洗髓丹", "绝世", "丹药", "", R"([["atk_perm",10],["mp_max_perm",20]])", "out", 900},
      {"jianpu", "剑谱残页", "精良", "秘籍", "", R"([["learn","youshen"]])", "out", 150},
      {"tuxin", "吐纳心法", "普通", "秘籍", "", R"([["learn","hunzhen"]])", "out", 60},
      {"wuzi", "无字天书", "绝世", "秘籍", "", R"([["learn","taiji"],["unlock4",true]])", "out", 0},
      {"xuantie", "玄铁", "精良", "材料", "", R"([["contrib_material",1]])", "out", 50},
      {"lingzhi", "百年灵芝", "稀有", "材料", "", R"([["mp_max_perm",15]])", "out", 70},
      {"yuntie", "陨铁碎片", "稀有", "材料", "", R"([["contrib_material",2]])", "out", 150},
      {"qingfeng", "青锋剑", "精良", "装备", "武器", R"([["atk",15],["art_bonus","刺",0.2]])", "equip", 180},
      {"tiedao", "铁刀", "普通", "装备", "武器", R"([["atk",10],["art_bonus","劈",0.15]])", "equip", 70},
      {"xuanjia", "玄铁软甲", "稀有", "装备", "护甲", R"([["def",20],["dmg_reduce",0.1]])", "equip", 280},
      {"yufei", "清风玉佩", "精良", "装备", "饰品", R"([["mp_max",30],["favor_bonus",0.1]])", "equip", 150},
      {"biluodan", "碧螺丹", "精良", "丹药", "", R"([["hp",280],["mp",150]])", "any", 120},
      {"jieyu", "解语丸", "普通", "丹药", "", R"([["mp",70],["mp_max_perm",4]])", "any", 34},
      {"yuqiancha", "雨前茶", "精良", "丹药", "", R"([["mp",120],["exp",40]])", "out", 90},
      {"yunjin", "云锦", "稀有", "材料", "", R"([["contrib_material",2]])", "out", 130},
      {"taishishi", "太湖石", "精良", "材料", "", R"([["contrib_material",1]])", "out", 60},
      {"zizhu", "紫竹", "普通", "材料", "", R"([["contrib_material",1]])", "out", 28},
      {"huanhuajian", "浣花剑", "稀有", "装备", "武器",
       R"([["atk",19],["art_bonus","扫",0.18],["art_bonus","缠",0.18]])", "equip", 320},
      {"suoyi", "蓑衣", "精良", "装备", "护甲", R"([["def",13],["dmg_reduce",0.05]])", "equip", 200},
      {"puhuanhua", "浣花剑谱", "稀有", "秘籍", "", R"([["learn","langtao"],["learn","miandao"]])", "out", 300},
      {"pucaobang", "漕帮水路谱", "稀有", "秘籍", "", R"([["learn","chuanyun"],["learn","bengshan"]])", "out", 280},
      {"punuhai", "怒海潮生谱", "绝世", "秘籍", "", R"([["learn","nuhaichao"]])", "out", 900},
      {"puyiwei", "一苇渡江帖", "稀有", "秘籍", "", R"([["learn","yibu"]])", "out", 320},
  };
  // Shared by every type of item. It requires slot to be written even where it is empty, so a row
  // that drops the field is told apart from one that leaves it blank.
  const V fields{"id", "name", "quality", "type", "slot", "desc", "fx", "use", "price", "source"};
  for (const Case& c : cases) {
    const Json& it = cat().item(c.id);
    ASSERT_FALSE(it.empty()) << c.id;
    EXPECT_EQ(field_names(it), fields) << c.id;
    EXPECT_EQ(get_str(it, "name"), c.name) << c.id;
    EXPECT_EQ(get_str(it, "quality"), c.quality) << c.id;
    EXPECT_EQ(get_str(it, "type"), c.type) << c.id;
    EXPECT_EQ(get_str(it, "slot"), c.slot) << c.id;
    // The order of the entries counts as well: for 大还丹 "hp" must come before "mp".
    EXPECT_EQ(at(it, "fx").dump(), c.fx) << c.id;
    EXPECT_EQ(get_str(it, "use"), c.use) << c.id;
    EXPECT_EQ(at(it, "price").dump(), std::to_string(c.price)) << c.id;
    EXPECT_FALSE(get_str(it, "desc").empty()) << c.id;
    // The source text is checked for presence only; nothing here ties it to the shop or the sects
    // that list the item.
    EXPECT_FALSE(get_str(it, "source").empty()) << c.id;
  }
}

// The cases carry no id: the position in the array is the realm's idx, so they must stay in ladder
// order.
TEST(ContentTables, RealmLadder) {
  struct Case {
    // Rises strictly from row to row: 2, 4, 7, 11, 15, 19, and then 999 for the last realm.
    int cap;
    // The names inside are ids from the item table, such as lingzhi and xuantie, so renaming an
    // item there means changing it here too. The first and last realms have an empty list.
    const char* mats;
    // Equals cap in the five middle rows, for example 7 and 7 at position 2, and is 0 in the first
    // and last.
    int trial;
    // Zero bonuses are written "0.0", so the three members stay fractions in every realm and a
    // bare 0 fails.
    const char* bonus;
  };
  const Case cases[] = {
      {2, "[]", 0, R"({"hp":0.0,"atk":0.0,"def":0.0})"},
      {4, R"([["lingzhi",1]])", 4, R"({"hp":0.06,"atk":0.05,"def":0.05})"},
      {7, R"([["lingzhi",1],["xuantie",1]])", 7, R"({"hp":0.06,"atk":0.05,"def":0.05})"},
      {11, R"([["xuantie",2],["dahuan",1]])", 11, R"({"hp":0.07,"atk":0.06,"def":0.06})"},
      {15, R"([["yuntie",2],["lingzhi",2]])", 15, R"({"hp":0.07,"atk":0.06,"def":0.06})"},
      {19, R"([["yuntie",3],["xisui",1]])", 19, R"({"hp":0.08,"atk":0.07,"def":0.07})"},
      {999, "[]", 0, R"({"hp":0.0,"atk":0.0,"def":0.0})"},
  };
  const Json& realms = cat().table("REALMS");
  // Besides fixing the number of realms, this keeps cases[i] within the array in a loop that runs
  // over the data's rows.
  ASSERT_EQ(realms.size(), std::size(cases));
  for (size_t i = 0; i < realms.size(); ++i) {
    const Json& r = realms[i];
    EXPECT_EQ(field_names(r), (V{"idx", "name", "cap", "mats", "trial", "bonus", "desc"})) << i;
    // The fallback is -1 because 0 is a valid idx: with a fallback of 0, a first row lacking the
    // field would pass unnoticed.
    EXPECT_EQ(get_int(r, "idx", -1), static_cast<int64_t>(i));
    EXPECT_EQ(at(r, "cap").dump(), std::to_string(cases[i].cap)) << i;
    EXPECT_EQ(at(r, "mats").dump(), cases[i].mats) << i;
    EXPECT_EQ(at(r, "trial").dump(), std::to_string(cases[i].trial)) << i;
    EXPECT_EQ(at(r, "bonus").dump(), cases[i].bonus) << i;
    EXPECT_FALSE(get_str(r, "desc").empty()) << i;
    // The first row has nothing before it to compare with. From then on equal caps fail as well as
    // falling ones.
    if (i > 0) {
      EXPECT_GT(get_int(r, "cap"), get_int(realms[i - 1], "cap")) << "caps rise strictly at " << i;
    }
  }
  // The hit-point factor at 名动江湖 is the product over positions 0 to 5.
  double factor = 1.0;
  // Bonuses compound and are not added up: the five non-zero steps multiply to about 1.389, while
  // their plain sum would give 1.34. Position 0 contributes a factor of 1.0, so starting there
  // changes nothing.
  for (size_t i = 0; i <= 5; ++i) factor *= 1.0 + util::get_num(util::get_map(realms[i], "bonus"), "hp");
  // A small tolerance is needed because the loop forms 1.0 + bonus at run time, and rounding may
  // differ from the literal product in the last digits.
  EXPECT_NEAR(factor, 1.06 * 1.06 * 1.07 * 1.07 * 1.08, 1e-12);
}

TEST(ContentTables, ShopAndInn) {
  // SHOPS has one row, the market, so it is taken by position and its id is checked afterwards.
  const Json& shop = cat().table("SHOPS")[0];
  EXPECT_EQ(field_names(shop), (V{"id", "name", "node", "desc", "goods"}));
  EXPECT_EQ(get_str(shop, "id"), "market");
  EXPECT_EQ(get_str(shop, "name"), "青州南市·杂货铺");
  EXPECT_EQ(get_str(shop, "node"), "qingzhou");
  // The two literals join into one string of fifteen item ids. Their order is part of the
  // comparison, so moving an item within the shop's list fails too.
  EXPECT_EQ(at(shop, "goods").dump(),
            R"(["huiqi","jinchuang","dahuan","xuming","xingshen","xisui","lingzhi","xuantie","yuntie","tuxin",)"
            R"("jianpu","tiedao","qingfeng","yufei","xuanjia"])");
  EXPECT_FALSE(get_str(shop, "desc").empty());

  const Json& inn = cat().table("INN");
  EXPECT_EQ(field_names(inn), (V{"money_full", "ap_full", "ap_small", "pct_small", "desc"}));
  // A copy is needed because the next line removes a member, and the catalogue's own object is
  // shared and const.
  Json numbers = inn;
  // With the text taken out, the four numbers can be compared as a single string and the wording
  // stays free to change.
  numbers.erase("desc");
  // pct_small is the one fraction among them; the other three have to be written as whole numbers.
  EXPECT_EQ(numbers.dump(), R"({"money_full":30,"ap_full":1,"ap_small":1,"pct_small":0.3})");
  EXPECT_FALSE(get_str(inn, "desc").empty());
}

// Covers the fixed facts of the four sects. For tasks only the presence of the field is checked
// here; the rows themselves are compared in the next test.
TEST(ContentTables, SectRows) {
  struct Case {
    const char* id;
    const char* name;
    const char* stance;
    // Hostility runs both ways: sword and blade name each other, and so do huanhua and caobang.
    // Changing one side means changing its partner.
    const char* hostile;
    // The whole stock as printed, each entry with item before contrib. One item may stand in two
    // sects at different amounts: punuhai costs 620 in huanhua and 700 in caobang.
    const char* shop;
  };
  const Case cases[] = {
      {"sword", "清风剑派", "正派", "blade",
       R"([{"item":"huiqi","contrib":60},{"item":"jianpu","contrib":220},{"item":"yufei","contrib":260},)"
       R"({"item":"qingfeng","contrib":320}])"},
      {"blade", "铁刀门", "中立", "sword",
       R"([{"item":"jinchuang","contrib":40},{"item":"tuxin","contrib":120},{"item":"tiedao","contrib":150},)"
       R"({"item":"xuanjia","contrib":420},{"item":"xisui","contrib":600}])"},
      {"huanhua", "浣花剑派", "正派", "caobang",
       R"([{"item":"biluodan","contrib":80},{"item":"puhuanhua","contrib":260},{"item":"huanhuajian","contrib":340},)"
       R"({"item":"puyiwei","contrib":300},{"item":"punuhai","contrib":620}])"},
      {"caobang", "漕帮", "中立", "huanhua",
       R"([{"item":"jieyu","contrib":50},{"item":"yuqiancha","contrib":90},{"item":"pucaobang","contrib":240},)"
       R"({"item":"suoyi","contrib":280},{"item":"punuhai","contrib":700}])"},
  };
  for (const Case& c : cases) {
    const Json& s = cat().sect(c.id);
    ASSERT_FALSE(s.empty()) << c.id;
    EXPECT_EQ(field_names(s), (V{"id", "name", "stance", "desc", "hostile", "relations", "shop", "tasks"})) << c.id;
    EXPECT_EQ(get_str(s, "name"), c.name) << c.id;
    EXPECT_EQ(get_str(s, "stance"), c.stance) << c.id;
    EXPECT_EQ(get_str(s, "hostile"), c.hostile) << c.id;
    EXPECT_EQ(at(s, "shop").dump(), c.shop) << c.id;
    EXPECT_FALSE(get_str(s, "desc").empty()) << c.id;
    EXPECT_FALSE(get_str(s, "relations").empty()) << c.id;
  }
}

// Each ladder is compared by position, so a task inserted in the middle shifts all that follow and
// shows up as a run of failures.
TEST(ContentTables, SectTaskLadders) {
  struct Task {
    // The tasks are not sorted by this value: sword's list ends with 33 after 55, and blade's with
    // 34 after 58. Code that reads a ladder cannot take the last entry for the highest.
    int min_level;
    const char* desc;
    // An id from the enemy table. The same foe may serve several sects at different rewards:
    // mojiao_fashi brings 130 contrib in sword and 150 in caobang.
    const char* enemy;
    int contrib, money;
    const char* drop;
  };
  const std::pair<const char*, std::vector<Task>> ladders[] = {
      {"sword",
       {{2, "驱除城郊山道匪患", "bandit", 20, 40, "lingzhi"},
        {9, "清剿魔教爪牙", "mojiao_thug", 35, 90, "xuantie"},
        {16, "追查魔教长老踪迹", "mojiao_elder", 55, 180, "yuntie"},
        {28, "会一会那无名剑客", "wuming_jian", 90, 400, "yuntie"},
        {38, "会一会魔教法使", "mojiao_fashi", 130, 700, "yuntie"},
        {46, "闯一闯剑冢", "jianzhong_shouling", 190, 1100, "yuntie"},
        {55, "接下盟主令", "wulin_mengzhu", 260, 1600, "yuntie"},
        {33, "会一会魔教香主", "mojiao_envoy", 105, 520, "yuntie"}}},
      {"blade",
       {{2, "入山道清匪，取两块玄铁", "bandit", 20, 40, "xuantie"},
        {6, "矿洞里那头赤鳞妖蟒", "beast", 32, 80, "xuantie"},
        {12, "截住魔教刺客", "assasin", 45, 140, "yuntie"},
        {20, "迎战魔教长老", "mojiao_elder", 70, 260, "yuntie"},
        {30, "接无名剑客一剑", "wuming_jian", 100, 450, "yuntie"},
        {38, "清剿魔教法使", "mojiao_fashi", 130, 700, "yuntie"},
        {44, "拦下锦衣卫", "jinyi_qianhu", 170, 1000, "yuntie"},
        {52, "端了血影楼", "xueying_louzhu", 240, 1500, "yuntie"},
        {58, "领教天机", "tianji_laoren", 300, 1900, "yuntie"},
        {34, "接一接魔教香主的招", "mojiao_envoy", 105, 520, "yuntie"}}},
      {"huanhua",
       {{12, "清除渡口一带的水匪", "jiang_raider", 26, 70, "zizhu"},
        {20, "石坞水底那条蟒，替我派除个祸害", "lake_serpent", 46, 160, "taishishi"},
        {28, "会一会漕帮那位玉面狐", "jade_fox", 78, 320, "yunjin"},
        {34, "听雨崖上，替本派挡下魔教香主", "mojiao_envoy", 110, 560, "yuntie"},
        {40, "挡下锦衣卫", "jinyi_qianhu", 150, 850, "yuntie"},
        {48, "追查血影楼主", "xueying_louzhu", 210, 1250, "yuntie"},
        {56, "应盟主之召", "wulin_mengzhu", 280, 1750, "yuntie"}}},
      {"caobang",
       {{12, "渡口有人抢我们的货，去把场子找回来", "jiang_raider", 24, 80, "zizhu"},
        {18, "把浣花那个不识相的打手打服", "huanhua_disciple", 40, 140, "taishishi"},
        {26, "余七那厮欠帮里一笔旧账", "yu_qi", 70, 300, "yunjin"},
        {32, "梅三娘要过水路，拦住她", "sanmei", 96, 480, "yuntie"},
        {40, "护送漕船过魔教地界", "mojiao_fashi", 150, 850, "yuntie"},
        {48, "剑冢走一趟", "jianzhong_shouling", 210, 1250, "yuntie"},
        {58, "会会天机老人", "tianji_laoren", 300, 1900, "yuntie"}}},
  };
  for (const auto& [sid, want] : ladders) {
    const Json& tasks = util::get_list(cat().sect(sid), "tasks");
    // A differing length stops the test here, before tasks[i] could be read past the end.
    ASSERT_EQ(tasks.size(), want.size()) << sid;
    for (size_t i = 0; i < want.size(); ++i) {
      const Json& t = tasks[i];
      const Task& w = want[i];
      // The failure label joins sect and position without a space, so "sword3" means the fourth
      // task of sword.
      EXPECT_EQ(field_names(t), (V{"min_level", "desc", "enemy", "contrib", "money", "drop"})) << sid << i;
      EXPECT_EQ(at(t, "min_level").dump(), std::to_string(w.min_level)) << sid << i;
      EXPECT_EQ(get_str(t, "desc"), w.desc) << sid << i;
      EXPECT_EQ(get_str(t, "enemy"), w.enemy) << sid << i;
      EXPECT_EQ(at(t, "contrib").dump(), std::to_string(w.contrib)) << sid << i;
      EXPECT_EQ(at(t, "money").dump(), std::to_string(w.money)) << sid << i;
      EXPECT_EQ(get_str(t, "drop"), w.drop) << sid << i;
      // A rule on the expected table itself: a task above level 30 must drop yuntie. It catches a
      // new row that was entered the same wrong way both here and in the data. Level 30 itself is
      // outside the rule.
      if (w.min_level > 30) {
        // Wrapped in std::string so that the characters are compared; two bare char pointers would
        // be compared by address.
        EXPECT_EQ(std::string(w.drop), "yuntie") << sid << i;
      }
    }
  }
}

// Looks up each foe by id and compares it in three parts: the numbers, the flags, and the order of
// the opening fields.
TEST(ContentTables, EnemyRows) {
  struct Case {
    const char* id;
    const char* name;
    int lv, hp, atk, def, spd, exp, money;
    // Independent of the boss flag: mojiao_elder has "normal" with boss true, and bandit_chief has
    // "basic". The spelling "assasin" is the data's own and has to stay the same here.
    const char* ai;
    const char* flags;  // the optional flags as written, in order
  };
  // An absent flag and a false one are different: mojiao_thug prints {"boss":false,"poison":true},
  // while jiang_raider has neither flag and prints {}.
  const Case cases[] = {
      {"bandit", "山道匪徒", 2, 95, 12, 3, 10, 39, 21, "basic", "{}"},
      {"bandit_chief", "匪首屠大虎", 6, 385, 26, 7, 14, 202, 111, "basic", R"({"boss":true})"},
      {"assasin", "魔教刺客", 9, 270, 34, 9, 16, 165, 91, "assasin", R"({"poison":true})"},
      {"beast", "赤鳞妖蟒", 5, 170, 21, 6, 13, 84, 46, "basic", R"({"poison":true})"},
      {"baixiao", "青面无常·白啸", 9, 545, 37, 9, 17, 334, 184, "boss", R"({"boss":true,"poison":true})"},
      {"mojiao_thug", "魔教爪牙", 14, 405, 53, 14, 21, 307, 169, "normal", R"({"boss":false,"poison":true})"},
      {"mojiao_elder", "魔教长老", 22, 1280, 89, 22, 29, 1269, 698, "normal", R"({"boss":true,"poison":true})"},
      {"wuming_jian", "无名剑客", 33, 1845, 129, 31, 40, 2422, 1332, "normal", R"({"boss":true,"poison":false})"},
      {"jiang_raider", "水匪·刀疤七", 12, 340, 42, 11, 18, 240, 130, "basic", "{}"},
      {"huanhua_disciple", "浣花弟子", 15, 470, 52, 14, 22, 330, 150, "normal", "{}"},
      {"caobang_brute", "漕帮打手", 18, 620, 63, 17, 20, 430, 210, "basic", "{}"},
      {"lake_serpent", "太湖水蟒", 20, 760, 70, 19, 24, 520, 240, "basic", R"({"poison":true})"},
      {"jade_fox", "玉面狐·白绡", 24, 1180, 88, 24, 30, 900, 500, "normal", R"({"boss":true})"},
      {"yu_qi", "余七", 28, 1620, 105, 28, 34, 1400, 700, "assasin", R"({"boss":true,"poison":true})"},
      {"sanmei", "梅三娘", 30, 1900, 118, 30, 36, 1700, 850, "normal", R"({"boss":true})"},
      {"mojiao_envoy", "魔教香主·鬼手孙", 34, 2350, 138, 34, 38, 2100, 1100, "boss", R"({"boss":true,"poison":true})"},
      {"mojiao_fashi", "魔教法使", 38, 2400, 150, 36, 36, 2500, 1300, "boss", R"({"boss":true,"poison":true})"},
      {"jinyi_qianhu", "锦衣卫千户", 42, 2700, 166, 39, 34, 3000, 1600, "boss", R"({"boss":true})"},
      {"jianzhong_shouling", "剑冢守灵人", 46, 3000, 182, 42, 40, 3600, 1900, "boss", R"({"boss":true})"},
      {"xueying_louzhu", "血影楼主", 50, 3300, 198, 45, 44, 4300, 2300, "boss", R"({"boss":true})"},
      {"wulin_mengzhu", "武林盟主", 55, 3700, 218, 48, 42, 5100, 2800, "boss", R"({"boss":true})"},
      {"tianji_laoren", "天机老人", 58, 4100, 236, 51, 50, 6000, 3300, "boss", R"({"boss":true})"},
  };
  const V numbers{"lv", "hp", "atk", "def", "spd", "exp", "money"};
  for (const Case& c : cases) {
    const Json e = cat().enemy(c.id);
    ASSERT_FALSE(e.empty()) << c.id;
    EXPECT_EQ(get_str(e, "name"), c.name) << c.id;
    // Gathers the seven numbers into a small object, so one comparison covers them all and a
    // failure prints the complete set from both sides.
    Json stats = Json::object();
    for (const std::string& k : numbers) stats[k] = at(e, k);
    // The members must be listed in the same order as in numbers, because the two objects are
    // compared as text.
    const Json want = {{"lv", c.lv},   {"hp", c.hp},   {"atk", c.atk},    {"def", c.def},
                       {"spd", c.spd}, {"exp", c.exp}, {"money", c.money}};
    EXPECT_EQ(stats.dump(), want.dump()) << c.id;
    EXPECT_EQ(get_str(e, "ai"), c.ai) << c.id;
    EXPECT_FALSE(get_str(e, "desc").empty()) << c.id;
    Json flags = Json::object();
    // Only flags that are present are copied, and they come out in the order of this list. "elite"
    // and "fixed" appear in no expected row, so a foe that gains either of them fails the
    // comparison.
    for (const char* f : {"boss", "poison", "elite", "fixed"})
      if (e.contains(f)) flags[f] = e[f];
    EXPECT_EQ(flags.dump(), c.flags) << c.id;
    // Fields stand in their order: the numbers first, then the words and the flags.
    V names = field_names(e);
    // Guards the iterator arithmetic below, which would run past the end of a row with fewer than
    // nine fields.
    ASSERT_GE(names.size(), 9u) << c.id;
    // Only the first nine names are compared, since the flags after them differ from foe to foe
    // and no single full list would fit.
    EXPECT_EQ(V(names.begin(), names.begin() + 9), (V{"id", "name", "lv", "hp", "atk", "def", "spd", "exp", "money"}))
        << c.id;
  }
}

}  // namespace yc::test
