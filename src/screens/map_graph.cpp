#include "screens/map_graph.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "kit/canvas_view.h"
#include "kit/cover_probe.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "util/fmt.h"

namespace yc {
using util::get_bool;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;

namespace {

QPointF pos_of(const Json& node) {
  const Json& p = get_list(node, "pos");
  if (p.size() < 2 || !p[0].is_number() || !p[1].is_number()) return {};
  return {p[0].get<double>(), p[1].get<double>()};
}

QColor with_alpha(QColor c, double a) {
  c.setAlphaF(float(a));
  return c;
}

// The three region borders of the world view: map y, border name, region below.
struct Border {
  double y;
  const char* pass;
  const char* region;
  int below;
};
constexpr Border BORDERS[] = {{497, "青 江", "江 南", 34}, {915, "函 关", "中 原", 32}, {1400, "雁 门", "塞 北", 32}};

}  // namespace

Graph::Graph(Ui& kit, const Data& data, const GameState& game, std::function<void(const std::string&)> on_select,
             QWidget* parent)
    : QWidget(parent),
      _kit(kit),
      _data(data),
      _game(game),
      _on_select(std::move(on_select)),
      _cover(new kit::CoverProbe(this)) {
  _tick.setInterval(PULSE_MS);
  connect(&_tick, &QTimer::timeout, this, &Graph::_step_pulse);
  _clock.start();
  _make_buttons();
}

Graph::~Graph() { delete _dot.data(); }

void Graph::_make_buttons() {
  for (const Json& n : _data.table("NODES")) {
    const std::string id = get_str(n, "id");
    kit::Button* b = _kit.button(
        QString::fromStdString(get_str(n, "name")), [this, id] { _on_select(id); }, "flat", 26);
    b->setParent(this);
    b->setFlat(true);
    b->setProperty("ck", QStringLiteral("text"));
    b->setObjectName(QStringLiteral("Node_") + QString::fromStdString(id));
    b->setMinimumSize(140, 55);
    node_btns[id] = b;
  }
  _kit.wire_button_feedback(this);
  place_buttons();
}

std::vector<std::string> Graph::shown_ids() const {
  std::vector<std::string> out;
  for (const Json& n : _data.table("NODES")) {
    const std::string id = get_str(n, "id");
    if (_region.isEmpty() || QString::fromStdString(_game.node_region(id)) == _region) out.push_back(id);
  }
  return out;
}

QSizeF Graph::fit_size() const {
  if (width() < 200 || height() < 200) return {1080, 1200};
  return size();
}

// Room kept around the places: above for the map's title and the tallest name, below for the
// widest dot with its pulse and ring, at the sides for half the widest name, so every label and
// dot stays in view.
Graph::Room Graph::_room() const {
  double bw = 0, bh = 0;
  for (const std::string& id : shown_ids()) {
    const auto it = node_btns.find(id);
    if (it == node_btns.end()) continue;
    const QSize s = it->second->minimumSize().expandedTo(it->second->sizeHint());
    bw = std::max(bw, double(s.width()));
    bh = std::max(bh, double(s.height()));
  }
  const double ring = 15.0 * 1.45 + 7 + 6 + 2;
  return {TITLE_BAND + std::max(52.0, bh + ring + LABEL_GAP), ring + 14, std::max(84.0, bw / 2 + 4)};
}

void Graph::relayout() {
  double x0 = 999999, y0 = 999999, x1 = -999999, y1 = -999999;
  const auto ids = shown_ids();
  if (ids.empty()) return;
  for (const std::string& id : ids) {
    const QPointF p = pos_of(_data.node(id));
    x0 = std::min(x0, p.x());
    y0 = std::min(y0, p.y());
    x1 = std::max(x1, p.x());
    y1 = std::max(y1, p.y());
  }
  const QSizeF sz = fit_size();
  const double w = sz.width(), h = sz.height();
  const Room m = _room();
  const double iw = std::max(1.0, w - 2 * m.side), ih = std::max(1.0, h - m.top - m.bottom);
  double s = std::min(iw / std::max(1.0, x1 - x0), ih / std::max(1.0, y1 - y0));
  s = std::clamp(s, MIN_SCALE, 2.6);
  const QPointF centre((x0 + x1) / 2, (y0 + y1) / 2);
  _fit.scale = s;
  _fit.sx = _region.isEmpty() ? std::max(s, std::min(iw / std::max(1.0, x1 - x0), s * WORLD_STRETCH)) : s;
  _fit.offset = QPointF(m.side + iw / 2 - centre.x() * _fit.sx, m.top + ih / 2 - centre.y() * s);
  _read_here();
}

double Graph::lscale() const { return std::clamp(_fit.scale, 1.0, 1.35); }
double Graph::radius_base() const { return 15.0 * std::clamp(_fit.scale, 0.85, 1.45); }

QPointF Graph::drawn(const std::string& node_id) const {
  const QPointF p = pos_of(_data.node(node_id));
  return QPointF(p.x() * _fit.sx, p.y() * _fit.scale) + _fit.offset;
}

// The square the current place's dot, ring and pennant cover at the pulse's widest, with a pixel
// of antialiasing around; empty when the current place is not shown.
void Graph::_read_here() {
  _here = {get_str(_game.run_state(), "pos"), {}, {}, _kit.c("accent").rgba(), _kit.c("success").rgba()};
  const std::string& cur = _here.id;
  if (cur.empty() || _data.node(cur).empty()) return;
  if (!_region.isEmpty() && QString::fromStdString(_game.node_region(cur)) != _region) return;
  const double half = radius_base() + 7 + 9 + 2;
  _here.at = drawn(cur);
  _here.rect =
      QRectF(_here.at - QPointF(half, half), QSizeF(2 * half, 2 * half)).toAlignedRect().adjusted(-1, -1, 1, 1);
}

void Graph::_on_frame() {
  if (!isVisible() || ++_frames % 2) return;
  // The timer stands by while the frames come, and takes over when they stop.
  _tick.start(PULSE_STANDBY_MS);
  _pulse_now();
}

void Graph::_step_pulse() {
  if (_tick.interval() != PULSE_MS) _tick.start(PULSE_MS);
  _pulse_now();
}

void Graph::_pulse_now() {
  // 0 → 1 in one second and back in the next, eased like a sine.
  const double t = std::fmod(double(_clock.elapsed()) / 1000.0, 2.0);
  const double u = t < 1.0 ? t : 2.0 - t;
  pulse = (1.0 - std::cos(M_PI * u)) / 2.0;
  const bool was_in_scene = _dot_in_scene();
  _place_dot();
  auto* view = kit::CanvasView::of(this);
  if (view && _framed_by != view) {
    connect(view, &kit::CanvasView::frame, this, &Graph::_on_frame, Qt::UniqueConnection);
    _framed_by = view;
  }
  const int key = pulse_step(pulse, view ? view->scale_k() : 1.0);
  if (key == _pulse_key && _dot_in_scene() == was_in_scene) return;
  _pulse_key = key;
  if (_dot_in_scene()) {
    kit::CanvasView::repaint_moving(_dot);
    return;
  }
  // Only the current place's dot moves: the rest of the graph stays as drawn.
  const QRect r = _pulse_rect();
  if (!r.isEmpty()) update(r);
}

std::string Graph::current_place() const { return get_str(_game.run_state(), "pos"); }

bool Graph::_dot_in_scene() const { return _dot && _dot->isVisible(); }

// The dot stands in the scene while the graph is shown in a canvas view and nothing of the
// content lies over the current place; otherwise the graph draws it itself.
void Graph::_place_dot() {
  auto* view = kit::CanvasView::of(this);
  const QRect r = _pulse_rect();
  bool clear = view && isVisible() && !r.isEmpty();
  QPointF at;
  if (clear) {
    at = kit::CanvasView::canvas_pos(this, _here.at);
    QWidget* top = _cover->top_at(*view, at.toPoint());
    // Half out of a scrolled port, the graph draws the dot itself, clipped with the rest.
    const QWidget* port = parentWidget();
    clear = top == this && (!port || QRect(mapFromParent(QPoint(0, 0)), port->size()).contains(r));
  }
  if (clear && !_dot && view) {
    _dot = new PulseDot(*this);
    view->add_above_content(_dot);
  }
  if (!_dot) return;
  const bool was = _dot->isVisible();
  if (clear) _dot->setPos(at);
  _dot->setVisible(clear);
  if (was != clear && !r.isEmpty()) update(r);
}

void Graph::set_region(const QString& region) {
  if (region == _region) return;
  _region = region;
  place_buttons();
  update();
}

void Graph::place_buttons() {
  const QSizeF sz = fit_size();
  const QString key = QStringLiteral("%1|%2x%3").arg(_region).arg(sz.width()).arg(sz.height());
  if (key == _placed_key) return;
  _placed_key = key;
  const auto ids = shown_ids();
  const std::set<std::string> shown(ids.begin(), ids.end());
  // A first fit gives the scale the names are drawn at; the second makes room for them.
  relayout();
  const double ls = lscale();
  for (auto& [id, b] : node_btns) {
    const bool on = shown.count(id) > 0;
    b->setVisible(on);
    if (!on) continue;
    QFont f = b->font();
    f.setPixelSize(Ui::fs(int(std::lround(26 * ls))));
    b->setFont(f);
    // The world view holds four regions in one height: its names take only the room of their
    // words (still a finger's height), so that neighbours can stand apart.
    const QSize wide(int(std::lround(112 * ls * 1.25)), int(std::lround(44 * ls * 1.25)));
    const QFontMetrics fm(f);
    const QSize tight(std::max(fm.horizontalAdvance(b->text()) + 24, b->sizeHint().width()),
                      std::max(fm.height() + 12, 48));
    const QSize min = _region.isEmpty() ? tight : wide;
    b->setMinimumSize(min);
    b->resize(_region.isEmpty() ? min : min.expandedTo(b->sizeHint()));
  }
  relayout();
  _place_names(ids);
}

namespace {
double overlap(const QRectF& a, const QRectF& b) {
  const QRectF i = a.intersected(b);
  return i.isEmpty() ? 0.0 : i.width() * i.height();
}

double distance(const QRectF& r, QPointF p) {
  const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
  const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
  return std::hypot(dx, dy);
}

// The spots round a dot at c where its name, of that size, may stand: above the dot first, as
// the map has always drawn it; then below, beside, and askew.
using NameSpots = std::array<QPointF, 12>;
NameSpots name_spots(QPointF c, QSizeF name, double lift, double side) {
  const double w = name.width(), h = name.height();
  return {{
      {c.x() - w / 2, c.y() - lift - h},
      {c.x() - w / 2, c.y() + lift},
      {c.x() + side, c.y() - h / 2},
      {c.x() - side - w, c.y() - h / 2},
      {c.x() + 6, c.y() - lift - h},
      {c.x() - w - 6, c.y() - lift - h},
      {c.x() + 6, c.y() + lift},
      {c.x() - w - 6, c.y() + lift},
      {c.x() + side, c.y() - h},
      {c.x() + side, c.y()},
      {c.x() - side - w, c.y() - h},
      {c.x() - side - w, c.y()},
  }};
}
}  // namespace

// The roads between shown places, by their two ends (a secret road is placed for as if it were known).
std::vector<std::pair<std::string, std::string>> Graph::_shown_routes(const std::set<std::string>& shown) const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const Json& e : _data.table("EDGES")) {
    const std::string a = get_str(e, "a"), b = get_str(e, "b");
    if (shown.count(a) && shown.count(b)) out.emplace_back(a, b);
  }
  return out;
}

// The box of a road's length a fraction `t` of the way along it (the midpoint, as a rule).
QRectF Graph::_length_box(const std::string& a, const std::string& b, double t) const {
  const double px = std::lround(16 * lscale());
  const QPointF at = drawn(a) + (drawn(b) - drawn(a)) * t + QPointF(4, -6) - QPointF(30, 0);
  return {at.x(), at.y() - px, 60, px * 1.4};
}

QRectF Graph::route_label_box(const std::string& a, const std::string& b) const {
  const auto it = _length_at.find({a, b});
  return _length_box(a, b, it == _length_at.end() ? 0.5 : it->second);
}

// Each road's length moves along its road, off the midpoint, when a name stands there.
void Graph::_place_lengths(const std::vector<std::string>& ids) {
  _length_at.clear();
  const std::set<std::string> shown(ids.begin(), ids.end());
  for (const auto& [a, b] : _shown_routes(shown)) {
    for (const double t : {0.5, 0.38, 0.62, 0.28, 0.72}) {
      const QRectF box = _length_box(a, b, t);
      bool clear = true;
      for (const std::string& id : ids) clear = clear && !QRectF(node_btns.at(id)->geometry()).intersects(box);
      _length_at[{a, b}] = t;
      if (clear) break;
    }
  }
}

std::string Graph::place_at(QPointF at) const {
  std::string best;
  double best_d = std::max(radius_base() + 7 + 6, double(DOT_REACH));
  for (const std::string& id : shown_ids()) {
    const QPointF d = drawn(id) - at;
    const double dist = std::hypot(d.x(), d.y());
    if (dist <= best_d) {
      best = id;
      best_d = dist;
    }
  }
  return best;
}

void Graph::mousePressEvent(QMouseEvent* e) {
  _press_at = e->position();
  _press_place = place_at(_press_at);
  e->accept();
}

// A tap on a dot or its ring selects the place, as its name does; a drag selects nothing.
void Graph::mouseReleaseEvent(QMouseEvent* e) {
  const std::string id = place_at(e->position());
  const QPointF moved = e->position() - _press_at;
  const bool tap = std::hypot(moved.x(), moved.y()) <= DOT_REACH / 2.0;
  if (!id.empty() && id == _press_place && tap && _on_select) _on_select(id);
  _press_place.clear();
  e->accept();
}

std::vector<QRectF> Graph::_name_keep_out(const std::vector<std::string>& ids) const {
  std::vector<QRectF> taken;
  const double ring = radius_base() + 7 + 2;
  for (const std::string& id : ids) {
    const QPointF c = drawn(id);
    taken.emplace_back(c.x() - ring, c.y() - ring - 2, 2 * ring + 10, 2 * ring + 4);
  }
  taken.emplace_back(0, 0, 260, TITLE_BAND);
  if (_region.isEmpty()) {
    for (const Border& bd : BORDERS) {
      const double y = bd.y * _fit.scale + _fit.offset.y();
      taken.emplace_back(0, y - 34, 110, bd.below + 34);
    }
  }
  return taken;
}

void Graph::_place_names(const std::vector<std::string>& ids) {
  const QSizeF sz = fit_size();
  const double rb = radius_base();
  const double lift = rb + 6 + LABEL_GAP;
  std::vector<QRectF> taken = _name_keep_out(ids);
  // The roads' lengths, written at their midpoints whenever a road's end is chosen; they can move
  // along their roads, so covering one weighs least.
  std::vector<QRectF> lengths;
  for (const auto& [a, b] : _shown_routes(std::set<std::string>(ids.begin(), ids.end())))
    lengths.push_back(_length_box(a, b, 0.5));
  for (const std::string& id : ids) {
    kit::Button* b = node_btns.at(id);
    const double w = b->width(), h = b->height();
    const QPointF c = drawn(id);
    const NameSpots spots = name_spots(c, QSizeF(w, h), lift, rb + 12);
    QRectF best;
    double best_cost = -1;
    for (const QPointF& at : spots) {
      const double x = std::clamp(at.x(), 0.0, std::max(0.0, sz.width() - w));
      const double y = std::clamp(at.y(), TITLE_BAND, std::max(TITLE_BAND, sz.height() - h));
      const QRectF r(x, y, w, h);
      double cost = 0;
      for (const QRectF& t : taken) cost += 4 * overlap(r, t);
      for (const QRectF& t : lengths) cost += overlap(r, t) / 2;
      // A spot the view's edge pushed along no longer reads as its dot's; nor does one that stands
      // nearer another dot than its own.
      cost += (std::abs(x - at.x()) + std::abs(y - at.y())) * h;
      const double own = distance(r, c);
      // (The world view's names stand too close for that: there only the overlaps count.)
      for (const std::string& other : ids)
        if (!_region.isEmpty() && other != id && distance(r, drawn(other)) < own + LABEL_GAP) cost += w * h;
      if (best_cost < 0 || cost < best_cost) {
        best = r;
        best_cost = cost;
      }
      if (cost == 0) break;
    }
    taken.push_back(best);
    b->move(QPoint(int(std::lround(best.x())), int(std::lround(best.y()))));
  }
  _place_lengths(ids);
}

void Graph::update_quest_marks(const std::set<std::string>& targets) {
  bool retext = false;
  for (auto& [id, b] : node_btns) {
    const QString name = QString::fromStdString(get_str(_data.node(id), "name"));
    const bool mark = targets.count(id) > 0;
    const QString text = mark ? QStringLiteral("◈ ") + name : name;
    if (b->text() != text) {
      b->setText(text);
      retext = true;
    }
    kit::restyle(b, "ck", mark ? QStringLiteral("gold") : QStringLiteral("text"));
  }
  // A mark widens its button: the buttons are sized and centred again.
  if (retext) {
    _placed_key.clear();
    place_buttons();
  }
}

void Graph::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  _follow_dot();
}

void Graph::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  place_buttons();
  // A new fit moves the current place within the graph.
  _follow_dot();
}

void Graph::_follow_dot() {
  if (!_dot_in_scene()) {
    _place_dot();
    return;
  }
  kit::CanvasView::repaint_moving(_dot);
  _place_dot();
  kit::CanvasView::repaint_moving(_dot);
}

void Graph::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  place_buttons();
  _read_here();
  _pulse_key = -1;
  _tick.start(PULSE_MS);
}

void Graph::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  _tick.stop();
  if (_dot) {
    _dot->hide();
    _dot->drop_pictures();
  }
}

void Graph::_dashed(QPainter& p, QPointF a, QPointF b, const QColor& c) const {
  if (!_hits(QRectF(a, b).normalized())) return;
  p.setPen(QPen(c, 2, Qt::SolidLine, Qt::FlatCap));
  const QPointF d = b - a;
  const double len = std::hypot(d.x(), d.y());
  if (len <= 1.0) return;
  const QPointF u = d / len;
  for (double s = 0; s < len; s += 20) {
    const double e = std::min(s + 12, std::floor(len));
    if (e - s <= 0) break;
    p.drawLine(a + u * s, a + u * e);
  }
}

void Graph::_text(QPainter& p, QPointF at, const QString& t, int px, const QColor& c, double w,
                  Qt::Alignment al) const {
  // A generous box: the text's own extent is only known once it is laid out.
  const double box_w = w > 0 ? w : px * 1.5 * t.size() + 8;
  if (!_hits(QRectF(at.x(), at.y() - px * 1.2, box_w, px * 1.8))) return;
  QFont f = _kit.font_reg();
  f.setPixelSize(std::max(1, px));
  p.setFont(f);
  p.setPen(c);
  if (w > 0)
    p.drawText(QRectF(at.x(), at.y() - px, w, px * 1.4), al | Qt::AlignVCenter, t);
  else
    p.drawText(at, t);
}

// Drawing only: the fit and the buttons were placed when the size or the region last changed.
void Graph::paintEvent(QPaintEvent* e) {
  _exposed = QRectF(e->rect());
  // What the graph draws changed: the current place may be another.
  _read_here();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto ids = shown_ids();
  const std::set<std::string> shown(ids.begin(), ids.end());
  // Roads and borders pass under the names: they are left out where a name stands, so that the
  // weather behind the map shows there as everywhere else.
  p.save();
  p.setClipRegion(QRegion(rect()) - _name_room(ids));
  _paint_titles(p);
  _paint_routes(p, shown);
  p.restore();
  _paint_dots(p, ids);
}

void Graph::_paint_titles(QPainter& p) const {
  if (!_region.isEmpty()) {
    _text(p, QPointF(18, 34), QStringLiteral("%1 · 六处").arg(_region), 24, _kit.c("accent"), 240);
    return;
  }
  const QSizeF sz = fit_size();
  double prev_y = -1e9;
  for (int i = 0; i < 3; ++i) {
    const Border& bd = BORDERS[i];
    const double y = bd.y * _fit.scale + _fit.offset.y();
    if (i == 2 && y <= prev_y + 20) break;
    prev_y = y;
    _dashed(p, QPointF(0, y), QPointF(sz.width(), y), with_alpha(_kit.c("secondary"), 0.5));
    _text(p, QPointF(18, y - 10), QString::fromUtf8(bd.pass), 20, _kit.c("secondary"));
    // A region whose name would fall below the graph's foot is not named half-hidden.
    if (y + bd.below <= sz.height())
      _text(p, QPointF(18, y + bd.below), QString::fromUtf8(bd.region), 24, _kit.c("accent"));
  }
  _text(p, QPointF(18, 34), QStringLiteral("青 州"), 24, _kit.c("accent"));
}

void Graph::_paint_routes(QPainter& p, const std::set<std::string>& shown) const {
  const std::string cur = get_str(_game.run_state(), "pos");
  const Json& secrets = get_map(_game.run_state(), "map_secrets");
  const double ls = lscale();
  for (const Json& e : _data.table("EDGES")) {
    const std::string a = get_str(e, "a"), b = get_str(e, "b"), hidden = get_str(e, "hidden");
    if (!hidden.empty() && !get_bool(secrets, hidden)) continue;
    if (!shown.count(a) || !shown.count(b)) continue;
    const std::string kind = get_str(e, "kind");
    QColor c = kind == "暗道"   ? with_alpha(_kit.c("gold"), 0.8)
               : kind == "水路" ? with_alpha(_kit.c("secondary"), 0.8)
                                : _kit.c("border");
    const QPointF pa = drawn(a), pb = drawn(b);
    if (!hidden.empty() || kind != "主路") {
      _dashed(p, pa, pb, c);
    } else if (_hits(QRectF(pa, pb).normalized())) {
      p.setPen(QPen(c, 3));
      p.drawLine(pa, pb);
    }
    if (a == cur || b == cur || a == selected || b == selected) {
      const QRectF box = route_label_box(a, b);
      _text(p, QPointF(box.left(), box.top() + std::lround(16 * ls)),
            QString::fromStdString(util::fmt("耗%d", get_int(e, "dist"))), int(std::lround(16 * ls)),
            _kit.c("text_dim"), 60, Qt::AlignHCenter);
    }
  }
}

// Where the names stand: each name's words with a little room round them.
QRegion Graph::name_room() const { return _name_room(shown_ids()); }

QRegion Graph::_name_room(const std::vector<std::string>& ids) const {
  QRegion out;
  for (const std::string& id : ids) {
    const auto it = node_btns.find(id);
    if (it == node_btns.end() || it->second->isHidden()) continue;
    const QRect g = it->second->geometry();
    const int tw = it->second->fontMetrics().horizontalAdvance(it->second->text());
    const int th = it->second->fontMetrics().height();
    out += QRectF(g.center().x() - tw / 2.0 - 8, g.center().y() - th / 2.0 - 2, tw + 16, th + 4).toAlignedRect();
  }
  return out;
}

void Graph::_paint_dots(QPainter& p, const std::vector<std::string>& ids) const {
  const std::string cur = get_str(_game.run_state(), "pos");
  const bool dot_elsewhere = _dot_in_scene();
  for (const std::string& id : ids) {
    if (id == cur && dot_elsewhere) continue;
    const QPointF at = drawn(id);
    const double r = radius_base() + (id == cur ? 7.0 * pulse : 0.0);
    // The ring reaches r + 7, the pennant r + 9 to the right.
    if (!_hits(QRectF(at - QPointF(r + 10, r + 10), QSizeF(2 * r + 20, 2 * r + 20)))) continue;
    paint_dot(p, id, at);
  }
}

void Graph::paint_dot(QPainter& p, const std::string& id, QPointF at) const {
  const std::string cur = get_str(_game.run_state(), "pos");
  const bool here = id == cur;
  const double r = radius_base() + (here ? 7.0 * pulse : 0.0);
  draw_dot(p, at, r, here, get_bool(get_map(_game.run_state(), "explored"), id), id == "qingzhou");
}

void Graph::draw_dot(QPainter& p, QPointF at, double r, bool here, bool seen, bool flag) const {
  p.setPen(Qt::NoPen);
  p.setBrush(here ? _kit.c("accent") : seen ? _kit.c("text") : _kit.c("text_dim"));
  p.drawEllipse(at, r, r);
  if (!here && !seen) {
    p.setBrush(_kit.c("bg"));
    p.drawEllipse(at, r - 4, r - 4);
  }
  if (here) {
    p.setBrush(_kit.c("accent"));
    p.drawEllipse(at, r - 4, r - 4);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(with_alpha(_kit.c("accent"), 0.6), 2));
    p.drawEllipse(at, r + 6, r + 6);
    p.setPen(Qt::NoPen);
  }
  if (flag) {
    p.setBrush(_kit.c("success"));
    const QPointF tri[3] = {at + QPointF(r + 9, -18), at + QPointF(r + 9, -2), at + QPointF(r - 5, -10)};
    p.drawPolygon(tri, 3);
  }
}

PulseDot::PulseDot(const Graph& graph) : _graph(graph) {
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptHoverEvents(false);
  setObjectName(QStringLiteral("MapPulse"));
}

double PulseDot::reach() const { return _graph.radius_base() + 7 + 9 + 3; }

QRectF PulseDot::boundingRect() const {
  const double h = reach();
  return {-h, -h, 2 * h, 2 * h};
}

void PulseDot::drop_pictures() {
  _pictures.clear();
  _look = {};
}

void PulseDot::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  // Over the weather the view draws the pulse itself, after the still scene.
  if (kit::CanvasView::still_pass() != kit::CanvasView::StillPass::None) return;
  const QTransform t = p->worldTransform();
  if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m11() != t.m22()) {
    p->setRenderHint(QPainter::Antialiasing);
    _graph.paint_dot(*p, _graph.current_place(), QPointF());
    return;
  }
  const QPointF centre = t.map(QPointF());
  const QPointF corner(std::floor(centre.x()), std::floor(centre.y()));
  const Graph::Here& here = _graph.here();
  const Look look{t.m11(),
                  p->device() ? p->device()->devicePixelRatioF() : 1.0,
                  centre - corner,
                  here.accent,
                  here.pennant,
                  _graph.radius_base(),
                  here.id == "qingzhou"};
  const int half = int(std::ceil(reach() * look.k)) + 1;
  const QImage& img = _picture(Graph::pulse_step(_graph.pulse, look.k), look, half);
  p->save();
  p->resetTransform();
  p->drawImage(corner - QPointF(half, half), img);
  p->restore();
}

const QImage& PulseDot::_picture(int step, const Look& look, int half) {
  if (!(look == _look)) {
    _pictures.clear();
    _look = look;
  }
  auto it = _pictures.find(step);
  if (it != _pictures.end()) return it->second;
  const int side = int(std::ceil(2 * half * look.dpr));
  QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(look.dpr);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(QPointF(half, half) + look.within);
  p.scale(look.k, look.k);
  _graph.draw_dot(p, QPointF(), look.radius + step / (8 * look.k), true, true, look.flag);
  p.end();
  return _pictures.emplace(step, std::move(img)).first->second;
}

}  // namespace yc
