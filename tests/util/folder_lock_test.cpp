// The data folder's lock: a lock file that no live game holds does not keep the player out,
// one that a live game holds does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <functional>

#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "util/folder_lock.h"
#include "util/log.h"

namespace yc::test {

using yc::util::FolderLock;

namespace {

// A lock file as QLockFile writes it: process id, program, host.
QByteArray lock_text(qint64 pid, const QString& program) {
  return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
}

QString this_program() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }

// The id of a process of ours that has ended and been reaped.
qint64 ended_pid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

}  // namespace

TEST(FolderLock, ALockNoLiveGameHoldsIsClearedAtOnce) {
  QProcess other;
  other.start(QStringLiteral("sleep"), {QStringLiteral("30")});
  ASSERT_TRUE(other.waitForStarted());
  struct Case {
    const char* what;
    std::function<QByteArray()> text;
  } cases[] = {
      {"empty", [] { return QByteArray(); }},
      {"no process id", [] { return QByteArray("\n\n\n"); }},
      {"a process that has ended", [] { return lock_text(ended_pid(), this_program()); }},
      {"a process running another program", [&] { return lock_text(other.processId(), this_program()); }},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("yanchuan.lock"));
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.text());
    }
    QLockFile lock(path);
    yc::util::LogCapture quiet;
    EXPECT_EQ(yc::util::take_folder_lock(lock), FolderLock::Held) << c.what;
    EXPECT_TRUE(lock.isLocked()) << c.what;
    qint64 pid = 0;
    QString host, program;
    EXPECT_TRUE(lock.getLockInfo(&pid, &host, &program)) << c.what;
    EXPECT_EQ(pid, QCoreApplication::applicationPid()) << c.what;
  }
  other.kill();
  other.waitForFinished();
}

TEST(FolderLock, ALiveHolderKeepsItsLock) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("yanchuan.lock"));
  QLockFile first(path);
  ASSERT_EQ(yc::util::take_folder_lock(first), FolderLock::Held);
  QLockFile second(path);
  EXPECT_EQ(yc::util::take_folder_lock(second), FolderLock::Busy);
  EXPECT_FALSE(second.isLocked());
  EXPECT_TRUE(first.isLocked());
  EXPECT_TRUE(QFileInfo::exists(path));
  first.unlock();
  EXPECT_EQ(yc::util::take_folder_lock(second), FolderLock::Held);
}

// On a disk too full for the lock file's contents (files may not grow: RLIMIT_FSIZE 0, in a child
// of its own) the lock is held without writing, and a second game is kept out all the same.
TEST(FolderLock, ALockFileThatCannotBeWrittenIsHeldWithoutWriting) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("yanchuan.lock"));
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit none = {0, 0};
    ::setrlimit(RLIMIT_FSIZE, &none);
    yc::util::LogCapture quiet;
    QLockFile first(path);
    yc::util::QuietLock first_quiet(path);
    if (yc::util::take_folder_lock(first) != FolderLock::Failed) ::_exit(10);  // nothing written, no fallback
    if (yc::util::take_folder_lock(first, &first_quiet) != FolderLock::Held || !first_quiet.held()) ::_exit(11);
    QLockFile second(path);
    yc::util::QuietLock second_quiet(path);
    if (yc::util::take_folder_lock(second, &second_quiet) != FolderLock::Busy) ::_exit(12);
    if (!QFileInfo::exists(path) || QFileInfo(path).size() != 0) ::_exit(13);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: the plain lock should fail, 11: the quiet one should hold, "
                                       "12: a second game should be kept out, 13: nothing should be written";
  // The empty file left behind keeps no one out once its holder is gone.
  QLockFile later(path);
  yc::util::LogCapture quiet;
  EXPECT_EQ(yc::util::take_folder_lock(later), FolderLock::Held);
}

// A plain lock held by a game keeps a quiet one out, and a quiet one keeps a plain one out.
TEST(FolderLock, APlainAndAQuietLockKeepEachOtherOut) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("yanchuan.lock"));
  {
    QLockFile plain(path);
    ASSERT_EQ(yc::util::take_folder_lock(plain), FolderLock::Held);
    yc::util::QuietLock quiet(path);
    EXPECT_EQ(quiet.take(), FolderLock::Busy);
  }
  yc::util::QuietLock quiet(path);
  ASSERT_EQ(quiet.take(), FolderLock::Held);
  QLockFile plain(path);
  yc::util::LogCapture log;
  EXPECT_EQ(yc::util::take_folder_lock(plain), FolderLock::Busy);
}

// Something that is no lock file at the lock's path is named for what it is, not cleared.
TEST(FolderLock, AFolderInTheWayIsToldAsBlocked) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("yanchuan.lock"));
  ASSERT_TRUE(QDir().mkdir(path));
  QLockFile lock(path);
  yc::util::QuietLock quiet(path);
  yc::util::LogCapture log;
  EXPECT_EQ(yc::util::take_folder_lock(lock, &quiet), FolderLock::Blocked);
  EXPECT_FALSE(log.contains("已清除"));
  EXPECT_TRUE(QFileInfo(path).isDir()) << "left as it was";
}

}  // namespace yc::test
