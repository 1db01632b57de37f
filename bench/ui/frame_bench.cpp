// Cost of one frame of the canvas: two weather layers' worth of sprite particles over a still
// screen and over a list being dragged, at a common and a large phone resolution; and a 50-row
// list dragged under the game's own rain layers at night.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGraphicsObject>
#include <QGraphicsProxyWidget>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <vector>

#include "drag_list.h"
#include "fx/env_layer.h"
#include "kit/canvas_view.h"
#include "kit/gallery.h"
#include "kit/ui.h"
#include "kit/widgets.h"

namespace {

// Stands in for a weather layer: pre-rendered rain streaks drawn in device coordinates.
class Rain : public QGraphicsObject {
 public:
  Rain(int n, QSizeF canvas, double k, unsigned seed) : _canvas(canvas) {
    setAcceptedMouseButtons(Qt::NoButton);
    const int w = std::max(1, int(3 * k)), h = std::max(2, int(46 * k));
    _sprite = QPixmap(w, h);
    _sprite.fill(Qt::transparent);
    QPainter p(&_sprite);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(200, 210, 230, 0));
    g.setColorAt(1, QColor(200, 210, 230, 56));
    p.fillRect(_sprite.rect(), g);
    for (int i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      const double x = (seed >> 8) % 1080;
      seed = seed * 1103515245u + 12345u;
      _drops.push_back({x, double((seed >> 8) % unsigned(canvas.height()))});
    }
  }
  QRectF boundingRect() const override { return QRectF(QPointF(), _canvas); }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
    const QTransform t = p->worldTransform();
    p->resetTransform();
    for (const QPointF& d : _drops) p->drawPixmap(t.map(d), _sprite);
    p->setWorldTransform(t);
  }
  void step(double dt) {
    for (QPointF& d : _drops) {
      d += QPointF(40 * dt, 900 * dt);
      if (d.y() > _canvas.height() + 90) d.setY(-90);
      if (d.x() > 1170) d.setX(-90);
    }
    update();
  }

 private:
  QSizeF _canvas;
  QPixmap _sprite;
  std::vector<QPointF> _drops;
};

void frame(benchmark::State& state, bool scrolling, bool rain = true, bool drop_cache = false) {
  static yc::Ui ui(QStringList{});
  const QSize window(int(state.range(0)), int(state.range(1)));
  yc::kit::CanvasView view;
  ui.attach(&view);
  view.resize(window);
  view.show();
  view.set_background(ui.c("bg"));
  QWidget* page = yc::kit::build_gallery(ui);
  page->setParent(view.root());
  page->setGeometry(view.root()->rect());
  page->show();
  QCoreApplication::processEvents();
  auto* back = new Rain(110, view.canvas_size(), view.scale_k(), 7);
  auto* front = new Rain(50, view.canvas_size(), view.scale_k(), 11);
  view.add_layer(back, yc::kit::CanvasView::Z_ENV_BACK);
  view.add_layer(front, yc::kit::CanvasView::Z_ENV_FRONT);
  // Animated layers hold the frame timer, as the weather layers do.
  QObject weather;
  if (rain) view.hold_frames(&weather);
  QScrollArea* list = page->findChild<QScrollArea*>();
  for (int i = 0; i < 30; ++i) {
    QFrame* card = ui.card();
    card->setMinimumHeight(140);
    card->layout()->addWidget(ui.label(QStringLiteral("江湖传闻")));
    list->widget()->layout()->addWidget(card);
  }
  QCoreApplication::processEvents();
  QScrollBar* bar = list->verticalScrollBar();
  if (scrolling && bar->maximum() <= 0) state.SkipWithError("the list does not scroll");
  view.set_scrolling(scrolling);
  // The comparison the design's rule rests on: the list dragged with the cache dropped.
  if (drop_cache) view.content_proxy()->setCacheMode(QGraphicsItem::NoCache);
  for (int i = 0; i < 5; ++i) view.viewport()->repaint();
  int dir = 4;
  // Each frame takes the game's own path: items and widgets mark what changed, the view
  // repaints that region when the event loop comes round.
  for (auto _ : state) {
    if (rain) {
      back->step(1 / 60.0);
      front->step(1 / 60.0);
    }
    if (scrolling) {
      if (bar->value() + dir > bar->maximum() || bar->value() + dir < 0) dir = -dir;
      bar->setValue(bar->value() + dir);
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
  view.set_scrolling(false);
}

// The 50-row list over the whole canvas under the game's own rain layers by night, both layers
// stepping as the root view steps them.
struct RainyList {
  yc::kit::CanvasView view;
  QWidget* page = nullptr;
  yc::EnvLayer* layers[2] = {new yc::EnvLayer(true, true), new yc::EnvLayer(false, true)};

  RainyList(yc::Ui& ui, QSize window) {
    ui.attach(&view);
    view.resize(window);
    view.show();
    view.set_background(ui.c("bg"));
    page = yc::bench::drag_list_page(ui);
    page->setParent(view.root());
    page->setGeometry(view.root()->rect());
    page->show();
    QCoreApplication::processEvents();
    view.add_layer(layers[0], yc::kit::CanvasView::Z_ENV_BACK);
    view.add_layer(layers[1], yc::kit::CanvasView::Z_ENV_FRONT);
    for (yc::EnvLayer* l : layers) {
      l->set_layout_size(view.canvas_size());
      l->set_env("rain", "night");
    }
    view.set_moving_layers(layers[0], layers[0], layers[1], layers[1]);
    QObject::connect(&view, &yc::kit::CanvasView::frame, &view, [this](double dt) {
      for (yc::EnvLayer* l : layers) l->step(dt);
    });
  }
  // One frame as the game takes it: a frame step, then the event loop paints.
  void frame() {
    view.advance_frame(1 / 60.0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
};

// The list dragged a finger's step each frame.
void drag_list_rain(benchmark::State& state) {
  static yc::Ui ui(QStringList{});
  RainyList r(ui, QSize(int(state.range(0)), int(state.range(1))));
  auto* list = r.page->findChild<QScrollArea*>();
  QScrollBar* bar = list->verticalScrollBar();
  if (bar->maximum() <= 0) state.SkipWithError("the list does not scroll");
  r.view.set_scrolling(true, list);
  for (int i = 0; i < 5; ++i) r.view.viewport()->repaint();
  int dir = 12;
  // A frame too slow misses its turn however quick the others: the slowest one is told too.
  QElapsedTimer clock;
  qint64 slowest = 0;
  for (auto _ : state) {
    clock.start();
    if (bar->value() + dir > bar->maximum() || bar->value() + dir < 0) dir = -dir;
    bar->setValue(bar->value() + dir);
    r.frame();
    slowest = std::max(slowest, clock.nsecsElapsed());
  }
  state.counters["slowest_ms"] = double(slowest) / 1e6;
  r.view.set_scrolling(false);
}

// One label of the page changing its text each frame (a prose line typing out, a figure
// counting): what a change inside the content costs the composed frame.
void label_changing_rain(benchmark::State& state) {
  static yc::Ui ui(QStringList{});
  RainyList r(ui, QSize(int(state.range(0)), int(state.range(1))));
  auto* label = r.page->findChild<yc::kit::Label*>();
  for (int i = 0; i < 5; ++i) r.view.viewport()->repaint();
  const QString text = QStringLiteral("渡口的老艄公说，昨夜有人踏水而过，衣不沾湿");
  int n = 0;
  for (auto _ : state) {
    label->setText(text.left(1 + n++ % text.size()));
    r.frame();
  }
}

void still_screen(benchmark::State& s) { frame(s, false); }
void scrolling_list(benchmark::State& s) { frame(s, true); }
void scrolling_list_cache_dropped(benchmark::State& s) { frame(s, true, true, true); }
void scrolling_list_no_rain(benchmark::State& s) { frame(s, true, false); }
void scrolling_list_no_rain_cache_dropped(benchmark::State& s) { frame(s, true, false, true); }

}  // namespace

BENCHMARK(drag_list_rain)->Args({1080, 1920})->Args({1440, 3120})->Unit(benchmark::kMillisecond);
BENCHMARK(label_changing_rain)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);
BENCHMARK(still_screen)->Args({1080, 1920})->Args({1440, 3120})->Unit(benchmark::kMillisecond);
BENCHMARK(scrolling_list)->Args({1080, 1920})->Args({1440, 3120})->Unit(benchmark::kMillisecond);
BENCHMARK(scrolling_list_cache_dropped)->Args({1080, 1920})->Args({1440, 3120})->Unit(benchmark::kMillisecond);
BENCHMARK(scrolling_list_no_rain)->Args({1080, 1920})->Args({1440, 3120})->Unit(benchmark::kMillisecond);
BENCHMARK(scrolling_list_no_rain_cache_dropped)->Args({1080, 1920})->Args({1440, 3120})->Unit(benchmark::kMillisecond);
