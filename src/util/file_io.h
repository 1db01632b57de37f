#pragma once
// The one funnel through which the game writes its files (run, profile, sound settings, terms
// record, cloud files): a temporary file, flushed to disk, read back and checked, then renamed
// over the main file. With a backup, the previous main file is copied to the backup first, and
// the old backup is replaced only by a complete copy, so a crash between any two steps leaves
// a readable old or new file.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace yc::util {

enum class WriteStep { TempWritten, TempFlushed, ReadBack, BackupRotated, Renamed };

struct WriteOptions {
  // Where to keep a copy of the previous main file; empty for none.
  QString backup_path;
  // Checks the bytes read back from the temporary file; false stops the write.
  std::function<bool(const QByteArray&)> verify;
  // Test hook: called after each step; returning false stops the write there, as a crash would.
  std::function<bool(WriteStep)> after_step;
};

// True when the new file is in place. On failure the main file is left as it was and `error`
// names the step that failed.
bool write_file_safely(const QString& path, const QByteArray& bytes, const WriteOptions& opts = {},
                       std::string* error = nullptr);

// Which step a failed write_file_safely stopped at, from its `error` text.
enum class WriteFault { None, Temp, ReadBack, Backup, Rename, Stopped };
WriteFault write_fault_of(const std::string& error);

struct BackedWrite {
  bool ok = false;
  WriteFault fault = WriteFault::None;
  std::string error;
  // Set when the backup could not be made and the write went on without it.
  std::string backup_error;
};

// write_file_safely for files whose backup is a comfort, not a condition: when the previous
// main file cannot be copied to the backup, the old backup stays and the new file is still
// put in place.
BackedWrite write_with_backup(const QString& path, const QByteArray& bytes, const WriteOptions& opts);

// Keeps a damaged file's bytes at `aside` before anything replaces it: moved there (`move`, so
// that the next write does not rotate it into the backup) or copied (it stays in place). An
// older file at `aside` with other bytes is first moved to `aside` + ".1", so the last two
// damaged files both survive. False when the file could not be kept.
bool keep_aside(const QString& path, const QString& aside, bool move);

// The whole file, or nothing when it is missing, unreadable or larger than `max_bytes`.
std::optional<QByteArray> read_file(const QString& path, qint64 max_bytes = 64 * 1024 * 1024);

}  // namespace yc::util
