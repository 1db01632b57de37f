// The reference overlay: its sections come straight from the catalogue's tables.
#include <gtest/gtest.h>

#include "root_fixture.h"
#include "screens/help_screen.h"

namespace yc::test {

namespace {

// Collects the texts of all labels with this object name anywhere below the help screen, whether
// visible or not. They come in the order of the widget tree, which the weather test relies on when
// it compares by index.
QStringList lines_named(shell::Shell& s, const QString& name) {
  QStringList out;
  for (QLabel* l : s.view->screen(QStringLiteral("help"))->findChildren<QLabel*>(name)) out << l->text();
  return out;
}

}  // namespace

TEST(HelpScreen, WeatherLinesReadTheCatalogue) {
  shell::Shell s;
  s.view->open_help();
  gui::settle();
  const QStringList lines = lines_named(s, QStringLiteral("HelpLine_WEATHER"));
  // Fatal, because the loop below indexes all five lines.
  ASSERT_EQ(lines.size(), 5);
  // Each pair is the weather's name and the start of its bracket: the signed change to travel, the
  // word for encounters, then the battle note. Rain, for example, reads +1 and 偏高.
  const std::pair<const char*, const char*> expect[] = {{"晴：", "（旅行 +0，遭遇 偏低，战斗："},
                                                        {"雨：", "（旅行 +1，遭遇 偏高，战斗："},
                                                        {"雪：", "（旅行 +2，遭遇 偏低，战斗："},
                                                        {"雾：", "（旅行 +1，遭遇 偏高，战斗："},
                                                        {"风：", "（旅行 -1，遭遇 寻常，战斗："}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(lines[i].startsWith(QString::fromUtf8(expect[i].first))) << lines[i].toStdString();
    EXPECT_TRUE(lines[i].contains(QString::fromUtf8(expect[i].second))) << lines[i].toStdString();
    EXPECT_TRUE(lines[i].endsWith(QStringLiteral("）")));
  }
  EXPECT_EQ(lines[0], QStringLiteral("晴：天朗气清，道路干爽，正是赶路的好时候。（旅行 +0，遭遇 偏低，战斗："
                                     "晴日无风无雨，交手全凭真功夫。）"));
  // One line per row of the table, so new terms need no change here, while the phases are fixed at
  // three.
  EXPECT_EQ(lines_named(s, QStringLiteral("HelpLine_TERMS")).size(),
            qsizetype(shell::catalogue().table("TERMS").size()));
  EXPECT_EQ(lines_named(s, QStringLiteral("HelpLine_PHASES")).size(), 3);
}

TEST(HelpScreen, ListsEveryArtWithItsQualityColour) {
  shell::Shell s;
  s.view->open_help();
  gui::settle();
  const QStringList tags = lines_named(s, QStringLiteral("ArtTag"));
  EXPECT_EQ(tags.size(), qsizetype(shell::catalogue().table("ARTS").size()));
  EXPECT_EQ(yc::HelpScreen::quality_key("绝世"), "gold");
  EXPECT_EQ(yc::HelpScreen::quality_key("精良"), "success");
  EXPECT_EQ(yc::HelpScreen::quality_key("传说"), "text");
  // The word turns on 1.0 exactly: 0.9 is low, 1.1 is high. These are C strings, so they are
  // compared by content and not by pointer.
  EXPECT_STREQ(yc::HelpScreen::encounter_word(0.9), "偏低");
  EXPECT_STREQ(yc::HelpScreen::encounter_word(1.1), "偏高");
  EXPECT_STREQ(yc::HelpScreen::encounter_word(1.0), "寻常");
  // The way back goes to the title it was opened from.
  s.tap(s.find<QAbstractButton>(QStringLiteral("HelpBack")));
  // isHidden looks at the screen's own flag, not at whether its parents are showing.
  EXPECT_TRUE(s.view->screen(QStringLiteral("help"))->isHidden());
}

}  // namespace yc::test
