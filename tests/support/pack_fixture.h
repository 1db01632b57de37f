#pragma once
// A folder of small files standing in for the packaged files, for the release audit and the
// package scan: files are put by their packaged paths (":/src/main"), and the reader made on the
// folder reads them as it reads the resources.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>

#include "selfcheck/packed_files.h"

namespace yc::test {

class PackFolder {
 public:
  PackFolder() { EXPECT_TRUE(_dir.isValid()); }

  // Writes the text at the packaged path, making its folders; "" makes an empty file.
  void put(const std::string& packed_path, const std::string& text) {
    const QString at = disk(packed_path);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(at).path())) << packed_path;
    QFile f(at);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << packed_path;
    f.write(text.data(), qint64(text.size()));
  }
  void remove(const std::string& packed_path) { QFile::remove(disk(packed_path)); }
  void make_folder(const std::string& packed_path) { ASSERT_TRUE(QDir().mkpath(disk(packed_path))); }

  selfcheck::PackedFiles files() const { return selfcheck::PackedFiles(_dir.path() + QStringLiteral("/")); }

 private:
  QString disk(const std::string& packed_path) const {
    return _dir.path() + QStringLiteral("/") + QString::fromStdString(packed_path.substr(2));
  }
  QTemporaryDir _dir;
};

}  // namespace yc::test
