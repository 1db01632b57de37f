// Martial arts from characters: which art or improvised move a string of characters is, the
// principle links it carries, the preview texts, the arts the player creates, and the learning
// and practice that effects pay.
#include "game/game_state_arts.h"

#include <algorithm>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_home.h"
#include "rules/combo.h"
#include "rules/labels.h"
#include "rules/player_text.h"
#include "rules/run.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::topic {

// Resolves a string of characters to a known art or to an improvised move, and keeps the run's art
// records. Known arts come from the ARTS table first and then from the run's `custom_arts`; an
// unmatched string goes to the rules engine. The preview text and the creation of arts share that
// improvised path, so a created art keeps the cost, coefficient and effects of the move it grew
// from. Learned arts live apart in the run's `arts` map, keyed by id, where learning and practice
// raise `pro` up to 100.
int64_t Arts::art_travel_saving() const { return rules::art_travel_saving(state(), _data); }
using util::fmt;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;

namespace {

// The first art of a list whose characters equal `chars`, or null.
const Json* art_with_chars(const Json& list, std::string_view chars) {
  // The pointer leads into the list itself, so it holds only while that list stays unchanged; an
  // entry that is not a map is passed over.
  for (const Json& art : list)
    if (art.is_object() && get_str(art, "chars") == chars) return &art;
  return nullptr;
}

}  // namespace

Json Arts::resolve_combo(std::string_view chars) const {
  const Json* art = art_with_chars(_data.table("ARTS"), chars);
  // The catalogue is asked first, so its art wins over a created one with the same characters.
  if (!art) art = art_with_chars(get_list(state(), "custom_arts"), chars);
  if (art) return Json{{"known", true}, {"art", wrap_vemo(*art)}};
  return rules::improvised_move(_data, chars);
}

Json Arts::wrap_vemo(const Json& art) const { return rules::wrap_vemo(_data, art); }

Json Arts::vemo_of(std::string_view chars) const { return rules::vemo_of(_data, chars); }

std::string Arts::zi_fx_text(std::string_view chars) const {
  // Length counts code points, not bytes, so one Chinese character is 1 here and gives no preview.
  // A string that names a known art also gives an empty text further down.
  if (util::cp_len(chars) < 2) return "";
  const Json move = resolve_combo(chars);
  if (util::get_bool(move, "known")) return "";
  return rules::improvised_text(move);
}

std::string Arts::zi_desc(std::string_view ch) { return rules::zi_desc(ch); }

std::string Arts::fx_brief(const Json& fx) { return rules::fx_brief(fx); }

bool Arts::combo_unlocked(int64_t len) const {
  // Moves run from two to four characters; a length of 3 looks up `len3` in the run's
  // `combo_unlock` map.
  if (len < 2 || len > 4) return false;
  return util::get_bool(get_map(state(), "combo_unlock"), "len" + std::to_string(len));
}

// Tests everything before paying and writes the art only after the payment, so a refusal costs
// nothing. Only the shortage of action points shows a toast; the other refusals just return false.
bool Arts::create_custom(std::string_view chars, const std::string& given_name) {
  if (!has_run()) return false;
  std::string name = given_name;
  rules::hold_player_text(name, rules::ART_NAME_CHARS);
  const auto len = static_cast<int64_t>(util::cp_len(chars));
  if (len < 2 || len > 4) return false;
  for (const auto& ch : util::cp_split(chars))
    if (rules::char_kind(_data, ch).empty()) return false;
  const int64_t price = _game.ap_price("create_art");
  if (!_game.ap_can("create_art")) {
    toast(util::fmt("自创武学需 %d 点行动点，眼下不够。", price), "error");
    return false;
  }
  if (!combo_unlocked(len)) return false;
  // The characters must be new to both lists, since resolve_combo finds an art by its characters
  // alone.
  if (art_with_chars(get_list(state(), "custom_arts"), chars)) return false;
  if (art_with_chars(_data.table("ARTS"), chars)) return false;

  const Json move = rules::improvised_move(_data, chars);
  const std::string preview = rules::improvised_text(move);
  if (!_game.ap_pay("create_art")) return false;

  Json art = Json::object();
  // The number is the list's size before the append, so the first created art is `custom_0`.
  art["id"] = util::fmt("custom_%d", static_cast<int64_t>(get_list(state(), "custom_arts").size()));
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
  rules::list_member(state(), "custom_arts").push_back(std::move(art));

  _game.add_log(util::fmt("你创出属于自己的招式：「%s」！（耗行动点 %d）", util::isolate(name), price));
  _game.track("custom");
  changed();
  return true;
}

void Arts::learn_art(std::string_view art_id) {
  const Json& art = _data.art(art_id);
  if (art.empty() || !has_run()) return;
  const std::string id(art_id);
  const std::string name = rules::name_or_id(art, id);
  Json& arts = rules::obj_member(state(), "arts");
  // A known art gains 25 `pro`, held at 100: 90 becomes 100, not 115. A record that is not a map
  // counts as unlearned and is written afresh.
  if (arts.contains(id) && arts[id].is_object()) {
    arts[id]["pro"] = std::min<int64_t>(100, get_int(arts[id], "pro") + 25);
    _game.add_log(fmt("「%s」熟练度提升。", name));
  } else {
    arts[id] = Json{{"level", 1}, {"pro", 0}};
    _game.add_log(fmt("习得武学「%s」！", name));
    _game.achv_check();
  }
  changed();
}

void Arts::boost_random_art(int64_t n) {
  if (!has_run()) return;
  // The home bonus scales the gain before rounding: 10 with a bonus of 0.25 gives 12.5, which
  // becomes 13.
  n = util::round_half_away(static_cast<double>(n) * (1.0 + _game.home().home_bonus("art")));
  Json& arts = rules::obj_member(state(), "arts");
  // An empty map has no entry for the random step below to land on.
  if (arts.empty()) return;
  auto it = arts.begin();
  std::advance(it, _game.rng().below(static_cast<uint32_t>(arts.size())));
  Json& art = it.value();
  if (!art.is_object()) art = Json{{"level", 1}, {"pro", 0}};
  art["pro"] = std::min<int64_t>(100, util::sat_add(get_int(art, "pro"), n));
  _game.add_log(fmt("「%s」熟练度提升。", rules::name_or_id(_data.art(it.key()), it.key())));
}

}  // namespace yc::topic
