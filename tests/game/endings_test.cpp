// The ending decision, showing each region's ending once, continuing afterwards with the hint
// toward the next story, and the new game plus with what it inherits.
#include <gtest/gtest.h>

#include <QFileInfo>

#include <string>
#include <vector>

#include "game/game_state_story.h"
#include "rules/endings.h"
#include "story_fixture.h"

namespace yc::test {

namespace {

// Fixture for the ending flow. The ending on display is part of the run, as "ended" and
// "ending_id", while the new game plus count is kept in the profile and so outlives the run it was
// raised from.
class Endings : public StoryWorld {
 protected:
  void SetUp() override {
    StoryWorld::SetUp();
    fresh();
  }
  std::string ending_id() const { return util::get_str(game->run_state(), "ending_id"); }
  bool ended() const { return util::get_bool(game->run_state(), "ended"); }
  int64_t ngplus_count() const { return util::get_int(profile->data, "ngplus"); }
};

}  // namespace

TEST(EndingTable, EachOutcomeFlagAndValueGivesItsEnding) {
  struct Case {
    const char* flag;
    const char* value;
    int64_t demon;
    bool together;
    const char* ending;
  };
  // The limits are inclusive: a strike still clears at 40 and not at 41, a burn still at 50 and
  // not at 51. An unknown value falls to a default for its flag. For s_end, companionship is
  // looked at before the demon value, so a burn at 99 together still gives luobei_gui, but it does
  // not help "take" or an unknown value.
  const Case cases[] = {
      {"c3", "join", 50, false, "moyan"},         {"c3", "flee", 50, false, "guiyin"},
      {"c3", "swap", 10, false, "bingli"},        {"c3", "strike", 40, false, "qinglang"},
      {"c3", "strike", 41, false, "bingli"},      {"c3", "1", 0, false, "guiyin"},
      {"j_end", "mengzhu", 90, false, "mengzhu"}, {"j_end", "champion", 0, false, "mengzhu"},
      {"j_end", "win", 0, false, "mengzhu"},      {"j_end", "shadow", 0, false, "shade"},
      {"j_end", "", 0, false, "shade"},           {"l_end", "open", 90, false, "changge"},
      {"l_end", "inherit", 0, false, "youming"},  {"l_end", "burn", 50, false, "changge"},
      {"l_end", "burn", 51, false, "youming"},    {"l_end", "other", 0, false, "youming"},
      {"s_end", "open", 0, false, "yanmen_gui"},  {"s_end", "open", 0, true, "luobei_gui"},
      {"s_end", "take", 0, true, "mobei_wang"},   {"s_end", "burn", 99, true, "luobei_gui"},
      {"s_end", "burn", 50, false, "yanmen_gui"}, {"s_end", "burn", 51, false, "mobei_wang"},
      {"s_end", "other", 0, true, "yanmen_gui"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rules::ending_for(c.flag, c.value, c.demon, c.together), c.ending)
        << c.flag << "=" << c.value << " demon " << c.demon << (c.together ? " together" : "");
}

TEST(EndingTable, TheNextStoryHintFollowsTheRegionsShown) {
  using S = rules::ShownRegions;
  // The four fields stand for the regions in story order. Companionship changes the hint only once
  // the fourth region has been shown: plains passes true with that region unshown and must still
  // differ from together.
  const std::string together = rules::next_story_hint(S{false, false, false, true}, true);
  const std::string north = rules::next_story_hint(S{true, true, true, true}, false);
  const std::string plains = rules::next_story_hint(S{true, true, true, false}, true);
  const std::string both = rules::next_story_hint(S{true, true, false, false}, false);
  const std::string qing = rules::next_story_hint(S{true, false, false, false}, false);
  const std::string jiang = rules::next_story_hint(S{false, true, false, false}, false);
  const std::string none = rules::next_story_hint(S{}, false);
  const std::vector<std::string> all = {together, north, plains, both, qing, jiang, none};
  // Each pair is compared once, so two situations that fell through to the same hint would fail
  // here even where no place name is checked below.
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_FALSE(all[i].empty());
    for (size_t j = i + 1; j < all.size(); ++j) EXPECT_NE(all[i], all[j]) << i << " " << j;
  }
  EXPECT_NE(qing.find("渡口"), std::string::npos);
  EXPECT_NE(jiang.find("说书"), std::string::npos);
  EXPECT_NE(plains.find("龙门"), std::string::npos);
  EXPECT_NE(both.find("中原"), std::string::npos);
}

TEST_F(Endings, AStrikeWithTheCultBelowFourTenthsClearsQingzhouAndIsRecordedEverywhere) {
  // 40 is the highest demon value that still gives this ending, and the second half repeats the
  // run at 41 to show the other side. One check_ending call has to raise the signal, fill the
  // run's fields, set the region's shown flag, unlock the ending in the profile and add a
  // chronicle entry.
  set_flag("c3", "strike");
  game->run_state()["world"]["demon"] = 40;
  game->check_ending();
  ASSERT_EQ(endings.size(), 1u);
  EXPECT_EQ(util::get_str(endings[0], "name"), "青州清朗");
  EXPECT_EQ(ending_id(), "qinglang");
  EXPECT_TRUE(ended());
  EXPECT_EQ(flag("_end_q_shown"), true);
  EXPECT_TRUE(profile->ending_unlocked("qinglang"));
  ASSERT_EQ(game->story().chron_count("ending"), 1);
  EXPECT_EQ(util::get_str(game->story().chron_list("ending")[0], "t"), "青州清朗");
  EXPECT_EQ(util::get_str(game->story().chron_list("ending")[0], "x"), "");
  EXPECT_EQ(hero_in(save_path()), "沈砚");

  fresh();
  set_flag("c3", "strike");
  game->run_state()["world"]["demon"] = 41;
  game->check_ending();
  EXPECT_EQ(ending_id(), "bingli");
}

TEST_F(Endings, TheLaterRegionComesFirstAndEachRegionOnlyOnce) {
  // With both flags set the j_end ending is shown first, and c3 stays waiting. While an ending is
  // on display check_ending does nothing, so c3 can still change from flee to join, and the ending
  // shown after continuing is moyan, from the value at that time. After that both regions have
  // been shown and a further check adds no third ending.
  set_flag("c3", "flee");
  set_flag("j_end", "shadow");
  game->check_ending();
  EXPECT_EQ(ending_id(), "shade");
  set_flag("c3", "join");
  game->check_ending();
  EXPECT_EQ(endings.size(), 1u) << "nothing while an ending is shown";

  game->continue_after_ending();
  EXPECT_FALSE(ended());
  EXPECT_EQ(ending_id(), "");
  game->check_ending();
  EXPECT_EQ(ending_id(), "moyan");
  game->continue_after_ending();
  game->check_ending();
  EXPECT_EQ(endings.size(), 2u);
  EXPECT_FALSE(ended());
}

TEST_F(Endings, AnEndingWithoutItsRowIsNotShownAndTheNextFlagIsTried) {
  // The calm catalogue without the central plains' endings.
  static const std::unique_ptr<Data> no_zy = [] {
    // The tables are copied before one is emptied, so the shared catalogue stays whole for the
    // other tests. The capture keeps what loading the reduced tables logs out of the output. The
    // catalogue is static because the game built on it works with a reference.
    Json t = calm_catalogue().tables();
    t["ENDINGS_ZY"] = Json::array();
    util::LogCapture quiet;
    return Data::from_tables(std::move(t));
  }();
  rebuild(*no_zy);
  fresh();
  set_flag("l_end", "open");
  util::LogCapture cap;
  game->check_ending();
  EXPECT_TRUE(endings.empty());
  EXPECT_FALSE(ended());
  // The region is not marked as shown when its row is missing. l_end therefore stays in line and
  // is met again at the next check, which must pass over it quietly and go on to c3.
  EXPECT_FALSE(flag("_end_l_shown").is_boolean());
  EXPECT_EQ(cap.lines().size(), 1u);
  EXPECT_NE(cap.lines()[0].find("[ENDING]"), std::string::npos);

  set_flag("c3", "swap");
  game->check_ending();
  ASSERT_EQ(endings.size(), 1u);
  EXPECT_EQ(ending_id(), "bingli");
  EXPECT_EQ(cap.lines().size(), 1u) << "the missing row is reported once";
}

TEST_F(Endings, ContinuingClosesTheChapterAndPointsOnward) {
  // Without an ending on display the call must leave the log alone, or the chapter's closing line
  // would turn up in the middle of a run.
  game->continue_after_ending();
  EXPECT_FALSE(logged("—— 这一章到此。你收拾行装，江湖仍在脚下。")) << "nothing to continue from";
  set_flag("c3", "flee");
  game->check_ending();
  const std::string hint = game->ending_next_hint();
  game->continue_after_ending();
  const Json& log = util::get_list(game->run_state(), "log");
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(util::to_text(log[log.size() - 2]), "—— 这一章到此。你收拾行装，江湖仍在脚下。");
  EXPECT_EQ(util::to_text(log.back()), hint);
  EXPECT_EQ(hint, rules::next_story_hint(rules::ShownRegions{true, false, false, false}, false));
  // The file is read back instead of the memory: ended has to be cleared before the save is
  // written, or loading would bring the finished ending back.
  const Json saved = Json::parse(slurp(save_path()).toStdString());
  EXPECT_EQ(util::at(util::get_map(saved, "state"), "ended"), false) << "the continued run is saved";
}

TEST_F(Endings, NewGamePlusKeepsThreeArtsAtHalfWithAnOuterArtSilverAndAPill) {
  // By proficiency the first three are hunzhen at 90, shouyuan at 80 and jingang at 50. None of
  // them is an outer art, so lipi at 40 takes the third place from jingang. Proficiency is halved
  // and the level kept: 90, 80 and 40 become 45, 40 and 20. The 40 silver below is the origin's
  // own, with 200 on top.
  game->run_state()["arts"] = Json::parse(R"({
    "hunzhen": {"level": 1, "pro": 90}, "shouyuan": {"level": 2, "pro": 80}, "jingang": {"level": 1, "pro": 50},
    "lipi": {"level": 3, "pro": 40}, "taiji": {"level": 1, "pro": 10}})");
  game->new_game_plus("沈砚二世", "刀客");
  EXPECT_EQ(util::get_map(game->run_state(), "arts"), Json::parse(R"({
    "hunzhen": {"level": 1, "pro": 45}, "shouyuan": {"level": 2, "pro": 40}, "lipi": {"level": 3, "pro": 20}})"));
  EXPECT_EQ(money(), 40 + 200);
  EXPECT_EQ(game->count_item("xuming"), 1);
  EXPECT_EQ(game->count_item("tiedao"), 1) << "the origin's kit stays";
  EXPECT_EQ(last_log(), "新游戏+：你带着上一世的领悟重回青州（保留 浑天真气诀、守元归息功、力劈华山、银两 +200）。");
  EXPECT_EQ(toasts.back(), (std::pair<std::string, std::string>{"新游戏+ 已开局", "ok"}));
  EXPECT_EQ(ngplus_count(), 1);
  EXPECT_EQ(hero_in(save_path()), "沈砚二世");

  // Halving rounds down: 75 becomes 37.
  game->run_state()["arts"] = Json::parse(R"({"lipi": {"level": 1, "pro": 75}})");
  game->new_game_plus("沈砚三世", "剑客");
  EXPECT_EQ(util::get_map(game->run_state(), "arts"), Json::parse(R"({"lipi": {"level": 1, "pro": 37}})"));
}

TEST_F(Endings, NewGamePlusRightAfterStartInheritsFromTheSavedRun) {
  game->run_state()["arts"] = Json::parse(R"({"taxue": {"level": 1, "pro": 64}, "hunzhen": {"level": 1, "pro": 30}})");
  ASSERT_TRUE(game->save());
  // Rebuilding leaves the game without a run in memory, so the arts can come from nowhere but the
  // save just written. The file must be read before the new run overwrites it.
  rebuild(calm_catalogue());
  ASSERT_FALSE(game->has_run());
  game->new_game_plus("后来人", "游侠");
  EXPECT_EQ(util::get_map(game->run_state(), "arts"),
            Json::parse(R"({"taxue": {"level": 1, "pro": 32}, "hunzhen": {"level": 1, "pro": 15}})"))
      << "without an outer art in the old run the kept set stays";

  // The save and its backup both go, since either could still supply arts. The new run then starts
  // with none and the log names 无, but the 200 silver is granted all the same.
  QFile::remove(save_path());
  QFile::remove(save_path(GameState::SAVE_BAK));
  rebuild(calm_catalogue());
  game->new_game_plus("无名", "剑客");
  EXPECT_TRUE(util::get_map(game->run_state(), "arts").empty());
  EXPECT_EQ(last_log(), "新游戏+：你带着上一世的领悟重回青州（保留 无、银两 +200）。");
}

}  // namespace yc::test
