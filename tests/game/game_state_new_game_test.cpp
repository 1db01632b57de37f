/*
 * Checks what new_game puts into a run for each origin, what it saves and signals, and what a
 * GameState holds before a run exists. The tests build their own games, some on the shipped
 * catalogue and some on tiny inline tables that isolate one rule. Dates and day stamps can be
 * exact because the game reads util::game_clock, which stands at NOON until the pet test moves it
 * forward. Saving and loading go through the fixture's scratch files, so a second GameState can
 * pick up what the first one wrote.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "run_fixture.h"

namespace yc::test {

namespace {
// Keeps the map's own order, and callers compare whole vectors, so order counts. The expected arts
// are not alphabetical, which relies on this Json type keeping insertion order.
std::vector<std::string> keys_of(const Json& map) {
  std::vector<std::string> out;
  for (auto it = map.begin(); it != map.end(); ++it) out.push_back(it.key());
  return out;
}

class NewGame : public ScratchWorld {};
}  // namespace

TEST_F(NewGame, EachOriginStartsWithItsOwnKit) {
  struct Case {
    const char* origin;
    int64_t money;
    Json inventory;
    std::vector<std::string> arts;
  } cases[] = {
      {"剑客", 50, {{"huiqi", 1}, {"jinchuang", 1}, {"qingfeng", 1}}, {"lipi", "youshen", "hunzhen", "taxue"}},
      {"刀客", 40, {{"huiqi", 1}, {"jinchuang", 1}, {"tiedao", 1}}, {"lipi", "hunzhen", "taxue", "dianxue"}},
      {"游侠", 60, {{"huiqi", 3}, {"jinchuang", 1}}, {"lipi", "youshen", "hunzhen", "taxue", "lingbo"}},
      {"书生", 50, {{"huiqi", 1}, {"jinchuang", 1}, {"qingfeng", 1}}, {"lipi", "youshen", "hunzhen", "taxue"}},
  };
  // One game serves every origin, so new_game must replace the previous kit completely: the 刀客
  // that follows the 剑客 may not still carry qingfeng.
  auto game = make_game(shipped());
  for (const auto& c : cases) {
    game->new_game("试剑人", c.origin);
    const Json& p = game->run_state()["player"];
    EXPECT_EQ(p["origin"], c.origin) << c.origin;
    EXPECT_EQ(p["name"], "试剑人");
    EXPECT_EQ(p["money"], c.money) << c.origin;
    EXPECT_EQ(game->run_state()["inventory"], c.inventory) << c.origin;
    EXPECT_EQ(keys_of(game->run_state()["arts"]), c.arts) << c.origin;
    for (const auto& id : c.arts) {
      EXPECT_EQ(game->run_state()["arts"][id], (Json{{"level", 1}, {"pro", 0}})) << id;
      // The lookup returns an empty entry for an unknown id, so this catches a kit that names
      // something the catalogue does not have.
      EXPECT_FALSE(shipped().art(id).empty()) << "a starting art the catalogue lacks: " << id;
    }
    for (auto it = c.inventory.begin(); it != c.inventory.end(); ++it) {
      EXPECT_FALSE(shipped().item(it.key()).empty()) << "a starting item the catalogue lacks: " << it.key();
    }
  }
}

TEST_F(NewGame, StartsAFullRunOnItsFirstDayAndSavesIt) {
  auto game = make_game(shipped());
  CountingSound sound;
  game->ports().sound = &sound;
  int changed = 0;
  // Connected before new_game so that signals sent during creation are counted.
  QObject::connect(game.get(), &GameState::changed, [&] { ++changed; });
  std::vector<QString> log_lines;
  QObject::connect(game.get(), &GameState::log_added, [&](const QString& l) { log_lines.push_back(l); });

  game->new_game("林照", "剑客");
  const Json& s = game->run_state();

  std::vector<std::string> want = keys_of(game->default_state());
  // The default state has this key, but a fresh run does not.
  want.erase(std::find(want.begin(), want.end(), "quest_credit"));
  EXPECT_EQ(keys_of(s), want);
  // The comparison above would still pass if a key were added to the default state; the fixed
  // count makes such a change visible here.
  EXPECT_EQ(s.size(), 46u);
  EXPECT_TRUE(game->started());

  EXPECT_EQ(s["ap"], 30);
  EXPECT_EQ(s["reserve"], 0);
  EXPECT_EQ(s["ap_date"], "2024-03-10");
  EXPECT_EQ(s["created_date"], "2024-03-10");
  EXPECT_DOUBLE_EQ(s["ap_ts"].get<double>(), static_cast<double>(NOON));
  EXPECT_EQ(s["pos"], "qingzhou");
  EXPECT_EQ(s["explored"], (Json{{"qingzhou", true}}));
  EXPECT_EQ(s["last_event_day"], 1);
  EXPECT_EQ(s["player"]["hp"], 120);
  EXPECT_EQ(s["player"]["mp"], 60);
  // The baseline starts as a copy of the world values, so no drift shows on the first day.
  EXPECT_EQ(s["world_base"], s["world"]);
  EXPECT_EQ(s["world"], (Json{{"demon", 50}, {"court", 40}, {"sect", 50}, {"peace", 60}, {"fame", 30}}));
  EXPECT_EQ(s["entered"], (Json{{"青州", true}}));
  // The day stamp belongs to having a pet; a run without one must not get it.
  EXPECT_FALSE(s["pet"].contains("last_day"));
  // The upkeep at the end offers the first guide quest, silently and without a save of its own.
  EXPECT_EQ(s["log"],
            (Json{"你踏入青州城。江湖的风，已经吹到你的衣角。",
                  "接下任务「字为武」：江湖武学，一招一式都由字拼成。先看看你会的几门功夫，是哪几个字撑起来的。"}));
  // Both log lines were also sent out through log_added, the quest's included.
  ASSERT_EQ(log_lines.size(), 2u);
  EXPECT_EQ(s["quests"], (Json{{"t1_arts", {{"stage", 0}, {"done", false}}}}));
  EXPECT_EQ(s["tracked"], "t1_arts");

  EXPECT_TRUE(QFileInfo::exists(file(GameState::SAVE_PATH)));
  // The whole creation may persist only once, even with the upkeep at its end.
  EXPECT_EQ(sound.persisted, 1);
  EXPECT_EQ(changed, 2);
}

TEST_F(NewGame, AnEmptyNameKeepsTheDefaultHero) {
  auto game = make_game(shipped());
  game->new_game("", "游侠");
  EXPECT_EQ(game->run_state()["player"]["name"], "侠客");
}

// A node with a region keeps it. A node without one and an id that is no node both give 青州.
TEST_F(NewGame, NodeRegionFallsBackToTheStartingPrefecture) {
  auto data = Data::from_tables(Json::parse(R"({"NODES": [{"id": "gusu", "region": "江南"}, {"id": "qingzhou"}]})"));
  auto game = make_game(*data);
  EXPECT_EQ(game->node_region("gusu"), "江南");
  EXPECT_EQ(game->node_region("qingzhou"), "青州");
  EXPECT_EQ(game->node_region("nowhere"), "青州");
}

TEST_F(NewGame, LogKeepsTheNewestLines) {
  auto game = make_game(shipped());
  game->new_game("林照", "剑客");
  // The run opens with two log lines, so 130 more make 132. The limit of 120 drops the oldest
  // twelve: the two opening lines and 第0行 to 第9行.
  for (int i = 0; i < 130; ++i) game->add_log("第" + std::to_string(i) + "行");
  const Json& log = game->run_state()["log"];
  ASSERT_EQ(log.size(), 120u);
  EXPECT_EQ(log.front(), "第10行");
  EXPECT_EQ(log.back(), "第129行");
}

TEST_F(NewGame, CreationReportsTheContentCheck) {
  // Opened before the data and the game are built, so it catches what their construction logs.
  util::LogCapture cap;
  auto data = Data::from_tables(Json::object());
  GameState game(*data);
  EXPECT_FALSE(game.data_warnings().empty());
  EXPECT_TRUE(cap.contains("[DATA] "));
  // Constructing a game starts no run: the state stays empty until new_game or a load, while
  // settings already have their defaults.
  EXPECT_TRUE(game.run_state().empty());
  EXPECT_FALSE(game.started());
  EXPECT_EQ(game.settings(), default_settings());
}

TEST_F(NewGame, PetGoesHungryOnceForTheDaysAwayAndARunWithoutPetGetsNoStamp) {
  auto data = Data::from_tables(Json::parse(R"({"PET_UP": {"full_decay": 10}})"));
  auto game = make_game(*data);
  game->new_game("林照", "剑客");
  game->run_state()["pet"]["id"] = "xuetuan";
  game->run_state()["pet"]["full"] = 80;
  // The pet has no stamp yet, so the first session start only records today and takes no fullness.
  game->on_session_start();
  // Whole division turns seconds into a day number, the unit of last_day.
  const int64_t today = NOON / 86400;
  EXPECT_EQ(game->run_state()["pet"]["last_day"], today);
  ASSERT_TRUE(game->save());

  util::game_clock().advance(3 * 86400);
  auto later = make_game(*data);
  ASSERT_TRUE(later->load_game());
  // Three days at 10 each take 80 down to 50, and the stamp moves to the new day.
  EXPECT_EQ(later->run_state()["pet"]["full"], 50);
  EXPECT_EQ(later->run_state()["pet"]["last_day"], today + 3);
  // Loading again on the same day finds no days passed, so the hunger must not be charged twice.
  ASSERT_TRUE(later->save());
  ASSERT_TRUE(later->load_game());
  EXPECT_EQ(later->run_state()["pet"]["full"], 50);

  // new_game saves by itself, so the load below reads this petless run and not the earlier one.
  later->new_game("无宠", "剑客");
  util::game_clock().advance(5 * 86400);
  ASSERT_TRUE(later->load_game());
  EXPECT_FALSE(later->run_state()["pet"].contains("last_day"));
}

}  // namespace yc::test
