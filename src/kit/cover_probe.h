#pragma once
// The topmost widget at one point of a canvas view's widget tree, kept between frames: it is
// looked up again only when the point moves or the scene reports a change over it. A part that
// moves on every frame and stands only where nothing covers it (the weather badge's mark, the
// map's pulsing dot) asks this instead of walking the widget tree on every frame.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRectF>

class QGraphicsScene;
class QWidget;

namespace yc::kit {

class CanvasView;

class CoverProbe : public QObject {
 public:
  explicit CoverProbe(QObject* parent = nullptr) : QObject(parent) {}
  // The topmost widget of `view`'s content tree at the canvas point (none where nothing is).
  QWidget* top_at(CanvasView& view, QPoint canvas);
  // Looks up again at the next question.
  void forget() { _known = false; }

 private:
  void _on_changed(const QList<QRectF>& rects);

  QPointer<QGraphicsScene> _scene;
  QMetaObject::Connection _watch;
  QPoint _at;
  bool _known = false;
  QPointer<QWidget> _top;
};

}  // namespace yc::kit
