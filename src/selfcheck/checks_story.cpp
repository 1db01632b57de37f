/*
 * Plays the main story through its event data, without a screen, along two roads to the finale.
 * For each act it places the hero, asks whether the event may fire, applies an option's effects
 * and checks the plot. The first road earns its state act by act, while the second writes the
 * flags it needs and starts at the finale.
 */
#include "selfcheck/play_checks.h"

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_combat.h"
#include "game/game_state_events.h"
#include "selfcheck/check_support.h"

namespace yc::selfcheck {
using util::get_list;
using util::get_str;

namespace {
struct Act {
  const char* pos;
  const char* phase;
  const char* event;
  int64_t plot;
  const char* gate_finding;
  const char* plot_finding;
};

// The order of the rows matters, since each act builds on the plot value and flags left by the one
// before.
const Act ACTS[] = {
    {"qingzhou", "day", "m1_prologue", 1, "m1 应可触发", "m1 后 plot 应=1"},
    {"inn", "night", "m2_inn_letter", 2, "m2 应可触发", "m2 后 plot 应=2"},
    {"road", "night", "m3_blade_evidence", 3, "m3 应可触发", "m3 后 plot 应=3"},
    {"temple", "night", "m4_temple_list", 4, "m4 应可触发", "m4 后 plot 应=4"},
};

void stand(GameState& g, const char* pos, const char* phase) {
  set_run_field(g, "pos", pos);
  set_run_field(g, "phase", phase);
}

// The effects of the event's option at `index`, applied; an empty result when it has none.
Json take_option(GameState& g, const Json& ev, size_t index) {
  const Json& opts = get_list(ev, "options");
  // An event that has lost an option yields an empty object, which the callers' checks then report
  // instead of an index error.
  if (index >= opts.size()) return Json::object();
  return g.apply_effects(get_list(opts[index], "effects"));
}

// Flags may hold text or numbers, such as strike or 1, so they are compared as text.
std::string flag_text(const GameState& g, const char* name) { return util::to_text(g.flag(name)); }
}  // namespace

Findings check_story(GameState& g) {
  Findings out;
  const Data& d = g.data();
  // The fighting road: four acts, the final duel and its won fight.
  g.new_game("推演", "剑客");
  stand(g, "qingzhou", "day");
  set_run_field(g, "ap", 3);
  for (const Act& act : ACTS) {
    stand(g, act.pos, act.phase);
    const Json& ev = d.event(act.event);
    if (!g.events().event_ok(ev)) out.push_back(act.gate_finding);
    take_option(g, ev, 0);
    if (util::get_int(g.run_state(), "plot") != act.plot) out.push_back(act.plot_finding);
  }
  stand(g, "mine", "night");
  const Json& duel = d.event("m5_final_duel");
  if (!g.events().event_ok(duel)) out.emplace_back("m5 应可触发");
  // The effects merely name the fight in their result. No fight is played here, and the win is
  // reported to on_combat_win below.
  if (get_str(take_option(g, duel, 0), "combat") != "baixiao") out.emplace_back("m5 选项一应触发 baixiao 战斗");
  set_player_field(g, "hp", g.max_hp());
  set_player_field(g, "mp", g.max_mp());
  // The main_boss context marks this as the story's duel; the win must set c3 and close the run.
  g.combat().on_combat_win(Json{{"type", "main_boss"}, {"enemy_id", "baixiao"}});
  if (flag_text(g, "c3") != "strike") out.emplace_back("终战胜利应设 c3=strike");
  if (!util::get_bool(g.run_state(), "ended")) out.emplace_back("主线终战应触发结局");

  // The bribe branch of the finale.
  g.new_game("推演二", "游侠");
  // Writes the earlier choices and finished acts straight into the run, with plot at 4, as the
  // fourth act would leave it.
  set_flag(g, "c1", "leverage");
  set_flag(g, "c2", "trust");
  for (const char* f : {"m2_done", "m3_done", "m4_done"}) set_flag(g, f, 1);
  set_run_field(g, "plot", 4);
  stand(g, "mine", "night");
  if (!g.events().event_ok(duel)) out.emplace_back("m5 收买分支应可触发");
  // A missing second option would also name no fight, so the c3 check below is what proves that
  // the option was applied.
  if (!get_str(take_option(g, duel, 1), "combat").empty()) out.emplace_back("m5 选项二不应触发战斗");
  if (flag_text(g, "c3") != "swap") out.emplace_back("m5 选项二应设 c3=swap");
  return out;
}

}  // namespace yc::selfcheck
