// Story events: which may fire now and in what order, the one handed over on arrival and after
// a choice, opening it, the player's choice of an option; and the bag.
#include "game/game_state_events.h"
#include "game/game_state_codex.h"

#include <algorithm>
#include <cstdint>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_story.h"
#include "game/game_state_travel.h"
#include "rules/effects.h"
#include "rules/inventory.h"
#include "rules/labels.h"
#include "util/fmt.h"
#include "util/log.h"
#include "util/text.h"

namespace yc {
using rules::text_or;
using util::fmt;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;

namespace {
bool is_chance(const Json& ev) { return !util::at(ev, "chance").is_null(); }

// The flag that records an option paying once as paid: the event's id and the option's number
// counted from 1.
std::string paid_mark(const Json& ev, size_t index) {
  return fmt("_paid_%s_%d", get_str(ev, "id"), static_cast<int64_t>(index + 1));
}

// The note of a condition that fails, from its only clause when that names money, a level or an item.
std::string derived_note(const Data& data, const Json& cond) {
  const Json* clause = nullptr;
  if (cond.is_array() && !cond.empty() && cond[0].is_string())
    clause = &cond;
  else if (cond.is_array() && cond.size() == 1 && cond[0].is_array() && !cond[0].empty() && cond[0][0].is_string())
    clause = &cond[0];
  if (clause && clause->size() >= 2) {
    const std::string kind = (*clause)[0].get<std::string>();
    if (kind == "money") return fmt("需银两 %d", util::as_int((*clause)[1]));
    if (kind == "level") return fmt("需 %d 级", util::as_int((*clause)[1]));
    if (kind == "item") {
      const std::string id = util::to_text((*clause)[1]);
      return fmt("需带上「%s」", get_str(data.item(id), "name", id));
    }
  }
  return "条件未足";
}
}  // namespace

bool topic::Events::event_ok(const Json& ev) const {
  if (!ev.is_object() || ev.empty()) return false;
  if (!_game.cond_ok(util::at(ev, "flag_req"))) return false;
  if (!_game.flag_not_ok(util::at(ev, "flag_not"))) return false;
  if (util::get_bool(ev, "once") && _game.flag_val("_once_" + get_str(ev, "id")) != 0) return false;
  for (const char* gate : {"phase", "weather", "term"}) {
    const std::string want = get_str(ev, gate);
    if (!want.empty() && want != get_str(state(), gate)) return false;
  }
  return true;
}

Json topic::Events::eligible_events(std::string_view node_id, bool exploring) {
  Json fixed = Json::array(), chance = Json::array();
  for (const Json& ev : _data.table("EVENTS")) {
    if (get_str(ev, "node") != node_id || !event_ok(ev)) continue;
    if (!is_chance(ev)) {
      fixed.push_back(ev);
      continue;
    }
    double c = util::get_num(ev, "chance");
    if (exploring) c = std::min(1.0, c * 1.5);
    if (_game.rng().randf_incl() <= c) chance.push_back(ev);
  }
  for (Json& ev : chance) fixed.push_back(std::move(ev));
  return fixed;
}

bool topic::Events::opened_today(const Json& ev) const {
  return get_str(ev, "id") == get_str(state(), "last_event") &&
         get_int(state(), "last_event_day") == get_int(state(), "day", 1);
}

Json topic::Events::next_beat(const Json& ev) {
  std::string node = get_str(ev, "node");
  // A morning scene at home is met through the home page alone: nothing follows it.
  if (node == "home") return Json::object();
  if (node.empty() || node == "travel") node = get_str(state(), "pos");
  const std::string id = get_str(ev, "id");
  const bool played_list_current = _played_day == get_int(state(), "day", 1);
  for (const Json& row : eligible_events(node)) {
    if (is_chance(row) || get_str(row, "id") == id || opened_today(row)) continue;
    // A beat played earlier today would send the player round the same events again.
    if (played_list_current && _played_today.count(get_str(row, "id"))) continue;
    return row;
  }
  return Json::object();
}

void topic::Events::open_event(const Json& ev) {
  if (!ev.is_object() || ev.empty()) {
    util::log_line("[EVENT] 试图打开一个不存在的事件");
    _game.add_log("（此处本应发生些什么，却什么也没有发生。）");
    return;
  }
  _game.add_log(fmt("〔%s〕%s", text_or(ev, "chain", "事件"), get_str(ev, "name")));
  const std::string id = get_str(ev, "id");
  if (has_run()) {
    state()["last_event"] = id;
    const int64_t day = get_int(state(), "day", 1);
    state()["last_event_day"] = day;
    if (_played_day != day) _played_today.clear();
    _played_day = day;
    _played_today.insert(id);
  }
  Q_EMIT _game.event_opened(ev);
}

bool topic::Events::try_auto_event(std::string_view node_id) {
  for (const Json& ev : eligible_events(node_id)) {
    if (opened_today(ev)) continue;
    open_event(ev);
    return true;
  }
  return false;
}

int64_t GameState::count_item(std::string_view item_id) const { return rules::count_item(state, item_id); }

bool GameState::has_item(std::string_view item_id) const { return count_item(item_id) > 0; }

void GameState::add_item(std::string_view item_id, int64_t n) {
  if (!has_run()) return;
  if (n > 0) _codex->codex_note("item", item_id);
  if (item_id.empty() || n == 0) return;
  if (n < 0) {
    rules::take_item(state, item_id, n == INT64_MIN ? INT64_MAX : -n);
    return;
  }
  Json& inv = rules::obj_member(state, "inventory");
  const int64_t have = count_item(item_id);
  // Held where the loader holds a read count, so what is written always loads.
  inv[std::string(item_id)] = std::min(util::sat_add(have, n), NUMBER_MAX);
  Q_EMIT item_gained(QString::fromUtf8(item_id.data(), static_cast<qsizetype>(item_id.size())),
                     static_cast<int>(std::min<int64_t>(n, INT32_MAX)));
}

std::vector<std::string> GameState::material_sources(std::string_view item_id) const {
  std::vector<std::string> out;
  auto add = [&](std::string text) {
    if (!text.empty() && std::find(out.begin(), out.end(), text) == out.end()) out.push_back(std::move(text));
  };
  const int64_t price = get_int(_data.item(item_id), "price");
  for (const Json& shop : _data.table("SHOPS"))
    for (const Json& g : get_list(shop, "goods"))
      if (util::to_text(g) == item_id) add(fmt("%s（%d 两）", text_or(shop, "name", "商铺"), price));
  for (const Json& sect : _data.table("SECTS")) {
    const std::string name = text_or(sect, "name", "门派");
    for (const Json& row : get_list(sect, "shop"))
      if (get_str(row, "item") == item_id) add(fmt("%s 贡献 %d", name, get_int(row, "contrib")));
    for (const Json& task : get_list(sect, "tasks"))
      if (get_str(task, "drop") == item_id) add(fmt("%s差事「%s」", name, get_str(task, "desc")));
  }
  for (const Json& ev : _data.table("EVENTS")) {
    bool gives = false;
    for (const Json& opt : get_list(ev, "options"))
      for (const Json& fx : get_list(opt, "effects"))
        if (fx.is_array() && fx.size() >= 2 && util::to_text(fx[0]) == "item" && util::to_text(fx[1]) == item_id)
          gives = true;
    if (gives) add(fmt("事件「%s」", get_str(ev, "name")));
  }
  return out;
}

topic::Events::OptionGate topic::Events::option_gate(const Json& option) const {
  OptionGate gate;
  const Json& cond = util::at(option, "cond");
  if (!_game.cond_ok(cond)) {
    const std::string own = get_str(option, "hint");
    gate.ok = false;
    gate.note = own.empty() ? derived_note(_data, cond) : own;
    gate.reason = own.empty() ? "条件未足" : own;
    return gate;
  }
  // A fight the action points cannot pay for is shut before its rewards are taken.
  const rules::AskedFight fight = rules::asked_fight(_data, get_list(option, "effects"));
  if (fight.enemy.empty()) return gate;
  const int64_t price = _game.combat_price(Json{{"type", fight.type}}, fight.enemy);
  if (price <= 0 || _game.ap() >= price) return gate;
  gate.ok = false;
  gate.note = fmt("此战需 %d 点行动点", price);
  gate.reason = fmt("行动点不足：此战需 %d 点。", price);
  gate.hint = _game.ap_hint();
  return gate;
}

OpResult topic::Events::choose_option(const Json& ev, size_t index) {
  if (!has_run()) return op_refuse("尚未开局");
  const Json& options = get_list(ev, "options");
  if (index >= options.size()) return op_refuse("并无此选项");
  const Json option = options[index];
  if (const OptionGate gate = option_gate(option); !gate.ok) return op_refuse(gate.reason, gate.hint);

  // A once-only event is spent when the player answers it, not when it opens: one left for
  // later stays due at its place.
  if (util::get_bool(ev, "once")) rules::obj_member(state(), "flags")["_once_" + get_str(ev, "id")] = 1;
  // An option that pays once gives its gains with its first answer of the run; answered again
  // (its fight lost and offered anew, or the scene put off once more) it moves only the story.
  bool paid_before = false;
  if (util::get_bool(option, "pays_once")) {
    const std::string mark = paid_mark(ev, index);
    paid_before = _game.flag_val(mark) != 0;
    rules::obj_member(state(), "flags")[mark] = 1;
  }
  const Json effects = paid_before ? rules::story_entries(get_list(option, "effects")) : get_list(option, "effects");
  Json& stats = rules::obj_member(state(), "stats");
  stats["choices"] = util::sat_add(get_int(stats, "choices"), 1);
  _game.track("choice");
  Json result = _game.apply_effects(effects);

  std::vector<std::string> shown;
  for (const Json& line : get_list(result, "lines")) {
    std::string text = util::to_text(line);
    if (shown.size() < 3 && text.find_first_not_of(" \t\n") != std::string::npos) shown.push_back(std::move(text));
  }
  _game.story().chron_add("choice", text_or(ev, "name", "某事"),
                          fmt("你选了「%s」。%s", get_str(option, "text"), util::join(shown, "　")));

  const std::string move = get_str(result, "move");
  if (!move.empty()) {
    state()["pos"] = move;
    rules::obj_member(state(), "explored")[move] = true;
    _game.add_log(fmt("你动身前往%s。", rules::name_or_id(_data.node(move), move)));
    _game.story().echoes_check();
  }
  if (util::get_bool(result, "abort") && !_game.travel().journey_origin().empty()) {
    state()["pos"] = _game.travel().journey_origin();
    _game.add_log(fmt("你原地折返，退回%s。",
                      rules::name_or_id(_data.node(_game.travel().journey_origin()), _game.travel().journey_origin())));
  }
  changed();
  result["ok"] = true;
  return result;
}

OpResult topic::Events::start_choice_fight(const Json& result) {
  const std::string enemy = get_str(result, "combat");
  if (enemy.empty()) return op_refuse("此番并无战事");
  const Json ctx = {{"type", text_or(result, "combat_type", "event")}, {"enemy_id", enemy}};
  if (!_game.pay_combat(ctx, enemy))
    return op_refuse(fmt("行动点不足：此战需 %d 点。", _game.combat_price(ctx, enemy)), _game.ap_hint());
  _game.start_combat(enemy, ctx);
  return op_ok();
}

}  // namespace yc
