// Cost of one frame of the game's own window with rain falling over the home tab: the two
// weather layers step and repaint what their particles crossed, the view redraws that region.
// A frame at 60 Hz has 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "audio/audio_sys.h"
#include "catalogue/data.h"
#include "fx/env_layer.h"
#include "game/compliance.h"
#include "game/game_state.h"
#include "game/profile.h"
#include "kit/ui.h"
#include "platform/platform.h"
#include "screens/screen_registry.h"
#include "shell/root_view.h"
#include "util/paths.h"

namespace {

void settle() {
  for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

void rain_over_home(benchmark::State& state, const char* weather) {
  QTemporaryDir dir;
  yc::util::set_data_dir_override(dir.path());
  yc::Compliance::accept();
  static std::unique_ptr<yc::Data> data = yc::Data::load();
  yc::Ui ui(QStringList{});
  ui.set_dur_scale(0.0);  // the layers stand still unless this loop steps them
  yc::GameState game(*data);
  yc::Profile profile(*data);
  game.set_profile(&profile);
  yc::AudioSys audio(yc::make_null_backend());
  audio.attach_settings(&game.settings);
  ui.set_sound(&audio);
  {
    yc::RootView view({*data, game, profile, ui, audio, yc::desktop_platform(), QStringList{}, yc::screen_entries(), {}});
    view.set_quit([](int) {});
    view.resize(int(state.range(0)), int(state.range(1)));
    view.show();
    view.start();
    settle();
    game.new_game("沈砚", "剑客");
    game.skip_tutorial();
    game.state["weather"] = weather;
    game.state["phase"] = "night";
    view.enter_game(true);
    view.show_tab(QStringLiteral("main"));
    view.refresh_all();
    for (int i = 0; i < 10; ++i) view.viewport()->repaint();
    settle();
    yc::EnvLayer* layers[] = {view.env_back(), view.env_front()};
    for (auto _ : state) {
      for (yc::EnvLayer* l : layers) l->step(1 / 60.0);
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
    }
    ui.set_sound(nullptr);
  }
  yc::util::clear_data_dir_override();
}

void rain_home(benchmark::State& s) { rain_over_home(s, "rain"); }
void snow_home(benchmark::State& s) { rain_over_home(s, "snow"); }
void fog_home(benchmark::State& s) { rain_over_home(s, "fog"); }

}  // namespace

BENCHMARK(rain_home)->Args({540, 960})->Args({1080, 1920})->Args({1080, 2400})->Args({1440, 3120})->Unit(benchmark::kMillisecond);
BENCHMARK(snow_home)->Args({1080, 2400})->Unit(benchmark::kMillisecond);
BENCHMARK(fog_home)->Args({1080, 2400})->Unit(benchmark::kMillisecond);
