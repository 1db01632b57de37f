/*
 * Prices actions, takes their points from the run's two stores, refills those stores and moves the
 * world clock. ap_pay charges a whole price to `ap`, or to `reserve` for the actions that may use
 * it. Points taken from `ap` go on to pass_phases, which turns each into one phase and rolls
 * weather and term whenever "day" comes round again. Points return through ap_gain, which
 * refresh_ap calls for elapsed time and for the bonuses of a new date. All of it lives in
 * run.state, so rumor and meditate must ask ap_can before they pay, while the daily grants are
 * held back by stored dates.
 */
#include "rules/action_points.h"

#include <QDate>
#include <QString>
#include <algorithm>
#include <cmath>

#include "catalogue/data.h"
#include "rules/progression.h"
#include "rules/stats.h"
#include "rules/story_memory.h"
#include "util/fmt.h"
#include "util/rng.h"
#include "util/text.h"

namespace yc::rules {

using util::at;
using util::get_bool;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;

ApRules ap_rules(const Data& data) {
  const Json& t = data.table("AP");
  ApRules r;
  r.start = get_int(t, "start", r.start);
  r.cap = get_int(t, "cap", r.cap);
  // At least one minute per point, because step_seconds() is a divisor in refresh_ap and
  // ap_next_minutes and a zero from the table would stop both.
  r.per_min = std::max<int64_t>(1, get_int(t, "per_min", r.per_min));
  r.offline_hours = get_int(t, "offline_hours", r.offline_hours);
  r.reserve_cap = get_int(t, "reserve_cap", r.reserve_cap);
  r.early_days = get_int(t, "early_days", r.early_days);
  r.early_daily = get_int(t, "early_daily", r.early_daily);
  r.login_daily = get_int(t, "login_daily", r.login_daily);
  r.level_up = get_int(t, "level_up", r.level_up);
  r.realm_break = get_int(t, "realm_break", r.realm_break);
  r.sect_welfare = get_int(t, "sect_welfare", r.sect_welfare);
  return r;
}

int64_t ap(const Json& state) { return get_int(state, "ap"); }
int64_t ap_reserve(const Json& state) { return get_int(state, "reserve"); }
int64_t ap_max(const Data& data) { return ap_rules(data).cap; }

// Every price is halved until the run's `tutorial_done` flag is set.
double ap_discount(const Json& state) { return get_bool(state, "tutorial_done") ? 1.0 : 0.5; }

// Rounds the discounted price down: a base of 5 costs 2 during the tutorial, and a base of 1 costs
// 0. Zero means free to ap_can and ap_pay, which is also the answer for a table entry that is not
// positive.
int64_t ap_price(const Json& state, const Data& data, std::string_view action) {
  int64_t base = get_int(data.table("AP_COST"), action);
  if (base <= 0) return 0;
  return static_cast<int64_t>(std::floor(static_cast<double>(base) * ap_discount(state)));
}

bool ap_use_reserve(const Data& data, std::string_view action) {
  for (const Json& a : data.table("AP_RESERVE_USE"))
    if (a.is_string() && a.get_ref<const std::string&>() == action) return true;
  return false;
}

// Either store must cover the price alone; they are not added together. At a price of 5, 3 points
// with a reserve of 4 is refused, while 3 with a reserve of 5 passes if the action is listed in
// `AP_RESERVE_USE`.
bool ap_can(const Json& state, const Data& data, std::string_view action) {
  int64_t price = ap_price(state, data, action);
  if (price == 0 || ap(state) >= price) return true;
  return ap_use_reserve(data, action) && ap_reserve(state) >= price;
}

bool ap_ok(const Json& state, int64_t n) { return ap(state) >= n; }

// Repeats the tests of ap_can and changes nothing when it answers false. Only the branch that
// charges `ap` moves the clock.
bool ap_pay(Run& run, std::string_view action) {
  int64_t price = ap_price(run.state, run.data, action);
  if (price == 0) return true;
  if (ap(run.state) >= price) {
    run.state["ap"] = ap(run.state) - price;
    pass_phases(run, price);
    run.notify.emit_ap_changed(-price, 0);
    run.notify.emit_changed();
    return true;
  }
  // The reserve pays the full price and leaves what is in `ap` untouched. No phases pass here, so
  // an action paid this way takes no world time.
  if (ap_use_reserve(run.data, action) && ap_reserve(run.state) >= price) {
    run.state["reserve"] = ap_reserve(run.state) - price;
    add_log(run, util::fmt("行动点不足，动用储备点 %d 点。", price));
    run.notify.emit_ap_changed(0, -price);
    run.notify.emit_changed();
    return true;
  }
  return false;
}

// Takes as much as there is instead of refusing: asked for 5 with 3 left, it spends 3, passes
// three phases and leaves 0. The reserve is not drawn on.
void spend_ap(Run& run, int64_t n) {
  if (n <= 0) return;
  int64_t have = std::max<int64_t>(0, ap(run.state));
  int64_t spent = std::min(n, have);
  run.state["ap"] = have - spent;
  pass_phases(run, spent);
  run.notify.emit_ap_changed(-spent, 0);
  run.notify.emit_changed();
}

int64_t ap_gain(Run& run, int64_t n, std::string_view why) {
  if (!run.has_run() || n <= 0) return 0;
  const ApRules r = ap_rules(run.data);
  // Stored values outside their limits are brought back into range before the sums, so neither the
  // overflow nor the room in the reserve can come out wrong from them.
  int64_t cur = std::clamp<int64_t>(ap(run.state), 0, r.cap);
  int64_t res = std::clamp<int64_t>(ap_reserve(run.state), 0, r.reserve_cap);
  // Bounding the gain also keeps `cur + take` from overflowing on a huge `n`.
  const int64_t take = std::min(n, r.cap + r.reserve_cap);  // anything beyond is lost either way
  // With caps of 60 and 30, a pool of 55, a reserve of 28 and a gain of 10, the pool takes 5, the
  // overflow is 5, the reserve has room for 2 and the last 3 are lost.
  int64_t overflow = std::max<int64_t>(0, cur + take - r.cap);
  int64_t now_ap = std::min(r.cap, cur + take);
  int64_t added = now_ap - cur;
  int64_t to_res = std::min(overflow, r.reserve_cap - res);
  run.state["ap"] = now_ap;
  run.state["reserve"] = res + to_res;
  // Both stores were full, so there is nothing to report. The state has already been written,
  // which keeps the clamped values even then.
  if (added == 0 && to_res == 0) return 0;
  std::string msg = util::fmt("行动点 +%d", added);
  if (to_res > 0) msg += util::fmt("（%d 点转为储备）", to_res);
  add_log(run, why.empty() ? msg + "。" : msg + util::fmt("（%s）。", why));
  run.notify.emit_toast(msg, "ok");
  run.notify.emit_ap_changed(added, to_res);
  run.notify.emit_changed();
  return added;
}

void refresh_ap(Run& run, int64_t now, std::string_view today) {
  if (!run.has_run()) return;
  const ApRules r = ap_rules(run.data);
  const int64_t step = r.step_seconds();
  const double ts = util::get_num(run.state, "ap_ts");
  // A missing stamp, or one later than `now` after the clock was set back, restarts the count from
  // `now` and grants nothing.
  if (ts <= 0.0 || ts > static_cast<double>(now)) {
    run.state["ap_ts"] = static_cast<double>(now);
  } else {
    const int64_t limit = r.offline_hours * 3600;
    double span = static_cast<double>(now) - ts;
    // Time away counts only up to offline_hours; with 20 hours and 20 minutes per point that is at
    // most 60 points.
    bool cut = span > static_cast<double>(limit);
    if (cut) span = static_cast<double>(limit);
    int64_t steps = static_cast<int64_t>(std::floor(span / static_cast<double>(step)));
    if (steps >= 1) {
      // Moves the stamp by whole steps so that the remainder counts towards the next point: 3000
      // seconds at a step of 1200 give 2 points and leave 600 seconds running. After a cut the
      // stamp jumps to `now`, otherwise the excess time would be paid out on the next refresh.
      run.state["ap_ts"] = cut ? static_cast<double>(now) : ts + static_cast<double>(steps * step);
      ap_gain(run, steps, "调息");
    }
  }
  if (get_str(run.state, "ap_date") != today) {
    // Read before the date is overwritten. A run without a stored date only records today and gets
    // no bonuses.
    bool was_set = !get_str(run.state, "ap_date").empty();
    run.state["ap_date"] = std::string(today);
    if (was_set) {
      ap_gain(run, r.login_daily, "每日首次登录");
      if (early_days(run.state, run.data, today)) ap_gain(run, r.early_daily, "初入江湖");
      // sect_welfare keeps its own date, so a share already claimed today is refused there and not
      // paid twice.
      if (!get_str(run.state, "sect").empty()) sect_welfare(run, today);
    }
  }
}

int64_t ap_next_minutes(const Json& state, const Data& data, int64_t now) {
  const ApRules r = ap_rules(data);
  const int64_t step = r.step_seconds();
  const double ts = util::get_num(state, "ap_ts");
  if (ts <= 0.0 || ts > static_cast<double>(now)) return r.per_min;
  int64_t elapsed = static_cast<int64_t>(std::floor(static_cast<double>(now) - ts));
  // Between 1 and `step` seconds remain. With a step of 1200 and 3000 elapsed, 600 are left, and
  // the rounding up below gives 10 minutes; 601 would give 11.
  int64_t left = step - elapsed % step;
  return std::max<int64_t>(1, (left + 59) / 60);
}

namespace {
// Days from 1970-01-01 to a "%04d-%02d-%02d" key, or nothing when the key names no date.
bool epoch_day(std::string_view key, int64_t& out) {
  QDate d = QDate::fromString(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())), Qt::ISODate);
  if (!d.isValid()) return false;
  out = QDate(1970, 1, 1).daysTo(d);
  return true;
}
}  // namespace

// Counts the creation day as the first: with early_days at 3, the dates 0, 1 and 2 days after
// creation qualify. A date that does not parse, or a `today` before the creation date, answers
// false.
bool early_days(const Json& state, const Data& data, std::string_view today) {
  std::string created = get_str(state, "created_date");
  if (created.empty()) return false;
  int64_t c = 0, t = 0;
  if (!epoch_day(created, c) || !epoch_day(today, t) || c <= 0 || t <= 0) return false;
  int64_t between = t - c;
  return between >= 0 && between < ap_rules(data).early_days;
}

std::string ap_hint(const Json& state, const Data& data, int64_t now) {
  return util::fmt("行动点已尽：约 %d 分钟后自然回一点；舆图上可打坐静候一个时辰，或等每日首次登录的 +%d。",
                   ap_next_minutes(state, data, now), ap_rules(data).login_daily);
}

// The enemy outranks the kind of fight: a boss, then an elite by its own flag or by the `ELITE`
// table, sets the price before `type` is looked at. A spar against an elite therefore costs the
// elite price.
int64_t combat_price(const Json& state, const Data& data, const Json& ctx, std::string_view enemy_id) {
  if (!enemy_id.empty()) {
    Json foe = data.enemy(enemy_id);
    if (get_bool(foe, "boss")) return ap_price(state, data, "combat_boss");
    bool elite = get_bool(foe, "elite");
    for (const Json& e : data.table("ELITE"))
      if (e.is_string() && e.get_ref<const std::string&>() == enemy_id) elite = true;
    if (elite) return ap_price(state, data, "combat_elite");
  }
  std::string type = get_str(ctx, "type", "event");
  if (type == "trial" || type == "challenge" || type == "endless") return ap_price(state, data, "combat_elite");
  if (type == "spar") return ap_price(state, data, "spar");
  return ap_price(state, data, "combat_normal");
}

bool pay_combat(Run& run, const Json& ctx, std::string_view enemy_id) {
  int64_t price = combat_price(run.state, run.data, ctx, enemy_id);
  // A free fight is settled here, so neither the points nor the clock move.
  if (price == 0) return true;
  std::string_view action = "combat_normal";
  if (price >= ap_price(run.state, run.data, "combat_boss"))
    action = "combat_boss";
  else if (price >= ap_price(run.state, run.data, "combat_elite"))
    action = "combat_elite";
  return ap_pay(run, action);
}

// Reveals one hidden road touching the current place, or gives money and experience once none is
// left to find there.
Json rumor(Run& run, int64_t now) {
  if (!run.has_run()) return op_refuse("尚未开局");
  if (!ap_can(run.state, run.data, "rumor"))
    return op_refuse("行动点与储备点都不足", ap_hint(run.state, run.data, now));
  // The result needs no check because ap_can has just passed on the same state. Payment stays
  // ahead of the draws below: a new day rolls its weather from the same run.rng, so another order
  // would hand out different numbers.
  ap_pay(run, "rumor");
  const std::string pos = get_str(run.state, "pos");
  const Json& node = run.data.node(pos);
  std::string place = get_str(node, "name", pos);
  if (place.empty()) place = pos;
  for (const Json& e : run.data.table("EDGES")) {
    std::string secret = get_str(e, "hidden");
    // Only edges with a `hidden` id that start or end here count. The first one not yet known, in
    // table order, is revealed and ends the call.
    if (secret.empty() || (get_str(e, "a") != pos && get_str(e, "b") != pos)) continue;
    if (get_map(run.state, "map_secrets").contains(secret)) continue;
    obj_member(run.state, "map_secrets")[secret] = true;
    add_log(run, util::fmt("你在%s听人提起一条暗道，舆图上多了一条路。", place));
    run.notify.emit_changed();
    run.notify.request_autosave("打听");
    return Json{{"ok", true}, {"secret", secret}};
  }
  const int64_t ri = realm_idx(run.state, run.data);
  // The fixed parts grow with the realm index: at index 2, money starts from 8 + 8 = 16 and
  // experience from 4 + 6 = 10, before the random share is added.
  int64_t money = 8 + run.rng.randi_range(0, 17) + 4 * ri;
  int64_t exp = 4 + run.rng.randi_range(0, 7) + 3 * ri;
  add_money(run.state, money);
  gain_exp(run, exp);
  add_log(run, util::fmt("你在%s打听了一圈，得了些零碎消息（银两 +%d、修为 +%d）。", place, money, exp));
  run.notify.emit_changed();
  run.notify.request_autosave("打听");
  return Json{{"ok", true}, {"money", money}, {"exp", exp}};
}

Json sect_welfare(Run& run, std::string_view today) {
  if (!run.has_run()) return op_refuse("尚未开局");
  if (get_str(run.state, "sect").empty()) return op_refuse("尚未拜入门派");
  if (get_str(run.state, "welfare_date") == today) return op_refuse("今日门派福利已领");
  // The date is stored before the points are granted, so that a second call on the same day is
  // refused.
  run.state["welfare_date"] = std::string(today);
  const int64_t n = ap_rules(run.data).sect_welfare;
  ap_gain(run, n, "门派福利");
  add_log(run, "你到门派账房领了今日的例份。");
  run.notify.emit_changed();
  run.notify.request_autosave("门派福利");
  return Json{{"ok", true}, {"ap", n}};
}

// Sits for a price when ap_can allows it, and otherwise waits one phase for free. Only the paid
// sitting heals.
Json meditate(Run& run, int64_t now) {
  if (!run.has_run()) return op_refuse("尚未开局");
  if (ap_can(run.state, run.data, "meditate")) {
    ap_pay(run, "meditate");
    heal_pct(run, 12);
    restore_mp(run, util::round_half_away(static_cast<double>(max_mp(run)) * 0.18));
    add_log(run, "你在原地打坐了一个时辰，气机略顺。");
    // The heal is a change of its own, also when the sitting cost nothing.
    run.notify.emit_changed();
    run.notify.request_autosave("打坐");
    return Json{{"ok", true},       {"free", false},       {"gained", 0},
                {"crossed", false}, {"ap", ap(run.state)}, {"hint", ap_hint(run.state, run.data, now)}};
  }
  // The wait has no points to give pass_phases, so it moves the clock by one phase itself, with
  // the same steps for a new day.
  bool crossed = false;
  std::string next = phase_next(get_str(run.state, "phase"));
  run.state["phase"] = next;
  if (next == "day") {
    run.state["day"] = util::sat_add(get_int(run.state, "day", 1), 1);
    roll_weather(run);
    update_term(run);
    crossed = true;
  }
  int64_t gained = 0;
  // Only an empty pool is given a point. With some points left, though too few for the price,
  // waiting passes time and adds nothing.
  if (ap(run.state) <= 0) gained = ap_gain(run, 1, "静候调息");
  add_log(run, util::fmt("行动点已尽，你在原地静候了一个时辰（约 %d 分钟后自回一点）。",
                         ap_next_minutes(run.state, run.data, now)));
  run.notify.request_autosave("静候");
  run.notify.emit_changed();
  return Json{{"ok", true},         {"free", true},        {"gained", gained},
              {"crossed", crossed}, {"ap", ap(run.state)}, {"hint", ap_hint(run.state, run.data, now)}};
}

// Runs day, night, mid and back to day. An empty or unknown phase also leads to "day", which the
// callers count as a new day.
std::string phase_next(std::string_view p) {
  if (p == "day") return "night";
  if (p == "night") return "mid";
  return "day";
}

namespace {
struct Weight {
  std::string_view id;
  int64_t w;
};
constexpr Weight WEATHER_WEIGHTS[] = {{"sunny", 40}, {"rain", 20}, {"snow", 12}, {"fog", 16}, {"wind", 12}};
// Snow weighs 32 instead of 12 in the term "dongzhi", raising the total from 100 to 120. Both the
// total and the pick go through here so that they agree.
int64_t weight_of(const Weight& w, std::string_view term) {
  return w.w + (w.id == "snow" && term == "dongzhi" ? 20 : 0);
}
// Used when the `TERMS` table is empty; the length must match the fallback of 4 in update_term.
constexpr std::string_view TERM_IDS[] = {"qingming", "duanwu", "midautumn", "dongzhi"};
}  // namespace

int64_t weather_weight_total(std::string_view term) {
  int64_t total = 0;
  for (const Weight& w : WEATHER_WEIGHTS) total += weight_of(w, term);
  return total;
}

// Walks the weights in order: normally 0 to 39 is sunny, 40 to 59 rain, 60 to 71 snow, 72 to 87
// fog and 88 to 99 wind. A roll at or past the total falls back to the first entry.
std::string weather_for_roll(int64_t r, std::string_view term) {
  int64_t sum = 0;
  for (const Weight& w : WEATHER_WEIGHTS) {
    sum += weight_of(w, term);
    if (sum > r) return std::string(w.id);
  }
  return std::string(WEATHER_WEIGHTS[0].id);
}

// Weighs by the term in the state. pass_phases and meditate call this before update_term, so the
// first day of a term is drawn with the weights of the term before it.
void roll_weather(Run& run) {
  std::string term = get_str(run.state, "term");
  int64_t r = run.rng.randi_range(0, weather_weight_total(term) - 1);
  run.state["weather"] = weather_for_roll(r, term);
}

void update_term(Run& run) {
  int64_t day = std::max<int64_t>(1, get_int(run.state, "day", 1));
  const Json& terms = run.data.table("TERMS");
  int64_t n = terms.is_array() && !terms.empty() ? static_cast<int64_t>(terms.size()) : 4;
  // Each term lasts four days: days 1 to 4 give index 0, days 5 to 8 index 1, and with four terms
  // day 17 is back at 0.
  int64_t idx = ((day - 1) / 4) % n;
  std::string id =
      terms.is_array() && !terms.empty() ? get_str(terms[static_cast<size_t>(idx)], "id") : std::string(TERM_IDS[idx]);
  run.state["term"] = id;
}

// Five points from "day" pass night, mid, day, night and mid, so one new day begins. Zero or fewer
// points do nothing.
void pass_phases(Run& run, int64_t points) {
  for (int64_t i = 0; i < points; ++i) {
    std::string next = phase_next(get_str(run.state, "phase"));
    run.state["phase"] = next;
    if (next != "day") continue;
    run.state["day"] = util::sat_add(get_int(run.state, "day", 1), 1);
    roll_weather(run);
    update_term(run);
    add_log(run, util::fmt("新的一日。%s·%s。", term_name(run.state, run.data), weather_name(run.state, run.data)));
    run.notify.request_autosave("新的一日");
  }
}

namespace {
// A missing row and a row without a name both show as a dash, so log lines and labels do not end
// up with a gap.
std::string name_or_dash(const Json& row) {
  std::string n = get_str(row, "name");
  return row.empty() || n.empty() ? std::string("—") : n;
}
}  // namespace

std::string weather_name(const Json& state, const Data& data) {
  return name_or_dash(data.weather(get_str(state, "weather")));
}
std::string term_name(const Json& state, const Data& data) { return name_or_dash(data.term(get_str(state, "term"))); }
std::string phase_name(const Json& state, const Data& data) {
  return name_or_dash(data.phase(get_str(state, "phase")));
}

}  // namespace yc::rules
