// The developer modes' dispatch at start-up, what their sequences share, the two single
// pictures (the ink loader and the breakthrough hint) and the packaged developer tools.
#include "selfcheck/screens/dev_modes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "screens/combat_screen.h"
#include "screens/event_screen.h"
#include "screens/martial_screen.h"
#include "selfcheck/screens/dev_steps.h"
#include "selfcheck/screens/harness.h"
#include "shell/root_view.h"
#include "util/fmt.h"
#include "util/log.h"

namespace yc::selfcheck::screens {

namespace dev {

// Each side is rounded by itself, so 1080.0 by 2399.6 reads 1080x2400. The text goes into file
// names as well as progress lines.
QString size_wxh(QSizeF s) { return QStringLiteral("%1x%2").arg(qRound(s.width())).arg(qRound(s.height())); }

// A null name stands for the capture folder itself; "fit" gives the folder fit inside it. Nothing
// is created here: capture makes the folder when it writes.
QString folder(const char* sub) {
  return sub ? RootView::capture_dir() + QLatin1Char('/') + QString::fromUtf8(sub) : RootView::capture_dir();
}

namespace {
struct ShotTally {
  int tried = 0;
  int written = 0;
};
// One tally for the whole process, made on first use. capture adds to it, count_shots clears it
// and end_shots reads it.
ShotTally& tally() {
  static ShotTally t;
  return t;
}
}  // namespace

// The attempt is counted before anything can fail, so the tally shows the gap. mkpath also
// succeeds for a folder that already exists, and no picture is tried without a folder. A failure
// is logged and answered with false, which lets the tour go on to its next page.
bool capture(RootView& v, const QString& dir, const QString& name) {
  const QString path = dir + QLatin1Char('/') + name;
  ++tally().tried;
  if (!QDir().mkpath(dir) || !v.save_png(path)) {
    util::log_line(util::fmt("[SHOT] 截图未能写入，跳过：%s", path.toStdString()));
    return false;
  }
  ++tally().written;
  return true;
}

void count_shots() { tally() = {}; }

// The exit code depends on whether at least one picture was written: 18 of 20 still prints
// SHOTS_SAVED and quits with 0, while 0 of 20 quits with 1 and leaves that line out. A sequence
// calls this last, since it ends the process.
void end_shots(RootView& v) {
  const ShotTally t = tally();
  say(QString::fromStdString(util::fmt("[SHOT] 截图写入 %d/%d 张（%s）", t.written, t.tried, folder().toStdString())));
  if (t.written == 0) {
    util::log_line(util::fmt("[SHOT] 一张截图也没能写入：%s", folder().toStdString()));
    v.quit(1);
    return;
  }
  say(QStringLiteral("SHOTS_SAVED"));
  v.quit(0);
}

void say(const QString& line) { util::report_line(line.toStdString()); }

void new_run(RootView& v, const char* name, const char* origin) {
  v.game().new_game(name, origin);
  v.game().skip_tutorial();
  v.enter_game();
}

// False both for an id that has no screen and for a screen that is hidden.
bool showing(const RootView& v, const char* id) {
  const ScreenView* s = v.screen(QString::fromUtf8(id));
  return s && shown(s);
}

// Does nothing unless the event screen is showing and has an option, so a sequence can call it
// without testing first.
void choose_first(RootView& v) {
  auto* es = qobject_cast<EventScreen*>(v.screen(QStringLiteral("event")));
  if (!es || !showing(v, "event")) return;
  const Json& options = util::get_list(es->ev(), "options");
  if (!options.empty()) es->_on_option(options[0], 0);
}

void set_flag(RootView& v, const char* name, const Json& value) {
  Json& st = v.game().run_state();
  // Indexing a number or a list by name would throw, so a "flags" entry that is missing or is no
  // object is replaced by an empty object first. Flags already in an object are kept.
  if (!st.contains("flags") || !st["flags"].is_object()) st["flags"] = Json::object();
  st["flags"][name] = value;
}

void start_demo_fight(RootView& v) {
  v.game().start_combat(Json("baixiao"), Json{{"type", "event"}, {"enemy_id", "baixiao"}});
}

void auto_on(RootView& v) {
  auto* cs = qobject_cast<CombatScreen*>(v.screen(QStringLiteral("combat")));
  // The only switch is a toggle, so its state is tested first; a second call would otherwise turn
  // auto-battle off again.
  if (cs && showing(v, "combat") && !cs->auto_on()) cs->_toggle_auto();
}

void show_ending(RootView& v) { v.EndingScreen_show(v.data().ending("qinglang")); }

void open_creation(RootView& v) {
  if (auto* ms = qobject_cast<MartialScreen*>(v.screen(QStringLiteral("martial"))); ms && showing(v, "martial"))
    ms->_on_create();
}

void close_creation(RootView& v) {
  auto* ms = qobject_cast<MartialScreen*>(v.screen(QStringLiteral("martial")));
  // Unlike open_creation this does not ask for the martial page to be showing; an existing panel
  // is enough.
  if (ms && ms->create_panel()) v.pop_modal(ms->create_panel());
}

// The size is captured by value because the steps run after this function has returned. The frames
// belong to the conditional block, so a window that already has the size costs no waiting.
void fit_window(DevScript& s, RootView& v, QSize size, int frames) {
  s.when([&v, size] { return v.size() != size; }).then([&v, size] { v.resize(size); }).frames(frames).end();
}

namespace {

void add_inkshot(DevScript& s, RootView& v) {
  const QSize size = RootView::shot_size(v.args(), QSize(1080, 2400));
  s.then([&v, size] { v.resize(size); }).frames(2).wait(0.5);
  s.then([&v, size] {
    // The file name carries the size that was asked for, while the line after it reports the
    // canvas and window sizes actually reached.
    capture(v, folder("fit"), QStringLiteral("开场加载_%1.png").arg(size_wxh(size)));
    say(QStringLiteral("[INKSHOT] 画布 %1 窗口 %2").arg(size_wxh(v.canvas_size()), size_wxh(v.size())));
    v.quit(0);
  });
}

void add_breakshot(DevScript& s, RootView& v) {
  const QSize size = RootView::shot_size(v.args(), QSize(1080, 2400));
  fit_window(s, v, size, 2);
  s.then([&v] {
    new_run(v, "牛 逼", "剑客");
    // The run is entered first and its state then overwritten in place, so the picture doesn't
    // depend on what a new run starts with. The character page is shown last, once the values it
    // is to display are set.
    Json& st = v.game().run_state();
    Json& p = st["player"];
    p["level"] = 2;
    p["realm_idx"] = 0;
    p["exp"] = 8049;
    p["money"] = 6865;
    st["inventory"] = Json::object();
    st["pos"] = "qingzhou";
    v.show_tab(QStringLiteral("character"));
  });
  s.wait(1.2).then([&v, size] {
    capture(v, folder("fit"), QStringLiteral("角色_破境提示_%1.png").arg(size_wxh(size)));
    say(QStringLiteral("[BREAKSHOT] 画布 %1").arg(size_wxh(v.canvas_size())));
    v.quit(0);
  });
}

// Runs a mode's sequence on the view, which owns it from then on.
void run_mode(RootView& v, void (*add)(DevScript&, RootView&), double scale) {
  auto* s = new DevScript(&v);
  // The steps are queued before the sequence is run; the lambdas handed over here act on the view
  // only later, when their turn comes.
  add(*s, v);
  s->run(&v, scale);
}

// Gives add_shotp the two-argument form that the table of tours needs, with 1080x1920 as the
// fallback size.
void add_shotp_sized(DevScript& s, RootView& v) { add_shotp(s, v, RootView::shot_size(v.args(), QSize(1080, 1920))); }

bool start_modes(RootView& v, const DevOptions& o) {
  const QStringList& args = v.args();
  using Add = void (*)(DevScript&, RootView&);
  static const std::pair<const char*, Add> tours[] = {
      {"--probe", &add_probe}, {"--autoplay", &add_autoplay}, {"--reel", &add_reel}, {"--shotp", &add_shotp_sized}};
  // The loop doesn't stop at a match: each tour named in the arguments gets its own sequence.
  // Afterwards the tools are looked at too and the answer is false; only --breakshot answers true,
  // and it returns before the tools are started.
  for (const auto& [option, add] : tours)
    if (args.contains(QString::fromLatin1(option))) run_mode(v, add, o.seconds_scale);
  if (args.contains(QStringLiteral("--breakshot"))) {
    run_mode(v, &add_breakshot, o.seconds_scale);
    return true;
  }
  start_dev_tools(args, o.tools_dir.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/tools")
                                              : o.tools_dir);
  return false;
}

}  // namespace
}  // namespace dev

DevModes dev_modes(DevOptions options) {
  DevModes m;
  // The hooks are called after this function has returned, so they hold copies of the options.
  m.ink = [options](RootView& v) {
    if (!v.args().contains(QStringLiteral("--inkshot"))) return false;
    dev::run_mode(v, &dev::add_inkshot, options.seconds_scale);
    return true;
  };
  m.start = [options](RootView& v) { return dev::start_modes(v, options); };
  return m;
}

bool dev_mode_starts_run(const QStringList& args) {
  // These are the options start_modes dispatches. A mode added there has to be added here as well,
  // or its run would not be given the scratch data folder.
  for (const char* option : {"--shotp", "--reel", "--autoplay", "--probe", "--breakshot"})
    if (args.contains(QString::fromLatin1(option))) return true;
  return false;
}

bool dev_mode_ends_by_itself(const QStringList& args) {
  return dev_mode_starts_run(args) || args.contains(QStringLiteral("--inkshot")) ||
         args.contains(QStringLiteral("--termshot"));
}

QStringList start_dev_tools(const QStringList& args, const QString& tools_dir) {
  static const std::pair<const char*, const char*> tools[] = {{"--mats", "audit_mats"}, {"--stat", "playtest_stat"}};
  QStringList started;
  for (const auto& [option, program] : tools) {
    if (!args.contains(QString::fromLatin1(option))) continue;
    const QFileInfo exe(tools_dir + QLatin1Char('/') + QString::fromLatin1(program));
    // A tool that is not there or cannot be executed is passed over silently. Only programs that
    // really started enter the answer, in the order of the table: --stat before --mats still lists
    // audit_mats first.
    if (!exe.isFile() || !exe.isExecutable()) continue;
    if (QProcess::startDetached(exe.absoluteFilePath(), {})) started << exe.absoluteFilePath();
  }
  return started;
}

}  // namespace yc::selfcheck::screens
