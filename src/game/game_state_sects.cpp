// Sect membership, and where money and contribution turn into goods and rest: the daily quota
// and thinning rewards of sect tasks and the task a sect offers, the shop, the inn's two stays
// and the sect shop.
#include "game/game_state_sects.h"

#include <algorithm>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_story.h"
#include "game/game_state_travel.h"
#include "game/profile.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::topic {
using util::fmt;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;

namespace {

// The empty date can never equal today's key, so a blank record is stamped with the day on the
// first read through sect_task_day.
Json blank_sect_day() { return Json{{"date", ""}, {"n", 0}}; }

// Linear search in which the first row with the id wins. The pointer refers into the table itself,
// and null means no such row.
const Json* row_with_id(const Json& table, std::string_view id) {
  for (const Json& row : table)
    if (row.is_object() && get_str(row, "id") == id) return &row;
  return nullptr;
}

}  // namespace

// Returns a live reference, so a write through it changes the run. The day rolls over lazily: the
// first call on a new date resets the count, and no other step has to run at midnight.
Json& Sects::sect_task_day() {
  // Without a run the method must not index state(), because that would insert a key and has_run()
  // would then read true. The scratch record is blanked on each such call, so nothing written to
  // it lasts.
  if (!has_run()) {
    _sect_day_scratch = blank_sect_day();
    return _sect_day_scratch;
  }
  // Indexing creates the key when it is absent; the check below then turns that null, or any other
  // non-object, into a blank record.
  Json& rec = state()["sect_day"];
  if (!rec.is_object()) rec = blank_sect_day();
  const std::string today = Profile::today_key();
  if (get_str(rec, "date") != today) {
    rec["date"] = today;
    rec["n"] = 0;
  }
  return rec;
}

int64_t Sects::sect_task_done_today() { return std::max<int64_t>(0, get_int(sect_task_day(), "n")); }

// Floored at zero, so a quota lowered in the table below the day's count reads as none left: with
// a daily quota of 10 and 12 done, the result is 0, not -2.
int64_t Sects::sect_task_left() {
  const int64_t daily = get_int(_data.table("SECT_TASK"), "daily", 10);
  return std::max<int64_t>(0, daily - sect_task_done_today());
}

bool Sects::sect_task_ok() { return sect_task_left() > 0; }

// Gives the reward factor for the next task, not the last one done. Each tier is a pair of the
// last ordinal it covers and its factor. With tiers [3, 1.0] and [6, 0.5] and four tasks done, the
// ordinal is 5, the first tier is passed over and the second gives 0.5.
double Sects::sect_task_mult() {
  const int64_t ordinal = util::sat_add(sect_task_done_today(), 1);
  double factor = 1.0;
  for (const Json& tier : get_list(_data.table("SECT_TASK"), "tiers")) {
    if (!tier.is_array() || tier.size() < 2) continue;
    // The factor is kept before the ordinal is tested, so a task beyond the last tier is paid at
    // that tier's rate. The tiers must stand in ascending order, as the first that reaches the
    // ordinal wins.
    factor = util::as_num(tier.at(1), 1.0);
    if (util::as_int(tier.at(0)) >= ordinal) return factor;
  }
  return factor;
}

std::string Sects::sect_task_hint() {
  const int64_t left = sect_task_left();
  if (left <= 0) return "今日十次差事已做满，明日请早。";
  return util::fmt("今日尚可做 %d 次；眼下这一次按 %d%% 结算。", left, util::round_half_away(sect_task_mult() * 100.0));
}

// Picks the task with the highest min_level the player has reached: with tasks at 1, 8 and 16,
// level 10 gets the one at 8. Between equal levels the later row wins. An empty object means that
// no task is open yet.
Json Sects::sect_task(std::string_view sect_id) const {
  const int64_t lv = _game.level();
  const Json* best = nullptr;
  int64_t best_min = 0;
  for (const Json& task : get_list(_data.sect(sect_id), "tasks")) {
    const int64_t min = get_int(task, "min_level", 1);
    if (min > lv || (best && min < best_min)) continue;
    best = &task;
    best_min = min;
  }
  return best ? *best : Json::object();
}

int64_t Sects::sect_task_first_level(std::string_view sect_id) const {
  int64_t first = 0;
  for (const Json& task : get_list(_data.sect(sect_id), "tasks")) {
    // Raised to at least 1 so that 0 stays free to mean that nothing has been found yet.
    const int64_t min = std::max<int64_t>(1, get_int(task, "min_level", 1));
    if (first == 0 || min < first) first = min;
  }
  return first;
}

std::string Sects::sect_task_ap_key(const Json& task) {
  return get_int(task, "min_level", 1) >= SECT_HARD_LEVEL ? "sect_hard" : "sect_easy";
}

// All refusals come before ap_pay, and the fight starts only once the points are paid. The day's
// count is read here but not raised.
OpResult Sects::sect_task_start() {
  if (!has_run()) return op_refuse("尚未开局");
  const std::string sect = get_str(state(), "sect");
  if (sect.empty()) return op_refuse("尚未拜入门派。");
  const Json task = sect_task(sect);
  if (task.empty()) return op_refuse("门中暂无差事。");
  if (_game.level() < get_int(task, "min_level", 1)) return op_refuse("修为尚浅，接不得此差事。");
  if (!sect_task_ok()) return op_refuse(sect_task_hint());
  // The foe is looked up before anything is paid: a task whose foe is gone costs nothing.
  const std::string foe = get_str(task, "enemy");
  // An id that the catalogue does not know counts as a missing foe, just like an empty one.
  if (foe.empty() || _data.enemy(foe).empty()) return op_refuse("差事要会的那人踪迹全无，这一趟去不成。");
  const std::string key = sect_task_ap_key(task);
  if (!_game.ap_can(key))
    return op_refuse(util::fmt("行动点不足：这趟差事需 %d 点。", _game.ap_price(key)), _game.ap_hint());
  if (!_game.ap_pay(key))
    return op_refuse(util::fmt("行动点不足：这趟差事需 %d 点。", _game.ap_price(key)), _game.ap_hint());
  // The second argument travels with the fight and names the sect as it was when the task was
  // taken.
  _game.start_combat(Json(foe), Json{{"type", "sect_task"}, {"sect", sect}, {"enemy_id", foe}});
  return op_ok(Json{{"key", key}});
}

// An unknown shop gives an empty array. Goods that are not strings, or that the catalogue lacks,
// are left out, so each row describes a real item.
Json Sects::shop_items(std::string_view shop_id) const {
  Json rows = Json::array();
  const Json* shop = row_with_id(_data.table("SHOPS"), shop_id);
  if (!shop) return rows;
  for (const Json& good : get_list(*shop, "goods")) {
    if (!good.is_string()) continue;
    const std::string id = good.get<std::string>();
    // The price comes from the item's own record, where buy_item reads it too, so the listed and
    // the charged price agree.
    const Json& item = _data.item(id);
    if (item.empty()) continue;
    rows.push_back(Json{{"id", id},
                        {"name", get_str(item, "name")},
                        {"type", get_str(item, "type")},
                        {"quality", get_str(item, "quality")},
                        {"price", get_int(item, "price")},
                        {"effect", get_str(item, "effect")},
                        {"owned", _game.count_item(id)}});
  }
  return rows;
}

std::string Sects::shop_name(std::string_view shop_id) const {
  const Json* shop = row_with_id(_data.table("SHOPS"), shop_id);
  const std::string name = shop ? get_str(*shop, "name") : std::string();
  return name.empty() ? std::string("铺子") : name;
}

OpResult Sects::buy_item(std::string_view item_id) {
  if (!has_run()) return op_refuse("尚未开局");
  const Json& item = _data.item(item_id);
  if (item.empty()) return op_refuse("无此物");
  const int64_t price = get_int(item, "price");
  // A price of zero or less marks goods that are not for sale; it also keeps add_money(-price)
  // below from ever adding money.
  if (price <= 0) return op_refuse("此物不卖");
  if (_game.player_money() < price) return op_refuse(util::fmt("银两不足（需 %d 文）", price));

  const std::string name = get_str(item, "name", item_id);
  _game.add_money(-price);
  _game.add_item(item_id, 1);
  _game.add_log(util::fmt("你买下「%s」，付银 %d 文。", name, price));
  _game.track("shop");
  changed();
  // The save comes last so that it holds the payment, the item, the log line and the tracked
  // purchase together.
  _game.autosave("买下" + name);
  return op_ok();
}

int64_t Sects::inn_money() const { return get_int(_data.table("INN"), "money_full", 30); }

// The full stay costs money and points and restores everything through inn_rest. The other stay
// costs points only and is an ordinary rest.
OpResult Sects::inn_stay(bool full) {
  if (!has_run()) return op_refuse("尚未开局");
  _game.resolve_downed();
  if (!full) {
    // Travel::rest returns nothing and gives up silently when points are short, so the refusal has
    // to be made here.
    if (!_game.ap_can("rest") || _game.ap() < 1) return op_refuse("行动力不足", _game.ap_hint());
    _game.travel().rest();
    return op_ok();
  }
  const int64_t price = inn_money();
  if (_game.player_money() < price) {
    OpResult r = op_refuse(util::fmt("银两不足（住店需 %d 文）", price));
    r["short"] = "money";
    return r;
  }
  // This must stand before the payment: inn_rest also gives up silently, and the player would
  // otherwise pay for a night that restores nothing.
  if (!_game.ap_can("inn") || _game.ap() < 1) {
    OpResult r = op_refuse("行动力不足", _game.ap_hint());
    r["short"] = "ap";
    return r;
  }
  _game.add_money(-price);
  _game.travel().inn_rest();
  _game.add_log(util::fmt("住店花去 %d 文。", price));
  return op_ok();
}

// Changes nothing, so a page may call it freely. Only the first shop row for the item counts, even
// if a later one is cheaper.
OpResult Sects::sect_buy_gate(std::string_view item_id) const {
  const std::string sect = has_run() ? get_str(state(), "sect") : std::string();
  if (sect.empty()) return op_refuse("尚未投入门派。");
  for (const Json& row : get_list(_data.sect(sect), "shop")) {
    if (get_str(row, "item") != item_id) continue;
    const int64_t price = get_int(row, "contrib");
    if (get_int(state(), "contrib") < price) return op_refuse("贡献不足。");
    return op_ok({{"price", price}});
  }
  return op_refuse("门中不换此物。");
}

bool Sects::buy_from_sect(std::string_view item_id) {
  const OpResult gate = sect_buy_gate(item_id);
  if (!op_succeeded(gate)) return false;
  const int64_t price = get_int(gate, "price");
  // Uses the price the gate checked, so the test and the charge cannot differ: 50 contribution and
  // a price of 30 leave 20.
  state()["contrib"] = get_int(state(), "contrib") - price;
  _game.add_item(item_id, 1);
  _game.add_log(util::fmt("以 %d 贡献换得「%s」。", price, get_str(_data.item(item_id), "name", item_id)));
  changed();
  return true;
}

// Fails while the player still belongs to a sect, so changing sects means calling leave_sect
// first. The day's task record is left alone by both, and the quota already used carries over to
// the new sect.
bool Sects::join_sect(std::string_view sect_id) {
  if (!has_run() || !get_str(state(), "sect").empty()) return false;
  const Json& row = _data.sect(sect_id);
  if (row.empty()) return false;
  state()["sect"] = std::string(sect_id);
  state()["contrib"] = 0;
  _game.story().set_world("sect", _game.story().world("sect") + 5);
  const std::string name = get_str(row, "name", sect_id);
  _game.add_log(fmt(sect_id == "sword" ? "你拜入%s门下。" : "你投入%s门下。", name));
  changed();
  return true;
}

void Sects::leave_sect() {
  if (!has_run() || get_str(state(), "sect").empty()) return;
  // Logged before the membership is cleared, because sect_name() reads it from the run.
  _game.add_log(fmt("你退出了%s。", sect_name()));
  state()["sect"] = "";
  state()["contrib"] = 0;
  changed();
}

std::string Sects::sect_name() const {
  const std::string id = get_str(state(), "sect");
  if (id.empty()) return "无门无派";
  return get_str(_data.sect(id), "name", "无门无派");
}

void Sects::add_contrib(int64_t n) {
  // The saturating sum comes first so that a huge n cannot overflow before the clamp. A negative n
  // takes away but stops at zero: 10 with -15 gives 0.
  state()["contrib"] = std::clamp<int64_t>(util::sat_add(get_int(state(), "contrib"), n), 0, GameState::NUMBER_MAX);
}

}  // namespace yc::topic
