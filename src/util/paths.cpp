/*
 * Works out the data folder afresh on each call, so setting or clearing the override takes effect
 * at the next lookup.
 */
#include "util/paths.h"

#include <QDir>
#include <QStandardPaths>

namespace yc::util {
namespace {
QString& override_dir() {
  static QString d;
  return d;
}
}  // namespace

QString player_data_dir() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

QString data_dir() {
  QString d = override_dir().isEmpty() ? player_data_dir() : override_dir();
  // Qt answers an empty path when it finds no location; nothing is created then.
  if (!d.isEmpty()) QDir().mkpath(d);
  return d;
}

QString data_path(const QString& name) { return QDir(data_dir()).filePath(name); }

void set_data_dir_override(const QString& dir) { override_dir() = dir; }
void clear_data_dir_override() { override_dir().clear(); }

}  // namespace yc::util
