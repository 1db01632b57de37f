/*
 * Paints the loading layer over its parent and keeps pointer presses from getting through. An
 * event filter on the parent, which must not be null, copies each parent resize onto the layer,
 * whose own resize event then places the labels again. Callers drive the blots through set_blot,
 * which stores the values and asks for a repaint; paintEvent only reads them.
 */
#include "kit/ink_layer.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace yc::kit {

InkLayer::InkLayer(QWidget* parent, const QColor& bg, const QColor& ink) : QWidget(parent), _bg(bg), _ink(ink) {
  setObjectName(QStringLiteral("InkLoading"));
  setAttribute(Qt::WA_NoMousePropagation);
  setGeometry(parent->rect());
  parent->installEventFilter(this);
}

void InkLayer::set_blot(int i, qreal scale, qreal opacity) {
  if (i < 0 || i > 2) return;
  _blots[size_t(i)] = {scale, opacity};
  // The repaint area is sized for scale 1.7 at least (204 px plus 2 px of edge), so a blot
  // dropping from 1.7 back to 0.25 also wipes its old outline.
  const qreal r = 120 * std::max<qreal>(scale, 1.7) + 2;
  const QPointF c = blot_centre();
  update(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r).toAlignedRect());
}

bool InkLayer::eventFilter(QObject* obj, QEvent* e) {
  if (obj == parent() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  // False lets the parent go on to handle its own event.
  return false;
}

void InkLayer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QColor bg = _bg;
  bg.setAlphaF(0.97f);
  p.fillRect(rect(), bg);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QPointF c = blot_centre();
  for (int i = 0; i < 3; ++i) {
    const Blot& b = _blots[size_t(i)];
    if (b.opacity <= 0) continue;
    QColor ink = _ink;
    // Later blots are fainter: 0.16, 0.12 and 0.08 at full opacity.
    ink.setAlphaF(float((0.16 - 0.04 * i) * b.opacity));
    p.setBrush(ink);
    const qreal r = 120 * b.scale;
    p.drawEllipse(c, r, r);
  }
}

void InkLayer::resizeEvent(QResizeEvent*) { place_children(); }

void InkLayer::place_children() {
  const QPointF c = blot_centre();
  if (auto* text = findChild<QWidget*>(QStringLiteral("InkText"), Qt::FindDirectChildrenOnly))
    text->setGeometry(int(width() / 2.0 - 260), int(c.y() + 150), 520, 46);
  if (auto* tip = findChild<QWidget*>(QStringLiteral("HealthTip"), Qt::FindDirectChildrenOnly))
    tip->setGeometry(24, height() - 96, std::max(0, width() - 48), 56);
}

void InkLayer::mousePressEvent(QMouseEvent* e) { e->accept(); }
void InkLayer::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }
void InkLayer::mouseMoveEvent(QMouseEvent* e) { e->accept(); }

}  // namespace yc::kit
