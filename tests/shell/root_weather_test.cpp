// The root view keeps its weather layers and badge in step with the run, and lets them move
// only when effects are on.
#include <gtest/gtest.h>

#include "fx/env_layer.h"
#include "fx/weather_badge.h"
#include "root_fixture.h"

TEST(RootWeather, LayersFollowTheRunAndStandStillWithEffectsOff) {
  shell::Shell s;
  s.new_run();
  s.game->state["weather"] = "snow";
  s.game->state["phase"] = "mid";
  s.view->enter_game(true);
  s.view->refresh_all();
  kit::settle();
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
  kit::wait_ms(120);
  EXPECT_EQ(front->particles(), before);
  EXPECT_DOUBLE_EQ(front->time(), 0.0);
}

TEST(RootWeather, LayersMoveOnTheFrameClockWithEffectsOn) {
  shell::Options o;
  o.start = false;
  shell::Shell s(o);
  // Layers made while effects are on move by themselves.
  kit::ui().set_dur_scale(1.0);
  s.start();
  kit::ui().set_dur_scale(0.0);
  ASSERT_FALSE(s.view->env_front()->frozen());
  EXPECT_TRUE(s.view->frames_running());
  kit::wait_ms(150);
  EXPECT_GT(s.view->env_front()->time(), 0.0);
  EXPECT_GT(s.view->env_back()->time(), 0.0);
}
