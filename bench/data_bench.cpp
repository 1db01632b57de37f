// Start-up cost of the catalogue: load every content file, merge, index and check it.
#include <benchmark/benchmark.h>

#include "catalogue/data.h"

static void BM_LoadMergeValidate(benchmark::State& state) {
  for (auto _ : state) {
    auto d = yc::Data::load();
    auto w = d->validate();
    benchmark::DoNotOptimize(w);
  }
}
BENCHMARK(BM_LoadMergeValidate)->Unit(benchmark::kMillisecond);

static void BM_Lookup(benchmark::State& state) {
  auto d = yc::Data::load();
  for (auto _ : state) benchmark::DoNotOptimize(d->node("jiang_cliff"));
}
BENCHMARK(BM_Lookup);
