// The built game as a second instance on a data folder that one is already using, and the
// self-check's tidying of the scratch folders that killed runs left behind.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <map>
#include <string>

#include <sys/time.h>

#include "game_process.h"

namespace yc::test {

namespace {

// A home of its own for the game: data, config, cache and temporary folders below `home`.
QProcessEnvironment game_env(const QTemporaryDir& home) {
  // Insert replaces an inherited value in this copy only, so the test's own environment keeps its
  // HOME and TMPDIR.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home.path());
  env.insert("XDG_DATA_HOME", home.filePath("data"));
  env.insert("XDG_CONFIG_HOME", home.filePath("config"));
  env.insert("XDG_CACHE_HOME", home.filePath("cache"));
  env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
  // Nothing here creates the folder: both tests make `tmp` themselves before they start the game,
  // and the second plants its old scratch folders there.
  env.insert("TMPDIR", home.filePath("tmp"));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  return env;
}

// Every file below `dir` with its bytes and its modification time, by relative path.
std::map<std::string, std::pair<QByteArray, qint64>> files_below(const QString& dir) {
  std::map<std::string, std::pair<QByteArray, qint64>> out;
  // Hidden files count too; folders do not, so an empty folder that appears goes unnoticed.
  QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    // A file that cannot be read still gets its entry, with empty bytes. The time beside the bytes
    // shows up a file rewritten with the same content.
    out[QDir(dir).relativeFilePath(path).toStdString()] = {f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(),
                                                           QFileInfo(path).lastModified().toMSecsSinceEpoch()};
  }
  return out;
}

using yc::test::write_file;

// Sets the access and modification times of `path` to `seconds` before now. A failed assertion
// leaves only this helper, and the calling test runs on.
void age(const QString& path, qint64 seconds) {
  const qint64 when = QDateTime::currentSecsSinceEpoch() - seconds;
  const timeval times[2] = {{static_cast<time_t>(when), 0}, {static_cast<time_t>(when), 0}};
  ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0) << path.toStdString();
}

}  // namespace

TEST(SecondInstance, SaysTheGameIsRunningExitsCleanlyAndTouchesNoFile) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString player = home.filePath("data") + QStringLiteral("/砚川行记");
  for (const char* d : {"tmp", "runtime", "config", "cache"}) ASSERT_TRUE(QDir().mkpath(home.filePath(d)));
  ASSERT_TRUE(QDir().mkpath(player));
  write_file(player + "/save.json", R"({"save_version": 4, "state": {"player": {"name": "玩家本人"}, "pos": "inn"}})");
  write_file(player + "/profile.json", R"({"version": 1, "endings": {}, "idle": {"accrued": 0.0, "tick": 1.0}})");

  // Declared after `home`, so an early return destroys the process, which kills it, before the
  // folder is removed.
  QProcess first;
  first.setProcessEnvironment(game_env(home));
  first.start(QStringLiteral(YC_GAME_BINARY), {});
  ASSERT_TRUE(first.waitForStarted(60000));
  // The first instance holds the folder once its lock file is there.
  for (int i = 0; i < 600 && !QFileInfo::exists(player + "/yanchuan.lock"); ++i) QThread::msleep(100);
  // The loop also ends after 600 waits of 100 ms, about a minute, so the file is checked once
  // more.
  ASSERT_TRUE(QFileInfo::exists(player + "/yanchuan.lock"));
  // Gives the first instance time to finish its start-up writes; a later one would be blamed on
  // the second.
  QThread::msleep(1000);
  const auto before = files_below(home.filePath("data"));

  QProcess second;
  second.setProcessEnvironment(game_env(home));
  second.start(QStringLiteral(YC_GAME_BINARY), {});
  // Kept in a variable, since asserting here would skip the self-check and the orderly end of the
  // first instance.
  const bool finished = second.waitForFinished(60000);
  // Listed before the self-check starts and the first instance is killed, so neither can colour
  // the comparison.
  const auto after = files_below(home.filePath("data"));
  // A self-check works in its own scratch folder and is not locked out.
  QProcess check;
  check.setProcessEnvironment(game_env(home));
  check.start(QStringLiteral(YC_GAME_BINARY), {QStringLiteral("--lvl")});
  const bool checked = check.waitForFinished(300000);
  // Only now may the first instance go: both other runs had to meet it alive.
  first.kill();
  first.waitForFinished(60000);
  ASSERT_TRUE(finished);
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("游戏已在运行")));
  EXPECT_TRUE(before == after) << "the second instance changed a file of the data folder";
  ASSERT_TRUE(checked);
  EXPECT_EQ(check.exitCode(), 0);
  EXPECT_TRUE(QString::fromUtf8(check.readAllStandardOutput()).contains(QStringLiteral("[LVL-OK]")));
}

TEST(SelfCheckScratch, FoldersLeftByKilledRunsAreRemovedAndNoOthers) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString tmp = home.filePath("tmp");
  // Each row that stays differs from the removed one in a single respect: 600 seconds of age
  // instead of 172800, a longer ending, or another prefix.
  struct Folder {
    const char* name;
    qint64 age_sec;
    bool removed;
  } folders[] = {
      {"yanchuan-selfcheck-Ab12Cd", 2 * 86400, true},
      {"yanchuan-selfcheck-Young1", 600, false},
      {"yanchuan-selfcheck-toolongname", 2 * 86400, false},
      {"other-folder-Ab12Cd", 2 * 86400, false},
  };
  for (const Folder& f : folders) {
    // The nested file means that removal has to clear a whole tree, not just an empty folder.
    ASSERT_TRUE(QDir().mkpath(tmp + "/" + f.name + "/inner"));
    write_file(tmp + "/" + f.name + "/inner/save.json", "{}");
    // Comes last, because creating `inner` renews the folder's modification time.
    age(tmp + "/" + f.name, f.age_sec);
  }
  QProcess p;
  p.setProcessEnvironment(game_env(home));
  p.start(QStringLiteral(YC_GAME_BINARY), {QStringLiteral("--lvl")});
  ASSERT_TRUE(p.waitForFinished(300000));
  EXPECT_EQ(p.exitCode(), 0);
  // With `removed` true the folder must not exist, with false it must.
  for (const Folder& f : folders) EXPECT_EQ(QFileInfo::exists(tmp + "/" + f.name), !f.removed) << f.name;
}

}  // namespace yc::test
