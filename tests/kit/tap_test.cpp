// Tap versus drag on a list screen, driven as a finger and a mouse drive it.
#include <gtest/gtest.h>

#include <QGraphicsProxyWidget>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <cmath>

#include "gui.h"
#include "kit/finger.h"
#include "kit/tap_filter.h"
#include "kit/widgets.h"

namespace yc::test {

namespace {

using yc::kit::CanvasView;

// A slider over a long list of tappable cards, with one plain button among them.
struct ListScreen {
  // Holds the window; the widgets below live in its tree and go when it does.
  std::unique_ptr<CanvasView> v;
  QSlider* slider = nullptr;
  QScrollArea* sc = nullptr;
  std::vector<QFrame*> cards;
  yc::kit::Button* row_button = nullptr;
  QFrame* panel = nullptr;  // a tappable panel outside the list
  // hit is the index of the last card tapped, -1 before the first. hits counts the taps on cards,
  // so a second, unwanted tap on the same card still shows.
  int hit = -1, hits = 0, clicks = 0, panel_taps = 0;

  // At a 1080-wide window a canvas pixel is a window pixel, as fine as input gets.
  explicit ListScreen(int w = 1080, int h = 1920) {
    yc::Ui& ui = gui::fresh_ui();
    v = gui::view(w, h);
    QWidget* col = ui.vbox(0);
    slider = new QSlider(Qt::Horizontal);
    slider->setFixedHeight(80);
    yc::kit::add(col, slider);
    panel = ui.card();
    panel->setFixedHeight(160);
    yc::kit::add(panel, ui.label(QStringLiteral("轻点继续")));
    // The callbacks keep this object's address, so a ListScreen has to stay where it was built.
    ui.tap_card(panel, [this] { ++panel_taps; });
    yc::kit::add(col, panel);
    sc = ui.scroll();
    QWidget* list = ui.vbox(8);
    for (int i = 0; i < 30; ++i) {
      // The button goes in ahead of card 3, so it sits between cards 2 and 3 in the list.
      if (i == 3) {
        row_button = ui.button(QStringLiteral("列表里的按钮"), [this] { ++clicks; });
        row_button->setMinimumHeight(120);
        yc::kit::add(list, row_button);
      }
      QFrame* c = ui.card();
      c->setMinimumHeight(120);
      yc::kit::add(c, ui.label(QStringLiteral("卡片 %1").arg(i)));
      ui.tap_card(c, [this, i] {
        hit = i;
        ++hits;
      });
      yc::kit::add(list, c);
      cards.push_back(c);
    }
    yc::kit::add(sc, list);
    // The stretch of 1 gives the list all the height that the slider and the panel leave.
    yc::kit::add(col, sc, 1);
    gui::fill_root(*v, col);
    // Called last, when the button is already in the tree under the root.
    ui.wire_button_feedback(v->root());
  }
  // Worked out anew on each call, so after a scroll it gives where the widget is now.
  QPointF centre(const QWidget* w) const { return CanvasView::canvas_rect(w).center(); }
  int offset() const { return sc->verticalScrollBar()->value(); }
  yc::kit::Finger finger() { return yc::kit::Finger(v.get()); }
};

}  // namespace

TEST(Tap, CanvasPointReachesTheRightCardAtEveryWindowSize) {
  const QSize sizes[] = {{540, 960}, {1080, 2400}, {720, 1280}, {1440, 3120}};
  for (QSize size : sizes) {
    ListScreen s(size.width(), size.height());
    EXPECT_EQ(s.v->canvas_size().width(), 1080);
    auto f = s.finger();
    // Finger and mouse take turns on cards 0 to 5, each hit once, which makes six. A tap delivered
    // twice would raise the total even with the right index.
    for (int i : {0, 2, 4}) {
      f.tap(s.centre(s.cards[size_t(i)]));
      EXPECT_EQ(s.hit, i) << size.width() << "x" << size.height();
      f.click(s.centre(s.cards[size_t(i + 1)]));
      EXPECT_EQ(s.hit, i + 1) << "mouse " << size.width() << "x" << size.height();
    }
    EXPECT_EQ(s.hits, 6);
  }
}

TEST(Tap, DragOfTwoHundredPixelsScrollsTheListAndTapsNothing) {
  ListScreen s;
  auto f = s.finger();
  const QPointF p = s.centre(s.cards[4]);
  f.swipe(p, p - QPointF(0, 200), 5);
  // The full 200 is scrolled: the distance used to tell a drag from a tap is not lost.
  EXPECT_EQ(s.offset(), 200);
  EXPECT_EQ(s.hits, 0);
  // The drag flags are still set after the release, so code that runs on the release can see that
  // it ended a drag. Only the source of the drag is cleared.
  EXPECT_TRUE(gui::ui().drag_state().moved);
  EXPECT_TRUE(gui::ui().dragging());
  EXPECT_TRUE(gui::ui().drag_state().src.isEmpty());
  EXPECT_FALSE(s.v->scrolling());
  // The mouse drags the same way, and a drag back down returns the list.
  const QPointF q = s.centre(s.cards[4]);
  f.mouse_press(q);
  for (int i = 1; i <= 8; ++i) f.mouse_move(q + QPointF(0, 25 * i));
  f.mouse_release(q + QPointF(0, 200));
  EXPECT_EQ(s.offset(), 0);
  EXPECT_EQ(s.hits, 0);
}

TEST(Tap, ReleaseCloserThanTheSlopIsATap) {
  // Window input comes in whole pixels, which at this window size are whole canvas pixels.
  struct Case {
    // d is the distance from press to release, and a tap needs less than 26. On the diagonal, 18
    // and 18 make 25.46, a tap; 19 and 19 make 26.87, none.
    QPointF d;
    bool tap;
  } cases[] = {{{0, 0}, true},   {{25, 0}, true},  {{26, 0}, false}, {{0, 25}, true},
               {{0, 26}, false}, {{18, 18}, true}, {{19, 19}, false}};
  for (bool touch : {true, false}) {
    for (const auto& c : cases) {
      ListScreen s;
      auto f = s.finger();
      // Rounded first, so that a fraction in the centre cannot shift the distance by a pixel.
      const QPointF p = s.centre(s.panel).toPoint();
      if (touch) {
        // With no move in between and no list under the panel, only the distance at the release
        // decides.
        f.press(p);
        f.release(p + c.d);
      } else {
        f.mouse_press(p);
        f.mouse_release(p + c.d);
      }
      EXPECT_EQ(s.panel_taps, c.tap ? 1 : 0) << (touch ? "touch " : "mouse ") << c.d.x() << "," << c.d.y();
    }
  }
}

TEST(Tap, SlopIsMeasuredToAFractionOfAPixel) {
  // Widget input is whole pixels; the rule itself is exact for platforms that report finer.
  using yc::kit::TapFilter;
  EXPECT_TRUE(TapFilter::within_slop({100, 100}, {125.9, 100}));
  EXPECT_FALSE(TapFilter::within_slop({100, 100}, {126.0, 100}));
  EXPECT_TRUE(TapFilter::within_slop({100, 100}, {100, 74.1}));
  // 26 / sqrt(2) on both axes is exactly 26 away; the tiny extra keeps floating-point rounding
  // from landing just inside.
  EXPECT_FALSE(TapFilter::within_slop({100, 100}, {100 + 26 / std::sqrt(2.0), 100 + 26 / std::sqrt(2.0) + 1e-9}));
}

TEST(Tap, JitterOfTheFingerKeepsTheTap) {
  ListScreen s;
  auto f = s.finger();
  const QPointF p = s.centre(s.cards[2]);
  f.press(p);
  // The farthest of these is 10 from the press, under the 12 at which a list takes over.
  for (QPointF d : {QPointF(1, 0), QPointF(4, 3), QPointF(-3, -5), QPointF(0, 10), QPointF(2, 1)}) f.move(p + d);
  f.release(p + QPointF(2, 1));
  EXPECT_EQ(s.hit, 2);
  EXPECT_EQ(s.offset(), 0);
  EXPECT_FALSE(gui::ui().dragging());
  // Off a list only the slop counts: a 20 px wobble is still a tap.
  const QPointF q = s.centre(s.panel);
  f.press(q);
  f.move(q + QPointF(0, 20));
  f.release(q + QPointF(0, 20));
  EXPECT_EQ(s.panel_taps, 1);
}

TEST(Tap, DragPastTwelvePixelsOverAListIsNoTapEvenBackAtThePressPoint) {
  ListScreen s;
  auto f = s.finger();
  const QPointF p = s.centre(s.cards[2]);
  f.press(p);
  f.move(p + QPointF(0, -13));
  EXPECT_TRUE(gui::ui().dragging());
  // The finger ends where it began, well within the slop, so only the remembered drag can refuse
  // the tap.
  f.move(p);
  f.release(p);
  EXPECT_EQ(s.hits, 0);
}

TEST(Tap, SidewaysDragSetsTheDragFlagButDoesNotScroll) {
  ListScreen s;
  auto f = s.finger();
  // Starting at 100 leaves room to scroll both ways, so a wrong scroll in either direction would
  // show.
  s.sc->verticalScrollBar()->setValue(100);
  const QPointF p = s.centre(s.cards[3]);
  f.press(p);
  // 10 across and 5 down is 11.18 away, still no drag; 13 and 2 make 13.15, which is one.
  f.move(p + QPointF(10, 5));
  EXPECT_FALSE(gui::ui().dragging());
  f.move(p + QPointF(13, 2));
  EXPECT_TRUE(gui::ui().dragging());
  f.release(p + QPointF(13, 2));
  EXPECT_EQ(s.offset(), 100);
  // moved tells that a list was scrolled, while dragging tells only that the finger went too far
  // for a tap.
  EXPECT_FALSE(gui::ui().drag_state().moved);
  EXPECT_EQ(s.hits, 0);
}

TEST(Tap, ListScrollsOnlyBetweenItsEnds) {
  ListScreen s;
  auto f = s.finger();
  const QPointF p = s.centre(s.cards[1]);
  f.swipe(p, p + QPointF(0, 300), 6);
  EXPECT_EQ(s.offset(), 0);
  const int max = s.sc->verticalScrollBar()->maximum();
  ASSERT_GT(max, 2000);
  // Twelve swipes of 1400 ask for 16,800 pixels, far more than the list has, so the offset must
  // stop at the maximum.
  for (int i = 0; i < 12; ++i) f.swipe(QPointF(540, 1700), QPointF(540, 300), 7);
  EXPECT_EQ(s.offset(), max);
  EXPECT_EQ(s.hits, 0);
}

TEST(Tap, SliderAndTextFieldsAreNeverTakenForScrolling) {
  ListScreen s;
  auto f = s.finger();
  const QRectF r = CanvasView::canvas_rect(s.slider);
  const QPointF p0(r.left() + 0.3 * r.width(), r.center().y());
  f.press(p0);
  // Set when the press lands on a widget that handles drags itself; no scroll area is then taken
  // up for the gesture.
  EXPECT_TRUE(gui::ui().drag_state().widget);
  EXPECT_TRUE(gui::ui().drag_state().sc.isNull());
  for (int i = 1; i <= 5; ++i) f.move(p0 + QPointF(30 * i, 0));
  EXPECT_FALSE(gui::ui().drag_state().moved);
  f.release(p0 + QPointF(150, 0));
  // A pull of 150 is about 14 of the slider's 0 to 99, so from 30 it ends near 44; 35 leaves room
  // for the width of the handle.
  EXPECT_GT(s.slider->value(), 35);
  // A vertical drag that starts on the slider leaves the list alone too.
  f.swipe(p0, p0 + QPointF(0, 400), 8);
  EXPECT_EQ(s.offset(), 0);
  // A list's own scroll bar drags by itself.
  const QRectF bar = CanvasView::canvas_rect(s.sc->verticalScrollBar());
  f.press(bar.center());
  EXPECT_TRUE(gui::ui().drag_state().widget);
  f.release(bar.center());
}

TEST(Tap, ButtonThatGotThePressDoesNotFireAfterADrag) {
  ListScreen s;
  auto f = s.finger();
  const QPointF b = s.centre(s.row_button);
  f.tap(b);
  EXPECT_EQ(s.clicks, 1);
  // A drag of the list that began on the button, released back over it.
  f.press(b);
  f.move(b + QPointF(0, -60));
  f.move(b + QPointF(0, -100));
  // Once the list scrolls, the button lets go of its press, so the release cannot click it.
  EXPECT_FALSE(s.row_button->isDown());
  // The list has moved up by its offset, so this point is over the button again and the release
  // would click if the press still stood.
  f.move(b - QPointF(0, s.offset()));
  f.release(b - QPointF(0, s.offset()));
  EXPECT_EQ(s.clicks, 1);
  EXPECT_EQ(s.offset(), 100);
  // Outside a list: away past the slop and back over the button still cancels the press.
  s.sc->verticalScrollBar()->setValue(0);
  int plain = 0;
  yc::kit::Button* lone = gui::ui().button(QStringLiteral("独立按钮"), [&] { ++plain; });
  lone->setParent(s.v->root());
  // Over the slider at the top, outside the scroll area, so only the slop rule applies.
  lone->setGeometry(600, 0, 300, 80);
  lone->show();
  gui::settle();
  const QPointF c = s.centre(lone);
  f.press(c);
  f.move(c + QPointF(0, 30));
  f.move(c);
  f.release(c);
  EXPECT_EQ(plain, 0);
  // A press cancelled earlier must not spoil the next one.
  f.press(c);
  f.move(c + QPointF(3, 2));
  f.release(c + QPointF(3, 2));
  EXPECT_EQ(plain, 1);
}

TEST(Tap, DragOverACoveringLayerLeavesTheListBeneath) {
  ListScreen s;
  QFrame* sheet = gui::ui().panel();
  sheet->setParent(s.v->modal_root());
  // The sheet covers 400 to 1400, so the swipe from 1200 to 900 stays on it with the list right
  // below.
  sheet->setGeometry(0, 400, 1080, 1000);
  sheet->show();
  gui::settle();
  ASSERT_TRUE(s.v->modal_proxy()->isVisible());
  auto f = s.finger();
  f.swipe(QPointF(540, 1200), QPointF(540, 900), 6);
  EXPECT_EQ(s.offset(), 0);
  EXPECT_TRUE(gui::ui().drag_state().sc.isNull());
  f.tap(s.centre(s.cards[4]));
  EXPECT_EQ(s.hits, 0);
  delete sheet;
  gui::settle();
  EXPECT_FALSE(s.v->modal_proxy()->isVisible());
}

TEST(Tap, CallingAgainReplacesTheCallbackAndAGoneCardIsDropped) {
  ListScreen s;
  int second = 0;
  gui::ui().tap_card(s.cards[0], [&] { ++second; });
  // Calling tap_card again reuses the one helper object; a second one would run both callbacks.
  EXPECT_EQ(s.cards[0]->findChildren<QObject*>(QStringLiteral("yc_tap")).size(), 1);
  EXPECT_TRUE(s.cards[0]->property("tap_cb").toBool());
  auto f = s.finger();
  f.tap(s.centre(s.cards[0]));
  EXPECT_EQ(second, 1);
  EXPECT_EQ(s.hits, 0);
  const QPointF p = s.centre(s.cards[1]);
  f.press(p);
  // The card goes while it is pressed, so the release must not reach its callback.
  delete s.cards[1];
  f.release(p);
  EXPECT_EQ(s.hits, 0);
}

TEST(PressFeedback, WiredOncePerButtonAndSilentWithEffectsOff) {
  ListScreen s;
  yc::Ui& ui = gui::ui();
  // The constructor has already wired the root. Wiring it again, and then the button by itself,
  // must add nothing, which the single sound below shows.
  ui.wire_button_feedback(s.v->root());
  ui.wire_button_feedback(s.row_button);
  EXPECT_TRUE(s.row_button->property("fx_wired").toBool());
  auto f = s.finger();
  const QPointF b = s.centre(s.row_button);
  f.press(b);
  EXPECT_EQ(gui::sounds().count("muyu"), 1);
  // Held, it gives a little; let go, it springs back (each waited for, not timed).
  EXPECT_TRUE(gui::wait_until([&] { return s.row_button->squeeze() <= 0.995; }));
  f.release(b);
  const auto sprung_back = [&] {
    const auto* spring = s.row_button->findChild<QPropertyAnimation*>(QStringLiteral("yc_squeeze"));
    // The value alone could be met while the spring is still moving, so the animation must also
    // have stopped or be gone.
    return s.row_button->squeeze() == 1.0 && (!spring || spring->state() == QAbstractAnimation::Stopped);
  };
  EXPECT_TRUE(gui::wait_until(sprung_back));
  EXPECT_EQ(gui::sounds().count("muyu"), 1);
  EXPECT_EQ(s.clicks, 1);

  // With effects off neither sound nor squeeze follows the press, but the click still counts.
  ui.set_dur_scale(0.0);
  f.press(b);
  gui::wait_ms(150);
  EXPECT_EQ(s.row_button->squeeze(), 1.0);
  f.release(b);
  EXPECT_EQ(gui::sounds().count("muyu"), 1);
  EXPECT_EQ(s.clicks, 2);
  ui.set_dur_scale(1.0);
}

}  // namespace yc::test
