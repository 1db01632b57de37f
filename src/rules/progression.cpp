/*
 * Turns experience into levels and carries the hero from one realm to the next. gain_exp raises
 * levels until the realm's cap, where experience piles up unspent. realm_progress then judges
 * whether the next realm is open, and start_breakthrough takes the price and sets up a fight
 * against the hero's mirror. breakthrough_won raises the realm and lets the piled-up experience
 * count. Levels, experience and the realm index live in the state's `player` map; caps, bonuses
 * and materials come from the REALMS table.
 */
#include "rules/progression.h"

#include <algorithm>
#include <vector>

#include "catalogue/data.h"
#include "rules/action_points.h"
#include "rules/conditions.h"
#include "rules/inventory.h"
#include "rules/stats.h"
#include "rules/story_memory.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::rules {

using util::get_int;
using util::get_list;
using util::get_map;
using util::get_num;
using util::get_str;

namespace {
const Json& realms(const Data& data) { return data.table("REALMS"); }
int64_t realm_count(const Data& data) {
  return realms(data).is_array() ? static_cast<int64_t>(realms(data).size()) : 0;
}
// An index outside the table gives an empty row. realm_next relies on this: past the last realm it
// returns an empty map, which callers read as the summit.
const Json& realm_row(const Data& data, int64_t i) {
  if (i < 0 || i >= realm_count(data)) return util::empty_map();
  const Json& r = realms(data)[static_cast<size_t>(i)];
  return r.is_object() ? r : util::empty_map();
}
}  // namespace

// Experience to fill level n+1: a base, a step per level and a square that steepens the climb.
constexpr int64_t EXP_BASE = 60, EXP_STEP = 30, EXP_SQUARE = 4;
// The mirror foe of a breakthrough: a little more life, a little less bite than the hero.
constexpr double MIRROR_HP = 1.1, MIRROR_ATK = 0.92, MIRROR_DEF = 0.85;

// Level 1 needs 60, level 2 needs 94 and level 3 needs 136. A level below 1 counts as 1.
int64_t exp_to_fill(int64_t lv) {
  int64_t n = std::max<int64_t>(0, lv - 1);
  return EXP_BASE + EXP_STEP * n + EXP_SQUARE * n * n;
}

int64_t level(const Json& state) { return get_int(get_map(state, "player"), "level", 1); }
int64_t exp(const Json& state) { return get_int(get_map(state, "player"), "exp"); }
int64_t exp_next(const Json& state) { return exp_to_fill(level(state)); }

// Each cap the level has passed implies the realm after it. With caps 10, 20 and 30, level 10 is
// in realm 0, level 11 in realm 1, and level 31 stays in the last, realm 2.
int64_t realm_of_level(const Data& data, int64_t lv) {
  int64_t implied = 0;
  for (int64_t i = 0; i < realm_count(data); ++i)
    if (get_int(realm_row(data, i), "cap", 999) < lv) implied = i + 1;
  return std::clamp<int64_t>(implied, 0, std::max<int64_t>(0, realm_count(data) - 1));
}

// The higher of the stored realm and the one the level implies, so a stored index that lags behind
// the level does not hold the hero under a cap already passed.
int64_t realm_idx(const Json& state, const Data& data) {
  int64_t stored = get_int(get_map(state, "player"), "realm_idx");
  int64_t idx = std::max(stored, realm_of_level(data, level(state)));
  return std::clamp<int64_t>(idx, 0, std::max<int64_t>(0, realm_count(data) - 1));
}

const Json& realm(const Json& state, const Data& data) { return realm_row(data, realm_idx(state, data)); }
const Json& realm_next(const Json& state, const Data& data) { return realm_row(data, realm_idx(state, data) + 1); }

std::string realm_name(const Json& state, const Data& data) {
  std::string n = get_str(realm(state, data), "name");
  return n.empty() ? std::string("无名小卒") : n;
}

int64_t realm_cap(const Json& state, const Data& data) { return get_int(realm(state, data), "cap", 999); }

// Bonuses of all realms up to the current one multiply: 0.1 and then 0.2 give 1.1 × 1.2 = 1.32.
double realm_bonus(const Json& state, const Data& data, std::string_view kind) {
  double f = 1.0;
  const int64_t idx = realm_idx(state, data);
  for (int64_t i = 0; i <= idx; ++i) f *= 1.0 + get_num(get_map(realm_row(data, i), "bonus"), kind);
  return f;
}

// Only the first obstacle is told, in the order no further realm, level below the cap, materials
// missing. The material list is filled in all cases, so it can be shown before the level is
// reached.
Json realm_progress(const Json& state, const Data& data) {
  const int64_t lv = level(state), cap = realm_cap(state, data);
  const Json& next = realm_next(state, data);
  const bool full = lv >= cap;
  Json mats = Json::array();
  std::vector<std::string> short_of;
  for (const Json& m : get_list(next, "mats")) {
    if (!m.is_array() || m.empty()) continue;
    std::string id = util::to_text(m[0]);
    // A material is a pair of id and count; without a count, one is needed.
    int64_t need = m.size() > 1 ? util::as_int(m[1]) : 1;
    std::string name = get_str(data.item(id), "name", id);
    if (name.empty()) name = id;
    int64_t have = count_item(state, id);
    mats.push_back(Json{{"id", id}, {"name", name}, {"need", need}, {"have", have}, {"ok", have >= need}});
    if (have < need) short_of.push_back(util::fmt("%s×%d", name, need - have));
  }
  bool can = false;
  std::string why;
  if (next.empty())
    why = "已至此界巅峰";
  else if (!full)
    why = util::fmt("修为未满（%d/%d 级）", lv, cap);
  else if (!short_of.empty())
    why = "尚缺 " + util::join(short_of, "、");
  else
    can = true;
  return Json{{"realm", get_str(realm(state, data), "name")},
              {"cap", cap},
              {"level", lv},
              {"exp", exp(state)},
              {"exp_next", exp_next(state)},
              {"full", full},
              {"next", get_str(next, "name")},
              {"mats", mats},
              {"can", can},
              {"why", why}};
}

Json can_break_through(const Json& state, const Data& data) {
  Json p = realm_progress(state, data);
  return Json{{"ok", util::get_bool(p, "can")}, {"why", get_str(p, "why")}};
}

// One gain can bring several levels: 200 experience at level 1 pays 60 and then 94, leaving 46 at
// level 3, if the cap allows it.
void gain_exp(Run& run, int64_t n) {
  if (!run.has_run()) return;
  n = util::round_half_away(static_cast<double>(n) * (1.0 + run.seams.bonus("exp")));
  int64_t e = exp(run.state);
  e = std::clamp<int64_t>(util::sat_add(e, n), 0, COUNT_MAX);
  set_player(run.state, "exp", e);
  int64_t gained = 0;
  while (exp(run.state) >= exp_next(run.state) && level(run.state) < realm_cap(run.state, run.data)) {
    // The price must be paid before the level rises, because exp_next reads the current level and
    // would otherwise charge for the next one.
    set_player(run.state, "exp", exp(run.state) - exp_next(run.state));
    set_player(run.state, "level", util::sat_add(level(run.state), 1));
    set_player(run.state, "hp", max_hp(run.state, run.data));
    set_player(run.state, "mp", max_mp(run));
    add_log(run, util::fmt("修为精进，踏入「%s」之境。", realm_name(run.state, run.data)));
    ++gained;
  }
  // Told once per realm: the flag silences it until complete_breakthrough erases it.
  if (level(run.state) >= realm_cap(run.state, run.data) && exp(run.state) >= exp_next(run.state) &&
      flag(run.state, "_cap_hint").is_null()) {
    obj_member(run.state, "flags")["_cap_hint"] = 1;
    add_log(run, "修为已满，须破境方能再进（角色界面可破境）。");
  }
  // Listeners and action points are served once per call, however many levels were gained.
  if (gained > 0) {
    run.notify.emit_changed();
    run.notify.emit_leveled_up(level(run.state));
    ap_gain(run, ap_rules(run.data).level_up, "修为精进");
  }
}

// A hero with 200 health, 100 attack and 40 defence meets a mirror with 220, 92 and 34. `fixed`
// makes scale_foe keep these figures, which already follow the hero.
Json mirror_enemy(const Json& state, const Data& data, const PassiveSources& src) {
  const Passives p = passives(state, data, src);
  const int64_t hp = util::round_half_away(static_cast<double>(max_hp(state, data)) * MIRROR_HP);
  return Json{{"id", "inner_demon"},
              {"name", "心魔·另一个你"},
              {"hp", hp},
              {"max_hp", hp},
              {"atk", util::round_half_away(static_cast<double>(atk(state, data, p)) * MIRROR_ATK)},
              {"def", util::round_half_away(static_cast<double>(def_val(state, data)) * MIRROR_DEF)},
              {"spd", spd(state, p)},
              {"exp", 0},
              {"money", 0},
              {"fixed", true},
              {"boss", true},
              {"poison", false},
              {"ai", "normal"},
              {"desc", "一道与你一般高矮的影子自气机中立起，手里握着与你一模一样的兵刃，一招一式都是你的路数。"}};
}

// Nothing is taken until both the realm's terms and the action points are met. The realm itself
// does not change here; that waits for the win.
Json start_breakthrough(Run& run) {
  Json ready = can_break_through(run.state, run.data);
  if (!util::get_bool(ready, "ok")) return op_refuse(get_str(ready, "why"));
  if (!ap_can(run.state, run.data, "breakthrough"))
    return op_refuse(util::fmt("破境需 %d 点行动点，眼下不够。", ap_price(run.state, run.data, "breakthrough")));
  const Json next = realm_next(run.state, run.data);
  ap_pay(run, "breakthrough");
  std::vector<std::string> used;
  for (const Json& m : get_list(next, "mats")) {
    if (!m.is_array() || m.empty()) continue;
    std::string id = util::to_text(m[0]);
    int64_t need = m.size() > 1 ? util::as_int(m[1]) : 1;
    take_item(run.state, id, need);
    std::string name = get_str(run.data.item(id), "name", id);
    used.push_back(util::fmt("%s×%d", name.empty() ? id : name, need));
  }
  add_log(run, util::fmt("你以%s为引，闭目盘坐，引动周身气机……", util::join(used, "、")));
  add_log(run, "眼前浮出一个与自己一般高矮的影子——破境之战，开始了。");
  // Requested after the price is paid and before the fight is set up.
  run.notify.request_autosave("破境前夕");
  Json ctx{{"type", "trial"}, {"enemy_id", "inner_demon"}, {"mirror", true}, {"target_realm", get_str(next, "name")}};
  if (run.seams.start_combat)
    run.seams.start_combat(Json::array({mirror_enemy(run.state, run.data, run.seams.sources())}), ctx);
  return Json{{"ok", true}};
}

// Does nothing at the last realm, so the index cannot run past the table.
void complete_breakthrough(Run& run) {
  if (realm_next(run.state, run.data).empty()) return;
  // Both names are read from the state, so the old one must be kept before the index moves.
  const std::string old_name = realm_name(run.state, run.data);
  set_player(run.state, "realm_idx", realm_idx(run.state, run.data) + 1);
  obj_member(run.state, "flags").erase("_cap_hint");
  const std::string new_name = realm_name(run.state, run.data);
  add_log(run, util::fmt("心魔散尽，气机贯通——你由「%s」踏入「%s」！", old_name, new_name));
  run.notify.emit_realm_broken(new_name);
  ap_gain(run, ap_rules(run.data).realm_break, "破境");
  // Refilled after the realm has risen, so that the new realm counts in the maximum.
  set_player(run.state, "hp", max_hp(run.state, run.data));
  set_player(run.state, "mp", max_mp(run));
  run.notify.emit_changed();
  run.notify.request_autosave("破境");
}

void breakthrough_won(Run& run) {
  complete_breakthrough(run);
  // A gain of 0 adds nothing but runs the level loop, which now spends the experience held back by
  // the old cap.
  gain_exp(run, 0);
  run.notify.emit_changed();
  run.notify.request_autosave("破境功成");
}

}  // namespace yc::rules
