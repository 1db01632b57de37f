// Levels, realms and the breakthrough (growth()), and the derived statistics and vitals, as
// operations of the service.
#include "game/game_state_growth.h"

#include "catalogue/data.h"
#include "game/game_state.h"
#include "rules/progression.h"
#include "rules/stats.h"

namespace yc {

// Answers questions about level, realm and stats by handing the run's state, and the catalogue
// where a rule needs it, to functions in rules. Reads pass the state directly, while most changes
// first build a run context, through rules_run() in Growth or _rules() in GameState, and pass that
// on. The GameState methods for level, realm and breakthrough go through _growth; those for stats
// and vitals call rules themselves. No result is stored here, so a getter reflects the state at
// the moment of the call.
int64_t topic::Growth::level() const { return rules::level(state()); }
int64_t topic::Growth::exp() const { return rules::exp(state()); }
int64_t topic::Growth::exp_next() const { return rules::exp_next(state()); }

void topic::Growth::gain_exp(int64_t n) {
  auto run = rules_run();
  rules::gain_exp(run, n);
}

int64_t topic::Growth::realm_idx() const { return rules::realm_idx(state(), _data); }
int64_t topic::Growth::realm_of_level(int64_t lv) const { return rules::realm_of_level(_data, lv); }
const Json& topic::Growth::realm() const { return rules::realm(state(), _data); }
const Json& topic::Growth::realm_next() const { return rules::realm_next(state(), _data); }
std::string topic::Growth::realm_name() const { return rules::realm_name(state(), _data); }
int64_t topic::Growth::realm_cap() const { return rules::realm_cap(state(), _data); }
double topic::Growth::realm_bonus(std::string_view kind) const { return rules::realm_bonus(state(), _data, kind); }
Json topic::Growth::realm_progress() const { return rules::realm_progress(state(), _data); }
Json topic::Growth::can_break_through() const { return rules::can_break_through(state(), _data); }

OpResult topic::Growth::start_breakthrough() {
  // Checked before the run context is built, so a start without a run ends in a refusal the caller
  // can show.
  if (!has_run()) return op_refuse("尚未开局");
  auto run = rules_run();
  return rules::start_breakthrough(run);
}

Json topic::Growth::mirror_enemy() const { return rules::mirror_enemy(state(), _data, passive_sources()); }

// Private to Growth; GameState reaches it as a friend through its own method of the same name.
void topic::Growth::_complete_breakthrough() {
  auto run = rules_run();
  rules::complete_breakthrough(run);
}

void topic::Growth::breakthrough_won() {
  auto run = rules_run();
  rules::breakthrough_won(run);
}

int64_t GameState::level() const { return _growth->level(); }
int64_t GameState::exp_next() const { return _growth->exp_next(); }
void GameState::gain_exp(int64_t n) { _growth->gain_exp(n); }
const Json& GameState::realm_next() const { return _growth->realm_next(); }
int64_t GameState::realm_cap() const { return _growth->realm_cap(); }
OpResult GameState::start_breakthrough() { return _growth->start_breakthrough(); }
void GameState::_complete_breakthrough() { _growth->_complete_breakthrough(); }

// Gathers the passives anew on each call, so max_mp(), atk(), spd() and dodge_pct() follow a
// changed source at once. Reading all four gathers them four times.
rules::Passives GameState::_passives() const { return rules::passives(state, _data, _passive_sources()); }
Json GameState::passives() const { return _passives().to_json(); }
// Takes no passives, and neither does def_val(): a passive meant to raise either has to be handled
// inside the rule.
int64_t GameState::max_hp() const { return rules::max_hp(state, _data); }
int64_t GameState::max_mp() const { return rules::max_mp(state, _data, _passives()); }
int64_t GameState::atk() const { return rules::atk(state, _data, _passives()); }
int64_t GameState::def_val() const { return rules::def_val(state, _data); }
int64_t GameState::spd() const { return rules::spd(state, _passives()); }
double GameState::dodge_pct() const { return rules::dodge_pct(state, _passives()); }
int64_t GameState::hp() const { return rules::hp(state); }
int64_t GameState::mp() const { return rules::mp(state); }
int64_t GameState::player_money() const { return rules::player_money(state); }

void GameState::add_money(int64_t n) {
  // Works on the bare state without a run context, and does nothing when there is no run. The
  // amount goes to the rule unchanged, whatever its sign.
  if (has_run()) rules::add_money(state, n);
}

void GameState::restore_hp(int64_t n) {
  // The void vitals methods return silently without a run, so callers need not check first.
  if (!has_run()) return;
  auto run = _rules();
  rules::restore_hp(run, n);
}

void GameState::restore_mp(int64_t n) {
  if (!has_run()) return;
  auto run = _rules();
  rules::restore_mp(run, n);
}

void GameState::heal_pct(double pct) {
  if (!has_run()) return;
  auto run = _rules();
  rules::heal_pct(run, pct);
}

void GameState::clamp_vitals() {
  if (!has_run()) return;
  auto run = _rules();
  rules::clamp_vitals(run);
}

bool GameState::resolve_downed() {
  auto run = _rules();
  return rules::resolve_downed(run);
}

void GameState::on_flee_cost() {
  if (!has_run()) return;
  auto run = _rules();
  rules::on_flee_cost(run);
}

}  // namespace yc
