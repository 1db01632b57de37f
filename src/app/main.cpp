// Builds the process-wide services in their fixed order, then the root view, then runs the loop.
#include <QApplication>
#include <QLabel>
#include <QLockFile>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/start_ahead.h"
#include "audio/audio_sys.h"
#include "catalogue/data.h"
#include "game/cloud_client.h"
#include "game/game_state.h"
#include "game/profile.h"
#include "game/services.h"
#include "kit/ui.h"
#include "platform/platform.h"
#include "screens/screen_registry.h"
#include "selfcheck/checks_data.h"
#include "selfcheck/screens/arts_combat.h"
#include "selfcheck/screens/dev_modes.h"
#include "selfcheck/screens/screen_checks.h"
#include "selfcheck/selfcheck.h"
#include "selfcheck/selfcheck_modes.h"
#include "shell/compliance_watch.h"
#include "shell/root_view.h"
#include "util/folder_lock.h"
#include "util/log.h"
#include "util/paths.h"
#include "version.h"
#ifdef Q_OS_ANDROID
#include "platform/android_platform.h"
#endif
#ifdef YC_GATE_DEMO
#include "app/gate_demo.h"
#endif

namespace {

// Whether a developer view other than the self-check's was asked for that must not touch the
// player's files: a mode that plays a run of its own, or the gates' view (desktop builds only).
bool dev_view_needs_scratch(const QStringList& qargs) {
#ifdef YC_GATE_DEMO
  if (yc::GateDemo::asked(qargs)) return true;
#endif
  return yc::selfcheck::screens::dev_mode_starts_run(qargs);
}

// A self-check run, a developer mode that plays a run of its own and the gates' view work in a
// fresh scratch folder, chosen before any service reads a file. Answers false when the folder
// cannot be made (the check or the mode then does not run at all).
bool enter_scratch_folder(const std::vector<std::string>& args, const QStringList& qargs, QString& scratch) {
  const bool check = yc::selfcheck::choose_mode(args) != nullptr;
  if (!check && !dev_view_needs_scratch(qargs)) return true;
  scratch = yc::selfcheck::make_scratch_dir();
  if (scratch.isEmpty()) {
    yc::util::log_line(check ? "[VERIFY] 无法创建自检用的临时数据目录，自检未运行"
                             : "[SHOT] 无法创建临时数据目录，开发模式未运行");
    return false;
  }
  yc::util::set_data_dir_override(scratch);
  return true;
}

// The sound service plays on the run's settings and weather, and the rules and the kit reach it
// through its port.
void wire_sound(yc::AudioSys& audio, yc::GameState& game, yc::Ui& ui) {
  audio.attach_settings(&game.settings());
  // The roaming loop's samples follow the window's first frame.
  audio.defer_first_loop();
  audio.set_noise_source(&game.rng());
  audio.set_run_weather([g = &game]() -> std::optional<std::string> {
    if (!g->has_run()) return std::nullopt;
    return yc::util::get_str(g->run_state(), "weather");
  });
  game.ports().sound = &audio;
  ui.set_sound(&audio);
}

// Undoes the wiring in reverse order, so that nothing reaches a service that is going away.
void unwire_services(yc::GameState& game, yc::Ui& ui) {
  yc::Services::install_cloud(nullptr);
  ui.set_sound(nullptr);
  game.ports().sound = nullptr;
  game.ports().profile = nullptr;
}

// A second game on the same data folder would overwrite the first one's progress, and a lock that
// something else stands in for cannot be taken: either says so on standard error and in a notice
// that closes by itself, and leaves without touching a file.
int refuse_start(QApplication& app, const char* text, int code) {
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stderr);
  QLabel notice(QString::fromUtf8(text));
  notice.setAlignment(Qt::AlignCenter);
  notice.setMinimumSize(320, 120);
  notice.setWindowTitle(QString::fromUtf8(yc::APP_NAME));
  notice.show();
  QTimer::singleShot(2500, &app, [] { QCoreApplication::exit(0); });
  app.exec();
  return code;
}

// What a player who starts the game where no display can be opened reads on standard error.
constexpr const char* NEEDS_DISPLAY =
    "砚川行记需要图形显示才能打开窗口：没有可用的显示（DISPLAY 与 WAYLAND_DISPLAY 均未设置，或连接不上）。"
    "请在桌面环境中启动；自检与开发模式无需显示。";

// Qt gives up on a display it cannot open with a fatal message and an abort; the game says
// instead what it needs and ends with exit code 1, leaving no core dump behind.
void fatal_without_display(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, message)));
  if (type != QtFatalMsg) return;
  std::fprintf(stderr, "%s\n", NEEDS_DISPLAY);
  std::fflush(stderr);
  std::_Exit(1);
}

// A self-check or a developer mode that ends by itself needs no one to watch its window: where
// no display is set it runs on the offscreen platform. The player's game needs a display and
// leaves with exit code 1 when it has none.
bool choose_display(int argc, char** argv) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_ANDROID) && !defined(Q_OS_DARWIN)
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
      !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    return true;
  std::vector<std::string> args;
  QStringList qargs;
  for (int i = 1; i < argc; ++i) {
    args.emplace_back(argv[i]);
    qargs << QString::fromLocal8Bit(argv[i]);
  }
  // A platform named on the command line is Qt's to open.
  if (qargs.contains(QStringLiteral("-platform"))) return true;
  if (yc::selfcheck::choose_mode(args) || yc::selfcheck::screens::dev_mode_ends_by_itself(qargs)) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
  }
  std::fprintf(stderr, "%s\n", NEEDS_DISPLAY);
  return false;
#else
  (void)argc;
  (void)argv;
  return true;
#endif
}

QStringList check_options() {
  QStringList out;
  for (const yc::selfcheck::Mode& m : yc::selfcheck::modes()) out << QString::fromUtf8(m.option);
  return out;
}

// The lock on the data folder, held for the whole run so that no second game writes there.
class DataFolderLock {
 public:
  // Takes the lock; answers the exit code when the game must not start.
  std::optional<int> take(QApplication& app) {
    const QString lock_path = yc::util::data_path(QStringLiteral("yanchuan.lock"));
    _file = std::make_unique<QLockFile>(lock_path);
    _quiet = std::make_unique<yc::util::QuietLock>(lock_path);
    const yc::util::FolderLock taken = yc::util::take_folder_lock(*_file, _quiet.get());
    if (taken == yc::util::FolderLock::Busy) return refuse_start(app, "游戏已在运行", 0);
    if (taken == yc::util::FolderLock::Blocked)
      return refuse_start(app, "数据目录里的「yanchuan.lock」不是锁文件（多半是个文件夹），移走它再启动", 1);
    // Only a folder where nothing can be made at all: no second game can write there either.
    if (taken == yc::util::FolderLock::Failed) yc::util::log_line("[SAVE] 数据目录无法加锁，照常启动");
    return std::nullopt;
  }

 private:
  std::unique_ptr<QLockFile> _file;
  std::unique_ptr<yc::util::QuietLock> _quiet;
};

// The checks the self-check runs: the rules' and the content's, the fights of the arts, and
// those that drive live screens.
void register_checks(yc::selfcheck::SelfCheck& selfcheck, const yc::Data& data, yc::GameState& game,
                     yc::Profile& profile) {
  yc::selfcheck::register_core_checks(selfcheck, data, game, profile);
  yc::selfcheck::screens::register_arts_combat(selfcheck, game);
  yc::selfcheck::screens::register_screen_checks(selfcheck);
}

// Builds the root view, starts it and the self-check, and runs the event loop until the game
// ends; answers its exit code. The view is gone when this returns.
int run_window(QApplication& app, yc::RootView::Deps deps, yc::ComplianceWatch& watch,
               yc::selfcheck::SelfCheck& selfcheck) {
  yc::Ui& ui = deps.ui;
#ifdef YC_GATE_DEMO
  const QStringList qargs = deps.args;
#endif
  yc::RootView view(std::move(deps));
  watch.attach(&view, ui, [](int code) { QCoreApplication::exit(code); });
  selfcheck.set_root_finder([&view]() -> QObject* { return &view; });
  view.start();
#ifdef YC_GATE_DEMO
  std::unique_ptr<yc::GateDemo> demo = yc::GateDemo::from_args(qargs);
  if (demo) demo->show(view, ui);
#endif
  // The screen modes drive the window as a finger does, through its handle; the other
  // modes never show it.
  if (!selfcheck.active() || selfcheck.mode()->root != yc::selfcheck::RootNeed::None) view.show();
  selfcheck.start();
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  if (!choose_display(argc, argv)) return 1;
  // The content is read, and the font library set up, while the window system starts.
  yc::StartAhead ahead;
  qInstallMessageHandler(&fatal_without_display);
  QApplication app(argc, argv);
  qInstallMessageHandler(nullptr);
  QApplication::setApplicationName(QString::fromUtf8(yc::APP_NAME));
  QApplication::setApplicationVersion(QString::fromUtf8(yc::VERSION));

  const QStringList qargs = QApplication::arguments().mid(1);
  std::vector<std::string> args;
  for (const QString& a : qargs) args.push_back(a.toStdString());
  QString scratch;
  if (!enter_scratch_folder(args, qargs, scratch)) return 2;
  // Held for the whole run; a run in a scratch folder of its own takes none.
  DataFolderLock folder_lock;
  if (scratch.isEmpty()) {
    if (const std::optional<int> refused = folder_lock.take(app)) return *refused;
  }

  auto data = ahead.take_data();
  auto game = std::make_unique<yc::GameState>(*data);
  auto profile = std::make_unique<yc::Profile>(*data);
  game->ports().profile = profile.get();

#ifdef Q_OS_ANDROID
  yc::Platform& platform = yc::android_platform();
#else
  yc::Platform& platform = yc::desktop_platform();
#endif

  yc::Ui ui(qargs);
  ui.set_platform(&platform);

  yc::AudioSys audio;
  wire_sound(audio, *game, ui);

  // The platform gates: the play-time watch starts counting now; the cloud-save client takes
  // the place of the unconnected one only when it has its bridge.
  yc::ComplianceWatch watch(platform);
  yc::CloudClient cloud(platform, *game, *profile);
  if (cloud.available()) yc::Services::install_cloud(&cloud);

  yc::selfcheck::SelfCheck selfcheck(args);
  register_checks(selfcheck, *data, *game, *profile);

  const int rc = run_window(app,
                            {*data, *game, *profile, ui, audio, platform, qargs, yc::screen_entries(), check_options(),
                             yc::selfcheck::screens::dev_modes()},
                            watch, selfcheck);

  unwire_services(*game, ui);
  if (!scratch.isEmpty()) yc::selfcheck::remove_scratch_dir(scratch);
  return rc;
}
