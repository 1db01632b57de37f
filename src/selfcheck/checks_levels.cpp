/*
 * Walks a character through the realms on the live GameState and reports where the way up breaks.
 * check_level_chain keeps a copy of the run, sets a known start, calls climb_one realm by realm
 * and puts the copy back at the end. climb_one fills experience, tries to break through without
 * materials, has gather supply them and then wins the trial, so each call builds on the state left
 * by the one before.
 */
#include "selfcheck/play_checks.h"

#include <algorithm>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_combat.h"
#include "game/game_state_growth.h"
#include "game/game_state_sects.h"
#include "selfcheck/check_support.h"
#include "util/fmt.h"

namespace yc::selfcheck {
using util::fmt;
using util::get_int;
using util::get_list;
using util::get_str;

namespace {
// More steps than this and the chain is taken to go round in a loop.
constexpr int MAX_STEPS = 12;

// A refusal that says so; an answer without `ok` counts as success.
bool refused(const Json& r) { return util::at(r, "ok").is_boolean() && !util::as_bool(util::at(r, "ok")); }

// Gathers what the breakthrough still lacks: bought where a shop sells it, else put into the
// bag as its other sources would.
void gather(GameState& g, const std::string& realm, const Json& progress, Findings& out) {
  for (const Json& m : get_list(progress, "mats")) {
    const int64_t missing = get_int(m, "need") - get_int(m, "have");
    if (missing <= 0) continue;
    const std::string id = get_str(m, "id");
    const std::string name = get_str(m, "name").empty() ? id : get_str(m, "name");
    // Without a source the material is not supplied, so the breakthrough stays short of it.
    if (g.material_sources(id).empty()) {
      out.push_back(fmt("「%s」的破境材料「%s」说不出任何出处", realm, name));
      continue;
    }
    if (!sold_in_a_shop(g.data(), id)) {
      g.add_item(id, missing);
      continue;
    }
    // Bought one by one, since buy_item is given an id and no amount; the first refusal ends it,
    // so one shortage gives one finding.
    for (int64_t i = 0; i < missing; ++i) {
      const Json r = g.sects().buy_item(id);
      if (!util::get_bool(r, "ok")) {
        out.push_back(fmt("「%s」破境材料「%s」商铺买不到：%s", realm, name, get_str(r, "reason")));
        break;
      }
    }
  }
}

// One realm: fill it, test the refusal without materials, gather them, break through and win
// the trial. False when the walk cannot go on.
bool climb_one(GameState& g, Findings& out) {
  const std::string realm = g.growth().realm_name();
  const int64_t cap = g.growth().realm_cap();
  g.gain_exp(500000);
  if (g.level() != cap) out.push_back(fmt("「%s」修为攒满后仍停在 %d 级，未到本境上限 %d", realm, g.level(), cap));

  const Json progress = g.growth().realm_progress();
  // A realm that asks for no materials skips this: there an early start could be a real
  // breakthrough.
  if (!get_list(g.growth().realm_next(), "mats").empty()) {
    if (util::get_bool(progress, "can")) {
      out.push_back(fmt("「%s」材料未备却判定可以破境（材料判定过松）", realm));
    } else {
      const int64_t before = g.ap();
      if (!refused(g.growth().start_breakthrough())) out.push_back(fmt("「%s」材料未备却报破境成功", realm));
      if (g.ap() != before) out.push_back(fmt("「%s」材料未备却扣走了行动点（%d→%d）", realm, before, g.ap()));
    }
  }
  gather(g, realm, progress, out);

  // Read again, because the first reading was made before the materials came in.
  const Json ready = g.growth().realm_progress();
  if (!util::get_bool(ready, "can")) {
    out.push_back(fmt("「%s」材料到手后仍不能破境：%s", realm, get_str(ready, "why")));
    return false;
  }
  const int64_t a1 = g.ap();
  const Json r = g.growth().start_breakthrough();
  if (!util::get_bool(r, "ok")) {
    out.push_back(fmt("「%s」破境启动失败：%s", realm, get_str(r, "reason")));
    return false;
  }
  if (g.ap() != a1 - g.ap_price("breakthrough"))
    out.push_back(fmt("「%s」破境扣的行动点不对（%d→%d）", realm, a1, g.ap()));
  // The walk starts with an empty bag and gather adds only what is missing, so with need 3 and
  // have 3 nothing may be left.
  for (const Json& m : get_list(ready, "mats"))
    if (g.count_item(get_str(m, "id")) != 0)
      out.push_back(fmt("「%s」破境后材料「%s」没被扣掉", realm, get_str(m, "name")));

  // Noted before the win, which must raise the first by one and lower the second.
  const int64_t idx = g.growth().realm_idx(), banked = g.growth().exp();
  // No fight is played; the win is reported straight to combat as a trial.
  g.combat().on_combat_win(Json{{"type", "trial"}, {"enemy_id", "inner_demon"}, {"mirror", true}});
  if (g.growth().realm_idx() != idx + 1)
    out.push_back(fmt("「%s」打赢心魔却没破境（仍为「%s」）", realm, g.growth().realm_name()));
  if (g.hp() != g.max_hp() || g.mp() != g.max_mp()) out.push_back(fmt("「%s」破境后气血内力没有回满", realm));
  if (g.growth().exp() >= banked)
    out.push_back(fmt("「%s」破境后攒下的修为没被兑现（破境前 %d，破境后 %d）", realm, banked, g.growth().exp()));
  return true;
}
}  // namespace

Findings check_level_chain(GameState& g) {
  const Json kept = g.run_state();
  Findings out;
  set_player_field(g, "realm_idx", 0);
  set_player_field(g, "level", 1);
  set_player_field(g, "exp", 0);
  set_player_field(g, "money", 100000);
  set_run_field(g, "ap", 60);
  set_run_field(g, "inventory", Json::object());
  set_run_field(g, "sect", "");
  for (int steps = 1; !g.growth().realm_next().empty(); ++steps) {
    if (steps > MAX_STEPS) {
      out.push_back(fmt("破境链走不完：循环 %d 次仍未到顶", steps));
      break;
    }
    if (!climb_one(g, out)) break;
  }
  // Also runs after a break, so a failed step is followed by the realm where the walk stopped.
  if (!g.growth().realm_next().empty()) out.push_back(fmt("走不到最后一境，仍停在「%s」", g.growth().realm_name()));
  g.run_state() = kept;
  return out;
}

}  // namespace yc::selfcheck
