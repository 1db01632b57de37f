#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGlyphRun>
#include <QRawFont>
#include <QResource>
#include <QTextLayout>
#include <set>

#include "gui.h"

#include "util/json.h"
#include "util/text.h"

namespace yc::test {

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
// The family of the face that draws each character of a text laid out in a font; "" for a
// character no glyph run covers.
std::vector<QString> faces_drawing(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  while (layout.createLine().isValid()) {
  }
  layout.endLayout();
  std::vector<QString> out;
  for (const QGlyphRun& run : layout.glyphRuns())
    for (quint32 idx : run.glyphIndexes()) out.push_back(idx ? run.rawFont().familyName() : QString());
  return out;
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

TEST(Fonts, EveryCharacterOfTheContentIsInBothFaces) {
  QRawFont regular(QStringLiteral(":/assets/fonts/LXGWWenKai-Regular.ttf"), 20);
  QRawFont medium(QStringLiteral(":/assets/fonts/LXGWWenKai-Medium.ttf"), 20);
  ASSERT_TRUE(regular.isValid());
  ASSERT_TRUE(medium.isValid());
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
      if (!regular.supportsCharacter(static_cast<uint>(c)) || !medium.supportsCharacter(static_cast<uint>(c)))
        missing.push_back(c);
    }
    EXPECT_TRUE(missing.empty()) << name.toStdString() << " 中字体缺字：" << yc::util::from_u32(missing);
  }
}

// The faces are cut down to what the game can show; a character of the content and one that is
// only in GB2312 (as a name the player types may be) are still drawn by the game's own faces, in
// both weights: the medium face draws what it holds, the regular face the rest.
TEST(Fonts, ContentAndGb2312CharactersDrawWithTheGameFace) {
  yc::Ui& ui = gui::fresh_ui();
  const QString regular = ui.font_reg().family(), medium = ui.font_med().family();
  ASSERT_TRUE(regular.contains(QStringLiteral("WenKai"))) << regular.toStdString();
  struct Case {
    const char* what;
    const char* text;
    bool bold;
    bool in_medium;
  };
  const Case cases[] = {{"content", "青州城", false, false},
                        {"content", "青州城", true, true},
                        {"GB2312 only", "鳖黪", false, false},
                        {"GB2312 only", "鳖黪", true, false}};
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    const auto faces = faces_drawing(text, ui.font(28, c.bold));
    ASSERT_EQ(faces.size(), size_t(text.size())) << c.what;
    for (const QString& f : faces)
      EXPECT_EQ(f, c.in_medium ? medium : regular) << c.what << (c.bold ? " bold" : " regular");
  }
  EXPECT_EQ(ui.font_med().weight(), QFont::Bold);
  // Read in place from the binary, never unpacked into memory.
  for (const char* f : {":/assets/fonts/LXGWWenKai-Regular.ttf", ":/assets/fonts/LXGWWenKai-Medium.ttf"})
    EXPECT_EQ(QResource(QString::fromLatin1(f)).compressionAlgorithm(), QResource::NoCompression) << f;
}

}  // namespace yc::test
