// Action points and the world clock as operations of the service: the run's time is the game
// clock's, and every check or payment first counts the points that have come back.
#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/profile.h"
#include "rules/action_points.h"
#include "util/clock.h"

namespace yc {

namespace {
int64_t now() { return util::game_clock().unix_now(); }
}  // namespace

void GameState::_catch_up_ap() {
  if (has_run()) refresh_ap();
}

int64_t GameState::_ap_after_catch_up() const {
  if (!has_run()) return ap();
  // The same count over a scratch copy of the run, heard by nobody.
  Json scratch = state;
  util::Rng rng = _rng;
  const core::Notifier nobody;
  const core::Seams none;
  core::FlagMemo warned = _flag_warned;
  bool downed = pending_downed;
  core::Run run{scratch, _data, rng, nobody, none, warned, downed};
  core::refresh_ap(run, now(), Profile::today_key());
  return core::ap(scratch);
}

int64_t GameState::ap() const { return core::ap(state); }
int64_t GameState::ap_max() const { return core::ap_max(_data); }
int64_t GameState::ap_cap() const { return core::ap_max(_data); }
int64_t GameState::ap_reserve() const { return core::ap_reserve(state); }
int64_t GameState::ap_price(std::string_view action) const { return core::ap_price(state, _data, action); }
double GameState::ap_discount() const { return core::ap_discount(state); }
bool GameState::ap_use_reserve(std::string_view action) const { return core::ap_use_reserve(_data, action); }

bool GameState::ap_can(std::string_view action) {
  _catch_up_ap();
  return core::ap_can(state, _data, action);
}

bool GameState::ap_ok(int64_t n) {
  _catch_up_ap();
  return core::ap_ok(state, n);
}

bool GameState::ap_pay(std::string_view action) {
  _catch_up_ap();
  auto run = _rules();
  return core::ap_pay(run, action);
}

void GameState::spend_ap(int64_t n) {
  _catch_up_ap();
  auto run = _rules();
  core::spend_ap(run, n);
}

int64_t GameState::ap_gain(int64_t n, std::string_view why) {
  auto run = _rules();
  return core::ap_gain(run, n, why);
}

void GameState::refresh_ap() {
  auto run = _rules();
  core::refresh_ap(run, now(), Profile::today_key());
}

int64_t GameState::ap_next_minutes() const { return core::ap_next_minutes(state, _data, now()); }
bool GameState::early_days() const { return core::early_days(state, _data, Profile::today_key()); }
std::string GameState::ap_hint() const { return core::ap_hint(state, _data, now()); }

int64_t GameState::combat_price(const Json& ctx, std::string_view enemy_id) const {
  return core::combat_price(state, _data, ctx, enemy_id);
}

bool GameState::pay_combat(const Json& ctx, std::string_view enemy_id) {
  _catch_up_ap();
  auto run = _rules();
  return core::pay_combat(run, ctx, enemy_id);
}

OpResult GameState::rumor() {
  _catch_up_ap();
  auto run = _rules();
  return core::rumor(run, now());
}

OpResult GameState::sect_welfare() {
  auto run = _rules();
  return core::sect_welfare(run, Profile::today_key());
}

OpResult GameState::meditate() {
  _catch_up_ap();
  auto run = _rules();
  return core::meditate(run, now());
}

std::string GameState::phase_next(std::string_view phase) { return core::phase_next(phase); }

void GameState::roll_weather() {
  auto run = _rules();
  core::roll_weather(run);
}

void GameState::update_term() {
  auto run = _rules();
  core::update_term(run);
}

std::string GameState::weather_name() const { return core::weather_name(state, _data); }
std::string GameState::term_name() const { return core::term_name(state, _data); }
std::string GameState::phase_name() const { return core::phase_name(state, _data); }

}  // namespace yc
