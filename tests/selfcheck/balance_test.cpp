// The balance audit: the fight estimate on the rules engine's own figures, the bracket that
// leaves the run as it was, the trace lines, and one broken fixture per kind of finding.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "game/game_state_sects.h"
#include "rules_fixture.h"
#include "run_fixture.h"
#include "selfcheck/balance.h"
#include "selfcheck/check_support.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::test {

using namespace yc::selfcheck;

namespace {
// Matches the whole text at any position in the list, so a changed figure or punctuation mark
// counts as a different finding.
bool holds(const Findings& f, const std::string& text) { return std::find(f.begin(), f.end(), text) != f.end(); }

// rfind with position 0 can match only at the start of the text. Findings that end in a computed
// figure can thus be counted by their fixed beginning.
size_t count_prefix(const Findings& f, const std::string& prefix) {
  return static_cast<size_t>(std::count_if(f.begin(), f.end(),
                                           [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
}

// getline drops the line ends and adds no empty entry for a final newline, so back() is the last
// line that was printed.
std::vector<std::string> stdout_lines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The shipped base table with rows appended (the expansions still merge over it).
Json base_with(const char* table, std::initializer_list<const char*> rows) {
  // Works on a copy, so the shared shipped tables stay as they are for the other tests.
  Json t = shipped().tables()[table];
  for (const char* r : rows) t.push_back(Json::parse(r));
  return t;
}

// An outer art row of the small art tables below.
Json outer(const char* id, const char* name, int64_t cost, int64_t cd, double coeff, int64_t hits = 1) {
  // `hits` is written only when it differs from 1, so a plain art also exercises the default for a
  // missing key. `len` is counted from the name in glyphs, which places 破天刀 in the tier of three
  // and 四字绝学 in the tier of four.
  Json fx = Json::object();
  if (hits != 1) fx["hits"] = hits;
  return Json{{"id", id},       {"name", name}, {"len", util::cp_len(name)},
              {"type", "外功"}, {"cost", cost}, {"cd", cd},
              {"coeff", coeff}, {"fx", fx}};
}

// A useful inner and light art, so that the small tables carry only the finding under test.
Json useful_kinds() {
  return Json::parse(R"([{"id": "nei", "name": "内息", "len": 2, "type": "内功", "fx": {"mp_regen": 2}},
                         {"id": "qing", "name": "轻身", "len": 2, "type": "轻功", "fx": {"dodge": 0.05}}])");
}
}  // namespace

TEST_F(RunWorld, TheEstimateOfAFreshRunAtLevelTwoAgainstTheBandit) {
  util::LogCapture quiet;
  game->new_game("数值自检", "青州城");
  // From here to bal_end the hero is at the estimate's level without equipment. The attribute
  // checks and both estimates must stay inside the bracket, as they depend on the level 2 hero.
  const BalBak bak = bal_begin(*game);
  const Json est = bal_fight(*game, 2, "bandit");
  EXPECT_EQ(game->max_hp(), 150);
  EXPECT_EQ(game->atk(), 16);
  EXPECT_EQ(game->def_val(), 8);
  EXPECT_EQ(util::get_str(est, "name"), "山道匪徒");
  EXPECT_EQ(util::get_int(est, "rounds"), 5);
  EXPECT_EQ(util::get_int(est, "die"), 19);
  // The loss is the share of the hero's endurance that the fight uses up: 5 rounds to win against
  // 19 rounds to fall, about 26%.
  EXPECT_NEAR(util::get_num(est, "loss"), 5.0 / 19.0, 1e-12);
  EXPECT_FALSE(util::get_bool(est, "boss"));
  EXPECT_EQ(util::get_int(est, "exp"), 39);
  EXPECT_EQ(util::get_int(est, "money"), 21);
  // An unknown foe id gives an empty object and no estimate.
  EXPECT_TRUE(bal_fight(*game, 2, "ghost").empty());

  // Each blow counts at least 1 point, each foe blow at least 2.
  const Json floors = bal_estimate(*game, Json{{"hp", 10}, {"atk", 0}, {"def", 100000}});
  // With no defence given to overcome but 100000 points of it, the hero's blow drops to 1, so 10
  // HP last 10 rounds. The foe's blow of 2 needs 75 rounds for the hero's 150 HP.
  EXPECT_EQ(util::get_int(floors, "rounds"), 10);
  EXPECT_EQ(util::get_int(floors, "die"), 75);
  bal_end(*game, bak);
}

TEST_F(RunWorld, TheReferenceFoeIsTheSwordSectsTaskAndNoneBelowItsFirstLevel) {
  util::LogCapture quiet;
  game->new_game("数值自检", "青州城");
  // No task exists at level 1, and the answer is an empty id. The level is still set, as the next
  // line checks.
  EXPECT_EQ(bal_task_enemy(*game, 1), "");
  EXPECT_EQ(game->level(), 1);
  for (int64_t lv : {2, 20, 40}) {
    const std::string foe = bal_task_enemy(*game, lv);
    EXPECT_EQ(game->level(), lv);
    // The expected foe is read from the sect's own task, so a change of that table needs no change
    // here. Two empty ids would also be equal, which is why the line after it rules them out.
    EXPECT_EQ(foe, util::get_str(game->sects().sect_task("sword"), "enemy")) << lv;
    EXPECT_FALSE(foe.empty()) << lv;
  }
}

TEST_F(RunWorld, TheBracketKeepsTheBrokenRealmTakesEquipmentOffAndPutsTheRunBack) {
  util::LogCapture quiet;
  game->new_game("数值自检", "青州城");
  // Level, realm and weapon all differ from a fresh run, so a bracket that failed to restore one
  // of them would show in the final comparison.
  set_player_field(*game, "level", 7);
  set_player_field(*game, "realm_idx", 4);
  game->run_state()["equip"]["weapon"] = "qingfeng";
  // Json copies by value, so these two hold the state of this moment and do not follow later
  // changes of the run.
  const Json player = game->run_state()["player"];
  const Json equip = game->run_state()["equip"];

  BalBak bak = bal_begin(*game);
  EXPECT_EQ(util::get_str(game->run_state()["equip"], "weapon"), "");
  const Json high = bal_fight(*game, 2, "bandit");
  // Has to be read before bal_end, which brings back level 7 and with it another maximum.
  const int64_t high_hp = game->max_hp();
  bal_end(*game, bak);
  // The same fight at the lowest realm gives the figure to compare with. The level is equal in
  // both, so a difference in HP can come only from the realm.
  set_player_field(*game, "realm_idx", 0);
  bak = bal_begin(*game);
  bal_fight(*game, 2, "bandit");
  EXPECT_GT(high_hp, game->max_hp()) << "the broken realm's bonuses stay in the estimate";
  bal_end(*game, bak);
  // bal_end restores only what its own bal_begin saved, and that was realm 0. The higher realm is
  // set again by hand for the comparison with `high` and for the final check against `player`.
  set_player_field(*game, "realm_idx", 4);

  // With or without the sword on, the estimate is the same.
  game->run_state()["equip"]["weapon"] = "";
  bak = bal_begin(*game);
  EXPECT_EQ(bal_fight(*game, 2, "bandit"), high);
  bal_end(*game, bak);
  // Puts the sword back by hand, since the saved `equip` holds it and balance_all is expected to
  // return the run in exactly that state.
  game->run_state()["equip"]["weapon"] = "qingfeng";

  EXPECT_EQ(balance_all(*game, false), Findings{});
  EXPECT_EQ(game->run_state()["player"], player);
  EXPECT_EQ(game->run_state()["equip"], equip);
}

TEST_F(RunWorld, TheShippedTablesMeetEveryTargetAndTheWalkReportsThroughItsOwnLines) {
  util::LogCapture quiet;
  for (bool trace : {false, true}) {
    // A new game for each pass keeps the traced run from starting on what the untraced one left.
    game->new_game("数值自检", "青州城");
    testing::internal::CaptureStdout();
    const Findings found = balance_all(*game, trace);
    const std::vector<std::string> lines = stdout_lines(testing::internal::GetCapturedStdout());
    EXPECT_EQ(found, Findings{}) << trace;
    const size_t traced = count_prefix(lines, "[TRACE-ART] ");
    // One trace line for each of the 22 outer arts, and none when tracing is off.
    EXPECT_EQ(traced, trace ? 22u : 0u);
    // Guards the index below. At least two lines must follow the trace lines: the balance verdict
    // and the closing verdict of the walk.
    ASSERT_GE(lines.size(), traced + 2);
    // The trace lines come first, so their number is also the index of the first line after them:
    // 0 without tracing, 22 with it.
    EXPECT_EQ(lines[traced],
              "[BALANCE-OK] 数值平衡自检通过：等级×敌人曲线 / 武学性价比 / 经济收支 / 事件奖励分档 / 破境闭包");
    EXPECT_EQ(lines.back(),
              "[LVL-OK] 修为与破境链自检通过：一路走到最后一境（材料有出处 / 不白扣行动点 / 修为一次兑现）");
    if (trace) {
      // The trace rounds the power to two places: 1.9 is printed as 1.90, and the 4.7175 of 破阵势 as
      // 4.72.
      EXPECT_EQ(lines.front(), "[TRACE-ART] 力劈华山 耗 16 CD 2 单发 1.90");
      EXPECT_TRUE(std::find(lines.begin(), lines.end(), "[TRACE-ART] 破阵势 耗 50 CD 5 单发 4.72") != lines.end());
    }
  }
}

TEST_F(ScratchWorld, TheWalksFindingsArePrintedAndNotReturned) {
  // A realm whose material nobody sells or gives stops the walk, yet the audit returns only its own.
  Json items = shipped().tables()["ITEMS"];
  // The empty source and the absence from every shop are both needed: the first gives the findings
  // about where 月石 comes from, the second the one about shops.
  items.push_back(
      Json::parse(R"({"id": "yueshi", "name": "月石", "type": "材料", "quality": "稀有", "price": 10, "source": ""})"));
  // The walk can leave the first realm, which asks for nothing, but the second has its cap at 4
  // and needs one 月石 that cannot be had.
  auto d = shipped_with(Json{{"ITEMS", items}, {"REALMS", Json::parse(R"([
      {"name": "无名小卒", "cap": 2, "mats": [], "trial": 0},
      {"name": "江湖新人", "cap": 4, "mats": [["yueshi", 1]], "trial": 4},
      {"name": "绝世高手", "cap": 999, "mats": [], "trial": 0}])")}});
  util::LogCapture quiet;
  auto g = make_game(*d);
  g->new_game("数值自检", "青州城");
  testing::internal::CaptureStdout();
  const Findings found = balance_all(*g, false);
  const std::vector<std::string> lines = stdout_lines(testing::internal::GetCapturedStdout());
  EXPECT_TRUE(holds(found, "破境材料「月石」没有任何商铺出售，玩家可能卡在 江湖新人 无法破境"));
  EXPECT_TRUE(holds(found, "破境材料「月石」说不出任何出处（角色界面会只显示「缺」，玩家只能瞎找）"));
  EXPECT_TRUE(holds(found, "破境材料「月石」的物品说明里没有出处，与界面提示不一致"));
  // The walk's findings begin with the name of the realm where it stopped. None may appear in the
  // returned list, though the printed lines below must report them.
  EXPECT_EQ(count_prefix(found, "「江湖新人」"), 0u);
  // The balance verdict is printed only when the audit has no finding of its own, and here it has
  // at least three.
  EXPECT_EQ(count_prefix(lines, "[BALANCE-OK]"), 0u);
  // The number of failure lines and the total in the closing line have to agree.
  EXPECT_EQ(count_prefix(lines, "[LVL-FAIL] "), 3u);
  EXPECT_EQ(lines.back(), "[LVL-END] 共 3 处");
}

// The power is coeff × (1 + 0.85 × (hits − 1)). Three blows of 0.72 give 0.72 × 2.7 = 1.944, and
// two of 2.55 give 2.55 × 1.85 = 4.7175. With zero hits the formula would still give 0.3 for a
// coeff of 2.0, so that case must yield 0 on its own, as must an art without any fields.
TEST(BalanceArts, PowerCountsEveryBlowAfterTheFirstAtEightyFivePercent) {
  EXPECT_DOUBLE_EQ(bal_art_power(outer("a", "力劈华山", 16, 2, 1.9)), 1.9);
  EXPECT_NEAR(bal_art_power(outer("a", "游身连环刺", 18, 2, 0.72, 3)), 1.944, 1e-12);
  EXPECT_NEAR(bal_art_power(outer("a", "破阵势", 50, 5, 2.55, 2)), 4.7175, 1e-12);
  EXPECT_DOUBLE_EQ(bal_art_power(outer("a", "空招", 10, 2, 2.0, 0)), 0.0);
  EXPECT_DOUBLE_EQ(bal_art_power(Json::object()), 0.0);
}

TEST(BalanceArts, EachKindOfArtFinding) {
  // A small table also causes findings that are not under test, such as the wrong number of arts.
  // So `want` must be contained in the list and `never` must be absent from it, and the list is
  // not compared as a whole.
  struct Case {
    const char* what;
    Json arts;
    Findings want;  // among the findings
    Findings never;
  };
  // The figures sit close to the bounds. Three blows of 0.3 make 0.81, below the plain blow's
  // 0.85, while a single 0.86 passes. Most cases add 四字绝学 so that the tier of four is not empty.
  // For dominance, 2.00 beats 1.95 at equal cost and cooldown, but two arts at 2.00 do not beat
  // each other.
  const Case cases[] = {
      {"three weak blows and a single fair one",
       Json::array({outer("a", "三连刺", 10, 2, 0.3, 3), outer("b", "一字斩", 12, 2, 0.86),
                    outer("z", "四字绝学", 40, 5, 3.0)}),
       {"武学失格：「三连刺」单发 0.81 不高于平砍 0.85，玩家没有理由花内力"},
       {"武学失格：「一字斩」单发 0.86 不高于平砍 0.85，玩家没有理由花内力"}},
      {"dearer and weaker; equal costs are not compared",
       Json::array({outer("a", "甲字刀", 20, 3, 2.0), outer("b", "乙字刀", 20, 3, 1.0),
                    outer("c", "丙字刀", 22, 3, 0.99), outer("z", "四字绝学", 40, 5, 3.0)}),
       {"高耗高伤被破坏：「丙字刀」（耗 22、单发 0.99）比更便宜的「乙字刀」（耗 20、单发 1.00）还弱"},
       {"高耗高伤被破坏：「乙字刀」（耗 20、单发 1.00）比更便宜的「甲字刀」（耗 20、单发 2.00）还弱"}},
      {"a three-glyph art above the four-glyph tier",
       Json::array({outer("a", "破天刀", 30, 4, 3.2), outer("z", "四字绝学", 28, 5, 3.0)}),
       {"字组合倒挂：3 字「破天刀」单发 3.20 竟高于 4 字绝学 3.00",
        "字组合倒挂：3 字「破天刀」耗内 30 竟高于 4 字绝学 28"},
       {}},
      {"one tier empty", Json::array({outer("a", "破天刀", 30, 4, 3.2)}), {"字组合档位不全：4 字 0 门、3 字 1 门"}, {}},
      {"dominance, and none between equals",
       Json::array({outer("a", "甲字刀", 20, 3, 2.0), outer("b", "乙字刀", 20, 3, 2.0),
                    outer("c", "丙字刀", 20, 3, 1.95), outer("z", "四字绝学", 40, 5, 3.0)}),
       {"招式碾压：「甲字刀」（耗 20/CD3/单发 2.00）全面优于「丙字刀」（耗 20/CD3/单发 1.95）"},
       {"招式碾压：「甲字刀」（耗 20/CD3/单发 2.00）全面优于「乙字刀」（耗 20/CD3/单发 2.00）"}},
  };
  for (const Case& c : cases) {
    Json arts = c.arts;
    for (const Json& a : useful_kinds()) arts.push_back(a);
    // The expansion tables are merged over the base, so both must be emptied or their shipped arts
    // would join the comparison.
    auto d = shipped_with(Json{{"ARTS", arts}, {"ARTS_ZY", Json::array()}, {"ARTS_SB", Json::array()}});
    const Findings f = bal_arts(*d, false);
    // c.arts holds the outer arts alone, since the inner and light ones went into the copy. The
    // first case must therefore report 3 arts and not 5.
    EXPECT_TRUE(holds(f, util::fmt("外功应为 22 门，实为 %d 门", static_cast<int64_t>(c.arts.size())))) << c.what;
    for (const std::string& w : c.want) EXPECT_TRUE(holds(f, w)) << c.what << ": " << w;
    for (const std::string& n : c.never) EXPECT_FALSE(holds(f, n)) << c.what << ": " << n;
    // Each table received one useful inner and one useful light art, so a finding of either kind
    // would be false.
    EXPECT_EQ(count_prefix(f, "内功无用") + count_prefix(f, "轻功无用"), 0u) << c.what;
  }
  // Only the presence of a key counts; without one of each kind, two findings.
  auto bare =
      shipped_with(Json{{"ARTS", Json::parse(R"([{"id": "nei", "name": "内息", "type": "内功", "fx": {"atk_pct": 0.1}},
      {"id": "qing", "name": "轻身", "type": "轻功", "fx": {}}, {"id": "nei2", "name": "空息", "type": "内功", "fx": {"hp_regen": 0}}])")},
                        {"ARTS_ZY", Json::array()},
                        {"ARTS_SB", Json::array()}});
  // Of the two inner arts, 内息 offers only attack, so 空息 has to count through its hp_regen key
  // although the value is 0. 轻身 has no effect at all and is reported.
  const Findings f = bal_arts(*bare, false);
  EXPECT_FALSE(holds(f, "内功无用：没有任何一门提供续航或护体效果"));
  EXPECT_TRUE(holds(f, "轻功无用：没有任何一门提供速度、闪避或赶路效果"));
}

TEST_F(ScratchWorld, EachKindOfFoeRealmAndEconomyFinding) {
  // A fresh run at level 2 hits for 22.4 against no defence and has 150 HP.
  struct Case {
    const char* what;
    Json tables;
    Findings want;
    Findings never;
  };
  // At 22.4 a blow, 201 HP take 8.97 rounds, counted as 9 and still allowed, while 202 HP take
  // 9.02, counted as 10 and reported. The boss with 40 HP falls in 2 rounds where at least 6 are
  // wanted. Among the falling caps 2, 4, 3, 1 only the 3 is reported, because the last realm's cap
  // is not compared with the one before it.
  const Case cases[] = {
      {"a foe without a design level, and one exactly on the rounds bound",
       Json{{"ENEMIES",
             base_with("ENEMIES", {R"({"id": "wu_lv", "name": "无名氏", "hp": 50, "atk": 5})",
                                   R"({"id": "nine", "name": "九回合", "lv": 2, "hp": 201, "atk": 10, "def": 0})",
                                   R"({"id": "ten", "name": "十回合", "lv": 2, "hp": 202, "atk": 10, "def": 0})"})}},
       {"敌人 wu_lv 缺设计等级 lv，无法核对强度曲线", "强度失配：2 级打「十回合」需 10 回合（目标 3~9）——太肉"},
       {"强度失配：2 级打「九回合」需 9 回合（目标 3~9）——太肉"}},
      {"a boss that falls too fast and costs too little",
       Json{{"ENEMIES",
             base_with("ENEMIES", {R"({"id": "soft", "name": "纸老虎", "lv": 2, "hp": 40, "atk": 6, "boss": true})"})}},
       {"强度失配：2 级打「纸老虎」需 2 回合（目标 6~18）——太脆", "损耗失配：2 级打「纸老虎」掉血 3%（目标 25%~85%）"},
       {}},
      {"a material no shop sells, and caps that fall",
       Json{
           {"ITEMS",
            base_with(
                "ITEMS",
                {R"({"id": "yueshi", "name": "月石", "type": "材料", "quality": "稀有", "price": 10, "source": "山中"})"})},
           {"REALMS", Json::parse(R"([{"name": "无名小卒", "cap": 2, "mats": [], "trial": 0},
                                       {"name": "江湖新人", "cap": 4, "mats": [["yueshi", 1], ["no_such", 1]], "trial": 4},
                                       {"name": "初露锋芒", "cap": 3, "mats": [], "trial": 0},
                                       {"name": "绝世高手", "cap": 1, "mats": [], "trial": 0}])")}},
       {"破境材料「月石」没有任何商铺出售，玩家可能卡在 江湖新人 无法破境",
        "境界 江湖新人 的破境材料「no_such」不在物品表里", "境界上限未递增：第 2 层上限 3 不高于上一层 4"},
       {"境界上限未递增：第 3 层上限 1 不高于上一层 3", "破境材料「月石」的物品说明里没有出处，与界面提示不一致"}},
      {"a dear material and an inn for free, and a shop without manuals",
       Json{
           {"ITEMS",
            base_with(
                "ITEMS",
                {R"({"id": "jinsha", "name": "金砂", "type": "材料", "quality": "稀有", "price": 100000, "source": "南市"})"})},
           {"SHOPS",
            Json::parse(
                R"([{"id": "market", "name": "南市", "node": "qingzhou", "goods": ["huiqi", "jinsha", "qingfeng"]}])")},
           {"REALMS", Json::parse(R"([{"name": "无名小卒", "cap": 2, "mats": [], "trial": 0},
                                       {"name": "江湖新人", "cap": 4, "mats": [["jinsha", 1]], "trial": 4},
                                       {"name": "初露锋芒", "cap": 7, "mats": [["jinsha", 1]], "trial": 7},
                                       {"name": "绝世高手", "cap": 999, "mats": [], "trial": 0}])")},
           {"INN", Json{{"money_full", 0}}}},
       {"银两出口缺失：南市没有卖「秘籍」，这类花销没有去处", "银两出口缺失：客栈住店不要钱，恢复类花销没有去处",
        "后期太穷：最贵单件「金砂」100000 文，40 级一场只挣 %d 文（目标 ≤4 场）",
        "早期太穷：3 级时破境需「金砂×1」（100000 文），要打 %.0f 场（目标 ≤6 场）",
        "破境太贵：4 级时凑齐「金砂×1」需 100000 文（约 %.0f 场差事的收入）"},
       {"银两出口缺失：南市没有卖「丹药」，这类花销没有去处"}},
  };
  for (const Case& c : cases) {
    // Declared before the game that is built on it, so it is destroyed after that game.
    auto d = shipped_with(c.tables);
    util::LogCapture quiet;
    auto g = make_game(*d);
    g->new_game("数值自检", "青州城");
    const Json player = g->run_state()["player"];
    Findings f;
    for (Findings part : {bal_enemy_curve(*g), bal_realm(*g), bal_economy(*g)})
      f.insert(f.end(), part.begin(), part.end());
    // All three audits have run by now, and none may leave a trace on the hero, whatever it found.
    EXPECT_EQ(g->run_state()["player"], player) << c.what;
    auto matches = [&](const std::string& w) {
      // A wanted text with a figure left open matches on its fixed words.
      const size_t open = w.find('%');
      // Texts without a percent sign must match in full. In the others the figure depends on the
      // level's income, so only the part before the sign is compared, and only as the beginning of
      // a finding.
      if (open == std::string::npos) return holds(f, w);
      return std::any_of(f.begin(), f.end(), [&](const std::string& s) { return s.rfind(w.substr(0, open), 0) == 0; });
    };
    for (const std::string& w : c.want) EXPECT_TRUE(matches(w)) << c.what << ": " << w;
    // Unwanted texts go through `holds`, so they must be written out in full; a figure left open
    // would never match anything.
    for (const std::string& n : c.never) EXPECT_FALSE(holds(f, n)) << c.what << ": " << n;
  }
}

TEST(BalanceRewards, TierAveragesAndKeyChoices) {
  const Findings shipped_found = bal_rewards(shipped());
  EXPECT_EQ(shipped_found, Findings{});

  // A payment lowers its tier's average; a key choice that pays in experience passes.
  auto d = shipped_with(Json{{"EVENTS", base_with("EVENTS", {R"({"id": "paid_hidden", "chain": "隐藏·旧账", "options": [
      {"effects": [["money", -200000]]}]})"})}});
  // One payment of 200000 is large enough to pull the average of the whole 隐藏 tier below zero,
  // which is why the expected text ends in a minus sign.
  const Findings f = bal_rewards(*d);
  // The message falls back to an empty string because f[0] must not be read from an empty list.
  ASSERT_EQ(count_prefix(f, "事件奖励未分档：银两均值 隐藏 -"), 1u) << (f.empty() ? "" : f[0]);
  EXPECT_EQ(count_prefix(f, "关键抉择"), 0u);

  Json events = shipped().tables()["EVENTS"];
  // remove_if only moves the kept rows forward; the erase cuts off the rest. The event has to be
  // gone entirely to get the finding that it does not exist.
  events.erase(std::remove_if(events.begin(), events.end(),
                              [](const Json& e) { return util::get_str(e, "id") == "m5_final_duel"; }),
               events.end());
  // Both key events pay 1 in money, so experience alone decides: 40 is enough and 39 is not.
  for (Json& e : events)
    if (util::get_str(e, "id") == "m3_blade_evidence")
      e["options"] = Json::parse(R"([{"effects": [["money", 1], ["exp", 40]]}])");
    else if (util::get_str(e, "id") == "s3_bandit_choice")
      e["options"] = Json::parse(R"([{"effects": [["money", 1], ["exp", 39]]}])");
  auto keys = shipped_with(Json{{"EVENTS", events}});
  const Findings k = bal_rewards(*keys);
  EXPECT_TRUE(holds(k, "关键抉择事件 m5_final_duel 不存在"));
  EXPECT_EQ(count_prefix(k, "关键抉择回报不足：m3_blade_evidence"), 0u);
  // Only the beginning is compared, because the average that follows is computed from the tables.
  EXPECT_EQ(count_prefix(k, "关键抉择回报不足：s3_bandit_choice 最好的选项只给 1 文 / 39 修为（同档均值 "), 1u);
}

}  // namespace yc::test
