// Questions asked of the rules engine change nothing: on a run whose regeneration stamp is hours
// old, the price checks, the readers behind the status bar and the map, and the hints leave the
// run byte for byte as it was and raise no signal. Points come back when a run is loaded and when
// the settling operation is called, and a payment spends what the run holds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/game_state_codex.h"
#include "game/game_state_daily.h"
#include "game/game_state_growth.h"
#include "game/game_state_home.h"
#include "game/game_state_pet.h"
#include "game/game_state_quests.h"
#include "game/game_state_travel.h"
#include "game/game_state_trials.h"
#include "run_fixture.h"

namespace yc::test {

namespace {

class Queries : public RunWorld {
 protected:
  void SetUp() override {
    RunWorld::SetUp();
    game->new_game("沈砚", "剑客");
    game->skip_tutorial();
    game->run_state()["ap"] = 2;
    game->run_state()["reserve"] = 0;
    game->run_state()["ap_ts"] = static_cast<double>(NOON - 5 * 3600);  // fifteen points are due
    listen();
  }
  // Counts every notification of the service from now on.
  void listen() {
    GameState* g = game.get();
    auto hit = [this] { ++signals; };
    QObject::connect(g, &GameState::changed, hit);
    QObject::connect(g, &GameState::event_opened, hit);
    QObject::connect(g, &GameState::combat_started, hit);
    QObject::connect(g, &GameState::ending_reached, hit);
    QObject::connect(g, &GameState::toast, hit);
    QObject::connect(g, &GameState::tutorial_step, hit);
    QObject::connect(g, &GameState::item_gained, hit);
    QObject::connect(g, &GameState::leveled_up, hit);
    QObject::connect(g, &GameState::realm_broken, hit);
    QObject::connect(g, &GameState::ap_changed, hit);
    QObject::connect(g, &GameState::log_added, hit);
  }
  int signals = 0;
};

struct Query {
  const char* name;
  std::function<void(const GameState&)> ask;
};

// Every reader here takes the service as const: one that settled time or wrote the run would
// not compile in this table.
const std::vector<Query>& queries() {
  static const std::vector<Query> all = {
      {"ap", [](const GameState& g) { (void)g.ap(); }},
      {"ap_reserve", [](const GameState& g) { (void)g.ap_reserve(); }},
      {"ap_max", [](const GameState& g) { (void)g.ap_max(); }},
      {"ap_price", [](const GameState& g) { (void)g.ap_price("explore_new"); }},
      {"ap_can pool", [](const GameState& g) { (void)g.ap_can("seclude"); }},
      {"ap_can reserve", [](const GameState& g) { (void)g.ap_can("rumor"); }},
      {"ap_ok", [](const GameState& g) { (void)g.ap_ok(10); }},
      {"ap_next_minutes", [](const GameState& g) { (void)g.ap_next_minutes(); }},
      {"ap_hint", [](const GameState& g) { (void)g.ap_hint(); }},
      {"early_days", [](const GameState& g) { (void)g.early_days(); }},
      {"combat_price",
       [](const GameState& g) {
         (void)g.combat_price(Json{{"type", "event"}});
       }},
      {"travel_cost", [](const GameState& g) { (void)g.travel().travel_cost("inn"); }},
      {"can_travel", [](const GameState& g) { (void)g.travel().can_travel("inn"); }},
      {"explore_cost", [](const GameState& g) { (void)g.travel().explore_cost(); }},
      {"seclude_cost", [](const GameState& g) { (void)g.daily().seclude_cost(); }},
      {"idle hint", [](const GameState& g) { (void)g.travel().idle_hint("qingzhou"); }},
      {"clock names", [](const GameState& g) { (void)(g.weather_name() + g.term_name() + g.phase_name()); }},
      {"can_break_through", [](const GameState& g) { (void)g.growth().can_break_through(); }},
      {"quest lists", [](const GameState& g) { (void)g.quests().quest_list(), (void)g.quests().quest_track(); }},
      {"home and pet",
       [](const GameState& g) { (void)g.home().home_rest_ready(), (void)g.pet().pet_can_get("xuetuan"); }},
      {"challenge_state", [](const GameState& g) { (void)g.trials().challenge_state(); }},
      {"codex", [](const GameState& g) { (void)g.codex().codex_count(), (void)g.codex().codex_list("enemy"); }},
      {"ending_next_hint", [](const GameState& g) { (void)g.ending_next_hint(); }},
  };
  return all;
}

}  // namespace

TEST_F(Queries, LeaveAnHoursOldRunAsItWasAndRaiseNothing) {
  for (const Query& q : queries()) {
    const std::string before = game->run_state().dump();
    q.ask(*game);
    EXPECT_EQ(game->run_state().dump(), before) << q.name;
    EXPECT_EQ(signals, 0) << q.name;
  }
  // The points due stay due: the checks answer from what the run holds.
  EXPECT_EQ(game->ap(), 2);
  EXPECT_FALSE(game->ap_can("seclude"));
}

TEST_F(Queries, PayingSpendsWhatTheRunHoldsWithoutCreditingTheWait) {
  const double stamp = NOON - 5 * 3600;
  ASSERT_TRUE(game->ap_pay("explore_again"));
  EXPECT_EQ(game->ap(), 1);
  game->spend_ap(1);
  EXPECT_EQ(game->ap(), 0);
  EXPECT_FALSE(game->ap_pay("explore_again"));
  EXPECT_FALSE(game->pay_combat(Json{{"type", "event"}}));
  const Json sat = game->meditate();  // with no points the sitting is a wait that gives one
  EXPECT_TRUE(util::get_bool(sat, "free"));
  EXPECT_EQ(util::get_int(sat, "gained"), 1);
  EXPECT_DOUBLE_EQ(game->run_state()["ap_ts"].get<double>(), stamp);

  // Settling is the one place the wait is counted: fifteen points, the stamp moved on by them.
  game->refresh_ap();
  EXPECT_EQ(game->ap(), 1 + 15);
  EXPECT_DOUBLE_EQ(game->run_state()["ap_ts"].get<double>(), static_cast<double>(NOON));
}

TEST_F(Queries, LoadingARunCountsTheWait) {
  ASSERT_TRUE(game->save());
  ASSERT_TRUE(game->load_game());
  EXPECT_EQ(game->ap(), 2 + 15);
  EXPECT_DOUBLE_EQ(game->run_state()["ap_ts"].get<double>(), static_cast<double>(NOON));
}

}  // namespace yc::test
