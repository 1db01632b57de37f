// Opening the arts tab of a run that has made many arts of its own: the tab is shown, laid out
// and painted once, from the tap to the first frame that shows it, then left for the home tab
// again. The count of the player's arts runs from a list that fits a screen to a hundred times
// that, as a long run or a damaged save may hold. And the tab's list dragged under rain by
// night, as the game's window takes each frame.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

#include "bench_root.h"
#include "fx/env_layer.h"
#include "util/fmt.h"

namespace {

// Arts of the player's own, each named and composed differently, as the creation writes them.
yc::Json custom_arts(int64_t n) {
  static constexpr const char* CHARS[] = {"劈", "刺", "震", "缠", "引", "守"};
  yc::Json out = yc::Json::array();
  for (int64_t i = 0; i < n; ++i) {
    const std::string chars = std::string(CHARS[i % 6]) + CHARS[(i / 6) % 6] + CHARS[(i / 36) % 6];
    out.push_back(yc::Json{{"id", yc::util::fmt("custom_%d", i)},
                           {"name", yc::util::fmt("自悟第%d式", i)},
                           {"chars", chars},
                           {"len", 3},
                           {"type", "外功"},
                           {"quality", "稀有"},
                           {"cost", 12},
                           {"cd", 1},
                           {"coeff", 1.4},
                           {"fx", yc::Json::object()},
                           {"effect", "自创招式——劈出一道风。"},
                           {"desc", "江湖人自悟的招数，别具一格。"},
                           {"unlock", "自创"},
                           {"level", 1},
                           {"pro", 0}});
  }
  return out;
}

void open_martial(benchmark::State& state) {
  bench::Root r(540, 960);
  yc::RootView& view = *r.view;
  r.game.run_state()["custom_arts"] = custom_arts(state.range(0));
  view.enter_game(true);
  view.show_tab(QStringLiteral("main"));
  bench::settle();
  for (auto _ : state) {
    view.show_tab(QStringLiteral("martial"));
    bench::settle();
    view.viewport()->repaint();
    state.PauseTiming();
    view.show_tab(QStringLiteral("main"));
    bench::settle();
    state.ResumeTiming();
  }
}

// The arts tab's list of 60 arts dragged a finger's step each frame under the rain by night, both
// weather layers stepping; the slowest frame is told as `drag_list_rain`'s is, so they pair up.
void drag_martial_rain(benchmark::State& state) {
  bench::Root r(int(state.range(0)), int(state.range(1)));
  yc::RootView& view = *r.view;
  r.game.run_state()["custom_arts"] = custom_arts(60);
  r.game.run_state()["weather"] = "rain";
  r.game.run_state()["phase"] = "night";
  view.enter_game(true);
  view.show_tab(QStringLiteral("martial"));
  bench::settle();
  QScrollArea* list = nullptr;
  for (QScrollArea* a : view.root()->findChildren<QScrollArea*>())
    if (a->isVisible() && (!list || a->verticalScrollBar()->maximum() > list->verticalScrollBar()->maximum())) list = a;
  if (!list || list->verticalScrollBar()->maximum() <= 0) {
    state.SkipWithError("the arts tab's list does not scroll");
    return;
  }
  QScrollBar* bar = list->verticalScrollBar();
  view.set_scrolling(true, list);
  for (int i = 0; i < 5; ++i) view.viewport()->repaint();
  int dir = 12;
  QElapsedTimer clock;
  qint64 slowest = 0;
  view.take_painted_area();
  for (auto _ : state) {
    clock.start();
    if (bar->value() + dir > bar->maximum() || bar->value() + dir < 0) dir = -dir;
    bar->setValue(bar->value() + dir);
    view.advance_frame(1 / 60.0);
    for (yc::EnvLayer* l : {view.env_back(), view.env_front()}) l->step(1 / 60.0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    slowest = std::max(slowest, clock.nsecsElapsed());
  }
  state.counters["slowest_ms"] = double(slowest) / 1e6;
  // The share of the window the scene asked to paint again each frame: near one while the list's
  // whole content is painted again, far below while its rows slide.
  const double window = double(view.viewport()->width()) * view.viewport()->height();
  state.counters["repainted"] =
      double(view.take_painted_area()) / window / double(std::max<int64_t>(1, state.iterations()));
  state.counters["composed"] = view.composing() ? 1 : 0;
  view.set_scrolling(false);
}

}  // namespace

BENCHMARK(drag_martial_rain)->Args({1080, 1920})->Args({1440, 3120})->Unit(benchmark::kMillisecond);
BENCHMARK(open_martial)->Arg(24)->Arg(240)->Arg(2400)->Unit(benchmark::kMillisecond)->Iterations(3);
