// Cost of the quest list that the quest overlay and the home tab ask for on every refresh: two
// hints for every quest taken, each following the story's prerequisites back a few events.
#include <benchmark/benchmark.h>

#include "bench_run.h"
#include "game/game_state_quests.h"
#include "util/json.h"

namespace {

struct AllQuestsTaken : BenchRun {
  AllQuestsTaken() : BenchRun("问路人") {
    // Every quest stands at its last stage, so that flag stages ask the hint engine the most.
    for (const yc::Json& q : data->table("QUESTS")) {
      const int64_t last = static_cast<int64_t>(yc::util::get_list(q, "stages").size()) - 1;
      game->run_state()["quests"][yc::util::get_str(q, "id")] = {{"stage", last < 0 ? 0 : last}, {"done", false}};
    }
  }
};

void BM_QuestListAllTaken(benchmark::State& state) {
  AllQuestsTaken run;
  for (auto _ : state) benchmark::DoNotOptimize(run.game->quests().quest_list());
}
BENCHMARK(BM_QuestListAllTaken)->Unit(benchmark::kMicrosecond);

}  // namespace
