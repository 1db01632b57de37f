// The glossary of the writing guide, enforced on the shipped content: every player-facing text
// of data/ (any text that holds a Chinese character: prose, names, descriptions, option labels,
// talk lines, briefs, stage texts, epilogues …) must avoid the words of the guide's "not"
// column and must not show a content id. Money is 两 / 银两 only, so a numeral followed by 文
// or 贯 fails (文书 and 贯通 pass); 金币, 体力, 精力, 经验值, 兜帽 and 旗标 fail anywhere; HP, MP
// and snake_case ids (m2_done, bandit_chief) fail as stand-alone ASCII words.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "util/json.h"
#include "util/text.h"

namespace yc::test {

using yc::Json;

namespace {

// One finding: file, table, row, field path and the offending word.
struct Hit {
  std::string file, table, row, field, word;
  std::string line() const { return file + " / " + table + " / row " + row + " / " + field + ": 「" + word + "」"; }
};

// Texts that may keep a banned word. Each entry names file, table, row and word exactly.
struct Allow {
  const char* file;
  const char* table;
  const char* row;
  const char* word;
  const char* why;
};

// Texts that the game's design quotes word for word and that break a rule. None at present;
// an entry here needs the quoted source named in `why`.
const std::vector<Allow> kQuoted = {};

// Rows that still hold a banned word while their rewrite is under way; each line names the row
// and goes in the commit that rewrites it (a stale entry fails). None at present.
const std::vector<Allow> kTemporary = {};

bool is_han(char32_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF); }
bool is_word_char(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool is_numeral(char32_t c) {
  static const std::u32string numerals = U"0123456789０１２３４５６７８９零一二三四五六七八九十百千万几数半";
  return numerals.find(c) != std::u32string::npos;
}

// The banned words of one text: wrong-currency money first, then the listed words, then ASCII words.
std::vector<std::string> banned_words(const std::string& text) {
  const std::u32string s = yc::util::to_u32(text);
  std::vector<std::string> out;
  bool han = false;
  for (char32_t c : s) han = han || is_han(c);
  if (!han) return out;  // ids, keys and template codes: not player-facing prose
  // Money in the wrong currency: a numeral, optional blanks, then 文 or 贯.
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != U'文' && s[i] != U'贯') continue;
    size_t j = i;
    while (j > 0 && s[j - 1] == U' ') --j;
    if (j > 0 && is_numeral(s[j - 1])) out.push_back(yc::util::from_u32(s.substr(j - 1, i - j + 2)));
  }
  for (const char32_t* w : {U"金币", U"体力", U"精力", U"经验值", U"兜帽", U"旗标"}) {
    if (s.find(w) != std::u32string::npos) out.push_back(yc::util::from_u32(w));
  }
  // Stand-alone ASCII words: HP, MP, and snake_case ids (lower-case, at least one underscore).
  for (size_t i = 0; i < s.size();) {
    if (!is_word_char(s[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < s.size() && is_word_char(s[j])) ++j;
    const std::u32string w = s.substr(i, j - i);
    bool lower = true, underscore = false;
    for (char32_t c : w) {
      lower = lower && !(c >= 'A' && c <= 'Z');
      underscore = underscore || c == '_';
    }
    const bool snake =
        lower && underscore && w.front() != '_' && w.back() != '_' && !(w.front() >= '0' && w.front() <= '9');
    if (w == U"HP" || w == U"MP" || snake) out.push_back(yc::util::from_u32(w));
    i = j;
  }
  return out;
}

std::string row_key(const Json& row, size_t index) {
  if (row.is_object()) {
    for (const char* k : {"id", "ch", "name"}) {
      auto it = row.find(k);
      if (it != row.end() && it->is_string()) return it->get<std::string>();
    }
  }
  return "#" + std::to_string(index);
}

void walk(const Json& v, const std::string& field, const Hit& where, std::vector<Hit>& out) {
  if (v.is_string()) {
    for (auto& w : banned_words(v.get<std::string>())) {
      Hit h = where;
      h.field = field;
      h.word = w;
      out.push_back(h);
    }
  } else if (v.is_array()) {
    for (size_t i = 0; i < v.size(); ++i) walk(v[i], field + "[" + std::to_string(i) + "]", where, out);
  } else if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it)
      walk(it.value(), field.empty() ? it.key() : field + "." + it.key(), where, out);
  }
}

// Every finding of one content file; a table that is one object counts as one row of its name.
std::vector<Hit> scan(const std::string& file, const Json& doc) {
  std::vector<Hit> out;
  for (auto t = doc.begin(); t != doc.end(); ++t) {
    Hit where{file, t.key(), "", "", ""};
    if (t.value().is_array()) {
      for (size_t i = 0; i < t.value().size(); ++i) {
        where.row = row_key(t.value()[i], i);
        walk(t.value()[i], "", where, out);
      }
    } else {
      where.row = t.key();
      walk(t.value(), "", where, out);
    }
  }
  return out;
}

bool allows(const Allow& a, const Hit& h) {
  return h.file == a.file && h.table == a.table && h.row == a.row && h.word == a.word;
}

}  // namespace

TEST(Glossary, TheScannerKnowsMoneyFromWordsAndIdsFromProse) {
  using V = std::vector<std::string>;
  EXPECT_EQ(banned_words("住店一夜三十文，另付 5 文茶钱。"), (V{"十文", "5 文"}));
  EXPECT_EQ(banned_words("递过一纸文书，纸上的文字潦草；贯通经脉，鱼贯而入。"), V{});
  EXPECT_EQ(banned_words("腰缠万贯的商人花了三贯钱。"), (V{"万贯", "三贯"}));
  EXPECT_EQ(banned_words("回复体力与精力，赚取经验值和金币，戴上兜帽，设下旗标。"),
            (V{"金币", "体力", "精力", "经验值", "兜帽", "旗标"}));
  EXPECT_EQ(banned_words("气血 HP 见底，内力 MP 不足；PHP 与 HPX 不算。"), (V{"HP", "MP"}));
  EXPECT_EQ(banned_words("完成 m2_done 之后去 bandit_chief 那里；m5 与 _once_ 不算。"), (V{"m2_done", "bandit_chief"}));
  EXPECT_EQ(banned_words("m2_done"), V{}) << "an id alone is a key, not prose";
  EXPECT_EQ(banned_words("三十两银子，一百两银票。"), V{});
}

TEST(Glossary, AFindingNamesFileTableRowAndWord) {
  const Json doc = Json::parse(R"({
    "EVENTS": [
      {"id": "e1", "text": ["住店三十文。"], "options": [{"text": "设下旗标", "cond": [], "effects": [["flag", "a_b", 1]]}]},
      {"id": "e2", "text": ["平安无事。"]}
    ],
    "INN": {"desc": "恢复体力"}
  })");
  std::vector<std::string> lines;
  for (const Hit& h : scan("fixture.json", doc)) lines.push_back(h.line());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "fixture.json / EVENTS / row e1 / text[0]: 「十文」",
                       "fixture.json / EVENTS / row e1 / options[0].text: 「旗标」",
                       "fixture.json / INN / row INN / desc: 「体力」",
                   }));
}

TEST(Glossary, TheShippedContentSpeaksTheGlossary) {
  QDir dir(QStringLiteral(":/data"));
  const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  ASSERT_FALSE(files.isEmpty());
  std::vector<Hit> hits;
  for (const QString& f : files) {
    QFile file(dir.filePath(f));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.toStdString();
    const QByteArray bytes = file.readAll();
    const Json doc = Json::parse(bytes.constData(), bytes.constData() + bytes.size());
    for (Hit& h : scan(f.toStdString(), doc)) hits.push_back(std::move(h));
  }
  std::vector<Allow> allowed = kQuoted;
  allowed.insert(allowed.end(), kTemporary.begin(), kTemporary.end());
  std::set<size_t> used;
  std::string bad;
  for (const Hit& h : hits) {
    bool ok = false;
    for (size_t i = 0; i < allowed.size(); ++i) {
      if (allows(allowed[i], h)) {
        ok = true;
        used.insert(i);
      }
    }
    if (!ok) bad += h.line() + "\n";
  }
  EXPECT_TRUE(bad.empty()) << "banned words or ids in player-facing text:\n" << bad;
  std::string stale;
  for (size_t i = 0; i < allowed.size(); ++i) {
    if (!used.count(i))
      stale += std::string(allowed[i].file) + " / " + allowed[i].table + " / row " + allowed[i].row + ": 「" +
               allowed[i].word + "」\n";
  }
  EXPECT_TRUE(stale.empty()) << "allowances that match nothing any more (delete them):\n" << stale;
}

}  // namespace yc::test
