// The canvas window: its size follows the window's aspect, it maps points both ways, it is
// captured as the player sees it and it ticks frames only while asked.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QFrame>
#include <QGraphicsProxyWidget>
#include <QPainter>
#include <QPixmapCache>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "gui.h"
#include "kit/widgets.h"
#include "platform/platform.h"

namespace yc::test {

using yc::kit::CanvasView;

TEST(Canvas, WidthIsAlways1080AndHeightFollowsTheWindow) {
  struct Case {
    QSize window;
    double height, k;
  } cases[] = {{{540, 960}, 1920, 0.5},         {{1080, 1920}, 1920, 1.0},    {{1080, 2400}, 2400, 1.0},
               {{1440, 3120}, 2340, 4.0 / 3},   {{720, 1280}, 1920, 2.0 / 3}, {{1200, 1600}, 1440, 10.0 / 9},
               {{1000, 1777}, 1919, 1.0 / 1.08}};
  auto v = gui::view();
  EXPECT_EQ(v->size(), QSize(540, 960));
  EXPECT_EQ(v->canvas_size(), QSizeF(1080, 1920));
  // The window already stands at 540x960 and the second case keeps the canvas at 1920, so the
  // height changes only in the last five cases: 2400, 2340, 1920, 1440, 1919. That is where the
  // lower bound of 5 after the loop comes from.
  QSignalSpy resized(v.get(), &CanvasView::canvas_resized);
  for (const auto& c : cases) {
    v->resize(c.window);
    gui::settle();
    EXPECT_EQ(v->canvas_size(), QSizeF(1080, c.height)) << c.window.width() << "x" << c.window.height();
    EXPECT_DOUBLE_EQ(v->scale_k(), c.k);
    EXPECT_EQ(v->root()->size(), QSize(1080, int(c.height)));
    EXPECT_EQ(v->modal_root()->size(), QSize(1080, int(c.height)));
    EXPECT_EQ(v->scene()->sceneRect(), QRectF(0, 0, 1080, c.height));
    // A point with fractions shows that neither mapping rounds to whole pixels on the way.
    const QPointF p(777.5, 1234.25);
    const QPointF back = v->window_to_canvas(v->canvas_to_window(p));
    EXPECT_NEAR(back.x(), p.x(), 1e-9);
    EXPECT_NEAR(back.y(), p.y(), 1e-9);
    EXPECT_NEAR(v->canvas_to_window(QPointF(1080, 0)).x(), c.window.width(), 1e-9);
    const QImage shot = v->capture();
    // A capture is measured in window pixels, not canvas pixels.
    EXPECT_EQ(shot.size(), c.window);
  }
  EXPECT_GE(resized.count(), 5);
}

// The seven phone sizes of the fit checks keep the window's aspect; a window wider than 3:4
// shows the squarest canvas, 1080 x 1440, scaled to its height and centred between margins in
// the theme's background.
TEST(Canvas, FitSizesKeepTheAspectAndWideWindowsCentreTheSquarestCanvas) {
  // left is the margin on each side in window pixels, (window width - 1080 * k) / 2. For 1280x720
  // the canvas height stops at 1440, so k = 720 / 1440 = 0.5, the canvas is 540 wide and (1280 -
  // 540) / 2 = 370 is left over.
  struct Case {
    QSize window;
    double height, k, left;
  } cases[] = {{{1080, 1920}, 1920, 1.0, 0},      {{1080, 2400}, 2400, 1.0, 0},
               {{1080, 2160}, 2160, 1.0, 0},      {{1080, 2520}, 2520, 1.0, 0},
               {{1440, 3120}, 2340, 4.0 / 3, 0},  {{720, 1280}, 1920, 2.0 / 3, 0},
               {{1200, 1600}, 1440, 10.0 / 9, 0}, {{1280, 720}, 1440, 0.5, 370},
               {{1920, 1080}, 1440, 0.75, 555},   {{1000, 1000}, 1440, 1000.0 / 1440, 125}};
  auto& ui = gui::fresh_ui();
  ui.apply_theme("yexing");
  auto v = gui::view();
  // The view does not learn the colour from apply_theme here; it is handed over, and the margins
  // are checked against it below.
  v->set_background(ui.c("bg"));
  for (const auto& c : cases) {
    const QString at = QStringLiteral("%1x%2").arg(c.window.width()).arg(c.window.height());
    v->resize(c.window);
    gui::settle();
    EXPECT_EQ(v->canvas_size(), QSizeF(1080, c.height)) << at.toStdString();
    EXPECT_EQ(v->root()->size(), QSize(1080, int(c.height))) << at.toStdString();
    EXPECT_NEAR(v->scale_k(), c.k, 1e-9) << at.toStdString();
    EXPECT_NEAR(v->canvas_to_window({0, 0}).x(), c.left, 0.5) << at.toStdString();
    EXPECT_NEAR(v->canvas_to_window({1080, c.height}).x(), c.window.width() - c.left, 0.5) << at.toStdString();
    EXPECT_NEAR(v->canvas_to_window({0, c.height}).y(), c.window.height(), 0.5) << at.toStdString();
    const QPointF back = v->window_to_canvas(v->canvas_to_window({540, 700}));
    EXPECT_NEAR(back.x(), 540, 1e-6);
    EXPECT_NEAR(back.y(), 700, 1e-6);
    // Only wide windows have margins to sample. The pixel is taken halfway across each margin, for
    // example x = 185 of 370, well away from the canvas edge.
    if (c.left > 2) {
      const QImage shot = v->capture();
      EXPECT_EQ(shot.pixelColor(int(c.left / 2), c.window.height() / 2), QColor("#0e0e13")) << at.toStdString();
      EXPECT_EQ(shot.pixelColor(c.window.width() - int(c.left / 2), c.window.height() / 2), QColor("#0e0e13"));
    }
  }
  // The Ui is held by reference and outlives this test, so the theme is put back by hand.
  ui.apply_theme("shuimo");
}

// A desktop window opens portrait and within the screen's free height.
TEST(Canvas, TheDesktopWindowOpensAtASizeTheScreenHolds) {
  // The expected heights are the available height less 48, capped at 960, and the width is 9/16 of
  // that, rounded: 728 - 48 = 680 and 680 * 9 / 16 = 382.5, opened as 383. An empty available size
  // gives the full 540x960.
  struct Case {
    QSize available, open;
  } cases[] = {{{1920, 1040}, {540, 960}},
               {{1280, 720}, {378, 672}},
               {{1366, 728}, {383, 680}},
               {{800, 600}, {311, 552}},
               {{0, 0}, {540, 960}}};
  for (const auto& c : cases) {
    const QSize s = CanvasView::open_size(c.available);
    EXPECT_EQ(s, c.open) << c.available.width() << "x" << c.available.height();
    // The empty size is left out because its 960 fallback cannot lie within a height of zero.
    if (c.available.height() > 0) {
      EXPECT_LE(s.height(), c.available.height() - CanvasView::WINDOW_FRAME_ALLOWANCE);
    }
    EXPECT_GT(s.height(), s.width());
  }
}

TEST(Canvas, PerformanceSettingsOfTheDesign) {
  auto v = gui::view();
  // In this mode QGraphicsView schedules no repaint of its own when the scene changes, so every
  // change has to ask the viewport for its update.
  EXPECT_EQ(v->viewportUpdateMode(), QGraphicsView::NoViewportUpdate);
  // The limit counts kilobytes. A device-coordinate cache lives in QPixmapCache, and a full
  // 1440x3120 window at four bytes a pixel needs about 17,550 KB, more than Qt's default of
  // 10,240.
  EXPECT_GE(QPixmapCache::cacheLimit(), 64 * 1024);
  EXPECT_EQ(v->content_proxy()->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
  // Scenery behind the content, at Z_ENV_BACK, can show only if the root widget does not fill its
  // own background.
  EXPECT_TRUE(v->root()->testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_LT(v->content_proxy()->zValue(), CanvasView::Z_ENV_FRONT);
  EXPECT_GT(v->content_proxy()->zValue(), CanvasView::Z_ENV_BACK);
  EXPECT_GT(v->modal_proxy()->zValue(), CanvasView::Z_ENV_FRONT);
  // Measured: keeping the cache while a list is dragged is the faster of the two.
  v->set_scrolling(true);
  EXPECT_EQ(v->content_proxy()->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
  v->set_scrolling(false);
  EXPECT_EQ(v->content_proxy()->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
}

TEST(Canvas, ModalLayerStandsOnlyWhileSomethingIsUpOnIt) {
  auto v = gui::view();
  EXPECT_FALSE(v->modal_proxy()->isVisible());
  // A child created under a parent stays hidden until show() is called, so its mere existence must
  // not raise the layer.
  QWidget* a = new QWidget(v->modal_root());
  QWidget* b = new QWidget(v->modal_root());
  EXPECT_FALSE(v->modal_proxy()->isVisible());
  a->show();
  b->show();
  EXPECT_TRUE(v->modal_proxy()->isVisible());
  a->hide();
  EXPECT_TRUE(v->modal_proxy()->isVisible());
  // Deleting a visible widget has to count as hiding it, or the empty layer would stay up.
  delete b;
  EXPECT_FALSE(v->modal_proxy()->isVisible());
  // The geometry is set so that the canvas point (500, 500) falls inside the widget.
  a->setGeometry(0, 0, 1080, 1920);
  a->show();
  EXPECT_EQ(v->widget_at({500, 500}), a);
  delete a;
  EXPECT_FALSE(v->modal_proxy()->isVisible());
  EXPECT_EQ(v->widget_at({500, 500}), nullptr);
}

TEST(Canvas, FramesTickOnlyWhileHeld) {
  auto v = gui::view();
  QSignalSpy frames(v.get(), &CanvasView::frame);
  gui::wait_ms(60);
  EXPECT_EQ(frames.count(), 0);
  QObject holder;
  v->hold_frames(&holder);
  // Holding twice with the same object counts once: the single release below has to stop the
  // ticking.
  v->hold_frames(&holder);
  EXPECT_TRUE(gui::wait_until([&] { return frames.count() >= 3; }));
  EXPECT_GT(frames.last().at(0).toDouble(), 0.0);
  v->release_frames(&holder);
  const int seen = frames.count();
  gui::wait_ms(60);
  // One frame already on its way when the hold is released may still arrive.
  EXPECT_LE(frames.count(), seen + 1);
  EXPECT_FALSE(v->frames_running());
  {
    QObject brief;
    // The holder dies without releasing, and its hold has to go with it.
    v->hold_frames(&brief);
  }
  gui::wait_ms(40);
  EXPECT_FALSE(v->frames_running());
}

TEST(Canvas, CaptureShowsTheThemedBackgroundAndTheWidgets) {
  auto& ui = gui::fresh_ui();
  auto v = gui::view();
  ui.apply_theme("yexing");
  v->set_background(ui.c("bg"));
  QFrame* card = ui.card();
  card->setParent(v->root());
  card->setGeometry(100, 100, 400, 300);
  // Changing a widget's parent hides it, so it needs show() even under a visible root.
  card->show();
  gui::settle();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("shot.png"));
  ASSERT_TRUE(v->save_png(path));
  QImage img(path);
  ASSERT_EQ(img.size(), QSize(540, 960));
  // Image pixels are window pixels at half scale: (400, 800) is canvas (800, 1600), bare
  // background, and (150, 100) is canvas (300, 200), inside the card.
  EXPECT_EQ(img.pixelColor(400, 800), QColor("#0e0e13"));
  EXPECT_EQ(img.pixelColor(150, 100), QColor("#17171f"));
  ui.apply_theme("shuimo");
}

namespace {
// Counts the paints a widget receives.
class PaintCount : public QObject {
 public:
  int paints = 0;
  // The dirty rectangle of the latest paint only, in the watched widget's own pixels.
  QRect last;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      ++paints;
      last = static_cast<QPaintEvent*>(e)->rect();
    }
    // Returning false lets the paint go on to the widget; true would swallow it and leave the
    // window stale.
    return false;
  }
};
}  // namespace

TEST(Canvas, AChangedWidgetIsRepaintedWithoutAnyAnimationRunning) {
  auto& ui = gui::fresh_ui();
  auto v = gui::view();
  yc::kit::Label* l = ui.label(QStringLiteral("第一日"));
  l->setParent(v->root());
  l->setGeometry(100, 200, 400, 60);
  l->show();
  gui::settle();
  PaintCount count;
  // Installed after settling, so the paints of the first layout are not counted.
  v->viewport()->installEventFilter(&count);
  l->setText(QStringLiteral("第二日"));
  EXPECT_TRUE(gui::wait_until([&] { return count.paints >= 1; }));
  // The label covers canvas (100, 200) to (500, 260), which at half scale is window (50, 100) to
  // (250, 130), so the dirty area must hold (100, 110).
  EXPECT_TRUE(count.last.contains(QPoint(100, 110)));
  EXPECT_FALSE(v->frames_running());
  v->viewport()->removeEventFilter(&count);
}

// At half scale a canvas pixel's edge can fall inside a device pixel. A label on a panel that
// grows and shrinks back (a figure's pulse) must leave the window as a fresh paint of the tree
// draws it, with no row at the edge of what changed left unpainted in the content's cache.
TEST(Canvas, AWidgetThatChangedLeavesNoUnpaintedRowAtHalfScale) {
  auto& ui = gui::fresh_ui();
  auto v = gui::view(540, 960);
  QFrame* bar = ui.panel();
  bar->setParent(v->root());
  bar->setGeometry(0, 0, 1080, 96);
  yc::kit::Label* l = ui.label(QStringLiteral("清明·行动30/60"), 18, "secondary");
  l->setParent(bar);
  bar->show();
  l->show();
  int worst = 0;
  // Odd and even tops put the label's edges on and between device pixels: with a height of 33, y =
  // 29 spans 14.5 to 31 in the window and y = 30 spans 15 to 31.5.
  for (int y : {29, 30, 31}) {
    l->setGeometry(300, y, 178, 33);
    gui::settle();
    for (int grow = 1; grow <= 4; ++grow) {
      // Each step moves the top up and the bottom down by grow, while the width grows to the right
      // only. Settling between steps lets each size reach the cache before the next one.
      l->setGeometry(300, y - grow, 178 + 6 * grow, 33 + 2 * grow);
      gui::settle();
    }
    l->setGeometry(300, y, 178, 33);
    l->setText(QStringLiteral("清明·行动29/60"));
    gui::settle();
    QWidget* port = v->viewport();
    // Reads the pixels the window really holds, since another render would repaint them and hide a
    // stale row. The cast needs a backing store that paints into a QImage.
    const QImage kept = static_cast<QImage*>(port->backingStore()->paintDevice())
                            ->copy(QRect(port->mapTo(v.get(), QPoint()), QSize(540, 48)));
    QImage fresh(kept.size(), QImage::Format_ARGB32_Premultiplied);
    // The root is translucent and only its children are rendered, so the background has to be laid
    // down first.
    fresh.fill(v->backgroundBrush().color());
    QPainter p(&fresh);
    p.scale(0.5, 0.5);
    v->root()->render(&p, QPoint(), QRegion(0, 0, 1080, 96), QWidget::DrawChildren);
    p.end();
    // Both images are compared in the same pixel format, so that a difference in colour depth does
    // not count as a stale pixel.
    const QImage f = fresh.convertToFormat(kept.format());
    for (int py = 0; py < kept.height(); ++py)
      for (int px = 0; px < kept.width(); ++px) {
        const QRgb a = kept.pixel(px, py), b = f.pixel(px, py);
        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
      }
  }
  // A difference of up to 2 in a channel is allowed for rounding; a missed row of text or panel
  // would differ by more.
  EXPECT_LE(worst, 2);
}

TEST(Canvas, SafeAreaOfAPhoneBecomesCanvasInsets) {
  // A platform whose answers are plain fields, so each case can set them.
  struct Phone : yc::Platform {
    bool android = true;
    QRect safe;
    QSize win;
    bool is_android() const override { return android; }
    QRect safe_area() const override { return safe; }
    QSize window_size() const override { return win; }
  };
  // Insets are the gaps above and below the safe area, times 1080 over the window width. In the
  // first case the foot is 3120 - (90 + 2940) = 90, and 90 * 0.75 = 67.5. In the fourth it is 2400
  // - 2460 = -60, which becomes 0. An empty window gives no insets, as there is no width to scale
  // by.
  struct Case {
    bool android;
    QRect safe;
    QSize win;
    yc::kit::Insets want;
  } cases[] = {
      {true, {0, 90, 1440, 2940}, {1440, 3120}, {67.5, 67.5}},  // notch and gesture bar, scaled by 1080/1440
      {true, {0, 0, 1080, 2400}, {1080, 2400}, {0, 0}},
      {true, {0, 1, 1440, 3119}, {1440, 3120}, {0, 0}},    // 0.75 px counts as none
      {true, {0, 60, 1080, 2400}, {1080, 2400}, {60, 0}},  // a safe area running past the window's foot
      {true, {0, 60, 0, 0}, {0, 0}, {0, 0}},
      {false, {0, 90, 1440, 2940}, {1440, 3120}, {0, 0}},  // the desktop has none
  };
  for (const auto& c : cases) {
    Phone p;
    p.android = c.android;
    p.safe = c.safe;
    p.win = c.win;
    const yc::kit::Insets got = CanvasView::display_insets(p);
    EXPECT_DOUBLE_EQ(got.top, c.want.top) << c.safe.top();
    EXPECT_DOUBLE_EQ(got.bottom, c.want.bottom) << c.safe.top();
  }
  EXPECT_EQ(CanvasView::display_insets(yc::desktop_platform()), yc::kit::Insets{});
}

}  // namespace yc::test
