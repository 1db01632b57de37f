// A list dragged under the weather: while the view slides the rows it already holds instead of
// painting them again, each frame must show what a fresh paint of the whole window shows.
#include <gtest/gtest.h>

#include <QFrame>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "fx/env_layer.h"
#include "gui.h"
#include "kit/widgets.h"

namespace yc::test {

namespace {

using yc::EnvLayer;

struct DragScene {
  std::unique_ptr<yc::kit::CanvasView> view;
  QScrollArea* list = nullptr;
  yc::kit::Label* first = nullptr;
  EnvLayer* back = nullptr;
  EnvLayer* front = nullptr;
};

// A page that paints bands of two washes down the window behind what it holds.
class WashedPage : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    for (int y = 0; y < height(); y += 50)
      p.fillRect(0, y, width(), 50, (y / 50) % 2 ? QColor(90, 60, 40) : QColor(20, 40, 60));
  }
};

// A page of 40 cards in a list with a title above it, under frozen layers of that weather by
// night; on a washed page that says so when asked; framed, between a bar at the top and one at
// the bottom held by a bare frame over the whole canvas (as the root view's chrome holds its top
// bar and navigation), with a line under the list.
DragScene drag_scene(int w, int h, const char* weather, bool washed = false, bool framed = false) {
  DragScene s;
  s.view = gui::view(w, h);
  yc::Ui& ui = gui::ui();
  s.view->set_background(ui.c("bg"));
  QWidget* host = s.view->root();
  if (washed) {
    host = new WashedPage;
    host->setProperty(yc::kit::CanvasView::VARIED_BACKDROP, true);
    host->setParent(s.view->root());
    host->setGeometry(s.view->root()->rect());
    host->show();
  }
  QWidget* page = ui.vbox(12);
  page->setParent(host);
  page->setGeometry(framed ? host->rect().adjusted(0, 120, 0, -160) : host->rect());
  page->layout()->addWidget(ui.label(QStringLiteral("江湖传闻"), 40, "primary", true));
  s.list = ui.scroll();
  QWidget* rows = ui.vbox(10);
  for (int i = 0; i < 40; ++i) {
    QFrame* card = ui.card();
    auto* text = ui.label(QStringLiteral("渡口的老艄公说，昨夜有人踏水而过，其%1").arg(i + 1), 26, "text");
    if (i == 0) s.first = text;
    card->layout()->addWidget(text);
    rows->layout()->addWidget(card);
  }
  s.list->setWidget(rows);
  page->layout()->addWidget(s.list);
  if (framed) page->layout()->addWidget(ui.label(QStringLiteral("渡口之外，另有人家"), 26, "text"));
  page->show();
  if (framed) {
    auto* frame = new QWidget(s.view->root());
    frame->setGeometry(s.view->root()->rect());
    for (const QRect& r : {QRect(0, 0, 1080, 110), QRect(0, frame->height() - 150, 1080, 150)}) {
      QFrame* bar = ui.card();
      bar->setParent(frame);
      bar->setGeometry(r);
    }
    frame->show();
  }
  s.back = new EnvLayer(true, true);
  s.front = new EnvLayer(false, true);
  s.view->add_layer(s.back, yc::kit::CanvasView::Z_ENV_BACK);
  s.view->add_layer(s.front, yc::kit::CanvasView::Z_ENV_FRONT);
  s.view->set_moving_layers(s.back, s.back, s.front, s.front);
  for (EnvLayer* l : {s.back, s.front}) {
    l->set_layout_size(s.view->canvas_size());
    l->set_env(weather, "night");
  }
  gui::settle();
  return s;
}

// The list's rows are laid over the ground from a picture of their own: where a rounded card's
// edge blends with the darkened edge of the window, the two blends round apart by a few levels
// of a channel (a misplaced row differs by tens).
constexpr int DRAG_ROUNDING = 4;

// Steps the drag as the tap filter does: the list moves, the layers step, the frame is painted.
void drag_steps(DragScene& s, const std::vector<int>& moves) {
  QScrollBar* bar = s.list->verticalScrollBar();
  for (int m : moves) {
    bar->setValue(std::clamp(bar->value() + m, 0, bar->maximum()));
    s.view->set_scrolling(true, s.list);
    for (EnvLayer* l : {s.back, s.front}) l->step(1 / 60.0);
    gui::settle();
  }
}

// Down, back up, by steps of whole pixels and parts of one at the window's scale, past more
// frames than the view slides before it paints the whole picture again.
const std::vector<int> DRAG_MOVES = {12, 12, 7,  30, 1,  12, 12, 12, 3,  12, -12, -5, -12, -40, 12, 12,  12, 12,
                                     12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  12, 12,  12,  12, -24, 12};

TEST(ListDrag, EveryFrameOfADragShowsWhatAFreshPaintShows) {
  struct Case {
    int w, h;
    const char* weather;
  };
  // One picture (rain) and two (the sun's motes behind the content); a scale of one half and
  // one of two thirds, where some moves fall on parts of a pixel.
  const Case cases[] = {{540, 960, "rain"}, {540, 960, "sunny"}, {720, 1280, "rain"}, {720, 1280, "snow"}};
  for (const Case& c : cases) {
    for (size_t n : {size_t(4), size_t(9), DRAG_MOVES.size()}) {
      DragScene s = drag_scene(c.w, c.h, c.weather);
      ASSERT_TRUE(s.view->composing());
      ASSERT_GT(s.list->verticalScrollBar()->maximum(), 400);
      drag_steps(s, std::vector<int>(DRAG_MOVES.begin(), DRAG_MOVES.begin() + long(n)));
      EXPECT_LE(gui::drift_from_scene(*s.view), DRAG_ROUNDING)
          << c.w << "x" << c.h << " " << c.weather << " after " << n << " moves";
    }
  }
}

// Behind a list on a page that paints a wash down the window, rows may not slide.
TEST(ListDrag, APageWithAWashBehindItsListIsPaintedAfresh) {
  DragScene s = drag_scene(540, 960, "rain", true);
  drag_steps(s, {12, 12, 12, 24, -12});
  EXPECT_LE(gui::drift_from_scene(*s.view), DRAG_ROUNDING);
}

// A change inside the list that is not the drag shows once the drag ends, after a short drag
// and after one longer than the frames over which the view repaints what lies outside the list.
TEST(ListDrag, AChangeInsideTheListShowsWhenTheDragEnds) {
  for (const int frames : {2, 40}) {
    DragScene s = drag_scene(540, 960, "rain");
    drag_steps(s, {12, 12});
    s.first->setText(QStringLiteral("艄公改口了"));
    std::vector<int> moves(size_t(frames), 6);
    moves.insert(moves.end(), {-12, -12});
    drag_steps(s, moves);
    s.view->set_scrolling(false);
    gui::settle();
    EXPECT_LE(gui::drift_from_scene(*s.view), DRAG_ROUNDING) << frames;
  }
}

// A change outside the list while it is dragged (the title above it) shows within the frames
// over which the view paints its whole picture afresh, without waiting for the drag to end.
TEST(ListDrag, AChangeOutsideTheListShowsDuringTheDrag) {
  DragScene s = drag_scene(540, 960, "rain", false, true);
  drag_steps(s, {12, 12});
  for (yc::kit::Label* l : s.view->root()->findChildren<yc::kit::Label*>())
    if (l->text() == QStringLiteral("江湖传闻")) l->setText(QStringLiteral("渡口新闻"));
  drag_steps(s, std::vector<int>(40, 6));
  EXPECT_LE(gui::drift_from_scene(*s.view), DRAG_ROUNDING);
}

// A list between a header and a line under it, under a bare frame over the whole canvas that holds
// a bar at the top and one at the bottom: the frame shows nothing over the rows, so they slide
// (a step asks for less than the window to be painted again, where a paint of the content would
// ask for all of it), and every frame shows what a fresh paint shows. A row cut by the list's
// edge to less than a device pixel (the last row at the top of the list at one half) stays
// inside the list: painted unclipped, its text would show over the line under the list.
TEST(ListDrag, AListUnderABareFrameOfBarsSlides) {
  for (const QSize size : {QSize(540, 960), QSize(1080, 1920)}) {
    DragScene s = drag_scene(size.width(), size.height(), "rain", false, true);
    ASSERT_GT(s.list->verticalScrollBar()->maximum(), 400);
    const QRectF area = yc::kit::CanvasView::canvas_rect(s.list);
    const double k = s.view->scale_k();
    const QImage still = s.view->capture();
    int spilt = 0;
    for (int y = int(std::ceil(area.bottom() * k)) + 1; y < int((area.bottom() + 12) * k); ++y)
      for (int x = 0; x < still.width(); ++x) spilt += qGray(still.pixel(x, y)) > 60;
    EXPECT_EQ(spilt, 0) << size.width();
    drag_steps(s, {12});
    s.view->take_painted_area();
    drag_steps(s, {12});
    EXPECT_LT(s.view->take_painted_area(), int64_t(size.width()) * size.height()) << size.width();
    for (size_t n : {size_t(1), size_t(4), size_t(9), DRAG_MOVES.size()}) {
      DragScene t = drag_scene(size.width(), size.height(), "rain", false, true);
      drag_steps(t, std::vector<int>(DRAG_MOVES.begin(), DRAG_MOVES.begin() + long(n)));
      EXPECT_LE(gui::drift_from_scene(*t.view), DRAG_ROUNDING)
          << size.width() << "x" << size.height() << " after " << n;
    }
  }
}

}  // namespace

}  // namespace yc::test
