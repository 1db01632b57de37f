// The story-flow audits: every ending of the matrix is decided as tabled and lets the run go
// on, a lost final fight of 青州 locks nothing, and the main line can be walked from the
// tutorial through its four acts into each of the five ways out of its final event.
#include <cstdint>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_actions.h"
#include "game/game_state_combat.h"
#include "game/game_state_events.h"
#include "game/game_state_quests.h"
#include "game/game_state_story.h"
#include "selfcheck/audit_story.h"
#include "selfcheck/audits.h"
#include "selfcheck/check_support.h"
#include "util/fmt.h"

namespace yc::selfcheck {
using util::at;
using util::fmt;
using util::get_bool;
using util::get_list;
using util::get_str;
using util::to_text;

namespace {

// The findings below spell this id out in their own text, so a changed id has to be changed there
// as well.
constexpr const char* FINAL_EVENT = "m5_final_duel";
// A standing the case leaves alone.
constexpr int64_t KEEP = -1;

// One row of the matrix: `flag` is set to `value`, `demon` is written unless it is KEEP, and
// `aman_way` goes into the flag `s_aman_way` when it is not empty. `want` is the ending id that
// must be reported; `note` only names the case in a finding.
struct EndingCase {
  const char* flag;
  const char* value;
  int64_t demon;
  const char* aman_way;
  const char* want;
  const char* note;
};

// Every 塞北 case sets the demon standing: to 60 where the table leaves it open.
const EndingCase ENDING_CASES[] = {
    {"c3", "strike", 30, "", "qinglang", "强攻成功且魔教压到四成以下"},
    {"c3", "strike", 70, "", "bingli", "强攻但魔教仍盛"},
    {"c3", "swap", 60, "", "bingli", "以证据逼退"},
    {"c3", "join", 60, "", "moyan", "投身魔教"},
    {"c3", "flee", 60, "", "guiyin", "退隐"},
    {"j_end", "mengzhu", KEEP, "", "mengzhu", "江南夺魁"},
    {"j_end", "champion", KEEP, "", "mengzhu", "打赢魔教香主"},
    {"j_end", "shadow", KEEP, "", "shade", "与魔教做交易"},
    {"l_end", "open", KEEP, "", "changge", "铁棺前当众开棺取胜"},
    {"l_end", "inherit", KEEP, "", "youming", "接过幽冥道衣钵"},
    {"l_end", "burn", 40, "", "changge", "焚窟且魔教已压半"},
    {"l_end", "burn", 70, "", "youming", "焚窟但魔教仍盛"},
    {"s_end", "open", 60, "", "yanmen_gui", "塞北：黑水城前当众开城取胜"},
    {"s_end", "open", 60, "together", "luobei_gui", "塞北：带阿蛮同行 + 当众开城"},
    {"s_end", "take", 60, "", "mobei_wang", "塞北：接下北使那面牌子"},
    {"s_end", "take", 60, "together", "mobei_wang", "塞北：带阿蛮同行也改不了投北那一念"},
    {"s_end", "burn", 40, "", "yanmen_gui", "塞北：焚册且魔教已压半"},
    {"s_end", "burn", 40, "together", "luobei_gui", "塞北：带阿蛮同行 + 焚册（魔教压半）"},
    {"s_end", "burn", 70, "", "mobei_wang", "塞北：焚册但魔教仍盛"},
    {"s_end", "burn", 70, "together", "luobei_gui", "塞北：魔教虽盛，带阿蛮同行仍收在洛北归舟"},
};

// One step of the walk in audit_flow: the event must be able to fire at `pos` in `phase`, and once
// its first option is applied the run's plot must be at least `plot`.
struct MainAct {
  const char* event;
  const char* pos;
  const char* phase;
  int64_t plot;
};
const MainAct ACTS[] = {
    {"m1_prologue", "qingzhou", "day", 1},
    {"m2_inn_letter", "inn", "night", 2},
    {"m3_blade_evidence", "road", "night", 3},
    {"m4_temple_list", "temple", "night", 4},
};

// One way out of the final event: the option taken, the demon standing set just before it, and the
// ending id it must lead to.
struct FinalBranch {
  int option;  // counted from 1
  int64_t demon;
  const char* want;
};
// Option 1 stands twice because the standing splits it: at 30 it must give qinglang, at 70 bingli.
// The order matters at the end, since the run of the last row is the one that stays in memory.
const FinalBranch BRANCHES[] = {
    {1, 30, "qinglang"}, {1, 70, "bingli"}, {2, 55, "bingli"}, {3, 55, "moyan"}, {4, 55, "guiyin"}};

// An upper bound on the calls, so that a tutorial that never finishes becomes a finding instead of
// an endless loop.
constexpr int TUTORIAL_STEPS = 12;
// The least money the player must hold after the tutorial; more also passes.
constexpr int64_t TUTORIAL_MONEY = 150;

// Stands the run before the final event as the last act leaves it.
void at_final_event(GameState& game) {
  // The same plot step the last row of ACTS demands, so the final event is tested on its own even
  // if an act fell short.
  set_run_field(game, "plot", 4);
  set_run_field(game, "pos", "mine");
  set_run_field(game, "phase", "night");
}

// Only a null flag counts as absent: one stored as false or 0 is still held.
bool holds_flag(const GameState& game, const char* name) { return !game.flag(name).is_null(); }

}  // namespace

// Each row starts its own run, so no flag or standing of one case reaches the next. A failed check
// adds a finding and the case goes on, so one row can yield several.
Findings audit_endings(GameState& game) {
  Findings out;
  EndingWatch watch(game);
  for (const EndingCase& c : ENDING_CASES) {
    throwaway_run(game, "结局侠");
    set_flag(game, c.flag, c.value);
    // The rows with KEEP are decided with whatever standing the new run begins with.
    if (c.demon != KEEP) game.story().set_world("demon", c.demon);
    if (*c.aman_way) set_flag(game, "s_aman_way", c.aman_way);
    set_run_field(game, "ended", false);
    // Drops anything reported while the case was set up, so that the next take holds only what
    // check_ending decides.
    watch.take();
    game.check_ending();
    const std::string got = watch.take();
    // When no ending was reported `got` is empty, which fails here too. For example `l_end` = burn
    // must report changge at a standing of 40 but youming at 70.
    if (got != c.want) out.push_back(fmt("结局用例「%s」应得「%s」，实际「%s」", c.note, c.want, got));
    if (!run_ended(game)) out.push_back(fmt("结局触发后 ended 没有置真（%s）", c.want));
    game.continue_after_ending();
    if (run_ended(game)) out.push_back(fmt("「继续江湖」没有解除结局状态（%s）", c.want));
    // The deciding flag is still set at this point, so this second check shows that an ending
    // already seen is not reported again.
    game.check_ending();
    if (!watch.take().empty()) out.push_back(fmt("「继续江湖」之后同一个结局又弹了一次（%s）", c.want));
  }
  for (const Json& row : game.data().table("ENDINGS"))
    if (get_str(row, "cond").empty() || get_list(row, "epilogue").empty())
      out.push_back(fmt("结局 %s 缺少条件说明或尾声正文", get_str(row, "id")));
  return out;
}

// Plays one run in two stages: first the fight is entered and left unfought, then the same run is
// told it was won. The checks between the two must stay before the win, because the win is what
// writes `c3` and `m5_done`.
Findings audit_final_duel_lost(GameState& game) {
  Findings out;
  throwaway_run(game, "败者侠");
  at_final_event(game);
  const Json& ev = game.data().event(FINAL_EVENT);
  if (ev.empty()) return {"终局事件 m5_final_duel 不存在"};
  if (!game.events().event_ok(ev)) return {"终局事件在矿洞夜里触发不了"};
  // The head-on option is answered by the player's action the event overlay takes, so that
  // whatever the answer marks (a once-only scene spent) is written; its fight is then left
  // unfought, as if lost.
  set_run_field(game, "ap", game.combat_price(Json{{"type", "main_boss"}}, "baixiao"));
  // Options are counted from 0 here, whereas FinalBranch counts them from 1.
  const Json result = game.actions().take_option(ev, 0);
  if (get_str(result, "combat") != "baixiao") out.emplace_back("终局选「拔剑，正面强攻」没有进入对白啸的战斗");
  if (holds_flag(game, "c3") || holds_flag(game, "m5_done"))
    out.emplace_back("还没开打就把 c3 / m5_done 记上了：打输也能领结局");
  if (!game.events().event_ok(ev)) out.emplace_back("终局战打输之后地宫再也触发不了，主线变成永久死局");
  game.combat().on_combat_win(Json{{"type", "main_boss"}, {"enemy_id", "baixiao"}});
  if (to_text(game.flag("c3")) != "strike") out.emplace_back("地宫打赢白啸后没有记下 c3=strike");
  if (!holds_flag(game, "m5_done")) out.emplace_back("地宫打赢白啸后没有记下 m5_done");
  return out;
}

// Walks the whole main line anew for each branch, so the final choice is judged on a run that
// really passed through the acts. Findings of the shared part can therefore appear once per
// branch.
Findings audit_flow(GameState& game) {
  Findings out;
  EndingWatch watch(game);
  for (const FinalBranch& b : BRANCHES) {
    game.new_game("通关侠", "剑客");
    for (int i = 0; i < TUTORIAL_STEPS && !game.tutorial_done(); ++i) game.advance_tutorial();
    if (!game.tutorial_done()) out.emplace_back("新手引导走不完");
    if (game.player_money() < TUTORIAL_MONEY)
      out.push_back(fmt("新手引导完成后没发奖励（银两 %d）", game.player_money()));
    if (!game.has_item("huiqi")) out.emplace_back("新手引导完成后没给回气丹");

    for (const MainAct& act : ACTS) {
      const Json& ev = game.data().event(act.event);
      if (ev.empty()) {
        out.push_back(fmt("主线事件 %s 不存在", act.event));
        // A missing act is skipped and the later ones are still tried, so its absence may also
        // show as a plot that lags behind.
        continue;
      }
      set_run_field(game, "pos", act.pos);
      set_run_field(game, "phase", act.phase);
      set_run_field(game, "ap", 3);
      // A closed gate is only noted: the option is applied anyway, so that the later acts are
      // tested too.
      if (!game.events().event_ok(ev))
        out.push_back(fmt("主线事件 %s 在自己的地点/时辰下也触发不了（plot=%d）", act.event,
                          util::get_int(game.run_state(), "plot")));
      const Json& options = get_list(ev, "options");
      if (options.empty()) continue;
      // The effects are applied directly and not through take_option, so the walk itself tells the
      // quests about the event in the next two calls.
      game.apply_effects(get_list(options[0], "effects"));
      game.quests().quest_check("event", act.event);
      game.quests().quest_tick();
      const int64_t plot = util::get_int(game.run_state(), "plot");
      // A lower bound: after `m2_inn_letter` a plot of 2 or 3 passes, and 1 is a finding.
      if (plot < act.plot) out.push_back(fmt("主线 %s 走完，plot 没有推进到 %d（实际 %d）", act.event, act.plot, plot));
    }

    const Json& ev = game.data().event(FINAL_EVENT);
    if (ev.empty()) {
      out.emplace_back("终局事件 m5_final_duel 不存在");
      continue;
    }
    at_final_event(game);
    // Set after the acts, so that nothing their effects did to the standing can sway the branch.
    game.story().set_world("demon", b.demon);
    if (!game.events().event_ok(ev)) out.emplace_back("终局事件在矿洞夜里触发不了");
    const Json& options = get_list(ev, "options");
    // Guards the index below: option 4 needs a list of at least four.
    if (options.size() < static_cast<size_t>(b.option)) {
      out.push_back(fmt("终局事件没有第 %d 个选项", b.option));
      continue;
    }
    // Forgets endings reported during the acts, so only this branch's own result is compared.
    watch.take();
    const Json result = game.apply_effects(get_list(options[static_cast<size_t>(b.option - 1)], "effects"));
    const std::string foe = get_str(result, "combat");
    // An option that names a foe opens a fight; it is reported as won at once, with the type and
    // foe the effects returned, before the ending is asked for.
    if (!foe.empty()) game.combat().on_combat_win(Json{{"type", get_str(result, "combat_type")}, {"enemy_id", foe}});
    game.check_ending();
    const std::string got = watch.take();
    if (got != b.want)
      out.push_back(fmt("走完主线（终局第 %d 项，魔教势力 %d）应得结局「%s」，实际「%s」", b.option, b.demon, b.want,
                        got));
  }
  return out;
}

// An entry counts when it is a list whose first element is the verb and whose second is the flag's
// name. The value written is not looked at, so an entry that sets the flag to false counts as
// well.
bool audit_flag_set_somewhere(const Data& data, std::string_view flag) {
  auto writes = [flag](const Json& entries, const char* verb) {
    for (const Json& e : entries)
      if (e.is_array() && e.size() >= 2 && e[0] == verb && e[1].is_string() && e[1].get<std::string>() == flag)
        return true;
    return false;
  };
  for (const Json& ev : data.table("EVENTS"))
    for (const Json& opt : get_list(ev, "options"))
      if (writes(get_list(opt, "effects"), "flag")) return true;
  for (const Json& q : data.table("QUESTS"))
    if (writes(get_list(q, "rewards"), "flag")) return true;
  return false;
}

}  // namespace yc::selfcheck
