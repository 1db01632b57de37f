#include "kit/cover_probe.h"

#include <QGraphicsScene>
#include <QWidget>

#include "kit/canvas_view.h"

namespace yc::kit {

QWidget* CoverProbe::top_at(CanvasView& view, QPoint canvas) {
  if (view.scene() != _scene) {
    disconnect(_watch);
    _scene = view.scene();
    _watch = connect(_scene, &QGraphicsScene::changed, this, &CoverProbe::_on_changed);
    _known = false;
  }
  // A widget that went away took its answer with it: its area is reported changed only later.
  if (_known && canvas == _at && _top) return _top;
  _at = canvas;
  _top = view.root()->childAt(canvas);
  _known = true;
  return _top;
}

// Whatever newly covers the point, or uncovers it, repaints the scene over it.
void CoverProbe::_on_changed(const QList<QRectF>& rects) {
  if (!_known) return;
  const QPointF at(_at);
  for (const QRectF& r : rects)
    if (r.adjusted(-1, -1, 1, 1).contains(at)) {
      _known = false;
      return;
    }
}

}  // namespace yc::kit
