// The root view's frame of a run: entering play, the five-step guide over the screens of a new
// run, switching the colour theme for the whole view, and going back to the title.
#include <QAbstractButton>
#include <QBoxLayout>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "audio/settings.h"
#include "audio/sound_port.h"
#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_actions.h"
#include "game/game_state_hints.h"
#include "game/game_state_items.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "shell/root_view.h"
#include "shell/screen_view.h"
#include "util/fmt.h"

namespace yc {
namespace {

// How far the frame stands out round the control it marks, and how long the guide's line of
// the first event is shown before that event opens.
constexpr double TUT_FRAME_GROW = 12;
constexpr double TUT_EVENT_LEAD_MS = 1400;

// The guide's shade and the frame round the control a step points at: drawn over the screens,
// taking no touch, so that the screens beneath stay usable.
class TutShade : public QGraphicsObject {
 public:
  TutShade(Ui& kit) : _kit(kit) {
    setObjectName(QStringLiteral("TutShade"));
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
  }
  QRectF boundingRect() const override { return QRectF(QPointF(), _size); }
  void set_size(QSizeF s) {
    prepareGeometryChange();
    _size = s;
  }
  void set_frame(const QRectF& r) {
    _frame = r;
    update();
  }
  void set_frame_shown(bool on) {
    if (on == _frame_shown) return;
    _frame_shown = on;
    update();
  }
  QRectF frame() const { return _frame_shown ? _frame : QRectF(); }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
    // Over the weather the view draws the shade itself, after the still scene.
    if (kit::CanvasView::still_pass() != kit::CanvasView::StillPass::None) return;
    p->fillRect(boundingRect(), QColor(0, 0, 0, int(255 * 0.62)));
    if (_frame.isNull() || !_frame_shown) return;
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(_kit.c("accent"), 4));
    p->setBrush(Qt::NoBrush);
    p->drawRoundedRect(_frame, 12, 12);
  }

 private:
  Ui& _kit;
  QSizeF _size{1080, 1920};
  QRectF _frame;
  bool _frame_shown = true;
};

}  // namespace

bool RootView::_tutorial_at(int step) const {
  return _d.game.has_run() && !_d.game.tutorial_done() && _d.game.tutorial_current() == step;
}

void RootView::enter_game(bool continue_) {
  _d.audio.start_bgm();
  const bool fx = _d.ui.dur_scale() > 0;
  if (fx) _ink = _d.ui.ink_loading(modal_root(), QStringLiteral("江湖已开……"));
  show_tab(QStringLiteral("main"));
  if (util::get_bool(_d.game.run_state(), "ended", false)) show_overlay(screen(QStringLiteral("ending")));
  auto finish = [this, continue_] {
    if (!continue_) _tut_update(static_cast<int>(_d.game.tutorial_current()));
    _tut_on_main();
  };
  if (!fx) {
    finish();
    return;
  }
  const int token = ++_startup_token;
  QTimer::singleShot(32, this, [this, token, finish] {
    if (token != _startup_token) return;
    _d.ui.ink_finish(_ink);
    finish();
  });
}

void RootView::_tut_on_main() {
  if (!_d.game.has_run() || _d.game.tutorial_done() || _closing_event) return;
  // An event already in front (opened by the home tab's own call) is the one this step waits for.
  if (_d.game.tutorial_current() != 2 || _cur_overlay || _cur_tab != QLatin1String("main")) return;
  _d.game.actions().guide_home();
}

void RootView::_tut_update(int step) {
  const int steps = static_cast<int>(_d.data.table("TUTORIAL").size());
  if (step < 0) {
    _hide_tut();
    _update_nav_marks();
    return;
  }
  if (step >= steps) {
    _hide_tut();
    _update_nav_marks();
    show_toast(QString::fromStdString(_d.game.hints().tutorial_end_line(false)), QStringLiteral("success"));
    return;
  }
  if (_d.game.tutorial_done()) {
    _hide_tut();
    return;
  }
  if (!_tut_layer) _build_tut_layer();
  _tut_text->setText(_tut_step_text(step));
  _tut_up = true;
  _tut_layer->show();
  _tut_layer->raise();
  _tut_shade->show();
  _update_tut_target(step);
  _update_nav_marks();
  _place_tut_layer();
  _sync_overlay_host();
  // The step of the first event: the guide's line is read first, then the event at the
  // player's place opens (or the step passes when none can).
  if (step == 2) {
    const int token = ++_tut_token;
    QTimer::singleShot(int(std::lround(TUT_EVENT_LEAD_MS * _d.ui.dur_scale())), this, [this, token] {
      if (token == _tut_token) _tut_on_main();
    });
  }
}

// The step's line; at the step of the first fight, with a word on the weapon still in the bag.
QString RootView::_tut_step_text(int step) const {
  const Json& rows = _d.data.table("TUTORIAL");
  if (step < 0 || size_t(step) >= rows.size()) return {};
  std::string text = util::get_str(rows[size_t(step)], "text");
  if (util::get_str(rows[size_t(step)], "id") == "combat")
    if (const std::string weapon = _d.game.items().unworn_weapon(); !weapon.empty())
      text += util::fmt("\n包袱里的「%s」还没佩上：先到「背包」把它装备好，出手才有分量。",
                        util::get_str(_d.data.item(weapon), "name", weapon));
  return QString::fromStdString(text);
}

// The guide's line follows the run while it shows (a weapon put on drops its word).
void RootView::_tut_refresh_text() {
  if (!_tut_up || !_tut_text || !_d.game.has_run() || _d.game.tutorial_done()) return;
  const QString text = _tut_step_text(static_cast<int>(_d.game.tutorial_current()));
  if (text != _tut_text->text()) {
    _tut_text->setText(text);
    _place_tut_layer();
  }
}

void RootView::_build_tut_layer() {
  Ui& k = _d.ui;
  auto* shade = new TutShade(k);
  shade->set_size(canvas_size());
  add_layer(shade, Z_MODAL - 1);
  _tut_shade = shade;
  _tut_layer = new QWidget(modal_root());
  _tut_layer->setObjectName(QStringLiteral("TutLayer"));
  _tut_layer->setAttribute(Qt::WA_TranslucentBackground);
  auto* outer = new QVBoxLayout(_tut_layer);
  outer->setContentsMargins(0, 0, 0, 0);
  _tut_box = k.card();
  _tut_box->setObjectName(QStringLiteral("TutBox"));
  outer->addWidget(_tut_box);
  // A low card: the step's line above, the heading and the two buttons in one row beneath.
  auto* col = new QVBoxLayout;
  col->setContentsMargins(30, 16, 30, 16);
  col->setSpacing(10);
  static_cast<QBoxLayout*>(_tut_box->layout())->addLayout(col);
  _tut_text = k.label(QString(), 22, "text", false, Qt::AlignCenter);
  _tut_text->setObjectName(QStringLiteral("TutText"));
  _tut_text->set_wrap(true);
  col->addWidget(_tut_text);
  QWidget* row = k.hbox(14);
  kit::add(row, k.label(QStringLiteral("江湖引路"), 24, "accent", true), 0);
  kit::Button* next = k.button(
      QStringLiteral("继续"), [this] { _d.game.advance_tutorial(); }, "accent", 22);
  next->setObjectName(QStringLiteral("TutNext"));
  kit::Button* skip = k.button(
      QStringLiteral("跳过（领奖励）"), [this] { _d.game.skip_tutorial(); }, "ink", 22);
  skip->setObjectName(QStringLiteral("TutSkip"));
  kit::add(row, next, 1);
  kit::add(row, skip, 1);
  col->addWidget(row);
  k.wire_button_feedback(_tut_layer);
  _place_tut_layer();
}

// The guide's card stands just above the navigation, over the standings at the foot of the
// home page, clear of the log, of the controls the steps frame and of the place card above.
void RootView::_place_tut_layer() {
  if (!_tut_layer) return;
  const QSizeF cs = canvas_size();
  const int w = 860;
  _tut_layer->setFixedWidth(w);
  _tut_layer->adjustSize();
  const int h = _tut_layer->sizeHint().height();
  const QRectF nav = _nav && !_nav->isHidden() ? canvas_rect(_nav) : QRectF();
  const double foot = nav.isEmpty() ? cs.height() - 24 : nav.top() - TUT_FRAME_GROW - 12;
  const int y = int(std::max(0.0, foot - h));
  _tut_layer->setGeometry(int(cs.width() - w) / 2, y, w, h);
  static_cast<TutShade*>(_tut_shade.data())->set_size(cs);
}

void RootView::_sync_tut() {
  if (!_tut_layer || !_tut_shade) return;
  const bool on = _tut_up && _d.game.has_run() && !_d.game.tutorial_done();
  const bool aside = _cur_overlay != nullptr || _cur_tab == QLatin1String("title");
  if (on && !aside) _place_tut_layer();
  _tut_layer->setVisible(on && !aside);
  _tut_shade->setVisible(on && !aside);
  auto* shade = static_cast<TutShade*>(_tut_shade.data());
  shade->set_frame_shown(_tut_target && _tut_target->isVisible());
}

void RootView::_update_tut_target(int step) {
  auto* shade = static_cast<TutShade*>(_tut_shade.data());
  shade->set_frame({});
  QWidget* target = nullptr;
  if (step == 1) target = nav_btn(QStringLiteral("main"));
  if (step == 3 && _cur_tab == QLatin1String("main") && !_cur_overlay && home_screen())
    target = home_screen()->map_btn();
  if (step == 4) target = nav_btn(QStringLiteral("martial"));
  _tut_target = target;
  if (!target || target->isHidden()) return;
  const double g = TUT_FRAME_GROW;
  shade->set_frame(canvas_rect(target).adjusted(-g, -g, g, g));
  shade->set_frame_shown(true);
}

QRectF RootView::tut_frame() const {
  return _tut_shade && _tut_shade->isVisible() ? static_cast<TutShade*>(_tut_shade.data())->frame() : QRectF();
}

bool RootView::tut_shown() const { return _tut_layer && !_tut_layer->isHidden(); }

void RootView::_hide_tut() {
  _tut_up = false;
  if (_tut_layer) _tut_layer->hide();
  if (_tut_shade) _tut_shade->hide();
}

void RootView::apply_theme_global(const QString& id) {
  _d.ui.apply_theme(id.toStdString());
  if (is_theme_id(id.toStdString())) {
    _d.game.settings()["theme"] = id.toStdString();
    _persist_settings();
  }
  set_background(_d.ui.c("bg"));
  if (auto* s = qobject_cast<SettingsView*>(screen(QStringLiteral("settings"))); s && _cur_overlay == s) {
    s->build();
    s->refresh_themes();
    s->refresh_vals();
  }
  refresh_all();
}

void RootView::back_to_title() {
  _d.audio.set_bgm("jianghu");
  show_tab(QStringLiteral("title"));
}

}  // namespace yc
