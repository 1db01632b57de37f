/*
 * Draws the effects through one base: paint decides whether this is the moment to draw, and
 * subclasses supply only draw. An item's local space runs from (0, 0) to its size, and subclasses
 * lay out within that box. Anchoring joins the item to a widget's view, after which the widget's
 * show, hide and destruction events drive it.
 */
#include "kit/fx_items.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>

#include "kit/canvas_view.h"

namespace yc::kit {

FxItem::FxItem(QSizeF size, QGraphicsItem* parent) : QGraphicsObject(parent), _size(size) {
  // With no accepted buttons, presses go on to whatever lies beneath the item.
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptHoverEvents(false);
  setFlag(QGraphicsItem::ItemHasNoContents, false);
}

void FxItem::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  // Over the weather the view draws the item itself, after the still scene.
  if (CanvasView::still_pass() != CanvasView::StillPass::None) return;
  draw(p);
}

void FxItem::set_size(QSizeF s) {
  // Must come before the size changes, since the scene still needs the old bounds to keep its
  // index right and repaint the area left behind.
  prepareGeometryChange();
  _size = s;
}

void FxItem::anchor_to(QWidget* w, QPointF local) {
  if (!w) return;
  _anchor = w;
  // The position is worked out once, here; the event filter follows showing and hiding, not
  // movement.
  setPos(CanvasView::canvas_pos(w, local));
  if (CanvasView* view = CanvasView::of(w)) view->add_layer(this, CanvasView::Z_FX);
  setVisible(w->isVisible());
  w->installEventFilter(this);
  // Deletion is deferred to the event loop, so the item isn't destroyed in the middle of the
  // widget's own teardown.
  connect(w, &QObject::destroyed, this, &QObject::deleteLater);
}

// Depth first: a child's own name is tested before its descendants, and only FxItem children are
// searched further.
QGraphicsObject* FxItem::part(const QString& name) const {
  for (QGraphicsItem* it : childItems()) {
    QGraphicsObject* obj = it->toGraphicsObject();
    if (!obj) continue;
    if (obj->objectName() == name) return obj;
    if (auto* fx = qobject_cast<FxItem*>(obj))
      if (QGraphicsObject* deeper = fx->part(name)) return deeper;
  }
  return nullptr;
}

bool FxItem::eventFilter(QObject* obj, QEvent* e) {
  if (obj == _anchor) {
    if (e->type() == QEvent::Show) setVisible(true);
    if (e->type() == QEvent::Hide) setVisible(false);
  }
  // Only observes: the widget still receives the event.
  return false;
}

FxText::FxText(const QString& text, const QFont& font, const QColor& color, QSizeF box, Qt::Alignment align,
               QGraphicsItem* parent)
    : FxItem(box, parent), _text(text), _font(font), _color(color), _align(align), _auto_box(box.isEmpty()) {
  // A box with no width or no height counts as unset and is fitted to the text; a given box keeps
  // its size when the font changes.
  if (_auto_box) _fit_box();
  setTransformOriginPoint(boundingRect().center());
}

void FxText::_fit_box() {
  QFontMetricsF m(_font);
  set_size(QSizeF(m.horizontalAdvance(_text) + 4, m.height() + 2));
}

void FxText::set_font(const QFont& f) {
  _font = f;
  if (_auto_box) _fit_box();
  update();
}

void FxText::set_color(const QColor& c) {
  _color = c;
  update();
}

void FxText::draw(QPainter* p) {
  p->setFont(_font);
  const QRectF r = boundingRect();
  // The shadow goes first, one unit lower, so the text covers it.
  p->setPen(QColor(0, 0, 0, 89));
  p->drawText(r.translated(0, 1), int(_align), _text);
  p->setPen(_color);
  p->drawText(r, int(_align), _text);
}

FxRound::FxRound(QSizeF size, const QColor& fill, QGraphicsItem* parent) : FxItem(size, parent), _fill(fill) {
  setTransformOriginPoint(boundingRect().center());
}

void FxRound::draw(QPainter* p) {
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(Qt::NoPen);
  p->setBrush(_fill);
  p->drawEllipse(boundingRect());
}

FxCard::FxCard(const QString& text, qreal width, const Look& look, QGraphicsItem* parent)
    : FxItem(QSizeF(width, 0), parent), _text(text), _look(look) {
  QFontMetricsF m(look.text_font);
  // The height follows from the fonts, so the base starts with 0. A stamp of 40 beside text 30
  // high gives 10 + 40 + 10 = 60.
  set_size(QSizeF(width, 10 + std::max(look.stamp_side, m.height()) + 10));
  // The drawn card is kept as a pixmap, so merely moving it needn't run draw again.
  setCacheMode(QGraphicsItem::DeviceCoordinateCache);
}

void FxCard::draw(QPainter* p) {
  p->setRenderHint(QPainter::Antialiasing);
  // Half a unit inside, so the one-wide border, centred on its path, stays within the bounds.
  const QRectF r = boundingRect().adjusted(0.5, 0.5, -0.5, -0.5);
  QColor fill = _look.surface;
  fill.setAlphaF(0.96f);
  p->setPen(QPen(_look.gold, 1));
  p->setBrush(fill);
  p->drawRoundedRect(r, 10, 10);
  const qreal side = _look.stamp_side;
  const QRectF stamp(14, (size().height() - side) / 2, side, side);
  p->setPen(Qt::NoPen);
  p->setBrush(_look.gold);
  p->drawRoundedRect(stamp, 10, 10);
  p->setFont(_look.stamp_font);
  p->setPen(_look.text);
  p->drawText(stamp, Qt::AlignCenter, QStringLiteral("得"));
  // The text takes what the stamp leaves: at width 300 and side 40 the stamp ends at 54, and the
  // line runs from 64 to 286, leaving 14 at the right.
  const QRectF line(stamp.right() + 10, 0, size().width() - stamp.right() - 10 - 14, size().height());
  p->setFont(_look.text_font);
  p->setPen(QColor(0, 0, 0, 89));
  p->drawText(line.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter, _text);
  p->setPen(_look.text);
  p->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, _text);
}

}  // namespace yc::kit
