#pragma once
// The lock that keeps a second game off a data folder in use. A lock left by a run that is gone
// (an empty or unreadable lock file, or one naming a process that no longer lives or is another
// program) does not keep the player out: it is removed at once, not after QLockFile's stale time.
#include <QLockFile>
#include <QString>

#include <utility>

namespace yc::util {

enum class FolderLock {
  Held,     // this run holds the folder
  Busy,     // a live game holds it
  Blocked,  // something that is no lock file (a folder, a device …) stands at the lock's path
  Failed,   // the lock file cannot be made at all (permissions, a read-only folder …)
};

// The lock held without writing to the lock file: the advisory locks QLockFile itself takes, on
// the file opened (or made empty) as it is. It stands in when the lock file's contents cannot be
// written (a full disk), and keeps out a second game as QLockFile's lock does.
class QuietLock {
 public:
  explicit QuietLock(QString path) : _path(std::move(path)) {}
  ~QuietLock();
  QuietLock(const QuietLock&) = delete;
  QuietLock& operator=(const QuietLock&) = delete;
  // Held, Busy when another holds the file, or Failed when it cannot even be opened.
  FolderLock take();
  bool held() const { return _fd >= 0; }

 private:
  QString _path;
  int _fd = -1;
};

// Whether the lock file `lock` guards belongs to no live process of the game: a file without a
// process id, or one naming a process that is gone or runs another program.
bool lock_is_orphaned(const QLockFile& lock);

// Takes `lock` without waiting, first removing a lock that lock_is_orphaned finds left behind.
// When the lock file cannot be written, `quiet` (on the same path) is taken in its place.
FolderLock take_folder_lock(QLockFile& lock, QuietLock* quiet = nullptr);

}  // namespace yc::util
