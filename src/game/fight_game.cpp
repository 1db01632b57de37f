/*
 * Gives the fight rules their view of the current run and carries the results back into it. Most
 * reads pass straight to the game state, while passives, moves and the companion's help are turned
 * from JSON into the fight's own structs. The direct writes to the run's state are skipped when
 * there is no run.
 */
#include "game/fight_game.h"

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_actions.h"
#include "game/game_state_arts.h"
#include "game/game_state_codex.h"
#include "game/game_state_companions.h"
#include "rules/run.h"

namespace yc::rules {
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_num;
using util::get_str;

std::string GameFightRules::player_name() { return get_str(get_map(_g.run_state(), "player"), "name"); }
int64_t GameFightRules::hp() { return _g.hp(); }
int64_t GameFightRules::mp() { return _g.mp(); }
int64_t GameFightRules::max_hp() { return _g.max_hp(); }
int64_t GameFightRules::max_mp() { return _g.max_mp(); }
int64_t GameFightRules::atk() { return _g.atk(); }
int64_t GameFightRules::def_val() { return _g.def_val(); }
int64_t GameFightRules::spd() { return _g.spd(); }
double GameFightRules::dodge_pct() { return _g.dodge_pct(); }
// A player record without a level counts as level 1.
int64_t GameFightRules::level() { return get_int(get_map(_g.run_state(), "player"), "level", 1); }

FightPassives GameFightRules::passives() {
  // Held in a local for the whole method, because `bonus` below refers into it.
  const Json p = _g.passives();
  FightPassives out;
  out.mp_regen = get_int(p, "mp_regen");
  out.hp_regen = get_int(p, "hp_regen");
  out.dmg_reduce = get_num(p, "dmg_reduce");
  out.mp_on_hit = get_num(p, "mp_on_hit");
  out.last_stand = util::get_bool(p, "last_stand");
  const Json& bonus = get_map(p, "art_bonus");
  for (auto it = bonus.begin(); it != bonus.end(); ++it) out.art_bonus[it.key()] = util::as_num(it.value());
  return out;
}

// Adds the `escape` effect of each art in the run's `arts`, taken from its catalogue row: 0.1 and
// 0.05 give 0.15. Custom arts are not looked at.
double GameFightRules::escape_bonus() {
  double sum = 0.0;
  const Json& arts = get_map(_g.run_state(), "arts");
  for (auto it = arts.begin(); it != arts.end(); ++it) sum += get_num(get_map(_g.data().art(it.key()), "fx"), "escape");
  return sum;
}

std::vector<Move> GameFightRules::moves() {
  std::vector<Move> out;
  const Json& arts = get_map(_g.run_state(), "arts");
  for (auto it = arts.begin(); it != arts.end(); ++it) {
    const Json& row = _g.data().art(it.key());
    // An id with an empty catalogue row, or an art of another type, gives no move.
    if (row.empty() || get_str(row, "type") != "外功") continue;
    const Json art = _g.arts().wrap_vemo(row);
    const std::string name = get_str(art, "name");
    out.push_back(Move::from_art(art, name.empty() ? "招式" : name));
  }
  // Custom arts come after the catalogue's and are taken without a test of their type; both kinds
  // pass through wrap_vemo() and get a general name when theirs is empty.
  for (const Json& c : get_list(_g.run_state(), "custom_arts")) {
    const Json art = _g.arts().wrap_vemo(c);
    const std::string name = get_str(art, "name");
    out.push_back(Move::from_art(art, name.empty() ? "自创招式" : name));
  }
  return out;
}

Assist GameFightRules::companion_assist() {
  // Asked once and kept, so that the name, art, damage and healing all come from the same roll. An
  // empty roll gives a default Assist.
  const Json roll = _g.companions().companion_assist();
  Assist a;
  if (roll.empty()) return a;
  a.name = get_str(roll, "name");
  a.art = get_str(roll, "art");
  a.dmg = get_int(roll, "dmg");
  a.heal = get_int(roll, "heal");
  return a;
}

void GameFightRules::codex_note(std::string_view section, std::string_view id) { _g.codex().codex_note(section, id); }
std::string GameFightRules::zi_desc(std::string_view ch) { return topic::Arts::zi_desc(ch); }
std::string GameFightRules::fx_brief(const Json& fx) { return topic::Arts::fx_brief(fx); }

void GameFightRules::write_vitals(int64_t hp, int64_t mp) {
  // Without a run nothing is stored. The values are written as given, with no clamping here to the
  // maxima.
  if (!_g.has_run()) return;
  set_player(_g.run_state(), "hp", hp);
  set_player(_g.run_state(), "mp", mp);
}

void GameFightRules::on_win(const Json& ctx) { _g.actions().fight_won(ctx); }

bool GameFightRules::revive_ready() { return _g.flag_val("revive_ready") != 0; }
int64_t GameFightRules::pills() { return _g.count_item("xuming"); }
// Takes one of the item that pills() counts. The count is not tested here, so the caller asks
// pills() first.
void GameFightRules::take_pill() { _g.add_item("xuming", -1); }

void GameFightRules::clear_revive() {
  if (!_g.has_run()) return;
  // The flag is removed rather than set to 0; erasing a key that is not there does nothing.
  obj_member(_g.run_state(), "flags").erase("revive_ready");
}

// Changes hp alone and leaves mp as it stands, unlike write_vitals().
void GameFightRules::set_run_hp(int64_t hp) {
  if (_g.has_run()) set_player(_g.run_state(), "hp", hp);
}

}  // namespace yc::rules
