/*
 * Plays the daily-return systems on a live game (action points, tasks, idle income, sign-in,
 * achievements, endings, new game plus) and adds a finding wherever the outcome differs from the
 * design. check_retention compares the tables first, then starts a run and passes the same
 * GameState, Profile and Findings through one scenario after another. Time is staged by writing
 * timestamps and dates into the run or the profile, after which the real methods are called. Some
 * scenarios lean on what an earlier one left behind, so their order matters. The profile is copied
 * at the start and restored at the end, while the run is replaced by a fresh one.
 */
#include "selfcheck/play_checks.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_arts.h"
#include "game/game_state_combat.h"
#include "game/game_state_daily.h"
#include "game/game_state_growth.h"
#include "game/game_state_travel.h"
#include "game/profile.h"
#include "rules/run.h"
#include "selfcheck/check_support.h"
#include "util/clock.h"
#include "util/fmt.h"

namespace yc::selfcheck {
using util::fmt;
using util::get_bool;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_num;
using util::get_str;

namespace {
// One expected table entry. The key is a borrowed pointer, which suits the string literals passed
// in this file.
struct Want {
  const char* key;
  int64_t value;
};

// True when every key holds its design value (a missing key reads -1 and fails).
bool holds(const Json& table, std::initializer_list<Want> wants) {
  return std::all_of(wants.begin(), wants.end(), [&](const Want& w) { return get_int(table, w.key, -1) == w.value; });
}

// An answer's `ok`, read with the given default when it has none.
bool ok_or(const Json& r, bool def) { return util::at(r, "ok").is_boolean() ? util::as_bool(util::at(r, "ok")) : def; }

// A done record may be a map from id to bool or a plain list of ids. A map entry set to false
// counts as not done, and a value of another type holds nothing.
bool list_or_map_holds(const Json& v, const std::string& id) {
  if (v.is_object()) return get_bool(v, id);
  if (v.is_array())
    for (const Json& e : v)
      if (util::to_text(e) == id) return true;
  return false;
}

// The experience a run has gathered, across level-ups.
int64_t progress(const GameState& g) { return g.level() * 100000 + g.growth().exp(); }

// Reads the catalogue tables without touching a run. The expected numbers are written out here, so
// a balance change in the data has to be made here as well. A mismatch prints the whole table,
// because holds does not tell which key failed.
void design_values(const Data& d, Findings& out) {
  const Json& ap = d.table("AP");
  if (!holds(ap, {{"start", 30}, {"cap", 60}, {"per_min", 20}, {"offline_hours", 20}, {"reserve_cap", 30}}))
    out.push_back(fmt("行动点配置应为 初 30 / 上限 60 / 每 20 分钟 1 点 / 离线 20 小时 / 储备 30，实际 %s",
                      util::to_text(ap)));
  if (!holds(ap, {{"level_up", 10},
                  {"realm_break", 20},
                  {"login_daily", 10},
                  {"early_days", 3},
                  {"early_daily", 20},
                  {"signin7", 30}}))
    out.push_back(fmt("行动点的升级 / 破境 / 登录 / 新手期 / 签到 7 天口径不符：%s", util::to_text(ap)));
  const Json& cost = d.table("AP_COST");
  if (!holds(
          cost,
          {{"travel_near", 1}, {"travel_far", 2}, {"seclude", 3}, {"create_art", 5}, {"combat_boss", 3}, {"spar", 0}}))
    out.push_back(fmt("行动点定价表不符：%s", util::to_text(cost)));
  const Json& idle = d.table("IDLE");
  if (!holds(idle, {{"exp_per_hour", 10}, {"money_per_hour", 5}, {"cap_hours", 12}}))
    out.push_back(fmt("挂机配置应为每小时修为 10 / 银两 5 / 上限 12 小时，实际 %s", util::to_text(idle)));
  // The comparison is on the whole array, so a missing, doubled or swapped day fails as well as a
  // wrong number.
  Json days = Json::array();
  for (const Json& row : d.table("SIGNIN")) days.push_back(util::at(row, "day"));
  if (days != Json::array({1, 2, 3, 4, 5, 6, 7}))
    out.push_back(fmt("签到天数应恰为 1～7，实际 %s", util::to_text(days)));
}

// Writes the regeneration fields of one case.
void stage_ap(GameState& g, std::initializer_list<std::pair<const char*, Json>> fields) {
  for (const auto& [k, v] : fields) set_run_field(g, k, v);
}

// Each case stages its fields, calls the method and compares the total. Fields that a case does
// not write carry over from the one before, so the cases cannot be reordered freely.
void regeneration(GameState& g, int64_t now, const std::string& today, Findings& out) {
  const Json& ap_rules = g.data().table("AP");
  const int64_t cap = get_int(ap_rules, "cap", 60);
  // Three hours are 180 minutes, or 9 points at one per 20 minutes, so 5 becomes 14. Setting
  // ap_date to today keeps the new-day grant out of the sum.
  stage_ap(g, {{"ap", 5}, {"reserve", 0}, {"ap_ts", now - 3 * 3600}, {"ap_date", today}});
  g.refresh_ap();
  if (g.ap() != 14) out.push_back(fmt("行动点每 20 分钟恢复不对：5 点过 3 小时应为 14，实际 %d", g.ap()));
  // Of the 60 hours away, 20 count. At 3 points an hour that is 60, which fills the cap from 0
  // exactly and must leave the reserve at 0.
  stage_ap(g, {{"ap", 0}, {"reserve", 0}, {"ap_ts", now - 60 * 3600}, {"ap_date", today}});
  g.refresh_ap();
  if (g.ap() != cap || g.ap_reserve() != 0)
    out.push_back(fmt("离线结算不对：0 点离线 60 小时应只按 20 小时结算，满 %d 且不溢出，实际 %d／%d", cap, g.ap(),
                      g.ap_reserve()));
  // From 55 of 60, a gain of 20 puts 5 into the points and the other 15 into the reserve.
  stage_ap(g, {{"ap", cap - 5}, {"reserve", 0}});
  g.ap_gain(20, "自检");
  if (g.ap() != cap || g.ap_reserve() != 15) out.push_back(fmt("行动点溢出未转储备点：%d／%d", g.ap(), g.ap_reserve()));
  // A reserve of 3 would cover the price of 3 for seclude, so the refusal has to come from the
  // kind of action and not from a shortage.
  stage_ap(g, {{"ap", 0}, {"reserve", 3}});
  if (!g.ap_can("rumor") || g.ap_can("seclude")) out.push_back("储备点应能付打听、不能付闭关");
  // An old ap_date makes this a new day, ap_ts at now leaves no time to regenerate, and a
  // created_date of today puts the run in its early days. What remains is the two grants: 3 + 10 +
  // 20 = 33.
  stage_ap(g, {{"reserve", 0}, {"ap", 3}, {"ap_date", "1970-01-01"}, {"ap_ts", now}, {"created_date", today}});
  g.refresh_ap();
  if (g.ap() != 3 + get_int(ap_rules, "login_daily") + get_int(ap_rules, "early_daily"))
    out.push_back(fmt("跨日补发不对（前 3 天）：3 + 10 + 20 应为 33，实际 %d", g.ap()));
  // A run created in 2020 is past its early days, so just the login grant is due: 3 + 10 = 13.
  stage_ap(g, {{"ap", 3}, {"reserve", 0}, {"ap_date", "1970-01-01"}, {"ap_ts", now}, {"created_date", "2020-01-01"}});
  g.refresh_ap();
  if (g.ap() != 3 + get_int(ap_rules, "login_daily"))
    out.push_back(fmt("跨日补发不对（非新手期）：3 + 10 应为 13，实际 %d", g.ap()));
  stage_ap(g, {{"created_date", today}});
  if (g.ap_hint().find("分钟") == std::string::npos) out.push_back("行动点用尽时没有给出「约 N 分钟后自回」一类提示");
  // A timestamp ahead of now is what a clock set back looks like. The elapsed time is negative and
  // must neither add nor take points.
  stage_ap(g, {{"ap", 10}, {"ap_ts", now + 99999}, {"ap_date", today}});
  g.refresh_ap();
  if (g.ap() != 10) out.push_back(fmt("系统时间被往回改时行动点不应增长，实际 %d", g.ap()));
  // The reserve is still 0 from the cases above, so nothing can cover the 3 points and the total
  // has to stop at 0.
  stage_ap(g, {{"ap", 0}});
  g.spend_ap(3);
  if (g.ap() < 0) out.push_back("行动点被扣成负数");
}

// Relies on regeneration having left the reserve at 0, since just the points are cleared before
// exploring.
void without_points(GameState& g, Findings& out) {
  stage_ap(g, {{"ap", 0}});
  const Json ex = g.travel().explore();
  // The default for a missing ok is the one that fails the check: true where the action must be
  // refused, and false for meditate below, where it must succeed.
  if (ok_or(ex, true) || get_str(ex, "hint").empty()) out.push_back("行动点用尽仍能探索，或没有给出提示");
  if (ok_or(g.daily().seclude(), true)) out.push_back("行动点用尽仍能闭关");
  stage_ap(g, {{"reserve", 0}});
  if (!ok_or(g.meditate(), false)) out.push_back("行动点用尽时打坐（静候）被挡住，玩家会卡死");
}

void daily_tasks(GameState& g, Profile& p, const std::string& today, Findings& out) {
  // An empty daily record makes daily_ensure draw a new set, whatever the run held before.
  stage_ap(g, {{"ap", 40}, {"daily", Json::object()}});
  g.daily().daily_ensure();
  // This is a copy and not a reference, so the first draw can still be compared after daily_ensure
  // has run again.
  const Json ids = get_list(get_map(g.run_state(), "daily"), "ids");
  if (ids.size() < 3 || ids.size() > 5)
    out.push_back(fmt("每日任务条数应在 3～5，实际 %d", static_cast<int64_t>(ids.size())));
  std::set<std::string> seen;
  for (const Json& v : ids) {
    const std::string id = util::to_text(v);
    if (g.data().daily(id).empty()) out.push_back(fmt("每日任务「%s」在 DAILIES 里不存在", id));
    if (!seen.insert(id).second) out.push_back(fmt("同一天出现重复的每日任务：%s", id));
  }
  g.daily().daily_ensure();
  if (get_list(get_map(g.run_state(), "daily"), "ids") != ids) out.push_back("同一天内每日任务被重新抽取，应当稳定");
  // Ageing just the date forces a new day. The check is on the date that daily_ensure writes, not
  // on the ids.
  rules::obj_member(g.run_state(), "daily")["date"] = "1970-01-01";
  g.daily().daily_ensure();
  if (get_str(get_map(g.run_state(), "daily"), "date") == "1970-01-01") out.push_back("跨天后每日任务没有刷新");

  // One known task replaces the drawn set. Its base is the present win counter, so with 4 wins on
  // record the fifth is the first to count toward it.
  set_run_field(g, "daily",
                Json{{"date", today},
                     {"ids", Json::array({"d_win"})},
                     {"base", Json{{"win", g.daily().counter("win")}}},
                     {"done", Json::object()}});
  // A first win already on record pays no achievement beside the daily task.
  rules::obj_member(p.data, "achv")["a_first"] = "自检";
  // progress weights the level by 100000, so a level-up that lowers exp still reads as a gain:
  // level 2 with 30 gives 200030, above level 1 with 950 at 100950.
  const int64_t money = g.player_money(), exp = progress(g);
  g.track("win");
  if (!list_or_map_holds(util::at(get_map(g.run_state(), "daily"), "done"), "d_win"))
    out.push_back("每日任务「打一场胜仗」在胜利后没有结算");
  // The money must match exactly, so a second payout from the same win would be reported too.
  // Experience merely has to rise.
  if (g.player_money() != money + get_int(g.data().daily("d_win"), "money")) out.push_back("每日任务银两奖励没有到账");
  if (progress(g) <= exp) out.push_back("每日任务修为奖励没有到账");
  if (g.daily().daily_done_count() != 1) out.push_back("每日任务完成计数不对");
}

void idle_income(GameState& g, Profile& p, int64_t now, Findings& out) {
  const Json& idle = g.data().table("IDLE");
  const int64_t cap = get_int(idle, "cap_hours");
  // The tick lies 20 hours back and the cap is 12, so 12 hours and 12 × 10 = 120 experience are
  // expected. The tolerance on the hours allows for floating-point rounding.
  p.data["idle"] = Json{{"accrued", 0.0}, {"tick", static_cast<double>(now - 20 * 3600)}};
  Json pending = p.idle_pending();
  if (std::fabs(get_num(pending, "hours") - static_cast<double>(cap)) > 0.05)
    out.push_back(fmt("挂机未按 %d 小时封顶，实际 %.1f 小时", cap, get_num(pending, "hours")));
  if (get_int(pending, "exp") != cap * get_int(idle, "exp_per_hour"))
    out.push_back(fmt("挂机修为应为 %d，实际 %d", cap * get_int(idle, "exp_per_hour"), get_int(pending, "exp")));
  const int64_t money = g.player_money();
  // Paying the run and clearing the profile's record are separate calls. The pending amount is
  // read once, before the claim, and serves both the grant and the expected money.
  g.daily().grant_idle(pending);
  if (g.player_money() != money + get_int(pending, "money")) out.push_back("挂机银两没有入账");
  p.idle_claim();
  if (get_bool(p.idle_pending(), "claimable")) out.push_back("挂机收益领取后仍处于可领取状态");
  // The tick lies an hour ahead of now. The 5 already accrued must not grow, and the limit of 6
  // leaves a small margin.
  p.data["idle"] = Json{{"accrued", 5.0}, {"tick", static_cast<double>(now + 3600)}};
  const double sec = get_num(p.idle_pending(), "sec");
  if (sec > 6.0) out.push_back(fmt("系统时间被往回改时挂机收益不应增长，实际 %.1f 秒", sec));
  p.data["idle"] = Json{{"accrued", 0.0}, {"tick", static_cast<double>(now)}};
}

Json blank_signin() { return Json{{"streak", 0}, {"last", ""}, {"total", 0}}; }

void signin(GameState& g, Profile& p, Findings& out) {
  p.data["signin"] = blank_signin();
  Json s = p.signin_state();
  if (!get_bool(s, "can") || get_int(s, "day") != 1)
    out.push_back(fmt("首次签到应可领且为第 1 日，实际 day=%d can=%s", get_int(s, "day"),
                      get_bool(s, "can") ? "true" : "false"));
  // The claim is recorded in the profile and returns the day's row. The goods reach the run
  // through grant_signin, which is called just when the claim succeeded.
  const Json claim = p.signin_claim();
  if (!get_bool(claim, "ok") || get_int(claim, "day") != 1) out.push_back("第一天签到失败");
  if (get_bool(claim, "ok")) g.daily().grant_signin(get_map(claim, "row"));
  if (get_bool(p.signin_state(), "can")) out.push_back("同一天可以重复签到");
  // The claim above left a streak of 1, so a last sign-in dated yesterday makes day 2 due.
  p.data["signin"]["last"] = Profile::yesterday_key();
  if (get_int(p.signin_state(), "day") != 2)
    out.push_back(fmt("连续第二天应为第 2 日，实际第 %d 日", get_int(p.signin_state(), "day")));
  // An unbroken streak of 5 would make day 6 due. The old date breaks it, so the count starts
  // again at day 1.
  p.data["signin"]["streak"] = 5;
  p.data["signin"]["last"] = "1970-01-01";
  if (get_int(p.signin_state(), "day") != 1)
    out.push_back(fmt("断签后应从第 1 日重来，实际第 %d 日", get_int(p.signin_state(), "day")));
  const Json& rows = g.data().table("SIGNIN");
  bool rare = false;
  // Index 6 is the seventh day. With a shorter table the loop is skipped and the finding below is
  // raised, instead of a read past the end.
  if (rows.is_array() && rows.size() >= 7)
    for (const Json& it : get_list(rows[6], "items")) {
      // An item entry is either a list that starts with the id or the bare id.
      const std::string id = it.is_array() && !it.empty() ? util::to_text(it[0]) : util::to_text(it);
      if (id == "yuntie" || get_str(g.data().item(id), "quality") == "绝世") rare = true;
    }
  if (!rare) out.push_back("七日签到没有稀有物品");
  p.data["signin"] = blank_signin();
}

// Kinds that an achievement may use. A new kind in the table must be added here too, or its
// achievements are reported as unrecognised.
const std::vector<std::string>& achievement_kinds() {
  static const std::vector<std::string> k = {"win",       "art",         "realm",  "explore_nodes", "custom", "choice",
                                             "ending",    "daily",       "signin", "companion",     "home",   "pet",
                                             "challenge", "endless_max", "codex",  "jiang"};
  return k;
}

void achievements(GameState& g, Profile& p, Findings& out) {
  std::set<std::string> seen;
  for (const Json& a : g.data().table("ACHIEVEMENTS")) {
    const std::string id = get_str(a, "id"), kind = get_str(a, "kind");
    const std::string name = get_str(a, "name").empty() ? id : get_str(a, "name");
    if (!seen.insert(id).second) out.push_back(fmt("成就 id 重复：%s", id));
    const auto& kinds = achievement_kinds();
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
      out.push_back(fmt("成就「%s」的 kind「%s」无法识别", name, kind));
    if (get_int(a, "target") <= 0) out.push_back(fmt("成就「%s」的目标值不合理：%d", name, get_int(a, "target")));
  }
  // daily_tasks put a_first on record and tracked a win. Both traces are cleared, so the next win
  // is the first one again.
  rules::obj_member(p.data, "achv").erase("a_first");
  rules::obj_member(g.run_state(), "counters")["win"] = 0;
  g.achv_check();
  g.track("win");
  if (!p.achv_has("a_first")) out.push_back("成就「初出茅庐」没有在首胜后解锁");
  // Nothing has progressed since the count was taken, so another achv_check must leave it
  // unchanged.
  const int64_t n = p.achv_count();
  g.achv_check();
  if (p.achv_count() != n) out.push_back("成就被重复解锁或重复发奖");
}

void endings(GameState& g, Profile& p, Findings& out) {
  for (const Json& e : g.data().table("ENDINGS"))
    if (get_str(e, "cond").empty() || get_str(e, "hint").empty())
      out.push_back(fmt("结局「%s」缺少条件或触发提示", get_str(e, "name")));
  // Starting from an empty set leaves guiyin as the one ending unlocked, which must be enough to
  // open new game plus.
  p.data["endings"] = Json::object();
  p.unlock_ending("guiyin");
  if (!p.ending_unlocked("guiyin")) out.push_back("结局图鉴没有记下解锁");
  if (!p.save_profile()) out.push_back("档案写入失败");
  if (!p.ngplus_available()) out.push_back("解锁 1 个结局后应当开启新游戏+");
}

void new_game_plus(GameState& g, Findings& out) {
  g.new_game("传承自检", "剑客");
  g.skip_tutorial();
  g.arts().learn_art("wanjian");
  rules::obj_member(rules::obj_member(g.run_state(), "arts"), "wanjian")["pro"] = 90;
  // The old purse holds just 10, so a larger NGPLUS amount cannot be reached by carrying the old
  // money over.
  set_player_field(g, "money", 10);
  g.new_game_plus("传承二世", "剑客");
  const Json& ng = g.data().table("NGPLUS");
  // Taken after new_game_plus, so that the reference looks into the second run and not the one it
  // replaced.
  const Json& arts = get_map(g.run_state(), "arts");
  if (g.player_money() < get_int(ng, "money")) out.push_back("新游戏+ 没有继承银两");
  if (!arts.contains("wanjian")) out.push_back("新游戏+ 没有继承熟练度最高的武学");
  if (static_cast<int64_t>(arts.size()) > get_int(ng, "arts_max"))
    out.push_back(fmt("新游戏+ 继承的武学超过 %d 门", get_int(ng, "arts_max")));
  if (get_map(g.run_state(), "flags").contains("m1_done") || get_int(g.run_state(), "plot") != 0)
    out.push_back("新游戏+ 应当重置剧情，实际带着旧 Flag 或旧进度");
  if (get_bool(g.run_state(), "ended")) out.push_back("新游戏+ 应当重置结局状态");

  // An hour of idling may pay at most as much as one bandit fight. The comparison is skipped when
  // no bandit can be built.
  const Json foe = g.combat().enemy_for("bandit");
  const int64_t idle_money = get_int(g.data().table("IDLE"), "money_per_hour");
  if (!foe.empty() && idle_money > get_int(foe, "money"))
    out.push_back(fmt("挂机一小时银两（%d）高于一级一场战斗（%d），挂机会压过主动玩法", idle_money,
                      get_int(foe, "money")));
}
}  // namespace

Findings check_retention(GameState& g, Profile& p) {
  Findings out;
  const Json kept = p.data;
  design_values(g.data(), out);
  g.new_game("留存自检", "剑客");
  g.skip_tutorial();
  const int64_t start = get_int(g.data().table("AP"), "start", 30);
  if (g.ap() != start) out.push_back(fmt("开局行动点应为 %d，实际 %d", start, g.ap()));
  // One reading of clock and date serves the scenarios, so their staged times are measured from
  // the same moment.
  const int64_t now = util::game_clock().unix_now();
  const std::string today = Profile::today_key();
  regeneration(g, now, today, out);
  without_points(g, out);
  daily_tasks(g, p, today, out);
  idle_income(g, p, now, out);
  signin(g, p, out);
  achievements(g, p, out);
  endings(g, p, out);
  new_game_plus(g, out);
  // Restoring has to wait for the last scenario, and the save must follow it because endings wrote
  // the staged profile to disk.
  p.data = kept;
  p.save_profile();
  g.new_game("验余侠", "剑客");
  g.skip_tutorial();
  return out;
}

}  // namespace yc::selfcheck
