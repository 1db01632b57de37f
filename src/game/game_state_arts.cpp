// Martial arts from characters: which art or improvised move a string of characters is, the
// principle links it carries, the preview texts and the arts the player creates.
#include "catalogue/data.h"
#include "game/game_state.h"
#include "rules/combo.h"
#include "rules/player_text.h"
#include "rules/run.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc {
using util::get_list;
using util::get_map;
using util::get_str;

namespace {

// The first art of a list whose characters equal `chars`, or null.
const Json* art_with_chars(const Json& list, std::string_view chars) {
  for (const Json& art : list)
    if (art.is_object() && get_str(art, "chars") == chars) return &art;
  return nullptr;
}

}  // namespace

Json GameState::resolve_combo(std::string_view chars) const {
  const Json* art = art_with_chars(_data.table("ARTS"), chars);
  if (!art) art = art_with_chars(get_list(state, "custom_arts"), chars);
  if (art) return Json{{"known", true}, {"art", wrap_vemo(*art)}};
  return rules::improvised_move(_data, chars);
}

Json GameState::wrap_vemo(const Json& art) const { return rules::wrap_vemo(_data, art); }

Json GameState::_vemo_of(std::string_view chars) const { return rules::vemo_of(_data, chars); }

std::string GameState::zi_fx_text(std::string_view chars) const {
  if (util::cp_len(chars) < 2) return "";
  const Json move = resolve_combo(chars);
  if (util::get_bool(move, "known")) return "";
  return rules::improvised_text(move);
}

std::string GameState::zi_desc(std::string_view ch) { return rules::zi_desc(ch); }

std::string GameState::fx_brief(const Json& fx) { return rules::fx_brief(fx); }

bool GameState::combo_unlocked(int64_t len) const {
  if (len < 2 || len > 4) return false;
  return util::get_bool(get_map(state, "combo_unlock"), "len" + std::to_string(len));
}

bool GameState::create_custom(std::string_view chars, const std::string& given_name) {
  if (!has_run()) return false;
  std::string name = given_name;
  rules::hold_player_text(name, rules::ART_NAME_CHARS);
  const auto len = static_cast<int64_t>(util::cp_len(chars));
  if (len < 2 || len > 4) return false;
  for (const auto& ch : util::cp_split(chars))
    if (rules::char_kind(_data, ch).empty()) return false;
  const int64_t price = ap_price("create_art");
  if (!ap_can("create_art")) {
    _toast(util::fmt("自创武学需 %d 点行动点，眼下不够。", price), "error");
    return false;
  }
  if (!combo_unlocked(len)) return false;
  if (art_with_chars(get_list(state, "custom_arts"), chars)) return false;
  if (art_with_chars(_data.table("ARTS"), chars)) return false;

  const Json move = rules::improvised_move(_data, chars);
  const std::string preview = rules::improvised_text(move);
  if (!ap_pay("create_art")) return false;

  Json art = Json::object();
  art["id"] = util::fmt("custom_%d", static_cast<int64_t>(get_list(state, "custom_arts").size()));
  art["name"] = name;
  art["chars"] = std::string(chars);
  art["len"] = len;
  art["type"] = "外功";
  art["quality"] = "稀有";
  art["cost"] = util::at(move, "cost");
  art["cd"] = util::at(move, "cd");
  art["coeff"] = util::at(move, "coeff");
  art["fx"] = util::at(move, "fx");
  art["effect"] = util::fmt("自创招式——%s。", preview);
  art["desc"] = "江湖人自悟的招数，别具一格。";
  art["unlock"] = "自创";
  art["level"] = 1;
  art["pro"] = 0;
  rules::list_member(state, "custom_arts").push_back(std::move(art));

  add_log(util::fmt("你创出属于自己的招式：「%s」！（耗行动点 %d）", util::isolate(name), price));
  track("custom");
  _changed();
  return true;
}

}  // namespace yc
