// Items from the bag (gear put on, pills, manuals and materials used up), selling, and the two
// permanent bonuses items leave behind.
#include "game/game_state_items.h"

#include <algorithm>
#include <array>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_arts.h"
#include "game/game_state_home.h"
#include "game/game_state_sects.h"
#include "rules/run.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::topic {
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;

namespace {

constexpr std::array<const char*, 4> EQUIP_SLOTS = {"weapon", "armor", "trinket", "manual"};
// Contribution a sect gives for one material handed in.
constexpr int64_t CONTRIB_PER_MATERIAL = 10;
// The share of the pill room's bonus that a used item restores of each maximum.
constexpr double PILL_ROOM_SHARE = 0.5;

// The equipment slot of an item's slot word, "" when the word names no slot.
std::string slot_key(std::string_view word) {
  std::string key(word);
  if (word == "武器")
    key = "weapon";
  else if (word == "护甲")
    key = "armor";
  else if (word == "饰品")
    key = "trinket";
  else if (word == "秘籍")
    key = "manual";
  for (const char* slot : EQUIP_SLOTS)
    if (key == slot) return key;
  return "";
}

bool is_gear(const Json& row) { return get_str(row, "type") == "装备"; }

// The verb of an item's effect clause, "" for a malformed clause.
std::string clause_key(const Json& clause) {
  if (!clause.is_array() || clause.size() < 2 || !clause.front().is_string()) return "";
  return clause.front().get<std::string>();
}

}  // namespace

std::string Items::unworn_weapon() const {
  if (!has_run() || !get_str(get_map(state(), "equip"), "weapon").empty()) return "";
  for (const auto& [id, n] : get_map(state(), "inventory").items()) {
    const Json& row = _data.item(id);
    if (n.is_number() && n.get<double>() >= 1 && is_gear(row) && slot_key(get_str(row, "slot")) == "weapon") return id;
  }
  return "";
}

bool Items::equip_item(std::string_view item_id) {
  if (!has_run()) return false;
  const Json& row = _data.item(item_id);
  if (row.empty() || !is_gear(row)) return false;
  const std::string slot = slot_key(get_str(row, "slot"));
  if (slot.empty() || _game.count_item(item_id) < 1) return false;

  const std::string id(item_id);
  const std::string old = get_str(get_map(state(), "equip"), slot);
  rules::obj_member(state(), "equip")[slot] = id;
  _game.add_item(id, -1);
  const std::string name = get_str(row, "name", id);
  if (!old.empty()) {
    _game.add_item(old, 1);
    _game.add_log(util::fmt("卸下「%s」，换上「%s」。", get_str(_data.item(old), "name", old), name));
  } else {
    _game.add_log(util::fmt("装备「%s」。", name));
  }
  _game.clamp_vitals();
  changed();
  return true;
}

// What one clause of a used item does, and the words it adds to the bag's line.
std::string Items::_use_clause(const Json& clause) {
  const std::string key = clause_key(clause);
  if (key.empty()) return "";
  const Json& value = clause.at(1);
  const int64_t n = util::as_int(value);
  if (key == "hp") {
    _game.restore_hp(n);
  } else if (key == "mp") {
    _game.restore_mp(n);
  } else if (key == "revive") {
    rules::obj_member(state(), "flags")["revive_ready"] = true;
    return "「续命丹」已备于怀中，倒下时自行起效。";
  } else if (key == "atk_perm") {
    rules::set_player(state(), "atk_perm", util::sat_add(atk_perm(), n));
    return util::fmt("攻击永久 +%d。", n);
  } else if (key == "mp_max_perm") {
    rules::set_player(state(), "mp_max_perm", util::sat_add(mp_max_perm(), n));
    _game.clamp_vitals();
    return util::fmt("内力上限永久 +%d。", n);
  } else if (key == "exp") {
    _game.gain_exp(n);
  } else if (key == "ap") {
    _game.ap_gain(n, "事件");
  } else if (key == "learn") {
    _game.arts().learn_art(value.is_string() ? value.get<std::string>() : std::string());
  } else if (key == "unlock4") {
    rules::obj_member(state(), "combo_unlock")["len4"] = true;
    return "四字自创武学已解锁。";
  } else if (key == "contrib_material") {
    const int64_t gain = n * CONTRIB_PER_MATERIAL;
    _game.sects().add_contrib(gain);
    return util::fmt("换取门派贡献 +%d。", gain);
  }
  return "";
}

// The home's pill room lets every pill restore a little more (half its bonus of each maximum).
std::string Items::_pill_room_bonus() {
  const double bonus = _game.home().home_bonus("pill");
  if (bonus <= 0.0) return "";
  const int64_t hp_add = util::round_half_away(static_cast<double>(_game.max_hp()) * bonus * PILL_ROOM_SHARE);
  const int64_t mp_add = util::round_half_away(static_cast<double>(_game.max_mp()) * bonus * PILL_ROOM_SHARE);
  if (hp_add > 0) _game.restore_hp(hp_add);
  if (mp_add > 0) _game.restore_mp(mp_add);
  return util::fmt("丹房火候足，另回气血 %d、内力 %d。", hp_add, mp_add);
}

std::string Items::use_item(std::string_view item_id) {
  const Json& row = _data.item(item_id);
  if (row.empty() || !has_run()) return "";
  if (is_gear(row)) return equip_item(item_id) ? "装备" : "";
  if (_game.count_item(item_id) < 1) return "";

  const std::string id(item_id);
  const Json& fx = get_list(row, "fx");
  const bool in_sect = !get_str(state(), "sect").empty();
  // A material offered for contribution stays in the bag while there is no sect to take it.
  for (const Json& clause : fx)
    if (!in_sect && clause_key(clause) == "contrib_material") return "未入门派，无法换取贡献。";

  const int64_t hp0 = _game.hp(), mp0 = _game.mp();
  bool restores = false;
  std::string text;
  for (const Json& clause : fx) {
    const std::string key = clause_key(clause);
    restores |= key == "hp" || key == "mp";
    text += _use_clause(clause);
  }
  text += _pill_room_bonus();
  // A pill taken at full strength is still spent; the player hears that it gave nothing.
  if (text.empty() && restores && _game.hp() == hp0 && _game.mp() == mp0)
    text = util::fmt("气血与内力本就充盈，「%s」没能再补进什么。", get_str(row, "name", id));
  if (text.empty()) text = util::fmt("使用了「%s」。", get_str(row, "name", id));
  _game.add_item(id, -1);
  changed();
  return text;
}

OpResult Items::use_from_bag(std::string_view item_id) {
  if (!has_run()) return op_refuse("尚未开局");
  const Json& row = _data.item(item_id);
  if (row.empty() || _game.count_item(item_id) < 1) return op_refuse("行囊里没有这件东西。");
  if (is_gear(row)) {
    if (!equip_item(item_id)) return op_refuse(util::fmt("「%s」穿戴不上。", get_str(row, "name", item_id)));
    return op_ok(Json{{"text", "装备"}});
  }
  const int64_t before = _game.count_item(item_id);
  const std::string text = use_item(item_id);
  if (_game.count_item(item_id) >= before) return op_refuse(text.empty() ? "此物眼下用不上。" : text);
  return op_ok(Json{{"text", text}});
}

int64_t Items::sale_price(std::string_view item_id) const { return get_int(_data.item(item_id), "price") / 2; }

OpResult Items::sell_item(std::string_view item_id) {
  if (!has_run()) return op_refuse("尚未开局");
  if (_data.item(item_id).empty() || _game.count_item(item_id) < 1) return op_refuse("行囊里没有这件东西。");
  const int64_t price = sale_price(item_id);
  _game.add_item(item_id, -1);
  _game.add_money(price);
  // The money on the status bar is the player's receipt: it changes with the toast.
  changed();
  return op_ok(Json{{"price", price}});
}

int64_t Items::atk_perm() const { return get_int(get_map(state(), "player"), "atk_perm"); }

int64_t Items::mp_max_perm() const { return get_int(get_map(state(), "player"), "mp_max_perm"); }

}  // namespace yc::topic
