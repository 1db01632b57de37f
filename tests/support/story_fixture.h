#pragma once
// A run over the shipped catalogue with a profile beside it and a record of what the rules
// report: events opened, fights started, endings reached, toasts and items gained. Helpers
// place the player and read the run without touching it.
#include <QObject>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/profile.h"
#include "rules_fixture.h"
#include "run_fixture.h"
#include "util/log.h"

namespace yc::test {

// The shipped catalogue without daily tasks and achievements, so that what a rule pays is all
// that changes.
inline const Data& calm_catalogue() {
  static std::unique_ptr<Data> d = shipped_with(Json{{"DAILIES", Json::array()}, {"ACHIEVEMENTS", Json::array()}});
  return *d;
}

class StoryWorld : public RunWorld {
 protected:
  void SetUp() override {
    RunWorld::SetUp();
    {
      util::LogCapture quiet;
      profile = std::make_unique<Profile>(shipped());
    }
    rebuild(calm_catalogue());
  }

  // A fresh rules engine over `data`, wired to the profile, the sound port and the records.
  void rebuild(const Data& data) {
    game = make_game(data);
    game->ports().sound = &sound;
    game->ports().profile = profile.get();
    game->rng().seed_with(20240601);
    QObject::connect(game.get(), &GameState::event_opened, [this](const Json& ev) { opened.push_back(ev); });
    QObject::connect(game.get(), &GameState::combat_started,
                     [this](const Json& e, const Json& c) { fights.emplace_back(e, c); });
    QObject::connect(game.get(), &GameState::ending_reached, [this](const Json& e) { endings.push_back(e); });
    QObject::connect(game.get(), &GameState::toast, [this](const QString& t, const QString& k) {
      toasts.emplace_back(t.toStdString(), k.toStdString());
    });
    QObject::connect(game.get(), &GameState::item_gained,
                     [this](const QString& id, int n) { items.emplace_back(id.toStdString(), n); });
  }

  // A new run of 沈砚, with the records of its start cleared.
  void fresh(const char* origin = "剑客") {
    {
      util::LogCapture quiet;
      game->new_game("沈砚", origin);
    }
    clear_records();
  }
  void clear_records() {
    opened.clear();
    fights.clear();
    endings.clear();
    toasts.clear();
    items.clear();
  }
  // Puts the player at a place in a phase of the day, as a saved run might hold them.
  void place(const char* pos, const char* phase = "day", const char* weather = "sunny") {
    game->run_state()["pos"] = pos;
    game->run_state()["phase"] = phase;
    game->run_state()["weather"] = weather;
  }
  void set_flag(const std::string& name, Json value) { game->run_state()["flags"][name] = std::move(value); }
  Json flag(const std::string& name) const { return game->flag(name); }
  std::string pos() const { return util::get_str(game->run_state(), "pos"); }
  std::string phase() const { return util::get_str(game->run_state(), "phase"); }
  int64_t money() const { return game->player_money(); }
  int64_t stat(const char* key) const { return util::get_int(util::get_map(game->run_state(), "stats"), key); }
  int64_t counter(const char* key) const { return util::get_int(util::get_map(game->run_state(), "counters"), key); }
  std::string last_log() const {
    const Json& log = util::get_list(game->run_state(), "log");
    return log.empty() ? std::string() : util::to_text(log.back());
  }
  bool logged(const std::string& line) const {
    for (const Json& l : util::get_list(game->run_state(), "log"))
      if (util::to_text(l) == line) return true;
    return false;
  }
  static std::vector<std::string> ids(const Json& rows) {
    std::vector<std::string> out;
    for (const Json& r : rows) out.push_back(util::get_str(r, "id"));
    return out;
  }
  static std::vector<std::string> lines(const Json& result) {
    std::vector<std::string> out;
    for (const Json& l : util::get_list(result, "lines")) out.push_back(util::to_text(l));
    return out;
  }

  std::unique_ptr<Profile> profile;
  std::vector<Json> opened;
  std::vector<std::pair<Json, Json>> fights;
  std::vector<Json> endings;
  std::vector<std::pair<std::string, std::string>> toasts;
  std::vector<std::pair<std::string, int>> items;
};

}  // namespace yc::test
