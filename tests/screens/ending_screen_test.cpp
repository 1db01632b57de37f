// The ending overlay: the run's statistics line, the epilogue typed at its own pace, the
// new-game-plus notice on the first ending only, and the ways on.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "kit/widgets.h"
#include "root_fixture.h"
#include "screens/ending_screen.h"

namespace yc::test {

namespace {

yc::EndingScreen* ending_of(shell::Shell& s) {
  return static_cast<yc::EndingScreen*>(s.view->screen(QStringLiteral("ending")));
}

yc::Json short_ending(const char* name, std::initializer_list<const char*> lines) {
  yc::Json e = {{"id", "test"}, {"name", name}, {"sub", "小试"}, {"epilogue", yc::Json::array()}};
  for (const char* l : lines) e["epilogue"].push_back(l);
  return e;
}

bool wait_typed(yc::EndingScreen* es) {
  return QTest::qWaitFor([es] { return !es->typing(); }, 5000);
}

}  // namespace

TEST(EndingScreen, StatisticsLineOfASeededRun) {
  shell::Shell s;
  s.new_run();
  s.game->run_state()["day"] = 12;
  s.game->run_state()["stats"] = {{"choices", 30}, {"fights", 9}, {"kills", 21}};
  s.game->run_state()["world"]["fame"] = 55;
  s.view->EndingScreen_show(shell::catalogue().ending("qinglang"));
  gui::settle();
  auto* line = s.find<QLabel>(QStringLiteral("EndingStats"));
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text(), QStringLiteral("历 12 日 · 抉择 30 次 · 战 9 场 · 斩 21 敌 · 声望 55"));
  EXPECT_TRUE(line->isVisible());
  for (const char* b : {"继 续 江 湖", "返 回 标 题", "归 隐 山 林"}) EXPECT_TRUE(s.button(QString::fromUtf8(b))) << b;
  EXPECT_EQ(s.find<QLabel>(QStringLiteral("EndingName"))->text(), QStringLiteral("青州清朗"));
}

// Every ending's subtitle, the longer ones of the later regions too, stands whole on its line.
TEST(EndingScreen, EveryEndingsSubtitleFitsItsLine) {
  shell::Shell s;
  s.new_run();
  for (const yc::Json& e : shell::catalogue().table("ENDINGS")) {
    const std::string sub = yc::util::get_str(e, "sub");
    SCOPED_TRACE(sub);
    s.view->EndingScreen_show(e);
    gui::settle();
    auto* line = s.find<QLabel>(QStringLiteral("EndingSub"));
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->text().contains(QString::fromStdString(sub)));
    EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->contentsRect().width());
    EXPECT_LE(line->mapTo(line->window(), QPoint(line->width(), 0)).x(), line->window()->width());
  }
}

// The effects are off in these tests (scale 0), yet the epilogue types one character at a time.
TEST(EndingScreen, TypesEachEpilogueFromItsFirstCharacter) {
  shell::Shell s;
  s.new_run();
  auto* es = ending_of(s);
  // Started before the typing starts, so it never reads less than the typing has had.
  QElapsedTimer since_show;
  since_show.start();
  s.view->EndingScreen_show(short_ending("甲子", {"甲。", "乙"}));
  EXPECT_EQ(es->full_text(), QStringLiteral("甲。\n\n乙\n\n"));
  EXPECT_TRUE(es->typed_text().isEmpty());
  EXPECT_TRUE(es->typing());
  EXPECT_DOUBLE_EQ(yc::EndingScreen::gap_after(U'。'), 0.12);
  EXPECT_DOUBLE_EQ(yc::EndingScreen::gap_after(U'！'), 0.12);
  EXPECT_DOUBLE_EQ(yc::EndingScreen::gap_after(U'乙'), 0.05);
  // The first character comes after its 0.05 s and the second 0.12 s after that. The text is read
  // as soon as anything is typed; a machine that stalled past the second gap may show two, and
  // only then is the count left open.
  ASSERT_TRUE(QTest::qWaitFor([es] { return !es->typed_text().isEmpty(); }, 5000));
  const qint64 seen_at = since_show.elapsed();
  EXPECT_GE(seen_at, 40) << "nothing is typed before the first gap has passed";
  EXPECT_TRUE(es->typed_text().startsWith(QStringLiteral("甲")));
  if (seen_at < 150) {
    EXPECT_EQ(es->typed_text(), QStringLiteral("甲")) << "one character after the first 0.05 s";
  }
  ASSERT_TRUE(wait_typed(es));
  EXPECT_EQ(es->typed_text(), es->full_text());

  // A second ending in the same process starts from its own first character.
  s.view->EndingScreen_show(short_ending("丙寅", {"丙丁！"}));
  EXPECT_TRUE(es->typed_text().isEmpty());
  ASSERT_TRUE(wait_typed(es));
  EXPECT_EQ(es->typed_text(), QStringLiteral("丙丁！\n\n"));
}

TEST(EndingScreen, NewGamePlusNoticeOnlyWhileOneEndingIsRecorded) {
  shell::Shell s;
  s.new_run();
  auto notice_after = [&](int endings) {
    for (const yc::Json& e : shell::catalogue().table("ENDINGS"))
      if (s.profile->endings_count() < endings) s.profile->unlock_ending(yc::util::get_str(e, "id"));
    s.view->EndingScreen_show(shell::catalogue().ending("qinglang"));
    gui::settle();
    auto* n = ending_of(s)->ngplus_note();
    return n && n->isVisible();
  };
  EXPECT_FALSE(notice_after(0));
  EXPECT_TRUE(notice_after(1));
  EXPECT_TRUE(notice_after(1)) << "shown again while the profile still holds the single ending";
  EXPECT_FALSE(notice_after(2));
}

TEST(EndingScreen, ContinueOrReturnToTheTitle) {
  shell::Shell s;
  s.new_run();
  s.game->skip_tutorial();
  s.game->run_state()["ended"] = true;
  s.view->EndingScreen_show(shell::catalogue().ending("qinglang"));
  gui::settle();
  s.tap(s.button(QStringLiteral("归 隐 山 林")));
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("title"));
  EXPECT_TRUE(yc::util::get_bool(s.game->run_state(), "ended")) << "the run stays ended";

  s.view->EndingScreen_show(shell::catalogue().ending("qinglang"));
  gui::settle();
  s.tap(s.button(QStringLiteral("继 续 江 湖")));
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("main"));
  EXPECT_FALSE(yc::util::get_bool(s.game->run_state(), "ended"));
}

}  // namespace yc::test
