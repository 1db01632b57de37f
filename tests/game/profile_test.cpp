/*
 * Drives Profile through its blank start, idle gain, daily sign-in, unlocks and the mending of
 * damaged files. The tests work on real files and on the shared game clock, which stands at NOON
 * until a test moves it. Many of them write `data` or the files directly and then build a fresh
 * Profile, because loading is where a record is repaired or its backup chosen. A save leaves the
 * previous good record in the backup, so several tests save twice to see what the second save
 * does.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "run_fixture.h"

namespace yc::test {

namespace {
// The rates of idle training and the seven sign-in days as the game ships them.
const Data& catalogue() {
  // Built once, at the first call, and held until the program ends, so the reference handed out
  // stays valid for each test.
  static std::unique_ptr<Data> d = [] {
    util::LogCapture quiet;
    return Data::from_tables(Json::parse(R"({
      "IDLE": {"name": "挂机修炼", "exp_per_hour": 10, "money_per_hour": 5, "cap_hours": 12},
      "SIGNIN": [
        {"day": 1, "label": "回气丹 ×2", "money": 0, "exp": 0, "items": [["huiqi", 2]]},
        {"day": 2, "label": "银两 60", "money": 60, "exp": 0, "items": []},
        {"day": 3, "label": "修为 60", "money": 0, "exp": 60, "items": []},
        {"day": 4, "label": "金疮药 ×2", "money": 0, "exp": 0, "items": [["jinchuang", 2]]},
        {"day": 5, "label": "银两 150", "money": 150, "exp": 0, "items": []},
        {"day": 6, "label": "修为 150", "money": 0, "exp": 150, "items": []},
        {"day": 7, "label": "陨铁 ×1 ＋ 银两 200 ＋ 行动点 30", "money": 200, "exp": 0, "items": [["yuntie", 1]], "ap": 30}]
    })"));
  }();
  return *d;
}

class ProfileTest : public ScratchWorld {
 protected:
  // Silences the load for this call alone. A test that checks the load's log lines builds its
  // Profile directly under its own capture.
  std::unique_ptr<Profile> make() {
    util::LogCapture quiet;
    return std::make_unique<Profile>(catalogue());
  }
};
}  // namespace

// The whole list of lines is compared, so an extra warning fails too. The blank tick is the
// current time, not zero, so a new record starts with no time owed.
TEST_F(ProfileTest, FirstStartIsBlankWithOneWarningAndWritesNothing) {
  util::LogCapture cap;
  Profile p(catalogue());
  EXPECT_EQ(cap.lines(), (std::vector<std::string>{"[PROFILE] 无可用档案，使用空档案（图鉴与签到从头开始）"}));
  EXPECT_EQ(p.data["version"], 1);
  EXPECT_EQ(p.data["signin"], (Json{{"streak", 0}, {"last", ""}, {"total", 0}}));
  EXPECT_EQ(p.data["ngplus"], 0);
  EXPECT_DOUBLE_EQ(p.data["idle"]["tick"].get<double>(), static_cast<double>(NOON));
  EXPECT_FALSE(QFileInfo::exists(file(Profile::PATH)));
  EXPECT_FALSE(p.ngplus_available());
}

// idle_pending adds the time since the stored tick to `accrued`, holds the sum to the cap and
// moves the tick to now, so the same span is not counted twice. Gains are hours times rate with
// the fraction dropped: 360 s is 0.1 h, which gives 1 exp and 0.5 money, shown as 0. That single
// exp makes it claimable, while the 0.5 exp of 180 s does not.
TEST_F(ProfileTest, IdleTimeAccruesUnderTheCapAndIgnoresAClockTurnedBack) {
  struct Case {
    const char* what;
    double accrued;
    double tick_offset;  // stored tick relative to now
    double want_sec;
    int64_t want_exp;
    int64_t want_money;
    bool claimable;
  } cases[] = {
      {"twenty hours away", 0, -20 * 3600.0, 12 * 3600.0, 120, 60, true},
      {"tick in the future", 5, 3600, 5, 0, 0, false},
      {"six minutes", 0, -360, 360, 1, 0, true},
      {"three minutes", 0, -180, 180, 0, 0, false},
      {"never ticked", 100, 0 - NOON, 100, 0, 0, false},
  };
  for (const auto& c : cases) {
    auto p = make();
    p->data["idle"]["accrued"] = c.accrued;
    // In the last row this gives a tick of 0, which reads as no tick at all: the 100 s stay 100 s
    // instead of jumping to the cap.
    p->data["idle"]["tick"] = NOON + c.tick_offset;
    Json pend = p->idle_pending();
    EXPECT_DOUBLE_EQ(pend["sec"].get<double>(), c.want_sec) << c.what;
    EXPECT_DOUBLE_EQ(pend["hours"].get<double>(), c.want_sec / 3600) << c.what;
    EXPECT_EQ(pend["exp"], c.want_exp) << c.what;
    EXPECT_EQ(pend["money"], c.want_money) << c.what;
    EXPECT_EQ(pend["claimable"], c.claimable) << c.what;
    EXPECT_DOUBLE_EQ(p->data["idle"]["tick"].get<double>(), static_cast<double>(NOON)) << c.what;
  }
}

// The cap of idle time is the catalogue's, or the one default the growth page and the idle
// popup name too when the catalogue gives none.
TEST_F(ProfileTest, IdleTimeStopsAtTheCataloguesCapOrTheDefault) {
  const struct {
    const char* idle;
    double want_hours;
  } cases[] = {
      {R"({"exp_per_hour": 10, "money_per_hour": 5, "cap_hours": 3})", 3},
      {R"({"exp_per_hour": 10, "money_per_hour": 5, "cap_hours": 1.5})", 1.5},
      {R"({"exp_per_hour": 10, "money_per_hour": 5})", static_cast<double>(Profile::IDLE_CAP_HOURS)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.idle);
    util::LogCapture quiet;
    const auto d = Data::from_tables(Json{{"IDLE", Json::parse(c.idle)}});
    Profile p(*d);
    p.data["idle"]["accrued"] = 0;
    // Thirty hours exceed both caps given in the rows, so the result is the cap itself. The 1.5 h
    // row must give 5400 s, which fails if the cap is read as a whole number.
    p.data["idle"]["tick"] = NOON - 30 * 3600.0;
    EXPECT_DOUBLE_EQ(p.idle_pending()["sec"].get<double>(), c.want_hours * 3600);
  }
}

TEST_F(ProfileTest, ClaimingEmptiesTheAccrualAndTheTickIsSteppable) {
  auto p = make();
  // The time is passed in, so two hours accrue without moving the game clock: 2 h at 10 and 5 an
  // hour give 20 and 10. The tick then lies ahead of the clock, so later queries at NOON add
  // nothing.
  p->idle_tick_at(NOON + 7200.0);
  Json got = p->idle_claim();
  EXPECT_EQ(got["exp"], 20);
  EXPECT_EQ(got["money"], 10);
  EXPECT_FALSE(p->idle_pending()["claimable"].get<bool>());
  EXPECT_TRUE(QFileInfo::exists(file(Profile::PATH)));
}

TEST_F(ProfileTest, TimeAwayAccruesWhenTheRecordIsLoaded) {
  {
    auto p = make();
    // Needed for its save. Without a file the later Profile would start blank with its tick at the
    // new time, and the three hours would give 0 instead of 30 exp.
    p->achv_unlock("first_blood");
  }
  util::game_clock().advance(3 * 3600);
  auto later = make();
  EXPECT_EQ(later->idle_pending()["exp"], 30);
}

// `streak` counts on past seven while the reward rows repeat: at streak 8 the day is (8 - 1) % 7 +
// 1 = 1. After a claim the state keeps showing the day just claimed until the date changes.
TEST_F(ProfileTest, SignInRunsSevenDaysAndStartsAgain) {
  auto p = make();
  Json st = p->signin_state();
  EXPECT_EQ(st["day"], 1);
  EXPECT_TRUE(st["can"].get<bool>());

  for (int day = 1; day <= 8; ++day) {
    OpResult r = p->signin_claim();
    ASSERT_TRUE(op_succeeded(r)) << day;
    EXPECT_EQ(r["day"], day == 8 ? 1 : day);
    EXPECT_EQ(r["streak"], day);
    EXPECT_EQ(r["row"]["day"], day == 8 ? 1 : day);
    EXPECT_EQ(r["label"], r["row"]["label"]);
    Json after = p->signin_state();
    EXPECT_FALSE(after["can"].get<bool>());
    EXPECT_TRUE(after["claimed_today"].get<bool>());
    EXPECT_EQ(after["day"], r["day"]);
    OpResult again = p->signin_claim();
    EXPECT_FALSE(op_succeeded(again));
    EXPECT_EQ(again["reason"], "今日已签到");
    util::game_clock().advance(86400);
  }
  EXPECT_EQ(p->data["signin"]["total"], 8);
}

// A streak goes on only when `last` is yesterday's key. An older date restarts it at 1, while
// `total` still grows, here from 9 to 10.
TEST_F(ProfileTest, AMissedDayRestartsTheStreak) {
  auto p = make();
  p->data["signin"] = Json{{"streak", 5}, {"last", "1970-01-01"}, {"total", 9}};
  EXPECT_EQ(p->signin_state()["day"], 1);
  OpResult r = p->signin_claim();
  EXPECT_EQ(r["streak"], 1);
  EXPECT_EQ(p->data["signin"]["total"], 10);

  p->data["signin"] = Json{{"streak", 3}, {"last", Profile::yesterday_key()}, {"total", 3}};
  EXPECT_EQ(p->signin_state()["day"], 4);
}

TEST_F(ProfileTest, TheDayTurnsAtMidnightUtc) {
  util::game_clock().set_unix(1710115199);  // 2024-03-10 23:59:59 UTC
  EXPECT_EQ(Profile::today_key(), "2024-03-10");
  EXPECT_EQ(Profile::yesterday_key(), "2024-03-09");
  util::game_clock().advance(1);
  EXPECT_EQ(Profile::today_key(), "2024-03-11");
}

TEST_F(ProfileTest, EndingsAndAchievementsAreRecordedOnce) {
  auto p = make();
  EXPECT_FALSE(p->unlock_ending(""));
  EXPECT_TRUE(p->unlock_ending("qinglang"));
  EXPECT_TRUE(p->ngplus_available());
  EXPECT_TRUE(p->ending_unlocked("qinglang"));
  EXPECT_EQ(p->endings_count(), 1);
  EXPECT_TRUE(p->achv_unlock("first_blood"));
  EXPECT_EQ(p->data["achv"]["first_blood"], "2024-03-10");

  const QByteArray written = slurp(file(Profile::PATH));
  // With the file gone, a save made by either repeated unlock would show by bringing it back.
  QFile::remove(file(Profile::PATH));
  EXPECT_FALSE(p->unlock_ending("qinglang"));
  EXPECT_FALSE(p->achv_unlock("first_blood"));
  EXPECT_FALSE(QFileInfo::exists(file(Profile::PATH)));
  put(file(Profile::PATH), written);

  p->ngplus_enter();
  // Reads everything from disk, so the ngplus of 1 below shows that ngplus_enter saved its count.
  auto again = make();
  EXPECT_TRUE(again->achv_has("first_blood"));
  EXPECT_EQ(again->achv_count(), 1);
  EXPECT_TRUE(again->ending_unlocked("qinglang"));
  EXPECT_EQ(again->data["ngplus"], 1);
}

TEST_F(ProfileTest, ADamagedRecordFallsBackToTheBackupAndIsSetAside) {
  {
    // The first unlock writes the main file; the second leaves that version in .bak. The backup is
    // one save behind, which is why the loop below asks for qinglang and not guiyin.
    auto p = make();
    p->unlock_ending("qinglang");
    p->unlock_ending("guiyin");
  }
  ASSERT_TRUE(QFileInfo::exists(file(Profile::BAK)));
  for (const char* damage : {"{ 坏", R"({"endings": {}})", R"([1, 2])"}) {
    put(file(Profile::PATH), damage);
    util::LogCapture cap;
    Profile p(catalogue());
    EXPECT_TRUE(cap.contains("[PROFILE] 正式档案不可用，已从 .bak 恢复")) << damage;
    EXPECT_TRUE(p.ending_unlocked("qinglang")) << damage;
    EXPECT_EQ(slurp(file(Profile::CORRUPT)), QByteArray(damage));
    // The damage text makes the id new in each round, since a known id would save nothing. This
    // save must not copy the damaged main file over the good backup that the next round loads.
    EXPECT_TRUE(p.achv_unlock(std::string("a_") + damage));
    EXPECT_TRUE(Json::parse(slurp(file(Profile::BAK)).toStdString(), nullptr, false).contains("idle")) << damage;
  }
}

// Each field is mended by itself. A wrong kind takes its blank value, while a fractional count is
// cut to a whole one, 2.9 to 2. With no backup on disk, the mended record is what loads.
TEST_F(ProfileTest, WrongKindsInTheRecordTakeTheirBlankValues) {
  put(file(Profile::PATH), R"({"idle": 5, "signin": {"streak": "三", "last": 7}, "ngplus": 2.9, "endings": []})");
  util::LogCapture cap;
  Profile p(catalogue());
  EXPECT_EQ(p.data["ngplus"], 2);
  EXPECT_EQ(p.data["signin"]["streak"], 0);
  EXPECT_EQ(p.data["signin"]["last"], "");
  EXPECT_TRUE(p.data["endings"].is_object());
  EXPECT_TRUE(p.data["idle"].is_object());
  EXPECT_TRUE(cap.contains("[PROFILE] 字段「signin.streak」类型异常"));
}

TEST_F(ProfileTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
  auto p = make();
  ASSERT_TRUE(p->achv_unlock("a"));
  const QByteArray before = slurp(file(Profile::PATH));
  // A directory under the temporary file's name keeps that file from being opened for writing. The
  // save fails there, before the main file is touched.
  QDir().mkpath(file(Profile::TMP));
  util::LogCapture cap;
  EXPECT_FALSE(p->save_profile());
  EXPECT_TRUE(cap.contains("[PROFILE] 档案写入失败："));
  EXPECT_EQ(slurp(file(Profile::PATH)), before);
}

// A record that holds `idle` but loads only by replacing values of the wrong kind is damaged:
// a clean backup stands in, the damaged file is set aside, the player is told, and the backup
// is still the clean record after the next save. Without a clean backup the record loads repaired
// and its first save leaves the backup alone.
TEST_F(ProfileTest, ADamagedRecordGivesWayToACleanBackupThatTheNextSaveKeeps) {
  // Every row parses as an object but has one fault: a wrong kind, a count out of range or a
  // missing `idle`. The second loop picks rows by index, so their order matters.
  const char* damaged[] = {
      R"({"idle": {"accrued": 0.0, "tick": 0.0}, "endings": []})",
      R"({"idle": {"accrued": 0.0, "tick": 0.0}, "endings": {"qinglang": true}, "achv": "全"})",
      R"({"idle": {"accrued": 0.0, "tick": 0.0}, "signin": {"streak": "三", "last": "", "total": 1}})",
      R"({"idle": [], "endings": {"qinglang": true}})",
      R"({"idle": {"accrued": 0.0, "tick": 0.0}, "ngplus": 1e300})",
      R"({"idle": {"accrued": 0.0, "tick": 0.0}, "signin": {"streak": -5, "last": "", "total": 1}})",
      R"({"endings": {"qinglang": true}, "ngplus": 2})",
  };
  const QByteArray clean =
      R"({"version":1,"endings":{"guiyin":true},"achv":{},"signin":{"streak":0,"last":"","total":0},"idle":{"accrued":0.0,"tick":0.0},"ngplus":0,"created":1.0})";
  for (const char* damage : damaged) {
    for (const char* n : {Profile::PATH, Profile::BAK, Profile::CORRUPT}) QFile::remove(file(n));
    put(file(Profile::PATH), damage);
    put(file(Profile::BAK), clean);
    util::LogCapture cap;
    Profile p(catalogue());
    EXPECT_EQ(p.take_load_notice(), "档案曾损坏，已从备份恢复") << damage;
    EXPECT_EQ(p.take_load_notice(), "") << damage;
    EXPECT_TRUE(p.ending_unlocked("guiyin")) << damage;
    EXPECT_TRUE(p.ngplus_available()) << damage;
    EXPECT_EQ(slurp(file(Profile::CORRUPT)), QByteArray(damage)) << damage;
    ASSERT_TRUE(p.achv_unlock("a_after")) << damage;
    // A save would otherwise put the old main file into .bak; here that file is the damaged one,
    // so the backup keeps its exact bytes.
    EXPECT_EQ(slurp(file(Profile::BAK)), clean) << damage;
  }
  for (const char* main : {damaged[0], damaged[4], damaged[6]}) {
    // Three backups no better than the main file: none, one that does not parse and one that
    // itself needs repair. In each case the main file is repaired and loaded.
    for (const char* bak : {static_cast<const char*>(nullptr), "{ 坏", damaged[1]}) {
      for (const char* n : {Profile::PATH, Profile::BAK, Profile::CORRUPT}) QFile::remove(file(n));
      put(file(Profile::PATH), main);
      if (bak) put(file(Profile::BAK), bak);
      util::LogCapture cap;
      Profile p(catalogue());
      EXPECT_EQ(p.take_load_notice(), "档案部分损坏，已修补后载入") << main;
      EXPECT_TRUE(p.data["endings"].is_object()) << main;
      ASSERT_TRUE(p.achv_unlock("a_first")) << main;
      EXPECT_EQ(QFileInfo::exists(file(Profile::BAK)), bak != nullptr) << main;
      if (bak) {
        EXPECT_EQ(slurp(file(Profile::BAK)), QByteArray(bak)) << main;
      }
      ASSERT_TRUE(p.achv_unlock("a_second")) << main;
      EXPECT_TRUE(Json::parse(slurp(file(Profile::BAK)).toStdString())["achv"].contains("a_first")) << main;
      EXPECT_EQ(slurp(file(Profile::CORRUPT)), QByteArray(main)) << main << ": the original is still on disk";
    }
  }
}

// A backup that loads only as a repair, behind a main file that does not load, is told as
// repaired and its bytes are kept through the saves after it.
TEST_F(ProfileTest, ADamagedBackupThatStandsInIsKeptAndToldAsRepaired) {
  const QByteArray bak = R"({"idle": {"accrued": 0.0, "tick": 0.0}, "endings": {"qinglang": true}, "achv": "88888"})";
  for (const char* main : {static_cast<const char*>(nullptr), "{ 坏"}) {
    // BAK_CORRUPT goes too, or the copy kept in the first round would satisfy the check in the
    // second.
    for (const char* n : {Profile::PATH, Profile::BAK, Profile::CORRUPT, Profile::BAK_CORRUPT}) QFile::remove(file(n));
    if (main) put(file(Profile::PATH), main);
    put(file(Profile::BAK), bak);
    util::LogCapture cap;
    Profile p(catalogue());
    EXPECT_EQ(p.take_load_notice(), "档案曾损坏，已从备份修补后载入") << (main ? main : "no main");
    EXPECT_TRUE(p.ending_unlocked("qinglang"));
    ASSERT_TRUE(p.achv_unlock("a_first"));
    ASSERT_TRUE(p.achv_unlock("a_second"));
    EXPECT_EQ(slurp(file(Profile::BAK_CORRUPT)), bak) << "the backup's bytes outlive two saves";
  }
}

// A record that lost only a field keeps what it holds; one that cannot be read at all is
// replaced by a blank record, and its bytes are kept beside it through the saves that follow.
TEST_F(ProfileTest, ARecordIsMendedFieldByFieldAndAnUnreadableOneIsKeptAside) {
  util::LogCapture quiet;
  put(file(Profile::PATH), R"({"endings": {"qinglang": true}, "achv": {"a1": "2026-01-01"}, "ngplus": 3})");
  {
    Profile p(catalogue());
    EXPECT_EQ(p.take_load_notice(), "档案部分损坏，已修补后载入");
    EXPECT_TRUE(p.ending_unlocked("qinglang"));
    EXPECT_TRUE(p.achv_has("a1"));
    EXPECT_EQ(util::get_int(p.data, "ngplus"), 3);
    EXPECT_TRUE(p.data["idle"].is_object());
  }
  // The middle text is a valid object but has no field of a profile record, so it counts as
  // unreadable. The file above also lacked `idle`, yet its known fields were enough to mend it.
  for (const char* unreadable : {"{ 坏", R"({"state": {"player": {}}})", "[1, 2]"}) {
    for (const char* n : {Profile::PATH, Profile::BAK, Profile::CORRUPT}) QFile::remove(file(n));
    put(file(Profile::PATH), unreadable);
    Profile p(catalogue());
    EXPECT_EQ(p.take_load_notice(), "档案已损坏，已换用空档案") << unreadable;
    EXPECT_EQ(p.endings_count(), 0) << unreadable;
    ASSERT_TRUE(p.achv_unlock("a_first")) << unreadable;
    ASSERT_TRUE(p.achv_unlock("a_second")) << unreadable;
    EXPECT_EQ(slurp(file(Profile::CORRUPT)), QByteArray(unreadable)) << unreadable;
  }
}

// Counts at the ends of their number kinds are held to their ranges on load and grow without wrapping.
TEST_F(ProfileTest, ExtremeNumbersAreHeldAndTheCountsStillGrow) {
  // The JSON library holds these in different kinds: a double, a signed integer and two unsigned
  // ones, the last too large for int64_t.
  for (const char* v : {"1e300", "-9223372036854775808", "9223372036854775807", "18446744073709551615"}) {
    const std::string text = std::string(R"({"idle": {"accrued": )") + v + R"(, "tick": )" + v +
                             R"(}, "signin": {"streak": )" + v + R"(, "last": "", "total": )" + v + R"(}, "ngplus": )" +
                             v + R"(, "created": )" + v + "}";
    put(file(Profile::PATH), QByteArray::fromStdString(text));
    // The saves of the previous round leave a sound backup, which would be loaded in place of the
    // extreme record.
    QFile::remove(file(Profile::BAK));
    util::LogCapture cap;
    Profile p(catalogue());
    for (const char* key : {"streak", "total"}) {
      // The fallback of -1 lies outside the accepted range, so a missing or mistyped count fails
      // as well.
      const int64_t n = util::get_int(p.data["signin"], key, -1);
      EXPECT_TRUE(n >= 0 && n <= 1'000'000'000'000) << v << " " << key;
    }
    const int64_t ng = util::get_int(p.data, "ngplus", -1);
    EXPECT_TRUE(ng >= 0 && ng <= 1'000'000'000'000) << v;
    EXPECT_TRUE(op_succeeded(p.signin_claim())) << v;
    p.ngplus_enter();
    EXPECT_GT(util::get_int(p.data, "ngplus", -1), 0) << v;
    // 1e9 s is years before NOON, so the clock also runs backwards here; the accrued time must
    // still not fall below zero.
    p.idle_tick_at(1e9);
    p.idle_pending();
    EXPECT_GE(util::get_num(p.data["idle"], "accrued", -1), 0.0) << v;
  }
}

}  // namespace yc::test
