// The root view's transient feedback: the toast line, the top status bar, gained-item pop-ups,
// the level-up and breakthrough splashes, the action-point pulse, the weather ambience and the
// quick mute; and `refresh_all`, which brings the whole view up to date.
#include <QTimer>
#include <QVariantAnimation>

#include "audio/sound_port.h"
#include "catalogue/data.h"
#include "fx/env_layer.h"
#include "fx/weather_badge.h"
#include "game/data_notices.h"
#include "game/game_state.h"
#include "game/game_state_save.h"
#include "kit/fx_items.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "shell/root_view.h"
#include "shell/root_view_toast.h"
#include "shell/screen_view.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc {
using util::get_int;
using util::get_map;
using util::get_str;

namespace {

// One row ties a toast kind to its theme colour key, its sound and the hold value handed to the
// toast line. The colour is looked up at posting time, so a theme change reaches the next toast.
struct ToastLook {
  const char* kind;
  const char* color_key;
  const char* sfx;
  double hold;
};
// The order matters: `look_of` falls back to index 3, the "info" row, so a row inserted above it
// would change the look of unknown kinds.
constexpr ToastLook TOAST_LOOKS[] = {
    {"success", "success", "item", 2.2}, {"error", "error", "error", 3.0}, {"ok", "gold", "click", 3.0},
    {"info", "gold", "click", 3.0},      {"warn", "gold", "click", 3.0},
};

// The match is exact and case-sensitive: "error" gets its own row, while "Error" or an empty kind
// gets the "info" look.
const ToastLook& look_of(const QString& kind) {
  for (const ToastLook& l : TOAST_LOOKS)
    if (kind == QLatin1String(l.kind)) return l;
  return TOAST_LOOKS[3];
}

// Any phase other than "night" and "mid", an empty one included, gets the day mark.
QString phase_mark(const std::string& phase) {
  if (phase == "night") return QStringLiteral("夜");
  if (phase == "mid") return QStringLiteral("子");
  return QStringLiteral("昼");
}

std::string name_or(const Json& row, const char* fallback) {
  std::string n = get_str(row, "name");
  return n.empty() ? std::string(fallback) : n;
}

// Blends each channel linearly: `t` 0 gives `a`, 1 gives `b`. Alpha is not carried over, so the
// result is opaque.
QColor mix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                          float(a.greenF() + (b.greenF() - a.greenF()) * t),
                          float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

}  // namespace

// The lane is placed before posting, so the toast starts with the current width and card reserve.
// The frames held here are released by `_frame_tick` once the toast stops running. Text sent
// before the toast line exists is dropped.
void RootView::show_toast(const QString& text, const QString& kind) {
  if (!_toast) return;
  const ToastLook& look = look_of(kind);
  _place_toast();
  _toast->post({text, _d.ui.c(look.color_key), look.hold, look.sfx, is_data_notice(text.toStdString())});
  hold_frames(_toast);
}

void RootView::_frame_tick(double dt) {
  // Both layers hold the same set: stepped together, each particle moves once.
  if (_env_back && _env_front && !_env_back->frozen() && !_env_front->frozen())
    EnvLayer::step_pair(*_env_back, *_env_front, dt);
  else
    for (EnvLayer* l : {_env_back, _env_front})
      if (l && !l->frozen()) l->step(dt);
  // A hidden badge is not stepped, so it resumes from where it stood.
  if (_weather_badge && !_weather_badge->frozen() && _weather_badge->isVisible()) _weather_badge->step(dt);
  if (!_toast) return;
  _toast->advance();
  if (!_toast->running()) release_frames(_toast);
}

void RootView::refresh_all() {
  // Cleared before the work, not after: a change made by a screen while it refreshes sets the flag
  // again and still gets its own refresh.
  _refresh_due = false;
  refresh_status();
  _tut_refresh_text();
  for (const auto& [id, s] : _screens)
    if (!s->isHidden() && s->offers_refresh()) s->refresh();
  Q_EMIT refreshed();
}

// Every change of the run asks for a refresh; the changes of one turn of the event loop share
// the one refresh that runs when the turn's work is done. A direct refresh meanwhile takes the
// place of the deferred one.
void RootView::_refresh_soon() {
  // Two flags are needed: `_refresh_due` says work is waiting, `_refresh_posted` that a call is
  // already queued. Three changes in one turn queue one call; if `refresh_all` runs directly
  // first, that call finds nothing due and does nothing.
  _refresh_due = true;
  if (_refresh_posted) return;
  _refresh_posted = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Reset before refreshing, so that a change made during the refresh can queue a new call.
        _refresh_posted = false;
        if (_refresh_due) refresh_all();
      },
      Qt::QueuedConnection);
}

void RootView::_refresh_save_mark() {
  if (_status_unsaved) _status_unsaved->setVisible(_d.game.saving().unsaved());
}

// The unsaved mark is updated even when no run has started; the labels need a run and the top bar.
void RootView::refresh_status() {
  _refresh_save_mark();
  if (!_top_bar || !_d.game.started()) return;
  const Json& st = _d.game.run_state();
  const Data& data = _d.data;
  const std::string phase = get_str(st, "phase");
  const std::string weather = get_str(st, "weather");
  _status_day->setText(QString::fromStdString(util::fmt("第%d日·%s·%s", get_int(st, "day", 1),
                                                        name_or(data.phase(phase), "—"),
                                                        name_or(data.weather(weather), "—"))));
  if (kit::Label* glyph = Ui::seal_glyph(_status_seal)) glyph->setText(phase_mark(phase));
  sync_env();
  // The reserve is shown only when above zero: 4 of 6 points with 2 in reserve reads "行动4/6·储2",
  // without reserve just "行动4/6".
  const int64_t reserve = _d.game.ap_reserve();
  const std::string res = reserve > 0 ? util::fmt("·储%d", reserve) : std::string();
  _status_w->setText(QString::fromStdString(util::fmt("%s·行动%d/%d%s", name_or(data.term(get_str(st, "term")), "—"),
                                                      _d.game.ap(), _d.game.ap_max(), res)));
  _status_pos->setText(QString::fromStdString(name_or(data.node(get_str(st, "pos")), "不知何处")));
  _status_money->setText(QString::fromStdString(util::fmt("银%d两", get_int(get_map(st, "player"), "money", 0))));
}

void RootView::sync_env() {
  if (!_d.game.has_run()) return;
  const std::string weather = get_str(_d.game.run_state(), "weather", "sunny");
  const std::string phase = get_str(_d.game.run_state(), "phase", "day");
  // Weather and phase form one key, such as "rain|night", so a change of either updates the layers
  // and an unchanged pair leaves them alone.
  const std::string key = weather + "|" + phase;
  if (key == _env_key) return;
  _env_key = key;
  if (_env_back) _env_back->set_env(weather, phase);
  if (_env_front) _env_front->set_env(weather, phase);
  if (_weather_badge) _weather_badge->set_weather(weather);
}

// Compares weather alone, unlike `sync_env`, so a new phase does not set the ambient sound again.
void RootView::_on_state_changed_fx() {
  if (!_d.game.has_run()) return;
  const std::string weather = get_str(_d.game.run_state(), "weather", "sunny");
  if (weather == _last_weather) return;
  _last_weather = weather;
  _d.audio.set_weather_ambient(weather);
}

// The numbers are updated even when effects are off; only the pulse is skipped. A loss on either
// side decides the tint: -1 point with +1 reserve still shows "accent".
void RootView::_on_ap_changed(int delta_ap, int delta_reserve) {
  refresh_status();
  if (_d.ui.dur_scale() <= 0 || !_status_w) return;
  _pulse_status(_d.ui.c(delta_ap < 0 || delta_reserve < 0 ? "accent" : "success"));
}

void RootView::_pulse_status(const QColor& tint) {
  kit::Label* l = _status_w;
  // A newer pulse takes over by raising the token; the older animation runs on, but its callbacks
  // return early and cannot disturb the label.
  const int token = ++_pulse_token;
  const QFont base = _d.ui.font(18);
  const QColor from = _d.ui.c("secondary");
  auto* a = new QVariantAnimation(l);
  a->setDuration(int(std::llround(_d.ui.fx(0.32) * 1000)));
  a->setStartValue(0.0);
  // The peak comes at 0.1 / 0.32, about 31% of the run: a quick rise and a slower fall. At the
  // peak the scale is 1.16, so an 18-pixel font reaches 21.
  a->setKeyValueAt(0.1 / 0.32, 1.0);
  a->setEndValue(0.0);
  connect(a, &QVariantAnimation::valueChanged, l, [this, l, token, base, from, tint](const QVariant& v) {
    if (token != _pulse_token) return;
    const double t = v.toDouble();
    _pulse_scale = 1.0 + 0.16 * t;
    QFont f = base;
    f.setPixelSize(std::max(1, int(std::llround(base.pixelSize() * _pulse_scale))));
    l->setFont(f);
    l->set_fixed_color(mix(from, tint, t));
  });
  connect(a, &QAbstractAnimation::finished, l, [this, l, token, base] {
    if (token != _pulse_token) return;
    _pulse_scale = 1.0;
    l->setFont(base);
    // Returns the label from the fixed tint to its theme key, the same one the pulse started from.
    l->set_color_key(QStringLiteral("secondary"));
  });
  a->start(QAbstractAnimation::DeleteWhenStopped);
}

// The toast lane: across the window below the top bar while the chrome shows, else below the
// top inset. No screen lays anything into it, so a passing notice covers nothing being read.
QRectF RootView::toast_lane() const {
  const bool chrome = !_cur_overlay && _chrome && !_chrome->isHidden();
  const double ends = _header_lane();
  // An overlay's header lends its middle: with 200 at each side of a 1280-wide canvas, the lane
  // starts at 200 and is 880 wide.
  if (ends >= 0) return {ends, _safe_top + HEADER_LANE_TOP, canvas_size().width() - 2 * ends, ToastLine::HEIGHT};
  return {0, _safe_top + (chrome ? TOP_BAR_H : 0), canvas_size().width(), ToastLine::HEIGHT};
}

double RootView::_header_lane() const { return _cur_overlay ? _cur_overlay->lane_in_header() : -1; }

void RootView::_place_toast() {
  if (!_toast) return;
  const QRectF lane = toast_lane();
  _toast->setPos(lane.topLeft());
  _toast->set_width(lane.width());
  // The reserve is measured from the lane's right edge, so it must be worked out again whenever
  // the lane moves.
  _reserve_lane();
}

// Item cards share the lane with the toast: they stand at its right end, each new one to the left
// of those still shown, and the toast keeps clear of them.
double RootView::popup_top() const { return toast_lane().top() + ToastLine::PILL_MARGIN; }

// In a lane ending at 1280 the first card's right edge is 1268; if that card is 300 wide, its left
// is 968 and the next one ends at 956.
qreal RootView::_next_card_right() const {
  qreal right = toast_lane().right() - POPUP_GAP;
  for (const LaneCard& c : _lane_cards)
    if (c.item) right = std::min(right, c.left - POPUP_GAP);
  return right;
}

// Drops freed cards, then reserves from the leftmost resting edge to the lane's end: a left of 968
// in a lane ending at 1280 reserves 312, no cards reserve 0.
void RootView::_reserve_lane() {
  _lane_cards.removeIf([](const LaneCard& c) { return c.item.isNull(); });
  const QRectF lane = toast_lane();
  qreal left = lane.right();
  for (const LaneCard& c : _lane_cards) left = std::min(left, c.left);
  if (_toast) _toast->set_right_reserve(lane.right() - left);
}

void RootView::on_item_gained(const QString& item_id, int count) {
  const Json& item = _d.data.item(item_id.toStdString());
  if (item.empty() || _cur_tab == QLatin1String("title")) return;
  // With three cards alive a further gain gets no card; it is not queued for later.
  if (_popup_alive >= 3) return;
  const std::string name = get_str(item, "name");
  _reserve_lane();
  // The check below uses the greatest card width, since the real one is known only once the card
  // is made. In a lane from 0 to 1280, a right edge of 956 could reach 596, past the centre at
  // 640, so it goes back to 1268.
  qreal right = _next_card_right();
  // The right half of the lane is the cards'; one that would reach past it takes the first place,
  // over the card that stands there.
  if (const QRectF lane = toast_lane(); right - LANE_CARD_MAX < lane.center().x()) right = lane.right() - POPUP_GAP;
  kit::FxItem* pop = _d.ui.item_popup(root(), QString::fromStdString(name.empty() ? item_id.toStdString() : name),
                                      count, _popup_slot, true, popup_top(), right, LANE_CARD_MAX);
  if (!pop) return;
  ++_popup_alive;
  _popup_slot = (_popup_slot + 1) % 4;
  _lane_cards.append({pop, right - pop->boundingRect().width()});
  _reserve_lane();
  // By the time `destroyed` is emitted the guarded pointer is already null, so `_reserve_lane`
  // removes this card and gives its room back to the toast.
  connect(pop, &QObject::destroyed, this, [this] {
    _popup_alive = std::max(0, _popup_alive - 1);
    _reserve_lane();
  });
}

void RootView::_splash(const QString& title, const QString& line, const char* sfx, double seconds) {
  _break_busy = true;
  // Only the latest splash may clear the busy flag. If a 2.1 splash starts 1.0 into a 1.5 one, the
  // first timer finds an old token and the flag stays up until the second ends.
  const int token = ++_break_token;
  _d.ui.play(sfx);
  _d.ui.fullscreen_break(root(), title, line);
  QTimer::singleShot(int(std::llround(_d.ui.fx(seconds) * 1000)), this, [this, token] {
    if (token == _break_token) _break_busy = false;
  });
}

// A level-up gives way to a running splash and is not shown afterwards.
void RootView::on_leveled_up(int level) {
  if (_break_busy || _cur_tab == QLatin1String("title")) return;
  _splash(QString::fromStdString(util::fmt("第 %d 级", level)), QStringLiteral("修为精进"), "levelup", 1.5);
}

// Does not check `_break_busy`: a breakthrough plays even over a level-up splash.
void RootView::on_realm_broken(const QString& realm_name) {
  if (_cur_tab == QLatin1String("title")) return;
  _splash(realm_name, QStringLiteral("破 境 功 成"), "dragon", 2.1);
}

void RootView::_persist_settings() {
  _d.audio.persist_settings();
  if (_d.game.started()) _d.game.autosave("设置");
}

void RootView::_on_mute_quick() {
  // Toggled before saving, so the new state is what gets stored.
  const bool muted = _d.audio.toggle_mute();
  _persist_settings();
  show_toast(muted ? QStringLiteral("静音已开启") : QStringLiteral("声音已开启"), QStringLiteral("info"));
}

}  // namespace yc
