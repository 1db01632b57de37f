/*
 * Runs check_level_chain on the shipped realms and on made-up ones, comparing the full list of
 * findings in order. A run is started with new_game before each call, as the check climbs with the
 * run it is given. The shipped case also demands that this run comes back unchanged, while the
 * others pin down where a blocked or overlong climb stops.
 */
#include <gtest/gtest.h>

#include "rules_fixture.h"
#include "run_fixture.h"
#include "selfcheck/play_checks.h"
#include "util/fmt.h"

namespace yc::test {

using namespace yc::selfcheck;

TEST_F(RunWorld, RealmChainClimbsToTheTopAndPutsTheRunBack) {
  util::LogCapture quiet;
  for (bool tutorial_done : {false, true}) {
    game->new_game("破境自检", "青州城");
    if (tutorial_done) game->skip_tutorial();
    // A copy by value, so the comparison after the check sees a change anywhere in the run, with
    // the tutorial open as well as skipped.
    const Json before = game->run_state();
    EXPECT_EQ(check_level_chain(*game), Findings{}) << tutorial_done;
    EXPECT_EQ(game->run_state(), before) << tutorial_done;
  }
}

TEST_F(ScratchWorld, RealmChainNamesAMaterialThatCannotBeHad) {
  struct Case {
    const char* item;  // the one material of the second realm
    const char* shops;
    Findings want;
  } cases[] = {
      {R"({"id": "yueshi", "name": "月石", "type": "材料", "quality": "稀有", "price": 0, "source": ""})",
       "[]",
       {"「无名小卒」的破境材料「月石」说不出任何出处", "「无名小卒」材料到手后仍不能破境：尚缺 月石×1",
        "走不到最后一境，仍停在「无名小卒」"}},
      {R"({"id": "yueshi", "name": "月石", "type": "材料", "quality": "稀有", "price": 200000, "source": ""})",
       R"([{"id": "market", "name": "杂货铺", "node": "qingzhou", "goods": ["yueshi"]}])",
       {"「无名小卒」破境材料「月石」商铺买不到：银两不足（需 200000 文）",
        "「无名小卒」材料到手后仍不能破境：尚缺 月石×1", "走不到最后一境，仍停在「无名小卒」"}},
  };
  for (const auto& c : cases) {
    Json items = shipped().table("ITEMS");
    items.push_back(Json::parse(c.item));
    // The whole shop table is replaced, so the stone can be bought only where a case sells it:
    // nowhere in the first, at a price beyond the purse in the second. The second realm asks for
    // it, yet the findings name the first, the realm the hero cannot leave.
    auto d = shipped_with(Json{{"ITEMS", items}, {"SHOPS", Json::parse(c.shops)}, {"REALMS", Json::parse(R"([
      {"name": "无名小卒", "cap": 2, "mats": [], "trial": 0},
      {"name": "江湖新人", "cap": 4, "mats": [["yueshi", 1]], "trial": 4},
      {"name": "绝世高手", "cap": 999, "mats": [], "trial": 0}])")}});
    util::LogCapture quiet;
    auto g = make_game(*d);
    g->new_game("破境自检", "青州城");
    EXPECT_EQ(check_level_chain(*g), c.want) << c.item;
  }
}

TEST_F(ScratchWorld, RealmChainThatNeverEndsStopsAfterTwelveSteps) {
  Json realms = Json::array();
  // Fifteen realms make the chain longer than the check will follow. Twelve steps up from 第0境 end
  // on 第12境, two short of the top, and the thirteenth pass of the loop is the one reported.
  for (int i = 0; i < 15; ++i)
    realms.push_back(Json{{"name", util::fmt("第%d境", i)}, {"cap", 2 * (i + 1)}, {"mats", Json::array()}});
  auto data = shipped_with(Json{{"REALMS", realms}});
  auto g = make_game(*data);
  util::LogCapture quiet;
  g->new_game("破境自检", "青州城");
  EXPECT_EQ(check_level_chain(*g), (Findings{"破境链走不完：循环 13 次仍未到顶", "走不到最后一境，仍停在「第12境」"}));
}

}  // namespace yc::test
