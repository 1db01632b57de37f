/*
 * Binds the shell's rules to one GameState. Most entries forward to a method of the state; the
 * guide and the idle reward work on its JSON directly and then emit signals so that listeners can
 * follow. The lambdas hold the state by reference, so it must outlive the returned rules.
 */
#include "root_view_rules.h"

#include <algorithm>

#include "services/data.h"
#include "services/game_state.h"
#include "util/json.h"

namespace yc {
using util::get_bool;
using util::get_int;
using util::get_map;

namespace {

// Replaces a missing or malformed player with an empty object first, so callers can read and write
// fields through the reference.
Json& player(GameState& g) {
  if (!util::at(g.state, "player").is_object()) g.state["player"] = Json::object();
  return g.state["player"];
}

// The guide's reward, the same whether it is finished or skipped.
void tutorial_reward(GameState& g) {
  Json& p = player(g);
  // The sum is capped: 30 short of MONEY_MAX, the player gains 30 of the 100.
  p["money"] = std::min<int64_t>(GameState::MONEY_MAX, get_int(p, "money", 0) + 100);
  if (!util::at(g.state, "inventory").is_object()) g.state["inventory"] = Json::object();
  Json& inv = g.state["inventory"];
  inv["huiqi"] = get_int(inv, "huiqi", 0) + 3;
  g.state["tutorial_done"] = true;
}

}  // namespace

ShellRules default_shell_rules(GameState& g) {
  ShellRules r;
  r.quest_check = [&g](const std::string& kind, const std::string& id) { g.quest_check(kind, id); };
  r.quest_tick = [&g] { g.quest_tick(); };
  r.resolve_downed = [&g] { g.resolve_downed(); };
  r.on_flee_cost = [&g] { g.on_flee_cost(); };
  r.max_hp = [&g] { return g.max_hp(); };
  r.max_mp = [&g] { return g.max_mp(); };
  r.ap = [&g] { return g.ap(); };
  r.ap_max = [&g] { return g.ap_max(); };
  r.ap_reserve = [&g] { return g.ap_reserve(); };
  r.tutorial_current = [&g] { return static_cast<int>(get_int(g.state, "tutorial", 0)); };
  r.tutorial_done = [&g] { return get_bool(g.state, "tutorial_done", false); };
  r.advance_tutorial = [&g] {
    // The tutorial_done flag, set along with the reward, keeps it from being paid twice, whether
    // by advancing or by skipping.
    if (!g.has_run() || get_bool(g.state, "tutorial_done", false)) return;
    const int64_t steps = static_cast<int64_t>(g.data().table("TUTORIAL").size());
    const int64_t next = get_int(g.state, "tutorial", 0) + 1;
    g.state["tutorial"] = next;
    // With five steps, moving on from step 4 stores 5 and pays the reward. The state is complete
    // before the signals go out, so listeners read the new values.
    if (next >= steps) tutorial_reward(g);
    Q_EMIT g.tutorial_step(static_cast<int>(next));
    Q_EMIT g.changed();
  };
  r.skip_tutorial = [&g] {
    if (!g.has_run() || get_bool(g.state, "tutorial_done", false)) return;
    tutorial_reward(g);
    // A skip is announced as -1, and the stored step stays where it was.
    Q_EMIT g.tutorial_step(-1);
    Q_EMIT g.changed();
  };
  // Always answers that no event was started.
  r.try_auto_event = [](const std::string&) { return false; };
  r.favor = [&g](const std::string& id) { return g.favor(id); };
  r.npc_known = [&g](const std::string& id) { return g.npc_known(id); };
  r.chron_add = [&g](const std::string& k, const std::string& t, const std::string& x) { g.chron_add(k, t, x); };
  r.grant_idle = [&g](int64_t exp, int64_t money) {
    if (!g.has_run()) return std::pair<int64_t, int64_t>{0, 0};
    Json& p = player(g);
    p["exp"] = get_int(p, "exp", 0) + std::max<int64_t>(0, exp);
    p["money"] = std::clamp<int64_t>(get_int(p, "money", 0) + std::max<int64_t>(0, money), 0, GameState::MONEY_MAX);
    g.autosave("挂机");
    Q_EMIT g.changed();
    // Negative amounts count as zero, so -5 and 20 answer {0, 20}; MONEY_MAX limits the stored
    // money, not this pair.
    return std::pair<int64_t, int64_t>{std::max<int64_t>(0, exp), std::max<int64_t>(0, money)};
  };
  r.new_game_plus = [&g](const std::string& name, const std::string& origin) { g.new_game_plus(name, origin); };
  r.refresh_ap = [&g] { g.refresh_ap(); };
  r.daily_ensure = [] {};
  return r;
}

}  // namespace yc
