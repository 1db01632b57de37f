// Opening the chronicle of a long run: the page is built, laid out and painted once, from the tap
// to the first frame that shows it, then closed again. The entries' count runs from the cap of a
// run's chronicle to ten times and a hundred times that, as an older or damaged save may hold.
#include <benchmark/benchmark.h>

#include "bench_root.h"
#include "util/fmt.h"

namespace {

// Entries of every kind, each saying something of its own, as play writes them.
yc::Json entries(int64_t n) {
  static constexpr const char* KINDS[] = {"world", "choice", "meet", "secret", "clue", "echo", "ending"};
  yc::Json out = yc::Json::array();
  for (int64_t i = 0; i < n; ++i)
    out.push_back(yc::Json{
        {"k", KINDS[i % 7]},
        {"t", yc::util::fmt("第%d件事", i)},
        {"x", yc::util::fmt("青州城外的渡口边，有人记下了这一笔：第%d回，风从江上来，船家说今夜不宜过河。", i)},
        {"d", 1 + i / 10},
        {"reg", "江南"}});
  return out;
}

void open_chronicle(benchmark::State& state) {
  bench::Root r(540, 960);
  yc::RootView& view = *r.view;
  r.game.run_state()["chron"] = entries(state.range(0));
  view.enter_game(true);
  view.show_tab(QStringLiteral("main"));
  bench::settle();
  for (auto _ : state) {
    view.open_chronicle();
    bench::settle();
    view.viewport()->repaint();
    state.PauseTiming();
    view.close_overlay();
    bench::settle();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(open_chronicle)
    ->Arg(24)
    ->Arg(240)
    ->Arg(2400)
    ->Arg(10000)
    ->Arg(24000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
