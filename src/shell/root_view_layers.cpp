// The root view's fixed layers, the top bar and navigation, the screens and the wiring of the
// rules engine's notifications.
#include <QBoxLayout>
#include <QGuiApplication>

#include "fx/env_layer.h"
#include "fx/weather_badge.h"
#include "game/data_notices.h"
#include "game/game_state.h"
#include "game/game_state_actions.h"
#include "game/game_state_save.h"
#include "game/profile.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "shell/root_view.h"
#include "shell/root_view_toast.h"
#include "shell/screen_view.h"

namespace yc {
namespace {

QWidget* layer_widget(QWidget* parent, const char* name) {
  auto* w = new QWidget(parent);
  w->setObjectName(QString::fromLatin1(name));
  w->setAttribute(Qt::WA_TranslucentBackground);
  w->show();
  return w;
}

}  // namespace

bool RootView::_weather_frozen() const { return _d.ui.dur_scale() <= 0 || _d.args.contains(QStringLiteral("--shotp")); }

void RootView::_build_chrome() {
  _env_back = new EnvLayer(true, _weather_frozen());
  add_layer(_env_back, Z_ENV_BACK);
  _content_host = layer_widget(root(), "Content");
  _chrome = layer_widget(root(), "Chrome");
  _build_top_bar();
  _build_nav();
  _overlay = layer_widget(root(), "Overlay");
  _env_front = new EnvLayer(false, _weather_frozen());
  add_layer(_env_front, Z_ENV_FRONT);
  _toast = new ToastLine(_d.ui);
  add_layer(_toast, Z_TOAST);
  set_moving_layers(_env_back, _env_back, _env_front, _env_front);
  connect(this, &kit::CanvasView::frame, this, &RootView::_frame_tick);
  // The weather moves on every frame unless it was made still.
  if (!_weather_frozen()) hold_frames(_env_back);
  apply_safe_insets();
}

void RootView::_build_top_bar() {
  Ui& k = _d.ui;
  _top_bar = k.card();
  _top_bar->setObjectName(QStringLiteral("TopBar"));
  _top_bar->setParent(_chrome);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(14, 8, 10, 8);
  row->setSpacing(8);
  static_cast<QBoxLayout*>(_top_bar->layout())->addLayout(row);
  _status_seal = k.seal(QStringLiteral("昼"), 20);
  _status_seal->setObjectName(QStringLiteral("StatusSeal"));
  row->addWidget(_status_seal);
  _weather_badge = new WeatherBadge(k, _weather_frozen());
  row->addWidget(_weather_badge);
  _status_day = k.label(QString(), 18, "text", true);
  _status_day->setObjectName(QStringLiteral("StatusDay"));
  row->addWidget(_status_day);
  row->addSpacing(6);
  _status_w = k.label(QString(), 18, "secondary");
  _status_w->setObjectName(QStringLiteral("StatusAp"));
  row->addWidget(_status_w);
  row->addStretch(1);
  // Shown while what is in memory is not on disk: a save or a profile write failed.
  _status_unsaved = k.label(QString::fromUtf8(UNSAVED_MARK), 18, "error", true);
  _status_unsaved->setObjectName(QStringLiteral("StatusUnsaved"));
  _status_unsaved->setVisible(_d.game.saving().unsaved());
  row->addWidget(_status_unsaved);
  _status_pos = k.label(QString(), 18, "text");
  _status_pos->setObjectName(QStringLiteral("StatusPos"));
  row->addWidget(_status_pos);
  _status_money = k.label(QString(), 18, "gold");
  _status_money->setObjectName(QStringLiteral("StatusMoney"));
  row->addWidget(_status_money);
  kit::Button* mute = k.button(
      QStringLiteral("静"), [this] { _on_mute_quick(); }, "ink", 18);
  mute->setObjectName(QStringLiteral("QuickMute"));
  kit::Button* settings = k.button(
      QStringLiteral("设"), [this] { open_settings(); }, "ink", 18);
  settings->setObjectName(QStringLiteral("OpenSettings"));
  for (kit::Button* b : {mute, settings}) {
    b->setFixedSize(64, 64);
    row->addWidget(b);
  }
  _top_bar->show();
}

void RootView::_build_nav() {
  _nav = layer_widget(_chrome, "Nav");
  auto* row = new QHBoxLayout(_nav);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addStretch(1);
  for (const char* id : TAB_IDS) {
    const QString tid = QString::fromLatin1(id);
    kit::Button* b = _d.ui.button(
        nav_label(tid), [this, tid] { _on_nav(tid); }, "ink", 24);
    b->setObjectName(QStringLiteral("Nav_") + tid);
    b->setMinimumSize(176, 88);
    row->addWidget(b);
    _nav_btns.emplace_back(tid, b);
  }
  row->addStretch(1);
}

namespace {
// Sets or clears the marks by which a widget and everything in it are laid out before they are
// next painted or shown.
void mark_unlaid(QWidget* w, bool on) {
  w->setAttribute(Qt::WA_PendingResizeEvent, on);
  w->setAttribute(Qt::WA_PendingMoveEvent, on);
  for (QWidget* c : w->findChildren<QWidget*>()) {
    c->setAttribute(Qt::WA_PendingResizeEvent, on);
    c->setAttribute(Qt::WA_PendingMoveEvent, on);
  }
}
}  // namespace

// Screens are made hidden and left unlaid: the first paint of the window would otherwise lay
// out every one of them, measuring every label of screens nobody has opened yet.
void RootView::_build_screens() {
  for (const ScreenEntry& entry : _d.screens) {
    ScreenView* s = entry.make(this);
    QWidget* host = s->is_overlay() ? _overlay : _content_host;
    if (s->parentWidget() != host) s->setParent(host);
    s->hide();
    _screens.emplace_back(s->screen_id(), s);
    mark_unlaid(s, false);
    _unlaid.insert(s);
  }
  _sync_overlay_host();
  _apply_content_inset();
}

void RootView::_wire() {
  GameState& g = _d.game;
  connect(this, &kit::CanvasView::canvas_resized, this, [this] { apply_safe_insets(); });
  connect(&g, &GameState::event_opened, this, [this](const Json& ev) { EventScreen_open(ev); });
  connect(&g, &GameState::combat_started, this,
          [this](const Json& enemies, const Json& ctx) { CombatScreen_start(enemies, ctx); });
  connect(&g, &GameState::ending_reached, this, [this](const Json& ending) { EndingScreen_show(ending); });
  connect(&g, &GameState::toast, this, [this](const QString& text, const QString& kind) { show_toast(text, kind); });
  connect(&g, &GameState::tutorial_step, this, [this](int step) { _tut_update(step); });
  connect(&g, &GameState::save_mark_changed, this, [this] { _refresh_save_mark(); });
  // A profile write that fails is told once, when it starts failing; the mark stays until one succeeds.
  connect(&_d.profile, &Profile::save_mark_changed, this, [this] {
    if (_d.profile.write_pending()) show_toast(QString::fromUtf8(PROFILE_FAILED_WRITE), QStringLiteral("error"));
    _refresh_save_mark();
  });
  // The weather layers follow a change at once; the status bar and the screens at the turn's end.
  connect(&g, &GameState::changed, this, [this] {
    if (_top_bar && _d.game.started()) sync_env();
    _refresh_soon();
  });
  connect(&g, &GameState::item_gained, this, [this](const QString& id, int n) { on_item_gained(id, n); });
  connect(&g, &GameState::leveled_up, this, [this](int level) { on_leveled_up(level); });
  connect(&g, &GameState::realm_broken, this, [this](const QString& name) { on_realm_broken(name); });
  connect(&g, &GameState::changed, this, [this] { _on_state_changed_fx(); });
  g.actions().wire_quest_upkeep(this);
  connect(this, &CanvasView::scrolling_changed, &g, [&g](bool on) { g.saving().defer_autosave(on); });
  connect(&g, &GameState::ap_changed, this, [this](int d_ap, int d_res) { _on_ap_changed(d_ap, d_res); });
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState st) {
    if (st == Qt::ApplicationSuspended || st == Qt::ApplicationHidden) {
      _paused = true;
      on_app_paused();
    } else if (st == Qt::ApplicationActive && _paused) {
      _paused = false;
      on_app_resumed();
    }
  });
}

void RootView::_lay_out_before_showing(ScreenView* s) {
  if (!_unlaid.remove(s)) return;
  mark_unlaid(s, true);
}

// The overlay host stands only while something in it is shown, so that an empty host never
// takes a tap meant for the tab beneath it.
void RootView::_sync_overlay_host() {
  _sync_tut();
  _place_toast();
  bool any = false;
  for (QObject* o : _overlay->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && !w->isHidden()) any = true;
  _overlay->setVisible(any);
}

void RootView::_update_chrome_mask() {
  if (!_chrome || !_top_bar || !_nav) return;
  _chrome->setMask(QRegion(_top_bar->geometry()) + QRegion(_nav->geometry()));
}

}  // namespace yc
