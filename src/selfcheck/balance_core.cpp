// The fight estimate the balance checks rest on, its bracket and reference foe, and the entry
// of the balance audit.
#include <algorithm>
#include <cmath>

#include "game/game_state.h"
#include "game/game_state_combat.h"
#include "game/game_state_sects.h"
#include "selfcheck/balance.h"
#include "selfcheck/check_support.h"
#include "selfcheck/play_checks.h"
#include "util/fmt.h"
#include "util/log.h"

namespace yc::selfcheck {
using util::get_int;
using util::get_map;
using util::get_num;
using util::get_str;

namespace {
constexpr const char* BALANCE_OK =
    "[BALANCE-OK] 数值平衡自检通过：等级×敌人曲线 / 武学性价比 / 经济收支 / 事件奖励分档 / 破境闭包";
constexpr const char* WALK_OK =
    "[LVL-OK] 修为与破境链自检通过：一路走到最后一境（材料有出处 / 不白扣行动点 / 修为一次兑现）";
// The sects whose tasks are the regular fights of a level, the first asked first.
constexpr const char* TASK_SECTS[] = {"sword", "blade"};
}  // namespace

// Opens the bracket that bal_end closes. The records are saved as copies before anything is
// changed, so the saved equipment still holds what was worn.
BalBak bal_begin(GameState& game) {
  BalBak b;
  b.player = get_map(game.run_state(), "player");
  b.equip = get_map(game.run_state(), "equip");
  b.realm_idx = get_int(b.player, "realm_idx", 0);
  Json bare = b.equip;
  // Empties each slot but keeps its key, so the record has the same shape and the estimates see a
  // player without gear.
  for (auto& slot : bare) slot = "";
  set_run_field(game, "equip", std::move(bare));
  return b;
}

// Putting the whole player record back also undoes the levels that the estimate functions set.
void bal_end(GameState& game, const BalBak& bak) {
  set_run_field(game, "player", bak.player);
  set_run_field(game, "equip", bak.equip);
  set_player_field(game, "realm_idx", bak.realm_idx);
}

// The level stays changed after the call, so a caller that wants the old one back must work
// between bal_begin and bal_end. The first sect that returns a task decides, even if the later one
// has a task too.
std::string bal_task_enemy(GameState& game, int64_t level) {
  set_player_field(game, "level", level);
  for (const char* sect : TASK_SECTS) {
    const Json task = game.sects().sect_task(sect);
    if (!task.empty()) return get_str(task, "enemy");
  }
  return {};
}

// With attack 20, defence 8 and life 120 against a foe of attack 18, defence 10 and life 100,
// `hit` is 28 - 5 = 23 and `rounds` 5, `eat` is 18 - 4 = 14 and `die` 9, so `loss` is 5/9. A loss
// above 1 means the player falls first.
Json bal_estimate(const GameState& game, const Json& foe) {
  // The floors here and on the next line keep both divisors above zero when defence outweighs
  // attack.
  const double hit = std::max(1.0, static_cast<double>(game.atk()) * BAL_COEFF - get_num(foe, "def") * 0.5);
  const double eat = std::max(2.0, get_num(foe, "atk") - static_cast<double>(game.def_val()) * 0.5);
  const auto rounds = static_cast<int64_t>(std::ceil(get_num(foe, "hp") / hit));
  const auto die = static_cast<int64_t>(std::ceil(static_cast<double>(game.max_hp()) / eat));
  return Json{{"name", get_str(foe, "name")},
              {"rounds", rounds},
              {"die", die},
              {"loss", static_cast<double>(rounds) / std::max(1.0, static_cast<double>(die))},
              {"boss", util::get_bool(foe, "boss")},
              {"exp", get_int(foe, "exp")},
              {"money", get_int(foe, "money")}};
}

Json bal_fight(GameState& game, int64_t level, std::string_view enemy_id) {
  // Set before the foe is fetched, so that foe and player are both taken at this level.
  set_player_field(game, "level", level);
  const Json foe = game.combat().enemy_for(enemy_id);
  if (foe.empty()) return Json::object();
  return bal_estimate(game, foe);
}

Json bal_reference_fight(GameState& game, int64_t level) {
  const std::string foe = bal_task_enemy(game, level);
  return foe.empty() ? Json::object() : bal_fight(game, level, foe);
}

Findings balance_all(GameState& game, bool trace) {
  Findings all;
  // Appends each check's findings in call order; no check is skipped because an earlier one found
  // something.
  auto add = [&all](Findings f) { all.insert(all.end(), f.begin(), f.end()); };
  add(bal_exp_curve(game));
  add(bal_enemy_curve(game));
  add(bal_arts(game.data(), trace));
  add(bal_economy(game));
  add(bal_rewards(game.data()));
  add(bal_realm(game));
  if (all.empty()) util::report_line(BALANCE_OK);

  // The walk reports through its own lines: its findings are not the audit's.
  const Findings walk = check_level_chain(game);
  // Printed only: a broken realm chain shows up in these lines and not in the returned list, so a
  // caller that looks at the result alone will not see it.
  for (const std::string& f : walk) util::report_line("[LVL-FAIL] " + f);
  if (walk.empty())
    util::report_line(WALK_OK);
  else
    util::report_line(util::fmt("[LVL-END] 共 %d 处", static_cast<int64_t>(walk.size())));
  return all;
}

}  // namespace yc::selfcheck
