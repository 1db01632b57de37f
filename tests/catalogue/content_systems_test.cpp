// The shipped side-system tables: tutorial, companions and their upgrade, home rooms, pets,
// daily challenges, the endless trial, daily tasks, achievements, sign-in and new game plus.
// Numbers are compared through their printed JSON form so that number kinds and field order
// are part of what is checked.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "catalogue/data.h"
#include "catalogue_fixture.h"
#include "util/json.h"

namespace yc::test {

using util::at;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;

namespace {

using test::cat;

// Finds a row by id with a linear scan, so if an id appeared twice the first match would win. The
// result is a reference to the table's own row, not a copy.
const Json& row_of(const char* table, const std::string& id) {
  for (const Json& r : cat().table(table))
    if (get_str(r, "id") == id) return r;
  // A miss gives back an empty map instead of failing, so a caller has to test empty() before
  // comparing fields; CompanionRows does this with an ASSERT.
  return util::empty_map();
}

using test::field_names;

// The row without the listed prose fields, printed: the exact numbers, ids and fixed texts.
std::string without(const Json& row, std::initializer_list<const char*> prose) {
  // Works on a copy, because erasing from the row itself would alter the catalogue that the other
  // tests read. Removing the fields leaves no trace of where they stood, so callers that care
  // about their position also compare field_names.
  Json r = row;
  for (const char* k : prose) r.erase(k);
  return r.dump();
}

using V = std::vector<std::string>;

}  // namespace

// Compares the whole table as one string, which pins the number of steps and their order as well
// as the wording. Adding, dropping or moving a step means editing this literal.
TEST(ContentSystems, TutorialSteps) {
  const Json& steps = cat().table("TUTORIAL");
  // The raw strings are adjacent literals that the compiler joins into one, so the line breaks
  // between them are not part of the expected text. The enclosing brackets and the commas between
  // rows are.
  EXPECT_EQ(steps.dump(), R"([{"id":"welcome","text":"江湖从一盏茶、一段闲话开始。"},)"
                          R"({"id":"nav","text":"点下方「江湖」，看看今日青州刮的什么风。"},)"
                          R"({"id":"event","text":"醒木一响，满堂皆静——该你做个抉择了。"},)"
                          R"({"id":"combat","text":"山道不平。第一场架，总要打的。"},)"
                          R"({"id":"martial","text":"打开「武学」，用字拼出你自己的第一招。"}])");
}

// Rows are looked up by id, so the order of the companions in the table is not pinned here, unlike
// the tests below that walk a table by index.
TEST(ContentSystems, CompanionRows) {
  // Each pair holds an id and the row's printed form without desc. Number kinds count: a heal of
  // 0.0 must be stored as a floating value, since an integer zero would print as 0 and fail, while
  // travel must stay the integer -1.
  const std::pair<const char*, const char*> cases[] = {
      {"a_qiao",
       R"({"id":"a_qiao","name":"阿乔","title":"木渎船娘","art":"撑篙点水","recruit":"木渎水市·替她走一趟石坞",)"
       R"("cond":[["flag","comp_aqiao",1]],"assist":"三成几率横桨一扫","rate":0.3,"dmg":0.35,"heal":0.0,)"
       R"("passive":{"travel":-1,"dodge":0.02}})"},
      {"su_wanqing",
       R"({"id":"su_wanqing","name":"苏晚晴","title":"浣花剑派首徒","art":"浣花收势",)"
       R"("recruit":"浣花别院·好感三十以上可相邀","cond":[["favor","su_wanqing",30]],)"
       R"("assist":"四成几率递出一剑补位","rate":0.4,"dmg":0.55,"heal":0.0,"passive":{"dodge":0.05,"atk_pct":0.03}})"},
      {"lu",
       R"({"id":"lu","name":"陆川","title":"漕帮少帮主","art":"船篙横扫","recruit":"木渎水市·好感二十五以上可相邀",)"
       R"("cond":[["favor","lu",25]],"assist":"三成几率一篙扫倒对手","rate":0.3,"dmg":0.75,"heal":0.0,)"
       R"("passive":{"mp_regen":2,"travel":-1}})"},
      {"liu", R"({"id":"liu","name":"柳如烟","title":"卖花剑客","art":"白菊落","recruit":"青州城·好感三十以上可相邀",)"
              R"("cond":[["favor","liu",30]],"assist":"四成几率以菊意为你疗伤","rate":0.4,"dmg":0.25,"heal":0.1,)"
              R"("passive":{"hp_regen":3,"dodge":0.03}})"},
      {"tie",
       R"({"id":"tie","name":"铁横江","title":"铁刀门二当家","art":"横刀断水","recruit":"青州城·好感二十以上可相邀",)"
       R"("cond":[["favor","tie",20]],"assist":"三成几率一刀截断","rate":0.3,"dmg":0.85,"heal":0.0,)"
       R"("passive":{"dmg_reduce":0.05,"atk_pct":0.02}})"},
  };
  for (const auto& [id, want] : cases) {
    const Json& c = row_of("COMPANIONS", id);
    // Stops the test at an unknown id, so that the checks below do not pile up misleading failures
    // against the empty map.
    ASSERT_FALSE(c.empty()) << id;
    // The list is compared in order, which fixes desc between art and recruit, something the
    // stripped text below cannot show. The extra parentheses around V{...} are needed because the
    // preprocessor would otherwise split the macro's arguments at the commas inside the braces.
    EXPECT_EQ(field_names(c),
              (V{"id", "name", "title", "art", "desc", "recruit", "cond", "assist", "rate", "dmg", "heal", "passive"}))
        << id;
    // The left side is a std::string, so this compares characters and not pointers, even though
    // want is a const char*.
    EXPECT_EQ(without(c, {"desc"}), want) << id;
    EXPECT_FALSE(get_str(c, "desc").empty()) << id;
  }
}

// Checks the stored row first and then the prices worked out from it, so a change to money or step
// has to be made in both expectations.
TEST(ContentSystems, CompanionUpgradePrice) {
  const Json& up = cat().table("COMPANION_UP");
  // The max of 5 is why the price list below ends at level 4: the last raise goes from 4 to 5.
  EXPECT_EQ(without(up, {"desc"}), R"({"money":150,"step":120,"mat":"zizhu","per":1,"max":5})");
  EXPECT_FALSE(get_str(up, "desc").empty());
  // Raising from level L costs money + step × L: 270, 390, 510 and 630 from levels 1 to 4.
  const int64_t want[] = {270, 390, 510, 630};
  // Levels count from 1 and the array from 0, hence lv - 1. From level 4 the sum is 150 + 120 × 4
  // = 630, compared with want[3].
  for (int64_t lv = 1; lv <= 4; ++lv)
    EXPECT_EQ(get_int(up, "money") + get_int(up, "step") * lv, want[lv - 1]) << "from level " << lv;
}

// The table is a single object with its own desc and a rooms list, so the outer fields are checked
// before the rooms are walked. Room order matters, as each room is matched to want by index.
TEST(ContentSystems, HomeRooms) {
  const Json& home = cat().table("HOME");
  EXPECT_EQ(field_names(home), (V{"desc", "rooms"}));
  EXPECT_FALSE(get_str(home, "desc").empty());
  const char* want[] = {
      R"({"id":"shufang","name":"书房","max":5,"base":{"money":240,"mat":"yunjin"},)"
      R"("add":{"money":180,"mat":"yunjin"},"fx":"修为获取 +6% / 级"})",
      R"({"id":"danfang","name":"丹房","max":5,"base":{"money":300,"mat":"taishishi"},)"
      R"("add":{"money":220,"mat":"taishishi"},"fx":"丹药效果 +8% / 级"})",
      R"({"id":"yanwu","name":"演武场","max":5,"base":{"money":360,"mat":"zizhu"},)"
      R"("add":{"money":260,"mat":"zizhu"},"fx":"武学熟练度成长 +12% / 级"})",
      R"({"id":"majiu","name":"马厩","max":5,"base":{"money":280,"mat":"zizhu"},)"
      R"("add":{"money":200,"mat":"zizhu"},"fx":"旅行每 2 级省 1 点行动力，挂机收益 +5% / 级"})",
  };
  const Json& rooms = get_list(home, "rooms");
  // Must be an ASSERT: the loop uses the same index for want, and a table longer than the expected
  // list would read past the end of the array. The other index-based tests rely on the same guard.
  ASSERT_EQ(rooms.size(), std::size(want));
  for (size_t i = 0; i < rooms.size(); ++i) {
    // Every room carries all seven fields, with desc third. In each one base and add name the same
    // material and differ only in money.
    EXPECT_EQ(field_names(rooms[i]), (V{"id", "name", "desc", "max", "base", "add", "fx"})) << i;
    EXPECT_EQ(without(rooms[i], {"desc"}), want[i]) << i;
    EXPECT_FALSE(get_str(rooms[i], "desc").empty()) << i;
  }
  // The study from level 4 costs 240 + 4 × 180.
  EXPECT_EQ(get_int(get_map(rooms[0], "base"), "money") + 4 * get_int(get_map(rooms[0], "add"), "money"), 960);
}

// Covers both the pets and the shared upgrade row. In each pet, bonus and grow hold the same keys
// in the same order, as with mp_regen before hp_regen for qingnu, so a new bonus key needs a
// matching growth entry here.
TEST(ContentSystems, PetsAndTheirGrowth) {
  const char* want[] = {
      R"({"id":"xuetuan","name":"雪团","kind":"白猫","feed":"zizhu","need":1,"bonus":{"dodge":0.05},)"
      R"("grow":{"dodge":0.012},"skill":"临敌先动·闪避更佳"})",
      R"({"id":"molin","name":"墨麟","kind":"黑犬","feed":"taishishi","need":2,"bonus":{"dmg_reduce":0.05},)"
      R"("grow":{"dmg_reduce":0.012},"skill":"以身挡刀·受伤更轻"})",
      R"({"id":"qingnu","name":"青奴","kind":"灰鹤","feed":"yunjin","need":3,"bonus":{"mp_regen":5,"hp_regen":4},)"
      R"("grow":{"mp_regen":2,"hp_regen":2},"skill":"引气归元·回合回气血内力"})",
      R"({"id":"huowei","name":"火尾","kind":"赤狐","feed":"biluodan","need":4,"bonus":{"atk_pct":0.05},)"
      R"("grow":{"atk_pct":0.018},"skill":"叼咬要害·攻击提升"})",
  };
  const Json& pets = cat().table("PETS");
  ASSERT_EQ(pets.size(), std::size(want));
  for (size_t i = 0; i < pets.size(); ++i) {
    EXPECT_EQ(field_names(pets[i]), (V{"id", "name", "kind", "feed", "desc", "need", "bonus", "grow", "skill"})) << i;
    EXPECT_EQ(without(pets[i], {"desc"}), want[i]) << i;
    EXPECT_FALSE(get_str(pets[i], "desc").empty()) << i;
  }
  // Unlike PETS this is one object, not a list. Its four numbers are integers, and hungry_below
  // (30) lies inside the range up to full_max (100).
  const Json& up = cat().table("PET_UP");
  EXPECT_EQ(without(up, {"desc"}), R"({"max":9,"full_max":100,"full_decay":10,"hungry_below":30})");
  EXPECT_FALSE(get_str(up, "desc").empty());
}

// The first four challenges pay only money and exp; the last four also carry an item as their
// final field. A challenge without an item leaves the key out instead of storing an empty one.
TEST(ContentSystems, DailyChallenges) {
  const char* want[] = {
      R"({"id":"c_raid","name":"水匪夜袭","enemy":"jiang_raider","mod":{"hp":1.3,"atk":1.15},"money":220,"exp":260})",
      R"({"id":"c_brute","name":"漕帮讨债","enemy":"caobang_brute","mod":{"hp":1.25,"atk":1.1},"money":300,"exp":340})",
      R"({"id":"c_disciple","name":"别院试手","enemy":"huanhua_disciple","mod":{"hp":1.35,"atk":1.1},"money":260,"exp":300})",
      R"({"id":"c_serpent","name":"石坞之底","enemy":"lake_serpent","mod":{"hp":1.2,"atk":1.2,"poison":true},)"
      R"("money":320,"exp":380})",
      R"({"id":"c_fox","name":"玉面狐的账","enemy":"jade_fox","mod":{"hp":1.15,"atk":1.15},"money":420,"exp":520,)"
      R"("item":"yunjin"})",
      R"({"id":"c_yuqi","name":"酒壶落地","enemy":"yu_qi","mod":{"hp":1.2,"atk":1.15},"money":520,"exp":700,)"
      R"("item":"yuntie"})",
      R"({"id":"c_sanmei","name":"第三刀","enemy":"sanmei","mod":{"hp":1.2,"atk":1.2},"money":600,"exp":820,)"
      R"("item":"yunjin"})",
      R"({"id":"c_envoy","name":"鬼手现形","enemy":"mojiao_envoy","mod":{"hp":1.15,"atk":1.25},"money":800,"exp":1100,)"
      R"("item":"yuntie"})",
  };
  const Json& rows = cat().table("CHALLENGES");
  ASSERT_EQ(rows.size(), std::size(want));
  // Counts the rows whose mod sets poison, as a cross-check that is independent of the printed
  // text.
  int poisoned = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(without(rows[i], {"desc"}), want[i]) << i;
    // Rows differ in length because item is optional, so a single full field list would not fit
    // them all. Only the place of desc, which the stripped text loses, is checked: index 2, after
    // id and name.
    EXPECT_EQ(field_names(rows[i])[2], "desc") << i;
    EXPECT_FALSE(get_str(rows[i], "desc").empty()) << i;
    // Seven of the eight rows have no poison key, so the expected total of 1 depends on a missing
    // flag being read as false.
    poisoned += util::get_bool(get_map(rows[i], "mod"), "poison") ? 1 : 0;
  }
  EXPECT_EQ(poisoned, 1);  // only c_serpent
}

// One object describes the whole mode, so there is no row loop; the field list fixes the order of
// the top-level keys, including desc at the front.
TEST(ContentSystems, EndlessTrial) {
  const Json& e = cat().table("ENDLESS");
  EXPECT_EQ(field_names(e), (V{"desc", "base", "max", "scale", "per_wave", "every5"}));
  // The factors under scale are all fractional and above 1, while max, per_wave and every5 hold
  // integers. The order of keys inside these nested objects is compared too.
  EXPECT_EQ(without(e, {"desc"}), R"({"base":"jiang_raider","max":60,)"
                                  R"("scale":{"hp":1.28,"atk":1.16,"def":1.12,"spd":1.045,"exp":1.22,"money":1.18},)"
                                  R"("per_wave":{"money":120,"exp":150},"every5":{"item":"yunjin","n":1}})");
  EXPECT_FALSE(get_str(e, "desc").empty());
}

// Here desc stays in the comparison because it repeats the target: d_win3 says 3 wins and has
// target 3. Changing one without the other would leave the player a wrong count.
TEST(ContentSystems, DailyTasks) {
  const char* want[] = {
      R"({"id":"d_win","name":"打一场胜仗","desc":"战斗胜利 1 次","kind":"win","target":1,"money":40,"exp":20,"ap":5})",
      R"({"id":"d_win3","name":"三战三捷","desc":"战斗胜利 3 次","kind":"win","target":3,"money":80,"exp":40,"ap":8})",
      R"({"id":"d_win5","name":"五战不怯","desc":"战斗胜利 5 次","kind":"win","target":5,"money":140,"exp":70,"ap":10})",
      R"({"id":"d_explore","name":"四处走走","desc":"探索此地 2 次","kind":"explore","target":2,"money":20,"exp":30,"ap":6})",
      R"({"id":"d_event","name":"江湖见闻","desc":"做出 1 次抉择","kind":"choice","target":1,"money":0,"exp":30})",
      R"({"id":"d_travel","name":"行路千里","desc":"旅行 1 次","kind":"travel","target":1,"money":15,"exp":25,"ap":5})",
      R"({"id":"d_seclude","name":"闭关一炷香","desc":"闭关 1 次","kind":"seclude","target":1,"money":0,"exp":40,"ap":8})",
      R"({"id":"d_shop","name":"添置物件","desc":"在铺子里买 1 件东西","kind":"shop","target":1,"money":30,"exp":10})",
      R"({"id":"d_rest","name":"打坐调息","desc":"歇息 1 次","kind":"rest","target":1,"money":20,"exp":20})",
  };
  const Json& rows = cat().table("DAILIES");
  ASSERT_EQ(rows.size(), std::size(want));
  // Optional and zero values are told apart: d_event stores money as 0 but has no ap key at all,
  // and d_shop and d_rest leave ap out as well. Writing ap as 0 would change the printed row and
  // fail.
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].dump(), want[i]) << i;
}

// The number in an id is not a reliable guide to the target: a_jiang3 needs 5 and a_end4 needs 11.
// For kind realm the target is one below the tier named in desc, so a_realm3 speaks of the 4th
// tier with target 3, and a_realm6 of the 7th with target 6.
TEST(ContentSystems, Achievements) {
  const char* want[] = {
      R"({"id":"a_first","name":"初出茅庐","desc":"赢下第一场战斗","kind":"win","target":1,"money":60,"exp":30})",
      R"({"id":"a_win10","name":"十战之勇","desc":"战斗胜利 10 次","kind":"win","target":10,"money":200,"exp":60})",
      R"({"id":"a_win50","name":"百战余生","desc":"战斗胜利 50 次","kind":"win","target":50,"money":400,"exp":160,"item":"jianpu"})",
      R"({"id":"a_art5","name":"五艺在身","desc":"习得 5 门武学","kind":"art","target":5,"money":120,"exp":60})",
      R"({"id":"a_art10","name":"武学十全","desc":"习得 10 门武学","kind":"art","target":10,"money":0,"exp":200,"item":"yuntie"})",
      R"({"id":"a_realm3","name":"登堂入室","desc":"境界升至第 4 重","kind":"realm","target":3,"money":0,"exp":200})",
      R"({"id":"a_realm6","name":"天下绝顶","desc":"境界升至第 7 重","kind":"realm","target":6,"money":0,"exp":400,"item":"xisui"})",
      R"({"id":"a_map6","name":"青州走遍","desc":"踏遍青州全部 6 处","kind":"explore_nodes","target":6,"money":150,"exp":60})",
      R"({"id":"a_custom","name":"自创一格","desc":"自创 1 式武学","kind":"custom","target":1,"money":0,"exp":80})",
      R"({"id":"a_choice20","name":"抉择二十","desc":"累计做出 20 次抉择","kind":"choice","target":20,"money":100,"exp":60})",
      R"({"id":"a_end1","name":"一局终了","desc":"解锁 1 个结局","kind":"ending","target":1,"money":100,"exp":80})",
      R"({"id":"a_end4","name":"江湖圆满","desc":"解锁全部 11 个结局","kind":"ending","target":11,"money":0,"exp":300,"item":"yuntie"})",
      R"({"id":"a_daily7","name":"七日不辍","desc":"累计完成 7 个每日任务","kind":"daily","target":7,"money":0,"exp":120,"item":"xuming"})",
      R"({"id":"a_sign7","name":"七日之约","desc":"连续签到 7 天","kind":"signin","target":7,"money":0,"exp":120,"item":"huiqi"})",
      R"({"id":"a_jiang1","name":"初渡江南","desc":"第一次踏上江南的土地","kind":"jiang","target":1,"money":60,"exp":50})",
      R"({"id":"a_jiang3","name":"大会有名","desc":"走完江南武林大会全部五幕","kind":"jiang","target":5,"money":300,"exp":400})",
      R"({"id":"a_comp1","name":"结伴而行","desc":"招募第一位伙伴","kind":"companion","target":1,"money":80,"exp":60})",
      R"({"id":"a_comp3","name":"三人成众","desc":"招募三位伙伴","kind":"companion","target":3,"money":260,"exp":300})",
      R"({"id":"a_home5","name":"广厦一间","desc":"家园总等级达到 5","kind":"home","target":5,"money":200,"exp":200})",
      R"({"id":"a_home12","name":"别院成景","desc":"家园总等级达到 12","kind":"home","target":12,"money":600,"exp":700})",
      R"({"id":"a_pet3","name":"灵兽在侧","desc":"灵兽等级达到 3","kind":"pet","target":3,"money":180,"exp":220})",
      R"({"id":"a_chal7","name":"七日挑战","desc":"累计完成 7 次每日挑战","kind":"challenge","target":7,"money":400,"exp":500})",
      R"({"id":"a_endless10","name":"无尽十层","desc":"无尽模式打到第 10 层","kind":"endless_max","target":10,"money":500,"exp":600})",
      R"({"id":"a_codex20","name":"博物之心","desc":"图鉴收录 20 条","kind":"codex","target":20,"money":240,"exp":260})",
  };
  const Json& rows = cat().table("ACHIEVEMENTS");
  ASSERT_EQ(rows.size(), std::size(want));
  // The full row is printed, so item must come last where present and be absent elsewhere, while a
  // money reward of 0 is still written out.
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].dump(), want[i]) << i;
}

// Each label restates the reward in words, so the two have to change together: day 7 names one
// yuntie, 200 money and 30 action points, matching items, money and ap.
TEST(ContentSystems, SignInCycle) {
  const char* want[] = {
      R"({"day":1,"label":"回气丹 ×2","money":0,"exp":0,"items":[["huiqi",2]]})",
      R"({"day":2,"label":"银两 60","money":60,"exp":0,"items":[]})",
      R"({"day":3,"label":"修为 60","money":0,"exp":60,"items":[]})",
      R"({"day":4,"label":"金疮药 ×2","money":0,"exp":0,"items":[["jinchuang",2]]})",
      R"({"day":5,"label":"银两 150","money":150,"exp":0,"items":[]})",
      R"({"day":6,"label":"修为 150","money":0,"exp":150,"items":[]})",
      R"({"day":7,"label":"陨铁 ×1 ＋ 银两 200 ＋ 行动点 30","money":200,"exp":0,"items":[["yuntie",1]],"ap":30})",
  };
  const Json& rows = cat().table("SIGNIN");
  ASSERT_EQ(rows.size(), std::size(want));
  // Days without goods keep items as an empty list, whereas ap exists only on day 7. Since day is
  // part of the row, the text also proves that the cycle runs from 1 to 7 in order.
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].dump(), want[i]) << i;
}

// A single object again; items uses the same [id, count] pairs as the sign-in rows, here one
// xuming.
TEST(ContentSystems, NewGamePlus) {
  const Json& ng = cat().table("NGPLUS");
  EXPECT_EQ(field_names(ng), (V{"name", "desc", "arts_max", "money", "items"}));
  EXPECT_EQ(without(ng, {"desc"}), R"({"name":"新游戏+","arts_max":3,"money":200,"items":[["xuming",1]]})");
  EXPECT_FALSE(get_str(ng, "desc").empty());
}

}  // namespace yc::test
