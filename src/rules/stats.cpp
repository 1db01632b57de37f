/*
 * Works out the player's figures from the run state and the catalogue without storing them, and
 * moves money, HP and MP within their bounds. Bonuses are first summed into one Passives value,
 * which the MP maximum, attack, speed and dodge then read; the HP maximum and defence take none.
 * When restore_hp lands on 0 it only marks a knock-out, and resolve_downed settles it later, at a
 * price in items or in money, fame and place.
 */
#include "rules/stats.h"

#include <algorithm>
#include <cmath>

#include "catalogue/data.h"
#include "rules/action_points.h"
#include "rules/inventory.h"
#include "rules/progression.h"
#include "rules/story_memory.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::rules {

using util::as_int;
using util::as_num;
using util::at;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_num;
using util::get_str;

namespace {
constexpr const char* SLOTS[] = {"weapon", "armor", "trinket", "manual"};

using util::sat_add;

// Calls `fn(key, entry)` for every [key, value, ...] entry of the worn items' `fx` lists.
template <typename Fn>
void each_worn_fx(const Json& state, const Data& data, Fn fn) {
  const Json& equip = get_map(state, "equip");
  for (const char* slot : SLOTS) {
    std::string id = get_str(equip, slot);
    if (id.empty()) continue;
    // Entries that are not a list of at least two led by a text are passed over, so a callback may
    // read e[1] unchecked but must test the size before e[2].
    for (const Json& e : get_list(data.item(id), "fx"))
      if (e.is_array() && e.size() >= 2 && e[0].is_string()) fn(e[0].get_ref<const std::string&>(), e);
  }
}

// Repeated keys add up, within one item and across slots: ["atk", 5] on a weapon and ["atk", 3] on
// a trinket give 8.
int64_t worn_sum(const Json& state, const Data& data, std::string_view key) {
  int64_t total = 0;
  each_worn_fx(state, data, [&](const std::string& k, const Json& e) {
    if (k == key) total = sat_add(total, as_int(e[1]));
  });
  return total;
}

// Levels beyond the first, so that the base figures stand unchanged at level 1; a level below 1
// counts as 1.
int64_t lv_steps(const Json& state) { return std::max<int64_t>(0, level(state) - 1); }
double rounded(double d) { return static_cast<double>(util::round_half_away(d)); }
}  // namespace

Json Passives::to_json() const {
  Json bonus = Json::object();
  for (const auto& [ch, v] : art_bonus) bonus[ch] = v;
  // mp_max goes out as a whole number, cut the same way as in max_mp, so that the two agree.
  return Json{{"mp_regen", mp_regen},
              {"hp_regen", hp_regen},
              {"atk_pct", atk_pct},
              {"dmg_reduce", dmg_reduce},
              {"mp_max", util::clamp_trunc(mp_max)},
              {"spd_pct", spd_pct},
              {"dodge", dodge},
              {"travel", travel},
              {"mp_on_hit", mp_on_hit},
              {"last_stand", last_stand},
              {"art_bonus", bonus}};
}

namespace {

// The arts known and the player's own arts.
void add_art_passives(Passives& p, const Json& state, const Data& data) {
  // Only the keys of this map are read: an art counts in full once known, whatever value is stored
  // beside it.
  const Json& arts = get_map(state, "arts");
  for (auto it = arts.begin(); it != arts.end(); ++it) {
    const Json& row = data.art(it.key());
    if (row.empty()) continue;
    const Json& fx = get_map(row, "fx");
    p.mp_regen = sat_add(p.mp_regen, get_int(fx, "mp_regen"));
    p.hp_regen = sat_add(p.hp_regen, get_int(fx, "hp_regen"));
    p.atk_pct += get_num(fx, "atk_pct");
    p.dmg_reduce += get_num(fx, "dmg_reduce");
    p.mp_max += get_num(fx, "mp_max");
    p.spd_pct += get_num(fx, "spd_pct");
    p.dodge += get_num(fx, "dodge");
    p.travel += get_int(fx, "travel");
    p.mp_on_hit += get_num(fx, "mp_on_hit");
    if (util::get_bool(row, "last_stand") || util::get_bool(fx, "last_stand")) p.last_stand = true;
  }
  // Custom arts add to dodge alone; other entries in their `fx` have no effect here.
  for (const Json& custom : get_list(state, "custom_arts")) p.dodge += get_num(get_map(custom, "fx"), "dodge");
}

// The spirit pet's bonus, grown with its level and halved while it is hungry.
void add_pet_passives(Passives& p, const PassiveSources& src) {
  if (!src.pet_bonus.is_object()) return;
  // Each level past the first adds half of the base bonus: at level 3 the scale is 2.0, or 1.0
  // when hungry. Levels 0 and 1 both give 1.0.
  const double scale =
      (1.0 + 0.5 * static_cast<double>(std::max<int64_t>(0, src.pet_level - 1))) * (src.pet_hungry ? 0.5 : 1.0);
  for (auto it = src.pet_bonus.begin(); it != src.pet_bonus.end(); ++it) {
    // The regeneration and MP figures are rounded only after scaling: a base of 3 at level 2
    // becomes 4.5 and adds 5. Keys not named below are ignored.
    const double v = as_num(it.value()) * scale;
    const std::string& k = it.key();
    if (k == "dodge")
      p.dodge += v;
    else if (k == "dmg_reduce")
      p.dmg_reduce += v;
    else if (k == "atk_pct")
      p.atk_pct += v;
    else if (k == "mp_regen")
      p.mp_regen += util::round_half_away(v);
    else if (k == "hp_regen")
      p.hp_regen += util::round_half_away(v);
    else if (k == "mp_max")
      p.mp_max += rounded(v);
  }
}

}  // namespace

Passives passives(const Json& state, const Data& data, const PassiveSources& src) {
  Passives p;
  add_art_passives(p, state, data);

  // Flat "atk" and "def" entries stay out of Passives, since atk and def_val fetch them through
  // worn_sum. An "art_bonus" entry carries its own key in second place and the amount in third,
  // and amounts under the same key add up.
  each_worn_fx(state, data, [&](const std::string& k, const Json& e) {
    if (k == "mp_max")
      p.mp_max += as_num(e[1]);
    else if (k == "dmg_reduce")
      p.dmg_reduce += as_num(e[1]);
    else if (k == "art_bonus" && e.size() >= 3)
      p.art_bonus[util::to_text(e[1])] += as_num(e[2]);
  });

  const Json& comp = src.companion_passive;
  p.travel += get_int(comp, "travel");
  p.mp_regen = sat_add(p.mp_regen, get_int(comp, "mp_regen"));
  p.hp_regen = sat_add(p.hp_regen, get_int(comp, "hp_regen"));
  p.dodge += get_num(comp, "dodge");
  p.atk_pct += get_num(comp, "atk_pct");
  p.dmg_reduce += get_num(comp, "dmg_reduce");

  // The perk is per lodger: three lodgers with an hp_regen of 2 add 6.
  if (src.lodged > 0) {
    p.hp_regen += src.lodged * get_int(src.lodge_perk, "hp_regen");
    p.mp_regen += src.lodged * get_int(src.lodge_perk, "mp_regen");
  }

  add_pet_passives(p, src);
  return p;
}

Passives passives(const Run& run) { return passives(run.state, run.data, run.seams.sources()); }

// Savings are stored as negative `travel` values: -1 and -2 give 3, while a total above zero gives
// 0.
int64_t art_travel_saving(const Json& state, const Data& data) {
  int64_t travel = 0;
  const Json& arts = get_map(state, "arts");
  for (auto it = arts.begin(); it != arts.end(); ++it) travel += get_int(get_map(data.art(it.key()), "fx"), "travel");
  return std::max<int64_t>(0, -travel);
}

// The hero's figures at level 1 and what each level beyond it adds, before the realm's factor.
constexpr int64_t HP_BASE = 120, HP_PER_LEVEL = 30;
constexpr int64_t MP_BASE = 60, MP_PER_LEVEL = 15;
constexpr int64_t ATK_BASE = 12, ATK_PER_LEVEL = 3;
constexpr int64_t DEF_BASE = 6, DEF_PER_LEVEL = 2;

// Level 3 with a realm factor of 1.2 gives (120 + 60) * 1.2 = 216.
int64_t max_hp(const Json& state, const Data& data) {
  return util::round_half_away(static_cast<double>(HP_BASE + HP_PER_LEVEL * lv_steps(state)) *
                               realm_bonus(state, data, "hp"));
}

// No realm factor enters here, unlike HP, attack and defence. The passive total is cut to a whole
// number once, after summing: level 3 with 12.7 from passives and 5 permanent gives 60 + 30 + 12 +
// 5 = 107.
int64_t max_mp(const Json& state, const Data& data, const Passives& p) {
  return MP_BASE + MP_PER_LEVEL * lv_steps(state) + util::clamp_trunc(p.mp_max) +
         get_int(get_map(state, "player"), "mp_max_perm");
}

int64_t max_mp(const Run& run) { return max_mp(run.state, run.data, passives(run)); }

// The realm figure is rounded before the percentage applies, which can shift the result: 24 at a
// factor of 1.1 becomes 26, and with atk_pct 0.5 then 39, where a single rounding would give 40.
// Worn and permanent attack are added last, so the percentage does not raise them.
int64_t atk(const Json& state, const Data& data, const Passives& p) {
  double base =
      rounded(static_cast<double>(ATK_BASE + ATK_PER_LEVEL * lv_steps(state)) * realm_bonus(state, data, "atk"));
  return util::round_half_away(base * (1.0 + p.atk_pct)) + worn_sum(state, data, "atk") +
         get_int(get_map(state, "player"), "atk_perm");
}

int64_t def_val(const Json& state, const Data& data) {
  return util::round_half_away(static_cast<double>(DEF_BASE + DEF_PER_LEVEL * lv_steps(state)) *
                               realm_bonus(state, data, "def")) +
         worn_sum(state, data, "def");
}

// Level 11 without bonuses gives 20, or 22 in wind.
int64_t spd(const Json& state, const Passives& p) {
  const double wind = get_str(state, "weather") == "wind" ? 1.1 : 1.0;
  return util::round_half_away(static_cast<double>(10 + lv_steps(state)) * (1.0 + p.spd_pct) * wind);
}

// The result is a fraction, not a percentage: 0.05 without bonuses, 0.15 in fog.
double dodge_pct(const Json& state, const Passives& p) {
  return 0.05 + p.dodge + (get_str(state, "weather") == "fog" ? 0.1 : 0.0);
}

int64_t hp(const Json& state) { return get_int(get_map(state, "player"), "hp"); }
int64_t mp(const Json& state) { return get_int(get_map(state, "player"), "mp"); }
int64_t player_money(const Json& state) { return get_int(get_map(state, "player"), "money"); }

// A loss greater than the purse leaves 0, not a debt: 30 with n = -50 ends at 0.
void add_money(Json& state, int64_t n) {
  set_player(state, "money", std::clamp<int64_t>(sat_add(player_money(state), n), 0, MONEY_MAX));
}

// A negative n is damage. The flag is raised whenever the result is 0, and later healing does not
// lower it; resolve_downed does.
void restore_hp(Run& run, int64_t n) {
  int64_t v = std::clamp<int64_t>(sat_add(hp(run.state), n), 0, max_hp(run.state, run.data));
  set_player(run.state, "hp", v);
  if (v == 0) run.pending_downed = true;
}

void restore_mp(Run& run, int64_t n) {
  set_player(run.state, "mp", std::clamp<int64_t>(sat_add(mp(run.state), n), 0, max_mp(run)));
}

// `pct` is in whole percents of the maximum, not of what is missing, and fractions are dropped: 30
// of a maximum of 125 restores 37.
void heal_pct(Run& run, double pct) {
  restore_hp(run, util::clamp_trunc(static_cast<double>(max_hp(run.state, run.data)) * pct / 100.0));
  restore_mp(run, util::clamp_trunc(static_cast<double>(max_mp(run)) * pct / 100.0));
}

// Brings HP and MP back under maxima that may have dropped. A player lacking either field is left
// alone rather than given one, and HP of 0 raises no knock-out here, unlike in restore_hp.
void clamp_vitals(Run& run) {
  const Json& player = get_map(run.state, "player");
  if (!player.contains("hp") || !player.contains("mp")) return;
  int64_t h = std::clamp<int64_t>(hp(run.state), 0, max_hp(run.state, run.data));
  int64_t m = std::clamp<int64_t>(mp(run.state), 0, max_mp(run));
  set_player(run.state, "hp", h);
  set_player(run.state, "mp", m);
}

bool is_downed(const Run& run) { return run.pending_downed; }

// The flag is lowered first, so one knock-out is settled once and a second call answers false. HP
// is set outright instead of through restore_hp, so the result does not depend on the HP left.
bool resolve_downed(Run& run) {
  if (!run.pending_downed) return false;
  run.pending_downed = false;
  // One pill is spent and HP set to half the maximum; MP, money, fame and place stay as they were.
  if (count_item(run.state, "xuming") > 0) {
    take_item(run.state, "xuming", 1);
    set_player(run.state, "hp", util::clamp_trunc(static_cast<double>(max_hp(run.state, run.data)) * 0.5));
    add_log(run, "怀中的续命丹自行化开，你从鬼门关前被拉了回来。");
    run.notify.emit_toast("续命丹救回了你", "success");
  } else {
    // A tenth of the purse, fraction dropped: 257 loses 25, and fewer than 10 lose nothing.
    const int64_t loss = util::clamp_trunc(static_cast<double>(player_money(run.state)) * 0.1);
    add_money(run.state, -loss);
    set_world(run.state, "fame", world(run.state, "fame") - 2);
    set_player(run.state, "hp", util::clamp_trunc(static_cast<double>(max_hp(run.state, run.data)) * 0.3));
    set_player(run.state, "mp", util::clamp_trunc(static_cast<double>(max_mp(run)) * 0.3));
    run.state["pos"] = "qingzhou";
    obj_member(run.state, "explored")["qingzhou"] = true;
    add_log(run, util::fmt("你气血耗尽，昏倒在地。过路商队将你救回青州城，路上丢了 %d 两银子和些许脸面。", loss));
    run.notify.emit_toast("力竭倒地，被救回青州城", "error");
  }
  run.notify.emit_changed();
  run.notify.request_autosave("力竭倒地");
  return true;
}

// With no action points left, fleeing still costs the point of fame. This raises a change notice
// but requests no save.
void on_flee_cost(Run& run) {
  run.state["ap"] = std::max<int64_t>(0, ap(run.state) - 1);
  set_world(run.state, "fame", world(run.state, "fame") - 1);
  add_log(run, "临阵退走，耗去一分气力，江湖声望 -1。");
  run.notify.emit_changed();
}

}  // namespace yc::rules
