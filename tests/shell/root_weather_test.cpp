// The root view keeps its weather layers and badge in step with the run, and lets them move
// only when effects are on.
#include <gtest/gtest.h>

#include <functional>

#include "fx/env_layer.h"
#include "fx/weather_badge.h"
#include "root_fixture.h"

namespace yc::test {

TEST(RootWeather, LayersFollowTheRunAndStandStillWithEffectsOff) {
  shell::Shell s;
  s.new_run();
  s.game->run_state()["weather"] = "snow";
  s.game->run_state()["phase"] = "mid";
  s.view->enter_game(true);
  s.view->refresh_all();
  gui::settle();
  yc::EnvLayer* back = s.view->env_back();
  yc::EnvLayer* front = s.view->env_front();
  ASSERT_TRUE(back && front);
  EXPECT_TRUE(back->layer_back());
  EXPECT_FALSE(front->layer_back());
  EXPECT_EQ(back->weather_id(), "snow");
  EXPECT_EQ(front->phase_id(), "mid");
  EXPECT_EQ(front->particle_count(), 96);
  EXPECT_EQ(s.view->weather_badge()->mark(), QStringLiteral("雪"));
  // The effects are off in these tests: nothing moves by itself.
  EXPECT_TRUE(back->frozen());
  EXPECT_TRUE(s.view->weather_badge()->frozen());
  const auto before = front->particles();
  gui::wait_ms(120);
  EXPECT_EQ(front->particles(), before);
  EXPECT_DOUBLE_EQ(front->time(), 0.0);
}

TEST(RootWeather, LayersMoveOnTheFrameClockWithEffectsOn) {
  shell::Options o;
  o.start = false;
  shell::Shell s(o);
  // Layers made while effects are on move by themselves.
  gui::ui().set_dur_scale(1.0);
  s.start();
  gui::ui().set_dur_scale(0.0);
  ASSERT_FALSE(s.view->env_front()->frozen());
  EXPECT_TRUE(s.view->frames_running());
  EXPECT_TRUE(gui::wait_until([&] { return s.view->env_front()->time() > 0.0 && s.view->env_back()->time() > 0.0; }));
}

namespace {
// What one frame of a layer may repaint at the most: each particle of its half, where it stood
// and where it stands, in the whole tiles of the view's gathering, with a pixel of margin.
int64_t frame_bound(const yc::EnvLayer& l, const QTransform& to_device, double dt) {
  constexpr int TILE = 32;
  int64_t area = 0;
  for (const yc::EnvParticle& q : l.particles()) {
    if (q.front == l.layer_back()) continue;
    const double reach = (q.kind == yc::EnvParticle::LINE ? q.len : 0) + 2 * q.w + 6 + std::hypot(q.vx, q.vy) * dt +
                         (q.kind == yc::EnvParticle::DOT ? q.sw * dt : 0);
    const double across = q.kind == yc::EnvParticle::BAND ? 1e9 : reach;
    const QRectF dev =
        to_device.mapRect(QRectF(0, 0, std::min(across, 1080.0), q.kind == yc::EnvParticle::BAND ? q.len : reach));
    const int64_t w = int64_t(std::ceil(dev.width() / TILE)) + 1, h = int64_t(std::ceil(dev.height() / TILE)) + 1;
    area += 2 * w * h * TILE * TILE;
  }
  return area;
}
}  // namespace

// A frame repaints what moved and no more: over two seconds of frames on the title, at home, on
// the map and on the map under rain, each frame's repainted area stays within what the particles
// (and the badge's mark and the map's pulse) cover; none repaints the whole window.
TEST(RootWeather, AFrameRepaintsWhatMovedAndNoMore) {
  struct Case {
    const char* what;
    const char* weather;
    int screen;  // 0 title, 1 home, 2 map
  } cases[] = {{"title", "sunny", 0}, {"home", "sunny", 1}, {"map", "sunny", 2}, {"map under rain", "rain", 2}};
  for (const Case& c : cases) {
    shell::Shell s;
    if (c.screen > 0) {
      s.new_run();
      s.game->run_state()["weather"] = c.weather;
      s.game->run_state()["phase"] = "night";
      s.view->enter_game(true);
      if (c.screen == 2) s.view->open_map();
      s.view->refresh_all();
    }
    // What the screen does on its own timers once shown (lines fading in) is over first.
    gui::wait_ms(400);
    yc::EnvLayer* layers[] = {s.view->env_back(), s.view->env_front()};
    const QTransform to_device = s.view->viewportTransform();
    const QSize window = s.view->viewport()->size();
    const int64_t whole = int64_t(window.width()) * window.height();
    // The badge's mark and the map's pulse move too: each a small square of its own.
    const int64_t others = 2 * 2 * 96 * 96;
    int64_t most = 0, bound = 0;
    // The first frames place the badge's mark and the map's pulse above the content; two
    // seconds of frames follow.
    for (int i = -20; i < 120; ++i) {
      const double dt = 1 / 60.0;
      for (yc::EnvLayer* l : layers) l->step(dt);
      s.view->weather_badge()->step(dt);
      s.view->advance_frame(dt);
      QCoreApplication::processEvents();
      const int64_t area = s.view->take_painted_area();
      if (i < 0) continue;
      const int64_t allowed = frame_bound(*layers[0], to_device, dt) + frame_bound(*layers[1], to_device, dt) + others;
      EXPECT_LE(area, allowed) << c.what << ", frame " << i;
      EXPECT_LT(area, whole / 4) << c.what << ", frame " << i;
      most = std::max(most, area);
      bound = std::max(bound, allowed);
    }
    EXPECT_TRUE(s.view->composing()) << c.what;
    RecordProperty(std::string("most_") + c.weather + std::to_string(c.screen), int(most));
  }
}

// With the effects off the weather stands still: at home nothing asks for a frame or paints, and
// on the map only the pulse of the current place repaints its own small square.
TEST(RootWeather, AStillScreenWithNothingMovingAsksForNoFrame) {
  shell::Shell s;
  s.new_run();
  s.game->run_state()["weather"] = "rain";
  s.view->enter_game(true);
  s.view->refresh_all();
  gui::settle();
  s.view->take_painted_area();
  EXPECT_FALSE(s.view->frames_running());
  gui::wait_ms(200);
  EXPECT_EQ(s.view->take_painted_area(), 0) << "home";

  s.view->open_map();
  gui::wait_ms(300);
  s.view->take_painted_area();
  gui::wait_ms(330);
  const double k = s.view->scale_k();
  const int64_t pulse = int64_t(std::ceil(100 * k) * std::ceil(100 * k));
  EXPECT_LE(s.view->take_painted_area(), 12 * pulse) << "map: a third of a second of the pulse at 30 frames a second";
  EXPECT_FALSE(s.view->frames_running());
}

// The badge's moving mark stands over the top bar only while the bar is shown: an overlay that
// hides the bar takes the mark with it, and it comes back with the bar.
TEST(RootWeather, TheBadgesMarkGoesWithTheTopBar) {
  shell::Shell s;
  s.new_run();
  s.game->run_state()["weather"] = "rain";
  s.view->enter_game(true);
  s.view->refresh_all();
  gui::settle();
  s.view->weather_badge()->step(1 / 60.0);
  const auto marks = s.view->fx_items(QStringLiteral("WeatherMark"));
  ASSERT_EQ(marks.size(), 1);
  EXPECT_TRUE(marks.first()->isVisible());
  s.view->open_map();
  gui::settle();
  EXPECT_FALSE(marks.first()->isVisible()) << "the map hides the top bar";
  s.view->close_overlay();
  gui::settle();
  EXPECT_TRUE(marks.first()->isVisible());
}

// A widget that comes over the badge's mark takes the mark back into the badge, and one that
// moves off or goes away gives it up again, though nothing else about the badge changed.
TEST(RootWeather, AWidgetOverTheBadgeTakesItsMarkBackUntilItLeaves) {
  shell::Shell s;
  s.new_run();
  s.game->run_state()["weather"] = "snow";
  s.view->enter_game(true);
  s.view->refresh_all();
  gui::settle();
  yc::WeatherBadge* badge = s.view->weather_badge();
  badge->step(1 / 60.0);
  const auto marks = s.view->fx_items(QStringLiteral("WeatherMark"));
  ASSERT_EQ(marks.size(), 1);
  QGraphicsObject* mark = marks.first();
  ASSERT_TRUE(mark->isVisible());
  const QRect over = yc::kit::CanvasView::canvas_rect(badge).toAlignedRect().adjusted(-10, -10, 10, 10);
  auto* cover = new QWidget(s.view->root());
  cover->setGeometry(over);
  cover->show();
  cover->raise();
  struct Step {
    const char* what;
    std::function<void()> act;
    bool mark_in_scene;
  };
  const Step steps[] = {
      {"a widget over the badge", [] {}, false},
      {"the widget moved off", [&] { cover->move(over.topLeft() + QPoint(0, 400)); }, true},
      {"the widget back over it", [&] { cover->move(over.topLeft()); }, false},
      {"the widget hidden", [&] { cover->hide(); }, true},
      {"the widget shown again", [&] { cover->show(); }, false},
      {"the widget gone", [&] { delete cover; }, true},
  };
  for (const Step& st : steps) {
    st.act();
    gui::settle();
    for (int i = 0; i < 3; ++i) badge->step(1 / 60.0);
    EXPECT_EQ(mark->isVisible(), st.mark_in_scene) << st.what;
    EXPECT_EQ(badge->mark_in_scene(), st.mark_in_scene) << st.what;
  }
}

}  // namespace yc::test
