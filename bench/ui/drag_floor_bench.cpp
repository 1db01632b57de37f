// The floor of `drag_list_rain` (frame_bench.cpp): the same 50-row list dragged a finger's step
// each frame under rain by night, drawn the cheapest way this stack allows, at the same sizes so
// that the two figures pair up. The list, built with the game's own builders, is rendered once;
// rows clear of the darkened edge's top and bottom strips come from a copy of it with everything
// around it baked in (there the tint and edge depend on the column alone), so most of a frame is a
// straight copy; the edge bands and the scroll bar's handle are laid layer by layer as the game
// lays them; the game's 132 streaks go on top as pre-rendered sprites.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <vector>

#include "../start/floor_canvas.h"
#include "drag_list.h"
#include "kit/canvas_view.h"
#include "kit/ui.h"
#include "kit/widgets.h"

namespace {

using yc::floor::BAND;

// The list as drag_list_rain builds it, in a scroll area over the whole canvas.
QWidget* build_list(yc::Ui& ui, QSizeF canvas) {
  QWidget* page = yc::bench::drag_list_page(ui);
  page->resize(canvas.toSize());
  return page;
}

class DragFloor : public QWidget {
 public:
  DragFloor(yc::Ui& ui, QSize window) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(window);
    _canvas = yc::kit::CanvasView::canvas_for(window, &_k);
    const QRectF dev(0, 0, _canvas.width() * _k, _canvas.height() * _k);
    _parts = yc::EnvLayer::particles_for("rain", _canvas);
    for (const yc::EnvParticle& q : _parts) _sprites.push_back(yc::floor::particle_sprite(q, _k));
    _front = yc::floor::layer_shade(dev, _canvas, "rain", "night", false);
    _render_list(ui);
    // Under the list: the background and the back layer's tint and edge.
    _under = QImage(window, QImage::Format_RGB32);
    _under.fill(QColor(0x1a, 0x1a, 0x1a));
    QPainter u(&_under);
    u.fillRect(dev, ui.c("bg"));
    yc::floor::paint_shade(u, yc::floor::layer_shade(dev, _canvas, "rain", "night", true), dev.toAlignedRect());
    u.end();
    // Rows outside the top and bottom strips of the edge, with a pixel to spare for rounding.
    const int edge = int(std::ceil(std::max(46.0, 0.09 * std::min(_canvas.width(), _canvas.height())) * _k)) + 2;
    _middle = QRect(0, edge, width(), height() - 2 * edge);
    _bake_middle();
  }
  int max_offset() const { return _max; }
  // Moves the list to a scroll position (canvas pixels) and the rain by dt; repaints the window.
  void frame(int value, double dt) {
    _off = int(std::lround(value * _k));
    _handle_at = int(std::lround((height() - _handle.height()) * double(value) / std::max(1, _max)));
    _step(dt);
    update();
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    const QRect handle(_handle_x, _handle_at, _handle.width(), _handle.height());
    for (const QRect& r : e->region())
      for (int y = r.top(); y <= r.bottom(); y += BAND) {
        const QRect band(r.left(), y, r.width(), std::min(BAND, r.bottom() + 1 - y));
        const QRect mid = band & _middle;
        if (mid.isEmpty()) {
          _compose(p, band, handle);
          continue;
        }
        if (mid.top() > band.top())
          _compose(p, QRect(band.left(), band.top(), band.width(), mid.top() - band.top()), handle);
        p.drawImage(mid.topLeft(), _baked, mid.translated(0, _off));
        if (mid.bottom() < band.bottom())
          _compose(p, QRect(band.left(), mid.bottom() + 1, band.width(), band.bottom() - mid.bottom()), handle);
        if (mid.intersects(handle)) _compose(p, mid & handle, handle);
      }
    for (size_t i = 0; i < _parts.size(); ++i) {
      const yc::floor::Sprite& s = _sprites[i];
      const QPoint at = QPointF(_parts[i].x * _k, _parts[i].y * _k).toPoint() - s.origin;
      const QRect d = QRect(at, s.img.size()) & rect();
      for (int y = d.top(); y <= d.bottom(); y += BAND) {
        const QRect part(d.left(), y, d.width(), std::min(BAND, d.bottom() + 1 - y));
        p.drawImage(part.topLeft(), s.img, part.translated(-at));
      }
    }
  }

 private:
  // The layers as the game stacks them, inside one rectangle of at most BAND rows.
  void _compose(QPainter& p, const QRect& r, const QRect& handle) {
    p.drawImage(r.topLeft(), _under, r);
    const QRect list = r.translated(0, _off) & _list.rect();
    if (!list.isEmpty()) p.drawImage(list.topLeft() - QPoint(0, _off), _list, list);
    const QRect h = r & handle;
    if (!h.isEmpty()) p.drawImage(h.topLeft(), _handle, h.translated(-handle.topLeft()));
    yc::floor::paint_shade(p, _front, r);
  }
  void _render_list(yc::Ui& ui) {
    QWidget* page = build_list(ui, _canvas);
    page->show();
    QCoreApplication::processEvents();
    auto* area = page->findChild<QScrollArea*>();
    QWidget* rows = area->widget();
    QScrollBar* bar = area->verticalScrollBar();
    _max = bar->maximum();
    _list = QImage(int(std::ceil(rows->width() * _k)), int(std::ceil(rows->height() * _k)),
                   QImage::Format_ARGB32_Premultiplied);
    _list.fill(Qt::transparent);
    QPainter p(&_list);
    p.scale(_k, _k);
    rows->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    p.end();
    // The handle as the bar draws it at the top of its groove.
    bar->setValue(0);
    QImage whole(int(std::ceil(bar->width() * _k)), int(std::ceil(bar->height() * _k)),
                 QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    QPainter b(&whole);
    b.scale(_k, _k);
    bar->render(&b, QPoint(), QRegion(), QWidget::DrawChildren);
    b.end();
    const double len = std::max(48.0, bar->height() * double(bar->pageStep()) / (_max + bar->pageStep()));
    _handle = whole.copy(0, 0, whole.width(), int(std::lround(len * _k)));
    _handle_x = int(std::lround(bar->mapTo(page, QPoint(0, 0)).x() * _k));
    delete page;
  }
  // The list over the layers beneath it, with the front layer's tint and edge over it, for the
  // rows where the edge's strips are the side ones only.
  void _bake_middle() {
    _baked = QImage(width(), _list.height() + 2, QImage::Format_RGB32);
    QPainter p(&_baked);
    const QImage row = _under.copy(0, height() / 2, width(), 1);
    for (int y = 0; y < _baked.height(); ++y) p.drawImage(0, y, row);
    p.drawImage(0, 0, _list);
    yc::floor::Shade side = _front;
    for (int i = 0; i < 10; ++i) {
      side.rects[4 * i] = side.rects[4 * i + 1] = QRectF();
      side.rects[4 * i + 2].setHeight(_baked.height());
      side.rects[4 * i + 3].setHeight(_baked.height());
    }
    side.inner = QRectF();
    yc::floor::paint_shade(p, side, _baked.rect());
  }
  void _step(double dt) {
    const double W = _canvas.width(), H = _canvas.height(), M = yc::EnvLayer::MARGIN;
    for (yc::EnvParticle& q : _parts) {
      q.x += q.vx * dt;
      q.y += q.vy * dt;
      if (q.y > H + M)
        q.y = -M;
      else if (q.y < -M - q.len)
        q.y = H + M;
      if (q.x > W + M)
        q.x = -M;
      else if (q.x < -M)
        q.x = W + M;
    }
  }

  double _k = 1;
  QSizeF _canvas;
  std::vector<yc::EnvParticle> _parts;
  std::vector<yc::floor::Sprite> _sprites;
  yc::floor::Shade _front;
  QImage _under, _list, _baked, _handle;
  QRect _middle;
  int _max = 0, _off = 0, _handle_x = 0, _handle_at = 0;
};

void drag_list_rain_floor(benchmark::State& state) {
  static yc::Ui ui(QStringList{});
  DragFloor floor(ui, QSize(int(state.range(0)), int(state.range(1))));
  floor.show();
  if (floor.max_offset() <= 0) state.SkipWithError("the list does not scroll");
  for (int i = 0; i < 5; ++i) floor.repaint();
  int value = 0, dir = 12;
  // The slowest frame is told as the game's is, so that the two pair up.
  QElapsedTimer clock;
  qint64 slowest = 0;
  for (auto _ : state) {
    clock.start();
    if (value + dir > floor.max_offset() || value + dir < 0) dir = -dir;
    value += dir;
    floor.frame(value, 1 / 60.0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    slowest = std::max(slowest, clock.nsecsElapsed());
  }
  state.counters["slowest_ms"] = double(slowest) / 1e6;
}

}  // namespace

BENCHMARK(drag_list_rain_floor)->Args({1080, 1920})->Args({1440, 3120})->Unit(benchmark::kMillisecond);
