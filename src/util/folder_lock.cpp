#include "util/folder_lock.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <unistd.h>
#endif

#include "util/log.h"

namespace yc::util {
namespace {

#ifdef Q_OS_LINUX
// The file name of the program `pid` runs, as QLockFile records it; empty when it cannot be read.
QString program_of(qint64 pid) {
  QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
  const QString deleted = QStringLiteral(" (deleted)");
  if (exe.endsWith(deleted)) exe.chop(deleted.size());
  return exe.isEmpty() ? QString() : QFileInfo(exe).fileName();
}
#endif

// False only when the process is surely gone or surely not the game that wrote the lock (another
// program, or a process of another user).
bool runs_lock_owner(qint64 pid, const QString& program) {
#ifdef Q_OS_UNIX
  if (::kill(static_cast<pid_t>(pid), 0) != 0) return errno != ESRCH && errno != EPERM;
#ifdef Q_OS_LINUX
  const QString now = program_of(pid);
  if (!program.isEmpty() && !now.isEmpty() && now != program) return false;
#endif
  return true;
#else
  (void)pid;
  (void)program;
  return true;
#endif
}

}  // namespace

bool lock_is_orphaned(const QLockFile& lock) {
  qint64 pid = 0;
  QString host, program;
  if (!lock.getLockInfo(&pid, &host, &program) || pid <= 0) return true;
  // A process id means nothing on another machine sharing the folder.
  if (!host.isEmpty() && host != QSysInfo::machineHostName()) return false;
  return !runs_lock_owner(pid, program);
}

FolderLock take_folder_lock(QLockFile& lock) {
  if (lock.tryLock(0)) return FolderLock::Held;
  if (lock.error() != QLockFile::LockFailedError) return FolderLock::Failed;
  if (!lock_is_orphaned(lock)) return FolderLock::Busy;
  log_line("[SAVE] 数据目录的锁文件无人持有，已清除");
  // The removal takes the file's own lock first, so a live holder keeps its lock all the same.
  lock.removeStaleLockFile();
  if (lock.tryLock(0)) return FolderLock::Held;
  return lock.error() == QLockFile::LockFailedError ? FolderLock::Busy : FolderLock::Failed;
}

}  // namespace yc::util
