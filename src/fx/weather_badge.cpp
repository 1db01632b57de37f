/*
 * Shows a weather glyph with a small moving mark beside it, and settles on each step which of two
 * painters draws the mark. step() advances the clock, lets _place_mark() choose between a scene
 * item and the widget itself, and requests a repaint only when the rounded look or the painter has
 * changed. Both painters end in _paint_mark(), which draws at _shown_t rather than at the running
 * clock, so a repaint for some other reason shows the mark as it was last accepted.
 */
#include "fx/weather_badge.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "kit/canvas_view.h"
#include "kit/cover_probe.h"
#include "kit/ui.h"

namespace yc {

WeatherMark::WeatherMark(const WeatherBadge& badge) : _badge(badge) {
  setObjectName(QStringLiteral("WeatherMark"));
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptHoverEvents(false);
}

void WeatherMark::set_size(QSizeF s) {
  if (s == _size) return;
  // Must come before _size changes, because boundingRect() is computed from it.
  prepareGeometryChange();
  _size = s;
}

void WeatherMark::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  // Over the weather the view draws the mark itself, after the still scene.
  if (kit::CanvasView::still_pass() != kit::CanvasView::StillPass::None) return;
  p->save();
  // Keeps the strokes inside the item's rectangle. At height 44 the origin is at y 22 and a rain
  // streak can end almost 30 lower, so its tail is cut at 44.
  p->setClipRect(boundingRect());
  _badge.paint_mark(*p);
  p->restore();
}

WeatherBadge::WeatherBadge(Ui& kit, bool frozen, QWidget* parent)
    : QWidget(parent), _kit(kit), _frozen(frozen), _glyph_font(kit.font_med()), _cover(new kit::CoverProbe(this)) {
  setObjectName(QStringLiteral("WeatherBadge"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setMinimumSize(34, 44);
  _glyph_font.setPixelSize(GLYPH_SIZE);
  _measure();
}

// _mark_origin() and sizeHint() use this cached width, so it has to be refreshed whenever the
// weather or the font changes.
void WeatherBadge::_measure() { _glyph_w = QFontMetricsF(_glyph_font).horizontalAdvance(mark()); }

// The item holds a reference to the badge and must not outlive it. The QPointer is null if the
// item is already gone, and deleting null does nothing.
WeatherBadge::~WeatherBadge() { delete _item.data(); }

QString WeatherBadge::mark_of(std::string_view weather) {
  if (weather == "rain") return QStringLiteral("雨");
  if (weather == "snow") return QStringLiteral("雪");
  if (weather == "fog") return QStringLiteral("雾");
  if (weather == "wind") return QStringLiteral("风");
  return QStringLiteral("晴");
}

QSize WeatherBadge::sizeHint() const {
  // The glyph, then room for the mark (its widest reach is about 24 pixels).
  return {int(std::ceil(_glyph_w)) + 4 + 24, 44};
}

void WeatherBadge::set_weather(std::string_view weather) {
  if (weather == _weather) return;
  _weather = std::string(weather);
  _measure();
  updateGeometry();
  update();
  if (_item) _item->update();
}

void WeatherBadge::step(double dt) {
  // A negative dt counts as 0 and a long one as MAX_STEP: after a stall of 0.2 s the mark moves on
  // by 0.05 s.
  _t += std::clamp(dt, 0.0, MAX_STEP);
  // Read before _place_mark(), which may switch the painter; a switch forces a repaint even when
  // the look is unchanged.
  const bool was_in_scene = mark_in_scene();
  auto* view = kit::CanvasView::of(this);
  _place_mark(view);
  const std::array<int, 8> look = _look(_t, view ? view->scale_k() : 1.0);
  if (look == _shown && mark_in_scene() == was_in_scene) return;
  _shown = look;
  _shown_t = _t;
  if (mark_in_scene())
    kit::CanvasView::repaint_moving(_item);
  else
    update();
}

// Each part's place to a device pixel and its shade to a 64th; the sun's radius to a quarter pixel.
std::array<int, 8> WeatherBadge::_look(double t, double k) const {
  std::array<int, 8> out{};
  const auto px = [k](double v) { return int(std::lround(v * k)); };
  const auto shade = [](double a) { return int(std::lround(std::clamp(a, 0.0, 1.0) * 32)); };
  if (_weather == "rain") {
    // At t = 0.5 streak 1 has y = fmod(23 + 9, 22) = 10, so at k = 2 its place out[2] is 20.
    for (int i = 0; i < 3; ++i) {
      const double y = std::fmod(46 * t + 9 * i, 22);
      out[size_t(2 * i)] = px(y);
      out[size_t(2 * i + 1)] = shade(0.8 * (0.75 - y / 30));
    }
  } else if (_weather == "snow") {
    for (int i = 0; i < 3; ++i) {
      const double y = std::fmod(16 * t + 8 * i, 22);
      out[size_t(2 * i)] = px(y);
      out[size_t(2 * i + 1)] = shade(0.75 - y / 40);
    }
  } else if (_weather == "fog") {
    // Only places are kept here and for wind, because their opacity is constant in _paint_mark().
    for (int i = 0; i < 3; ++i) out[size_t(i)] = px(std::fmod(22 * t + 7 * i, 16));
  } else if (_weather == "wind") {
    for (int i = 0; i < 2; ++i) out[size_t(i)] = px(std::fmod(60 * t + 9 * i, 18));
  } else {
    out[0] = int(std::lround(4 * k * std::max(2 + 1.2 * std::sin(1.8 * t), 0.8)));
  }
  // The weather itself, so that a change of it always repaints.
  out[7] = int(mark().front().unicode());
  return out;
}

// The item stands over the badge while the badge is shown in a canvas view and the topmost
// widget at the mark is the badge's own bar (the badge lets taps through, so the bar answers);
// the widget at the mark is looked up again only when something changed there.
void WeatherBadge::_place_mark(kit::CanvasView* view) {
  // Without a view this is false, so view is dereferenced below only when it exists.
  bool clear = view && isVisible();
  QPointF at;
  if (clear) {
    at = kit::CanvasView::canvas_pos(this);
    const QPoint probe = (at + _mark_origin()).toPoint();
    QWidget* top = _cover->top_at(*view, probe);
    clear = top && (top == this || top->isAncestorOf(this));
  }
  if (clear && !_item) {
    _item = new WeatherMark(*this);
    view->add_above_content(_item);
  }
  if (!_item) return;
  const bool was = _item->isVisible();
  if (clear && _item->pos() != at) _item->setPos(at);
  if (clear) _item->set_size(QSizeF(size()));
  _item->setVisible(clear);
  if (was != clear) update();
}

void WeatherBadge::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  if (_item) _item->hide();
}

void WeatherBadge::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  _place_mark(kit::CanvasView::of(this));
}

void WeatherBadge::paint_mark(QPainter& p) const {
  p.setRenderHint(QPainter::Antialiasing);
  _paint_mark(p, _mark_origin());
}

void WeatherBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(_glyph_font);
  p.setPen(_kit.c("text_dim"));
  const double mid = height() / 2.0;
  const QString g = mark();
  p.drawText(QPointF(0, mid + GLYPH_SIZE * 0.36), g);
  if (!mark_in_scene()) _paint_mark(p, _mark_origin());
}

// The motion formulas here are repeated in _look(), which decides when to repaint; a change to one
// must be made in the other, or the mark could move without being redrawn.
void WeatherBadge::_paint_mark(QPainter& p, QPointF o) const {
  QColor c = _kit.c("accent");
  const double t = _shown_t;
  auto pen = [&](double a) {
    QColor k = c;
    k.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    p.setPen(QPen(k, 1.4, Qt::SolidLine, Qt::RoundCap));
  };
  if (_weather == "rain") {
    for (int i = 0; i < 3; ++i) {
      const double y = std::fmod(46 * t + 9 * i, 22);
      // The opacity falls from 0.6 at the top to about 0.01 near y = 22, so a streak has all but
      // vanished when it wraps.
      pen(0.8 * (0.75 - y / 30));
      p.drawLine(o + QPointF(4 * i, y), o + QPointF(4 * i - 3, y + 8));
    }
  } else if (_weather == "snow") {
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
      const double y = std::fmod(16 * t + 8 * i, 22);
      QColor k = c;
      k.setAlphaF(float(std::clamp(0.75 - y / 40, 0.0, 1.0)));
      p.setBrush(k);
      p.drawEllipse(o + QPointF(5 * i, y), 1.6, 1.6);
    }
  } else if (_weather == "fog") {
    pen(0.5);
    for (int i = 0; i < 3; ++i) {
      const double x = std::fmod(22 * t + 7 * i, 16);
      p.drawLine(o + QPointF(x, 5 * i), o + QPointF(x + 6, 5 * i));
    }
  } else if (_weather == "wind") {
    pen(0.65);
    for (int i = 0; i < 2; ++i) {
      const double x = std::fmod(60 * t + 9 * i, 18);
      p.drawLine(o + QPointF(x, 7 * i), o + QPointF(x + 7, 7 * i - 3));
    }
  } else {
    p.setPen(Qt::NoPen);
    c.setAlphaF(0.7f);
    p.setBrush(c);
    // The radius swings between 0.8 and 3.2.
    const double r = std::max(2 + 1.2 * std::sin(1.8 * t), 0.8);
    p.drawEllipse(o + QPointF(4, 0), r, r);
  }
}

}  // namespace yc
