// The daily rhythm of a run: activity counters, the tasks drawn for each UTC day and paid as
// soon as their counter has moved far enough, achievements kept in the profile and paid into
// the run that first meets them, the sign-in and idle rewards, and secluded training.
#include "game/game_state_daily.h"
#include "game/game_state_codex.h"

#include <algorithm>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_growth.h"
#include "game/game_state_home.h"
#include "game/game_state_pet.h"
#include "game/profile.h"
#include "rules/run.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::topic {
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;

namespace {

using util::size_of;

}  // namespace

// Turns what the player does into counters, and counters into rewards. A tracked act raises its
// counter, then pays the day's tasks of that kind, then checks the achievements. A task's progress
// is the counter less its value when the day's tasks were drawn, so daily_ensure has to run before
// the `daily` record is read. Tasks belong to the run, while unlocked achievements are kept in the
// profile, without which none are paid. Sign-in, idle and seclusion rewards feed the same purse
// and experience.
void Daily::track(std::string_view kind, int64_t n) {
  if (!has_run()) return;
  Json& counters = rules::obj_member(state(), "counters");
  counters[std::string(kind)] = util::sat_add(get_int(counters, kind), n);
  daily_progress(kind);
  achv_check();
}

// Keeps the highest value seen instead of a sum: after 7, a 5 changes nothing. The day's tasks are
// not advanced from here, only achievements are checked.
void Daily::track_max(std::string_view kind, int64_t n) {
  if (!has_run()) return;
  if (n > counter(kind)) rules::obj_member(state(), "counters")[std::string(kind)] = n;
  achv_check();
}

int64_t Daily::counter(std::string_view kind) const { return get_int(get_map(state(), "counters"), kind); }

void Daily::daily_ensure() {
  if (!has_run()) return;
  const std::string today = Profile::today_key();
  const Json& daily = get_map(state(), "daily");
  // The day's draw is kept while the date matches; an empty list is drawn again.
  if (get_str(daily, "date") == today && !get_list(daily, "ids").empty()) return;

  // The date alone seeds the draw, so the same day and the same table give the same tasks in every
  // run. The game's own random stream is not touched.
  util::Rng draw(util::fnv1a32(today));
  // The remainder is 0 to 2, so three to five tasks are wanted; a smaller pool lowers that below.
  const size_t want = 3 + draw.next_u32() % 3;
  std::vector<std::string> pool;
  for (const Json& row : _data.table("DAILIES")) {
    const std::string id = get_str(row, "id");
    if (!id.empty()) pool.push_back(id);
  }
  const size_t count = std::min(want, pool.size());
  Json ids = Json::array();
  while (ids.size() < count && !pool.empty()) {
    const size_t at = draw.next_u32() % pool.size();
    ids.push_back(pool[at]);
    // A drawn id leaves the pool, so no entry is drawn twice. The draw depends on the pool's
    // order, so reordering DAILIES changes a day's tasks.
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
  }
  // The counters are copied as the day's starting point: a counter at 12 now and at 15 later means
  // a progress of 3. A new day also clears the finished marks.
  state()["daily"] =
      Json{{"date", today}, {"ids", std::move(ids)}, {"base", get_map(state(), "counters")}, {"done", Json::object()}};
}

Json Daily::daily_list() {
  daily_ensure();
  Json rows = Json::array();
  const Json daily = get_map(state(), "daily");
  for (const Json& id : get_list(daily, "ids")) {
    // An id that is not a string, or that the catalogue no longer knows, gets no row.
    const Json& row = _data.daily(id.is_string() ? id.get<std::string>() : std::string());
    if (row.empty()) continue;
    const std::string kind = get_str(row, "kind");
    const int64_t target = get_int(row, "target", 1);
    // Progress stays between 0 and the target: base 10, counter 17 and target 5 show 5. The upper
    // bound is kept from going negative because std::clamp needs its low bound not to exceed its
    // high one.
    const int64_t cur =
        std::clamp<int64_t>(counter(kind) - get_int(get_map(daily, "base"), kind), 0, std::max<int64_t>(0, target));
    rows.push_back(Json{{"id", get_str(row, "id")},
                        {"name", get_str(row, "name")},
                        {"desc", get_str(row, "desc")},
                        {"cur", cur},
                        {"target", target},
                        {"done", util::get_bool(get_map(daily, "done"), get_str(row, "id"))},
                        {"money", get_int(row, "money")},
                        {"exp", get_int(row, "exp")}});
  }
  return rows;
}

// May draw the day's tasks first, which is why this count is not const.
int64_t Daily::daily_done_count() {
  daily_ensure();
  const Json& daily = get_map(state(), "daily");
  int64_t n = 0;
  for (const Json& id : get_list(daily, "ids"))
    if (id.is_string() && util::get_bool(get_map(daily, "done"), id.get<std::string>())) ++n;
  return n;
}

void Daily::daily_progress(std::string_view kind) {
  if (!has_run()) return;
  daily_ensure();
  // The ids are copied and the record is fetched anew in each round, since paying a task changes
  // the run's state while the loop is under way.
  const Json ids = get_list(get_map(state(), "daily"), "ids");
  bool any = false;
  for (const Json& entry : ids) {
    if (!entry.is_string()) continue;
    const std::string id = entry.get<std::string>();
    const Json& daily = get_map(state(), "daily");
    if (util::get_bool(get_map(daily, "done"), id)) continue;
    const Json& row = _data.daily(id);
    if (row.empty() || get_str(row, "kind") != kind) continue;
    if (counter(kind) - get_int(get_map(daily, "base"), kind) < get_int(row, "target", 1)) continue;
    // Marked done before it is paid, so that an act tracked during the payment can't pay the same
    // task twice.
    rules::obj_member(rules::obj_member(state(), "daily"), "done")[id] = true;
    grant_daily(row);
    any = true;
  }
  if (any) changed();
}

void Daily::grant_daily(const Json& row) {
  if (!has_run()) return;
  const int64_t money = get_int(row, "money");
  const int64_t exp_gain = get_int(row, "exp");
  if (money > 0) _game.add_money(money);
  if (exp_gain > 0) _game.gain_exp(exp_gain);
  // Raised directly instead of through track, so finishing a task does not start another round of
  // task checks. When the task was paid from track, the achievement check that follows there sees
  // the new value.
  rules::obj_member(state(), "counters")["daily"] = util::sat_add(counter("daily"), 1);
  const std::string name = get_str(row, "name");
  _game.add_log(util::fmt("每日任务完成：「%s」（银两 +%d、修为 +%d）。", name, money, exp_gain));
  if (get_int(row, "ap") > 0) _game.ap_gain(get_int(row, "ap"), "每日任务");
  toast(util::fmt("每日任务完成：%s", name), "ok");
}

std::string Daily::daily_tip() {
  daily_ensure();
  return util::fmt("今日 %d 条，已完成 %d 条。", size_of(util::at(get_map(state(), "daily"), "ids")),
                   daily_done_count());
}

int64_t Daily::seclude_cost() const { return _game.ap_price("seclude"); }

OpResult Daily::seclude() {
  if (!has_run()) return op_refuse("尚未开局");
  _game.resolve_downed();
  if (!_game.ap_can("seclude")) return op_refuse("行动力不足", _game.ap_hint());
  // The payment's own answer is checked as well, so no reward is given unless the points were
  // really taken.
  if (!_game.ap_pay("seclude")) return op_refuse("行动力不足", _game.ap_hint());
  // Level 5 at realm index 2 gives 18 + 40 + 40 = 98. The sum is fixed before it is paid, so a
  // level gained from it does not raise it.
  const int64_t gain = 18 + 8 * _game.level() + 20 * _game.growth().realm_idx();
  _game.gain_exp(gain);
  // The maxima are read after the experience is paid, so a raised maximum counts: 15 percent of
  // 200 restores 30.
  _game.restore_hp(util::round_half_away(static_cast<double>(_game.max_hp()) * 0.15));
  _game.restore_mp(util::round_half_away(static_cast<double>(_game.max_mp()) * 0.25));
  _game.add_log(util::fmt("你闭关吐纳，心无旁骛。修为 +%d，气血内力略复。", gain));
  // Tracked before the autosave, so that a task or achievement met by this act is in the saved
  // run.
  track("seclude");
  changed();
  _game.autosave("闭关");
  return op_ok(Json{{"exp", gain}});
}

// Some kinds read a counter and others measure the run or the profile as it stands, so those need
// no tracking. An unknown kind gives 0, which stays below the default target of 1.
int64_t Daily::achv_progress(const Json& a) const {
  const std::string kind = get_str(a, "kind");
  if (kind == "win" || kind == "choice" || kind == "daily" || kind == "challenge") return counter(kind);
  if (kind == "art") return size_of(util::at(state(), "arts"));
  if (kind == "realm") return _game.growth().realm_idx();
  if (kind == "explore_nodes") return size_of(util::at(state(), "explored"));
  if (kind == "custom") return size_of(util::at(state(), "custom_arts"));
  if (kind == "ending") return _game.ports().profile ? _game.ports().profile->endings_count() : 0;
  if (kind == "signin")
    return _game.ports().profile ? get_int(get_map(_game.ports().profile->data, "signin"), "total") : 0;
  if (kind == "companion") return size_of(util::at(state(), "companions"));
  if (kind == "home") return _game.home().home_total();
  if (kind == "pet") return _game.pet().pet_lv();
  if (kind == "endless_max") return get_int(get_map(state(), "endless"), "best");
  if (kind == "codex") return _game.codex().codex_count();
  if (kind == "jiang") return _game.jiang_stage();
  return 0;
}

bool Daily::achv_met(const Json& a) const { return achv_progress(a) >= get_int(a, "target", 1); }

void Daily::achv_check() {
  if (!has_run() || !_game.ports().profile) return;
  for (const Json& row : _data.table("ACHIEVEMENTS")) {
    const std::string id = get_str(row, "id");
    // The profile is asked before the progress is worked out, so an achievement it already holds
    // is not paid again in a later run.
    if (id.empty() || _game.ports().profile->achv_has(id) || !achv_met(row)) continue;
    // Unlocked first and paid only if the profile accepts it; a check set off by the reward then
    // finds it already held.
    if (_game.ports().profile->achv_unlock(id)) grant_achv(row);
  }
}

void Daily::grant_achv(const Json& a) {
  if (!has_run()) return;
  if (get_int(a, "money") > 0) _game.add_money(get_int(a, "money"));
  if (get_int(a, "exp") > 0) _game.gain_exp(get_int(a, "exp"));
  const std::string item = get_str(a, "item");
  if (!item.empty()) _game.add_item(item, 1);
  _game.add_log(util::fmt("达成成就「%s」——%s。", get_str(a, "name"), get_str(a, "desc")));
  toast(util::fmt("达成成就：%s", get_str(a, "name")), "ok");
}

void Daily::grant_signin(const Json& row) {
  if (!has_run()) return;
  if (get_int(row, "money") > 0) _game.add_money(get_int(row, "money"));
  if (get_int(row, "exp") > 0) _game.gain_exp(get_int(row, "exp"));
  for (const Json& pair : get_list(row, "items")) {
    // An item entry is a pair of id and amount; one that is too short or lacks a text id is
    // skipped, and the rest are still paid.
    if (!pair.is_array() || pair.size() < 2 || !pair.front().is_string()) continue;
    _game.add_item(pair.front().get<std::string>(), util::as_int(pair.at(1)));
  }
  _game.add_log(util::fmt("签到第 %d 日：%s。", get_int(row, "day"), get_str(row, "label")));
  if (get_int(row, "ap") > 0) _game.ap_gain(get_int(row, "ap"));
  // Asked for here because this reward does not pass through track, and sign-ins have an
  // achievement kind of their own.
  achv_check();
  changed();
}

// Raises the amounts inside `p` itself, so the caller can read what was paid: 50 experience with a
// bonus of 0.25 becomes 62.5, rounded to 63. Without a run the amounts stay as they came and
// nothing is paid.
void Daily::grant_idle(Json& p) {
  const double bonus = has_run() ? _game.home().home_bonus("idle") : 0.0;
  if (bonus > 0.0 && p.is_object()) {
    p["exp"] = util::round_half_away(static_cast<double>(get_int(p, "exp")) * (1.0 + bonus));
    p["money"] = util::round_half_away(static_cast<double>(get_int(p, "money")) * (1.0 + bonus));
  }
  if (!has_run()) return;
  const int64_t exp_gain = get_int(p, "exp");
  const int64_t money = get_int(p, "money");
  if (exp_gain > 0) _game.gain_exp(exp_gain);
  if (money > 0) _game.add_money(money);
  _game.add_log(util::fmt("挂机修炼所得：修为 +%d、银两 +%d。", exp_gain, money));
  changed();
}

std::pair<int64_t, int64_t> Daily::grant_idle_claim(int64_t exp, int64_t money) {
  if (!has_run()) return {0, 0};
  // Negative claims count as zero, so a claim can't take anything away. The map is then changed by
  // grant_idle, and the returned pair is the sum after the home bonus, not the sum asked for.
  Json p = {{"exp", std::max<int64_t>(0, exp)}, {"money", std::max<int64_t>(0, money)}};
  grant_idle(p);
  _game.autosave("挂机");
  return {get_int(p, "exp"), get_int(p, "money")};
}

}  // namespace yc::topic
