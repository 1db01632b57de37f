/*
 * Checks that files are replaced step by step without losing the old content, that reads respect a
 * size limit, and that settings are merged key by key. The write tests work on real files in a
 * temporary directory, stop the write through its after_step hook or refuse it through verify,
 * then read back the main file and its backup.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "audio/settings.h"
#include "util/file_io.h"

namespace yc::test {

using util::WriteStep;

namespace {
QByteArray slurp(const QString& p) {
  QFile f(p);
  // The marker keeps a file that can't be opened apart from an empty one.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
void put(const QString& p, const QByteArray& b) {
  // QFile closes and flushes when it goes out of scope, so the bytes are in the file once put
  // returns.
  QFile f(p);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(b);
}
}  // namespace

TEST(SafeWrite, StoppingAfterAnyStepLeavesTheOldOrTheNewFile) {
  const WriteStep steps[] = {WriteStep::TempWritten, WriteStep::TempFlushed, WriteStep::ReadBack,
                             WriteStep::BackupRotated, WriteStep::Renamed};
  for (WriteStep stop : steps) {
    QTemporaryDir dir;
    const QString main = dir.filePath("save.json"), bak = dir.filePath("save.json.bak");
    put(main, "old");
    put(bak, "older");
    util::WriteOptions o;
    o.backup_path = bak;
    // Returning false ends the write right after that step, which imitates a program that dies
    // there.
    o.after_step = [stop](WriteStep s) { return s != stop; };
    util::write_file_safely(main, "new", o);
    QByteArray m = slurp(main), b = slurp(bak);
    EXPECT_TRUE(m == "old" || m == "new") << static_cast<int>(stop);
    EXPECT_TRUE(b == "older" || b == "old") << static_cast<int>(stop);
    if (stop == WriteStep::Renamed) {
      EXPECT_EQ(m, "new");
    }
    // Relies on the enum values following the order of the steps; before the rotation the backup
    // must be untouched.
    if (static_cast<int>(stop) < static_cast<int>(WriteStep::BackupRotated)) {
      EXPECT_EQ(b, "older");
    }
  }
}

TEST(SafeWrite, FullWriteRotatesBackupAndVerifyCanRefuse) {
  QTemporaryDir dir;
  const QString main = dir.filePath("p.json"), bak = dir.filePath("p.json.bak");
  util::WriteOptions o;
  o.backup_path = bak;
  EXPECT_TRUE(util::write_file_safely(main, "one", o));
  EXPECT_FALSE(QFile::exists(bak));  // nothing to keep yet
  EXPECT_TRUE(util::write_file_safely(main, "two", o));
  EXPECT_EQ(slurp(main), "two");
  EXPECT_EQ(slurp(bak), "one");
  EXPECT_FALSE(QFile::exists(main + ".tmp"));
  EXPECT_FALSE(QFile::exists(bak + ".tmp"));  // the flushed copy was renamed into place

  // Refusal must come before either file is replaced, so "two" stays in the main file.
  o.verify = [](const QByteArray&) { return false; };
  std::string err;
  EXPECT_FALSE(util::write_file_safely(main, "three", o, &err));
  EXPECT_EQ(slurp(main), "two");
  EXPECT_FALSE(err.empty());

  EXPECT_FALSE(util::write_file_safely(dir.filePath("no/such/dir/x.json"), "x"));
}

TEST(SafeWrite, ReadRefusesOversizedFiles) {
  QTemporaryDir dir;
  put(dir.filePath("big"), QByteArray(100, 'x'));
  // The limit is inclusive: 100 bytes are refused at 99 and read at 100.
  EXPECT_FALSE(util::read_file(dir.filePath("big"), 99).has_value());
  EXPECT_EQ(util::read_file(dir.filePath("big"), 100)->size(), 100);
  EXPECT_FALSE(util::read_file(dir.filePath("none")).has_value());
}

TEST(Settings, OnlyKnownKeysOfTheRightKindAreTaken) {
  Json s = default_settings();
  EXPECT_EQ(s.dump(), R"({"theme":"shuimo","music":0.7,"sfx":0.7,"ambient":0.7,"muted":false})");
  Json in = Json::parse(R"({"theme": "rainbow", "music": 3, "sfx": "loud", "ambient": -1, "muted": 1, "extra": 5})");
  // The result counts the keys taken. Music 3 and ambient -1 are clamped to 1.0 and 0.0 and count;
  // the unknown theme, the text level, the numeric muted and the extra key don't.
  EXPECT_EQ(merge_settings(s, in), 2);
  EXPECT_EQ(s.dump(), R"({"theme":"shuimo","music":1.0,"sfx":0.7,"ambient":0.0,"muted":false})");
  EXPECT_EQ(merge_settings(s, Json::parse(R"({"theme": "zhusha", "muted": true})")), 2);
  EXPECT_EQ(s["theme"], "zhusha");
  EXPECT_EQ(s["muted"], true);
  EXPECT_EQ(merge_settings(s, Json::array()), 0);
}

}  // namespace yc::test
