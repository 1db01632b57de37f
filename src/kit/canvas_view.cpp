#include "kit/canvas_view.h"

#include <QChildEvent>
#include <QGraphicsObject>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>

#include "kit/widget_clip.h"
#include "platform/platform.h"
#include "util/text.h"

namespace yc::kit {
namespace {

QWidget* make_root(const char* name) {
  auto* w = new QWidget;
  w->setObjectName(QString::fromLatin1(name));
  w->setAttribute(Qt::WA_TranslucentBackground);
  return w;
}

// A layer's widget tree in the scene. Its cache repaints the parts that changed; at a scale that
// puts a canvas pixel's edge inside a device pixel, the tree, asked for exactly such a part,
// leaves the half-covered device row at its edge unpainted, and the cache keeps that row clear
// (a thin dark line at the edge of a label that changed, until the area is painted whole). The
// tree is asked for a little more than the part, which the cache's own clip then trims.
class LayerProxy : public QGraphicsProxyWidget {
 public:
  static constexpr qreal SPARE = 2;
  void paint(QPainter* p, const QStyleOptionGraphicsItem* option, QWidget* widget) override {
    QStyleOptionGraphicsItem wider(*option);
    wider.exposedRect = option->exposedRect.adjusted(-SPARE, -SPARE, SPARE, SPARE);
    const QRect asked = (wider.exposedRect & rect()).toAlignedRect();
    p->save();
    p->setClipRect(asked, Qt::IntersectClip);
    const WidgetClip::Scope scope(this->widget(), *p);
    p->restore();
    QGraphicsProxyWidget::paint(p, &wider, widget);
  }
};

QGraphicsProxyWidget* embed(QGraphicsScene* scene, QWidget* w, int z) {
  auto* proxy = new LayerProxy;
  proxy->setWidget(w);
  scene->addItem(proxy);
  proxy->setZValue(z);
  proxy->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
  proxy->setPos(0, 0);
  return proxy;
}

}  // namespace

CanvasView::CanvasView(QWidget* parent) : QGraphicsView(parent) {
  // The content proxy's cache would silently switch off on large screens below this limit.
  if (QPixmapCache::cacheLimit() < 64 * 1024) QPixmapCache::setCacheLimit(64 * 1024);
  auto* scene = new QGraphicsScene(this);
  setScene(scene);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A window wider than the squarest canvas shows it centred between margins.
  setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  setTransformationAnchor(QGraphicsView::NoAnchor);
  setResizeAnchor(QGraphicsView::NoAnchor);
  // The view's own updates are off; the scene's change signal says what to repaint. With that
  // signal connected, the scene reports a cached item's whole rectangle for any change inside
  // it, so a widget in the content that moves every frame would repaint the whole window: such a
  // part goes to an item of its own above the content (`add_above_content`). A list dragged
  // under the weather paints faster this way than as a region of many rectangles.
  setViewportUpdateMode(QGraphicsView::NoViewportUpdate);
  setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
  setRenderHint(QPainter::SmoothPixmapTransform);
  setBackgroundBrush(QColor(0x1a, 0x1a, 0x1a));
  // Every paint covers what it repaints, so the window's own background fill beneath it is spared.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setWindowTitle(QStringLiteral("砚川行记"));

  _root = make_root("CanvasRoot");
  _modal_root = make_root("ModalRoot");
  _content = embed(scene, _root, Z_CONTENT);
  _modal = embed(scene, _modal_root, Z_MODAL);
  _content->setVisible(true);
  _modal->setVisible(false);
  _modal_root->installEventFilter(this);
  _top_root = make_root("TopRoot");
  _top = embed(scene, _top_root, Z_TOP);
  _top->setVisible(false);
  _top_root->installEventFilter(this);

  connect(scene, &QGraphicsScene::changed, this, &CanvasView::_on_scene_changed);
  _frame.setInterval(16);
  _frame.setTimerType(Qt::PreciseTimer);
  connect(&_frame, &QTimer::timeout, this, &CanvasView::_tick);

  resize(540, 960);
  _fit();
}

CanvasView::~CanvasView() {
  // Holders that outlive this part of the view (its own children go later) must not reach back.
  for (QObject* who : std::as_const(_holders)) disconnect(who, &QObject::destroyed, this, nullptr);
  _holders.clear();
  _modal_root->removeEventFilter(this);
  _top_root->removeEventFilter(this);
}

QPointF CanvasView::canvas_to_window(QPointF p) const {
  return viewportTransform().map(p) + QPointF(viewport()->mapTo(window(), QPoint(0, 0)));
}

QPointF CanvasView::window_to_canvas(QPointF p) const {
  QPoint off = viewport()->mapTo(window(), QPoint(0, 0));
  return viewportTransform().inverted().map(p - QPointF(off));
}

QRectF CanvasView::canvas_rect(const QWidget* w) {
  if (!w) return {};
  return QRectF(canvas_pos(w), QSizeF(w->size()));
}

QPointF CanvasView::canvas_pos(const QWidget* w, QPointF local) {
  if (!w) return local;
  const QWidget* top = w->window();
  QPointF p = w->mapTo(top, QPoint(0, 0)) + local;
  if (auto* proxy = top->graphicsProxyWidget()) p = proxy->mapToScene(p);
  return p;
}

Insets CanvasView::display_insets(const Platform& platform) {
  if (!platform.is_android()) return {};
  const QRect safe = platform.safe_area();
  const QSize win = platform.window_size();
  if (win.width() <= 0) return {};
  const double k = double(CANVAS_W) / win.width();
  Insets in{safe.top() * k, std::max(0, win.height() - safe.top() - safe.height()) * k};
  if (in.top < 1) in.top = 0;
  if (in.bottom < 1) in.bottom = 0;
  return in;
}

QWidget* CanvasView::widget_at(QPointF canvas) const {
  const QPoint pt = canvas.toPoint();
  if (_top->isVisible())
    if (QWidget* w = _top_root->childAt(pt)) return w;
  if (_modal->isVisible())
    if (QWidget* w = _modal_root->childAt(pt)) return w;
  return _root->childAt(pt);
}

void CanvasView::add_layer(QGraphicsItem* item, int z) {
  if (!item) return;
  item->setZValue(z);
  item->setAcceptedMouseButtons(Qt::NoButton);
  item->setAcceptHoverEvents(false);
  scene()->addItem(item);
}

void CanvasView::add_above_content(QGraphicsItem* item) {
  if (!item) return;
  add_layer(item, Z_CONTENT);
  item->setZValue(static_cast<double>(Z_CONTENT) + 0.5);
  item->hide();
}

QList<QGraphicsObject*> CanvasView::fx_items(const QString& name) const {
  QList<QGraphicsObject*> out;
  for (QGraphicsItem* it : scene()->items(Qt::AscendingOrder)) {
    auto* obj = it->toGraphicsObject();
    if (!obj || obj == _content || obj == _modal || obj == _top) continue;
    if (name.isEmpty() ? !obj->parentItem() : obj->objectName() == name) out.append(obj);
  }
  return out;
}

void CanvasView::set_background(const QColor& c) {
  setBackgroundBrush(c);
  viewport()->update();
}

QImage CanvasView::capture() { return grab().toImage(); }

bool CanvasView::save_png(const QString& path) { return capture().save(path, "PNG"); }

void CanvasView::hold_frames(QObject* who) {
  if (!who || _holders.contains(who)) return;
  _holders.insert(who);
  connect(who, &QObject::destroyed, this, [this, who] { _holders.remove(who); });
  if (!_frame.isActive()) {
    _clock.start();
    _frame.start();
  }
}

void CanvasView::release_frames(QObject* who) {
  _holders.remove(who);
  if (_holders.isEmpty()) _frame.stop();
}

// Without the weather's composed frames, the content keeps its cached picture while a list
// moves: refreshing the part that moved costs less than drawing the whole tree afresh each frame
// (bench/ui/frame_bench.cpp compares the two). While frames are composed, the view's still
// picture is that cache, and the slide of the dragged rows spares most of the painting.
void CanvasView::set_scrolling(bool on, QAbstractScrollArea* area) {
  if (std::exchange(_scrolling, on) != on) Q_EMIT scrolling_changed(on);
  QAbstractScrollArea* now = on ? area : nullptr;
  if (now == _scroll_area.data()) return;
  const bool ended = !_scroll_area.isNull();
  disconnect(_scroll_moved);
  _scroll_area = now;
  _scroll_from = -1;
  _slid_frames = 0;
  if (now) {
    // Each move of the list asks for its area to be painted again (the scene's report of it may
    // come after the frame), and for the band the slide paints afresh, so that what changed there
    // shows.
    _scroll_moved = connect(now->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
      viewport()->update(_area_rect());
      if (_sliding) viewport()->update(_next_band());
    });
    viewport()->update(_area_rect());
  }
  if (!ended) return;
  // What changed inside the list other than the drag shows now.
  const QRect all(QPoint(), viewport()->size());
  _stale += all;
  _painted_area += int64_t(all.width()) * all.height();
  viewport()->update();
}

CanvasView* CanvasView::of(const QWidget* w) {
  if (!w) return nullptr;
  auto* proxy = w->window()->graphicsProxyWidget();
  if (!proxy || !proxy->scene()) return nullptr;
  for (QGraphicsView* v : proxy->scene()->views())
    if (auto* cv = qobject_cast<CanvasView*>(v)) return cv;
  return nullptr;
}

// The background is filled only where the frame repaints, a band of rows at a time: the view's
// own fill covers the bounding box of every changed rectangle, and the raster engine hands each
// tall fill to its thread pool, which costs more than the fill for the small rectangles of a
// weather frame.
void CanvasView::drawBackground(QPainter* p, const QRectF& rect) {
  constexpr int ROWS = 64;
  const QBrush& brush = backgroundBrush();
  if (brush.style() != Qt::SolidPattern) {
    QGraphicsView::drawBackground(p, rect);
    return;
  }
  const QTransform t = p->worldTransform();
  const QRect whole = t.mapRect(rect).toAlignedRect();
  QRegion area = p->paintEngine() ? p->paintEngine()->systemClip() : QRegion();
  area = area.isEmpty() ? QRegion(whole) : area.intersected(whole);
  p->save();
  p->resetTransform();
  for (const QRect& r : area)
    for (int y = r.top(); y <= r.bottom(); y += ROWS)
      p->fillRect(QRect(r.left(), y, r.width(), std::min(ROWS, r.bottom() + 1 - y)), brush.color());
  p->restore();
}

void CanvasView::resizeEvent(QResizeEvent* e) {
  QGraphicsView::resizeEvent(e);
  _fit();
}

bool CanvasView::eventFilter(QObject* obj, QEvent* e) {
  switch (e->type()) {
    case QEvent::ChildAdded:
      if (obj == _modal_root || obj == _top_root)
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child())) w->installEventFilter(this);
      break;
    case QEvent::ChildRemoved:
      if (obj == _modal_root || obj == _top_root) _update_modal();
      break;
    // Sent on every explicit show or hide, whether or not the layer itself stands.
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
      if (obj != _modal_root && obj != _top_root) _update_modal();
      break;
    default:
      break;
  }
  return QGraphicsView::eventFilter(obj, e);
}

QSize CanvasView::open_size(QSize available) {
  QSize s(540, 960);
  if (available.width() <= 0 || available.height() <= 0) return s;
  const int h = std::min(s.height(), available.height() - WINDOW_FRAME_ALLOWANCE);
  const int w = std::min(available.width(), int(util::round_half_away(h * 9.0 / 16.0)));
  if (w <= 0 || h <= 0) return s;
  return {w, std::min(h, int(util::round_half_away(w * 16.0 / 9.0)))};
}

QSizeF CanvasView::canvas_for(QSize window, double* k) {
  const double vw = window.width(), vh = window.height();
  double h, scale;
  if (int64_t(window.height()) * 3 < int64_t(window.width()) * 4) {
    h = CANVAS_MIN_H;
    scale = vh / CANVAS_MIN_H;
  } else {
    h = double(util::round_half_away(vh * CANVAS_W / vw));
    scale = vw / CANVAS_W;
  }
  if (k) *k = scale;
  return {double(CANVAS_W), h};
}

void CanvasView::_fit() {
  const QSize vs = viewport()->size();
  if (vs.width() <= 0 || vs.height() <= 0) return;
  const double h = canvas_for(vs, &_k).height();
  const bool changed = h != _canvas.height() || !_root->size().isValid() || _root->width() != CANVAS_W;
  _canvas = QSizeF(CANVAS_W, h);
  scene()->setSceneRect(0, 0, CANVAS_W, h);
  setTransform(QTransform::fromScale(_k, _k));
  _content->resize(_canvas);
  _modal->resize(_canvas);
  _top->resize(_canvas);
  horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
  verticalScrollBar()->setValue(verticalScrollBar()->minimum());
  viewport()->update();
  if (changed) Q_EMIT canvas_resized(_canvas);
}

void CanvasView::_on_scene_changed(const QList<QRectF>& rects) {
  // While a dragged list slides, the view says itself what to paint again.
  if (_sliding) return;
  QRegion dirty;
  const QTransform t = viewportTransform();
  for (const QRectF& r : rects) dirty += t.mapRect(r).toAlignedRect().adjusted(-1, -1, 1, 1);
  if (dirty.isEmpty()) return;
  // The still picture no longer matches the scene there.
  _stale += dirty;
  for (const QRect& r : dirty) _painted_area += int64_t(r.width()) * r.height();
  viewport()->update(dirty);
}

void CanvasView::_tick() {
  const double dt = _clock.isValid() ? _clock.restart() / 1000.0 : 0.016;
  advance_frame(dt * _clock_rate);
  if (_holders.isEmpty()) _frame.stop();
}

void CanvasView::advance_frame(double dt) {
  _in_frame = true;
  Q_EMIT frame(dt);
  _in_frame = false;
  _flush_moving();
}

void CanvasView::_update_modal() {
  const auto standing = [](QWidget* root) {
    for (QObject* o : root->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (w && !w->isWindow() && w->testAttribute(Qt::WA_WState_ExplicitShowHide) && !w->isHidden()) return true;
    }
    return false;
  };
  for (auto [root, proxy] : {std::pair{_modal_root, _modal}, std::pair{_top_root, _top}}) {
    const bool any = standing(root);
    if (any != proxy->isVisible()) proxy->setVisible(any);
  }
}

}  // namespace yc::kit
