// Every key of every row of the content files must be read by some code: a misspelt key in
// hand-written content ("hnit" for "hint") would otherwise be ignored in silence. "Read" means
// the key stands as a quoted string literal somewhere in the sources under src/; that is
// generous (a literal used for something else counts too) but honest, and needs no schema to
// keep up to date.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "util/json.h"

namespace yc::test {

using yc::Json;
namespace fs = std::filesystem;

namespace {

// The contents of the ordinary string literals of one C++ source text. Comments, character
// literals and raw strings (embedded fixtures and texts) are skipped.
void harvest_literals(const std::string& src, std::set<std::string>& out) {
  const size_t n = src.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = src[i];
    if (c == '/' && i + 1 < n && src[i + 1] == '/') {
      i = src.find('\n', i);
      if (i == std::string::npos) return;
    } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
      i = src.find("*/", i + 2);
      if (i == std::string::npos) return;
      ++i;
    } else if (c == 'R' && i + 1 < n && src[i + 1] == '"' &&
               (i == 0 || !std::isalnum(static_cast<unsigned char>(src[i - 1])))) {
      const size_t open = src.find('(', i + 2);
      if (open == std::string::npos) return;
      const std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
      i = src.find(close, open);
      if (i == std::string::npos) return;
      i += close.size() - 1;
    } else if (c == '\'') {
      for (++i; i < n && src[i] != '\''; ++i)
        if (src[i] == '\\') ++i;
    } else if (c == '"') {
      std::string lit;
      for (++i; i < n && src[i] != '"'; ++i) {
        if (src[i] == '\\' && i + 1 < n) lit += src[i++];
        lit += src[i];
      }
      out.insert(lit);
    }
  }
}

std::set<std::string> keys_read_by_code() {
  std::set<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(YC_SOURCE_DIR) / "src")) {
    const auto ext = entry.path().extension();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    harvest_literals(std::string(std::istreambuf_iterator<char>(in), {}), out);
  }
  return out;
}

// Keys of a table ("TABLE.key") that no code reads, on purpose. Keep this short; each group
// says why.
const std::set<std::string> ALLOWED = {
    // Written for the content's authors and kept in step with the rows, read by no rule or screen:
    // the glyph equal to the name, the row's own position, per-level pet figures, a danger figure,
    // and the inn's points and short-rest share (a stay charges and heals by `money_full` alone).
    "WEATHER.icon",
    "TERMS.icon",
    "TERMS.order",
    "REALMS.idx",
    "PETS.grow",
    "PHASES.danger_mod",
    "INN.ap_full",
    "INN.ap_small",
    "INN.pct_small",
    // Prices no operation charges; the self-check's price comparison walks the whole table.
    "AP_COST.comprehend",
    "AP_COST.sect_donate",
    "AP_COST.sect_war",
    // Branch keys of the echoes and retold tales are values of an outcome flag, looked up by the
    // value the run holds; the events write this one, no rule names it.
    "ECHOES.shadow",
    "RETOLD.shadow",
    // Lodging texts of the home that no screen shows it: the breakfast and the rest as written.
    "HOME_LODGE.daily_desc",
    "HOME_LODGE.rest_desc",
};

// Map tables keyed by content ids rather than by field names, with the depth of those id keys:
// a place's or person's additions, a companion's gate flag (1), a companion's line per weather
// or solar term (2). Below that depth the walk checks field names again.
const std::map<std::string, int> KEYED_BY_ID = {
    {"POOL_ADD", 1},
    {"POOL_ADD2", 1},
    {"TALKS_ADD", 1},
    {"TALKS_ADD2", 1},
    {"COMPANION_LATE_GATE", 1},
    {"COMPANION_LINES", 2},
    {"COMPANION_LINES_SB", 2},
    {"COMPANION_LINES_LATE", 2},
};

struct Walk {
  const std::set<std::string>& read;
  std::string table;
  std::vector<std::string> found;

  void row(const std::string& file, const std::string& id, const Json& v, const Json::json_pointer& at) {
    if (v.is_array()) {
      for (size_t i = 0; i < v.size(); ++i) row(file, id, v[i], at / i);
      return;
    }
    if (!v.is_object()) return;
    for (auto it = v.begin(); it != v.end(); ++it) {
      // An expansion table ("ENDINGS_ZY") is allowed what the table it joins ("ENDINGS") is.
      const std::string joins = table.substr(0, table.rfind('_'));
      if (!read.count(it.key()) && !ALLOWED.count(table + "." + it.key()) && !ALLOWED.count(joins + "." + it.key()))
        found.push_back(file + ":" + at.to_string() + " (row " + id + "): key \"" + it.key() + "\" is read by no code");
      row(file, id, it.value(), at / it.key());
    }
  }
  // A map keyed by ids `depth` levels deep: each value below the ids is walked as a row named
  // by its first id.
  void ids(const std::string& file, const Json& v, const Json::json_pointer& at, int depth,
           const std::string& id = "") {
    if (depth == 0 || !v.is_object()) {
      row(file, id, v, at);
      return;
    }
    for (auto it = v.begin(); it != v.end(); ++it)
      ids(file, it.value(), at / it.key(), depth - 1, id.empty() ? it.key() : id);
  }
};

// The keys of one content file that no code reads, each named with its table, row and place.
std::vector<std::string> unread_keys(const std::string& file, const Json& doc, const std::set<std::string>& read) {
  Walk walk{read, {}, {}};
  for (auto t = doc.begin(); t != doc.end(); ++t) {
    const Json::json_pointer table = Json::json_pointer() / t.key();
    walk.table = t.key();
    if (t.value().is_object()) {
      const auto keyed = KEYED_BY_ID.find(t.key());
      if (keyed != KEYED_BY_ID.end()) {
        walk.ids(file, t.value(), table, keyed->second);
        continue;
      }
      walk.row(file, t.key(), t.value(), table);
      continue;
    }
    if (!t.value().is_array()) continue;  // a constant (`CASE_NEED`) has no keys
    for (size_t i = 0; i < t.value().size(); ++i) {
      const Json& r = t.value()[i];
      std::string id = yc::util::to_text(yc::util::at(r, "id"));
      if (id.empty()) id = yc::util::to_text(yc::util::at(r, "ch"));
      walk.row(file, id.empty() ? std::to_string(i) : id, r, table / i);
    }
  }
  return walk.found;
}

const std::set<std::string>& code_keys() {
  static const std::set<std::string> keys = keys_read_by_code();
  return keys;
}

}  // namespace

TEST(UnreadKeys, EveryKeyOfTheShippedContentIsReadBySomeCode) {
  QDir dir(QStringLiteral(":/data"));
  const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  ASSERT_FALSE(files.isEmpty());
  std::vector<std::string> found;
  for (const QString& f : files) {
    QFile file(dir.filePath(f));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.toStdString();
    const QByteArray bytes = file.readAll();
    const Json doc = Json::parse(bytes.constData(), bytes.constData() + bytes.size());
    for (auto& line : unread_keys("data/" + f.toStdString(), doc, code_keys())) found.push_back(std::move(line));
  }
  std::string all;
  for (const auto& line : found) all += line + "\n";
  EXPECT_TRUE(found.empty()) << all;
}

// The same walk over rows with misspelt keys names each of them, at any depth, and nothing else;
// a key allowed in one table is still named in another.
TEST(UnreadKeys, AMisspeltKeyIsNamedWithItsTableAndRow) {
  const Json doc = Json::parse(R"({
    "EVENTS": [{"id": "e1", "name": "起", "options": [{"text": "好", "hnit": "x", "effects": [["money", 1]]}]},
               {"id": "e2", "nmae": "承", "icon": "承"}],
    "AP": {"cap": 60, "regen_mni": 5}
  })");
  const std::vector<std::string> want = {
      R"(data/fixture.json:/EVENTS/0/options/0 (row e1): key "hnit" is read by no code)",
      R"(data/fixture.json:/EVENTS/1 (row e2): key "nmae" is read by no code)",
      R"(data/fixture.json:/EVENTS/1 (row e2): key "icon" is read by no code)",
      R"(data/fixture.json:/AP (row AP): key "regen_mni" is read by no code)",
  };
  EXPECT_EQ(unread_keys("data/fixture.json", doc, code_keys()), want);
}

TEST(UnreadKeys, LiteralsAreTakenFromCodeNotFromCommentsOrRawStrings) {
  std::set<std::string> got;
  harvest_literals(R"SRC(
    // get_str(row, "in_comment")
    /* "in_block" */
    auto a = get_int(row, "level");  char q = '"'; auto b = R"({"in_raw": 1})";
    auto c = util::at(row, "na\"me");
  )SRC",
                   got);
  EXPECT_EQ(got, (std::set<std::string>{"level", "na\\\"me"}));
}

}  // namespace yc::test
