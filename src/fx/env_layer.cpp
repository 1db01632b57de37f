#include "fx/env_layer.h"

#include <QGraphicsScene>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <algorithm>
#include <cmath>

#include "util/text.h"

namespace yc {
namespace {

constexpr double TWO_PI = 6.283;
constexpr double SMALLEST_SIDE = 16.0;
constexpr double DEFAULT_W = 1080.0, DEFAULT_H = 1920.0;
// Rows filled or blended at a time: the raster engine hands a taller fill to its thread pool, and
// waking the pool for each of a frame's many small rectangles costs more than the fill itself.
constexpr int FILL_ROWS = 64;

void fill_in_bands(QPainter* p, const QRectF& r, const QColor& c) {
  if (r.height() <= FILL_ROWS) {
    p->fillRect(r, c);
    return;
  }
  for (double y = r.top(); y < r.bottom(); y = std::floor(y) + FILL_ROWS)
    p->fillRect(QRectF(r.left(), y, r.width(), std::min(std::floor(y) + FILL_ROWS, r.bottom()) - y), c);
}

struct Rgba {
  double r, g, b, a;
};

Rgba phase_base(std::string_view phase) {
  if (phase == "night") return {0.06, 0.1, 0.22, 0.15};
  if (phase == "mid") return {0.05, 0.09, 0.26, 0.26};
  return {0.02, 0.02, 0.02, 0.0};
}

Rgba weather_air(std::string_view weather) {
  if (weather == "rain") return {0.1, 0.14, 0.18, 0.07};
  if (weather == "snow") return {0.2, 0.24, 0.3, 0.06};
  if (weather == "fog") return {0.24, 0.26, 0.28, 0.07};
  if (weather == "wind") return {0.26, 0.22, 0.14, 0.05};
  return {0.3, 0.24, 0.1, 0.03};
}

// Draws one weather's particles into a list, row by row as the weather's table gives them.
class SetMaker {
 public:
  SetMaker(std::string_view weather, QSizeF layout) : _weather(weather), _w(layout.width()), _h(layout.height()) {
    _rng.seed_with(EnvLayer::SEED + util::fnv1a32(weather));
  }
  double u(double lo, double hi) { return _rng.randf_range(lo, hi); }
  bool chance(double p) { return _rng.randf() < p; }
  EnvParticle base(EnvParticle::Kind kind, const char* colour, bool front) {
    EnvParticle q;
    q.kind = kind;
    q.col = QColor(QString::fromLatin1(colour));
    q.front = front;
    q.weather = _weather;
    return q;
  }
  // Sway phase and amplitude come last in every particle's draws.
  void finish(EnvParticle& q) {
    q.ph = u(0, TWO_PI);
    q.sw = u(6, 26);
    _out.push_back(q);
  }
  std::vector<EnvParticle> build();

 private:
  void rain();
  void snow();
  void fog();
  void wind();
  void sun();

  std::string _weather;
  double _w, _h;
  util::Rng _rng;
  std::vector<EnvParticle> _out;
};

void SetMaker::rain() {
  const double m = EnvLayer::MARGIN;
  for (int i = 0; i < 132; ++i) {
    EnvParticle q = base(EnvParticle::LINE, "#9fc0d8", true);
    q.x = u(-m, _w + m);
    q.y = u(-m, _h);
    const bool far = chance(0.45);
    q.len = far ? u(22, 46) : u(46, 96);
    q.w = far ? 1.0 : 1.6;
    q.vx = -150;
    q.vy = 15 * q.len;
    q.a = far ? u(0.05, 0.1) : u(0.1, 0.2);
    finish(q);
  }
}

void SetMaker::snow() {
  const double m = EnvLayer::MARGIN;
  for (int i = 0; i < 96; ++i) {
    EnvParticle q = base(EnvParticle::DOT, "#e8eef2", true);
    q.x = u(-m, _w + m);
    q.y = u(-m, _h);
    const bool big = chance(0.35);
    q.w = big ? 3.0 : 1.8;
    q.vx = u(-16, 16);
    q.vy = u(38, 92);
    q.a = big ? u(0.16, 0.2) : u(0.08, 0.15);
    finish(q);
  }
}

void SetMaker::fog() {
  for (int i = 0; i < 8; ++i) {
    EnvParticle q = base(EnvParticle::BAND, "#b6bcc2", false);
    q.x = u(-_w, 0);
    q.y = u(0, _h);
    q.len = u(110, 260);
    q.vx = u(14, 42);
    q.a = u(0.045, 0.095);
    finish(q);
  }
  for (int i = 0; i < 16; ++i) {
    EnvParticle q = base(EnvParticle::DOT, "#c9cfd4", true);
    q.x = u(0, _w);
    q.y = u(0, _h);
    q.w = 1.4;
    q.vx = u(-6, 6);
    q.vy = u(8, 26);
    q.a = u(0.05, 0.1);
    finish(q);
  }
}

void SetMaker::wind() {
  for (int i = 0; i < 34; ++i) {
    EnvParticle q = base(EnvParticle::LINE, "#c9b58a", true);
    q.x = u(-EnvLayer::MARGIN, _w);
    q.y = u(0, _h);
    q.len = u(26, 74);
    q.w = 1.2;
    q.vx = u(240, 520);
    q.vy = u(-40, -8);
    q.a = u(0.05, 0.11);
    finish(q);
  }
  for (int i = 0; i < 3; ++i) {
    EnvParticle q = base(EnvParticle::BAND, "#6f6a5c", false);
    q.x = u(-_w, 0);
    q.y = u(0, _h);
    q.len = u(180, 340);
    q.vx = u(6, 16);
    q.a = u(0.02, 0.05);
    finish(q);
  }
}

void SetMaker::sun() {
  for (int i = 0; i < 28; ++i) {
    EnvParticle q = base(EnvParticle::DOT, "#f0dcae", false);
    q.x = u(0, _w);
    q.y = u(0, _h);
    q.w = u(1.0, 2.2);
    q.vx = u(-8, 8);
    q.vy = u(-16, -4);
    q.a = u(0.04, 0.1);
    finish(q);
  }
}

std::vector<EnvParticle> SetMaker::build() {
  if (_weather == "rain")
    rain();
  else if (_weather == "snow")
    snow();
  else if (_weather == "fog")
    fog();
  else if (_weather == "wind")
    wind();
  else
    sun();
  return std::move(_out);
}

// The unit direction a line is drawn in: along its velocity, straight down when it stands still.
QPointF line_dir(const EnvParticle& q) {
  const double s = std::hypot(q.vx, q.vy);
  if (s < 0.001) return {0, 1};
  return {q.vx / s, q.vy / s};
}

}  // namespace

EnvLayer::EnvLayer(bool back, bool frozen, QGraphicsItem* parent)
    : QGraphicsObject(parent), _back(back), _frozen(frozen) {
  setObjectName(back ? QStringLiteral("EnvBack") : QStringLiteral("EnvFront"));
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptHoverEvents(false);
  _rebuild();
}

void EnvLayer::set_layer_back(bool back) {
  if (back == _back) return;
  _back = back;
  _rebuild();
}

void EnvLayer::set_layout_size(QSizeF s) {
  if (s == _size) return;
  prepareGeometryChange();
  _size = s;
  _rebuild();
}

void EnvLayer::set_env(std::string_view weather, std::string_view phase) {
  if (weather == _weather && phase == _phase) return;
  _weather = std::string(weather);
  _phase = std::string(phase);
  ++_changes;
  _rebuild();
}

QSizeF EnvLayer::_layout() const {
  if (_size.width() < SMALLEST_SIDE || _size.height() < SMALLEST_SIDE) return {DEFAULT_W, DEFAULT_H};
  return _size;
}

EnvTint EnvLayer::tint_for(std::string_view phase, std::string_view weather) {
  const Rgba b = phase_base(phase), w = weather_air(weather);
  const double s = std::max(b.a + w.a, 0.0001);
  EnvTint t;
  t.r = (b.r * b.a + w.r * w.a) / s;
  t.g = (b.g * b.a + w.g * w.a) / s;
  t.b = (b.b * b.a + w.b * w.a) / s;
  t.a = std::min(std::min(s, 0.3), TINT_MAX_ALPHA);
  return t;
}

std::vector<EnvParticle> EnvLayer::particles_for(std::string_view weather, QSizeF layout) {
  return SetMaker(weather, layout).build();
}

void EnvLayer::_rebuild() {
  _tint = tint_for(_phase, _weather);
  _tint.a *= _back ? BACK_SHARE : FRONT_SHARE;
  _parts = particles_for(_weather, _layout());
  _sprite_of.clear();
  _spot.clear();
  _placed_ok = false;
  ++_revision;
  update();
}

QColor EnvLayer::tint_color() const {
  return QColor::fromRgbF(float(_tint.r), float(_tint.g), float(_tint.b), float(_tint.a));
}

int EnvLayer::front_count() const {
  return int(std::count_if(_parts.begin(), _parts.end(), [](const EnvParticle& q) { return q.front; }));
}

double EnvLayer::max_particle_alpha() const {
  double m = 0;
  for (const EnvParticle& q : _parts) m = std::max(m, q.a);
  return m;
}

bool EnvLayer::bounds_ok() const {
  const QSizeF l = _layout();
  const double m = 3 * MARGIN;
  for (const EnvParticle& q : _parts)
    if (q.x < -m || q.x > l.width() + m || q.y < -m || q.y > l.height() + m) return false;
  return true;
}

bool EnvLayer::direction_ok() const {
  double fastest_rain = -1;
  for (const EnvParticle& q : _parts) {
    if (q.weather == "rain") {
      if (q.vy <= 0 || std::abs(q.vx) >= q.vy) return false;
      fastest_rain = std::max(fastest_rain, q.vy);
    } else if (q.weather == "snow") {
      if (q.vy <= 0) return false;
      if (fastest_rain >= 0 && q.vy >= fastest_rain) return false;
    }
  }
  return true;
}

namespace {
// Where a particle's picture lands on the window: its sprite is placed at a whole device pixel,
// a band spans whole rows.
QPoint device_spot(const EnvParticle& q, const QTransform& to_device) {
  return to_device.map(QPointF(q.x, q.y)).toPoint();
}

kit::CanvasView* canvas_of(const QGraphicsScene* s) {
  if (!s) return nullptr;
  for (QGraphicsView* v : s->views())
    if (auto* cv = qobject_cast<kit::CanvasView*>(v)) return cv;
  return nullptr;
}
}  // namespace

void EnvLayer::move_particle(EnvParticle& q, double t, double d, QSizeF layout) {
  const double W = layout.width(), H = layout.height();
  q.x += q.vx * d;
  q.y += q.vy * d;
  if (q.kind == EnvParticle::DOT) q.x += std::sin(1.6 * t + q.ph) * q.sw * d;
  if (q.y > H + MARGIN)
    q.y = -MARGIN;
  else if (q.y < -MARGIN - q.len)
    q.y = H + MARGIN;
  if (q.x > W + MARGIN)
    q.x = -MARGIN;
  else if (q.x < -MARGIN)
    q.x = W + MARGIN;
}

void EnvLayer::step(double dt) { _step(dt, nullptr); }

void EnvLayer::step_pair(EnvLayer& first, EnvLayer& second, double dt) {
  const size_t n = first._parts.size();
  const bool same = first._t == second._t && first._weather == second._weather && first._size == second._size &&
                    second._parts.size() == n;
  second._shared.assign(same ? n : 0, false);
  for (size_t i = 0; i < second._shared.size(); ++i)
    second._shared[i] = first._parts[i].x == second._parts[i].x && first._parts[i].y == second._parts[i].y;
  first._step(dt, nullptr);
  second._step(dt, &first);
}

kit::CanvasView* EnvLayer::_canvas() {
  QGraphicsScene* s = scene();
  if (!s) return nullptr;
  if (!_view || _view->scene() != s) _view = canvas_of(s);
  return _view;
}

void EnvLayer::_step(double dt, const EnvLayer* twin) {
  const double d = std::clamp(dt, 0.0, MAX_STEP);
  _t += d;
  const QSizeF l = _layout();
  const bool drawn = scene() && isVisible();
  kit::CanvasView* view = drawn ? _canvas() : nullptr;
  const QTransform to_device = view ? deviceTransform(view->viewportTransform()) : sceneTransform();
  const size_t n = _parts.size();
  // The spots the particles stood on before this step, worked out afresh only when the window's
  // scale or place changed, or when the layer moved unseen.
  if (!drawn) {
    _spot.clear();
  } else if (_spot.size() != n || _spot_t != to_device) {
    _spot.resize(n);
    for (size_t i = 0; i < n; ++i) _spot[i] = device_spot(_parts[i], to_device);
    _spot_t = to_device;
  }
  // Where the particles land is worked out again when the layer moved unseen or a band of mist
  // moved (a band is placed by its exact edges); a sprite that lands on another pixel is moved
  // in the placement alone.
  bool moved = !drawn;
  for (size_t i = 0; i < n; ++i) {
    EnvParticle& q = _parts[i];
    const double x0 = q.x, y0 = q.y;
    if (twin && i < _shared.size() && _shared[i]) {
      q.x = twin->_parts[i].x;
      q.y = twin->_parts[i].y;
    } else {
      move_particle(q, _t, d, l);
    }
    if (!_mine(q)) continue;
    moved = moved || q.kind == EnvParticle::BAND;
    if (!drawn) continue;
    // A particle that moved less than a device pixel looks the same: nothing to repaint.
    const QPoint spot = device_spot(q, to_device);
    if (spot == _spot[i]) continue;
    EnvParticle before = q;
    before.x = x0;
    before.y = y0;
    _mark_moved(before, q, view, to_device);
    moved = moved || !_move_placed(i, _spot[i], spot, to_device);
    _spot[i] = spot;
  }
  if (moved) _placed_ok = false;
}

QRectF EnvLayer::_rect_of(const EnvParticle& q) const {
  switch (q.kind) {
    case EnvParticle::BAND:
      return QRectF(q.x, q.y, _layout().width(), q.len);
    case EnvParticle::DOT:
      return QRectF(q.x - q.w, q.y - q.w, 2 * q.w, 2 * q.w).adjusted(-1, -1, 1, 1);
    case EnvParticle::LINE: {
      const QPointF dir = line_dir(q) * q.len;
      const double pad = q.w + 1;
      return QRectF(QPointF(q.x, q.y), QPointF(q.x + dir.x(), q.y + dir.y()))
          .normalized()
          .adjusted(-pad, -pad, pad, pad);
    }
  }
  return {};
}

// Only what a particle covered before or covers now is painted again; a band that slid
// sideways changed only at its two ends. On the game's canvas the rectangles go to the view
// with the frame; elsewhere to the scene.
void EnvLayer::_mark_moved(const EnvParticle& before, const EnvParticle& after, kit::CanvasView* view,
                           const QTransform& to_device) {
  const QRectF a = _rect_of(before), b = _rect_of(after);
  QRectF parts[2];
  int n = 0;
  const bool wrapped = std::abs(after.x - before.x) > 2 * MARGIN || std::abs(after.y - before.y) > 2 * MARGIN;
  if (after.kind == EnvParticle::BAND && !wrapped && before.y == after.y) {
    // The flat middle of a band looks the same wherever it stands: only its fading ends change.
    const double x0 = std::min(before.x, after.x), x1 = std::max(before.x, after.x);
    const double fade = a.width() * BAND_END_SHARE;
    parts[n++] = QRectF(x0 - 1, a.y(), x1 - x0 + fade + 2, a.height());
    parts[n++] = QRectF(x0 + a.width() - fade - 1, a.y(), x1 - x0 + fade + 2, a.height());
  } else if (wrapped) {
    parts[n++] = a;
    parts[n++] = b;
  } else {
    parts[n++] = a.united(b);
  }
  for (int i = 0; i < n; ++i) {
    if (view)
      view->mark_moving(to_device.mapRect(parts[i]).toAlignedRect().adjusted(-1, -1, 1, 1));
    else
      scene()->update(mapRectToScene(parts[i]));
  }
}

// A sprite of a line or dot at device scale k, drawn once with antialiasing into a pixmap just
// large enough to hold it (a sprite is blended whole each frame, so every spare pixel costs); the
// particle's point sits on a whole pixel of it, so the picture does not depend on the crop.
EnvLayer::Sprite EnvLayer::render_sprite(const EnvParticle& q, double k) {
  const QPointF dir = q.kind == EnvParticle::LINE ? line_dir(q) : QPointF();
  const double len = q.len * k, w = std::max(1.0, q.w * k);
  const QPointF end = q.kind == EnvParticle::LINE ? dir * len : QPointF();
  // Room for the pen's half width or the dot's radius, its round cap and the antialiased fringe.
  const double pad = (q.kind == EnvParticle::LINE ? w / 2 : w) + 2;
  const QPoint origin(int(std::ceil(pad - std::min(0.0, end.x()))), int(std::ceil(pad - std::min(0.0, end.y()))));
  const QSize size(int(std::ceil(origin.x() + std::max(0.0, end.x()) + pad)),
                   int(std::ceil(origin.y() + std::max(0.0, end.y()) + pad)));
  QPixmap pm(size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF o(origin);
  if (q.kind == EnvParticle::LINE) {
    p.setPen(QPen(q.col, w, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(o, o + end);
  } else {
    p.setPen(Qt::NoPen);
    p.setBrush(q.col);
    p.drawEllipse(o, w, w);
  }
  p.end();
  return {std::move(pm), origin};
}

// The sprites by shape and colour, made again when the device scale changes.
const EnvLayer::Sprite& EnvLayer::_sprite(const EnvParticle& q, double k) {
  if (k != _sprite_k) {
    _sprites.clear();
    _sprite_of.clear();
    _sprite_k = k;
  }
  const QPointF dir = q.kind == EnvParticle::LINE ? line_dir(q) : QPointF();
  const auto key = std::make_tuple(int(q.kind), int(std::lround(q.len * k)), int(std::lround(q.w * 10)),
                                   int(std::lround(std::atan2(dir.y(), dir.x()) * 60)), q.col.rgb());
  auto it = _sprites.find(key);
  if (it != _sprites.end()) return it->second;
  return _sprites.emplace(key, render_sprite(q, k)).first->second;
}

// A particle's shape and colour never change as it moves: its sprite is looked up once.
const EnvLayer::Sprite& EnvLayer::_sprite_at(size_t i, double k) {
  if (k != _sprite_k || _sprite_of.size() != _parts.size()) {
    const Sprite& first = _sprite(_parts[i], k);
    _sprite_of.assign(_parts.size(), nullptr);
    _sprite_of[i] = &first;
  }
  if (!_sprite_of[i]) _sprite_of[i] = &_sprite(_parts[i], k);
  return *_sprite_of[i];
}

// The tint and the darkened edge, laid only over the parts of the window being repainted: a
// step repaints a scatter of small rectangles, and filling the whole layer under that clip costs
// far more than filling the rectangles themselves.
// How deep the darkened edge reaches into a layer shown at `dev`, in device pixels.
double EnvLayer::_edge_depth(const QRectF& dev) const {
  const QSizeF l = _layout();
  const double k = l.width() > 0 ? dev.width() / l.width() : 1.0;
  return std::max(46.0, 0.09 * std::min(l.width(), l.height())) * k;
}

void EnvLayer::_paint_shade(QPainter* p, const QRectF& dev, const QRegion& area) const {
  const QColor tint = tint_color();
  const double strength = _back ? std::min(0.11 + 1.4 * _tint.a, 0.3) : std::min(0.07 + 2.2 * _tint.a, 0.3);
  const double edge = _edge_depth(dev);
  const double th = edge / 10;
  QRectF strips[40];
  QColor shades[10];
  for (int i = 0; i < 10; ++i) {
    shades[i] = QColor(0, 0, 0, int(std::lround(255 * strength * (1 - i / 10.0) * 0.5)));
    const double in = i * th;
    strips[4 * i] = QRectF(dev.left(), dev.top() + in, dev.width(), th);
    strips[4 * i + 1] = QRectF(dev.left(), dev.bottom() - in - th, dev.width(), th);
    strips[4 * i + 2] = QRectF(dev.left() + in, dev.top(), th, dev.height());
    strips[4 * i + 3] = QRectF(dev.right() - in - th, dev.top(), th, dev.height());
  }
  // Most of a frame's rectangles lie clear of the darkened edge.
  const QRectF inner = dev.adjusted(edge, edge, -edge, -edge);
  for (const QRect& r : area) {
    const QRectF rf = QRectF(r).intersected(dev);
    if (rf.isEmpty()) continue;
    if (_tint.a > 0.002) fill_in_bands(p, rf, tint);
    if (inner.contains(rf)) continue;
    for (int s = 0; s < 40; ++s) {
      const QRectF part = strips[s].intersected(rf);
      if (!part.isEmpty()) fill_in_bands(p, part, shades[s / 4]);
    }
  }
}

// A bank of mist: full in its middle, fading out at its upper and lower edges and, over its last
// stretch at each side, at its ends too, so that no side of it shows. The ends are half ellipses
// whose middle column fades as the band does, so they join it without a seam.
void EnvLayer::paint_band(QPainter& p, const QRectF& area, const QColor& col) {
  QColor clear = col;
  clear.setAlpha(0);
  // On whole device pixels across: a band that slid by less than a pixel looks the same.
  const QRectF r(std::round(area.left()), area.top(), std::round(area.width()), area.height());
  const double fade = std::round(r.width() * BAND_END_SHARE);
  QLinearGradient across(r.topLeft(), r.bottomLeft());
  across.setColorAt(0, clear);
  across.setColorAt(0.3, col);
  across.setColorAt(0.7, col);
  across.setColorAt(1, clear);
  p.fillRect(r.adjusted(fade, 0, -fade, 0), across);
  QRadialGradient end(QPointF(0.5, 0.5), 0.5);
  end.setCoordinateMode(QGradient::ObjectMode);
  end.setColorAt(0, col);
  end.setColorAt(0.4, col);
  end.setColorAt(1, clear);
  for (const double at : {r.left() + fade, r.right() - fade}) {
    const QRectF oval(at - fade, r.top(), 2 * fade, r.height());
    p.save();
    p.setClipRect(at < r.center().x() ? QRectF(r.left(), r.top(), fade, r.height())
                                      : QRectF(at, r.top(), fade, r.height()),
                  Qt::IntersectClip);
    p.setBrushOrigin(0, 0);
    p.fillRect(oval, end);
    p.restore();
  }
}

void EnvLayer::_paint_particle(QPainter& p, const EnvParticle& q, const QTransform& t, double k) {
  p.setOpacity(std::min(q.a, FRONT_MAX_ALPHA));
  if (q.kind == EnvParticle::BAND) {
    paint_band(p, t.mapRect(QRectF(q.x, q.y, _layout().width(), q.len)), q.col);
    return;
  }
  const Sprite& sp = _sprite(q, k);
  const QPoint at = t.map(QPointF(q.x, q.y)).toPoint() - sp.origin;
  for (int y = 0; y < sp.pm.height(); y += FILL_ROWS)
    p.drawPixmap(at + QPoint(0, y), sp.pm, QRect(0, y, sp.pm.width(), std::min(FILL_ROWS, sp.pm.height() - y)));
}

bool EnvLayer::has_moving() const {
  return std::any_of(_parts.begin(), _parts.end(), [this](const EnvParticle& q) { return _mine(q); });
}

void EnvLayer::paint_still(QPainter& p, const QRect& clip, const QTransform& to_device) const {
  _paint_shade(&p, to_device.mapRect(boundingRect()), QRegion(clip));
}

// Between the top and bottom strips of the edge the tint and the side strips vary across only;
// a row to spare on each side covers the rounding of the strips.
QRect EnvLayer::flat_rows(const QTransform& to_device) const {
  const QRectF dev = to_device.mapRect(boundingRect());
  const double edge = _edge_depth(dev);
  const int top = int(std::ceil(dev.top() + edge)) + 1, bottom = int(std::floor(dev.bottom() - edge)) - 2;
  if (bottom < top) return {};
  return QRect(QPoint(int(std::floor(dev.left())), top), QPoint(int(std::ceil(dev.right())), bottom));
}

void EnvLayer::_place(const QTransform& t) {
  if (_placed_ok && t == _placed_t) return;
  const double k = std::sqrt(std::abs(t.determinant()));
  // The last step worked out where this layer's own particles stand.
  const bool spots = _spot.size() == _parts.size() && _spot_t == t;
  _placed.clear();
  _slot.assign(_parts.size(), -1);
  for (int i = 0; i < int(_parts.size()); ++i) {
    const EnvParticle& q = _parts[size_t(i)];
    if (!_mine(q)) continue;
    if (q.kind == EnvParticle::BAND) {
      _placed.push_back({t.mapRect(QRectF(q.x, q.y, _layout().width(), q.len)).toAlignedRect(), i, nullptr});
      continue;
    }
    const Sprite& sp = _sprite_at(size_t(i), k);
    const QPoint at = spots ? _spot[size_t(i)] : t.map(QPointF(q.x, q.y)).toPoint();
    _slot[size_t(i)] = int(_placed.size());
    _placed.push_back({QRect(at - sp.origin, sp.pm.size()), i, &sp});
  }
  _placed_dev = t.mapRect(boundingRect()).toAlignedRect();
  for (auto& r : _rows) r.clear();
  _rows.resize(size_t(std::max(1, (_placed_dev.height() + PLACE_ROWS - 1) / PLACE_ROWS)));
  for (int n = 0; n < int(_placed.size()); ++n) {
    const auto [a, b] = _row_span(_placed[size_t(n)].device);
    for (int y = a; y <= b; ++y) _rows[size_t(y)].push_back(n);
  }
  _placed_ok = true;
  _placed_t = t;
}

std::pair<int, int> EnvLayer::_row_span(const QRect& r) const {
  const int top = _placed_dev.top(), last = int(_rows.size()) - 1;
  if (r.bottom() < top || r.top() > _placed_dev.bottom()) return {0, -1};
  return {std::clamp((r.top() - top) / PLACE_ROWS, 0, last), std::clamp((r.bottom() - top) / PLACE_ROWS, 0, last)};
}

bool EnvLayer::_move_placed(size_t i, QPoint from, QPoint to, const QTransform& t) {
  if (!_placed_ok || _slot.size() != _parts.size() || _slot[i] < 0 || t != _placed_t) return false;
  QRect& r = _placed[size_t(_slot[i])].device;
  const QRect now = r.translated(to - from);
  if (_row_span(now) != _row_span(r)) return false;
  r = now;
  return true;
}

void EnvLayer::paint_moving(QPainter& p, const QRect& clip, const QTransform& t) {
  _place(t);
  if (_placed.empty()) return;
  const QRect dev = _placed_dev;
  const QRect area = clip.intersected(dev);
  if (area.isEmpty()) return;
  const int a = std::clamp((area.top() - dev.top()) / PLACE_ROWS, 0, int(_rows.size()) - 1);
  const int b = std::clamp((area.bottom() - dev.top()) / PLACE_ROWS, 0, int(_rows.size()) - 1);
  // A particle met in several row bands is drawn once, in list order.
  _drawn.assign(_placed.size(), false);
  std::vector<int>& todo = _todo;
  todo.clear();
  for (int y = a; y <= b; ++y)
    for (int n : _rows[size_t(y)])
      if (!_drawn[size_t(n)] && _placed[size_t(n)].device.intersects(area)) {
        _drawn[size_t(n)] = true;
        todo.push_back(n);
      }
  if (todo.empty()) return;
  std::sort(todo.begin(), todo.end());
  // A sprite is drawn only over its part inside the area, which spares the painter a clip and the
  // saving of its state; a band of mist is drawn under a clip.
  const qreal opacity = p.opacity();
  for (int n : todo) {
    const Placed& pl = _placed[size_t(n)];
    const EnvParticle& q = _parts[size_t(pl.index)];
    if (!pl.sprite) {
      p.save();
      p.setClipRect(area, Qt::IntersectClip);
      _paint_particle(p, q, t, std::sqrt(std::abs(t.determinant())));
      p.restore();
      continue;
    }
    p.setOpacity(std::min(q.a, FRONT_MAX_ALPHA));
    const QRect part = pl.device & area;
    for (int y = part.top(); y <= part.bottom(); y += FILL_ROWS) {
      const QRect rows(part.left(), y, part.width(), std::min(FILL_ROWS, part.bottom() + 1 - y));
      p.drawPixmap(rows.topLeft(), pl.sprite->pm, rows.translated(-pl.device.topLeft()));
    }
  }
  p.setOpacity(opacity);
}

void EnvLayer::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  const kit::CanvasView::StillPass pass = kit::CanvasView::still_pass();
  if (pass == kit::CanvasView::StillPass::Above && _back) return;
  const QTransform t = p->worldTransform();
  const QRectF dev = t.mapRect(boundingRect());
  const double k = std::sqrt(std::abs(t.determinant()));
  p->resetTransform();
  // Particles that wandered past the edges stay inside the canvas (a wide window shows margins).
  p->save();
  p->setClipRect(dev, Qt::IntersectClip);
  // The window's paint gives the repainted region; a paint into a picture, its clip.
  QRegion area = p->paintEngine() ? p->paintEngine()->systemClip() : QRegion();
  const QRect whole = dev.toAlignedRect();
  if (area.isEmpty() && p->hasClipping()) area = QRegion(p->clipBoundingRect().toAlignedRect());
  area = area.isEmpty() ? QRegion(whole) : area.intersected(whole);
  _paint_shade(p, dev, area);
  if (pass == kit::CanvasView::StillPass::None)
    for (const EnvParticle& q : _parts)
      if (_mine(q)) _paint_particle(*p, q, t, k);
  p->restore();
  p->setWorldTransform(t);
}

}  // namespace yc
