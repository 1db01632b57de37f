// Two repeatable fights. The daily challenge is one hard fight a UTC day,
// picked by the hash of the date key; its win pays once and closes it until tomorrow. The endless
// trial is a ladder of floors, each the base foe made stronger by a fixed factor per floor, every
// fifth a boss; a cleared floor pays and moves on, a lost one waits to be fought again.
#include "game/game_state_trials.h"
#include "game/game_state_combat.h"

#include <cmath>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_daily.h"
#include "game/profile.h"
#include "rules/labels.h"
#include "rules/run.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::topic {
using util::fmt;
using util::get_bool;
using util::get_int;
using util::get_map;
using util::get_num;
using util::get_str;

namespace {

constexpr int64_t TRIAL_AP = 1;
// Floors 5, 10, 15 and so on satisfy `wave % BOSS_EVERY == 0`; the boss flag and the extra item
// both test it, so they fall on the same floors.
constexpr int64_t BOSS_EVERY = 5;

}  // namespace

// The row is the hash of the date key modulo the row count, so it stays the same all day while the
// table is unchanged; adding or removing a row can change today's pick.
const Json& Trials::challenge_today() const {
  const Json& rows = _data.table("CHALLENGES");
  // An empty table would make the modulo below divide by zero.
  if (!rows.is_array() || rows.empty()) return util::empty_map();
  const uint32_t h = util::fnv1a32(Profile::today_key());
  return rows[h % rows.size()];
}

const Json& Trials::challenge_row(std::string_view challenge_id) const { return _data.challenge(challenge_id); }

// An id stored today wins over a fresh pick; a record from another day, or one without an id,
// falls back to today's row. Without a run the result is an empty object.
Json Trials::challenge_state() const {
  if (!has_run()) return Json::object();
  const std::string today = Profile::today_key();
  const Json& stored = get_map(state(), "challenge");
  const bool stored_today = get_str(stored, "date") == today;
  std::string id = get_str(stored, "id");
  if (!stored_today || id.empty()) id = get_str(challenge_today(), "id");
  // `done` counts only with today's date, so yesterday's win needs no reset: it simply stops
  // matching.
  return Json{{"id", id}, {"done", stored_today && get_bool(stored, "done")}, {"row", challenge_row(id)}};
}

bool Trials::trial_ap_ok() const { return _game.ap_ok(TRIAL_AP); }

// Every refusal comes before `spend_ap`, so a refused start costs nothing.
OpResult Trials::challenge_start() {
  const Json st = challenge_state();
  if (get_bool(st, "done")) return op_refuse("今日挑战已经打过", "明日再来");
  if (!_game.ap_ok(TRIAL_AP)) return op_refuse("行动力不足", _game.ap_hint());
  const Json& row = get_map(st, "row");
  Json foe = _game.combat().enemy_for(get_str(row, "enemy"));
  if (foe.empty()) return op_refuse("敌人模板缺失");
  const Json& mod = get_map(row, "mod");
  // A factor the row leaves out is 1.0 and keeps the stat; hp 120 with a factor of 1.5 becomes
  // 180.
  for (const char* key : {"hp", "atk", "def"})
    foe[key] = util::round_half_away(static_cast<double>(get_int(foe, key)) * get_num(mod, key, 1.0));
  // Taken after the scaling, so that the foe starts at full health.
  foe["max_hp"] = get_int(foe, "hp");
  if (get_bool(mod, "poison")) foe["poison"] = true;
  foe["money"] = 0;
  foe["exp"] = 0;
  _game.spend_ap(TRIAL_AP);
  const Json ctx = {{"type", "challenge"}, {"enemy_id", get_str(foe, "id")}, {"challenge_id", get_str(st, "id")}};
  _game.start_combat(Json::array({foe}), ctx);
  return op_ok();
}

// A missing, zero or negative floor reads as 1, which keeps the exponent in `endless_enemy` from
// going below 0.
int64_t Trials::endless_wave() const { return std::max<int64_t>(1, get_int(get_map(state(), "endless"), "wave", 1)); }

int64_t Trials::endless_best() const { return std::max<int64_t>(0, get_int(get_map(state(), "endless"), "best", 0)); }

Json Trials::endless_enemy() const {
  const Json& rules = _data.table("ENDLESS");
  Json foe = _game.combat().enemy_for(get_str(rules, "base"));
  if (foe.empty()) return Json::object();
  const int64_t wave = endless_wave();
  // Floor 1 has exponent 0 and is the plain base foe. With a factor of 1.1, hp 100 becomes 121 on
  // floor 3.
  const double k = static_cast<double>(wave - 1);
  const Json& scale = get_map(rules, "scale");
  for (const char* key : {"hp", "atk", "def", "spd"})
    foe[key] = util::round_half_away(static_cast<double>(get_int(foe, key)) * std::pow(get_num(scale, key, 1.0), k));
  foe["max_hp"] = get_int(foe, "hp");
  foe["exp"] = 0;
  foe["money"] = 0;
  foe["boss"] = wave % BOSS_EVERY == 0;
  foe["name"] = fmt("无尽·第 %d 层", wave);
  foe["desc"] = "试炼幻影，一层比一层硬。";
  return foe;
}

OpResult Trials::endless_start() {
  if (!_game.ap_ok(TRIAL_AP)) return op_refuse("行动力不足", _game.ap_hint());
  // The top floor itself can still be fought: with a maximum of 60, floor 60 starts and 61 is
  // refused.
  if (endless_wave() > get_int(_data.table("ENDLESS"), "max", 60)) return op_refuse("已达试炼之顶");
  const Json foe = endless_enemy();
  if (foe.empty()) return op_refuse("敌人模板缺失");
  const int64_t wave = endless_wave();
  _game.spend_ap(TRIAL_AP);
  _game.start_combat(Json::array({foe}), Json{{"type", "endless"}, {"wave", wave}});
  return op_ok();
}

// Does not check that a fight was won: each call pays the current floor and moves on, so it must
// be called once per cleared floor.
void Trials::endless_advance() {
  if (!has_run()) return;
  const Json& rules = _data.table("ENDLESS");
  Json& endless = rules::obj_member(state(), "endless");
  if (!endless.contains("wave")) endless["wave"] = 1;
  if (!endless.contains("best")) endless["best"] = 0;
  const int64_t wave = endless_wave();
  const Json& per = get_map(rules, "per_wave");
  const int64_t money = get_int(per, "money");
  const int64_t exp = get_int(per, "exp");
  _game.add_money(money);
  _game.gain_exp(exp);
  std::string line = fmt("试炼过关：第 %d 层，银两 +%d、修为 +%d。", wave, money, exp);
  if (wave % BOSS_EVERY == 0) {
    const Json& every5 = get_map(rules, "every5");
    const std::string item = get_str(every5, "item");
    const int64_t n = get_int(every5, "n", 1);
    if (!item.empty() && n > 0) {
      _game.add_item(item, n);
      line += fmt("另外得「%s」×%d。", rules::name_or_id(_data.item(item), item), n);
    }
  }
  _game.add_log(line);
  toast(fmt("无尽第 %d 层已过", wave), "ok");
  // Looked up again, so that the write does not depend on a reference taken before the calls
  // above.
  Json& after = rules::obj_member(state(), "endless");
  after["wave"] = util::sat_add(wave, 1);
  // The record only rises, and it holds the floor just cleared, not the next one.
  after["best"] = std::max(endless_best(), wave);
  _game.daily().track_max("endless_max", wave);
  changed();
  _game.save();
}

}  // namespace yc::topic
