// Start-up cost of the catalogue: load every content file, merge, index and check it.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <vector>

#include "catalogue/data.h"
#include "util/json_plain.h"

static void BM_LoadMergeValidate(benchmark::State& state) {
  for (auto _ : state) {
    auto d = yc::Data::load();
    auto w = d->validate();
    benchmark::DoNotOptimize(w);
  }
}
BENCHMARK(BM_LoadMergeValidate)->Unit(benchmark::kMillisecond);

// What the start-up pays before the first frame: read, parse, merge and index.
static void BM_Load(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(yc::Data::load());
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

// The content files' text read into values by the general parser (0) or the quick reader (1).
static void BM_ParseContent(benchmark::State& state) {
  const QDir dir(QStringLiteral(":/data"));
  std::vector<QByteArray> texts;
  for (const QString& f : dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
    QFile file(dir.filePath(f));
    if (file.open(QIODevice::ReadOnly)) texts.push_back(file.readAll());
  }
  for (auto _ : state)
    for (const QByteArray& t : texts) {
      yc::Json doc;
      if (state.range(0))
        yc::util::read_plain_json(t.constData(), size_t(t.size()), yc::Data::DATA_MAX_DEPTH, doc);
      else
        doc = yc::Json::parse(t.constData(), t.constData() + t.size());
      benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_ParseContent)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void BM_Lookup(benchmark::State& state) {
  auto d = yc::Data::load();
  for (auto _ : state) benchmark::DoNotOptimize(d->node("jiang_cliff"));
}
BENCHMARK(BM_Lookup);
