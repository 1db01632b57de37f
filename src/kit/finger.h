#pragma once
// Synthetic input for tests and self-checks: touches and clicks at canvas points, handed to
// the view's window as the platform hands a real finger's or mouse's input, so they take the
// same path through the tap handling and the widgets.
#include <QPointF>
#include <QPointer>

class QPointingDevice;

namespace yc::kit {

class CanvasView;

class Finger {
 public:
  // `id` is the touch point's id, the finger's index on the screen.
  explicit Finger(CanvasView* view, int id = 0);

  void press(QPointF canvas);
  void move(QPointF canvas);
  void release(QPointF canvas);
  void tap(QPointF canvas);
  // Press at `from`, `steps` equal moves to `to`, release at `to`.
  void swipe(QPointF from, QPointF to, int steps = 6);

  void mouse_press(QPointF canvas);
  void mouse_move(QPointF canvas);
  void mouse_release(QPointF canvas);
  void click(QPointF canvas);

 private:
  void _touch(QPointF canvas, int state);
  void _mouse(QPointF canvas, int type, bool held);
  QPointer<CanvasView> _view;
  int _id = 0;
};

}  // namespace yc::kit
