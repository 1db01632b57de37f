/*
 * Checks the form of JSON conditions without touching a run, and rewrites a run so that a
 * condition comes true. Both walks recurse: audit_cond_ok goes down through lists, "or" and "not",
 * while audit_set_cond_true splits lists and passes single clauses to force_one, which calls it
 * back for "or". Clauses are written one after another into the same run, so a later one can
 * overwrite an earlier one. A true result only means that no part was refused, so the audits ask
 * the rules afterwards.
 */
#include "selfcheck/audit_cond.h"

#include <algorithm>

#include "game/game_state.h"
#include "rules/run.h"
#include "selfcheck/check_support.h"

namespace yc::selfcheck {
using util::as_int;
using util::to_text;

namespace {
// A list whose first element is no text holds conditions rather than being one.
bool is_cond_list(const Json& v) { return v.is_array() && !v.empty() && !v[0].is_string(); }

bool force_one(GameState& game, const Json& c) {
  const std::string kind = c[0].get<std::string>();
  const size_t n = c.size();
  if (kind == "or") {
    // The first alternative that can be forced settles the clause, so later ones are not written.
    for (size_t i = 1; i < n; ++i)
      if (audit_set_cond_true(game, c[i])) return true;
    return false;
  }
  // Nothing is written for a negation; whether it holds is left to the rules.
  if (kind == "not") return true;
  if (kind == "flag" || kind == "flag_lt" || kind == "not_flag") {
    if (n < (kind == "not_flag" ? 2u : 3u)) return false;
    Json& flags = rules::obj_member(game.run_state(), "flags");
    const std::string name = to_text(c[1]);
    // "flag_lt" stores one less than its bound: a bound of 3 writes 2.
    if (kind == "not_flag")
      flags.erase(name);
    else
      flags[name] = kind == "flag" ? c[2] : Json(as_int(c[2]) - 1);
    return true;
  }
  if (kind == "item" || kind == "favor") {
    if (n < 3) return false;
    const std::string id = to_text(c[1]);
    if (kind == "item") {
      game.add_item(id, std::max<int64_t>(1, as_int(c[2])));
    } else {
      // Indexing creates a missing record as null, which the next line fills in before the favor
      // is set.
      Json& rec = rules::obj_member(game.run_state(), "npc")[id];
      if (!rec.is_object()) rec = Json{{"favor", 0}, {"hate", 0}, {"known", true}};
      rec["favor"] = as_int(c[2]);
    }
    return true;
  }
  static const char* const one_operand[] = {"plot", "level", "money", "sect", "node", "phase", "weather", "term"};
  if (std::find(std::begin(one_operand), std::end(one_operand), kind) == std::end(one_operand)) return false;
  if (n < 2) return false;
  if (kind == "level" || kind == "money")
    rules::set_player(game.run_state(), kind, as_int(c[1]));
  else if (kind == "plot")
    set_run_field(game, "plot", as_int(c[1]));
  else
    set_run_field(game, kind == "node" ? std::string("pos") : kind, c[1]);
  return true;
}
}  // namespace

bool audit_cond_ok(const Json& v) {
  if (!v.is_array() || v.empty()) return false;
  if (!v[0].is_string()) return std::all_of(v.begin(), v.end(), [](const Json& e) { return audit_cond_ok(e); });
  auto it = AUDIT_COND_OPS.find(v[0].get<std::string>());
  if (it == AUDIT_COND_OPS.end() || v.size() < static_cast<size_t>(it->second)) return false;
  if (it->first == "or") return std::all_of(v.begin() + 1, v.end(), [](const Json& e) { return audit_cond_ok(e); });
  if (it->first == "not") return audit_cond_ok(v[1]);
  return true;
}

bool audit_cond_list(const Json& v) {
  if (v.is_null()) return true;
  if (!v.is_array()) return false;
  return std::all_of(v.begin(), v.end(), [](const Json& e) { return audit_cond_ok(e); });
}

bool audit_set_cond_true(GameState& game, const Json& v) {
  if (!v.is_array() || v.empty()) return false;
  if (is_cond_list(v)) {
    bool all = true;
    // The call stands left of && so that entries after a failed one are still forced.
    for (const Json& e : v) all = audit_set_cond_true(game, e) && all;
    return all;
  }
  return force_one(game, v);
}

}  // namespace yc::selfcheck
