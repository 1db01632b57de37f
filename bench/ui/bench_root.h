#pragma once
// The game's own window over the shipped catalogue, in a scratch data folder, with its services
// built as the game builds them and its effects off: the layers stand still unless a benchmark
// steps them.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

#include "audio/audio_sys.h"
#include "catalogue/data.h"
#include "game/compliance.h"
#include "game/game_state.h"
#include "game/profile.h"
#include "kit/ui.h"
#include "platform/platform.h"
#include "screens/screen_registry.h"
#include "shell/root_view.h"
#include "util/paths.h"

namespace bench {

inline void settle() {
  for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

struct Root {
  QTemporaryDir dir;
  bool entered = _enter(dir);
  const yc::Data& data = catalogue();
  yc::Ui ui{QStringList{}};
  yc::GameState game{data};
  yc::Profile profile{data};
  yc::AudioSys audio{yc::make_null_backend()};
  std::unique_ptr<yc::RootView> view;

  // A window of w x h, started, over a new run that has skipped the guide.
  Root(int w, int h) {
    ui.set_dur_scale(0.0);
    game.ports().profile = &profile;
    audio.attach_settings(&game.settings());
    ui.set_sound(&audio);
    view = std::make_unique<yc::RootView>(yc::RootView::Deps{
        data, game, profile, ui, audio, yc::desktop_platform(), QStringList{}, yc::screen_entries(), {}});
    view->set_quit([](int) {});
    view->resize(w, h);
    view->show();
    view->start();
    settle();
    game.new_game("沈砚", "剑客");
    game.skip_tutorial();
  }
  ~Root() {
    view.reset();
    ui.set_sound(nullptr);
    yc::util::clear_data_dir_override();
  }

 private:
  static const yc::Data& catalogue() {
    static std::unique_ptr<yc::Data> data = yc::Data::load();
    return *data;
  }
  static bool _enter(const QTemporaryDir& d) {
    yc::util::set_data_dir_override(d.path());
    yc::Compliance::accept();
    return true;
  }
};

}  // namespace bench
