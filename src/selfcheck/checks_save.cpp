/*
 * Tests how saves, conditions, effects and knockouts cope with bad or extreme input. The steps
 * share one run and the same two files, the save and its backup, and must stay in order: the first
 * creates both files, the second damages them, and the third loads an old-format save whose run
 * the later steps go on using. At the end a new run is saved over what the tests left.
 */
#include "selfcheck/play_checks.h"

#include <QFileInfo>

#include "game/game_state.h"
#include "game/game_state_events.h"
#include "game/game_state_save.h"
#include "game/game_state_story.h"
#include "selfcheck/check_support.h"
#include "util/fmt.h"

namespace yc::selfcheck {
using util::fmt;
using util::get_str;

namespace {
// Turns a save name into the path the game itself uses, so the damaged text lands on the file that
// load_game reads.
QString path_of(const char* name) { return topic::Save::save_file(name); }

void check_save_and_backup(GameState& g, Findings& out) {
  g.new_game("边界一", "剑客");
  if (!g.save()) out.emplace_back("存档写入应成功");
  if (!QFileInfo::exists(path_of(GameState::SAVE_PATH))) out.emplace_back("存档文件未生成");
  // A second save with a changed name is what must produce the backup; after the first one just
  // the main file is checked.
  set_player_field(g, "name", "边界二");
  if (!g.save()) out.emplace_back("二次存档应成功");
  if (!QFileInfo::exists(path_of(GameState::SAVE_BAK))) out.emplace_back("二次存档应产生备份");
}

void check_damaged_files(GameState& g, Findings& out) {
  write_plain(path_of(GameState::SAVE_PATH), QByteArray("{ 这不是合法 JSON"));
  // Clears the report of earlier loads, so the recovered flag and the error can come just from the
  // load that follows.
  g.saving().clear_load_report();
  if (!g.load_game())
    out.emplace_back("正式档损坏时应能从备份恢复");
  else if (!g.last_load_recovered())
    out.emplace_back("备份恢复路径未置位 last_load_recovered");

  // With both files damaged there is nothing to recover from, so loading must fail and name the
  // cause as corrupt.
  write_plain(path_of(GameState::SAVE_PATH), QByteArray("坏档"));
  write_plain(path_of(GameState::SAVE_BAK), QByteArray("坏档"));
  g.saving().clear_load_report();
  if (g.load_game()) out.emplace_back("双档损坏时不应读档成功");
  if (g.last_load_error() != "corrupt") out.emplace_back("损坏档应报 corrupt，实际：" + g.last_load_error());
}

void check_old_save(GameState& g, Findings& out) {
  // A minimal old save with a name and a place. The backup is still damaged from the step before,
  // so a successful load must have come from this text.
  write_plain(path_of(GameState::SAVE_PATH), QByteArray(R"({"state": {"player": {"name": "旧档客"}, "pos": "inn"}})"));
  g.saving().clear_load_report();
  if (!g.load_game()) {
    out.emplace_back("旧档应能被迁移读入");
    // Without a successful load, the checks below would be looking at the earlier run in memory.
    return;
  }
  if (get_str(util::get_map(g.run_state(), "player"), "name") != "旧档客") out.emplace_back("旧档迁移丢数据：姓名");
  if (get_str(g.run_state(), "pos") != "inn") out.emplace_back("旧档迁移丢数据：位置");
  // The old text has none of these keys, so migration must have filled them in.
  for (const char* key : {"quests", "world", "combo_unlock", "stats", "flags", "inventory", "equip", "log"})
    if (!g.run_state().contains(key)) out.push_back(std::string("旧档迁移漏字段：") + key);
  if (g.hp() <= 0) out.emplace_back("旧档迁移后气血应大于 0");
}

// Conditions fail closed: an unknown operator, missing arguments or an empty list count as not
// met. Effects are the opposite, and a bad one is skipped while the rest of the batch still
// applies.
void check_conditions_and_effects(GameState& g, Findings& out) {
  if (g.cond_ok_single(Json::array({"根本不存在", 1}))) out.emplace_back("未知条件运算符被静默放行");
  if (g.cond_ok_single(Json::array({"flag", "只有两个元素"}))) out.emplace_back("参数不足的条件未按不成立处理");
  if (g.cond_ok_single(Json::array())) out.emplace_back("空条件未按不成立处理");
  // The plot condition means at least: with plot at 0, a demand of 0 is met and a demand of 1 is
  // not.
  set_run_field(g, "plot", 0);
  if (!g.cond_ok_single(Json::array({"plot", 0}))) out.emplace_back("plot 运算符应能解析");
  if (g.cond_ok_single(Json::array({"plot", 1}))) out.emplace_back("plot=0 时 plot>=1 不应成立");

  const Json bad_item = Json::array({"item", "根本没有这个物品", 1});
  if (!util::get_list(g.apply_effects(Json::array({bad_item})), "lines").empty())
    out.emplace_back("无效物品效果不应产生日志");
  // Nothing is compared here; an unknown operation merely has to return without bringing the run
  // down.
  g.apply_effects(Json::array({Json::array({"完全没见过的op", 1})}));
  const int64_t money = g.player_money();
  // The bad effect stands first, so a batch that stopped at its first failure would leave the
  // money untouched.
  g.apply_effects(Json::array({bad_item, Json::array({"money", -10})}));
  if (g.player_money() != money - 10) out.emplace_back("一条无效效果不应阻断同批其他效果");

  g.events().open_event(Json::object());
  const int64_t ap = g.ap();
  g.spend_ap(0);
  if (g.ap() != ap) out.emplace_back("spend_ap(0) 不应扣行动力");
}

void check_knockouts(GameState& g, Findings& out) {
  // One pill at a time, never more often than the bag held at the start.
  for (int64_t held = g.count_item("xuming"); held > 0 && g.has_item("xuming"); --held) g.add_item("xuming", -1);
  const std::string pos = get_str(g.run_state(), "pos");
  set_player_field(g, "hp", 50);
  // A huge negative restore acts as damage outside a fight. It must mark the hero as downed, and
  // resolve_downed then does the rescue.
  g.restore_hp(-999999);
  if (!g.is_downed()) out.emplace_back("战斗外气血归零应置倒地标记");
  if (!g.resolve_downed()) out.emplace_back("倒地流程未执行");
  if (g.hp() <= 0) out.emplace_back("倒地结算后气血仍未恢复");
  if (get_str(g.run_state(), "pos") != "qingzhou") out.push_back(fmt("倒地结算后未被送回青州城（原在 %s）", pos));
  if (g.is_downed()) out.emplace_back("倒地结算后标记未清除");

  // The second knockout happens with one pill in the bag, so the pill must be used up. The first
  // had none and had to end in qingzhou.
  g.add_item("xuming", 1);
  set_run_field(g, "pos", "inn");
  set_player_field(g, "hp", 30);
  g.restore_hp(-999999);
  g.resolve_downed();
  if (g.has_item("xuming")) out.emplace_back("倒地时应消耗续命丹");
  // The threshold is cut to a whole number: with a maximum of 105 it is 31, so at least 32 is
  // needed.
  if (g.hp() <= static_cast<int64_t>(static_cast<double>(g.max_hp()) * 0.3))
    out.emplace_back("续命丹救人后气血应高于三成");
}

void check_flee_and_money(GameState& g, Findings& out) {
  set_run_field(g, "ap", 3);
  const int64_t fame = g.story().world("fame");
  g.on_flee_cost();
  if (g.ap() != 2) out.emplace_back("退走未扣行动力");
  if (g.story().world("fame") != fame - 1) out.emplace_back("退走未扣江湖声望");
  // Far more than a purse may hold, to make sure add_money clamps the total to MONEY_MAX.
  g.add_money(999999999);
  if (g.player_money() > GameState::MONEY_MAX) out.emplace_back("银两未受上限约束");
}
}  // namespace

Findings check_robustness(GameState& g) {
  // The check writes damaged text over the save and its backup: never in the player's folder.
  if (!in_scratch_folder()) return {"存档健壮性自检只在自检专用的临时数据目录中运行，已跳过"};
  Findings out;
  check_save_and_backup(g, out);
  check_damaged_files(g, out);
  check_old_save(g, out);
  check_conditions_and_effects(g, out);
  check_knockouts(g, out);
  check_flee_and_money(g, out);
  g.new_game("自检收尾", "剑客");
  g.save();
  return out;
}

}  // namespace yc::selfcheck
