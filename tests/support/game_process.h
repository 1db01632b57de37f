#pragma once
// For the tests that start the built game: files laid out in its folders before a run.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace yc::test {

// Writes `bytes` to `path` in place of what was there; a file that cannot be written fails the test.
inline void write_file(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

}  // namespace yc::test
