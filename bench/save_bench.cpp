// Cost of writing and reading a late-game run: hundreds of flags, a full chronicle and log.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_run.h"

namespace {

// The base constructor has already made the data folder and the game, so the body can fill the
// run's state directly and then write it out.
struct LateRun : BenchRun {
  LateRun() : BenchRun("暮年客") {
    yc::Json& s = game->run_state();
    // Every third flag is a string, the rest are numbers: 134 strings and 266 numbers, so both
    // value types are written and parsed.
    for (int i = 0; i < 400; ++i)
      s["flags"]["story_flag_" + std::to_string(i)] = i % 3 == 0 ? yc::Json("reveal") : yc::Json(i);
    // Three entries share each value of "d", which runs from 1 (i = 0 to 2) to 80 (i = 237 to
    // 239).
    for (int i = 0; i < 240; ++i)
      s["chron"].push_back({{"k", "choice"},
                            {"t", "第" + std::to_string(i) + "回·雨夜渡口"},
                            {"x", "你在渡口边按住剑柄，听船家说起三年前那一场大火，终究没有拔剑。"},
                            {"d", i / 3 + 1},
                            {"reg", "江南"}});
    for (int i = 0; i < 120; ++i)
      game->add_log("你沿着官道走了半日，路边茶棚里有人低声说起魔教的旧事。" + std::to_string(i));
    for (int i = 0; i < 40; ++i) {
      s["npc"]["npc_" + std::to_string(i)] = {{"favor", i}, {"hate", 0}, {"known", true}};
      s["quests"]["quest_" + std::to_string(i)] = {{"stage", i % 4}, {"done", i % 2 == 0}};
      s["inventory"]["item_" + std::to_string(i)] = i + 1;
      s["codex"]["item"]["item_" + std::to_string(i)] = 3;
      s["codex"]["enemy"]["enemy_" + std::to_string(i)] = 7;
    }
    for (int i = 0; i < 20; ++i) s["arts"]["art_" + std::to_string(i)] = {{"level", 1}, {"pro", 60}};
    // Puts the filled state on disk; BM_LoadLateRun reads this file and never saves one itself.
    game->save();
  }
};

void BM_SaveLateRun(benchmark::State& state) {
  LateRun run;
  for (auto _ : state) benchmark::DoNotOptimize(run.game->save());
}
BENCHMARK(BM_SaveLateRun)->Unit(benchmark::kMillisecond);

void BM_LoadLateRun(benchmark::State& state) {
  LateRun run;
  for (auto _ : state) benchmark::DoNotOptimize(run.game->load_game());
}
BENCHMARK(BM_LoadLateRun)->Unit(benchmark::kMillisecond);

}  // namespace
