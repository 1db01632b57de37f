#pragma once
// The shipped catalogue for tests that read content or run rules over it: loaded once, its
// report kept out of the test output; with an application object for timers and a few file helpers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/data.h"
#include "util/json.h"
#include "util/log.h"
#include "util/text.h"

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

// The shipped catalogue under the short name the content tests give it.
inline const Data& cat() { return shipped(); }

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

// A row without the lists that the start-up merge extends in place (a place's rumour pool, a
// person's talk groups): what a merged row shares with the row as its file holds it.
inline Json without_merged_lists(Json row) {
  if (row.is_object()) {
    row.erase("pool");
    row.erase("talks");
  }
  return row;
}

// The listed fields of every row of a table, each row printed as one JSON line.
inline std::vector<std::string> projected(const Json& rows, const std::vector<std::string>& fields) {
  std::vector<std::string> out;
  for (const Json& r : rows) {
    Json p = Json::object();
    for (const std::string& f : fields)
      if (r.contains(f)) p[f] = r.at(f);
    out.push_back(p.dump());
  }
  return out;
}

// The rows of a JSON list written in a test, each printed as one JSON line (to compare with
// `projected`).
inline std::vector<std::string> lines_of(const char* text) {
  std::vector<std::string> out;
  for (const Json& r : Json::parse(text)) out.push_back(r.dump());
  return out;
}

// Han characters of a text, punctuation and ASCII left out.
inline size_t han_count(const std::string& s) {
  size_t n = 0;
  for (char32_t c : util::to_u32(s)) n += (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
  return n;
}

// The ids of `rows` in their order.
inline std::vector<std::string> row_ids(const Json& rows) {
  std::vector<std::string> out;
  for (const Json& r : rows) out.push_back(util::get_str(r, "id"));
  return out;
}

// Index of the first merged row of `table` with `id`, or the table's size.
inline size_t index_of(const Data& data, const char* table, const std::string& id) {
  const Json& rows = data.table(table);
  for (size_t i = 0; i < rows.size(); ++i)
    if (util::get_str(rows[i], "id") == id) return i;
  return rows.size();
}

// Index of the first merged row of the shipped `table` with `id`, or the table's size.
inline size_t index_of(const char* table, const std::string& id) { return index_of(shipped(), table, id); }

// The field names of a row in their order.
inline std::vector<std::string> field_names(const Json& row) {
  std::vector<std::string> out;
  for (auto it = row.begin(); it != row.end(); ++it) out.push_back(it.key());
  return out;
}

}  // namespace yc::test
