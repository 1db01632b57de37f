#include <gtest/gtest.h>

#include "catalogue/data.h"
#include "game/game_state_quests.h"
#include "run_fixture.h"
#include "selfcheck/checks_quests.h"
#include "util/fmt.h"
#include "util/log.h"

namespace yc::test {

using namespace yc::selfcheck;

namespace {
std::unique_ptr<Data> quests_data(Json quests) {
  Json t = Json::parse(R"({
    "NODES": [{"id": "qingzhou"}, {"id": "inn"}],
    "ENEMIES": [{"id": "bandit"}],
    "NPCS": [{"id": "laozhang"}]
  })");
  t["QUESTS"] = std::move(quests);
  util::LogCapture quiet;
  return Data::from_tables(std::move(t));
}

Json quest(const std::string& id, const std::string& next = "", const std::string& chain = "",
           const char* kind = "支线") {
  return Json{{"id", id},
              {"kind", kind},
              {"chain", chain},
              {"next", next},
              {"stages", Json::parse(R"([{"kind": "tab", "target": "martial"}])")}};
}
}  // namespace

TEST(QuestTableCheck, RowsReferToWhatExists) {
  Json q = Json::array();
  q.push_back(Json::parse(R"({"id": "a", "kind": "支线", "node": "moon", "next": "nowhere", "stages": [
      {"kind": "event", "target": "x"}, {"kind": "shop", "target": ""}, {"kind": "", "target": ""},
      {"kind": "arrive", "target": "any"}, {"kind": "arrive", "target": "inn"},
      {"kind": "win", "target": "any"}, {"kind": "win", "target": "wolf"},
      {"kind": "talk", "target": "any"}, {"kind": "talk", "target": "ghost"}, {"kind": "talk", "target": "laozhang"}]})"));
  q.push_back(Json::parse(R"({"id": "a", "kind": "", "stages": []})"));
  q.push_back(Json::parse(R"({"id": "b"})"));
  for (int i = 0; i < 6; ++i) q.push_back(quest(util::fmt("fill%d", i)));
  Findings want = {"任务：数量不足（9）",
                   "任务：a 阶段 kind 非法「shop」",
                   "任务：a 阶段 kind 非法「」",
                   "任务：a 目标节点不存在「any」",
                   "任务：a 目标敌人不存在「wolf」",
                   "任务：a 目标 NPC 不存在「ghost」",
                   "任务：a 关联节点不存在「moon」",
                   "任务：a 的 next 不存在「nowhere」",
                   "任务：id 重复 a",
                   "任务：a 缺少 kind",
                   "任务：a 没有阶段",
                   "任务：b 缺少 kind",
                   "任务：b 没有阶段"};
  EXPECT_EQ(check_quest_table(*quests_data(q)), want);
}

TEST(QuestTableCheck, MainChainsWalkAlongNext) {
  Json q = Json::array();
  // A loop between two quests of one chain.
  q.push_back(quest("a1", "a2", "青州", "主线"));
  q.push_back(quest("a2", "a1", "青州", "主线"));
  // A quest that nothing leads to, though its own next leads back onto the chain; and the
  // last quest of the chain naming the head of the next chain, which is no break.
  q.push_back(quest("b1", "c1", "江南", "主线"));
  q.push_back(quest("b2", "b1", "江南", "主线"));
  q.push_back(quest("c1", "", "中原", "主线"));
  // Side quests are no chain of their own.
  q.push_back(quest("s1", "s1", "江南"));
  // A chain of 70 quests in a row: the walk stops after 64.
  for (int i = 0; i < 70; ++i)
    q.push_back(quest(util::fmt("d%d", i), i < 69 ? util::fmt("d%d", i + 1) : "", "塞北", "主线"));
  Findings want = {"任务链「青州」的 next 成环（a1）", "任务链「江南」断了：沿 next 走不到「b2」"};
  for (int i = 64; i < 70; ++i) want.push_back(util::fmt("任务链「塞北」断了：沿 next 走不到「d%d」", i));
  EXPECT_EQ(check_quest_table(*quests_data(q)), want);
}

TEST(QuestTableCheck, ShippedTableIsSound) {
  util::LogCapture quiet;
  auto d = Data::load();
  EXPECT_EQ(check_quest_table(*d), Findings{});
}

namespace {
class QuestStartCheck : public yc::test::ScratchWorld {};

// The shipped content with the first guide quest's rewards and follow-on taken away.
Json broken_guide_quest() {
  Json t = yc::test::shipped_files();
  for (auto& q : t["QUESTS"])
    if (util::get_str(q, "id") == "t1_arts") {
      q["rewards"] = Json::array();
      q["next"] = "";
    }
  return t;
}
}  // namespace

TEST_F(QuestStartCheck, TheFirstMinutesPassWithTheShippedQuests) {
  auto game = yc::test::make_game(yc::test::shipped());
  util::LogCapture quiet;
  EXPECT_EQ(check_quests(*game), Findings{});
  EXPECT_TRUE(game->quests().quest_done("t1_arts"));
  // The check plays its own throw-away run, under the hero's name that tells it apart.
  EXPECT_EQ(util::get_str(util::get_map(game->run_state(), "player"), "name"), "任务推演");
}

TEST_F(QuestStartCheck, AGuideQuestThatPaysNothingAndLeadsNowhereIsReported) {
  util::LogCapture quiet;
  auto data = Data::from_tables(broken_guide_quest());
  auto game = yc::test::make_game(*data);
  EXPECT_EQ(check_quest_start(*game), (Findings{"任务：完成后奖励银两未到账", "任务：后续任务 t2_map 未接续"}));
}

}  // namespace yc::test
