// Tap handling and press feedback of the kit.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <cmath>

#include "kit/canvas_view.h"
#include "kit/tap_filter.h"
#include "kit/tween.h"
#include "kit/ui.h"
#include "kit/widgets.h"

namespace yc {
namespace kit {
namespace {

// An event without a pointing device counts as mouse.
bool is_touch(const QMouseEvent* e) {
  const QPointingDevice* d = e->pointingDevice();
  return d && d->type() == QInputDevice::DeviceType::TouchScreen;
}

// Sliders, scroll bars, progress bars and text fields drag by themselves.
bool drags_itself(const QWidget* w) {
  // Scroll bars are caught as sliders. QPlainTextEdit needs its own test because it does not
  // derive from QTextEdit.
  return qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QProgressBar*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

// Adds a list before the lists inside it, so a later match is the deeper one; _begin relies on
// this order. Separate windows are left out with all they hold.
void collect_areas(QWidget* w, QList<QScrollArea*>& out) {
  for (QObject* o : w->children()) {
    auto* c = qobject_cast<QWidget*>(o);
    if (!c || c->isWindow()) continue;
    if (auto* sc = qobject_cast<QScrollArea*>(c)) out.append(sc);
    collect_areas(c, out);
  }
}

// Looks at direct children only, so a card never picks up the state of another card nested in it.
TapState* tap_state(const QWidget* w) {
  return w ? w->findChild<TapState*>(QStringLiteral("yc_tap"), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

// The limit itself is outside: a distance equal to TAP_SLOP no longer counts as near.
bool TapFilter::within_slop(QPointF press, QPointF release) {
  return std::hypot(release.x() - press.x(), release.y() - press.y()) < TAP_SLOP;
}

// Returning true swallows the event. A view's viewport drives the gesture; for other objects only
// moves over a cancelled button are held back.
bool TapFilter::eventFilter(QObject* obj, QEvent* e) {
  const QEvent::Type t = e->type();
  if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick && t != QEvent::MouseMove &&
      t != QEvent::MouseButtonRelease)
    return false;
  auto* me = static_cast<QMouseEvent*>(e);
  if (auto* view = qobject_cast<CanvasView*>(obj->parent()); view && view->viewport() == obj) return _on_view(view, me);
  // A cancelled press: its button must not see the finger come back over it.
  return t == QEvent::MouseMove && _button_cancelled && obj == _button.data();
}

// Turns a mouse event into a canvas point and passes it to the press, move or release step.
// Presses and releases are let through so the widgets beneath still get them; only a move that
// scrolls a list is swallowed.
bool TapFilter::_on_view(CanvasView* view, QMouseEvent* e) {
  const QString src = is_touch(e) ? QStringLiteral("touch") : QStringLiteral("mouse");
  // The global position keeps the fraction of a pixel that widget positions round away.
  const QPointF local = e->globalPosition() - QPointF(view->window()->mapToGlobal(QPoint(0, 0)));
  const QPointF pt = view->window_to_canvas(local);
  switch (e->type()) {
    // A quick second press reaches the view as a double click in place of the press.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (e->button() != Qt::LeftButton) return false;
      // A mouse press during a touch press is ignored; a touch press always starts afresh.
      if (src == QLatin1String("mouse") && !_s.src.isEmpty()) return false;
      _begin(view, pt, src);
      return false;
    case QEvent::MouseMove:
      // A gesture belongs to the source and view that began it, so a mouse move cannot steer a
      // touch drag.
      if (_s.src != src || view != _view) return false;
      if (src == QLatin1String("mouse") && !(e->buttons() & Qt::LeftButton)) return false;
      return _step(pt);
    case QEvent::MouseButtonRelease:
      if (e->button() != Qt::LeftButton || _s.src != src || view != _view) return false;
      _finish(pt);
      return false;
    default:
      return false;
  }
}

// Clears all that the last gesture left, then finds what this press may become: a drag of the
// widget itself, a button press, a card tap or a list scroll.
void TapFilter::_begin(CanvasView* view, QPointF pt, const QString& src) {
  _s = DragState{};
  _s.src = src;
  _s.from = pt;
  _last = pt;
  _dragging = false;
  _following = false;
  _view = view;
  _card = nullptr;
  _button = nullptr;
  _button_cancelled = false;
  view->set_scrolling(false);

  QWidget* hit = view->widget_at(pt);
  for (QWidget* w = hit; w && !w->isWindow(); w = w->parentWidget()) {
    if (drags_itself(w)) {
      _s.widget = true;
      break;
    }
  }
  bool button_first = false;
  // Climbs from the hit widget to the nearest card. A button met on the way is remembered and
  // keeps that card from being armed, so pressing a button inside a card does not also tap the
  // card.
  for (QWidget* w = hit; w && !w->isWindow(); w = w->parentWidget()) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      if (!_button) _button = b;
      button_first = true;
      continue;
    }
    if (TapState* ts = tap_state(w)) {
      if (!button_first) {
        _card = w;
        // The canvas point is made relative to the window, then to the card: with the window at
        // (100, 50) and the card at (10, 10) in it, (130, 90) becomes (20, 30).
        ts->from = w->mapFrom(w->window(), pt - CanvasView::canvas_pos(w->window()));
        ts->moved = false;
        ts->src = src;
      }
      break;
    }
  }
  if (_s.widget || !hit) return;
  // The innermost (last in tree order) shown list under the point that holds what the finger hit.
  QList<QScrollArea*> areas;
  collect_areas(view->root(), areas);
  collect_areas(view->modal_root(), areas);
  for (QScrollArea* sc : areas) {
    if (!sc->isVisible() || !CanvasView::canvas_rect(sc).contains(pt)) continue;
    // The list must hold the hit widget, not just lie under the point, so a list covered by
    // something else stays still.
    if (hit == sc || sc->isAncestorOf(hit)) _s.sc = sc;
  }
  if (_s.sc) _offset = _s.sc->verticalScrollBar()->value();
}

// Follows the finger and returns true only when the list took the move. The last point is updated
// before any early return, so the next motion is measured from here.
bool TapFilter::_step(QPointF pt) {
  QPointF motion = pt - _last;
  _last = pt;
  const double dist = std::hypot(pt.x() - _s.from.x(), pt.y() - _s.from.y());
  // Leaving the slop cancels the press for good, even with no list to scroll; coming back does not
  // revive it.
  if (!within_slop(_s.from, pt)) _cancel_press();
  if (_s.widget || !_s.sc || dist <= DRAG_START) return false;
  if (!_dragging) {
    _dragging = true;
    _cancel_press();
  }
  // The first step past the threshold carries the whole way from the press: the list sticks to the finger.
  if (!_following) {
    _following = true;
    // If the press was at y 500, the last move at 495 and the threshold is passed at 480, the
    // motion is -20, not -15.
    motion = pt - _s.from;
  }
  _s.dx += motion.x();
  _s.dy += motion.y();
  // Only a mainly vertical drag scrolls. With 12 across and 9 down in total, or equal amounts, the
  // move goes on to the widgets.
  if (std::abs(_s.dy) <= std::abs(_s.dx)) return false;
  _s.moved = true;
  QScrollBar* bar = _s.sc->verticalScrollBar();
  // A finger moving up raises the value: 100 with motion -20 becomes 120. The offset keeps
  // fractions the bar cannot hold, so slow steps of 0.4 add up; clamping lets a drag turn back at
  // once at either end.
  _offset = std::clamp(_offset - motion.y(), 0.0, double(std::max(0, bar->maximum())));
  bar->setValue(int(_offset));
  if (_view) _view->set_scrolling(true, _s.sc);
  return true;
}

void TapFilter::_finish(QPointF pt) {
  const bool near = within_slop(_s.from, pt);
  if (!near) _cancel_press();
  QPointer<QWidget> card = _card;
  TapState* ts = tap_state(card);
  // Decided before the state below is cleared. The release point is tested too, as it may lie
  // further off than the last move.
  const bool tap = card && ts && card->isVisible() && !_dragging && !ts->moved && near;
  if (ts) ts->src.clear();
  // An empty source marks the gesture as over and lets the next mouse press begin.
  _s.src.clear();
  _s.sc = nullptr;
  _card = nullptr;
  if (_view) _view->set_scrolling(false);
  if (tap && ts->cb) {
    // The callback runs last and from a copy, because it may delete the card and with it the state
    // that holds the function.
    std::function<void()> cb = ts->cb;
    cb();
  }
}

// Marks the card as moved, so _finish refuses the tap, and lifts the button so its release makes
// no click. setDown emits no released signal, hence the direct call to press_out. The flag makes
// the button part run once per press.
void TapFilter::_cancel_press() {
  if (TapState* ts = tap_state(_card)) ts->moved = true;
  if (_button && !_button_cancelled) {
    _button_cancelled = true;
    if (_button->isDown()) {
      _button->setDown(false);
      _ui->press_out(_button);
    }
  }
}

bool LeaveWatch::eventFilter(QObject* obj, QEvent* e) {
  if (e->type() == QEvent::Leave)
    if (auto* b = qobject_cast<QAbstractButton*>(obj)) _ui->press_out(b);
  return false;
}

}  // namespace kit

bool Ui::dragging() const { return _tap->dragging(); }

const DragState& Ui::drag_state() const { return _tap->state(); }

// Calling again for the same widget replaces the callback and reuses its state object.
void Ui::tap_card(QWidget* w, std::function<void()> callback) {
  if (!w) return;
  auto* ts = w->findChild<kit::TapState*>(QStringLiteral("yc_tap"), Qt::FindDirectChildrenOnly);
  if (!ts) ts = new kit::TapState(w);
  ts->cb = std::move(callback);
  ts->from = QPointF();
  ts->moved = false;
  ts->src.clear();
  w->setProperty("tap_cb", true);
  // Kit labels and bars start out transparent to the mouse, which would keep a press from reaching
  // them as cards.
  w->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  w->setCursor(Qt::PointingHandCursor);
}

void Ui::wire_button_feedback(QWidget* root) {
  if (!root) return;
  if (!_leave_watch) _leave_watch = new kit::LeaveWatch(this);
  QList<QAbstractButton*> buttons = root->findChildren<QAbstractButton*>();
  // findChildren leaves out the root itself, so a root that is a button is added by hand.
  if (auto* b = qobject_cast<QAbstractButton*>(root)) buttons.prepend(b);
  for (QAbstractButton* b : buttons) {
    // The mark lets this run again over a tree that has gained buttons without connecting the old
    // ones twice.
    if (b->property("fx_wired").toBool()) continue;
    b->setProperty("fx_wired", true);
    QObject::connect(b, &QAbstractButton::pressed, b, [this, b] { press_in(b); });
    QObject::connect(b, &QAbstractButton::released, b, [this, b] { press_out(b); });
    b->installEventFilter(_leave_watch);
  }
}

namespace {
// Starts from the present squeeze, so a release halfway through a press, say at 0.97, runs back
// without a jump. The old animation is deleted at once, or it could still be found by name.
void squeeze_to(kit::Button* b, qreal to, int ms, QEasingCurve curve) {
  if (auto* old = b->findChild<QPropertyAnimation*>(QStringLiteral("yc_squeeze"))) {
    old->stop();
    delete old;
  }
  if (ms <= 0) {
    b->set_squeeze(to);
    return;
  }
  QPropertyAnimation* a = kit::tween(b, "squeeze", b->squeeze(), to, ms, curve, b);
  a->setObjectName(QStringLiteral("yc_squeeze"));
  a->start(QAbstractAnimation::DeleteWhenStopped);
}
}  // namespace

// With durations scaled to zero the sound is dropped too. Otherwise every wired button sounds, but
// only a kit button shrinks.
void Ui::press_in(QAbstractButton* b) {
  if (_dur_scale <= 0 || !b) return;
  play("muyu");
  if (auto* kb = qobject_cast<kit::Button*>(b)) squeeze_to(kb, 0.95, _ms(0.1), QEasingCurve::OutQuad);
}

void Ui::press_out(QAbstractButton* b) {
  if (_dur_scale <= 0 || !b) return;
  if (auto* kb = qobject_cast<kit::Button*>(b)) {
    // Release, leave and cancel may all call this, so a button at rest is left alone. A squeeze of
    // 1.0 is not enough to tell: a press animation may have only just started.
    if (kb->squeeze() == 1.0 && !kb->findChild<QPropertyAnimation*>(QStringLiteral("yc_squeeze"))) return;
    QEasingCurve back(QEasingCurve::OutBack);
    back.setOvershoot(1.2);
    squeeze_to(kb, 1.0, _ms(0.1), back);
  }
}

}  // namespace yc
