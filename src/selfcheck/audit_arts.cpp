// The arts audits that need no screen: every art can be taught, the inner and light arts
// strengthen whoever learns them, and every art has at least one way into a run.
#include <set>
#include <string>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_arts.h"
#include "selfcheck/audits.h"
#include "selfcheck/check_support.h"
#include "util/fmt.h"

namespace yc::selfcheck {
using util::fmt;
using util::get_list;
using util::get_str;
using util::to_text;

namespace {
// audit_art_sources starts one run per entry, so an art counts as sourced when at least one of
// these origins begins with it.
constexpr const char* ORIGINS[] = {"剑客", "刀客", "游侠"};

// Effect and reward entries are arrays that open with their verb, as in ["learn", id]. The callers
// test type and size before asking.
std::string verb_of(const Json& entry) { return to_text(entry_at(entry, 0)); }

// The items a player can come by through a sect's shop, an event's gift or a quest's reward.
std::set<std::string> obtainable_items(const Data& d) {
  std::set<std::string> out;
  for (const Json& sect : d.table("SECTS"))
    for (const Json& row : get_list(sect, "shop"))
      if (row.is_object() && row.contains("item")) out.insert(get_str(row, "item"));
  // The amount must be above zero: an entry like ["item", id, -1] gives the player nothing and
  // must not count as a source.
  for (const Json& ev : d.table("EVENTS"))
    for (const Json& opt : get_list(ev, "options"))
      for (const Json& e : get_list(opt, "effects"))
        if (e.is_array() && e.size() >= 3 && verb_of(e) == "item" && util::as_int(e[2]) > 0) out.insert(to_text(e[1]));
  for (const Json& q : d.table("QUESTS"))
    for (const Json& r : get_list(q, "rewards"))
      if (r.is_array() && r.size() >= 2 && verb_of(r) == "item") out.insert(to_text(r[1]));
  return out;
}
}  // namespace

// Folds passives of mixed types into one figure so that two states can be compared: numbers add
// their value, true adds 1, and false, text and nested values add nothing. The values 3, true and
// false give 4.0; anything but an object gives 0.
double audit_passive_sum(const Json& passives) {
  double sum = 0.0;
  if (!passives.is_object()) return sum;
  for (const Json& v : passives) {
    if (v.is_number()) sum += util::as_num(v);
    if (v.is_boolean() && v.get<bool>()) sum += 1.0;
  }
  return sum;
}

bool audit_char_known(const Data& data, std::string_view glyph) { return !data.char_info(glyph).empty(); }

Findings audit_arts(GameState& game) {
  Findings out;
  const Json& arts = game.data().table("ARTS");
  game.new_game("武学侠", "剑客");
  game.skip_tutorial();
  for (const Json& a : arts) game.arts().learn_art(get_str(a, "id"));
  for (const Json& a : arts) {
    const std::string id = get_str(a, "id");
    if (!util::get_map(game.run_state(), "arts").contains(id))
      out.push_back(fmt("武学 %s（%s）学不会", id, get_str(a, "name")));
  }

  // A fresh run is needed here: the first one has already been taught the whole table, so learning
  // again could not show a rise from a clean baseline.
  game.new_game("被动侠", "剑客");
  game.skip_tutorial();
  const int64_t mp0 = game.max_mp(), hp0 = game.max_hp();
  const double sum0 = audit_passive_sum(game.passives());
  int64_t outer = 0;
  for (const Json& a : arts) {
    if (get_str(a, "type") == "外功")
      ++outer;
    else
      game.arts().learn_art(get_str(a, "id"));
  }
  // A rise in either maximum is enough; the finding appears only when both stayed where they were.
  if (game.max_mp() <= mp0 && game.max_hp() <= hp0)
    out.emplace_back("学完全部内功/轻功后，内力与气血上限都没变化（被动没生效）");
  if (audit_passive_sum(game.passives()) <= sum0)
    out.emplace_back("学完全部内功/轻功后，被动数值一点没涨（内功/轻功的被动没生效）");
  // The count is pinned on purpose: adding an outer art to the table means changing
  // OUTER_ART_COUNT and the 22 written in this message.
  if (outer != OUTER_ART_COUNT) out.push_back(fmt("外功应为 22 门（其余为内功/轻功），实际 %d 门", outer));
  return out;
}

Findings audit_art_sources(GameState& game) {
  Findings out;
  const Data& d = game.data();
  std::set<std::string> sourced;
  for (const char* origin : ORIGINS) {
    game.new_game("出处侠", origin);
    for (const auto& [id, _] : util::get_map(game.run_state(), "arts").items()) sourced.insert(id);
  }
  for (const Json& ev : d.table("EVENTS"))
    for (const Json& opt : get_list(ev, "options"))
      for (const Json& e : get_list(opt, "effects"))
        if (e.is_array() && e.size() >= 2 && verb_of(e) == "learn") sourced.insert(to_text(e[1]));
  const std::set<std::string> obtainable = obtainable_items(d);
  for (const Json& item : d.table("ITEMS")) {
    std::vector<std::string> teaches;
    for (const Json& e : get_list(item, "fx"))
      if (e.is_array() && e.size() >= 2 && verb_of(e) == "learn") teaches.push_back(to_text(e[1]));
    if (teaches.empty()) continue;
    const std::string id = get_str(item, "id");
    // A manual nobody can get passes on none of its arts, so one lost manual can give two
    // findings: this one, and the art itself in the last loop if it has no other source.
    if (!obtainable.count(id)) {
      out.push_back(fmt("秘籍「%s（%s）」能教会武学，但这件物品本身在游戏里拿不到", id, get_str(item, "name")));
      continue;
    }
    sourced.insert(teaches.begin(), teaches.end());
  }
  for (const Json& a : d.table("ARTS")) {
    const std::string id = get_str(a, "id");
    if (!sourced.count(id))
      out.push_back(fmt("武学 %s（%s）没有任何出处：事件不给、秘籍拿不到、商店不卖，玩家永远学不到", id,
                        get_str(a, "name")));
  }
  return out;
}

}  // namespace yc::selfcheck
