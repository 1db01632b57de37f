#pragma once
// The lock that keeps a second game off a data folder in use. A lock left by a run that is gone
// (an empty or unreadable lock file, or one naming a process that no longer lives or is another
// program) does not keep the player out: it is removed at once, not after QLockFile's stale time.
#include <QLockFile>

namespace yc::util {

enum class FolderLock {
  Held,    // this run holds the folder
  Busy,    // a live game holds it
  Failed,  // the lock file cannot be made at all (permissions, a read-only folder …)
};

// Whether the lock file `lock` guards belongs to no live process of the game: a file without a
// process id, or one naming a process that is gone or runs another program.
bool lock_is_orphaned(const QLockFile& lock);

// Takes `lock` without waiting, first removing a lock that lock_is_orphaned finds left behind.
FolderLock take_folder_lock(QLockFile& lock);

}  // namespace yc::util
