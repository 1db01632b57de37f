// Companions: people of the story who travel along once the player's standing allows it. One is
// active at a time: its passive counts in the statistics, it saves a point on every journey and it
// may strike or heal after the player's moves. Each can be raised to the top level for money and
// 紫竹, and says a line of the day by the solar term or the weather (a later one once its bond
// story has closed).
#include "game/game_state_companions.h"

#include <algorithm>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "rules/labels.h"
#include "rules/run.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::topic {
using util::fmt;
using util::get_int;
using util::get_map;
using util::get_num;
using util::get_str;

namespace {

// What a companion says while nothing of the day moves it.
constexpr const char* QUIET_LABEL = "寻常一日";
constexpr const char* QUIET_LINE = "（他/她只是陪你站着，什么也没说。）";

}  // namespace

const Json& Companions::companion_row(std::string_view cid) const { return _data.companion(cid); }

// Level 0 means not recruited, and the other methods use `> 0` as their test of ownership. A
// record that lacks a level, or holds one below 1, reads as level 1.
int64_t Companions::companion_lv(std::string_view cid) const {
  const Json& rec = util::at(get_map(state(), "companions"), cid);
  if (!rec.is_object()) return 0;
  return std::max<int64_t>(1, get_int(rec, "lv", 1));
}

bool Companions::companion_cond_ok(std::string_view cid) const {
  const Json& row = companion_row(cid);
  // An unknown id fails here before its condition is looked at, so a missing condition can't let
  // it through.
  return !row.empty() && _game.cond_ok(util::at(row, "cond"));
}

// The money grows with the present level while the amount of material stays the same: a base of
// 100 and a step of 50 ask 200 at level 2. The current level and the top one travel along, so
// companion_upgrade and the list work from one set of figures.
Json Companions::companion_cost(std::string_view cid) const {
  const Json& up = _data.table("COMPANION_UP");
  const int64_t lv = companion_lv(cid);
  return Json{{"money", get_int(up, "money") + get_int(up, "step") * lv},
              {"mat", get_str(up, "mat")},
              {"n", get_int(up, "per")},
              {"max", get_int(up, "max")},
              {"lv", lv}};
}

// Lists everyone in the table, recruited or not; someone not yet recruited has level 0, so the
// cost shown is the base sum alone. The active mark asks for a non-empty id, or a row without one
// would match a run that has no active companion.
Json Companions::companion_pool() const {
  Json rows = Json::array();
  const std::string active = get_str(state(), "companion");
  for (const Json& row : _data.table("COMPANIONS")) {
    const std::string id = get_str(row, "id");
    const int64_t lv = companion_lv(id);
    rows.push_back(Json{{"id", id},
                        {"name", get_str(row, "name")},
                        {"title", get_str(row, "title")},
                        {"desc", get_str(row, "desc")},
                        {"recruit", get_str(row, "recruit")},
                        {"art", get_str(row, "art")},
                        {"assist", get_str(row, "assist")},
                        {"owned", lv > 0},
                        {"active", !id.empty() && id == active},
                        {"lv", lv},
                        {"cost", companion_cost(id)},
                        {"cond_ok", companion_cond_ok(id)}});
  }
  return rows;
}

// Checks the run, the id, ownership and then the condition, and the first failure names the
// reason. Recruiting takes no payment; the condition is the only price.
OpResult Companions::companion_recruit(std::string_view cid) {
  if (!has_run()) return op_refuse("尚未开局");
  const Json& row = companion_row(cid);
  if (row.empty()) return op_refuse("并无此人");
  if (companion_lv(cid) > 0) return op_refuse("已在身边");
  if (!companion_cond_ok(cid)) return op_refuse("交情未到", get_str(row, "recruit"));
  const std::string id(cid);
  rules::obj_member(state(), "companions")[id] = Json{{"lv", 1}, {"pro", 0}};
  // The first recruit becomes active at once; later ones leave the present choice alone.
  if (get_str(state(), "companion").empty()) state()["companion"] = id;
  const std::string name = rules::name_or_id(row, id);
  side_done(fmt("「%s」与你同行。", name), fmt("%s 加入随行", name));
  return op_ok();
}

OpResult Companions::companion_upgrade(std::string_view cid) {
  const int64_t lv = companion_lv(cid);
  if (!has_run() || lv <= 0) return op_refuse("尚未同行");
  const Json cost = companion_cost(cid);
  if (lv >= get_int(cost, "max")) return op_refuse("已是极限");
  // Paying comes after the other checks because it takes the goods. An empty result means the cost
  // was met, and any other is the refusal to pass on.
  if (OpResult short_of = pay_cost(cost); !short_of.empty()) return short_of;
  const std::string id(cid);
  // The new level is one above the level the cost was worked out for.
  rules::obj_member(state(), "companions")[id]["lv"] = util::sat_add(lv, 1);
  const std::string name = rules::name_or_id(companion_row(cid), id);
  side_done(fmt("「%s」的道行更进一层。", name), fmt("%s 助战精进", name));
  return op_ok();
}

// An id that was not recruited is ignored without a message. A change is saved at once.
void Companions::companion_set(std::string_view cid) {
  if (!has_run() || companion_lv(cid) <= 0) return;
  state()["companion"] = std::string(cid);
  changed();
  _game.save();
}

// Gives an empty map, not null, when there is no run, no choice or no record for the chosen id, so
// callers need only test for empty.
const Json& Companions::companion_active() const {
  if (!has_run()) return util::empty_map();
  const std::string id = get_str(state(), "companion");
  if (id.empty() || companion_lv(id) <= 0) return util::empty_map();
  return companion_row(id);
}

int64_t Companions::companion_travel_save() const { return companion_active().empty() ? 0 : 1; }

// Every call rolls anew, so the caller should ask once per move and use that result for both the
// blow and the healing. Without an active companion the map is empty.
Json Companions::companion_assist() {
  const Json& row = companion_active();
  if (row.empty()) return Json::object();
  const std::string id = get_str(row, "id");
  const double above = static_cast<double>(std::max<int64_t>(0, companion_lv(id) - 1));
  // Each level above the first adds 0.04 to the chance: the default of 0.3 is 0.38 at level 3.
  const double chance = get_num(row, "rate", 0.3) + 0.04 * above;
  const double dmg_share = get_num(row, "dmg", 0.0) + 0.1 * above;
  const double heal_share = get_num(row, "heal", 0.0) + 0.04 * above;
  int64_t dmg = 0, heal = 0;
  // The blow and the healing have separate rolls, so one move may bring both, one or neither. A
  // share of zero takes no roll, and a success is worth at least 1 after rounding: attack 40 at a
  // share of 0.5 strikes for 20.
  if (dmg_share > 0.0 && _game.rng().randf() < chance)
    dmg = std::max<int64_t>(1, util::round_half_away(static_cast<double>(_game.atk()) * dmg_share));
  if (heal_share > 0.0 && _game.rng().randf() < chance)
    heal = std::max<int64_t>(1, util::round_half_away(static_cast<double>(_game.max_hp()) * heal_share));
  return Json{{"id", id}, {"name", get_str(row, "name")}, {"art", get_str(row, "art")}, {"dmg", dmg}, {"heal", heal}};
}

Json Companions::companion_line(std::string_view cid) const {
  // The quiet pair stands unless a table below has a line for the day, so the caller gets a text
  // even for an unknown companion.
  std::string label = QUIET_LABEL, line = QUIET_LINE;
  bool late = false;
  const std::string term = get_str(state(), "term");
  const std::string weather = get_str(state(), "weather");
  // The day's key of a line table: the solar term when it has a line, else the weather.
  auto key_in = [&](const Json& lines) -> std::string {
    if (!term.empty() && util::at(lines, term).is_string()) return term;
    if (!weather.empty() && util::at(lines, weather).is_string()) return weather;
    return "";
  };

  const Json& lines = get_map(_data.table("COMPANION_LINES"), cid);
  const std::string key = key_in(lines);
  if (!key.empty()) {
    line = get_str(lines, key);
    // The key tells which of the two it came from, and so which table names the day.
    label = key == term ? get_str(_data.term(term), "name") : get_str(_data.weather(weather), "name");
  }

  const Json& late_lines = get_map(_data.table("COMPANION_LINES_LATE"), cid);
  // The gate table maps a companion to the name of a flag. The late line needs that flag to be
  // non-zero and a line for today's term or weather; if either is missing, the earlier line stays.
  const std::string gate = get_str(_data.table("COMPANION_LATE_GATE"), cid);
  if (!late_lines.empty() && !gate.empty() && _game.flag_val(gate) != 0) {
    const std::string late_key = key_in(late_lines);
    if (!late_key.empty()) {
      line = get_str(late_lines, late_key);
      late = true;
    }
  }
  return Json{{"label", label}, {"line", line}, {"late", late}, {"name", rules::name_or_id(companion_row(cid), cid)}};
}

}  // namespace yc::topic
