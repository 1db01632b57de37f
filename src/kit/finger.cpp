/*
 * Turns canvas points into touch and mouse events on the view's window, then runs the event loop
 * so that handlers have reacted before the call returns. The public gestures all end in _touch or
 * _mouse, which do nothing while the view is gone or has no window handle. Every Finger shares one
 * touch device and one mouse clock, and they differ in view and point id.
 */
#include "kit/finger.h"

#include <QtGui/qtestsupport_gui.h>
#include <QCoreApplication>
#include <QWindow>

#include "kit/canvas_view.h"

// Exported by Qt GUI for its own test support: hands a mouse event to the platform's input queue.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace yc::kit {
namespace {

QPointingDevice* touch_screen() {
  static QPointingDevice* dev = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
  return dev;
}

// Strictly increasing times for mouse events: the first call gives 1017, the next 1034.
int next_stamp() {
  static int t = 1000;
  return t += 17;
}

}  // namespace

Finger::Finger(CanvasView* view, int id) : _view(view), _id(id) {}

void Finger::_touch(QPointF canvas, int state) {
  if (!_view || !_view->windowHandle()) return;
  QWindow* win = _view->windowHandle();
  const QPointF local = _view->canvas_to_window(canvas);
  // The global position is the local one shifted by the window's origin on the screen.
  QEventPoint pt(_id, QEventPoint::State(state), local, local + QPointF(win->mapToGlobal(QPoint(0, 0))));
  qt_handleTouchEvent(win, touch_screen(), {pt});
  QCoreApplication::processEvents();
}

void Finger::_mouse(QPointF canvas, int type, bool held) {
  if (!_view || !_view->windowHandle()) return;
  QWindow* win = _view->windowHandle();
  const QPointF local = _view->canvas_to_window(canvas);
  const auto t = QEvent::Type(type);
  // A move is caused by no button; `held` separately tells which buttons are down after the event,
  // so a release passes none.
  const Qt::MouseButton button = t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  qt_handleMouseEvent(win, local, local + QPointF(win->mapToGlobal(QPoint(0, 0))), held ? Qt::LeftButton : Qt::NoButton,
                      button, t, Qt::NoModifier, next_stamp());
  QCoreApplication::processEvents();
}

void Finger::press(QPointF canvas) { _touch(canvas, int(QEventPoint::State::Pressed)); }
void Finger::move(QPointF canvas) { _touch(canvas, int(QEventPoint::State::Updated)); }
void Finger::release(QPointF canvas) { _touch(canvas, int(QEventPoint::State::Released)); }

void Finger::tap(QPointF canvas) {
  press(canvas);
  release(canvas);
}

void Finger::swipe(QPointF from, QPointF to, int steps) {
  press(from);
  // At least one step, which also keeps the division below from dividing by zero. With 4 steps
  // from x 0 to 100 the moves land at 25, 50, 75 and 100.
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) move(from + (to - from) * (double(i) / steps));
  release(to);
}

void Finger::mouse_press(QPointF canvas) { _mouse(canvas, QEvent::MouseButtonPress, true); }
void Finger::mouse_move(QPointF canvas) { _mouse(canvas, QEvent::MouseMove, true); }
void Finger::mouse_release(QPointF canvas) { _mouse(canvas, QEvent::MouseButtonRelease, false); }

void Finger::click(QPointF canvas) {
  mouse_press(canvas);
  mouse_release(canvas);
}

}  // namespace yc::kit
