#include <gtest/gtest.h>

#include "game/game_state_quests.h"
#include "game/game_state_save.h"
#include "rules_fixture.h"
#include "run_fixture.h"
#include "selfcheck/snapshot.h"

namespace yc::test {

using namespace yc::selfcheck;

TEST(AuditSnapshot, NumberAndMapNormalForms) {
  struct Case {
    Json v;
    const char* want;
  } cases[] = {{7, "7"},       {7.0, "7"},      {-3.0, "-3"}, {0.5, "0.5"}, {"reveal", "reveal"},
               {true, "true"}, {false, "false"}};
  for (const auto& c : cases) EXPECT_EQ(audit_num_norm(c.v), c.want) << c.v.dump();
  EXPECT_EQ(audit_dict_norm(Json::parse(R"({"demon": 50, "court": 40.0, "sect": 50, "peace": 60, "fame": 30})")),
            "{court=40, demon=50, fame=30, peace=60, sect=50}");
  EXPECT_EQ(audit_dict_norm(Json::object()), "{}");
}

namespace {
// Every whole number of a document turned into a real, as a JSON reader may hand it back.
void realify(Json& j) {
  if (j.is_number_integer() || j.is_number_unsigned())
    j = static_cast<double>(j.get<int64_t>());
  else if (j.is_structured())
    for (auto& v : j) realify(v);
}
}  // namespace

TEST_F(RunWorld, SnapshotReadsTheRunAsTextsThatSurviveJson) {
  game->run_state() = run_state(Json::parse(R"({
    "flags": {"m3_done": 1, "c1": "reveal", "half": 0.5, "qstage_m3_ledger": 2, "qdone_m3_ledger": 1},
    "inventory": {"jinchuang": 2, "huiqi": 1},
    "quests": {"m4_list": {"stage": 0}, "m3_ledger": {"stage": 2, "done": true}},
    "npc": {"zhao": {"favor": 12}}, "contrib": 7, "plot": 3, "pos": "road"
  })"));
  Json snap = audit_snapshot(*game);
  EXPECT_EQ(snap.at("flags"), "c1=reveal/half=0.5/m3_done=1");
  EXPECT_EQ(snap.at("inventory"), "huiqi=1/jinchuang=2/qingfeng=1");
  EXPECT_EQ(snap.at("quests"), "m3_ledger:2:true/m4_list:0:false");
  EXPECT_EQ(snap.at("arts"), "hunzhen/lipi/taxue/youshen");
  EXPECT_EQ(snap.at("world"), "{court=40, demon=50, fame=30, peace=60, sect=50}");
  EXPECT_EQ(snap.at("exp_total"), 100000);
  EXPECT_EQ(snap.at("w_fame"), 30);
  EXPECT_EQ(snap.at("i_jinchuang"), 2);
  EXPECT_EQ(snap.at("i_xuming"), 0);
  EXPECT_EQ(snap.at("f_zhao"), 12);
  // The fixed fields lead, in their order; one field per item and person of the catalogue follows.
  std::vector<std::string> head;
  for (auto it = snap.begin(); head.size() < 16; ++it) head.push_back(it.key());
  EXPECT_EQ(head,
            (std::vector<std::string>{"money", "level", "exp", "hp", "mp", "plot", "pos", "day", "phase", "weather",
                                      "flags", "arts", "inventory", "quests", "contrib", "exp_total"}));
  EXPECT_EQ(snap.size(), 17 + 5 + shipped().table("ITEMS").size() + shipped().table("NPCS").size());

  Json before = snap;
  realify(game->run_state());
  EXPECT_EQ(audit_snapshot(*game), before);
}

TEST_F(RunWorld, ARunWithEveryKindOfValueComesBackFromItsSaveUnchanged) {
  util::LogCapture quiet;
  EXPECT_EQ(selfcheck::audit_save_cycle(*game), selfcheck::Findings{});
  // The prepared run really held a finished and an open quest when it was saved.
  EXPECT_TRUE(game->quests().quest_done("m3_ledger"));
  EXPECT_TRUE(game->quests().quest_taken("m4_list"));
  EXPECT_EQ(util::get_str(game->run_state(), "pos"), "road");
}

TEST_F(RunWorld, AFailedSaveIsReportedAndTheComparisonStillRuns) {
  util::LogCapture quiet;
  // Every step of the save stops after writing the temporary file, as a full disk would.
  game->saving().set_save_step_hook([](util::WriteStep) { return false; });
  const selfcheck::Findings f = selfcheck::audit_save_cycle(*game);
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f.front(), "存档写入返回了失败");
  bool plot_differs = false;
  for (const auto& line : f) plot_differs = plot_differs || line.find("「plot」") != std::string::npos;
  EXPECT_TRUE(plot_differs) << "the run loaded back is the one saved at the new game";
}

}  // namespace yc::test
