/*
 * Turns damaged, incomplete or oddly shaped save documents into runs and checks what comes out:
 * missing keys filled from the default state, values of the wrong kind reset, numbers held to
 * their ranges, story flags completed. One test hands its documents straight to migrate; the
 * others put a save file in place and go through load_game. Log output is checked along with the
 * run, because a repair is expected to name the field it touched. Each LogCapture therefore has to
 * exist before the load it watches.
 */
#include <gtest/gtest.h>

#include "run_fixture.h"

namespace yc::test {

namespace {
class Migrate : public RunWorld {
 protected:
  // Loads a document written straight into the save file.
  bool load_text(const std::string& text) {
    // Writing the bytes directly goes around save(), so the text can have shapes that a running
    // game would not produce.
    put(file(GameState::SAVE_PATH), QByteArray::fromStdString(text));
    return game->load_game();
  }
};
}  // namespace

TEST_F(Migrate, AnOldRunKeepsWhatItHadAndGainsEveryMissingKey) {
  // The run may sit under a "state" key or be the whole document; both have to load alike. Neither
  // text carries a save_version, and that is read as v1.
  for (const char* text : {R"({"state": {"player": {"name": "旧档客"}, "pos": "inn"}})",
                           R"({"player": {"name": "旧档客"}, "pos": "inn"})"}) {
    util::LogCapture cap;
    ASSERT_TRUE(load_text(text)) << text;
    const Json& s = game->run_state();
    EXPECT_EQ(s["player"]["name"], "旧档客");
    EXPECT_EQ(s["pos"], "inn");
    // The saved player has only a name, so defaults must be filled inside nested maps too, not
    // just at the top level.
    EXPECT_EQ(s["player"]["hp"], 120);
    const Json schema = game->default_state();
    for (auto it = schema.begin(); it != schema.end(); ++it) {
      EXPECT_TRUE(s.contains(it.key())) << it.key();
    }
    EXPECT_TRUE(cap.contains("[SAVE] 旧档（结构 v1，当前 v4）缺少字段，已补默认值：equip, inventory"));
    // An absent key is reported as absent, not as a value of the wrong kind.
    EXPECT_FALSE(cap.contains("类型异常"));
  }
}

// An ending or win flag implies a road that must be open. With j5 "win" and no secrets, migrate
// adds zhongyuan_route as true to map_secrets and as 1 to flags. If the secret is already there,
// only the flag is added and no warning is logged. A c3 flag opens nothing.
TEST_F(Migrate, StoryRoadsAreRepairedOnEveryLoad) {
  struct Case {
    const char* flags;
    const char* secrets;
    const char* want_secrets;
    const char* want_flags;
    bool warned;
  } cases[] = {
      {R"({"j_end": "mengzhu"})", "{}", R"({"zhongyuan_route":true})", R"({"j_end":"mengzhu","zhongyuan_route":1})",
       true},
      {R"({"j5": "win"})", "{}", R"({"zhongyuan_route":true})", R"({"j5":"win","zhongyuan_route":1})", true},
      {R"({"j_end": 1})", R"({"zhongyuan_route": true})", R"({"zhongyuan_route":true})",
       R"({"j_end":1,"zhongyuan_route":1})", false},
      {R"({"l_end": "open"})", "{}", R"({"saibei_route":true})", R"({"l_end":"open","saibei_route":1})", false},
      {R"({"c3": "join"})", "{}", "{}", R"({"c3":"join"})", false},
  };
  for (const auto& c : cases) {
    // The save_version of 18 is above the current 4, and the repair runs regardless.
    Json doc = Json::parse(std::string(R"({"save_version": 18, "state": {"flags": )") + c.flags +
                           R"(, "map_secrets": )" + c.secrets + "}}");
    util::LogCapture cap;
    Json run = game->saving().migrate(doc);
    // Comparing dumped text also pins key order and the difference between true and 1.
    EXPECT_EQ(run["map_secrets"].dump(), c.want_secrets) << c.flags;
    EXPECT_EQ(run["flags"].dump(), c.want_flags) << c.flags;
    EXPECT_EQ(cap.contains("[SAVE] 3.4.0 迁移：补出「zhongyuan_route」（洛阳来帖）"), c.warned) << c.flags;
    EXPECT_TRUE(cap.contains("结构 v18，当前 v4")) << c.flags;

    // The repaired run goes in again without a save_version, so a second pass over finished data
    // must be harmless.
    Json again = Json::object();
    again["state"] = run;
    EXPECT_EQ(game->saving().migrate(again), run) << "repeating changes nothing: " << c.flags;
  }
  // A state that is not a map yields an empty run.
  Json bad = Json::parse(R"({"state": [1, 2]})");
  EXPECT_TRUE(game->saving().migrate(bad).empty());
}

TEST_F(Migrate, WrongKindsAreResetAndNumbersHeldToTheirRanges) {
  const char* text = R"({"state": {
      "player": {"name": 5, "level": 2.7, "money": 1e300, "hp": -40, "exp": "多"},
      "log": {"a": 1}, "flags": [], "world": {"demon": 500, "fame": -3, "court": "高"},
      "day": "三", "ended": "yes", "ap": 999, "reserve": -2, "tutorial_done": 1, "pos": 7,
      "stats": {"choices": 1.9}, "welfare_date": "2024-03-09", "stray": 1}})";
  util::LogCapture cap;
  ASSERT_TRUE(load_text(text));
  const Json& s = game->run_state();
  // Numbers are brought into range, as with ap 999 becoming 60, or cut to whole, as with level 2.7
  // becoming 2. Values of the wrong kind take the default, so the number 1 for tutorial_done
  // becomes false. A null reset skips the warning check; it does not assert silence.
  struct Want {
    Json got;
    Json want;
    const char* reset;  // the key named in the warning, or nullptr
  } wants[] = {
      {s["player"]["name"], "侠客", "player.name"},
      {s["player"]["level"], 2, nullptr},
      {s["player"]["money"], GameState::MONEY_MAX, nullptr},
      {s["player"]["hp"], 0, nullptr},
      {s["player"]["exp"], 0, "player.exp"},
      {s["log"], Json::array(), "log"},
      {s["flags"], Json::object(), "flags"},
      {s["world"]["demon"], 100, nullptr},
      {s["world"]["fame"], 0, nullptr},
      {s["world"]["court"], 40, "world.court"},
      {s["day"], 1, "day"},
      {s["ended"], false, "ended"},
      {s["ap"], 60, nullptr},
      {s["reserve"], 0, nullptr},
      {s["tutorial_done"], false, "tutorial_done"},
      {s["pos"], "qingzhou", "pos"},
      {s["stats"]["choices"], 1, nullptr},
      {s["welfare_date"], "2024-03-09", nullptr},
  };
  for (const auto& w : wants) {
    EXPECT_EQ(w.got, w.want) << w.want;
    // Json compares 2.0 and 2 as equal, so the kind is checked separately to catch a number left
    // as a float.
    EXPECT_EQ(util::is_int(w.got), util::is_int(w.want)) << w.want;
    if (w.reset) {
      EXPECT_TRUE(cap.contains(std::string("[SAVE] 字段「") + w.reset + "」类型异常，已重置为默认结构")) << w.reset;
    }
  }
  EXPECT_TRUE(cap.contains("[SAVE] 字段「player.money」数值越界"));
  EXPECT_TRUE(cap.contains("[SAVE] 存档含骨架未登记的字段（多半是忘了同步 default_state）：stray"));
}

// Keys that appear only once a feature is used must still be known to the loader, or ordinary
// saves would log them as unregistered.
TEST_F(Migrate, KeysMadeOnFirstUseLoadWithoutAWarning) {
  game->new_game("林照", "剑客");
  game->run_state()["sect_day"] = Json{{"date", "2026-12-31"}, {"n", 2}};
  game->run_state()["welfare_date"] = "2026-12-31";
  game->run_state()["ending_id"] = "";
  ASSERT_TRUE(game->save());
  util::LogCapture cap;
  ASSERT_TRUE(game->load_game());
  EXPECT_EQ(game->run_state()["sect_day"]["n"], 2);
  EXPECT_EQ(game->run_state()["welfare_date"], "2026-12-31");
  EXPECT_FALSE(cap.contains("骨架未登记"));
}

TEST_F(Migrate, ALogOfTheWrongKindGivesOneWarningNamingIt) {
  game->new_game("林照", "剑客");
  game->run_state()["log"] = Json::object();
  ASSERT_TRUE(game->save());
  // Without a clean backup to stand in, the damaged save itself loads repaired.
  QFile::remove(file(GameState::SAVE_BAK));
  util::LogCapture cap;
  ASSERT_TRUE(game->load_game());
  EXPECT_EQ(game->run_state()["log"], Json::array());
  // Exactly one line may mention the wrong kind, so the same reset must not be reported twice.
  int warnings = 0;
  for (const auto& l : cap.lines()) warnings += l.find("类型异常") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(cap.contains("[SAVE] 字段「log」类型异常，已重置为默认结构"));
}

}  // namespace yc::test
