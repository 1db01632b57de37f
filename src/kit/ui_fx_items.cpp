// Passive one-shot effects drawn over the canvas: the gained-item card, the level-up and
// breakthrough splash, and floating numbers.
#include <QFontMetricsF>
#include <QParallelAnimationGroup>
#include <QPauseAnimation>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QWidget>
#include <cmath>

#include "kit/canvas_view.h"
#include "kit/fx_items.h"
#include "kit/tween.h"
#include "kit/ui.h"
#include "platform/platform.h"

namespace yc {
namespace {

// Despite the name, the curve is linear only by default; the slides, the rise and the scalings
// below pass their own. The animation comes back unstarted, for a group to own and run.
QPropertyAnimation* linear(QObject* target, const char* prop, const QVariant& from, const QVariant& to, int ms,
                           QEasingCurve curve = QEasingCurve::Linear) {
  return kit::tween(target, prop, from, to, ms, curve);
}

// Delays one member of a parallel group by putting a pause ahead of it. The new group takes
// ownership of the animation given, and a negative delay counts as none.
QAbstractAnimation* after(int ms, QAbstractAnimation* a) {
  auto* seq = new QSequentialAnimationGroup;
  seq->addPause(std::max(0, ms));
  seq->addAnimation(a);
  return seq;
}

}  // namespace

kit::FxItem* Ui::item_popup(QWidget* parent, const QString& item_name, int count, int slot, bool sfx, qreal top,
                            qreal right, qreal max_width) {
  if (!parent) return nullptr;
  QString text = QStringLiteral("获得「%1」").arg(item_name);
  // A count of one or less shows the name alone.
  if (count > 1) text += QStringLiteral("×%1").arg(count);
  // A right edge of zero or more picks the small card that ends at that edge; a negative one picks
  // the row nearly as wide as the parent.
  const bool compact = right >= 0;
  const int px = compact ? 22 : 26;
  kit::FxCard::Look look{c("surface"),   c("gold"),          c("text"),
                         font(px, true), font(px - 2, true), std::ceil(fs(px) * 1.6)};
  const qreal pw = parent->width();
  // The stamp, its gaps and the text's own width, with a little room for the shadow.
  const qreal snug = 14 + look.stamp_side + 10 + QFontMetricsF(look.text_font).horizontalAdvance(text) + 14 + 4;
  // The small card takes the tightest of three limits: with snug 310, max_width 260 and right 300
  // it is min(310, 260, 280) = 260. Both forms stop at zero in a very narrow parent.
  const qreal width =
      compact ? std::min({snug, max_width, std::max<qreal>(0, right - 20)}) : std::max<qreal>(0, pw - 40);
  auto* card = new kit::FxCard(text, width, look);
  card->setObjectName(QStringLiteral("ItemPopup"));
  // Cards stand 62 apart, or further when a card is taller, so stacked cards never overlap.
  const qreal pitch = std::max<qreal>(62, card->size().height() + 6);
  // Slots repeat after four and the double modulo keeps negative ones in range: 5 gives row 1, and
  // -1 gives row 3. With top 100 and pitch 62, slot 5 lands at 162. The small card ignores its
  // slot.
  const qreal y = compact ? top : top + (((slot % 4) + 4) % 4) * pitch;
  // The card starts 20 beyond the parent's right edge, so the slide brings it in from outside.
  card->anchor_to(parent, QPointF(pw + 20, y));
  if (sfx) play("item");
  const qreal x_in = compact ? right - width : card->x() - pw;
  // Without animation the card is put at its end place and queued for deletion at once, so the
  // returned pointer must not be kept past the return to the event loop.
  if (_dur_scale <= 0) {
    card->setX(x_in);
    card->deleteLater();
    return card;
  }
  card->setOpacity(0.0);
  auto* in = new QParallelAnimationGroup;
  in->addAnimation(linear(card, "opacity", 0.0, 1.0, _ms(0.18)));
  in->addAnimation(linear(card, "x", card->x(), x_in, _ms(0.28), QEasingCurve::OutQuad));
  // The sequence is a child of the card, so deleting the card early also ends its animations.
  // Otherwise the card deletes itself when the last fade finishes.
  auto* seq = new QSequentialAnimationGroup(card);
  seq->addAnimation(in);
  seq->addPause(_ms(1.5));
  seq->addAnimation(linear(card, "opacity", 1.0, 0.0, _ms(0.4)));
  QObject::connect(seq, &QAbstractAnimation::finished, card, &QObject::deleteLater);
  seq->start();
  return card;
}

kit::FxItem* Ui::fullscreen_break(QWidget* parent, const QString& title, const QString& sub) {
  if (!parent) return nullptr;
  const QSizeF ps = parent->size();
  // The splash hangs on this line: in a parent 1000 high it is 420, the title box spans 360 to 480
  // and the subtitle starts at 494.
  const qreal line = ps.height() * 0.42;
  // Wash, title and subtitle are children of this layer, so one fade and one deletion at the end
  // cover them all.
  auto* layer = new kit::FxItem(ps);
  layer->setObjectName(QStringLiteral("BreakFx"));
  QColor wash_fill = c("accent");
  wash_fill.setAlphaF(0.52f);
  auto* wash = new kit::FxRound(QSizeF(400, 400), wash_fill, layer);
  wash->setObjectName(QStringLiteral("BreakWash"));
  wash->setPos(ps.width() / 2 - 200, line - 200);
  auto* head = new kit::FxText(title, font(92, true), c("primary"), QSizeF(ps.width(), 120), Qt::AlignCenter, layer);
  head->setObjectName(QStringLiteral("BreakTitle"));
  head->setPos(0, line - 60);
  auto* foot = new kit::FxText(sub, font(30), c("gold"), QSizeF(ps.width(), 44), Qt::AlignCenter, layer);
  foot->setObjectName(QStringLiteral("BreakSub"));
  foot->setPos(0, line + 74);
  layer->anchor_to(parent);
  if (_dur_scale <= 0) {
    layer->deleteLater();
    return layer;
  }
  if (_platform) _platform->vibrate(200);
  // The title is scaled as a whole: draw it once at device resolution and scale the picture.
  const qreal k = kit::CanvasView::of(parent) ? kit::CanvasView::of(parent)->scale_k() : 1.0;
  // 1.35 is the title's largest scale, so the picture is only ever shrunk from there. At k = 2 it
  // is drawn 2.7 times its size; at k = 0.5 the floor of 1 applies.
  head->setCacheMode(QGraphicsItem::ItemCoordinateCache, (head->size() * std::max<qreal>(1.0, k * 1.35)).toSize());
  wash->setScale(0.2);
  head->setScale(1.35);
  head->setOpacity(0.0);
  // The subtitle's own fade waits behind a pause, so it would show at full strength until then if
  // not hidden here.
  foot->setOpacity(0.0);
  auto* burst = new QParallelAnimationGroup;
  burst->addAnimation(linear(wash, "scale", 0.2, 6.0, _ms(0.7), QEasingCurve::OutQuad));
  burst->addAnimation(linear(wash, "opacity", 0.85, 0.0, _ms(1.1)));
  burst->addAnimation(linear(head, "opacity", 0.0, 1.0, _ms(0.35)));
  // The overshoot takes the title slightly below full size before it settles at 1.0.
  QEasingCurve back(QEasingCurve::OutBack);
  back.setOvershoot(1.2);
  burst->addAnimation(linear(head, "scale", 1.35, 1.0, _ms(0.55), back));
  burst->addAnimation(after(_ms(0.35), linear(foot, "opacity", 0.0, 1.0, _ms(0.4))));
  // The burst lasts as long as its longest member, the wash's fade of 1.1; the hold of 0.9 and the
  // fade of 0.45 follow.
  auto* seq = new QSequentialAnimationGroup(layer);
  seq->addAnimation(burst);
  seq->addPause(_ms(0.9));
  seq->addAnimation(linear(layer, "opacity", 1.0, 0.0, _ms(0.45)));
  QObject::connect(seq, &QAbstractAnimation::finished, layer, &QObject::deleteLater);
  seq->start();
  return layer;
}

kit::FxText* Ui::float_text(QWidget* parent, const QString& text, QPointF point, const QColor& colour, int size,
                            double rise) {
  auto* t = new kit::FxText(text, font(size, true), colour);
  t->setObjectName(QStringLiteral("FloatText"));
  // The text moves but is not scaled, so its cached picture can be reused on each step of the
  // rise.
  t->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
  t->anchor_to(parent, point);
  if (_dur_scale <= 0) {
    t->deleteLater();
    return t;
  }
  t->setOpacity(0.0);
  auto* up = new QParallelAnimationGroup;
  up->addAnimation(linear(t, "opacity", 0.0, 1.0, _ms(0.15)));
  // A positive rise moves up, since y grows downwards: from 300 with rise 60 it ends at 240. The
  // start is read after anchoring, which sets the position.
  up->addAnimation(linear(t, "y", t->y(), t->y() - rise, _ms(0.9), QEasingCurve::OutQuad));
  auto* seq = new QSequentialAnimationGroup(t);
  seq->addAnimation(up);
  seq->addAnimation(linear(t, "opacity", 1.0, 0.0, _ms(0.4)));
  QObject::connect(seq, &QAbstractAnimation::finished, t, &QObject::deleteLater);
  seq->start();
  return t;
}

}  // namespace yc
