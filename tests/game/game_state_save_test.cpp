/*
 * Checks what a save leaves on disk and what a load makes of the files it finds. The save tests
 * watch the main file, the backup and the temporary file through the steps of a write, including
 * steps that are made to fail. The load tests place chosen bytes at those paths, start a second
 * game, and compare the loaded run with the error, the recovered mark, the toasts and the copies
 * kept of damaged files. The game objects of one test share one set of files, so loops over cases
 * delete them first, and toast listeners are connected before load_game because the messages come
 * while it runs.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "run_fixture.h"
#include "util/fmt.h"

namespace yc::test {

namespace {
Json parse_file(const QString& path) {
  QByteArray b = slurp(path);
  // With exceptions turned off, bad text gives a discarded value instead of a throw.
  return Json::parse(b.constData(), b.constData() + b.size(), nullptr, false);
}

class SaveFile : public RunWorld {
 protected:
  // Toasts are kept as "kind:text", so one comparison covers both the severity and the wording.
  void SetUp() override {
    RunWorld::SetUp();
    QObject::connect(game.get(), &GameState::toast,
                     [this](const QString& t, const QString& k) { toasts.push_back((k + ":" + t).toStdString()); });
  }
  std::vector<std::string> toasts;
};
}  // namespace

TEST_F(SaveFile, TwoSavesKeepTheFirstAsBackupAndWriteACompactDocument) {
  // new_game writes the first save, so the explicit save() below is the second. That is why the
  // backup holds 第一 and `persisted` is 2.
  game->new_game("第一", "剑客");
  game->run_state()["player"]["name"] = "第二";
  ASSERT_TRUE(game->save());
  EXPECT_EQ(hero_in(file(GameState::SAVE_PATH)), "第二");
  EXPECT_EQ(hero_in(file(GameState::SAVE_BAK)), "第一");
  // The temporary file becomes the main file by a rename, so nothing may be left under its name.
  EXPECT_FALSE(QFileInfo::exists(file(GameState::SAVE_TMP)));
  EXPECT_EQ(sound.persisted, 2);

  const QByteArray raw = slurp(file(GameState::SAVE_PATH));
  EXPECT_FALSE(raw.contains('\n'));
  Json doc = parse_file(file(GameState::SAVE_PATH));
  std::vector<std::string> keys;
  for (auto it = doc.begin(); it != doc.end(); ++it) keys.push_back(it.key());
  // The order matters here: the keys must come in the order they were written, not sorted, which
  // would put content_version first.
  EXPECT_EQ(keys, (std::vector<std::string>{"save_version", "content_version", "saved_at", "state", "settings"}));
  // A new save format has to change this number too.
  EXPECT_EQ(doc["save_version"], 4);
  EXPECT_EQ(doc["content_version"], VERSION);
  EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$")
                  .match(QString::fromStdString(doc["saved_at"].get<std::string>()))
                  .hasMatch());
  EXPECT_EQ(doc["state"], game->run_state());
  EXPECT_EQ(doc["settings"], game->settings());
}

// Without a run there is nothing to write: save() reports failure, no file appears, and the sound
// settings are not persisted either.
TEST_F(SaveFile, NothingIsWrittenWithoutARun) {
  util::LogCapture cap;
  EXPECT_FALSE(game->save());
  EXPECT_FALSE(game->has_save());
  EXPECT_EQ(sound.persisted, 0);
}

TEST_F(SaveFile, EachFailedStepKeepsTheOldSaveAndSaysSo) {
  game->new_game("旧档", "剑客");
  const QByteArray old_main = slurp(file(GameState::SAVE_PATH));
  game->run_state()["player"]["name"] = "新档";

  {  // the temporary file cannot be opened
    // A directory under the file's name makes opening it fail, which works without touching
    // permissions. Each block removes its directory at the end so that the next one meets just its
    // own obstacle.
    QDir().mkpath(file(GameState::SAVE_TMP));
    util::LogCapture cap;
    toasts.clear();
    EXPECT_FALSE(game->save());
    EXPECT_TRUE(cap.contains("[SAVE] 临时档写入失败："));
    EXPECT_EQ(toasts, (std::vector<std::string>{"error:存档失败：无法写入"}));
    // The old save is compared byte for byte: a failure this early must not have touched it.
    EXPECT_EQ(slurp(file(GameState::SAVE_PATH)), old_main);
    QDir(file(GameState::SAVE_TMP)).removeRecursively();
  }
  {  // the backup cannot be rotated: the save goes on and the older backup stays
    // The inner "keep" folder makes the directory non-empty, so it can be neither removed as an
    // empty one nor replaced by a rename.
    QDir().mkpath(file(GameState::SAVE_BAK) + "/keep");
    util::LogCapture cap;
    // A lost rotation costs one generation of backup, whereas giving up would cost the new
    // progress. The save therefore succeeds and just logs the problem.
    EXPECT_TRUE(game->save());
    EXPECT_TRUE(cap.contains("[SAVE] 备份轮换失败（继续尝试写入）："));
    EXPECT_EQ(hero_in(file(GameState::SAVE_PATH)), "新档");
    QDir(file(GameState::SAVE_BAK)).removeRecursively();
  }
  {  // the main file cannot be replaced
    QFile::remove(file(GameState::SAVE_PATH));
    QDir().mkpath(file(GameState::SAVE_PATH) + "/keep");
    util::LogCapture cap;
    toasts.clear();
    // Read again here because the successful save in the block before may have raised it. A failed
    // save must leave it unchanged.
    const int persisted = sound.persisted;
    EXPECT_FALSE(game->save());
    EXPECT_TRUE(cap.contains("[SAVE] 存档替换失败："));
    // The wording differs from the failure to write, so the player can tell which step went wrong.
    EXPECT_EQ(toasts, (std::vector<std::string>{"error:存档失败：无法替换旧档"}));
    EXPECT_EQ(sound.persisted, persisted);
    QDir(file(GameState::SAVE_PATH)).removeRecursively();
  }
}

TEST_F(SaveFile, LoadFallsBackToTheBackupAndReportsEveryOutcome) {
  // "missing" is kept for the case with neither file; as soon as one exists and none loads, the
  // error is "corrupt". `recovered` is true just when the backup supplied the run. A missing save
  // raises no toast, since a first start is nothing to warn about.
  struct Case {
    const char* what;
    const char* main;  // nullptr: no such file
    const char* bak;
    bool ok;
    const char* error;
    bool recovered;
    const char* toast;
  } cases[] = {
      {"good main", "good", "good", true, "", false, nullptr},
      {"broken main, good backup", "{ 这不是合法 JSON", "good", true, "", true, "error:存档曾损坏，已从备份恢复"},
      {"no main, good backup", nullptr, "good", true, "", true, "error:存档曾损坏，已从备份恢复"},
      {"both broken", "坏档", "坏档", false, "corrupt", false, "error:存档已损坏，无法读取"},
      {"no main, broken backup", nullptr, "坏档", false, "corrupt", false, "error:存档已损坏，无法读取"},
      {"main without state", R"({"state": 3})", nullptr, false, "corrupt", false, "error:存档已损坏，无法读取"},
      {"nothing", nullptr, nullptr, false, "missing", false, nullptr},
  };
  game->new_game("备份客", "剑客");
  const QByteArray good = slurp(file(GameState::SAVE_PATH));
  for (const auto& c : cases) {
    for (const char* n : {GameState::SAVE_PATH, GameState::SAVE_BAK, GameState::SAVE_CORRUPT}) QFile::remove(file(n));
    // "good" stands for the bytes saved above; other strings are written as they are.
    auto bytes = [&](const char* v) { return std::string(v) == "good" ? good : QByteArray(v); };
    // A null pointer leaves the file absent, which is a different case from a file with bad
    // content.
    if (c.main) put(file(GameState::SAVE_PATH), bytes(c.main));
    if (c.bak) put(file(GameState::SAVE_BAK), bytes(c.bak));

    auto fresh = make_game(shipped());
    std::vector<std::string> seen;
    QObject::connect(fresh.get(), &GameState::toast,
                     [&](const QString& t, const QString& k) { seen.push_back((k + ":" + t).toStdString()); });
    util::LogCapture cap;
    EXPECT_EQ(fresh->load_game(), c.ok) << c.what;
    EXPECT_EQ(fresh->last_load_error(), c.error) << c.what;
    EXPECT_EQ(fresh->last_load_recovered(), c.recovered) << c.what;
    EXPECT_EQ(seen, c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{}) << c.what;
    EXPECT_EQ(fresh->started(), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(util::get_str(fresh->run_state()["player"], "name"), "备份客") << c.what;
    }
    if (!c.ok) {
      // After a failed load the run is empty and both files still hold their bytes, so nothing
      // that might be rescued by hand is lost.
      EXPECT_TRUE(fresh->run_state().empty()) << c.what;
      if (c.main) {
        EXPECT_EQ(slurp(file(GameState::SAVE_PATH)), bytes(c.main)) << c.what;
      }
      if (c.bak) {
        EXPECT_EQ(slurp(file(GameState::SAVE_BAK)), bytes(c.bak)) << c.what;
      }
    }
  }

  // The loop used games that had no run. Here `game` has one in progress, and a load that fails
  // must leave it as it was.
  put(file(GameState::SAVE_PATH), "坏档");
  put(file(GameState::SAVE_BAK), "坏档");
  util::LogCapture cap;
  EXPECT_FALSE(game->load_game());
  EXPECT_TRUE(game->started());
  EXPECT_EQ(game->run_state()["player"]["name"], "备份客");
}

TEST_F(SaveFile, ARecoveredRunNeverRotatesTheBrokenMainIntoTheBackup) {
  game->new_game("备份客", "剑客");
  // After this both files hold 备份客, so breaking the main file leaves a good backup behind it.
  ASSERT_TRUE(game->save());
  put(file(GameState::SAVE_PATH), "{ 这不是合法 JSON");
  {
    util::LogCapture cap;
    ASSERT_TRUE(game->load_game());
    EXPECT_TRUE(cap.contains("[SAVE] 正式档损坏，已从备份恢复"));
  }
  // The broken bytes are set aside during the load, before a save can overwrite them.
  EXPECT_EQ(slurp(file(GameState::SAVE_CORRUPT)), "{ 这不是合法 JSON");
  EXPECT_TRUE(game->has_save());

  game->run_state()["player"]["name"] = "续写";
  ASSERT_TRUE(game->save());
  EXPECT_EQ(hero_in(file(GameState::SAVE_PATH)), "续写");
  // A plain rotation would have moved the broken main file over the one good copy. The backup must
  // still be the one the run was recovered from.
  EXPECT_EQ(hero_in(file(GameState::SAVE_BAK)), "备份客");

  // When the broken file cannot be moved aside, the next save keeps the good backup instead.
  put(file(GameState::SAVE_PATH), "坏档");
  QFile::remove(file(GameState::SAVE_CORRUPT));
  // Both names a damaged file could be kept under are blocked by non-empty directories, so setting
  // it aside has to fail.
  QDir().mkpath(file(GameState::SAVE_CORRUPT) + "/keep");
  QDir().mkpath(file(GameState::SAVE_CORRUPT) + ".1/keep");
  {
    util::LogCapture cap;
    ASSERT_TRUE(game->load_game());
    EXPECT_TRUE(cap.contains("[SAVE] 损坏的正式档无法留存"));
  }
  game->run_state()["player"]["name"] = "三写";
  ASSERT_TRUE(game->save());
  EXPECT_EQ(hero_in(file(GameState::SAVE_PATH)), "三写");
  // The file that could not be set aside is overwritten by the new save, but it is not rotated
  // into the backup.
  EXPECT_EQ(hero_in(file(GameState::SAVE_BAK)), "备份客");
  // The main file is now one that save() wrote itself, so rotation works as usual again and 三写
  // reaches the backup.
  ASSERT_TRUE(game->save());
  EXPECT_EQ(hero_in(file(GameState::SAVE_BAK)), "三写");
}

TEST_F(SaveFile, LoadTakesTheSavedRunAndOnlyValidSettings) {
  game->new_game("存档侠", "刀客");
  game->run_state()["plot"] = 3;
  game->run_state()["flags"]["c1"] = "reveal";
  game->settings()["theme"] = "yexing";
  ASSERT_TRUE(game->save());
  Json doc = parse_file(file(GameState::SAVE_PATH));
  // The settings are changed in the file, since save() would write whatever the running game
  // holds. Each entry tries one rule: an unknown theme, a volume above the range, a valid volume,
  // a text where a boolean belongs, and an unknown key.
  doc["settings"] = Json::parse(R"({"theme": "rainbow", "music": 3, "sfx": 0.25, "muted": "no", "extra": 1})");
  put(file(GameState::SAVE_PATH), QByteArray::fromStdString(doc.dump()));

  auto fresh = make_game(shipped());
  // A counter of its own, so that calls made by the fixture's game are not mixed in.
  CountingSound s2;
  fresh->ports().sound = &s2;
  int changed = 0;
  QObject::connect(fresh.get(), &GameState::changed, [&] { ++changed; });
  ASSERT_TRUE(fresh->load_game());
  EXPECT_EQ(fresh->last_load_error(), "");
  EXPECT_EQ(fresh->run_state()["plot"], 3);
  EXPECT_EQ(fresh->run_state()["flags"]["c1"], "reveal");
  EXPECT_EQ(fresh->run_state()["player"]["origin"], "刀客");
  EXPECT_EQ(fresh->run_state()["quest_credit"], Json::object());
  // The unknown theme falls back to shuimo, music 3 is held at 1.0, 0.25 is kept, the absent
  // ambient gets 0.7, "no" becomes false, and the extra key is dropped. The yexing theme saved
  // earlier plays no part, because the file was edited after it.
  EXPECT_EQ(fresh->settings().dump(), R"({"theme":"shuimo","music":1.0,"sfx":0.25,"ambient":0.7,"muted":false})");
  // Loading applies the settings to the sound once but does not write them back.
  EXPECT_EQ(s2.applied, 1);
  EXPECT_EQ(s2.persisted, 0);
  // Listeners hear of the load once, not once for each value taken over.
  EXPECT_EQ(changed, 1);
}

TEST_F(SaveFile, LoadingAnEndedRunReopensItOrShowsItsEnding) {
  // A table with a single ending is enough, as the test needs one id that can be looked up.
  auto data = Data::from_tables(Json::parse(R"({"ENDINGS": [{"id": "qinglang", "name": "青朗"}]})"));
  auto g = make_game(*data);
  g->new_game("终局", "剑客");
  g->run_state()["ended"] = true;
  g->run_state()["ending_id"] = "qinglang";
  ASSERT_TRUE(g->save());
  std::vector<std::string> endings;
  QObject::connect(g.get(), &GameState::ending_reached,
                   [&](const Json& e) { endings.push_back(util::get_str(e, "name")); });
  ASSERT_TRUE(g->load_game());
  // An ended run whose ending is known stays ended, and the ending is announced again on load.
  EXPECT_EQ(endings, (std::vector<std::string>{"青朗"}));
  EXPECT_TRUE(g->run_state()["ended"].get<bool>());

  // Ended but with no ending to show, the run would have nowhere to go. Loading reopens it, adds a
  // line to the log and does not raise the signal a second time.
  g->run_state()["ending_id"] = "";
  ASSERT_TRUE(g->save());
  ASSERT_TRUE(g->load_game());
  EXPECT_EQ(endings.size(), 1u);
  EXPECT_FALSE(g->run_state()["ended"].get<bool>());
  EXPECT_EQ(g->run_state()["log"].back(), "—— 前情到此。江湖仍在脚下，接着走。");
}

TEST_F(SaveFile, WipeRemovesTheFilesButNotTheRunInMemory) {
  game->new_game("抹档", "剑客");
  ASSERT_TRUE(game->save());
  // A finished save leaves no temporary file and no damaged copy, so both are put there by hand
  // for the wipe to find.
  put(file(GameState::SAVE_TMP), "stale");
  put(file(GameState::SAVE_CORRUPT), "junk");
  EXPECT_TRUE(game->has_save());
  game->wipe_save();
  EXPECT_FALSE(game->has_save());
  for (const char* n : {GameState::SAVE_PATH, GameState::SAVE_BAK, GameState::SAVE_TMP, GameState::SAVE_CORRUPT})
    EXPECT_FALSE(QFileInfo::exists(file(n))) << n;
  // The wipe is about files: the run in memory goes on.
  EXPECT_TRUE(game->started());
  EXPECT_EQ(game->run_state()["player"]["name"], "抹档");
}

// A file that loads only as a repair (no hero, or values of the wrong kind replaced) is damaged:
// a clean backup stands in and survives the next save; a partial file is not damaged.
TEST_F(SaveFile, ADamagedMainGivesWayToACleanBackupThatTheNextSaveKeeps) {
  // The cases mark where damage begins. Level 999 is accepted and 1e300 is not; money 99999999
  // passes and 18446744073709551615 does not; proficiency 100 passes and 900 does not; a companion
  // may be at level 5 but not 4000. A null or a fraction in a plain value is filled in or taken
  // without being called damage, but a null in place of the whole hero is damage.
  struct Case {
    const char* what;
    const char* main;
    bool damaged;
  } cases[] = {
      {"no hero", R"({"save_version":4,"state":{"pos":"qingzhou"}})", true},
      {"hero as a list", R"({"save_version":4,"state":{"player":["坏"],"pos":"qingzhou"}})", true},
      {"hero as null", R"({"save_version":4,"state":{"player":null,"pos":"qingzhou"}})", true},
      {"legacy without hero", R"({"pos":"qingzhou","day":9})", true},
      {"money as text", R"({"save_version":4,"state":{"player":{"name":"坏档客","money":"很多"}}})", true},
      {"inventory as a list", R"({"save_version":4,"state":{"player":{"name":"坏档客"},"inventory":[]}})", true},
      {"world as a number", R"({"save_version":4,"state":{"player":{"name":"坏档客"},"world":7}})", true},
      {"hero without a name", R"({"save_version":4,"state":{"player":{},"day":9,"inventory":{"huiqi":3}}})", true},
      {"level far below", R"({"save_version":4,"state":{"player":{"name":"坏档客","level":-1e300}}})", true},
      {"level at the least whole number",
       R"({"save_version":4,"state":{"player":{"name":"坏档客","level":-9223372036854775808}}})", true},
      {"level far above", R"({"save_version":4,"state":{"player":{"name":"坏档客","level":1e300}}})", true},
      {"money past the cap", R"({"save_version":4,"state":{"player":{"name":"坏档客","money":18446744073709551615}}})",
       true},
      {"day before the first", R"({"save_version":4,"state":{"player":{"name":"坏档客"},"day":-5}})", true},
      {"a flag past any bound", R"({"save_version":4,"state":{"player":{"name":"坏档客"},"flags":{"c1":1e300}}})",
       true},
      {"a place no road reaches", R"({"save_version":4,"state":{"player":{"name":"坏档客"},"pos":"nowhere"}})", true},
      {"a place that is no text", R"({"save_version":4,"state":{"player":{"name":"坏档客"},"pos":7}})", true},
      {"a companion past the top level",
       R"({"save_version":4,"state":{"player":{"name":"坏档客"},"companions":{"liu":{"lv":4000,"pro":0}}}})", true},
      {"a companion nobody knows",
       R"({"save_version":4,"state":{"player":{"name":"坏档客"},"companions":{"ghost":{"lv":1,"pro":0}}}})", true},
      {"an unknown active companion", R"({"save_version":4,"state":{"player":{"name":"坏档客"},"companion":"ghost"}})",
       true},
      {"an art at level 5000",
       R"({"save_version":4,"state":{"player":{"name":"坏档客"},"arts":{"lipi":{"level":5000,"pro":0}}}})", true},
      {"an art at level 1e15",
       R"({"save_version":4,"state":{"player":{"name":"坏档客"},"arts":{"lipi":{"level":1e15,"pro":0}}}})", true},
      {"proficiency past full",
       R"({"save_version":4,"state":{"player":{"name":"坏档客"},"arts":{"lipi":{"level":1,"pro":900}}}})", true},
      {"favour of 1e14", R"({"save_version":4,"state":{"player":{"name":"坏档客"},"npc":{"yu":{"favor":1e14}}}})",
       true},
      {"a quest past its last stage",
       R"({"save_version":4,"state":{"player":{"name":"坏档客"},"quests":{"m1_rumor":{"stage":99999,"done":false}}}})",
       true},
      {"a quest done as a text",
       R"({"save_version":4,"state":{"player":{"name":"坏档客"},"quests":{"m1_rumor":{"stage":0,"done":"yes"}}}})",
       true},
      {"an unknown sect", R"({"save_version":4,"state":{"player":{"name":"坏档客"},"sect":"nosuch"}})", true},
      {"an unknown weapon", R"({"save_version":4,"state":{"player":{"name":"坏档客"},"equip":{"weapon":"nosuch"}}})",
       true},
      {"partial document", R"({"state":{"player":{"name":"旧档客"},"pos":"inn"}})", false},
      {"known references at their tops",
       R"({"state":{"player":{"name":"旧档客"},"companions":{"liu":{"lv":5,"pro":0}},"companion":"liu","arts":{"lipi":{"level":1,"pro":100}},"npc":{"yu":{"favor":-100}},"sect":"","equip":{"weapon":"qingfeng"}}})",
       false},
      {"null keys and a fraction", R"({"state":{"player":{"name":"旧档客","money":12.9,"hp":null},"day":null}})",
       false},
      {"numbers at the ends of their ranges",
       R"({"state":{"player":{"name":"旧档客","level":999,"money":99999999},"day":1,"ap":60}})", false},
  };
  game->new_game("备份客", "剑客");
  ASSERT_TRUE(game->save());
  // Kept as bytes, so that the end of the loop can show that the backup was not even rewritten
  // with equal content.
  const QByteArray good = slurp(file(GameState::SAVE_PATH));
  for (const auto& c : cases) {
    for (const char* n : {GameState::SAVE_PATH, GameState::SAVE_BAK, GameState::SAVE_CORRUPT}) QFile::remove(file(n));
    put(file(GameState::SAVE_PATH), c.main);
    // An undamaged backup stands beside each file, so the outcome shows which of the two the
    // loader preferred.
    put(file(GameState::SAVE_BAK), good);

    auto fresh = make_game(shipped());
    std::vector<std::string> seen;
    QObject::connect(fresh.get(), &GameState::toast,
                     [&](const QString& t, const QString& k) { seen.push_back((k + ":" + t).toStdString()); });
    util::LogCapture cap;
    ASSERT_TRUE(fresh->load_game()) << c.what;
    EXPECT_EQ(fresh->last_load_error(), "") << c.what;
    // A failure prints the log as well, which names the field that was or was not taken for
    // damage.
    EXPECT_EQ(fresh->last_load_recovered(), c.damaged) << c.what << "\n" << util::join(cap.lines(), "\n");
    ASSERT_TRUE(fresh->run_state()["player"].is_object()) << c.what;
    // Whichever file was used, keys it lacks must be filled in, or later code would meet a run
    // with holes.
    const Json schema = fresh->default_state();
    for (auto it = schema.begin(); it != schema.end(); ++it)
      EXPECT_TRUE(fresh->run_state().contains(it.key())) << c.what;
    // A file that is merely partial loads as itself: no message, no recovery and no copy set
    // aside.
    if (!c.damaged) {
      EXPECT_EQ(seen, std::vector<std::string>{}) << c.what;
      EXPECT_EQ(util::get_str(fresh->run_state()["player"], "name"), "旧档客") << c.what;
      EXPECT_FALSE(QFileInfo::exists(file(GameState::SAVE_CORRUPT))) << c.what;
      continue;
    }
    EXPECT_EQ(seen, std::vector<std::string>{"error:存档曾损坏，已从备份恢复"}) << c.what;
    EXPECT_EQ(util::get_str(fresh->run_state()["player"], "name"), "备份客") << c.what;
    // The damaged file is kept with its exact bytes, not in a repaired form.
    EXPECT_EQ(slurp(file(GameState::SAVE_CORRUPT)), QByteArray(c.main)) << c.what;
    fresh->run_state()["player"]["name"] = "续写";
    ASSERT_TRUE(fresh->save()) << c.what;
    EXPECT_EQ(hero_in(file(GameState::SAVE_PATH)), "续写") << c.what;
    // The usual rotation would put the main file here. After a recovery the first save leaves the
    // backup alone, so the good copy outlives it.
    EXPECT_EQ(slurp(file(GameState::SAVE_BAK)), good) << c.what;
  }
}

// With no clean file, the damaged one loads repaired and the player is told; the damaged
// original is kept as save.json.corrupt and survives the saves after it, and the first save keeps
// the backup that was there.
TEST_F(SaveFile, ADamagedMainWithoutACleanBackupLoadsRepairedAndKeepsTheOriginalAndTheBackup) {
  // The expected money shows two kinds of repair: a text cannot be read and gives the default of
  // 50, while a number past the cap is held at MONEY_MAX. A hero without a name becomes 侠客. Day 7
  // is in each file and must come through, since a repair touches just the bad values.
  struct Main {
    const char* what;
    const char* text;
    const char* name;  // the hero it loads with
    int64_t money;     // and the money
  } mains[] = {
      {"money as text", R"({"save_version":4,"state":{"player":{"name":"残档客","money":"很多"},"day":7}})", "残档客",
       50},
      {"money past the cap",
       R"({"save_version":4,"state":{"player":{"name":"残档客","money":18446744073709551615},"day":7}})", "残档客",
       GameState::MONEY_MAX},
      {"level far below", R"({"save_version":4,"state":{"player":{"name":"残档客","level":-1e300},"day":7}})", "残档客",
       50},
      {"hero without a name", R"({"save_version":4,"state":{"player":{},"day":7}})", "侠客", 50},
  };
  // None of the three is better than the damaged main file: absent, unreadable, or damaged itself.
  // The main file is then the one that loads.
  struct Bak {
    const char* what;
    const char* text;  // nullptr: none
  } baks[] = {{"no backup", nullptr},
              {"unreadable backup", "坏档"},
              {"damaged backup", R"({"save_version":4,"state":{"player":{"name":"旧残客"},"arts":"全"}})"}};
  for (const Main& m : mains) {
    for (const Bak& b : baks) {
      const std::string what = std::string(m.what) + ", " + b.what;
      for (const char* n : {GameState::SAVE_PATH, GameState::SAVE_BAK, GameState::SAVE_CORRUPT}) QFile::remove(file(n));
      // The second kept copy has to go too, or one combination would find the files of another.
      QFile::remove(file(GameState::SAVE_CORRUPT) + ".1");
      put(file(GameState::SAVE_PATH), m.text);
      if (b.text) put(file(GameState::SAVE_BAK), b.text);
      auto fresh = make_game(shipped());
      std::vector<std::string> seen;
      QObject::connect(fresh.get(), &GameState::toast,
                       [&](const QString& t, const QString& k) { seen.push_back((k + ":" + t).toStdString()); });
      util::LogCapture cap;
      ASSERT_TRUE(fresh->load_game()) << what;
      EXPECT_EQ(fresh->last_load_error(), "") << what;
      // False even though the file was mended, because the run came from the main file and not
      // from the backup.
      EXPECT_FALSE(fresh->last_load_recovered()) << what;
      ASSERT_FALSE(seen.empty()) << what;
      // Just the first message is compared, as loading may raise others after it.
      EXPECT_EQ(seen.front(), "error:存档部分损坏，已修补后载入") << what;
      EXPECT_EQ(util::get_str(fresh->run_state()["player"], "name"), m.name) << what;
      EXPECT_EQ(util::get_int(fresh->run_state()["player"], "money", -1), m.money) << what;
      EXPECT_EQ(util::get_int(fresh->run_state(), "day", -1), 7) << what;
      ASSERT_TRUE(fresh->save()) << what;
      // The damaged main file is not rotated, so the first save neither replaces an existing
      // backup nor creates one.
      EXPECT_EQ(QFileInfo::exists(file(GameState::SAVE_BAK)), b.text != nullptr) << what;
      if (b.text) {
        EXPECT_EQ(slurp(file(GameState::SAVE_BAK)), QByteArray(b.text)) << what;
      }
      // By now the main file is the one written by the first save, so this second save rotates it
      // into the backup as usual.
      ASSERT_TRUE(fresh->save()) << what;
      EXPECT_EQ(hero_in(file(GameState::SAVE_BAK)), m.name) << what;
      EXPECT_EQ(slurp(file(GameState::SAVE_CORRUPT)), QByteArray(m.text)) << what << ": the original is still on disk";
    }
  }
}

// A damaged file kept aside never takes the place of an older, different one without keeping it:
// the older moves to save.json.corrupt.1. The same damaged file met twice is kept once.
TEST_F(SaveFile, KeepingADamagedFileKeepsTheOneKeptBefore) {
  // Money as text makes both files damaged but loadable, and the different names tell their bytes
  // apart.
  const QByteArray first = R"({"save_version":4,"state":{"player":{"name":"一残","money":"很多"}}})";
  const QByteArray second = R"({"save_version":4,"state":{"player":{"name":"二残","money":"很多"}}})";
  util::LogCapture quiet;
  put(file(GameState::SAVE_PATH), first);
  // There is no backup, so each load repairs the main file in memory and leaves it in place. The
  // second load therefore meets the same bytes again.
  ASSERT_TRUE(make_game(shipped())->load_game());
  ASSERT_TRUE(make_game(shipped())->load_game());
  EXPECT_EQ(slurp(file(GameState::SAVE_CORRUPT)), first);
  EXPECT_FALSE(QFileInfo::exists(file(GameState::SAVE_CORRUPT) + ".1")) << "the same bytes are kept once";
  put(file(GameState::SAVE_PATH), second);
  ASSERT_TRUE(make_game(shipped())->load_game());
  EXPECT_EQ(slurp(file(GameState::SAVE_CORRUPT)), second);
  // The newest damaged file takes the plain name, and the one before it moves to ".1" with its
  // content unchanged.
  EXPECT_EQ(slurp(file(GameState::SAVE_CORRUPT) + ".1"), first);

  // An unreadable save that nothing loads is kept too, before a new run is written over it.
  QFile::remove(file(GameState::SAVE_CORRUPT));
  QFile::remove(file(GameState::SAVE_CORRUPT) + ".1");
  put(file(GameState::SAVE_PATH), "坏档");
  auto g = make_game(shipped());
  EXPECT_FALSE(g->load_game());
  // new_game writes once and two saves follow. Three writes are enough to push the unreadable file
  // out of both the main file and the backup, so the kept copy is the last one.
  g->new_game("新客", "剑客");
  ASSERT_TRUE(g->save());
  ASSERT_TRUE(g->save());
  EXPECT_EQ(slurp(file(GameState::SAVE_CORRUPT)), QByteArray("坏档"));
}

// A backup that loads only as a repair, in place of a main file that does not load at all, is
// told as repaired and its bytes are kept before the saves after it rotate it away.
TEST_F(SaveFile, ADamagedBackupThatStandsInIsKeptAndToldAsRepaired) {
  // The money is a text, so the backup is readable but needs a repair.
  const QByteArray bak = R"({"save_version":4,"state":{"player":{"name":"备残客","money":"88888"},"day":5}})";
  struct Case {
    const char* what;
    const char* main;  // nullptr: none
  } cases[] = {{"a truncated main", R"({"save_version":4,"state":{"pla)"}, {"no main", nullptr}};
  // The truncated main file and the absent one must lead to the same result; just the first leaves
  // bytes of its own to keep.
  for (const Case& c : cases) {
    // The backup's copy has a name of its own, so it does not compete with the copy of the main
    // file.
    for (const char* n :
         {GameState::SAVE_PATH, GameState::SAVE_BAK, GameState::SAVE_CORRUPT, GameState::SAVE_BAK_CORRUPT})
      QFile::remove(file(n));
    if (c.main) put(file(GameState::SAVE_PATH), c.main);
    put(file(GameState::SAVE_BAK), bak);
    auto fresh = make_game(shipped());
    std::vector<std::string> seen;
    QObject::connect(fresh.get(), &GameState::toast,
                     [&](const QString& t, const QString& k) { seen.push_back((k + ":" + t).toStdString()); });
    util::LogCapture cap;
    ASSERT_TRUE(fresh->load_game()) << c.what;
    // Recovered is true because the run came from the backup; the message adds that it was mended
    // as well.
    EXPECT_TRUE(fresh->last_load_recovered()) << c.what;
    EXPECT_EQ(seen, std::vector<std::string>{"error:存档曾损坏，已从备份修补后载入"}) << c.what;
    EXPECT_EQ(util::get_str(fresh->run_state()["player"], "name"), "备残客") << c.what;
    ASSERT_TRUE(fresh->save()) << c.what;
    // The first save writes a new main file and the second rotates that into the backup. After
    // that the original backup exists just as the kept copy.
    ASSERT_TRUE(fresh->save()) << c.what;
    EXPECT_EQ(slurp(file(GameState::SAVE_BAK_CORRUPT)), bak) << c.what << ": the backup's bytes outlive two saves";
    if (c.main) {
      EXPECT_EQ(slurp(file(GameState::SAVE_CORRUPT)), QByteArray(c.main)) << c.what;
    }
    // The kept copies hold the player's old runs, so a reset has to remove them too.
    fresh->wipe_save();
    EXPECT_FALSE(QFileInfo::exists(file(GameState::SAVE_BAK_CORRUPT))) << "the reset clears the kept copies";
  }
}

// A log or chronicle longer than its cap is no list the rules wrote: a clean backup stands in,
// and without one the file loads repaired with the list cut once to its newest entries.
TEST_F(SaveFile, AListPastItsCapIsDamageAndIsCutToItsNewest) {
  // `entry` builds the entry for an index and puts the index in its text, so the check at the end
  // can tell which entries were kept.
  struct Case {
    const char* key;
    size_t cap;
    std::function<Json(size_t)> entry;
  } cases[] = {
      {"log", GameState::LOG_CAP, [](size_t i) { return Json("第" + std::to_string(i) + "行"); }},
      {"chron", GameState::CHRON_CAP, [](size_t i) {
         return Json{{"k", "choice"}, {"t", "第" + std::to_string(i) + "回"}, {"x", "x"}, {"d", 1}, {"reg", "青州"}};
       }}};
  const size_t extra = 5000;
  for (const Case& c : cases) {
    for (bool with_backup : {true, false}) {
      SCOPED_TRACE(std::string(c.key) + (with_backup ? ", clean backup" : ", no backup"));
      for (const char* n : {GameState::SAVE_PATH, GameState::SAVE_BAK, GameState::SAVE_CORRUPT}) QFile::remove(file(n));
      game->new_game("长卷客", "剑客");
      ASSERT_TRUE(game->save());
      // With the main file gone, the save below finds nothing to rotate. In the other case it
      // turns the short 长卷客 run into the backup.
      if (!with_backup) QFile::remove(file(GameState::SAVE_PATH));
      Json list = Json::array();
      for (size_t i = 0; i < c.cap + extra; ++i) list.push_back(c.entry(i));
      // Written straight into the run, because an operation that adds entries one at a time could
      // enforce the cap and the list would never get this long.
      game->run_state()[c.key] = list;
      game->run_state()["player"]["name"] = "过长客";
      ASSERT_TRUE(game->save());
      if (!with_backup) QFile::remove(file(GameState::SAVE_BAK));

      auto fresh = make_game(shipped());
      std::vector<std::string> seen;
      QObject::connect(fresh.get(), &GameState::toast,
                       [&](const QString& t, const QString&) { seen.push_back(t.toStdString()); });
      util::LogCapture cap;
      ASSERT_TRUE(fresh->load_game());
      ASSERT_FALSE(seen.empty());
      const Json& got = fresh->run_state()[c.key];
      // The backup wins although the long list could be repaired: an undamaged older run is
      // preferred to a mended newer one.
      if (with_backup) {
        EXPECT_EQ(seen.front(), "存档曾损坏，已从备份恢复");
        EXPECT_EQ(util::get_str(fresh->run_state()["player"], "name"), "长卷客");
        continue;
      }
      EXPECT_EQ(seen.front(), "存档部分损坏，已修补后载入");
      // The log states both figures, the cap and the 5000 entries dropped, so the loss can be
      // traced.
      EXPECT_TRUE(cap.contains(util::fmt("[SAVE] 字段「%s」超出上限 %d 条，已去掉最早的 %d 条", c.key,
                                         static_cast<int64_t>(c.cap), static_cast<int64_t>(extra))));
      ASSERT_EQ(got.size(), c.cap);
      // Entries 0 to 4999 are dropped. The first one kept is therefore list[5000], and the last is
      // still the newest.
      EXPECT_EQ(got.front(), list[extra]) << "the newest are kept, oldest first";
      EXPECT_EQ(got.back(), list.back());
    }
  }
}

}  // namespace yc::test
