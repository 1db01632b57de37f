/*
 * Fills a table of callbacks that the shell can call in place of the rules engine itself. All but
 * try_auto_event, which answers false, hold the game state by reference, so the state has to
 * outlive the table and every copy of it.
 */
#include "shell/root_view_rules.h"

#include <algorithm>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "util/json.h"

namespace yc {
using util::get_int;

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
  r.tutorial_current = [&g] { return static_cast<int>(g.tutorial_current()); };
  r.tutorial_done = [&g] { return g.tutorial_done(); };
  r.advance_tutorial = [&g] { g.advance_tutorial(); };
  r.skip_tutorial = [&g] { g.skip_tutorial(); };
  r.try_auto_event = [](const std::string&) { return false; };
  r.favor = [&g](const std::string& id) { return g.favor(id); };
  r.npc_known = [&g](const std::string& id) { return g.npc_known(id); };
  r.chron_add = [&g](const std::string& k, const std::string& t, const std::string& x) { g.chron_add(k, t, x); };
  r.grant_idle = [&g](int64_t exp, int64_t money) {
    // Without a run nothing is granted or saved and the answer is 0, 0. Otherwise negative amounts
    // are raised to zero, so -5 and 30 go in as 0 and 30, and the pair is read back from p after
    // the grant.
    if (!g.has_run()) return std::pair<int64_t, int64_t>{0, 0};
    Json p = {{"exp", std::max<int64_t>(0, exp)}, {"money", std::max<int64_t>(0, money)}};
    g.grant_idle(p);  // the home may raise the figures; the popup shows what was paid
    g.autosave("挂机");
    return std::pair<int64_t, int64_t>{get_int(p, "exp"), get_int(p, "money")};
  };
  r.new_game_plus = [&g](const std::string& name, const std::string& origin) { g.new_game_plus(name, origin); };
  r.refresh_ap = [&g] { g.refresh_ap(); };
  r.daily_ensure = [&g] { g.daily_ensure(); };
  return r;
}

}  // namespace yc
