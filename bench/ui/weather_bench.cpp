// Cost of one frame of the game's own window with rain falling over the home tab: the two
// weather layers step and repaint what their particles crossed, the view redraws that region.
// A frame at 60 Hz has 16 ms.
#include <benchmark/benchmark.h>

#include "bench_root.h"
#include "fx/env_layer.h"

namespace {

void rain_over_home(benchmark::State& state, const char* weather) {
  bench::Root r(int(state.range(0)), int(state.range(1)));
  yc::RootView& view = *r.view;
  r.game.run_state()["weather"] = weather;
  r.game.run_state()["phase"] = "night";
  view.enter_game(true);
  view.show_tab(QStringLiteral("main"));
  view.refresh_all();
  for (int i = 0; i < 10; ++i) view.viewport()->repaint();
  bench::settle();
  yc::EnvLayer* layers[] = {view.env_back(), view.env_front()};
  for (auto _ : state) {
    for (yc::EnvLayer* l : layers) l->step(1 / 60.0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
}

void rain_home(benchmark::State& s) { rain_over_home(s, "rain"); }
void snow_home(benchmark::State& s) { rain_over_home(s, "snow"); }
void fog_home(benchmark::State& s) { rain_over_home(s, "fog"); }

}  // namespace

BENCHMARK(rain_home)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Args({1080, 2400})
    ->Args({1440, 3120})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(snow_home)->Args({1080, 2400})->Unit(benchmark::kMillisecond);
BENCHMARK(fog_home)->Args({1080, 2400})->Unit(benchmark::kMillisecond);
