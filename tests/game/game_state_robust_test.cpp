// The save under stress: a crash after any step of a write, and files of every kind of damage.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "game/game_state_companions.h"
#include "game/game_state_daily.h"
#include "game/game_state_home.h"
#include "game/game_state_pet.h"
#include "game/game_state_save.h"
#include "game/game_state_trials.h"
#include "run_fixture.h"

namespace yc::test {

using util::WriteStep;

namespace {
class Robust : public ScratchWorld {};

// The crash test stops a write at each of these in turn, so a write step that is not listed here
// is a crash point it does not try.
constexpr WriteStep STEPS[] = {WriteStep::TempWritten, WriteStep::TempFlushed, WriteStep::ReadBack,
                               WriteStep::BackupRotated, WriteStep::Renamed};

// What a freshly started program finds: the name of the loaded hero, or "" when nothing loads.
std::string name_after_restart() {
  // A second game object shares nothing with the first but the files, so the name it returns comes
  // from disk and not from the run still in memory.
  auto g = make_game(shipped());
  util::LogCapture quiet;
  if (!g->load_game()) return "";
  return util::get_str(g->run_state()["player"], "name");
}

// True when every key of the schema is present with the kind of its default, at every level.
bool well_formed(const Json& run, const Json& schema, std::string& where) {
  // Walks the schema and not the run: keys the run holds beyond the schema pass unseen, and a map
  // that is empty by default accepts any content. Arrays are checked for their kind, not their
  // elements. `where` ends as the innermost failing key, so a bad money inside player is reported
  // as "money".
  for (auto it = schema.begin(); it != schema.end(); ++it) {
    const Json& v = util::at(run, it.key());
    const Json& d = it.value();
    bool same = d.is_object()    ? v.is_object()
                : d.is_array()   ? v.is_array()
                : d.is_string()  ? v.is_string()
                : d.is_boolean() ? v.is_boolean()
                                 : v.is_number();
    if (!same) {
      where = it.key();
      return false;
    }
    if (d.is_object() && !well_formed(v, d, where)) return false;
  }
  return true;
}
}  // namespace

TEST_F(Robust, ACrashAfterAnyStepOfASaveLeavesTheOldOrTheNewRun) {
  enum Before { MainAndBackup, MainOnly, BackupOnly };
  for (Before before : {MainAndBackup, MainOnly, BackupOnly}) {
    for (WriteStep stop : STEPS) {
      // A temporary file or backup left by the previous combination would change what this one
      // tests, and QFile::rename below does not overwrite an existing target.
      for (const char* n : {GameState::SAVE_PATH, GameState::SAVE_BAK, GameState::SAVE_TMP}) QFile::remove(file(n));
      auto game = make_game(shipped());
      util::LogCapture quiet;
      // new_game writes a save itself, so a main file exists from here on. The extra save() for
      // MainAndBackup is what rotates it into a backup.
      game->new_game("旧", "剑客");
      if (before == MainAndBackup) {
        ASSERT_TRUE(game->save());
      }
      if (before == BackupOnly) QFile::rename(file(GameState::SAVE_PATH), file(GameState::SAVE_BAK));

      game->run_state()["player"]["name"] = "新";
      // Returning false from the hook ends the write at that step, which stands in for the crash;
      // the steps before it have really happened on disk.
      game->saving().set_save_step_hook([stop](WriteStep s) { return s != stop; });
      game->save();
      const std::string loaded = name_after_restart();
      // Either name will do, because the stop may fall before or after the new data takes its
      // place. What this rules out is "", a restart that finds nothing to load.
      EXPECT_TRUE(loaded == "旧" || loaded == "新") << before << "/" << static_cast<int>(stop) << ": " << loaded;
      // After the rename the new document is the main file, so the old name would mean that a
      // finished write was lost.
      if (stop == WriteStep::Renamed) {
        EXPECT_EQ(loaded, "新");
      }

      // The next save after the crash goes through and is what loads.
      game->saving().set_save_step_hook({});
      // A third name, so that neither the old nor the interrupted run can pass for this save.
      game->run_state()["player"]["name"] = "再";
      EXPECT_TRUE(game->save());
      EXPECT_EQ(name_after_restart(), "再");
    }
  }
}

TEST_F(Robust, DamagedFilesNeverCrashTheLoaderAndEitherLoadWholeOrAreKept) {
  auto game = make_game(shipped());
  util::LogCapture quiet;
  game->new_game("压测", "游侠");
  for (int i = 0; i < 40; ++i) game->run_state()["flags"]["f" + std::to_string(i)] = i;
  ASSERT_TRUE(game->save());
  const std::string good = slurp(file(GameState::SAVE_PATH)).toStdString();
  const Json schema = game->default_state();

  // Besides broken syntax these try the limits of parsing: 1e999 does not fit a double, the long
  // integer does not fit 64 bits, and \xff\xfe is not valid UTF-8. The 100000 nested arrays can
  // exhaust the stack of code that recurses once per level; the 200 under flags are a milder form
  // inside an otherwise ordinary document.
  std::vector<std::string> inputs = {
      "",
      " ",
      "{",
      "}",
      "[]",
      "null",
      "\"x\"",
      "12",
      "{\"state\": 5}",
      "{\"state\": []}",
      "{\"state\": null}",
      "{\"player\": 3}",
      "{\"pos\": [1]}",
      "{\"state\": {\"player\": {\"money\": 1e999}}}",
      "{\"state\": {\"player\": {\"money\": 123456789012345678901234567890}}}",
      "{\"state\": {\"day\": -1e308, \"ap_ts\": 1e308, \"plot\": 18446744073709551615}}",
      "{\"state\": {\"player\": {\"name\": \"\xff\xfe\"}}}",
      std::string(100000, '[') + std::string(100000, ']'),
      "{\"state\": {\"flags\": " + std::string(200, '[') + std::string(200, ']') + "}}",
  };
  // The cut at size - 1 drops just the closing brace, so a nearly whole file is tried as well as a
  // stub of one character.
  for (size_t cut : {1ul, 10ul, good.size() / 3, good.size() / 2, good.size() - 1})
    inputs.push_back(good.substr(0, cut));
  // Every key of the run, and every key of each map in it, given a value of the wrong kind.
  for (auto it = schema.begin(); it != schema.end(); ++it) {
    // One of the six values may be the right kind for a given key, such as 7 for a number. That
    // does no harm, since the loop below accepts a load as well as a refusal.
    for (const char* wrong : {"7", "\"x\"", "[]", "{}", "true", "null"}) {
      Json doc = Json::parse(good);
      doc["state"][it.key()] = Json::parse(wrong);
      inputs.push_back(doc.dump());
      // A map that is empty by default offers no key names to spoil. For the others all inner keys
      // are spoiled in one document, not one document per key.
      if (it.value().is_object() && !it.value().empty()) {
        Json inner = Json::parse(good);
        for (auto in = it.value().begin(); in != it.value().end(); ++in)
          inner["state"][it.key()][in.key()] = Json::parse(wrong);
        inputs.push_back(inner.dump());
      }
    }
  }

  for (const std::string& text : inputs) {
    // Without a backup to fall back on, the outcome depends on this text alone.
    QFile::remove(file(GameState::SAVE_BAK));
    QFile::remove(file(GameState::SAVE_CORRUPT));
    put(file(GameState::SAVE_PATH), QByteArray::fromStdString(text));
    auto g = make_game(shipped());
    // Some inputs run to 200000 characters, so failure messages show just the first 60.
    const std::string shown = text.substr(0, 60);
    if (g->load_game()) {
      std::string where;
      EXPECT_TRUE(well_formed(g->run_state(), schema, where)) << shown << " at " << where;
      // A repaired run must also survive its own round trip: it can be written, and the loader
      // takes what was written.
      EXPECT_TRUE(g->save()) << shown;
      EXPECT_TRUE(g->load_game()) << shown;
    } else {
      // A refusal leaves the player's bytes as they were and no half-filled run in memory.
      EXPECT_EQ(g->last_load_error(), "corrupt") << shown;
      EXPECT_EQ(slurp(file(GameState::SAVE_PATH)).toStdString(), text) << shown;
      EXPECT_TRUE(g->run_state().empty()) << shown;
    }
  }
}

TEST_F(Robust, AnOversizedFileIsRefusedAsCorrupt) {
  // The text is well-formed JSON, so its size is the reason for refusal and not its syntax. The
  // wrapping adds 20 bytes before and 4 after, which makes the file SAVE_MAX_BYTES + 24 long.
  QByteArray big = "{\"state\": {\"log\": [\"";
  big += QByteArray(GameState::SAVE_MAX_BYTES, 'x');
  big += "\"]}}";
  put(file(GameState::SAVE_PATH), big);
  auto g = make_game(shipped());
  util::LogCapture cap;
  EXPECT_FALSE(g->load_game());
  EXPECT_EQ(g->last_load_error(), "corrupt");
  EXPECT_TRUE(cap.contains("[SAVE] 存档体积异常"));
  EXPECT_EQ(QFileInfo(file(GameState::SAVE_PATH)).size(), big.size());
}

namespace {
// Sets every number below `j` to `v`, at any depth.
void set_every_number(Json& j, const Json& v) {
  // Strings, booleans and nulls stay as they are, so the document keeps its shape and just its
  // numbers become extreme.
  if (j.is_structured()) {
    for (auto& e : j) set_every_number(e, v);
  } else if (j.is_number()) {
    j = v;
  }
}
}  // namespace

// Every number of a save at the ends of its kind is held on load, and each operation that adds
// to a count afterwards stays in range (the sanitizer build reports any signed overflow here).
TEST_F(Robust, ExtremeNumbersAreHeldOnLoadAndEveryCountGrowsWithoutWrapping) {
  // 1e300 lies outside int64_t, where a plain cast is undefined; INT64_MIN has no positive
  // counterpart; UINT64_MAX turns into -1 when forced into a signed 64-bit integer.
  const Json extremes[] = {Json(1e300), Json(-1e300), Json(INT64_MIN), Json(INT64_MAX), Json(UINT64_MAX)};
  for (const Json& v : extremes) {
    auto g = make_game(shipped());
    util::LogCapture quiet;
    g->new_game("极值客", "剑客");
    Json& s = g->run_state();
    // set_every_number changes numbers that already exist, so these entries give it something to
    // hit in each map.
    s["inventory"]["huiqi"] = 1;
    s["companions"]["liu"] = Json{{"lv", 1}, {"pro", 0}};
    s["companion"] = "liu";
    s["pet"]["id"] = "xuetuan";
    s["counters"]["daily"] = 1;
    s["counters"]["fight"] = 1;
    s["probe_count"]["qingzhou"] = 1;
    s["npc"]["yu"] = Json{{"favor", 1}};
    s["flags"]["c1"] = 1;
    s["endless"]["wave"] = 1;
    s["stats"] = Json{{"choices", 1}, {"fights", 1}, {"kills", 1}};
    set_every_number(s, v);
    ASSERT_TRUE(g->save()) << v;

    auto fresh = make_game(shipped());
    ASSERT_TRUE(fresh->load_game()) << v;
    std::string where;
    EXPECT_TRUE(well_formed(fresh->run_state(), fresh->default_state(), where)) << v << " " << where;
    // The largest step comes first and one more follows, so a count that is not held at a bound
    // would wrap on the second call at the latest.
    fresh->add_item("huiqi", INT64_MAX);
    fresh->add_item("huiqi", 1);
    fresh->add_item("huiqi", -1);
    fresh->add_item("jinchuang", INT64_MIN);
    fresh->add_money(INT64_MAX);
    fresh->add_money(INT64_MIN);
    fresh->gain_exp(INT64_MAX);
    fresh->gain_exp(INT64_MIN);
    fresh->add_favor("yu", INT64_MAX);
    fresh->ap_gain(INT64_MAX);
    for (const char* kind : {"daily", "fight", "explore", "talk"}) fresh->daily().daily_progress(kind);
    fresh->daily().daily_ensure();
    fresh->companions().companion_upgrade("liu");
    fresh->home().home_daily();
    fresh->pet().pet_feed("huiqi");
    fresh->trials().endless_advance();
    fresh->daily().grant_idle_claim(INT64_MAX, INT64_MAX);
    fresh->apply_effects(Json::parse(R"([["money", 9000000000000000000], ["exp", 9000000000000000000],
                                        ["contrib", 9000000000000000000], ["world", "fame", 9000000000000000000]])"));
    // The fallback of -1 makes a missing value fail the range check instead of passing as 0.
    const int64_t money = util::get_int(fresh->run_state()["player"], "money", -1);
    EXPECT_TRUE(money >= 0 && money <= GameState::MONEY_MAX) << v;
    EXPECT_GE(util::get_int(fresh->run_state()["inventory"], "huiqi", -1), 0) << v;
    EXPECT_GE(util::get_int(fresh->run_state()["player"], "exp", -1), 0) << v;
    EXPECT_TRUE(fresh->save()) << v;

    // What the rules wrote is what the loader takes: the next start loads it clean.
    auto again = make_game(shipped());
    // Connected before the load because repairs and recoveries are announced by toast while it
    // runs. An empty list therefore shows that the loader had nothing to mend.
    std::vector<std::string> told;
    QObject::connect(again.get(), &GameState::toast,
                     [&](const QString& t, const QString&) { told.push_back(t.toStdString()); });
    util::LogCapture cap;
    ASSERT_TRUE(again->load_game()) << v;
    EXPECT_FALSE(again->last_load_recovered()) << v;
    EXPECT_EQ(told, std::vector<std::string>{}) << v << "\n" << util::join(cap.lines(), "\n");
  }
}

}  // namespace yc::test
