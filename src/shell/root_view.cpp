// The root view's start-up sequence, screen switching and safe-area layout.
#include "shell/root_view.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include "audio/sound_port.h"
#include "fx/env_layer.h"
#include "game/compliance.h"
#include "game/game_actions.h"
#include "game/game_state.h"
#include "game/game_state_actions.h"
#include "game/profile.h"
#include "kit/ui.h"
#include "platform/platform.h"
#include "shell/root_view_toast.h"
#include "shell/screen_view.h"
#include "util/fmt.h"

namespace yc {

RootView::RootView(Deps deps, QWidget* parent) : kit::CanvasView(parent), _d(std::move(deps)) {
  setObjectName(QStringLiteral("main"));
  _quit = [](int code) { QCoreApplication::exit(code); };
  _d.ui.attach(this);
  _d.ui.set_health_tip(QString::fromUtf8(Compliance::HEALTH_TIP));
  // On the desktop the window opens at a portrait size that the screen can hold.
  if (!_d.platform.is_android())
    if (QScreen* scr = QGuiApplication::primaryScreen()) resize(open_size(scr->availableGeometry().size()));
}

// The scene's items go while the view can still hear them leave (held frames, effect counts).
RootView::~RootView() {
  disconnect(&_d.game, nullptr, this, nullptr);
  for (QGraphicsItem* it : scene()->items())
    if (!it->parentItem() && it != content_proxy() && it != modal_proxy() && it != top_proxy()) delete it;
}

void RootView::start() {
  QTimer::singleShot(0, this, [this] { apply_safe_insets(); });
  _d.audio.init();
  _d.audio.set_bgm("jianghu");
  _d.audio.load_settings();
  _d.audio.apply_settings();
  _d.ui.apply_theme(util::get_str(_d.game.settings(), "theme", "shuimo"));
  set_background(_d.ui.c("bg"));
  _build_chrome();
  _build_screens();
  _wire();
  show_tab(QStringLiteral("title"));
  if (_d.ui.dur_scale() > 0) {
    _ink = _d.ui.ink_loading(modal_root(), QStringLiteral("正在加载……"));
    const int token = ++_startup_token;
    QTimer::singleShot(32, this, [this, token] {
      if (token != _startup_token) return;
      if (_d.dev.ink && _d.dev.ink(*this)) return;
      _d.ui.ink_finish(_ink);
      _startup_after_ink();
    });
    return;
  }
  _startup_after_ink();
}

void RootView::_startup_after_ink() {
  _d.ui.wire_button_feedback(root());
  _d.audio.set_weather_ambient(_d.game.has_run() ? util::get_str(_d.game.run_state(), "weather", "sunny") : "sunny");
  if (!_d.game.data_warnings().empty())
    show_toast(QString::fromStdString(util::fmt("内容数据自检发现 %d 处问题，详见运行日志",
                                                static_cast<int>(_d.game.data_warnings().size()))),
               QStringLiteral("error"));
  if (const std::string notice = _d.profile.take_load_notice(); !notice.empty())
    show_toast(QString::fromStdString(notice), QStringLiteral("error"));
  if (_d.dev.start && _d.dev.start(*this)) return;
  compliance_gate();
  if (Compliance::accepted()) _tap_gate();
}

ScreenView* RootView::screen(const QString& id) const {
  for (const auto& [sid, s] : _screens)
    if (sid == id) return s;
  return nullptr;
}

HomeView* RootView::home_screen() const { return qobject_cast<HomeView*>(screen(QStringLiteral("main"))); }

QAbstractButton* RootView::nav_btn(const QString& id) const {
  for (const auto& [tid, b] : _nav_btns)
    if (tid == id) return b;
  return nullptr;
}

QString RootView::nav_label(const QString& id) {
  static const std::pair<const char*, const char*> labels[] = {
      {"main", "江湖"}, {"martial", "武学"}, {"character", "角色"}, {"bag", "背包"}, {"sect", "门派"}};
  for (const auto& [tid, text] : labels)
    if (id == QLatin1String(tid)) return QString::fromUtf8(text);
  return id;
}

void RootView::_hide_all_screens() {
  for (const auto& [sid, s] : _screens) s->hide();
}

void RootView::show_tab(const QString& id) {
  if (!_show_page(id)) return;
  if (id != QLatin1String("title")) _d.game.actions().entered("tab", id.toStdString());
  refresh_all();
  if (id == QLatin1String("main")) _tut_on_main();
}

bool RootView::_show_page(const QString& id) {
  ScreenView* s = screen(id);
  if (!s || s->is_overlay()) return false;
  const bool title = id == QLatin1String("title");
  _cur_tab = id;
  _cur_overlay = nullptr;
  _hide_all_screens();
  // Placed before a first build, which measures its text at the width it is given.
  _place_screen(s);
  s->show();
  s->raise();
  _sync_overlay_host();
  if (!title && !s->built()) {
    s->build();
    s->mark_built();
  }
  _d.ui.wire_button_feedback(s);
  _d.ui.page_in(s);
  s->shown();
  _d.audio.set_bgm("jianghu");
  _chrome->setVisible(!title);
  if (id == QLatin1String("main")) _maybe_idle_popup();
  _apply_content_inset();
  if (!title) _update_nav_marks();
  return true;
}

void RootView::_route(const Outcome& o, const QString& tab) {
  if (o.guard_taps) _guard_taps();
  // An ending reached on the way stays in front: no tab and no remembered overlay.
  if (_cur_overlay && _cur_overlay == screen(QStringLiteral("ending"))) {
    _event_home = nullptr;
    return;
  }
  if (o.to_tab) {
    _show_page(tab);
    refresh_all();
    // The guide's frame follows the page now shown (a step taken on the way may point into it).
    if (_tut_up && _tut_shade && _d.game.has_run()) _update_tut_target(static_cast<int>(_d.game.tutorial_current()));
    if (tab == QLatin1String("main")) _tut_on_main();
  }
  if (o.restore) _restore_home();
}

void RootView::show_overlay(ScreenView* s) {
  if (!s || !s->is_overlay()) return;
  _d.game.actions().entered("overlay", s->screen_id().toStdString());
  _chrome->hide();
  _apply_content_inset();
  _hide_all_screens();
  _place_screen(s);
  s->show();
  s->raise();
  _raise_panels();
  _cur_overlay = s;
  _sync_overlay_host();
  _d.ui.wire_button_feedback(s);
  _d.ui.page_in(s);
  s->shown();
  const QString& id = s->screen_id();
  _d.audio.set_bgm(id == QLatin1String("combat") ? "battle" : id == QLatin1String("event") ? "event" : "jianghu");
}

// Panels pushed over everything stay over an overlay shown after them.
void RootView::_raise_panels() {
  for (QObject* o : _overlay->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && !qobject_cast<ScreenView*>(w) && !w->isHidden()) w->raise();
}

void RootView::close_overlay() { show_tab(_cur_tab.isEmpty() ? QStringLiteral("main") : _cur_tab); }

bool RootView::_restore_home() {
  QPointer<ScreenView> home = _event_home;
  _event_home = nullptr;
  if (!home) return false;
  const QString& id = home->screen_id();
  if (id == QLatin1String("event") || id == QLatin1String("combat")) return false;
  if (id == QLatin1String("map") && home->offers_refresh()) home->refresh();
  show_overlay(home);
  return true;
}

void RootView::_on_nav(const QString& id) {
  // The guide's step on the home tab answers a tap on its button even while that tab is shown.
  const bool guided = id == QLatin1String("main") && _tutorial_at(1);
  if (id == _cur_tab && !guided) return;
  show_tab(id);
}

void RootView::_update_nav_marks() {
  for (const auto& [tid, b] : _nav_btns) {
    const bool cur = tid == _cur_tab;
    b->setText(cur ? QStringLiteral("▸ ") + nav_label(tid) : nav_label(tid));
    b->setEnabled(!cur || (tid == QLatin1String("main") && _tutorial_at(1)));
  }
}

void RootView::apply_safe_insets() {
  double top = 0, bottom = 0;
  if (_safe_override.first >= 0) {
    top = _safe_override.first;
    bottom = _safe_override.second;
  } else if (_d.platform.is_android()) {
    const QRect area = _d.platform.safe_area();
    const QSize win = _d.platform.window_size();
    if (win.width() > 0 && canvas_size().width() > 0) {
      const double k = canvas_size().width() / win.width();
      top = area.top() * k;
      bottom = std::max(0, win.height() - area.top() - area.height()) * k;
    }
  }
  _safe_top = top < 1 ? 0 : top;
  _safe_bottom = bottom < 1 ? 0 : bottom;
  if (_top_bar && _nav) {
    const double w = canvas_size().width(), h = canvas_size().height();
    _top_bar->setGeometry(0, int(_safe_top), int(w), TOP_BAR_H);
    const int nav_h = NAV_TOP - NAV_BOTTOM;
    _nav->setGeometry(0, int(h - NAV_TOP - _safe_bottom), int(w), nav_h);
  }
  _apply_content_inset();
  _update_chrome_mask();
  _place_tut_layer();
}

void RootView::_apply_content_inset() {
  if (!_content_host || !_chrome) return;
  const QSizeF cs = canvas_size();
  // The toast lane lies between the top bar (or the top inset) and the content.
  double top = _safe_top + ToastLine::HEIGHT, bottom = _safe_bottom;
  if (!_chrome->isHidden()) {
    top += TOP_BAR_H;
    bottom += NAV_TOP;
  }
  _content_host->setGeometry(0, int(top), int(cs.width()), int(std::max(0.0, cs.height() - top - bottom)));
  for (QWidget* host : {_chrome, _overlay}) host->setGeometry(0, 0, int(cs.width()), int(cs.height()));
  // A hidden screen is placed when it is next shown: a hidden screen given a new size would be
  // laid out, every label of it measured, by the first paint of the window.
  for (const auto& [sid, s] : _screens)
    if (!s->isHidden()) _place_screen(s);
  _place_toast();
  for (QObject* o : _overlay->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && !qobject_cast<ScreenView*>(w)) w->setGeometry(_overlay->rect());
  if (_modal) _modal->setGeometry(0, 0, int(cs.width()), int(cs.height()));
  if (_env_back) _env_back->set_layout_size(cs);
  if (_env_front) _env_front->set_layout_size(cs);
}

void RootView::_place_screen(ScreenView* s) {
  _lay_out_before_showing(s);
  const QSizeF cs = canvas_size();
  const double top = _safe_top + (s->lane_in_header() >= 0 ? 0 : ToastLine::HEIGHT);
  s->setGeometry(s->is_overlay()
                     ? QRect(0, int(top), int(cs.width()), int(std::max(0.0, cs.height() - top - _safe_bottom)))
                     : _content_host->rect());
}

void RootView::resizeEvent(QResizeEvent* e) {
  kit::CanvasView::resizeEvent(e);
  if (_top_bar) apply_safe_insets();
}

void RootView::paintEvent(QPaintEvent* e) {
  kit::CanvasView::paintEvent(e);
  if (_first_frame_out) return;
  _first_frame_out = true;
  _d.audio.first_frame_shown();
}

void RootView::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back) {
    e->accept();
    _on_android_back();
    return;
  }
  kit::CanvasView::keyPressEvent(e);
}

// Saves the run when one is being played and the profile when its last write failed; false
// when either is still not on disk.
bool RootView::_store_before_leaving() {
  const bool run_stored = !_d.game.started() || _d.game.save();
  if (_d.profile.write_pending()) _d.profile.save_profile();
  return run_stored && !_d.profile.write_pending();
}

// A close that cannot save says so and stays open; the player may still leave from the notice.
void RootView::closeEvent(QCloseEvent* e) {
  if (!_store_before_leaving()) {
    e->ignore();
    build_modal(QStringLiteral("存档未成"), QStringLiteral("本机存档写不进去，此刻关闭会丢掉未存的进度。"),
                {{QStringLiteral("仍然退出"), [this] { _quit(0); }, QStringLiteral("accent")},
                 {QStringLiteral("留下"), [this] { drop_modal(); }, QStringLiteral("ink")}});
    return;
  }
  kit::CanvasView::closeEvent(e);
}

}  // namespace yc
