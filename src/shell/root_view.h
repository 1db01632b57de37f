#pragma once
// The root view: the game's one window. It starts everything in a fixed order, owns the layers
// (background, weather behind, tab screens, top bar and navigation, overlays, weather in front,
// toast line, then modals and effects), creates every screen once, switches tabs and overlays,
// turns the rules engine's notifications into screens, toasts and effects, and runs the
// start-up gates, the Back ladder, the tutorial guide and the return to title.
// Screens keep a pointer to it and call back into it for navigation and feedback.
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kit/canvas_view.h"
#include "shell/screen_entry.h"
#include "shell/screen_view.h"
#include "util/json.h"

class QAbstractButton;
class QFrame;
class QWidget;

namespace yc {

class CombatView;
class Data;
class EndingView;
class EnvLayer;
class EventView;
class GameState;
class HomeView;
struct Outcome;
class Platform;
class Profile;
class ScreenView;
class SettingsView;
class SoundPort;
class SuitView;
class ToastLine;
class Ui;
class WeatherBadge;
namespace kit {
class Button;
class FxItem;
class Label;
}  // namespace kit

class RootView;

// The developer modes, which play the screens and so live above the shell. `ink` runs inside
// start-up while the loading wash stands and answers whether it took over (the wash then stays);
// `start` runs before the gates and answers whether start-up ends there.
struct DevModes {
  std::function<bool(RootView&)> ink;
  std::function<bool(RootView&)> start;
};

class RootView : public kit::CanvasView {
  Q_OBJECT

 public:
  // The services it works with (not owned), and the command-line user arguments.
  struct Deps {
    const Data& data;
    GameState& game;
    Profile& profile;
    Ui& ui;
    SoundPort& audio;
    Platform& platform;
    QStringList args;
    // The screens to make, in order, and the options that start the program's own self-check.
    ScreenRegistry screens;
    QStringList check_options;
    DevModes dev = {};
  };
  struct ModalButton {
    QString text;
    std::function<void()> cb;
    QString kind = QStringLiteral("ink");
  };
  static constexpr int TOP_BAR_H = 96;
  static constexpr int NAV_TOP = 132;
  static constexpr int NAV_BOTTOM = 16;
  inline static const char* const TAB_IDS[] = {"main", "martial", "character", "bag", "sect"};

  explicit RootView(Deps deps, QWidget* parent = nullptr);
  ~RootView() override;

  // Runs the start-up sequence: sound, theme, layers, screens, wiring, the title, the loading
  // wash, then the gates.
  void start();

  const Data& data() const { return _d.data; }
  GameState& game() const { return _d.game; }
  Profile& profile() const { return _d.profile; }
  Ui& kit() const { return _d.ui; }
  SoundPort& audio() const { return _d.audio; }
  Platform& platform() const { return _d.platform; }
  // How the program ends (QCoreApplication::exit by default; tests record it).
  void set_quit(std::function<void(int)> q) { _quit = std::move(q); }
  void quit(int code) { _quit(code); }
  const QStringList& args() const { return _d.args; }

  // ---- screens and switching ----
  Q_INVOKABLE void show_tab(const QString& id);
  void show_overlay(ScreenView* s);
  Q_INVOKABLE void close_overlay();
  static QString nav_label(const QString& id);
  ScreenView* screen(const QString& id) const;
  const std::vector<std::pair<QString, ScreenView*>>& tab_screens() const { return _screens; }
  const QString& cur_tab() const { return _cur_tab; }
  void set_cur_tab(const QString& id) { _cur_tab = id; }
  ScreenView* cur_overlay() const { return _cur_overlay; }
  ScreenView* event_home() const { return _event_home; }
  QAbstractButton* nav_btn(const QString& id) const;
  QWidget* overlay() const { return _overlay; }
  QWidget* chrome() const { return _chrome; }
  QFrame* top_bar() const { return _top_bar; }
  QWidget* nav() const { return _nav; }
  QWidget* content() const { return _content_host; }
  EnvLayer* env_back() const { return _env_back; }
  EnvLayer* env_front() const { return _env_front; }
  WeatherBadge* weather_badge() const { return _weather_badge; }
  HomeView* home_screen() const;

  // ---- insets ----
  void set_safe_override(double top, double bottom) { _safe_override = {top, bottom}; }
  std::pair<double, double> safe_override() const { return _safe_override; }
  Q_INVOKABLE void apply_safe_insets();
  double safe_top() const { return _safe_top; }
  double safe_bottom() const { return _safe_bottom; }

  // ---- events, fights, endings and the other overlays ----
  void EventScreen_open(const Json& ev);
  void CombatScreen_start(const Json& enemies, const Json& ctx);
  void EndingScreen_show(const Json& ending);
  // The event overlay closes: `done` after its last beat (an ending may come of it), not when
  // the player walks away or a fight it called follows.
  void close_event(bool done = false);
  void on_combat_closed(bool won, const Json& ctx);
  void on_combat_fled(const Json& ctx);
  // After a lost fight the first tap (within a moment) is taken by an invisible guard.
  static constexpr int TAP_GUARD_MS = 2500;
  QWidget* tap_guard() const;
  Q_INVOKABLE void open_map();
  Q_INVOKABLE void open_growth();
  void SuitScreen_open(const QString& page = {});
  Q_INVOKABLE void open_quest();
  Q_INVOKABLE void open_chronicle();
  Q_INVOKABLE void open_settings();
  Q_INVOKABLE void open_help();
  // Panels over everything in the overlay host; popping frees the panel.
  void push_modal(QWidget* panel);
  void pop_modal(QWidget* panel);
  // A full-view layer in a shade that takes every touch: the ground of a screen's own panel.
  // The property that marks a plain filled background (the full-view shade behind a panel): it
  // may reach past the screen's edges, where nothing of it needs to be seen.
  static constexpr const char* COLOUR_RECT = "yc_colour_rect";
  static QWidget* backdrop(const QColor& shade) { return _backdrop(shade); }
  void show_talk(const Json& npc, const QStringList& lines);

  // ---- modals, gates, Back, application notifications ----
  QWidget* build_modal(const QString& title, const QString& body, const std::vector<ModalButton>& buttons,
                       bool scroll = false);
  Q_INVOKABLE void drop_modal();
  QWidget* modal() const { return _modal; }
  Q_INVOKABLE QWidget* show_terms_modal();
  void compliance_gate();
  // The tap-to-start gate, then the update check.
  void tap_gate() { _tap_gate(); }
  bool noninteractive() const;
  // Whether an argument is one of the program's own self-check or developer options.
  bool is_dev_option(const QString& arg) const;
  // The Back key, as the platform or Esc sends it.
  void on_android_back() { _on_android_back(); }
  QWidget* idle_popup() const { return _idle_popup; }
  void set_idle_shown(bool shown) { _idle_shown = shown; }
  void on_app_resumed();
  void on_app_paused();
  // Where the developer captures are written: a folder of the program's own under the home
  // folder unless set (tests set it).
  static QString capture_dir();
  static void set_capture_dir(const QString& dir);
  // The capture size "--shotw=<width>x<height>" asks for, each part a whole number from 1 to
  // MAX_SHOT_SIDE and the two together at most MAX_SHOT_PIXELS; the last such argument wins, any
  // other is ignored (with a line saying why); `def` without one. A window costs about
  // SHOT_BYTES_PER_PIXEL bytes of memory for each of its pixels while it is drawn and captured.
  static constexpr int MAX_SHOT_SIDE = 8192;
  static constexpr int64_t MAX_SHOT_PIXELS = int64_t(4096) * 4096;
  static constexpr int SHOT_BYTES_PER_PIXEL = 15;
  static QSize shot_size(const QStringList& args, QSize def);

  // ---- toasts, status bar and feedback ----
  Q_INVOKABLE void show_toast(const QString& text, const QString& kind = QStringLiteral("info"));
  ToastLine* toast_line() const { return _toast; }
  // Brings the status bar and then every shown screen (in registry order) up to date at once.
  Q_INVOKABLE void refresh_all();
  // Whether a change of the run waits for the refresh at the end of this turn of the event loop.
  bool refresh_due() const { return _refresh_due; }
  void refresh_status();
  void sync_env();
  void on_item_gained(const QString& item_id, int count);
  void on_leveled_up(int level);
  Q_INVOKABLE void on_realm_broken(const QString& realm_name);
  kit::Label* status_day() const { return _status_day; }
  kit::Label* status_w() const { return _status_w; }
  kit::Label* status_pos() const { return _status_pos; }
  kit::Label* status_money() const { return _status_money; }
  kit::Label* status_unsaved() const { return _status_unsaved; }
  QFrame* status_seal() const { return _status_seal; }
  int popup_alive() const { return _popup_alive; }
  // The band of the window that toasts and item cards pass through (canvas pixels).
  QRectF toast_lane() const;
  // Item cards stand in the toast lane, at its right end, this far apart.
  static constexpr int POPUP_GAP = 12;
  static constexpr int LANE_CARD_MAX = 360;
  double popup_top() const;
  bool break_busy() const { return _break_busy; }
  // The term label's pulse scale and tint now (1 and none when still).
  double pulse_scale() const { return _pulse_scale; }

  // ---- tutorial, theme, entering play, title ----
  void enter_game(bool continue_ = false);
  QWidget* tut_layer() const { return _tut_layer; }
  // The control the guide's frame marks now, and the frame on the canvas (empty when none).
  QWidget* tut_target() const { return _tut_target; }
  QRectF tut_frame() const;
  bool tut_shown() const;
  kit::Label* tut_text() const { return _tut_text; }
  Q_INVOKABLE void apply_theme_global(const QString& id);
  Q_INVOKABLE void back_to_title();

 Q_SIGNALS:
  // A modal, panel or gate layer came up or went (tests and the self-check watch these).
  void modal_changed();
  // `refresh_all` has brought the status bar and the shown screens up to date.
  void refreshed();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  // The first frame tells the sound service that it is out.
  void paintEvent(QPaintEvent* e) override;

 private:
  void _build_chrome();
  void _build_top_bar();
  void _build_nav();
  void _build_screens();
  void _wire();
  void _update_nav_marks();
  void _startup_after_ink();
  void _hide_all_screens();
  void _save_if_playing();
  void _guard_taps();
  void _raise_panels();
  void _splash(const QString& title, const QString& line, const char* sfx, double seconds);
  // Theme and sound choices are written at once: the sound settings file and the run.
  void _persist_settings();
  void _place_tut_layer();
  // The guide steps aside while an overlay is up and comes back over the tabs; its frame shows
  // only while the control it marks is on screen.
  void _sync_tut();
  void _reserve_lane();
  // The room at each side of an overlay's top row that lends its middle to the lane; below 0, none.
  double _header_lane() const;
  static constexpr double HEADER_LANE_TOP = 14;
  qreal _next_card_right() const;
  void _place_toast();
  bool _tutorial_at(int step) const;
  void _termshot();
  void _pulse_status(const QColor& tint);
  // Hides an overlay; clears the current overlay only when it was that one.
  bool _leave_overlay(const QString& id);
  // Shows a tab without telling the run (the action that brought the player there has).
  bool _show_page(const QString& id);
  // Shows what an action answered: a toast, the tab it was given, the overlay it was opened over.
  void _route(const Outcome& o, const QString& tab);
  QString _tab_or_main() const;
  void _open_built_once(const QString& id);
  void _update_chrome_mask();
  void _sync_overlay_host();
  // A full-view layer in a shade that takes every touch.
  static QWidget* _backdrop(const QColor& shade);
  void _frame_tick(double dt);
  void _refresh_soon();
  // The weather layers and badge stand still with effects off and in a screenshot series.
  bool _weather_frozen() const;

  bool _restore_home();
  void _on_nav(const QString& id);
  // Gives a screen the rectangle of its host (a tab the content area, an overlay the canvas
  // within the safe area).
  void _place_screen(ScreenView* s);
  void _lay_out_before_showing(ScreenView* s);
  void _apply_content_inset();
  void _on_terms_ok();
  void _on_terms_no();
  void _tap_gate();
  void _on_tap_gate(bool ok);
  void _update_check();
  void _on_android_back();
  void _back_flee();
  void _back_leave_event();
  void _leave_confirm(const QString& title, const QString& main_text, std::function<void()> action);
  void _quit_confirm();
  void _do_quit();
  void _maybe_idle_popup();
  void _refresh_save_mark();
  bool _store_before_leaving();
  void _on_state_changed_fx();
  void _on_ap_changed(int delta_ap, int delta_reserve);
  void _on_mute_quick();
  void _tut_update(int step);
  QString _tut_step_text(int step) const;
  void _tut_refresh_text();
  void _tut_on_main();
  void _build_tut_layer();
  void _update_tut_target(int step);
  void _hide_tut();

  Deps _d;
  std::function<void(int)> _quit;

  std::vector<std::pair<QString, ScreenView*>> _screens;
  // Screens made hidden and not laid out yet: each is laid out when it is first shown.
  QSet<ScreenView*> _unlaid;
  std::vector<std::pair<QString, QAbstractButton*>> _nav_btns;
  QString _cur_tab;
  QPointer<ScreenView> _cur_overlay;
  QPointer<ScreenView> _event_home;

  QWidget* _content_host = nullptr;
  QWidget* _chrome = nullptr;
  QFrame* _top_bar = nullptr;
  QWidget* _nav = nullptr;
  QWidget* _overlay = nullptr;
  EnvLayer* _env_back = nullptr;
  EnvLayer* _env_front = nullptr;
  WeatherBadge* _weather_badge = nullptr;
  ToastLine* _toast = nullptr;

  std::pair<double, double> _safe_override{-1, -1};
  double _safe_top = 0, _safe_bottom = 0;

  QPointer<QWidget> _modal;
  bool _modal_is_terms = false;
  bool _idle_shown = false;
  QPointer<QWidget> _idle_popup;
  QPointer<QWidget> _ink;

  QFrame* _status_seal = nullptr;
  kit::Label* _status_day = nullptr;
  kit::Label* _status_w = nullptr;
  kit::Label* _status_pos = nullptr;
  kit::Label* _status_money = nullptr;
  kit::Label* _status_unsaved = nullptr;
  std::string _env_key;
  std::string _last_weather;
  int _popup_alive = 0;
  int _popup_slot = 0;
  // The item cards in the toast lane now, in the order they came, with the left edge each comes to rest at.
  struct LaneCard {
    QPointer<kit::FxItem> item;
    qreal left = 0;
  };
  QList<LaneCard> _lane_cards;
  bool _break_busy = false;
  int _break_token = 0;
  double _pulse_scale = 1.0;
  int _pulse_token = 0;
  int _startup_token = 0;
  bool _first_frame_out = false;
  bool _paused = false;
  bool _refresh_due = false;
  bool _refresh_posted = false;

  QWidget* _tut_layer = nullptr;
  QFrame* _tut_box = nullptr;
  kit::Label* _tut_text = nullptr;
  QPointer<QWidget> _tut_target;
  QPointer<QGraphicsObject> _tut_shade;
  int _tut_token = 0;
  bool _tut_up = false;
  bool _closing_event = false;  // an event is being closed: the tab it returns to opens none  // the guide is meant to
                                // be on screen (shown for a step, not hidden since)
};

}  // namespace yc
