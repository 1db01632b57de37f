#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRawFont>
#include <set>

#include "util/json.h"
#include "util/text.h"

namespace {
// Symbols the game's face lacks; they are drawn from DejaVu. Keep this list short.
const std::u32string FALLBACK = U"";

void collect(const yc::Json& v, std::set<char32_t>& out) {
  if (v.is_string()) {
    for (char32_t c : yc::util::to_u32(v.get_ref<const std::string&>())) out.insert(c);
  } else if (v.is_array() || v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (v.is_object())
        for (char32_t c : yc::util::to_u32(it.key())) out.insert(c);
      collect(it.value(), out);
    }
  }
}
}  // namespace

TEST(Fonts, PackagedFacesAndLicenceAreInTheResources) {
  for (const char* f : {":/assets/fonts/LXGWWenKai-Regular.ttf", ":/assets/fonts/LXGWWenKai-Medium.ttf"}) {
    QRawFont font(QString::fromLatin1(f), 20);
    EXPECT_TRUE(font.isValid()) << f;
  }
  QFile licence(":/assets/fonts/OFL.txt");
  ASSERT_TRUE(licence.open(QIODevice::ReadOnly));
  EXPECT_GE(licence.size(), 1000);
  EXPECT_TRUE(licence.readAll().contains("SIL OPEN FONT LICENSE"));
}

TEST(Fonts, EveryCharacterOfTheContentIsInTheRegularFace) {
  QRawFont regular(QStringLiteral(":/assets/fonts/LXGWWenKai-Regular.ttf"), 20);
  ASSERT_TRUE(regular.isValid());
  QDir dir(QStringLiteral(":/data"));
  const auto files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  ASSERT_FALSE(files.isEmpty());
  for (const QString& name : files) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    yc::Json doc = yc::Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << name.toStdString();
    std::set<char32_t> chars;
    collect(doc, chars);
    std::u32string missing;
    for (char32_t c : chars) {
      if (c < 0x20) continue;
      if (FALLBACK.find(c) != std::u32string::npos) continue;
      if (!regular.supportsCharacter(static_cast<uint>(c))) missing.push_back(c);
    }
    EXPECT_TRUE(missing.empty()) << name.toStdString() << " 中字体缺字：" << yc::util::from_u32(missing);
  }
}
