#pragma once
// A whole game window for the root-view tests: the shipped catalogue, a rules engine, a profile
// and a silent sound service in a scratch data folder, the interface kit, and the root view
// started as main starts it. Input goes to the window as a finger's would.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_sys.h"
#include "catalogue/data.h"
#include "game/compliance.h"
#include "game/game_state.h"
#include "game/profile.h"
#include "gui.h"
#include "kit/finger.h"
#include "platform/scripted_platform.h"
#include "screens/screen_registry.h"
#include "selfcheck/selfcheck_modes.h"
#include "shell/root_view.h"
#include "shell/root_view_toast.h"
#include "util/clock.h"
#include "util/log.h"
#include "util/paths.h"

namespace yc::test::shell {

// The self-check options, as main hands them to the root view.
inline QStringList check_options() {
  QStringList out;
  for (const yc::selfcheck::Mode& m : yc::selfcheck::modes()) out << QString::fromUtf8(m.option);
  return out;
}

// Effect sounds as the player hears them: none while the game is muted.
class Heard : public yc::SoundPort {
 public:
  yc::AudioSys* audio = nullptr;
  void persist_settings() override {}
  void play_sfx(std::string_view name) override {
    if (audio && !yc::util::get_bool(audio->settings(), "muted", false)) played.emplace_back(name);
  }
  int count(std::string_view name) const {
    int n = 0;
    for (const auto& p : played) n += p == name;
    return n;
  }
  std::vector<std::string> played;
};

inline const yc::Data& catalogue() {
  static std::unique_ptr<yc::Data> d = yc::Data::load();
  return *d;
}

// The shipped catalogue with some of its tables changed by `edit`.
inline std::unique_ptr<yc::Data> catalogue_edited(const std::function<void(yc::Json& tables)>& edit) {
  yc::Json tables = catalogue().tables();
  edit(tables);
  yc::util::LogCapture quiet;
  return yc::Data::from_tables(std::move(tables));
}

struct Options {
  bool accepted = true;  // the terms were accepted at an earlier launch
  QStringList args;      // command-line user arguments
  bool android = false;  // the scripted platform reports a phone
  QSize window{540, 960};
  bool start = true;
  const yc::Data* data = nullptr;  // the shipped catalogue unless a test gives its own
  yc::DevModes dev = {};           // the developer modes' hooks, as main hands them
};

using yc::ScriptedPlatform;

struct Shell {
  QTemporaryDir dir;
  std::unique_ptr<yc::GameState> game;
  std::unique_ptr<yc::Profile> profile;
  std::unique_ptr<yc::AudioSys> audio;
  ScriptedPlatform platform;
  Heard heard;
  std::unique_ptr<yc::RootView> view;
  std::vector<int> quits;

  explicit Shell(Options o = {}) {
    yc::util::set_data_dir_override(dir.path());
    yc::util::game_clock().reset();
    yc::Ui& ui = gui::fresh_ui();
    ui.set_dur_scale(0.0);
    ui.apply_theme("shuimo");
    if (o.accepted) yc::Compliance::accept();
    platform.android = o.android;
    const yc::Data& data = o.data ? *o.data : catalogue();
    game = std::make_unique<yc::GameState>(data);
    profile = std::make_unique<yc::Profile>(data);
    game->ports().profile = profile.get();
    audio = std::make_unique<yc::AudioSys>(yc::make_null_backend());
    audio->attach_settings(&game->settings());
    heard.audio = audio.get();
    ui.set_sound(&heard);
    view = std::make_unique<yc::RootView>(yc::RootView::Deps{data, *game, *profile, ui, *audio, platform, o.args,
                                                             yc::screen_entries(), check_options(), o.dev});
    view->set_quit([this](int code) { quits.push_back(code); });
    view->resize(o.window);
    view->show();
    gui::settle();
    if (o.start) start();
  }
  ~Shell() {
    view.reset();
    gui::settle();
    gui::ui().set_sound(&gui::sounds());
    yc::util::game_clock().reset();
    yc::util::clear_data_dir_override();
  }
  void start() {
    view->start();
    gui::settle();
  }

  yc::kit::Finger finger() { return yc::kit::Finger(view.get()); }
  void tap(const QWidget* w) {
    ASSERT_TRUE(w) << "nothing to tap";
    gui::settle();  // widgets made just now are laid out before a finger looks for them
    finger().tap(yc::kit::CanvasView::canvas_rect(w).center());
    gui::settle();
  }
  template <typename T = QWidget>
  T* find(const QString& name) const {
    for (QWidget* top : {view->modal_root(), view->root()})
      for (T* t : top->findChildren<T*>(name))
        if (t->isVisible()) return t;
    T* w = view->root()->findChild<T*>(name);
    return w ? w : view->modal_root()->findChild<T*>(name);
  }
  // A button anywhere in the window by its text, the shown one first.
  QAbstractButton* button(const QString& text) const {
    QAbstractButton* hidden = nullptr;
    for (QWidget* top : {view->root(), view->modal_root()})
      for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
        if (b->text() == text) {
          if (b->isVisible()) return b;
          hidden = b;
        }
    return hidden;
  }
  yc::ToastLine& toast() const { return *view->toast_line(); }
  QString modal_title() const {
    if (!view->modal()) return {};
    auto* l = view->modal()->findChild<QLabel*>();
    return l ? l->text() : QString();
  }
  void new_run(const std::string& name = "沈孤鸿") {
    game->new_game(name, "剑客");
    gui::settle();
  }
  // Starts a run through the title as a player does.
  void new_game_by_title(const QString& name) {
    tap(button(QStringLiteral("新 墨 · 初入江湖")));
    auto* field = find<QLineEdit>(QStringLiteral("NameField"));
    ASSERT_TRUE(field);
    field->setText(name);
    tap(button(QStringLiteral("入 江 湖")));
  }
};

// The frames' clock at `rate` seconds per second of the wall clock while it lives: the fights'
// speed bars and pauses run that much faster, the waits of a check stay real.
struct FastFrames {
  explicit FastFrames(double rate) { yc::kit::CanvasView::set_clock_rate(rate); }
  ~FastFrames() { yc::kit::CanvasView::set_clock_rate(1.0); }
  FastFrames(const FastFrames&) = delete;
  FastFrames& operator=(const FastFrames&) = delete;
};

}  // namespace yc::test::shell
