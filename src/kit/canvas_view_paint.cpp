// How the view paints a frame while the weather moves: the scene that stands still is kept as a
// picture of the window, refreshed only where the scene reports a change, and each frame blits
// that picture where a particle moved and draws the particles over it. Blits and fills stay
// within bands of a few dozen rows: the raster engine hands taller ones to its thread pool,
// whose waking costs more than the blit. While a list is dragged, the rows it carries slide
// within the pictures and only the rows it brings in are painted.
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGraphicsItem>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/canvas_view.h"
#include "kit/widget_clip.h"

namespace yc::kit {
namespace {
constexpr int BAND_ROWS = 64;
// While a list is dragged, the still picture is painted afresh over this many frames, a band a frame.
constexpr int SLIDES_PER_REFRESH = 30;
// Past this many rectangles of change, the scene is painted once over their bounding box.
constexpr int FEW_CHANGES = 8;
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
  return _back_item->isVisible() && _front_item->isVisible() && !_modal->isVisible() && !_top->isVisible();
}

void CanvasView::repaint_moving(QGraphicsItem* item) {
  if (!item) return;
  QGraphicsScene* s = item->scene();
  if (s)
    for (QGraphicsView* v : s->views())
      if (auto* cv = qobject_cast<CanvasView*>(v)) {
        if (item->isVisible())
          cv->mark_moving(item->deviceTransform(cv->viewportTransform())
                              .mapRect(item->boundingRect())
                              .toAlignedRect()
                              .adjusted(-1, -1, 1, 1));
        return;
      }
  item->update();
}

// One walk of the scene. Above the front layer, only the items no lower item stands between.
void CanvasView::_frame_items(Frame& f) const {
  const qreal low = _content->zValue(), high = _front_item->zValue();
  for (QGraphicsItem* it : scene()->items(Qt::AscendingOrder)) {
    const qreal z = it->zValue();
    if (z <= high) f.tops.clear();
    if (it->parentItem() || !it->isVisible()) continue;
    if (z > low && z < high)
      f.between.append(it);
    else if (z > high && it != _modal)
      f.tops.append(it);
  }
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
  std::stable_sort(kids.begin(), kids.end(),
                   [](QGraphicsItem* a, QGraphicsItem* b) { return a->zValue() < b->zValue(); });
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
  bool fresh = _stale == QRegion(QRect(QPoint(), vs));
  QImage& into = two ? _above : _whole;
  if (into.size() != vs || two != _two_pictures) {
    (two ? _whole : _above) = QImage();
    into = QImage(vs, two ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    _two_pictures = two;
    _stale = QRegion(QRect(QPoint(), vs));
    fresh = true;
  }
  const QRegion laid = _slide_scrolled(into, !fresh);
  _lay_list(into, laid);
  _stale &= QRect(QPoint(), vs);
  if (_stale.isEmpty()) return;
  QPainter p(&into);
  p.setClipRegion(_stale);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  for (const QRect& r : _stale) {
    if (two)
      p.fillRect(r, Qt::transparent);
    else
      p.drawImage(r.topLeft(), _below, r);
  }
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setTransform(vt);
  _still_pass = StillPass::Above;
  // Only the items that touch what changed are painted: over each of a few rectangles (the rows a
  // dragged list brings in, and what lies around it), or once over the bounding box of many. A
  // pixel to spare on each side keeps the rounding of the scene's clip inside what was cleared.
  const QTransform inv = vt.inverted();
  const auto render = [&](const QRect& r) {
    const QRectF changed = inv.mapRect(QRectF(r.adjusted(-1, -1, 1, 1))).intersected(sceneRect());
    if (!changed.isEmpty()) scene()->render(&p, changed, changed, Qt::IgnoreAspectRatio);
  };
  if (_stale.rectCount() <= FEW_CHANGES)
    for (const QRect& r : _stale) render(r);
  else
    render(_stale.boundingRect());
  _still_pass = StillPass::None;
  _stale = QRegion();
}

namespace {
// Whether a widget shows anything over `rows` (in its parent's coordinates). A plain container
// that paints nothing of its own (the frame holding the top bar and the navigation over the whole
// canvas) shows only its children.
bool shows_over(const QWidget* w, const QRect& rows) {
  if (!w->isVisible() || w->isWindow() || !w->geometry().intersects(rows)) return false;
  const bool bare = w->metaObject() == &QWidget::staticMetaObject && !w->autoFillBackground() &&
                    !w->testAttribute(Qt::WA_StyledBackground);
  if (!bare) return true;
  const QRect inner = rows.translated(-w->pos());
  for (QObject* o : w->children())
    if (auto* kid = qobject_cast<QWidget*>(o); kid && shows_over(kid, inner)) return true;
  return false;
}
}  // namespace

QRect CanvasView::_port_rect() const {
  QAbstractScrollArea* area = _scroll_area;
  if (!area || !area->isVisible() || !_root->isAncestorOf(area)) return {};
  QWidget* port = area->viewport();
  // Nothing of the content may stand over the list's rows, and nothing behind them may change
  // down the list: the kit's backgrounds are flat, and a screen that paints one of its own says so.
  for (QWidget* w = port; w != _root; w = w->parentWidget()) {
    if (w->property(VARIED_BACKDROP).toBool()) return {};
    QWidget* up = w->parentWidget();
    if (!up) return {};
    const QRect rows(port->mapTo(up, QPoint()), port->size());
    bool above = false;
    for (QObject* o : up->children()) {
      if (o == w) {
        above = true;
        continue;
      }
      auto* sib = qobject_cast<QWidget*>(o);
      if (above && sib && shows_over(sib, rows)) return {};
    }
  }
  // The device pixels the list's rows cover whole.
  const QRectF d = viewportTransform().mapRect(canvas_rect(port));
  return QRect(QPoint(int(std::ceil(d.left())), int(std::ceil(d.top()))),
               QPoint(int(std::floor(d.right())) - 1, int(std::floor(d.bottom())) - 1));
}

QRect CanvasView::_area_rect() const {
  if (!_scroll_area) return {};
  return viewportTransform().mapRect(canvas_rect(_scroll_area)).toAlignedRect().adjusted(-1, -1, 1, 1);
}

namespace {
// Moves the pixels of `rows` in `img` down by dy (up when negative); rows moved out are dropped.
// Hands back the part of `rows` that now holds moved pixels.
QRect slide_rows(QImage& img, const QRect& rows, int dy) {
  const QRect keep = rows & rows.translated(0, dy);
  if (keep.isEmpty()) return {};
  uchar* bits = img.bits();
  const qsizetype line = img.bytesPerLine(), x0 = qsizetype(keep.left()) * 4, n = qsizetype(keep.width()) * 4;
  const auto move_row = [&](int y) { std::memmove(bits + y * line + x0, bits + (y - dy) * line + x0, size_t(n)); };
  if (dy > 0)
    for (int y = keep.bottom(); y >= keep.top(); --y) move_row(y);
  else
    for (int y = keep.top(); y <= keep.bottom(); ++y) move_row(y);
  return keep;
}

// The device rectangle of a scroll bar's handle on the window, or an empty one when the bar is hidden.
QRect handle_rect(const QScrollBar* bar, const QTransform& to_device) {
  if (!bar->isVisible()) return {};
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.orientation = Qt::Vertical;
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.pageStep = bar->pageStep();
  const QRect r = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
  return to_device.mapRect(QRectF(r).translated(CanvasView::canvas_pos(bar))).toAlignedRect();
}

// Beside a dragged list's port, over its rows: the columns its rows cross in part (`seen`: all
// they touch) slide with them; the rest (the bar, the margin) stand still but where the handle
// was or is.
struct Beside {
  QRect moving;
  QRegion still, handle;
};
Beside beside_port(const QRect& span, const QRect& port, const QRect& seen, const QRect& was, const QRect& is, int dy) {
  Beside b;
  b.moving = QRect(QPoint(seen.left(), port.top()), QPoint(seen.right(), port.bottom()));
  const QRegion beside = QRegion(QRect(QPoint(span.left(), port.top()), QPoint(span.right(), port.bottom()))) - port;
  const int spare = std::abs(dy) + 2, end = (was | is).width() + spare;
  const auto rows = [&](int y0, int y1) {
    return QRect(span.left(), std::min(y0, y1) - end, span.width(), std::abs(y0 - y1) + 2 * end);
  };
  const QRect both = was | is;
  b.handle = beside & rows(both.top(), both.bottom());
  b.still = beside - b.moving - b.handle;
  return b;
}
}  // namespace

// The content alone over the list's area (device pixels of the window), into the list's picture.
// The widget tree is walked once for the whole region: the thin columns at the list's sides cross
// every row it shows, and a walk for each would paint every row's text again.
void CanvasView::_paint_list(const QRegion& where) {
  if (where.isEmpty()) return;
  const QPoint at = _list_at;
  QPainter p(&_list);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  for (const QRect& r : where) p.fillRect(r.translated(-at), Qt::transparent);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  const QTransform to_canvas = viewportTransform().inverted();
  QRegion src;
  for (const QRect& r : where)
    src += to_canvas.mapRect(QRectF(r.adjusted(-1, -1, 1, 1))).toAlignedRect() & _root->rect();
  if (src.isEmpty()) return;
  p.setClipRegion(where.translated(-at));
  p.setTransform(viewportTransform() * QTransform::fromTranslate(-at.x(), -at.y()));
  const WidgetClip::Scope scope(_root, p);
  _root->render(&p, src.boundingRect().topLeft(), src);
}

// While a dragged list slides, the scene's reports (which name the whole content for any change)
// are set aside, and this keeps the pictures: the still picture slides where the layers' still
// parts change across only; the list's own picture (the content alone over its area) is kept only
// where the list's rows are laid again from the layers each frame (the rows the still picture
// cannot slide), slides within them and is painted where rows come in. It hands back the part of
// the list's area to lay again: everything at the drag's first frame and at a move by part of a
// pixel, otherwise what did not slide. So that a change outside the list shows, one band of the
// window outside it is painted afresh at each slide in turn: all of it within a few frames.
QRegion CanvasView::_slide_scrolled(QImage& into, bool allowed) {
  QAbstractScrollArea* area = _scroll_area;
  const int from = std::exchange(_scroll_from, area ? area->verticalScrollBar()->value() : -1);
  const int to = _scroll_from;
  if (!area || !_sliding) {
    _list = QImage();
    // The rows the ring held are painted again in the picture itself.
    if (_ring.on()) _stale += _ring.rows;
    _ring = RowRing();
    return {};
  }
  const QRect whole = into.rect(), span = _area_rect() & whole, port = _port_rect() & span;
  // Only a move by whole device pixels leaves the rows' pixels as a fresh paint would make them.
  const double moved = (from - to) * _k;
  const int dy = int(std::lround(moved));
  const QRect flat = port & _back_layer->flat_rows(_back_item->deviceTransform(viewportTransform())) &
                     _front_layer->flat_rows(_front_item->deviceTransform(viewportTransform()));
  const QRect handle = handle_rect(area->verticalScrollBar(), viewportTransform());
  if (!allowed || from < 0 || std::abs(moved - dy) > 1e-6 || std::abs(dy) >= port.height() ||
      _list.size() != span.size() || _list_at != span.topLeft() || flat != _ring.rows) {
    if (from < 0) {
      _slid_frames = 0;
      _stale += whole;
    }
    _list = QImage(span.size(), QImage::Format_ARGB32_Premultiplied);
    _list_at = span.topLeft();
    _handle = handle;
    _paint_list(span);
    _ring = RowRing();
    if (!flat.isEmpty()) _ring = RowRing{QImage(QSize(whole.width(), flat.height()), into.format()), flat, 0};
    _stale -= span;
    return QRegion(span);
  }
  if (dy == 0) return {};
  QRect slid;
  if (flat.height() > std::abs(dy)) {
    _ring.slide(dy);
    slid = flat & flat.translated(0, dy);
  }
  // The list's picture is kept over the rows of its port outside the flat ones, which are the
  // same from frame to frame: there it slides, and what comes in from beyond them is painted.
  const QRect seen = viewportTransform().mapRect(canvas_rect(area->viewport())).toAlignedRect() & span;
  const Beside side = beside_port(span, port, seen, std::exchange(_handle, handle), handle, dy);
  QRegion kept;
  for (const QRect& r : QRegion(side.moving) - flat)
    kept += slide_rows(_list, r.translated(-_list_at), dy).translated(_list_at);
  _stale += _next_band();
  ++_slid_frames;
  const QRegion lay = QRegion(span) - slid - side.still;
  _paint_list(lay - (kept - side.handle));
  _stale -= span;
  return lay;
}

QRect CanvasView::_next_band() const {
  const QRect whole(QPoint(), viewport()->size());
  const int band_h = (whole.height() + SLIDES_PER_REFRESH - 1) / SLIDES_PER_REFRESH;
  return QRect(0, (_slid_frames % SLIDES_PER_REFRESH) * band_h, whole.width(), band_h) & whole;
}

// The list's area laid from the layers as the scene stacks them: the ground, the content, the
// front layer's tint and edge; into the ring where it stands, into the picture elsewhere.
void CanvasView::_lay_list(QImage& into, const QRegion& where) {
  if (where.isEmpty()) return;
  const QTransform front = _front_item->deviceTransform(viewportTransform());
  const auto lay = [&](QPainter& p, const QRect& band) {
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (_two_pictures)
      p.fillRect(band, Qt::transparent);
    else
      p.drawImage(band.topLeft(), _below, band);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(band.topLeft(), _list, band.translated(-_list_at));
    _front_layer->paint_still(p, band, front);
  };
  QPainter p(&into);
  QPainter ring;
  if (_ring.on()) ring.begin(&_ring.img);
  for (const QRect& r : where)
    for (int y = r.top(); y <= r.bottom(); y += BAND_ROWS) {
      const QRect band(r.left(), y, r.width(), std::min(BAND_ROWS, r.bottom() + 1 - y));
      for (const QRect& part : QRegion(band) - _ring.rows) lay(p, part);
      _ring.parts(band, [&](const QRect& part, int at) {
        ring.setTransform(QTransform::fromTranslate(0, at - part.top()));
        lay(ring, part);
      });
    }
}

void CanvasView::_draw_still(QPainter& p, const QRect& r, const QImage& still) const {
  if (!_ring.on() || !r.intersects(_ring.rows)) {
    p.drawImage(r.topLeft(), still, r);
    return;
  }
  for (const QRect& part : QRegion(r) - _ring.rows) p.drawImage(part.topLeft(), still, part);
  _ring.parts(r, [&](const QRect& part, int at) {
    p.drawImage(part.topLeft(), _ring.img, QRect(part.left(), at, part.width(), part.height()));
  });
}

// The pictures are blitted and the layers' moving parts drawn only over `r` itself, without a
// clip; the painter is clipped to `r` only for the items that reach into it. The pictures under
// the moving parts are opaque, so drawn over they replace what stood there.
void CanvasView::_compose(QPainter& p, const QRect& r, const Frame& f) {
  if (p.hasClipping()) p.setClipping(false);
  const auto items = [&](const QList<QGraphicsItem*>& list) {
    for (QGraphicsItem* it : list) {
      if (!p.hasClipping()) {
        if (!it->deviceTransform(f.view).mapRect(it->boundingRect() | it->childrenBoundingRect()).intersects(r))
          continue;
        p.setClipRect(r);
      }
      paint_tree(p, it, f.view, r, viewport());
    }
  };
  if (_two_pictures) {
    p.drawImage(r.topLeft(), _below, r);
    _back_layer->paint_moving(p, r, f.back);
    _draw_still(p, r, _above);
  } else {
    _draw_still(p, r, _whole);
  }
  items(f.between);
  _front_layer->paint_moving(p, r, f.front);
  items(f.tops);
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
  // While a dragged list's rows slide, the content is painted straight into the still picture,
  // and only where the list brings rows in; its own cache would paint every row of the list again.
  const bool sliding = composed && _port_rect().isValid();
  if (sliding != _sliding) {
    _sliding = sliding;
    _content->setCacheMode(sliding ? QGraphicsItem::NoCache : QGraphicsItem::DeviceCoordinateCache);
  }
  if (!composed) {
    QGraphicsView::paintEvent(e);
    return;
  }
  _refresh_still();
  Frame f;
  f.view = viewportTransform();
  f.back = _back_item->deviceTransform(f.view);
  f.front = _front_item->deviceTransform(f.view);
  _frame_items(f);
  QPainter p(viewport());
  for (const QRect& r : e->region())
    for (int y = r.top(); y <= r.bottom(); y += BAND_ROWS)
      _compose(p, QRect(r.left(), y, r.width(), std::min(BAND_ROWS, r.bottom() + 1 - y)), f);
}

}  // namespace yc::kit
