// The rules context of the service, and its operations over conditions, flags, people and the
// log; then the run's memory (chronicle, world standings, clues, retellings, echoes, bonds).
#include "game/game_state_story.h"

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_companions.h"
#include "game/game_state_home.h"
#include "game/game_state_pet.h"
#include "rules/conditions.h"
#include "rules/story_memory.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc {

// Built anew for each operation from the service's own members, pending_downed among them;
// Topic::rules_run hands the same context to the topics.
rules::Run GameState::_rules() { return rules::Run{state, _data, _rng, _notify, _seams, _flag_warned, pending_downed}; }

// Gathers what companions, home and pet add to the passives, afresh on each call, so a change in
// any of them shows in the next result.
rules::PassiveSources GameState::_passive_sources() const {
  rules::PassiveSources src;
  src.companion_passive = util::get_map(_companions->companion_active(), "passive");
  src.lodged = static_cast<int64_t>(_home->home_lodged().size());
  src.lodge_perk = util::get_map(_home->home_lodge_rules(), "perk");
  const Json& pet = _pet->pet_row();
  // Without a pet the three pet fields keep the defaults of PassiveSources.
  if (!pet.empty()) {
    src.pet_bonus = util::get_map(pet, "bonus");
    src.pet_level = _pet->pet_lv();
    src.pet_hungry = _pet->pet_hungry();
  }
  return src;
}

// The checks from here to npc_known are const and read the run directly, without building a rules
// context.
bool GameState::cond_ok(const Json& cond) const { return rules::cond_ok(state, _flag_warned, cond); }
bool GameState::cond_ok_single(const Json& clause) const { return rules::cond_ok_single(state, _flag_warned, clause); }
Json GameState::flag(std::string_view name) const { return rules::flag(state, name); }
int64_t GameState::flag_val(std::string_view name, int64_t def) const {
  return rules::flag_val(state, _flag_warned, name, def);
}
// True means that the list does not stand in the way: the travel hints pass over an event when
// this returns false.
bool GameState::flag_not_ok(const Json& list) const { return rules::flag_not_ok(state, _flag_warned, list); }
int64_t GameState::favor(std::string_view id) const { return rules::favor(state, id); }
int64_t GameState::hate(std::string_view id) const { return rules::hate(state, id); }
bool GameState::npc_known(std::string_view id) const { return rules::npc_known(state, id); }
// Does nothing without a run, so no favour is written into an empty state; mark_known keeps the
// same rule.
void GameState::add_favor(std::string_view id, int64_t n) {
  if (has_run()) rules::add_favor(state, id, n);
}
void GameState::mark_known(std::string_view id) {
  if (has_run()) rules::mark_known(state, id);
}

void GameState::add_log(const std::string& line) {
  auto run = _rules();
  rules::add_log(run, line);
}
std::vector<std::string> topic::Story::recent_log(int64_t n) const { return rules::recent_log(state(), n); }
// Chronicle writes and the three checks further down need the full rules context, while the plain
// reads get by with the state and, for some, the catalogue.
void topic::Story::chron_add(std::string_view kind, std::string_view title, std::string_view text) {
  auto run = rules_run();
  rules::chron_add(run, kind, title, text);
}
Json topic::Story::chron_list(std::string_view kind, size_t most) const {
  return rules::chron_list(state(), kind, most);
}
int64_t topic::Story::chron_count(std::string_view kind) const { return rules::chron_count(state(), kind); }
std::string topic::Story::chron_kind_name(std::string_view kind) { return rules::chron_kind_name(kind); }
int64_t topic::Story::world(std::string_view key) const { return rules::world(state(), key); }
// Ignored without a run. The value replaces the old one, so a caller who wants a change reads
// world() first and adds to it, as join_sect does with its +5.
void topic::Story::set_world(std::string_view key, int64_t value) {
  if (has_run()) rules::set_world(state(), key, value);
}
std::string topic::Story::world_name(std::string_view key) { return rules::world_name(key); }
// Without a run the current standing serves as its own base, which agrees with world_delta
// returning 0 in that case.
int64_t topic::Story::world_base(std::string_view key) {
  return has_run() ? rules::world_base(state(), key) : rules::world(state(), key);
}
int64_t topic::Story::world_delta(std::string_view key) { return has_run() ? rules::world_delta(state(), key) : 0; }
std::string topic::Story::world_band(std::string_view key) const { return rules::world_band(state(), _data, key); }
std::vector<std::string> topic::Story::clues_got() const { return rules::clues_got(state(), _data); }
int64_t topic::Story::clues_count() const { return rules::clues_count(state(), _data); }
bool topic::Story::clue_got(std::string_view id) const { return rules::clue_got(state(), id); }
// Travel::travel calls this after echoes_check and bonds_check, once the new position is already
// in the run.
void topic::Story::case_check() {
  auto run = rules_run();
  rules::case_check(run);
}
Json topic::Story::retold_latest() const { return rules::retold_latest(state(), _data); }
void topic::Story::echoes_check() {
  auto run = rules_run();
  rules::echoes_check(run);
}
void topic::Story::bonds_check() {
  auto run = rules_run();
  rules::bonds_check(run);
}

namespace {

// Favour at which a person tells their secret outright.
constexpr int64_t SECRET_FAVOR = 60;

}  // namespace

// Favour is tested before acquaintance, so at 60 the secret is told even if npc_known is false. At
// 59 the person must be known and the "rumor" flag at least 1, and then only the hearsay line
// comes back. A record without an id or a secret gives an empty string.
std::string topic::Story::hear_secret(const Json& npc) {
  const std::string id = util::get_str(npc, "id");
  const std::string secret = util::get_str(npc, "secret");
  if (id.empty() || secret.empty()) return "";
  if (_game.favor(id) >= SECRET_FAVOR) {
    const std::string name = util::get_str(npc, "name");
    // The id stands in as the title for a person without a name. The entry is handed over on every
    // hearing at this favour, not just the first.
    chron_add("secret", name.empty() ? id : name, secret);
    return secret;
  }
  // Hearsay carries the same words inside a rumour phrase but is not entered in the chronicle.
  if (_game.npc_known(id) && util::get_int(util::get_map(state(), "flags"), "rumor", 0) >= 1)
    return util::fmt("（传闻：%s）", secret);
  return "";
}

}  // namespace yc
