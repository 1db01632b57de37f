#pragma once
// A run of the shipped game with a profile beside it and the tutorial behind it, recording the
// toasts, item cards, tutorial steps and change notices that the side systems raise.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rules/run.h"
#include "run_fixture.h"

namespace yc::test {

// A catalogue built from `tables` (the shipped tables changed by a test), its report kept quiet.
inline std::unique_ptr<Data> catalogue_of(Json tables) {
  util::LogCapture quiet;
  return Data::from_tables(std::move(tables));
}

class SideWorld : public RunWorld {
 protected:
  void SetUp() override {
    RunWorld::SetUp();
    {
      util::LogCapture quiet;
      profile = std::make_unique<Profile>(shipped());
    }
    game->ports().profile = profile.get();
    QObject::connect(game.get(), &GameState::changed, [this] { ++changed; });
    QObject::connect(game.get(), &GameState::toast, [this](const QString& t, const QString& k) {
      toasts.emplace_back(t.toStdString(), k.toStdString());
    });
    QObject::connect(game.get(), &GameState::item_gained,
                     [this](const QString& id, int n) { gained.emplace_back(id.toStdString(), n); });
    QObject::connect(game.get(), &GameState::tutorial_step, [this](int step) {
      steps.push_back(step);
      done_at_step.push_back(game->tutorial_done());
    });
    start_run();
  }

  // A fresh 剑客 run; unless `tutorial` is asked for, the tutorial is already over.
  void start_run(bool tutorial = false) {
    game->new_game("沈砚", "剑客");
    if (!tutorial) {
      game->run_state()["tutorial"] = 5;
      game->run_state()["tutorial_done"] = true;
    }
    forget();
  }
  // Records every achievement as earned long ago, so that none pays into this run.
  void settle_achievements() {
    util::LogCapture quiet;
    for (const Json& row : shipped().table("ACHIEVEMENTS")) profile->achv_unlock(util::get_str(row, "id"));
  }
  // Today's pick replaced by `ids`, counted from the counters as they stand.
  void pick(const std::vector<std::string>& ids) {
    Json list = Json::array();
    for (const auto& id : ids) list.push_back(id);
    game->run_state()["daily"] = Json{{"date", Profile::today_key()},
                                      {"ids", list},
                                      {"base", util::get_map(game->run_state(), "counters")},
                                      {"done", Json::object()}};
  }
  void forget() {
    changed = 0;
    toasts.clear();
    gained.clear();
    steps.clear();
    done_at_step.clear();
  }

  void set_player(const char* key, Json v) { rules::set_player(game->run_state(), key, std::move(v)); }
  int64_t player(const char* key) const { return util::get_int(util::get_map(game->run_state(), "player"), key); }
  std::string last_log() const {
    const Json& log = util::get_list(game->run_state(), "log");
    return log.empty() ? std::string() : log.back().get<std::string>();
  }
  bool logged(const std::string& line) const {
    for (const Json& l : util::get_list(game->run_state(), "log"))
      if (l == line) return true;
    return false;
  }
  bool toasted(const std::string& text, const std::string& kind) const {
    for (const auto& t : toasts)
      if (t.first == text && t.second == kind) return true;
    return false;
  }

  std::unique_ptr<Profile> profile;
  int changed = 0;
  std::vector<std::pair<std::string, std::string>> toasts;
  std::vector<std::pair<std::string, int>> gained;
  std::vector<int> steps;
  std::vector<bool> done_at_step;
};

}  // namespace yc::test
