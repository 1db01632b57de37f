#pragma once
// The shipped catalogue for tests that read content or run rules over it: loaded once, its
// report kept out of the test output; with an application object for timers and a few file helpers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <memory>

#include "catalogue/data.h"
#include "util/json.h"
#include "util/log.h"

namespace yc::test {

inline void ensure_app() {
  static int argc = 1;
  static char name[] = "core_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

inline QByteArray slurp(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

// The shipped catalogue, loaded once (its report is kept out of the test output).
inline const Data& shipped() {
  static std::unique_ptr<Data> d = [] {
    util::LogCapture quiet;
    return Data::load();
  }();
  return *d;
}

// The shipped content files as one object of tables, before any merge (to build a changed copy).
inline Json shipped_files() {
  Json all = Json::object();
  QDir dir(QStringLiteral(":/data"));
  for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
    QByteArray b = slurp(dir.filePath(name));
    Json doc = Json::parse(b.constData(), b.constData() + b.size(), nullptr, false);
    if (doc.is_object()) all.update(doc);
  }
  return all;
}

}  // namespace yc::test
