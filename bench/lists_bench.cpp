// Cost of the run's two capped lists when a save holds far more than their caps: loading such a
// save (which cuts the list once), and one entry added to a list that long.
#include <benchmark/benchmark.h>

#include <QFile>

#include <string>

#include "bench_run.h"
#include "game/game_state_save.h"
#include "game/game_state_story.h"

namespace {

yc::Json long_log(int64_t n) {
  yc::Json log = yc::Json::array();
  for (int64_t i = 0; i < n; ++i) log.push_back("你沿着官道走了半日，路边茶棚里有人低声说起旧事。" + std::to_string(i));
  return log;
}

yc::Json long_chronicle(int64_t n) {
  yc::Json chron = yc::Json::array();
  for (int64_t i = 0; i < n; ++i)
    chron.push_back({{"k", "choice"},
                     {"t", "第" + std::to_string(i) + "回"},
                     {"x", "你在渡口边按住剑柄。"},
                     {"d", 1},
                     {"reg", "青州"}});
  return chron;
}

// A run whose save file holds `n` entries under `key` and no backup: each load reads the whole
// file, finds the list past its cap, cuts it and loads the run repaired (the file stays as it is).
struct LongListRun : BenchRun {
  LongListRun(const char* key, const yc::Json& list) : BenchRun("长卷客") {
    game->run_state()[key] = list;
    game->save();
    QFile::remove(yc::topic::Save::save_file(yc::GameState::SAVE_BAK));
  }
};

void load_with(benchmark::State& state, const char* key, yc::Json (*make)(int64_t)) {
  LongListRun run(key, make(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(run.game->load_game());
}

// One entry added to a list that holds `n` already (as a run held it before any cut).
template <typename Add>
void add_to(benchmark::State& state, const char* key, yc::Json (*make)(int64_t), Add add) {
  BenchRun run("长卷客");
  const yc::Json list = make(state.range(0));
  int64_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    run.game->run_state()[key] = list;
    state.ResumeTiming();
    add(*run.game, ++i);
  }
}

void BM_LoadLongLog(benchmark::State& state) { load_with(state, "log", long_log); }
void BM_LoadLongChronicle(benchmark::State& state) { load_with(state, "chron", long_chronicle); }
void BM_AddToLongLog(benchmark::State& state) {
  add_to(state, "log", long_log, [](yc::GameState& g, int64_t i) { g.add_log("新的一行" + std::to_string(i)); });
}
void BM_AddToLongChronicle(benchmark::State& state) {
  add_to(state, "chron", long_chronicle, [](yc::GameState& g, int64_t i) {
    g.story().chron_add("choice", "新的一回", "第" + std::to_string(i) + "次");
  });
}

BENCHMARK(BM_LoadLongLog)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLongChronicle)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddToLongLog)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddToLongChronicle)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
