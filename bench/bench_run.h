#pragma once
// A run over the shipped catalogue in a scratch data folder of its own, for benchmarks.
#include <QTemporaryDir>

#include <memory>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "util/log.h"
#include "util/paths.h"

struct BenchRun {
  QTemporaryDir dir;
  std::unique_ptr<yc::Data> data;
  std::unique_ptr<yc::GameState> game;
  yc::util::LogCapture quiet;

  explicit BenchRun(const char* hero) {
    yc::util::set_data_dir_override(dir.path());
    data = yc::Data::load();
    game = std::make_unique<yc::GameState>(*data);
    game->new_game(hero, "剑客");
  }
  ~BenchRun() { yc::util::clear_data_dir_override(); }
};
