// The weather and time-of-day layers and the top bar's badge: the particle sets, the tints,
// the motion and the badge glyphs.
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "fx/env_layer.h"
#include "fx/weather_badge.h"
#include "gui.h"

namespace yc::test {

namespace {

using yc::EnvLayer;

constexpr const char* WEATHERS[] = {"sunny", "rain", "snow", "fog", "wind"};
constexpr const char* PHASES[] = {"day", "night", "mid"};

struct Pair {
  EnvLayer back{true}, front{false};
  void set(const char* w, const char* ph) {
    back.set_env(w, ph);
    front.set_env(w, ph);
  }
};

TEST(EnvLayer, EachWeatherHasItsSetAndHalves) {
  struct Case {
    const char* weather;
    int count, front;
  };
  const Case cases[] = {{"rain", 132, 132}, {"snow", 96, 96}, {"fog", 24, 16},
                        {"wind", 37, 34},   {"sunny", 28, 0}, {"hail", 28, 0}};
  for (const Case& c : cases) {
    Pair p;
    p.set(c.weather, "day");
    SCOPED_TRACE(c.weather);
    EXPECT_EQ(p.back.particle_count(), c.count);
    EXPECT_EQ(p.front.particle_count(), c.count);
    EXPECT_EQ(p.front.front_count(), c.front);
    EXPECT_EQ(p.back.back_count(), c.count - c.front);
    EXPECT_LE(p.front.max_particle_alpha(), 0.2 + 1e-9);
    EXPECT_TRUE(p.front.direction_ok());
    // Both layers hold the very same set.
    EXPECT_EQ(p.back.particles(), p.front.particles());
  }
}

TEST(EnvLayer, TintsByPhaseAndWeatherSplitThreeToSeven) {
  const double full[3][5] = {{0.03, 0.07, 0.06, 0.07, 0.05},   // day: sunny rain snow fog wind
                             {0.18, 0.22, 0.21, 0.22, 0.20},   // night
                             {0.29, 0.30, 0.30, 0.30, 0.30}};  // mid
  for (int ph = 0; ph < 3; ++ph)
    for (int w = 0; w < 5; ++w) {
      Pair p;
      p.set(WEATHERS[w], PHASES[ph]);
      SCOPED_TRACE(std::string(WEATHERS[w]) + "/" + PHASES[ph]);
      const double sum = p.back.tint_alpha() + p.front.tint_alpha();
      EXPECT_NEAR(sum, full[ph][w], 1e-9);
      EXPECT_NEAR(p.back.tint_alpha(), 0.3 * full[ph][w], 1e-9);
      EXPECT_NEAR(p.front.tint_alpha(), 0.7 * full[ph][w], 1e-9);
      EXPECT_GT(p.front.tint_alpha(), p.back.tint_alpha());
    }
  // An unknown phase is the day; an unknown weather colours the air as the sun does.
  EXPECT_NEAR(EnvLayer::tint_for("dawn", "hail").a, 0.03, 1e-9);
  const yc::EnvTint t = EnvLayer::tint_for("night", "rain");
  EXPECT_NEAR(t.r, (0.06 * 0.15 + 0.1 * 0.07) / 0.22, 1e-9);
}

TEST(EnvLayer, MotionWrapsAndKeepsBothCopiesEqual) {
  for (const char* w : WEATHERS) {
    Pair p;
    p.set(w, "night");
    for (int i = 0; i < 2000; ++i) {
      p.front.step(1 / 60.0);
      p.back.step(1 / 60.0);
    }
    SCOPED_TRACE(w);
    EXPECT_TRUE(p.front.bounds_ok());
    EXPECT_TRUE(p.back.bounds_ok());
    EXPECT_EQ(p.front.particles(), p.back.particles());
    EXPECT_TRUE(p.front.direction_ok());
  }
  // A long frame moves by 0.05 s only.
  EnvLayer l(false);
  l.set_env("rain", "day");
  const double y0 = l.particles()[0].y, vy = l.particles()[0].vy;
  l.step(2.0);
  EXPECT_DOUBLE_EQ(l.time(), 0.05);
  if (y0 + vy * 0.05 <= 1920 + EnvLayer::MARGIN) {
    EXPECT_NEAR(l.particles()[0].y, y0 + vy * 0.05, 1e-9);
  }
}

// Stepped as a pair, each layer moves exactly as it moves on its own, also once one of them has
// started afresh and the two sets stand apart.
TEST(EnvLayer, APairedStepMovesEachLayerAsItsOwnStepWould) {
  for (const char* w : WEATHERS) {
    Pair paired, alone;
    paired.set(w, "night");
    alone.set(w, "night");
    for (int i = 0; i < 600; ++i) {
      if (i == 300) {
        paired.front.set_env(w, "day");
        alone.front.set_env(w, "day");
      }
      EnvLayer::step_pair(paired.back, paired.front, 1 / 60.0);
      alone.back.step(1 / 60.0);
      alone.front.step(1 / 60.0);
    }
    SCOPED_TRACE(w);
    EXPECT_EQ(paired.back.particles(), alone.back.particles());
    EXPECT_EQ(paired.front.particles(), alone.front.particles());
    EXPECT_NE(paired.front.particles(), paired.back.particles());
    EXPECT_DOUBLE_EQ(paired.front.time(), alone.front.time());
  }
}

TEST(EnvLayer, SamePairKeepsPlacesAndAPhaseChangeStartsAfresh) {
  EnvLayer l(false);
  l.set_env("snow", "day");
  const auto start = l.particles();
  l.step(0.03);
  const auto moved = l.particles();
  ASSERT_NE(moved, start);
  l.set_env("snow", "day");
  EXPECT_EQ(l.particles(), moved);
  l.set_env("snow", "night");
  EXPECT_EQ(l.particles(), start);
  // A layer too small to lay out uses the portrait default.
  l.set_layout_size({10, 10});
  EXPECT_EQ(l.particles(), EnvLayer::particles_for("snow", {1080, 1920}));
}

// Rain drawn over a white page shows in front only; the sun's motes only behind.
TEST(EnvLayer, DrawsOnlyItsOwnHalf) {
  auto ink = [](const char* w, bool back) {
    EnvLayer l(back);
    l.set_env(w, "day");
    QImage img(1080, 1920, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    l.paint(&p, nullptr, nullptr);
    p.end();
    // Count pixels away from the vignette that the layer changed.
    int touched = 0;
    for (int y = 200; y < 1700; y += 2)
      for (int x = 200; x < 880; x += 2) touched += img.pixel(x, y) != img.pixel(540, 960) ? 1 : 0;
    return touched;
  };
  EXPECT_GT(ink("rain", false), 200);
  EXPECT_EQ(ink("rain", true), 0);
  EXPECT_GT(ink("sunny", true), 0);
  EXPECT_EQ(ink("sunny", false), 0);
}

// A step repaints what its particles crossed and leaves no trace: after a second of frames
// painted one by one, the window holds exactly what a fresh paint of the whole window draws by
// the scene's own path, whether the view painted the frames as the scene or composed them from
// its still picture and the moving parts (with a card on the content between the two layers).
TEST(EnvLayer, StepsRepaintWhatMovedAndLeaveNoTrace) {
  // By the scene, composed, and composed with the two layers stepped as a pair (as the game does).
  for (int mode = 0; mode < 3; ++mode) {
    const bool composed = mode > 0, paired = mode == 2;
    for (const char* w : {"rain", "snow", "fog", "wind", "sunny"}) {
      const std::string what = std::string(w) + (paired     ? ", composed, paired"
                                                 : composed ? ", composed"
                                                            : ", by the scene");
      auto v = gui::view(540, 960);
      v->set_background(QColor(0x33, 0x30, 0x2c));
      auto* card = new QWidget(v->root());
      card->setAutoFillBackground(true);
      QPalette pal = card->palette();
      pal.setColor(QPalette::Window, QColor(0xe8, 0xe0, 0xd0));
      card->setPalette(pal);
      card->setGeometry(120, 300, 700, 500);
      card->show();
      auto* back = new EnvLayer(true, true);
      auto* front = new EnvLayer(false, true);
      v->add_layer(back, yc::kit::CanvasView::Z_ENV_BACK);
      v->add_layer(front, yc::kit::CanvasView::Z_ENV_FRONT);
      if (composed) v->set_moving_layers(back, back, front, front);
      for (EnvLayer* l : {back, front}) {
        l->set_layout_size(v->canvas_size());
        l->set_env(w, "night");
      }
      gui::settle();
      EXPECT_EQ(v->composing(), composed) << what;
      int frames_painted = 0;
      struct Log : QObject {
        int* n;
        bool eventFilter(QObject*, QEvent* e) override {
          if (e->type() == QEvent::Paint) ++*n;
          return false;
        }
      } log;
      log.n = &frames_painted;
      v->viewport()->installEventFilter(&log);
      for (int i = 0; i < 60; ++i) {
        if (paired)
          EnvLayer::step_pair(*back, *front, 1 / 60.0);
        else
          for (EnvLayer* l : {back, front}) l->step(1 / 60.0);
        gui::settle();
      }
      v->viewport()->removeEventFilter(&log);
      EXPECT_GT(frames_painted, 30) << what;
      // Laid over the still picture, the tint and the content blend with a rounding of their own:
      // a level or two of a channel at most, which no eye tells apart.
      const int worst = gui::drift_from_scene(*v);
      EXPECT_LE(worst, composed ? 2 : 0) << what;
    }
  }
}

TEST(WeatherBadge, GlyphPerWeather) {
  yc::WeatherBadge b(gui::ui(), true);
  const std::pair<const char*, const char*> marks[] = {{"sunny", "晴"}, {"rain", "雨"}, {"snow", "雪"},
                                                       {"fog", "雾"},   {"wind", "风"}, {"hail", "晴"}};
  for (auto [w, g] : marks) {
    b.set_weather(w);
    EXPECT_EQ(b.weather_id(), w);
    EXPECT_EQ(b.mark(), QString::fromUtf8(g)) << w;
  }
  EXPECT_GE(b.minimumWidth(), 34);
  EXPECT_GE(b.minimumHeight(), 44);
  b.step(1.0);
  EXPECT_DOUBLE_EQ(b.time(), 0.05);
}

// While nothing lies over the badge its moving mark is a scene item, so a step repaints neither
// the badge nor anything of the cached content; covered, the badge draws the mark itself. The
// mark looks the same either way.
TEST(WeatherBadge, TheMarkMovesAboveTheContentUnlessSomethingCoversIt) {
  auto v = gui::view(540, 960);
  auto* bar = new QWidget(v->root());
  bar->setGeometry(0, 0, 400, 80);
  auto* badge = new yc::WeatherBadge(gui::ui(), true, bar);
  badge->setGeometry(20, 18, 60, 44);
  badge->set_weather("rain");
  bar->show();
  gui::settle();
  struct Count : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } count;
  auto settled_after_steps = [&](int n) {
    for (int i = 0; i < n; ++i) {
      badge->step(1 / 60.0);
      gui::settle();
    }
  };
  settled_after_steps(2);
  ASSERT_TRUE(badge->mark_in_scene());
  const auto items = v->fx_items(QStringLiteral("WeatherMark"));
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items.front()->scenePos(), QPointF(20, 18));
  badge->installEventFilter(&count);
  settled_after_steps(10);
  EXPECT_EQ(count.paints, 0) << "a step repainted the badge inside the content";
  const QRect area(0, 0, 60, 50);  // the badge at this window's half scale, with room
  const QImage in_scene = v->capture().copy(area);

  // A panel over the badge (a clear one, so the picture stays comparable) takes the mark back.
  auto* panel = new QWidget(v->root());
  panel->setGeometry(0, 0, 540, 200);
  panel->setAttribute(Qt::WA_TranslucentBackground);
  panel->show();
  gui::settle();
  badge->step(0);
  gui::settle();
  EXPECT_FALSE(badge->mark_in_scene());
  EXPECT_FALSE(items.front()->isVisible());
  const QImage by_badge = v->capture().copy(area);
  int differ = 0;
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x) {
      const QColor a = in_scene.pixelColor(x, y), b = by_badge.pixelColor(x, y);
      differ += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 24;
    }
  EXPECT_LE(differ, 3) << "the mark looks different in the scene and in the badge";
  // Covered, the badge repaints as its mark moves.
  const int before = count.paints;
  settled_after_steps(30);
  EXPECT_GE(count.paints, before + 8);
  delete panel;
  settled_after_steps(1);
  EXPECT_TRUE(badge->mark_in_scene());
}

// A step repaints the mark only when one of its parts moves by a device pixel or changes its
// shade: the slow sun asks for a frame a few times a second, falling rain for most frames.
TEST(WeatherBadge, AStepRepaintsTheMarkOnlyWhenItsPictureChanges) {
  struct Case {
    const char* weather;
    int least, most;  // of 60 steps at half scale, those that repainted
  };
  const Case cases[] = {{"sunny", 1, 12}, {"rain", 20, 60}, {"fog", 10, 60}};
  for (const Case& c : cases) {
    auto v = gui::view(540, 960);
    auto* bar = new QWidget(v->root());
    bar->setGeometry(0, 0, 400, 80);
    auto* badge = new yc::WeatherBadge(gui::ui(), true, bar);
    badge->setGeometry(20, 18, 60, 44);
    badge->set_weather(c.weather);
    bar->show();
    gui::settle();
    badge->step(1 / 60.0);
    gui::settle();
    ASSERT_TRUE(badge->mark_in_scene());
    v->take_painted_area();
    int repainted = 0;
    for (int i = 0; i < 60; ++i) {
      badge->step(1 / 60.0);
      repainted += v->take_painted_area() > 0;
    }
    EXPECT_GE(repainted, c.least) << c.weather;
    EXPECT_LE(repainted, c.most) << c.weather;
    EXPECT_NEAR(badge->time(), 61 / 60.0, 1e-9) << c.weather << ": the mark moves on at every step";
  }
}

}  // namespace

// A band of mist is soft at every edge: full in its middle, next to nothing at its ends and at its
// top and bottom, so that fog never shows as a hard-edged grey rectangle.
TEST(EnvLayer, AFogBankFadesOutAtEveryEdge) {
  QImage img(1080, 600, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  const QRectF band(40, 100, 1000, 400);
  {
    QPainter p(&img);
    EnvLayer::paint_band(p, band, QColor("#202020"));
  }
  auto ink = [&](double x, double y) { return 255 - qRed(img.pixel(int(x), int(y))); };
  const double mid_y = band.center().y(), mid_x = band.center().x();
  const int middle = ink(mid_x, mid_y);
  EXPECT_GT(middle, 150);
  for (const QPointF edge : {QPointF(band.left() + 3, mid_y), QPointF(band.right() - 3, mid_y),
                             QPointF(mid_x, band.top() + 3), QPointF(mid_x, band.bottom() - 3)})
    EXPECT_LT(ink(edge.x(), edge.y()), middle / 8) << edge.x() << "," << edge.y();
  EXPECT_EQ(ink(band.left() - 2, mid_y), 0) << "nothing outside the band";
}

}  // namespace yc::test
