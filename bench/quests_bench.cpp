// Cost of the quest list that the quest overlay and the home tab ask for on every refresh: two
// hints for every quest taken, each following the story's prerequisites back a few events.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

#include "services/data.h"
#include "services/game_state.h"
#include "util/json.h"
#include "util/log.h"
#include "util/paths.h"

namespace {

struct AllQuestsTaken {
  QTemporaryDir dir;
  std::unique_ptr<yc::Data> data;
  std::unique_ptr<yc::GameState> game;
  yc::util::LogCapture quiet;

  AllQuestsTaken() {
    yc::util::set_data_dir_override(dir.path());
    data = yc::Data::load();
    game = std::make_unique<yc::GameState>(*data);
    game->new_game("问路人", "剑客");
    // Every quest stands at its last stage, so that flag stages ask the hint engine the most.
    for (const yc::Json& q : data->table("QUESTS")) {
      const int64_t last = static_cast<int64_t>(yc::util::get_list(q, "stages").size()) - 1;
      game->state["quests"][yc::util::get_str(q, "id")] = {{"stage", last < 0 ? 0 : last}, {"done", false}};
    }
  }
  ~AllQuestsTaken() { yc::util::clear_data_dir_override(); }
};

void BM_QuestListAllTaken(benchmark::State& state) {
  AllQuestsTaken run;
  for (auto _ : state) benchmark::DoNotOptimize(run.game->quest_list());
}
BENCHMARK(BM_QuestListAllTaken)->Unit(benchmark::kMicrosecond);

}  // namespace
