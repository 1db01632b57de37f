#pragma once
// Shared set-up for the tests of the run and the profile: a scratch data folder, a pinned clock
// and a sound port that counts its calls.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "audio/sound_port.h"
#include "catalogue/data.h"
#include "catalogue_fixture.h"
#include "game/game_state.h"
#include "game/game_state_save.h"
#include "game/profile.h"
#include "util/clock.h"
#include "util/log.h"
#include "util/paths.h"

namespace yc::test {

// 2024-03-10 12:00:00 UTC
constexpr int64_t NOON = 1710072000;

class CountingSound : public SoundPort {
 public:
  int persisted = 0;
  int applied = 0;
  void persist_settings() override { ++persisted; }
  void apply_settings() override { ++applied; }
  void play_sfx(std::string_view) override {}
};

inline QString save_path(const char* name = GameState::SAVE_PATH) { return topic::Save::save_file(name); }

// A scratch data folder and a clock pinned at NOON for the life of a test.
class ScratchWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    ensure_app();
    ASSERT_TRUE(_dir.isValid());
    util::set_data_dir_override(_dir.path());
    util::game_clock().reset();
    util::game_clock().set_unix(NOON);
  }
  void TearDown() override {
    util::clear_data_dir_override();
    util::game_clock().reset();
  }
  QString file(const char* name) const { return _dir.filePath(QString::fromUtf8(name)); }

  QTemporaryDir _dir;
};

// A rules engine over `data`, its start-up report kept out of the test output.
inline std::unique_ptr<GameState> make_game(const Data& data) {
  util::LogCapture quiet;
  return std::make_unique<GameState>(data);
}

// The hero's name in a save file, or "" when it holds none.
inline std::string hero_in(const QString& path) {
  QByteArray b = slurp(path);
  Json doc = Json::parse(b.constData(), b.constData() + b.size(), nullptr, false);
  return util::get_str(util::get_map(util::get_map(doc, "state"), "player"), "name");
}

// A scratch world with a rules engine over the shipped catalogue and a sound port that counts.
class RunWorld : public ScratchWorld {
 protected:
  void SetUp() override {
    ScratchWorld::SetUp();
    game = make_game(shipped());
    game->ports().sound = &sound;
  }
  std::unique_ptr<GameState> game;
  CountingSound sound;
};

}  // namespace yc::test
