#include "util/folder_lock.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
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

QuietLock::~QuietLock() {
#ifdef Q_OS_UNIX
  if (_fd >= 0) ::close(_fd);
#endif
}

FolderLock QuietLock::take() {
#ifdef Q_OS_UNIX
  if (_fd >= 0) return FolderLock::Held;
  const int fd = ::open(QFile::encodeName(_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return FolderLock::Failed;
  // The same two locks QLockFile takes, so that either kind of holder keeps the other out.
  struct flock range = {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fcntl(fd, F_SETLK, &range) != 0) {
    const bool busy = errno == EWOULDBLOCK || errno == EAGAIN || errno == EACCES;
    ::close(fd);
    return busy ? FolderLock::Busy : FolderLock::Failed;
  }
  _fd = fd;
  return FolderLock::Held;
#else
  return FolderLock::Failed;
#endif
}

FolderLock take_folder_lock(QLockFile& lock, QuietLock* quiet) {
  if (lock.tryLock(0)) return FolderLock::Held;
  const QString path = lock.fileName();
  const QFileInfo at(path);
  if (at.exists() && !at.isFile()) return FolderLock::Blocked;
  if (lock.error() != QLockFile::LockFailedError) {
    if (!quiet) return FolderLock::Failed;
    const FolderLock held = quiet->take();
    if (held == FolderLock::Held) log_line("[SAVE] 锁文件写不进内容（磁盘已满？），改为只加锁不写入");
    return held;
  }
  if (!lock_is_orphaned(lock)) return FolderLock::Busy;
  // The removal takes the file's own lock first, so a live holder keeps its lock all the same.
  if (lock.removeStaleLockFile()) log_line("[SAVE] 数据目录的锁文件无人持有，已清除");
  if (lock.tryLock(0)) return FolderLock::Held;
  return lock.error() == QLockFile::LockFailedError ? FolderLock::Busy : FolderLock::Failed;
}

}  // namespace yc::util
