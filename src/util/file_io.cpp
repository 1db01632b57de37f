/*
 * Replaces files in fixed steps, so that the main file changes only by the final rename.
 * `write_file_safely` reports the step that failed as a text, `write_fault_of` turns that text
 * into a value, and `write_with_backup` uses the value to decide on a second try without the
 * backup. Backups and the copying form of `keep_aside` share `copy_flushed`, which also goes
 * through a temporary file.
 */
#include "util/file_io.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>

namespace yc::util {
namespace {
// These texts double as keys: `write_fault_of` compares against them.
constexpr const char* E_OPEN = "open temporary file";
constexpr const char* E_WRITE = "write temporary file";
constexpr const char* E_FLUSH = "flush temporary file";
constexpr const char* E_READ_BACK = "read back temporary file";
constexpr const char* E_COPY_BACKUP = "copy backup";
constexpr const char* E_ROTATE_BACKUP = "rotate backup";
constexpr const char* E_RENAME = "rename temporary file";
// The stop messages in `write_file_safely` must begin with this, or `write_fault_of` falls through
// to Temp.
constexpr const char* E_STOPPED = "stopped after ";

bool fail(std::string* error, const char* what) {
  if (error) *error = what;
  return false;
}

// Flushes the folder that holds `path`, so that a rename into it survives a power cut.
void flush_folder_of(const QString& path) {
#ifdef Q_OS_UNIX
  const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
  const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: the rename is already done, so a failure here is not reported.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
#else
  (void)path;
#endif
}

bool flush_to_disk(QFile& f) {
  // Two stages are needed: Qt's buffer goes to the system first, then fsync has the system put it
  // on disk.
  if (!f.flush()) return false;
#ifdef Q_OS_UNIX
  return ::fsync(f.handle()) == 0;
#else
  return true;
#endif
}
// A copy of `from` at `to`, put on disk before it is renamed into place, as the main file is:
// nullptr when done, else the step that failed.
const char* copy_flushed(const QString& from, const QString& to) {
  const QString tmp = to + QStringLiteral(".tmp");
  // QFile::copy refuses to overwrite, so a leftover temporary file has to go first.
  QFile::remove(tmp);
  bool copied = QFile::copy(from, tmp);
  if (copied) {
    QFile f(tmp);
    copied = f.open(QIODevice::ReadWrite) && flush_to_disk(f);
  }
  if (!copied) {
    QFile::remove(tmp);
    return E_COPY_BACKUP;
  }
  if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(to).constData()) != 0) {
    QFile::remove(tmp);
    return E_ROTATE_BACKUP;
  }
  flush_folder_of(to);
  return nullptr;
}
}  // namespace

std::optional<QByteArray> read_file(const QString& path, qint64 max_bytes) {
  QFile f(path);
  if (!f.exists() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
  if (f.size() > max_bytes) return std::nullopt;
  // One byte beyond the limit is asked for, so a file that grew after the size check is still
  // refused.
  QByteArray bytes = f.read(max_bytes + 1);
  if (bytes.size() > max_bytes) return std::nullopt;
  return bytes;
}

bool write_file_safely(const QString& path, const QByteArray& bytes, const WriteOptions& opts, std::string* error) {
  auto step_ok = [&](WriteStep s) { return !opts.after_step || opts.after_step(s); };
  const QString tmp = path + QStringLiteral(".tmp");
  {
    QFile f(tmp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fail(error, E_OPEN);
    if (f.write(bytes) != bytes.size()) {
      f.close();
      QFile::remove(tmp);
      return fail(error, E_WRITE);
    }
    // A stop by the hook leaves the temporary file behind, as a crash would; the next write
    // truncates it.
    if (!step_ok(WriteStep::TempWritten)) return fail(error, "stopped after writing");
    if (!flush_to_disk(f)) {
      f.close();
      QFile::remove(tmp);
      return fail(error, E_FLUSH);
    }
    f.close();
  }
  if (!step_ok(WriteStep::TempFlushed)) return fail(error, "stopped after flushing");

  // A read-back that is missing, longer or different fails here, before the backup or the main
  // file is touched.
  auto back = read_file(tmp, static_cast<qint64>(bytes.size()) + 1);
  if (!back || *back != bytes || (opts.verify && !opts.verify(*back))) {
    QFile::remove(tmp);
    return fail(error, E_READ_BACK);
  }
  if (!step_ok(WriteStep::ReadBack)) return fail(error, "stopped after reading back");

  if (!opts.backup_path.isEmpty() && QFileInfo::exists(path)) {
    // Copy, never move: the main file stays in place until the new one replaces it.
    if (const char* failed = copy_flushed(path, opts.backup_path)) return fail(error, failed);
  }
  if (!step_ok(WriteStep::BackupRotated)) return fail(error, "stopped after rotating the backup");

  // rename() replaces the main file atomically.
  if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) != 0)
    return fail(error, E_RENAME);
  flush_folder_of(path);
  if (!step_ok(WriteStep::Renamed)) return fail(error, "stopped after renaming");
  return true;
}

WriteFault write_fault_of(const std::string& error) {
  if (error.empty()) return WriteFault::None;
  if (error == E_OPEN || error == E_WRITE || error == E_FLUSH) return WriteFault::Temp;
  if (error == E_READ_BACK) return WriteFault::ReadBack;
  if (error == E_COPY_BACKUP || error == E_ROTATE_BACKUP) return WriteFault::Backup;
  if (error == E_RENAME) return WriteFault::Rename;
  if (error.rfind(E_STOPPED, 0) == 0) return WriteFault::Stopped;
  return WriteFault::Temp;
}

BackedWrite write_with_backup(const QString& path, const QByteArray& bytes, const WriteOptions& opts) {
  BackedWrite r;
  r.ok = write_file_safely(path, bytes, opts, &r.error);
  r.fault = r.ok ? WriteFault::None : write_fault_of(r.error);
  // Only a backup fault leads to a second write; success and other failures are returned as they
  // are.
  if (r.fault != WriteFault::Backup) return r;
  r.backup_error = r.error;
  WriteOptions without = opts;
  without.backup_path.clear();
  // A successful write does not touch the error text, so the first one would otherwise remain
  // beside ok = true.
  r.error.clear();
  r.ok = write_file_safely(path, bytes, without, &r.error);
  r.fault = r.ok ? WriteFault::None : write_fault_of(r.error);
  return r;
}

namespace {
bool same_bytes(const QString& a, const QString& b) {
  QFile fa(a), fb(b);
  if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
  constexpr qint64 CHUNK = 1 << 16;
  // The sizes are equal by now, so comparing 64 KiB at a time is enough and large files are not
  // loaded whole.
  while (!fa.atEnd()) {
    if (fa.read(CHUNK) != fb.read(CHUNK)) return false;
  }
  return true;
}
}  // namespace

bool keep_aside(const QString& path, const QString& aside, bool move) {
  if (!QFileInfo::exists(path)) return false;
  if (QFileInfo::exists(aside)) {
    // These bytes are already kept, so a move only has to remove the original. Rotating here would
    // push an older, different file out of ".1".
    if (same_bytes(path, aside)) return !move || QFile::remove(path);
    const QString older = aside + QStringLiteral(".1");
    // With B at `aside` and C at `path`, B goes to ".1", on Unix replacing what was there, and C
    // then takes its place at `aside`.
    if (std::rename(QFile::encodeName(aside).constData(), QFile::encodeName(older).constData()) != 0) return false;
  }
  if (!move) return copy_flushed(path, aside) == nullptr;
  if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0) return false;
  flush_folder_of(aside);
  return true;
}

}  // namespace yc::util
