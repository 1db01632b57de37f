// The quick reader builds what the general parser builds, kind for kind, and takes nothing the
// general parser refuses.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <string>

#include "util/json_plain.h"

namespace yc::test {
namespace {

// The same kinds and values all the way down, members in the same order.
bool same(const Json& a, const Json& b) {
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_object()) {
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
      if (x.key() != y.key() || !same(x.value(), y.value())) return false;
    return true;
  }
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!same(a[i], b[i])) return false;
    return true;
  }
  return a.dump() == b.dump();
}

bool read(const std::string& text, Json& out, int depth = 64) {
  return util::read_plain_json(text.data(), text.size(), depth, out);
}

}  // namespace

TEST(PlainJson, BuildsWhatTheGeneralParserBuilds) {
  const char* const texts[] = {
      R"({})",
      R"( {"a" : [ ] , "b":{ }}  )",
      "\t{\"a\":\r\n[1,-2,0,-0,3.5,-0.0,1e3,2E-2,1.5e+2,18446744073709551615,-9223372036854775808]}\n",
      R"({"t":true,"f":false,"n":null,"s":"","e":"\"\\\/\b\f\n\r\t"})",
      R"({"侠":"青州城·夜 🌙","x":["a\"b",["c",{"d":[]}]]})",
      R"({"k":1,"j":2,"k":{"again":true}})",
      R"([1,"two",{"three":3}])",
      R"("just text")",
      R"(0.1)",
  };
  for (const char* text : texts) {
    Json quick;
    ASSERT_TRUE(read(text, quick)) << text;
    EXPECT_TRUE(same(quick, Json::parse(text))) << text << "\n" << quick.dump();
  }
  Json quick;
  ASSERT_TRUE(read(R"({"n":[5,-5,5.0]})", quick));
  EXPECT_TRUE(quick["n"][0].is_number_unsigned());
  EXPECT_TRUE(quick["n"][1].is_number_integer() && !quick["n"][1].is_number_unsigned());
  EXPECT_TRUE(quick["n"][2].is_number_float());
  EXPECT_EQ(quick["k"].dump(), "null");
}

// What the general parser refuses, the quick reader refuses too; what it reads only in its own
// way (a byte order mark, \u escapes, numbers out of range, deep nesting) is left to it.
TEST(PlainJson, LeavesEverythingElseToTheGeneralParser) {
  const std::string refused[] = {
      "",
      "{",
      "{\"a\":1,}",
      "[1,]",
      "{\"a\" 1}",
      "{a:1}",
      "{'a':1}",
      "[01]",
      "[1.]",
      "[.5]",
      "[-]",
      "[1e]",
      "[+1]",
      "[1 2]",
      "{} {}",
      "[tru]",
      "[nul]",
      "[True]",
      "/*c*/{}",
      "{}//c",
      "[\"a\nb\"]",
      "[\"a\x01\"]",
      "[\"\\x\"]",
      "[\"open]",
      "[\"\xC0\x80\"]",
      "[\"\xE0\x80\x80\"]",
      "[\"\xED\xA0\x80\"]",
      "[\"\xF4\x90\x80\x80\"]",
      "[\"\xF5\x80\x80\x80\"]",
      "[\"\x80\"]",
      "[\"\xE4\xB8\"]",
      "[\"\xFF\"]",
      std::string("[\"a\0b\"]", 6),
      "[1e400]",
  };
  for (const std::string& text : refused) {
    Json quick;
    EXPECT_FALSE(Json::accept(text)) << text;
    EXPECT_FALSE(read(text, quick)) << text;
  }
  const std::string left[] = {"\xEF\xBB\xBF{}", R"(["\u00e9"])", R"(["\ud83c\udf19"])", "[18446744073709551616]",
                              "[-9223372036854775809]", "[1e-400]",
                              // the general parser ends the text at a zero byte
                              std::string("{}\0x", 4)};
  for (const std::string& text : left) {
    Json quick;
    EXPECT_TRUE(Json::accept(text)) << text;
    EXPECT_FALSE(read(text, quick)) << text;
  }
  Json quick;
  EXPECT_TRUE(read("[[[]]]", quick, 3));
  EXPECT_FALSE(read("[[[[]]]]", quick, 3));
  EXPECT_FALSE(read(std::string(200000, '[') + std::string(200000, ']'), quick));
}

TEST(PlainJson, ReadsEveryContentFileAsTheGeneralParserDoes) {
  const QDir dir(QStringLiteral(YC_SOURCE_DIR "/data"));
  const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  for (const QString& name : files) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    Json quick;
    ASSERT_TRUE(util::read_plain_json(bytes.constData(), size_t(bytes.size()), 64, quick)) << name.toStdString();
    EXPECT_TRUE(same(quick, Json::parse(bytes.constData(), bytes.constData() + bytes.size()))) << name.toStdString();
  }
}

}  // namespace yc::test
