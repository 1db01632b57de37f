// Cost of maps with many keys: a run whose flags grew into the thousands, a profile whose
// achievement record is huge, and the rules' lookups into such maps. Load time must grow with
// the key count, not with its square.
#include <benchmark/benchmark.h>

#include <QFile>

#include <string>

#include "bench_run.h"
#include "game/profile.h"
#include "util/json.h"

namespace {

std::string flag_name(int64_t i) { return "story_flag_" + std::to_string(i); }

struct FlagRun : BenchRun {
  explicit FlagRun(int64_t flags) : BenchRun("千旗客") {
    yc::Json& f = game->run_state()["flags"];
    for (int64_t i = 0; i < flags; ++i) f[flag_name(i)] = i % 3 == 0 ? yc::Json("reveal") : yc::Json(i);
    game->save();
  }
};

// The save as it lies on disk, parsed alone.
void BM_ParseRunFlags(benchmark::State& state) {
  FlagRun run(state.range(0));
  const std::string text = run.game->run_state().dump();
  state.counters["bytes"] = static_cast<double>(text.size());
  for (auto _ : state) benchmark::DoNotOptimize(yc::Json::parse(text));
}
// 500k flags come close to the save's size cap.
BENCHMARK(BM_ParseRunFlags)->Arg(1000)->Arg(10000)->Arg(80000)->Arg(500000)->Unit(benchmark::kMillisecond);

// The game's own load: read, check, parse, migrate and start the session.
void BM_LoadRunFlags(benchmark::State& state) {
  FlagRun run(state.range(0));
  for (auto _ : state) {
    if (!run.game->load_game()) state.SkipWithError("the run did not load");
  }
}
BENCHMARK(BM_LoadRunFlags)->Arg(1000)->Arg(10000)->Arg(80000)->Arg(500000)->Unit(benchmark::kMillisecond);

// Start-up with a profile.json whose achievement record holds this many keys.
void BM_LoadProfileKeys(benchmark::State& state) {
  BenchRun run("档案客");
  yc::Json rec = yc::Profile(*run.data).blank_record();
  yc::Json& achv = rec["achv"];
  for (int64_t i = 0; i < state.range(0); ++i) achv["a_" + std::to_string(i)] = "2025-01-01";
  const std::string text = rec.dump();
  QFile file(yc::util::data_path(QString::fromUtf8(yc::Profile::PATH)));
  if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0) {
    state.SkipWithError("profile.json not written");
    return;
  }
  file.close();
  state.counters["bytes"] = static_cast<double>(text.size());
  for (auto _ : state) {
    yc::Profile p(*run.data);
    benchmark::DoNotOptimize(p.achv_count());
  }
}
BENCHMARK(BM_LoadProfileKeys)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

// A thousand flag reads, half of them of flags the run has.
void BM_FlagReads(benchmark::State& state) {
  FlagRun run(state.range(0));
  const int64_t step = std::max<int64_t>(1, state.range(0) / 500);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int64_t i = 0; i < 1000; ++i) sum += run.game->flag_val(flag_name(i % 2 == 0 ? i / 2 * step : -i));
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_FlagReads)->Arg(400)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The upkeep at the start of a session (action points, dailies, achievements) on a run with
// many flags and a profile beside it.
void BM_SessionStartFlags(benchmark::State& state) {
  FlagRun run(state.range(0));
  yc::Profile profile(*run.data);
  run.game->ports().profile = &profile;
  for (auto _ : state) run.game->on_session_start();
}
BENCHMARK(BM_SessionStartFlags)->Arg(400)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
