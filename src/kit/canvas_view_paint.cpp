// How the view paints a frame while the weather moves: the scene that stands still is kept as a
// picture of the window, refreshed only where the scene reports a change, and each frame blits
// that picture where a particle moved and draws the particles over it. Blits and fills stay
// within bands of a few dozen rows: the raster engine hands taller ones to its thread pool,
// whose waking costs more than the blit.
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

#include "kit/canvas_view.h"

namespace yc::ui {
namespace {
constexpr int BAND_ROWS = 64;
// Past this many rectangles in a frame, they are gathered into runs of whole tiles.
constexpr size_t MANY_RECTS = 48;
constexpr int TILE = 32;

// The rectangles as one region: as they are when few, else as runs of the tiles they touch,
// row by row and top to bottom, which the region takes in without sorting.
QRegion gather(std::vector<QRect>& rects, const QRect& bounds) {
  QRegion out;
  if (rects.size() <= MANY_RECTS) {
    std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    for (const QRect& r : rects) out += r.intersected(bounds);
    return out;
  }
  const int cols = (bounds.width() + TILE - 1) / TILE, rows = (bounds.height() + TILE - 1) / TILE;
  if (cols <= 0 || rows <= 0) return out;
  std::vector<uint8_t> on(size_t(cols) * rows, 0);
  for (const QRect& r0 : rects) {
    const QRect r = r0.intersected(bounds);
    if (r.isEmpty()) continue;
    const int c0 = (r.left() - bounds.left()) / TILE, c1 = (r.right() - bounds.left()) / TILE;
    const int r0i = (r.top() - bounds.top()) / TILE, r1 = (r.bottom() - bounds.top()) / TILE;
    for (int y = r0i; y <= r1; ++y) std::fill(on.begin() + y * cols + c0, on.begin() + y * cols + c1 + 1, 1);
  }
  QVector<QRect> runs;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols;) {
      if (!on[size_t(y) * cols + x]) {
        ++x;
        continue;
      }
      int e = x;
      while (e < cols && on[size_t(y) * cols + e]) ++e;
      runs.append(QRect(bounds.left() + x * TILE, bounds.top() + y * TILE, (e - x) * TILE, TILE).intersected(bounds));
      x = e;
    }
  }
  out.setRects(runs.constData(), int(runs.size()));
  return out;
}
}  // namespace

void CanvasView::set_moving_layers(QGraphicsItem* back, MovingLayer* back_layer, QGraphicsItem* front,
                                   MovingLayer* front_layer) {
  _back_item = back;
  _back_layer = back_layer;
  _front_item = front;
  _front_layer = front_layer;
  // The pictures are made afresh for the new layers.
  _below_key = {};
  viewport()->update();
}

void CanvasView::mark_moving(const QRect& device) {
  if (device.isEmpty()) return;
  if (!_in_frame) {
    _painted_area += int64_t(device.width()) * device.height();
    viewport()->update(device);
    return;
  }
  _moving.push_back(device);
}

void CanvasView::_flush_moving() {
  if (_moving.empty()) return;
  const QRegion r = gather(_moving, viewport()->rect());
  _moving.clear();
  for (const QRect& q : r) _painted_area += int64_t(q.width()) * q.height();
  if (!r.isEmpty()) viewport()->update(r);
}

bool CanvasView::composing() const {
  if (!_back_item || !_front_item || !_back_layer || !_front_layer) return false;
  return _back_item->isVisible() && _front_item->isVisible() && !_modal->isVisible();
}

void CanvasView::repaint_moving(QGraphicsItem* item) {
  if (!item) return;
  QGraphicsScene* s = item->scene();
  if (s)
    for (QGraphicsView* v : s->views())
      if (auto* cv = qobject_cast<CanvasView*>(v)) {
        if (item->isVisible())
          cv->mark_moving(item->deviceTransform(cv->viewportTransform()).mapRect(item->boundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1));
        return;
      }
  item->update();
}

QList<QGraphicsItem*> CanvasView::_between_items() const {
  QList<QGraphicsItem*> out;
  const qreal low = _content->zValue(), high = _front_item->zValue();
  for (QGraphicsItem* it : scene()->items(Qt::AscendingOrder))
    if (!it->parentItem() && it->isVisible() && it->zValue() > low && it->zValue() < high) out.append(it);
  return out;
}

// The items that stand above the front layer (the toast line, passive effects), bottom first.
QList<QGraphicsItem*> CanvasView::_top_items() const {
  QList<QGraphicsItem*> out;
  const qreal top = _front_item->zValue();
  for (QGraphicsItem* it : scene()->items(Qt::DescendingOrder)) {
    if (it->zValue() <= top) break;
    if (!it->parentItem() && it->isVisible() && it != _modal) out.prepend(it);
  }
  return out;
}

namespace {
// An item and its children as the scene draws them, into a painter on the window.
void paint_tree(QPainter& p, QGraphicsItem* it, const QTransform& vt, const QRect& r, QWidget* viewport) {
  if (!it->isVisible()) return;
  const QTransform dt = it->deviceTransform(vt);
  if (!(it->flags() & QGraphicsItem::ItemHasNoContents) && dt.mapRect(it->boundingRect()).intersects(r)) {
    p.save();
    p.setTransform(dt);
    p.setOpacity(it->effectiveOpacity());
    QStyleOptionGraphicsItem opt;
    opt.exposedRect = it->boundingRect();
    it->paint(&p, &opt, viewport);
    p.restore();
  }
  QList<QGraphicsItem*> kids = it->childItems();
  std::stable_sort(kids.begin(), kids.end(), [](QGraphicsItem* a, QGraphicsItem* b) { return a->zValue() < b->zValue(); });
  for (QGraphicsItem* k : kids) paint_tree(p, k, vt, r, viewport);
}
}  // namespace

// The content is painted straight into the picture, where the scene reports it changed.
void CanvasView::_refresh_still() {
  const QSize vs = viewport()->size();
  const bool two = _back_layer->has_moving();
  const QTransform vt = viewportTransform();
  const BelowKey key{vs, backgroundBrush().color().rgb(), _back_layer->still_revision()};
  if (!(key == _below_key)) {
    _below = QImage(vs, QImage::Format_RGB32);
    QPainter p(&_below);
    p.fillRect(_below.rect(), backgroundBrush().color());
    _back_layer->paint_still(p, _below.rect(), _back_item->deviceTransform(vt));
    _below_key = key;
    _stale = QRegion(QRect(QPoint(), vs));
  }
  QImage& into = two ? _above : _whole;
  if (into.size() != vs || two != _two_pictures) {
    (two ? _whole : _above) = QImage();
    into = QImage(vs, two ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    _two_pictures = two;
    _stale = QRegion(QRect(QPoint(), vs));
  }
  _stale &= QRect(QPoint(), vs);
  if (_stale.isEmpty()) return;
  QPainter p(&into);
  p.setClipRegion(_stale);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  for (const QRect& r : _stale) {
    if (two) p.fillRect(r, Qt::transparent);
    else p.drawImage(r.topLeft(), _below, r);
  }
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setTransform(vt);
  _still_pass = StillPass::Above;
  // Only the items that touch what changed are painted.
  const QRectF changed = vt.inverted().mapRect(QRectF(_stale.boundingRect())).intersected(sceneRect());
  scene()->render(&p, changed, changed, Qt::IgnoreAspectRatio);
  _still_pass = StillPass::None;
  _stale = QRegion();
}

void CanvasView::_compose(QPainter& p, const QRect& r, const QList<QGraphicsItem*>& between,
                          const QList<QGraphicsItem*>& tops) {
  const QTransform vt = viewportTransform();
  p.setClipRect(r);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  if (_two_pictures) {
    p.drawImage(r.topLeft(), _below, r);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    _back_layer->paint_moving(p, r, _back_item->deviceTransform(vt));
    p.drawImage(r.topLeft(), _above, r);
  } else {
    p.drawImage(r.topLeft(), _whole, r);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  for (QGraphicsItem* it : between) paint_tree(p, it, vt, r, viewport());
  _front_layer->paint_moving(p, r, _front_item->deviceTransform(vt));
  for (QGraphicsItem* it : tops) paint_tree(p, it, vt, r, viewport());
}

void CanvasView::paintEvent(QPaintEvent* e) {
  const bool composed = composing();
  // The content keeps a cached picture for each device it is painted on, and a change inside it
  // reaches only the device painted next: when the other device takes over (a modal layer opens
  // or closes), the content is painted afresh for it.
  if (composed != _was_composing) {
    _was_composing = composed;
    _content->update();
  }
  if (!composed) {
    QGraphicsView::paintEvent(e);
    return;
  }
  _refresh_still();
  const QList<QGraphicsItem*> between = _between_items(), tops = _top_items();
  QPainter p(viewport());
  for (const QRect& r : e->region())
    for (int y = r.top(); y <= r.bottom(); y += BAND_ROWS)
      _compose(p, QRect(r.left(), y, r.width(), std::min(BAND_ROWS, r.bottom() + 1 - y)), between, tops);
}

}  // namespace yc::ui
