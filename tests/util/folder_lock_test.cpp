// The data folder's lock: a lock file that no live game holds does not keep the player out,
// one that a live game holds does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

#include "util/folder_lock.h"
#include "util/log.h"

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
