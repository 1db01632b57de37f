// Opening the arts tab of a run that has made many arts of its own: the tab is shown, laid out
// and painted once, from the tap to the first frame that shows it, then left for the home tab
// again. The count of the player's arts runs from a list that fits a screen to a hundred times
// that, as a long run or a damaged save may hold.
#include <benchmark/benchmark.h>

#include "bench_root.h"
#include "util/fmt.h"

namespace {

// Arts of the player's own, each named and composed differently, as the creation writes them.
yc::Json custom_arts(int64_t n) {
  static constexpr const char* CHARS[] = {"劈", "刺", "震", "缠", "引", "守"};
  yc::Json out = yc::Json::array();
  for (int64_t i = 0; i < n; ++i) {
    const std::string chars = std::string(CHARS[i % 6]) + CHARS[(i / 6) % 6] + CHARS[(i / 36) % 6];
    out.push_back(yc::Json{{"id", yc::util::fmt("custom_%d", i)}, {"name", yc::util::fmt("自悟第%d式", i)},
                           {"chars", chars}, {"len", 3}, {"type", "外功"}, {"quality", "稀有"},
                           {"cost", 12}, {"cd", 1}, {"coeff", 1.4}, {"fx", yc::Json::object()},
                           {"effect", "自创招式——劈出一道风。"}, {"desc", "江湖人自悟的招数，别具一格。"},
                           {"unlock", "自创"}, {"level", 1}, {"pro", 0}});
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

}  // namespace

BENCHMARK(open_martial)->Arg(24)->Arg(240)->Arg(2400)->Unit(benchmark::kMillisecond)->Iterations(3);
