// Action points and the world clock as operations of the service: the run's time is the game
// clock's. Points come back only through `refresh_ap`, which the start and load of a run and the
// return from the background call; checks and payments read and spend what the run holds.
#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/profile.h"
#include "rules/action_points.h"
#include "util/clock.h"

namespace yc {

namespace {
// The one time source for the timed calls below, in Unix seconds, so the refresh and the waiting
// time shown are measured on the same clock.
int64_t now() { return util::game_clock().unix_now(); }
}  // namespace

// These readers hand `state` straight to the rules without building a context, so asking neither
// changes the run nor notifies anyone.
int64_t GameState::ap() const { return rules::ap(state); }
int64_t GameState::ap_max() const { return rules::ap_max(_data); }
// Gives the same catalogue figure as `ap_max`; a change to one that should hold for both must be
// made in both.
int64_t GameState::ap_cap() const { return rules::ap_max(_data); }
int64_t GameState::ap_reserve() const { return rules::ap_reserve(state); }
int64_t GameState::ap_price(std::string_view action) const { return rules::ap_price(state, _data, action); }
double GameState::ap_discount() const { return rules::ap_discount(state); }
bool GameState::ap_use_reserve(std::string_view action) const { return rules::ap_use_reserve(_data, action); }

// `ap_can` takes an action's name and needs the catalogue to judge it, while `ap_ok` tests a plain
// number against the run.
bool GameState::ap_can(std::string_view action) const { return rules::ap_can(state, _data, action); }
bool GameState::ap_ok(int64_t n) const { return rules::ap_ok(state, n); }

// Operations that change the run build a fresh context first, which also carries the catalogue,
// random engine and notifications. The rule's answer is returned as it is, so callers must check
// it before going on.
bool GameState::ap_pay(std::string_view action) {
  auto run = _rules();
  return rules::ap_pay(run, action);
}

void GameState::spend_ap(int64_t n) {
  auto run = _rules();
  rules::spend_ap(run, n);
}

int64_t GameState::ap_gain(int64_t n, std::string_view why) {
  auto run = _rules();
  return rules::ap_gain(run, n, why);
}

// Passes both the moment and the day's key, since the rule works with elapsed time and the
// calendar day. `on_session_start` calls this ahead of the daily upkeep.
void GameState::refresh_ap() {
  auto run = _rules();
  rules::refresh_ap(run, now(), Profile::today_key());
}

// Reads the clock without crediting anything: the answer moves on with time, while `ap` stays put
// until `refresh_ap` runs.
int64_t GameState::ap_next_minutes() const { return rules::ap_next_minutes(state, _data, now()); }
bool GameState::early_days() const { return rules::early_days(state, _data, Profile::today_key()); }
std::string GameState::ap_hint() const { return rules::ap_hint(state, _data, now()); }

int64_t GameState::combat_price(const Json& ctx, std::string_view enemy_id) const {
  return rules::combat_price(state, _data, ctx, enemy_id);
}

// Give it the same `ctx` and `enemy_id` as `combat_price`, since the price is worked out from
// them.
bool GameState::pay_combat(const Json& ctx, std::string_view enemy_id) {
  auto run = _rules();
  return rules::pay_combat(run, ctx, enemy_id);
}

OpResult GameState::rumor() {
  auto run = _rules();
  return rules::rumor(run, now());
}

// Goes by the day's key, where `rumor` and `meditate` go by the clock's seconds.
OpResult GameState::sect_welfare() {
  auto run = _rules();
  return rules::sect_welfare(run, Profile::today_key());
}

OpResult GameState::meditate() {
  auto run = _rules();
  return rules::meditate(run, now());
}

// Static: the answer depends on the given phase alone, so it can be asked without a run.
std::string GameState::phase_next(std::string_view phase) { return rules::phase_next(phase); }

// Needs the full context rather than `state` alone because that is what carries the random engine.
void GameState::roll_weather() {
  auto run = _rules();
  rules::roll_weather(run);
}

void GameState::update_term() {
  auto run = _rules();
  rules::update_term(run);
}

// The names are looked up from the run and the catalogue at each call, so no stored copy has to be
// kept in step.
std::string GameState::weather_name() const { return rules::weather_name(state, _data); }
std::string GameState::term_name() const { return rules::term_name(state, _data); }
std::string GameState::phase_name() const { return rules::phase_name(state, _data); }

}  // namespace yc
