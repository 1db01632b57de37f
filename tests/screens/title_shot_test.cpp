// Pictures of the title as the player first sees it, at a small and a tall phone window.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>

#include "root_fixture.h"

#ifndef YC_GALLERY_DIR
#define YC_GALLERY_DIR "gallery"
#endif

namespace yc::test {

TEST(TitleShot, TitleFillsSmallAndTallWindows) {
  for (QSize size : {QSize(540, 960), QSize(1080, 2400)}) {
    shell::Options o;
    o.window = size;
    shell::Shell s(o);
    QDir().mkpath(QStringLiteral(YC_GALLERY_DIR));
    const QString path = QStringLiteral(YC_GALLERY_DIR "/title_%1x%2.png").arg(size.width()).arg(size.height());
    ASSERT_TRUE(s.view->save_png(path));
    // The whole menu and both notices lie inside the canvas.
    const QRectF canvas(QPointF(), s.view->canvas_size());
    for (const char* text : {"新 墨 · 初入江湖", "砚 台 · 设置"}) {
      QAbstractButton* b = s.button(QString::fromUtf8(text));
      ASSERT_TRUE(b);
      EXPECT_TRUE(canvas.contains(yc::kit::CanvasView::canvas_rect(b))) << text;
    }
  }
}

TEST(TitleShot, HomeWithTheGuideAfterANewGame) {
  shell::Shell s;
  s.new_game_by_title(QStringLiteral("沈孤鸿"));
  ASSERT_TRUE(s.view->tut_shown());
  QDir().mkpath(QStringLiteral(YC_GALLERY_DIR));
  ASSERT_TRUE(s.view->save_png(QStringLiteral(YC_GALLERY_DIR "/home_guide_540x960.png")));
}

// The empty-name message stands above the title, on an opaque pill, where the player reads it.
TEST(TitleShot, TheEmptyNameMessageStandsAboveTheTitle) {
  for (QSize size : {QSize(540, 960), QSize(1280, 720)}) {
    shell::Options o;
    o.window = size;
    shell::Shell s(o);
    s.tap(s.button(QStringLiteral("新 墨 · 初入江湖")));
    s.tap(s.button(QStringLiteral("入 江 湖")));
    ASSERT_TRUE(s.toast().isVisible());
    EXPECT_EQ(s.toast().text(), QStringLiteral("请先写下你的名字。"));
    QLabel* title = nullptr;
    for (QLabel* l : s.view->root()->findChildren<QLabel*>())
      if (l->text() == QStringLiteral("砚 川 行 记") && l->isVisible()) title = l;
    ASSERT_TRUE(title);
    const QRectF pill = s.toast().mapRectToScene(s.toast().boundingRect());
    EXPECT_FALSE(pill.intersects(yc::kit::CanvasView::canvas_rect(title))) << size.width() << "x" << size.height();
    EXPECT_GE(pill.top(), 0);
    gui::wait_ms(400);
    QDir().mkpath(QStringLiteral(YC_GALLERY_DIR));
    ASSERT_TRUE(s.view->save_png(
        QStringLiteral(YC_GALLERY_DIR "/title_no_name_%1x%2.png").arg(size.width()).arg(size.height())));
  }
}

// The origin chosen keeps its mark until another is chosen; 剑客 is marked from the start.
TEST(TitleShot, TheChosenOriginKeepsItsMark) {
  shell::Shell s;
  s.tap(s.button(QStringLiteral("新 墨 · 初入江湖")));
  auto marked = [&] {
    QStringList out;
    for (const char* id : {"剑客", "刀客", "游侠"})
      if (s.find<QAbstractButton>(QStringLiteral("Origin_") + QString::fromUtf8(id))
              ->text()
              .startsWith(QStringLiteral("▸")))
        out << QString::fromUtf8(id);
    return out;
  };
  EXPECT_EQ(marked(), QStringList{QStringLiteral("剑客")});
  s.tap(s.find<QAbstractButton>(QStringLiteral("Origin_刀客")));
  EXPECT_EQ(marked(), QStringList{QStringLiteral("刀客")});
  EXPECT_EQ(s.find<QAbstractButton>(QStringLiteral("Origin_刀客"))->property("kind").toString(),
            QStringLiteral("accent"));
}

// The hints under the menu show whole at every width: the new game plus one is longer than the
// page and wraps instead of losing both its ends.
TEST(TitleShot, TheMenusHintsShowWhole) {
  for (QSize size : {QSize(540, 960), QSize(1080, 2400), QSize(1200, 1600), QSize(1280, 720)}) {
    shell::Options o;
    o.window = size;
    shell::Shell s(o);
    s.profile->unlock_ending(yc::util::get_str(s.game->data().table("ENDINGS")[0], "id"));
    s.view->show_tab(QStringLiteral("title"));
    gui::settle();
    int seen = 0;
    for (QLabel* l : s.view->root()->findChildren<QLabel*>()) {
      if (!l->isVisible() || !l->text().startsWith(QStringLiteral("继承最强3门武学"))) continue;
      ++seen;
      const int need = l->hasHeightForWidth() ? l->heightForWidth(l->width()) : l->sizeHint().height();
      EXPECT_GE(l->height(), need) << size.width();
      EXPECT_TRUE(l->wordWrap() || l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width())
          << size.width();
    }
    EXPECT_EQ(seen, 1) << size.width();
  }
}

}  // namespace yc::test
