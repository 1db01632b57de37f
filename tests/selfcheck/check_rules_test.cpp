/*
 * Covers two checks of the game rules, each once on the shipped tables and once on tables broken
 * on purpose, where the findings must match in text and order. check_round3 works on the run
 * already loaded and puts back what it staged, so its tests start one first. check_gameplay plays
 * runs of its own and leaves the last of them loaded.
 */
#include <gtest/gtest.h>

#include <functional>

#include "rules_fixture.h"
#include "run_fixture.h"
#include "selfcheck/play_checks.h"

namespace yc::test {

using namespace yc::selfcheck;

TEST_F(RunWorld, RoundThreePassesOnTheShippedRulesAndPutsBackWhatItStaged) {
  game->new_game("验余侠", "剑客");
  game->skip_tutorial();
  const Json before = game->run_state();
  Findings f = check_round3(*game, "砚川行记");
  // Only the regions whose places have not landed yet may fall short of six.
  for (const auto& line : f) EXPECT_EQ(line.rfind("舆图：青州 6 点、江南 6 点、", 0), 0u) << line;
  EXPECT_LE(f.size(), 1u);
  // Only these values are required to come back, not the whole run. The day mark of the sect
  // errands must not be there at all, because a leftover would count against the player's own
  // errands.
  for (const char* k : {"ap", "phase", "day", "weather", "term"}) EXPECT_EQ(game->run_state().at(k), before.at(k)) << k;
  EXPECT_FALSE(game->run_state().contains("sect_day"));
}

TEST_F(ScratchWorld, RoundThreeNamesEachBrokenRule) {
  // Each entry breaks one rule. An errand takes the factor of the first tier whose limit it does
  // not exceed: the fourth falls under 6 and gets 0.50, the seventh under 10 and gets 0.35. With
  // two node tables emptied and one node in an unknown region, 青州城 is the only place left to
  // count.
  auto data = shipped_with(Json::parse(R"({
    "SECT_TASK": {"daily": 5, "tiers": [[3, 1.0], [6, 0.5], [10, 0.35]]},
    "CODEX": {"sections": ["武学", "物品"]},
    "NODES": [{"id": "qingzhou", "name": "青州城"}, {"id": "dock", "name": "望海渡", "region": "东海"}],
    "NODES_ZY": [], "NODES_SB": []
  })"));
  auto game = make_game(*data);
  util::LogCapture quiet;
  game->new_game("未出师", "剑客");  // the tutorial still runs: meditation is free and grants nothing
  Findings want = {"门派差事：第 4 次的收益系数应为 0.70，实为 0.50",
                   "门派差事：第 7 次的收益系数应为 0.50，实为 0.35",
                   "图鉴：随身图鉴里没有「结局」一栏",
                   "舆图：节点 dock 的州府判成了「东海」",
                   "舆图：青州 1 点、江南 0 点、中原 0 点、塞北 0 点（应各 6）",
                   "打坐：打完仍只有 0 点行动力，连一步都走不动",
                   "应用名应为「砚川行记」，实为「yanchuan」"};
  EXPECT_EQ(check_round3(*game, "yanchuan"), want);

  // Without a run it stages nothing, so it makes none up.
  game->run_state() = Json::object();
  Findings none = check_round3(*game, "砚川行记");
  // Stops the test before the first element of an empty list is read.
  ASSERT_FALSE(none.empty());
  EXPECT_EQ(none[0], "门派差事与打坐：眼下没有载入的一局，无从检查");
  EXPECT_FALSE(game->has_run());
}

namespace {
// The shipped table `table` with the row `id` changed (or dropped when `change` is empty).
std::unique_ptr<Data> with_row(const char* table, const std::string& id, const std::function<void(Json&)>& change) {
  // The rows are rebuilt in their old order and the change is made on the copy at the back, so the
  // shipped table is not touched. An empty std::function tests as false, and the row is then
  // simply not added.
  Json rows = Json::array();
  for (const Json& row : shipped().table(table)) {
    if (util::get_str(row, "id") != id)
      rows.push_back(row);
    else if (change) {
      rows.push_back(row);
      change(rows.back());
    }
  }
  return shipped_with(Json{{table, rows}});
}
}  // namespace

TEST_F(RunWorld, GameplayPlaysTheCoreRulesAndLeavesTheSecondRun) {
  util::LogCapture quiet;
  EXPECT_EQ(check_gameplay(*game), Findings{});
  // The name of the second run shows that the check went on past its first one.
  EXPECT_EQ(util::get_str(util::get_map(game->run_state(), "player"), "name"), "测试二");
  EXPECT_TRUE(game->tutorial_done());
}

TEST_F(ScratchWorld, GameplayNamesEachBrokenRule) {
  // One row is altered per case, so the findings can be traced to it. Dropping the ending costs
  // two: the ending does not come up, and the run is therefore not marked as ended.
  struct Case {
    const char* table;
    const char* id;
    std::function<void(Json&)> change;
    Findings want;
  } cases[] = {
      {"ARTS", "lipi", [](Json& a) { a["name"] = "开山掌"; }, {"劈劈震 应解析为 力劈华山: 开山掌"}},
      {"ITEMS", "qingfeng", [](Json& it) { it["fx"] = Json::array(); }, {"装备清风剑未加攻击"}},
      {"ENDINGS", "qinglang", nullptr, {"strike+低魔教 应触发结局", "ended 未置位"}},
  };
  for (const auto& c : cases) {
    auto data = with_row(c.table, c.id, c.change);
    auto g = make_game(*data);
    util::LogCapture quiet;
    EXPECT_EQ(check_gameplay(*g), c.want) << c.table << " " << c.id;
  }
}

}  // namespace yc::test
