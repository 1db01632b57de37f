// The story remembering, played headless: 青州 ended by laying out the evidence, the crossing
// into 江南 heard as its echo, the storyteller's tale at 木渎水市, and six clues gathered by
// the options of their own events until the case is laid out on the inn's table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chapter_fixture.h"
#include "game/game_state_events.h"
#include "game/game_state_story.h"
#include "game/game_state_travel.h"

namespace yc::test {

namespace {

class ChroniclePlay : public ChapterWorld {
 protected:
  // The follow-up beat the overlay offers after `ev`, checked to be `id`, opened and answered.
  void beat(const Json& ev, const char* id, size_t n) {
    const Json next = game->events().next_beat(ev);
    ASSERT_EQ(util::get_str(next, "id"), id);
    game->events().open_event(next);
    choose(next, n);
  }
  // The lines of a shipped table's list, as the log holds them.
  static std::vector<std::string> texts(const Json& list) {
    std::vector<std::string> out;
    for (const Json& l : list) out.push_back(util::to_text(l));
    return out;
  }
  bool toasted(const std::string& text) const {
    for (const auto& t : toasts)
      if (t.first == text) return true;
    return false;
  }
};

}  // namespace

TEST_F(ChroniclePlay, QingzhouEndsBySwapJiangnanRemembersItAndTheCaseIsLaidOutAtTheInn) {
  {
    util::LogCapture quiet;
    game->skip_tutorial();
  }
  // The first three acts of 青州 behind the player, who stands on the road at dusk.
  game->run_state()
      .merge_patch(Json::parse(R"({"plot": 3, "flags": {"m1_done": 1, "m2_done": 1, "m3_done": 1, "c1": "reveal"}})"));
  place("road", "day");
  ASSERT_TRUE(op_succeeded(game->travel().travel("temple")));
  const Json m4 = opened_event("m4_temple_list");
  choose(m4, 0);
  EXPECT_TRUE(toasted("得到线索：刀口上的名单（1/8）"));
  beat(m4, "s5_hooded_night", 0);

  // The flower seller by day, then the mine by night: the evidence laid out, no blade drawn.
  walk_in("", "qingzhou", "day");  // the places of 青州 carry no region
  choose(opened_event("s6_liu_secret"), 0);
  EXPECT_EQ(game->story().clues_count(), 2);
  walk_in("", "mine", "night");
  choose(opened_event("m5_final_duel"), 1);
  EXPECT_EQ(flag("c3"), "swap");
  ASSERT_FALSE(endings.empty());
  EXPECT_EQ(util::get_str(endings.back(), "id"), "bingli");
  game->continue_after_ending();

  // Down the river: the crossing into 江南 tells how 青州 ended.
  for (const char* secret : {"ferry_known", "jiang_route"}) game->run_state()["map_secrets"][secret] = true;
  set_flag("jiang_route", 1);
  walk_in("", "ferry", "");
  game->run_state()["ap"] = 60;
  ASSERT_TRUE(op_succeeded(game->travel().travel("jiang_dock")));
  const Json& echo = game->data().table("ECHOES")["江南"];
  std::vector<std::string> want = {"——【回响 · 江南】——"};
  for (const std::string& l : texts(util::get_list(util::get_map(echo, "lines"), "swap"))) want.push_back(l);
  const std::vector<std::string> log = texts(util::get_list(game->run_state(), "log"));
  EXPECT_NE(std::search(log.begin(), log.end(), want.begin(), want.end()), log.end()) << "the swap echo, in order";
  ASSERT_EQ(game->story().chron_count("echo"), 1);
  EXPECT_EQ(util::get_str(game->story().chron_list("echo")[0], "t"), "踏入江南");

  // The water market by night: the storyteller tells the mine as the player left it.
  walk_in("江南", "jiang_market", "night");
  const Json tale = opened_event("rt_jiang_swap");
  EXPECT_EQ(util::get_list(tale, "text"), util::at(util::get_map(game->data().retold("江南"), "tea"), "swap"));
  const int64_t money = this->money();
  choose(tale, 0);
  EXPECT_EQ(this->money(), money - 20);
  EXPECT_EQ(flag("rt_jiang_done"), 1);

  // The boat's hull and the smugglers' ledger.
  set_flag("j3_done", 1);
  beat(tale, "j4_boat_secret", 0);
  walk_in("江南", "jiang_lake", "night");
  choose(opened_event("s15_smuggler_den"), 0);
  EXPECT_EQ(game->story().clues_count(), 4);
  EXPECT_TRUE(flag("baiju_ready").is_null());

  // The court's file room in the capital: the page and the fingerprints make six.
  set_flag("z2_done", 1);
  place("luoyang", "mid");
  game->run_state()["ap"] = 60;
  ASSERT_TRUE(op_succeeded(game->travel().travel("zhensi")));
  const Json z3 = opened_event("z3_zhensi");
  choose(z3, 0);
  toasts.clear();
  beat(z3, "zs1_old_file", 0);
  EXPECT_EQ(game->story().clues_count(), 6);
  EXPECT_EQ(flag("baiju_ready"), 1);
  EXPECT_TRUE(toasted("线索已足 6 片：找张客栈的桌子摊开看看。"));

  // Back at the inn by night the fragments go on the table.
  place("qingzhou", "day");
  game->run_state()["ap"] = 60;
  opened.clear();
  ASSERT_TRUE(op_succeeded(game->travel().travel("inn")));
  const Json laid = opened_event("baiju_case");
  EXPECT_EQ(util::get_list(laid, "text"), game->data().table("CASE_TEXT"));
  const int64_t before = this->money();
  choose(laid, 0);
  EXPECT_EQ(this->money(), before + 420);
  EXPECT_EQ(game->count_item("baijulu"), 2);
  EXPECT_EQ(flag("baiju_done"), "spread");
  EXPECT_FALSE(game->events().event_ok(laid));
}

}  // namespace yc::test
