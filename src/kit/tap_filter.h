#pragma once
// Tap versus drag, decided once for the whole application: one event filter watches every
// press, motion and release that reaches a canvas view, in canvas pixels. It drags the list
// under the finger, fires tappable cards on a clean release and cancels a button's press once
// the finger has clearly moved away.
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <functional>

#include "kit/ui.h"

class QAbstractButton;
class QMouseEvent;

namespace yc::kit {

class CanvasView;

// The tap state a tappable widget carries on itself.
class TapState : public QObject {
  Q_OBJECT

 public:
  explicit TapState(QWidget* owner) : QObject(owner) { setObjectName(QStringLiteral("yc_tap")); }
  std::function<void()> cb;
  QPointF from;  // press point in the widget's own coordinates
  bool moved = false;
  QString src;  // "touch", "mouse" or ""
};

class TapFilter : public QObject {
  Q_OBJECT

 public:
  explicit TapFilter(Ui* ui) : _ui(ui) {}
  const DragState& state() const { return _s; }
  bool dragging() const { return _dragging; }
  // A release this close to its press may still be a tap.
  static bool within_slop(QPointF press, QPointF release);

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  bool _on_view(CanvasView* view, QMouseEvent* e);
  void _begin(CanvasView* view, QPointF pt, const QString& src);
  bool _step(QPointF pt);
  void _finish(QPointF pt);
  void _cancel_press();

  Ui* _ui;
  DragState _s;
  bool _dragging = false;
  QPointer<CanvasView> _view;
  QPointF _last;
  double _offset = 0;  // exact scroll offset of the dragged list, kept between whole-pixel steps
  bool _following = false;
  QPointer<QWidget> _card;
  QPointer<QAbstractButton> _button;
  bool _button_cancelled = false;
};

// Runs the press-out feedback when the pointer leaves a wired button.
class LeaveWatch : public QObject {
  Q_OBJECT

 public:
  explicit LeaveWatch(Ui* ui) : QObject(ui), _ui(ui) {}

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  Ui* _ui;
};

}  // namespace yc::kit
