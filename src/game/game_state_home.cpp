// The home compound in 江南: four rooms raised level by level for money and a material, each level
// a lasting bonus; lodging places for recruited companions, whose lodging opens one morning scene
// each and makes breakfast richer; breakfast and a rest once per UTC day.
#include "game/game_state_home.h"

#include <algorithm>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_companions.h"
#include "game/profile.h"
#include "rules/labels.h"
#include "rules/run.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::topic {
using util::fmt;
using util::get_bool;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_num;
using util::get_str;

// Keeps the whole compound in the run's "home" map: room levels under their room ids, next to
// "lodge", "home_ev" and the two dates of the daily actions. Rooms, slot rows and daily amounts
// come from the catalogue, and the total of room levels decides how many companions may lodge. A
// lodged companion's scene becomes ready on moving in, home_daily() reports the first one waiting,
// and home_event_begin() uses it up. Actions make their checks before they change anything and
// answer with a refusal text when one fails.
const Json& Home::home_room(std::string_view room_id) const {
  for (const Json& room : get_list(_data.table("HOME"), "rooms"))
    if (!room_id.empty() && get_str(room, "id") == room_id) return room;
  return util::empty_map();
}

// A room never built reads as 0. Levels share the map with "lodge", "home_ev" and the dates, so no
// room may take one of those keys as its id.
int64_t Home::home_level(std::string_view room_id) const { return get_int(get_map(state(), "home"), room_id); }

int64_t Home::home_total() const {
  if (!has_run()) return 0;
  int64_t total = 0;
  // Goes by the catalogue's rooms instead of the map's entries, which keeps the other keys of
  // "home" out of the sum.
  for (const Json& room : get_list(_data.table("HOME"), "rooms"))
    total = util::sat_add(total, home_level(get_str(room, "id")));
  return total;
}

Json Home::home_cost(std::string_view room_id) const {
  const Json& room = home_room(room_id);
  // An unknown room gives an empty object, not a price of zero.
  if (room.empty()) return Json::object();
  const int64_t lv = home_level(room_id);
  const int64_t max = get_int(room, "max", 5);
  const std::string mat = get_str(get_map(room, "base"), "mat");
  // At the top level the price is zero, so callers must look at "full" before treating it as
  // affordable.
  if (lv >= max) return Json{{"money", 0}, {"mat", mat}, {"n", 0}, {"lv", lv}, {"max", max}, {"full", true}};
  // The price rises in a straight line with the current level: base 100 and add 50 make 200 at
  // level 2. The material stays at one piece.
  const int64_t money = get_int(get_map(room, "base"), "money") + get_int(get_map(room, "add"), "money") * lv;
  return Json{{"money", money}, {"mat", mat}, {"n", 1}, {"lv", lv}, {"max", max}, {"full", false}};
}

OpResult Home::home_build(std::string_view room_id) {
  const Json& room = home_room(room_id);
  if (room.empty()) return op_refuse("并无此屋");
  if (!has_run()) return op_refuse("尚未开局");
  const Json cost = home_cost(room_id);
  if (get_bool(cost, "full")) return op_refuse("已经建到顶了");
  // An empty result means the price was paid. This comes after every other check, since nothing
  // past this point refuses.
  if (OpResult short_of = pay_cost(cost); !short_of.empty()) return short_of;
  const std::string id(room_id);
  // Uses the level the price was worked out for, so what was paid and what is built agree.
  rules::obj_member(state(), "home")[id] = util::sat_add(get_int(cost, "lv"), 1);
  const std::string name = rules::name_or_id(room, id);
  side_done(fmt("别院「%s」又添了几分样子。", name), fmt("%s 已建成", name));
  return op_ok();
}

double Home::home_bonus(std::string_view kind) const {
  if (!has_run()) return 0.0;
  auto lv = [this](const char* room) { return static_cast<double>(home_level(room)); };
  // Finished scenes add to study as well: room level 3 and two scenes give 0.18 + 0.02 = 0.20.
  if (kind == "exp") return 0.06 * lv("shufang") + 0.01 * static_cast<double>(home_ev_done_count());
  if (kind == "pill") return 0.08 * lv("danfang");
  if (kind == "art") return 0.12 * lv("yanwu");
  if (kind == "idle") return 0.05 * lv("majiu");
  return 0.0;
}

// Whole-number division: level 1 saves nothing, levels 2 and 3 save 1, level 5 saves 2.
int64_t Home::home_travel_save() const { return has_run() ? home_level("majiu") / 2 : 0; }

const Json& Home::home_lodge_rules() const {
  const Json& rules = _data.table("HOME_LODGE");
  return rules.is_object() ? rules : util::empty_map();
}

int64_t Home::home_slots() const {
  const int64_t total = home_total();
  int64_t n = 0;
  for (const Json& row : get_list(home_lodge_rules(), "slots"))
    if (get_int(row, "need") <= total) n = get_int(row, "n");
  return n;
}

Json Home::home_lodged() const {
  Json ids = Json::array();
  const Json& lodge = get_map(get_map(state(), "home"), "lodge");
  if (lodge.empty()) return ids;
  // The order is that of the catalogue, not of moving in, and it decides whose scene home_daily()
  // offers first.
  for (const Json& row : _data.table("COMPANIONS")) {
    const std::string id = get_str(row, "id");
    if (get_bool(lodge, id)) ids.push_back(id);
  }
  return ids;
}

bool Home::home_is_lodged(std::string_view cid) const {
  return get_bool(get_map(get_map(state(), "home"), "lodge"), cid);
}

OpResult Home::home_lodge(std::string_view cid) {
  if (!has_run()) return op_refuse("尚未开局");
  if (_game.companions().companion_lv(cid) <= 0) return op_refuse("这人还不在你身边");
  if (home_is_lodged(cid)) return op_refuse("已经住进来了");
  const int64_t slots = home_slots();
  // The 6 and 12 in the message are fixed text, while the slot count comes from the catalogue, so
  // a change to the slot rows has to be carried over here.
  if (static_cast<int64_t>(home_lodged().size()) >= slots)
    return op_refuse("别院住不下了", fmt("名额 %d 个；把别院营建到总级 6 / 12 各添一个位置", slots));
  const std::string id(cid);
  rules::obj_member(rules::obj_member(state(), "home"), "lodge")[id] = true;
  // This flag outlasts the stay: home_unlodge() removes only the "lodge" entry, so the flag tells
  // that the companion has lodged at some time.
  rules::obj_member(state(), "flags")["lodge_" + id] = 1;
  const std::string name = rules::name_or_id(_game.companions().companion_row(cid), id);
  side_done(fmt("%s 把行李搬进了别院。", name), fmt("%s 住进了别院", name), false);
  return op_ok();
}

OpResult Home::home_unlodge(std::string_view cid) {
  if (!home_is_lodged(cid)) return op_refuse("本来就没住这儿");
  const std::string id(cid);
  // The "home_ev" entry is kept, so a companion who moves back in does not get the scene a second
  // time.
  rules::obj_member(rules::obj_member(state(), "home"), "lodge").erase(id);
  _game.add_log(fmt("%s 收拾了行李，说改日再来。", rules::name_or_id(_game.companions().companion_row(cid), id)));
  changed();
  _game.save();
  return op_ok();
}

int64_t Home::home_ev_done_count() const {
  return static_cast<int64_t>(get_map(get_map(state(), "home"), "home_ev").size());
}

// The lodging scene as an event row: with its chain label, its place "home" and its gate.
const Json& Home::home_event_of(std::string_view cid) const {
  // The test for an empty id matters because a row without a "home" field reads as "" and would
  // otherwise match.
  for (const Json& row : _data.table("EVENTS_HOME"))
    if (!cid.empty() && get_str(row, "home") == cid) return row;
  return util::empty_map();
}

bool Home::home_event_done(std::string_view cid) const {
  return get_bool(get_map(get_map(state(), "home"), "home_ev"), cid);
}

bool Home::home_event_ready(std::string_view cid) const { return home_is_lodged(cid) && !home_event_done(cid); }

OpResult Home::home_event_begin(std::string_view cid) {
  if (!home_event_ready(cid)) return op_refuse("今日没有这一出");
  const Json& ev = home_event_of(cid);
  // Comes before the mark below, so a companion without a scene row does not have one recorded as
  // seen.
  if (ev.empty()) return op_refuse("找不到这一出");
  // Marked at the start, not at the end, so a scene can be begun only once. It counts towards the
  // study bonus from here on.
  rules::obj_member(rules::obj_member(state(), "home"), "home_ev")[std::string(cid)] = true;
  return op_ok(Json{{"event", ev}});
}

// A run without a date reads as "", which differs from any day's key, so the first breakfast is
// available at once.
bool Home::home_daily_ready() const { return get_str(get_map(state(), "home"), "daily_date") != Profile::today_key(); }

OpResult Home::home_daily() {
  if (!has_run()) return op_refuse("尚未开局");
  if (!home_daily_ready()) return op_refuse("今日的早饭已经用过了", "明日再来");
  const Json lodged = home_lodged();
  const int64_t n = static_cast<int64_t>(lodged.size());
  const Json& daily = get_map(home_lodge_rules(), "daily");
  // Each lodged companion adds a fixed share: a base of 20 with 5 per head gives 30 for two.
  const int64_t exp = get_int(daily, "exp") + get_int(get_map(daily, "per"), "exp") * n;
  const int64_t money = get_int(daily, "money") + get_int(get_map(daily, "per"), "money") * n;
  _game.gain_exp(exp);
  _game.add_money(money);
  // Written before the save, so a reloaded run cannot take the same day's breakfast again.
  rules::obj_member(state(), "home")["daily_date"] = Profile::today_key();
  std::string want;
  // Only reports the first companion with a scene waiting, or "" if there is none. The scene stays
  // unused until home_event_begin() is called.
  for (const Json& id : lodged)
    if (home_event_ready(util::to_text(id))) {
      want = util::to_text(id);
      break;
    }
  _game.add_log(fmt("院里用了早饭：修为 +%d，银两 +%d。", exp, money));
  changed();
  _game.save();
  return op_ok(Json{{"exp", exp}, {"money", money}, {"want", want}, {"n", n}});
}

bool Home::home_rest_ready() const { return get_str(get_map(state(), "home"), "rest_date") != Profile::today_key(); }

OpResult Home::home_rest() {
  if (!has_run()) return op_refuse("尚未开局");
  if (!home_rest_ready()) return op_refuse("今日已经歇过了");
  const Json& rest = get_map(home_lodge_rules(), "rest");
  // The catalogue gives fractions of the maximum: 0.3 of 250 restores 75. The maximum is read at
  // the time of resting, so current bonuses count.
  _game.restore_hp(util::round_half_away(static_cast<double>(_game.max_hp()) * get_num(rest, "hp")));
  _game.restore_mp(util::round_half_away(static_cast<double>(_game.max_mp()) * get_num(rest, "mp")));
  rules::obj_member(state(), "home")["rest_date"] = Profile::today_key();
  changed();
  _game.save();
  return op_ok();
}

}  // namespace yc::topic
