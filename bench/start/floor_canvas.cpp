/*
 * Draws a weather scene from a prepared still picture plus small particle sprites. A resize
 * rebuilds the geometry, the sprites and the picture; after that each timer tick moves the
 * particles, collects the rectangles they left and reached, and asks Qt to repaint those. The
 * paint handler restores the picture there and lays back particles, the subclass's item, the front
 * shade and front particles over it, in that order. Stepping and painting share the list of last
 * drawn rectangles, so a particle's entry must change in the same step that marks its old and new
 * places dirty.
 */
#include "floor_canvas.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kit/canvas_view.h"

namespace yc::floor {
namespace {

// The grid a frame's many rectangles snap to (rain at 540x960: about 140 rectangles a frame; a
// finer grid blits fewer pixels but pays more per rectangle, a coarser one the reverse).
constexpr int GRID_ROWS = 32, GRID_COLS = 16;
// Up to this many rectangles a frame go to Qt as they are.
constexpr size_t FEW = 12;

}  // namespace

// Drawn as the game's layer draws its sprites, then laid once at the particle's opacity onto a
// clear image.
Sprite particle_sprite(const EnvParticle& q, double k) {
  const EnvLayer::Sprite drawn = EnvLayer::render_sprite(q, k);
  QImage faint(drawn.pm.size(), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it must be cleared before anything is blended onto it.
  faint.fill(Qt::transparent);
  QPainter f(&faint);
  // The cap applies to back particles too, since q.front is not looked at here.
  f.setOpacity(std::min(q.a, EnvLayer::FRONT_MAX_ALPHA));
  f.drawPixmap(0, 0, drawn.pm);
  // The painter must let go of the image before it is moved into the result.
  f.end();
  return {std::move(faint), drawn.origin};
}

Shade layer_shade(const QRectF& dev, QSizeF layout, std::string_view weather, std::string_view phase, bool back) {
  EnvTint t = EnvLayer::tint_for(phase, weather);
  t.a *= back ? EnvLayer::BACK_SHARE : EnvLayer::FRONT_SHARE;
  Shade s;
  s.tint = t.a > 0.002 ? QColor::fromRgbF(float(t.r), float(t.g), float(t.b), float(t.a)) : QColor(Qt::transparent);
  // t.a has already been scaled by the layer's share. At 0.05 both layers reach 0.18; neither goes
  // above 0.3.
  const double strength = back ? std::min(0.11 + 1.4 * t.a, 0.3) : std::min(0.07 + 2.2 * t.a, 0.3);
  const double k = dev.width() / layout.width();
  // The edge is 9% of the shorter side but at least 46 layout units: 540 gives 48.6, 480 would
  // give 43.2 and so takes 46. The factor k then turns it into device pixels.
  const double edge = std::max(46.0, 0.09 * std::min(layout.width(), layout.height())) * k;
  const double th = edge / 10;
  // Alpha falls linearly inwards: at strength 0.3 the outermost strip gets 38 and the tenth 4. The
  // four sides overlap in the corners, which therefore darken twice.
  for (int i = 0; i < 10; ++i) {
    s.strips[i] = QColor(0, 0, 0, int(std::lround(255 * strength * (1 - i / 10.0) * 0.5)));
    const double in = i * th;
    s.rects[4 * i] = QRectF(dev.left(), dev.top() + in, dev.width(), th);
    s.rects[4 * i + 1] = QRectF(dev.left(), dev.bottom() - in - th, dev.width(), th);
    s.rects[4 * i + 2] = QRectF(dev.left() + in, dev.top(), th, dev.height());
    s.rects[4 * i + 3] = QRectF(dev.right() - in - th, dev.top(), th, dev.height());
  }
  s.inner = dev.adjusted(edge, edge, -edge, -edge);
  return s;
}

void paint_shade(QPainter& p, const Shade& s, const QRect& only) {
  const QRectF rf(only);
  if (s.tint.alpha() > 0) p.fillRect(rf, s.tint);
  // Away from the edge no strip can touch the area, which saves forty intersections for each call.
  if (s.inner.contains(rf)) return;
  for (int i = 0; i < 40; ++i) {
    const QRectF part = s.rects[i].intersected(rf);
    if (!part.isEmpty()) p.fillRect(part, s.strips[i / 4]);
  }
}

void blit(QPainter& p, const QImage& img, const QRect& r) {
  // bottom() is the last row inside the rectangle, hence the + 1. Rows 10 to 109 go out as 10 to
  // 73 and 74 to 109.
  for (int y = r.top(); y <= r.bottom(); y += BAND) {
    const QRect b(r.left(), y, r.width(), std::min(BAND, r.bottom() + 1 - y));
    p.drawImage(b.topLeft(), img, b);
  }
}

QSize window_size(int argc, char** argv) {
  // A first argument containing an x wins over the environment even if it does not parse; the size
  // is then 540x960.
  QByteArray text = argc > 1 && std::strchr(argv[1], 'x') ? QByteArray(argv[1]) : qgetenv("YC_FLOOR_SIZE");
  const QList<QByteArray> wh = text.split('x');
  if (wh.size() == 2 && wh[0].toInt() > 0 && wh[1].toInt() > 0) return {wh[0].toInt(), wh[1].toInt()};
  return {540, 960};
}

bool has_arg(int argc, char** argv, const char* word) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], word) == 0) return true;
  return false;
}

// No geometry exists yet: the first resize event lays out the canvas, and until then the particle
// list is empty.
StillCanvas::StillCanvas(std::string weather, std::string phase, QColor bg, bool mid)
    : _weather(std::move(weather)), _phase(std::move(phase)), _bg(bg), _mid(mid) {
  // Every pixel is painted from the picture: Qt need neither clear nor fill anything first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setWindowTitle(QStringLiteral("floor"));
  _clock.start();
  _timer.start(16, Qt::PreciseTimer, this);
}

void StillCanvas::step_mid(double, int) {}
void StillCanvas::paint_mid(QPainter&, const QRect&) {}

void StillCanvas::resizeEvent(QResizeEvent*) { _layout(); }

// The canvas and its particles as the game's view lays them out for this window size.
void StillCanvas::_layout() {
  // This also sets _k, on which everything below depends, so it has to come first. The canvas is
  // centred sideways and starts at the top of the window.
  _canvas = kit::CanvasView::canvas_for(size(), &_k);
  const double left = std::max(0.0, (width() - _canvas.width() * _k) / 2);
  _dev = QRectF(left, 0, _canvas.width() * _k, _canvas.height() * _k);
  _parts = EnvLayer::particles_for(_weather, _canvas);
  _sprites.clear();
  _drawn.clear();
  bool back_parts = false;
  for (size_t i = 0; i < _parts.size(); ++i) {
    // The sprite goes in before its rectangle, because _device_rect(i) reads the sprite's origin
    // and size.
    _sprites.push_back(particle_sprite(_parts[i], _k));
    _drawn.push_back(_device_rect(i));
    back_parts = back_parts || !_parts[i].front;
  }
  laid_out();
  // The front layer's shade is baked in unless something lies under it that moves.
  _front_live = back_parts || _mid;
  _front = layer_shade(_dev, _canvas, _weather, _phase, false);
  _under = QImage(size(), QImage::Format_RGB32);
  _under.fill(QColor(0x1a, 0x1a, 0x1a));
  QPainter p(&_under);
  p.fillRect(_dev, _bg);
  // The aligned rectangle may reach a fraction of a pixel past _dev; the clip keeps the shade off
  // the bars beside the canvas.
  p.setClipRect(_dev);
  paint_shade(p, layer_shade(_dev, _canvas, _weather, _phase, true), _dev.toAlignedRect());
  if (!_front_live) paint_shade(p, _front, _dev.toAlignedRect());
  p.end();
  update();
}

QRect StillCanvas::_device_rect(size_t i) const {
  const EnvParticle& q = _parts[i];
  // Rounding to whole pixels is what lets slow particles rest: at a scale of 0.5, moving from x =
  // 10 to 10.4 stays on pixel 5.
  const QPoint at = QPointF(_dev.left() + q.x * _k, _dev.top() + q.y * _k).toPoint() - _sprites[i].origin;
  return QRect(at, _sprites[i].img.size());
}

void StillCanvas::timerEvent(QTimerEvent* e) {
  if (e->timerId() != _timer.timerId()) return QWidget::timerEvent(e);
  _step(_clock.restart() / 1000.0);
}

// The game's weather step; a particle whose pixel did not change costs nothing more.
void StillCanvas::_step(double dt) {
  // After a stall the particles advance by at most MAX_STEP instead of jumping the whole gap.
  const double d = std::clamp(dt, 0.0, EnvLayer::MAX_STEP);
  _t += d;
  const QRect view = rect();
  for (size_t i = 0; i < _parts.size(); ++i) {
    EnvLayer::move_particle(_parts[i], _t, d, _canvas);
    const QRect now = _device_rect(i), was = _drawn[i];
    if (now == was) continue;
    _drawn[i] = now;
    // Overlapping or touching places become one rectangle: a sprite 8 pixels wide moving one pixel
    // right marks 9 columns. Places further apart stay separate, so the gap is not repainted.
    if (now.intersects(was.adjusted(-1, -1, 1, 1))) {
      _dirty(now.united(was) & view);
    } else {
      _dirty(was & view);
      _dirty(now & view);
    }
  }
  _flush_dirty();
  step_mid(_t, _frame++);
}

void StillCanvas::_dirty(const QRect& r) {
  if (!r.isEmpty()) _frame_dirty.push_back(r);
}

void StillCanvas::_flush_dirty() {
  if (_frame_dirty.size() <= FEW) {
    for (const QRect& r : _frame_dirty) update(r);
    _frame_dirty.clear();
    return;
  }
  const int bands = (height() + GRID_ROWS - 1) / GRID_ROWS, cols = (width() + GRID_COLS - 1) / GRID_COLS;
  _grid.assign(bands, std::vector<bool>(cols, false));
  // The indices stay inside the grid because _step has cut each rectangle to the window and _dirty
  // drops empty ones.
  for (const QRect& r : _frame_dirty)
    for (int b = r.top() / GRID_ROWS; b <= r.bottom() / GRID_ROWS; ++b)
      for (int c = r.left() / GRID_COLS; c <= r.right() / GRID_COLS; ++c) _grid[b][c] = true;
  _frame_dirty.clear();
  for (int b = 0; b < bands; ++b)
    for (int c = 0; c < cols;) {
      if (!_grid[b][c]) {
        ++c;
        continue;
      }
      const int c0 = c;
      while (c < cols && _grid[b][c]) ++c;
      // The cut matters at the right and bottom: a width of 540 needs 34 columns, which would
      // reach to 544.
      update(QRect(c0 * GRID_COLS, b * GRID_ROWS, (c - c0) * GRID_COLS, GRID_ROWS) & rect());
    }
}

void StillCanvas::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  const QRect canvas = _dev.toAlignedRect();
  const int bands = (height() + BAND - 1) / BAND;
  _in_band.resize(bands);
  for (auto& b : _in_band) b.clear();
  for (size_t i = 0; i < _drawn.size(); ++i) {
    // Cutting to the window keeps the band index in range. A sprite on rows 60 to 70 is listed in
    // bands 0 and 1.
    const QRect d = _drawn[i] & rect();
    if (d.isEmpty()) continue;
    for (int b = d.top() / BAND; b <= d.bottom() / BAND; ++b) _in_band[b].push_back(int(i));
  }
  for (const QRect& r : e->region()) {
    // Bands of the same grid the particles were sorted into.
    for (int y = r.top(); y <= r.bottom(); y = (y / BAND + 1) * BAND) {
      // Ends at the next multiple of BAND, not BAND rows further on, so one _in_band entry covers
      // the piece: from y = 50 it takes 14 rows.
      const QRect band(r.left(), y, r.width(), std::min((y / BAND + 1) * BAND, r.bottom() + 1) - y);
      p.drawImage(band.topLeft(), _under, band);
      const QRect clip = band & canvas;
      if (clip.isEmpty()) continue;
      for (int front = 0; front < 2; ++front) {
        if (front) {
          paint_mid(p, clip);
          if (_front_live) paint_shade(p, _front, clip);
        }
        for (int i : _in_band[band.top() / BAND]) {
          if (_parts[i].front != bool(front)) continue;
          const QRect part = _drawn[i] & clip;
          // The source is the same area shifted into the sprite's own coordinates, so only the
          // exposed pixels are blended, and just once over the restored picture.
          if (!part.isEmpty()) p.drawImage(part.topLeft(), _sprites[i].img, part.translated(-_drawn[i].topLeft()));
        }
      }
    }
  }
}

}  // namespace yc::floor
