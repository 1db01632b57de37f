/*
 * Maps ":/" paths onto a root, either the Qt resources or a folder on disk, and answers the
 * audits' questions about what lies there. Each query goes through resolve first, and an empty
 * result ends it with the same answer as a file that is not there. The root is fixed at
 * construction and nothing read is kept, so each call looks at the files afresh.
 */
#include "selfcheck/packed_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "util/text.h"

namespace yc::selfcheck {

PackedFiles::PackedFiles(QString root) : _root(std::move(root)) {}

QString PackedFiles::resolve(const std::string& path) const {
  if (!util::starts_with(path, PACKED_PREFIX)) return {};
  const std::string rest = path.substr(std::char_traits<char>::length(PACKED_PREFIX));
  // A step up would leave the packaged files when they stand in a folder on disk.
  const QString rel = QString::fromUtf8(rest.data(), qsizetype(rest.size()));
  // The path is compared step by step, so ":/a/../b" is refused while ":/a..b" passes.
  if (rel.split(QLatin1Char('/')).contains(QStringLiteral(".."))) return {};
  // Joined without a separator, so the root must end in "/": "/tmp/fx/" and ":/src/main" give
  // "/tmp/fx/src/main".
  return _root + rel;
}

std::string PackedFiles::read_src(const std::string& path) const {
  const QString at = resolve(path);
  if (at.isEmpty()) return {};
  QFile f(at);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = f.readAll();
  return std::string(bytes.constData(), size_t(bytes.size()));
}

bool PackedFiles::exists(const std::string& path) const {
  const QString at = resolve(path);
  return !at.isEmpty() && QFileInfo::exists(at);
}

int64_t PackedFiles::length(const std::string& path) const {
  const QString at = resolve(path);
  if (at.isEmpty()) return 0;
  QFile f(at);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  return f.size();
}

void PackedFiles::collect_gd(const std::string& folder, std::vector<std::string>& out) const {
  const QString at = resolve(folder);
  if (at.isEmpty()) return;
  const QDir dir(at);
  if (!dir.exists()) return;
  // The resolve above refused an empty folder, so back() has a character to read; ":/src" and
  // ":/src/" both give children such as ":/src/main".
  const std::string base = folder.back() == '/' ? folder : folder + "/";
  // Name order, folders and files mixed: a subfolder is searched where the listing meets it.
  const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  for (const QFileInfo& e : entries) {
    const std::string path = base + e.fileName().toStdString();
    if (e.isDir())
      collect_gd(path, out);
    else if (e.fileName().endsWith(QString::fromLatin1(MODULE_EXT)))
      out.push_back(path);
  }
}

std::string module_name(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t ext = std::char_traits<char>::length(MODULE_EXT);
  if (ext > 0 && name.size() > ext && name.compare(name.size() - ext, ext, MODULE_EXT) == 0)
    name.resize(name.size() - ext);
  return name;
}

}  // namespace yc::selfcheck
