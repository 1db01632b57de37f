// The content audit of the full self-check: every audit in its fixed order, the deep quest
// audit's completion demand, the quest-hint audit, the summary line when nothing was found,
// and the closing throw-away run that the balance audit starts from.
#include <exception>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "selfcheck/audits.h"
#include "selfcheck/check_support.h"
#include "selfcheck/selfcheck.h"
#include "selfcheck/snapshot.h"
#include "util/fmt.h"
#include "util/log.h"

namespace yc::selfcheck {

namespace {

// Each runs to its end before the next starts, whatever the earlier ones found. The live
// combat audit needs the root view and is passed over without one.
const char* const AUDIT_STEPS[] = {
    "_audit_tables",
    "_audit_arts",
    "_audit_art_sources",
    "_audit_event_triggerable",
    "_audit_arts_combat",
    "_audit_events",
    "_audit_option_results",
    "_audit_graph",
    "_audit_dialogs",
    "_audit_endings",
    "_audit_final_duel_lost",
    "_audit_flow",
    "_audit_save_cycle",
    "_check_jiang",
    "_check_zhongyuan",
    "_check_saibei",
    "_check_partner_lines",
    "_check_partner_lines2",
    "_check_companion_late_lines",
    "_audit_quest_web",
    "_audit_quests_deep",
};
constexpr const char* NEEDS_ROOT = "_audit_arts_combat";

constexpr const char* SUMMARY =
    "[AUDIT-OK] 内容总检通过：武学 40（22 门外功实战逐门放招）/ 事件 %d（条件可凑齐且有结果）/ 节点 24（青州·江南·中原·塞北各 6 "
    "点全可达、事件池一致）/ 青州 5 幕＋江南 5 幕＋中原 5 幕＋塞北 5 幕走通 11 个结局 / NPC 20 位对话均可达（区域关键人物带旗标补对话）/ "
    "伙伴 9 位（九位各三段专属羁绊：阿蛮·石三娘·拓跋琳·慧然 ＋ 阿乔·苏晚晴·陆川·柳如烟·铁横江；跨章回响、两条区域同席与五人收束；九位各九句"
    "「收束之后」随行闲话；见闻录（世势五轴＋抉择＋相逢＋秘闻＋线索＋回响）·三处入境回响·白菊旧案八片碎片与三境复述（茶馆／门派／人））·"
    "别院·灵兽·图鉴·挑战·无尽可用 / 95 条任务前置与阶段目标逐条体检 / 两条旧支线余响可收（神都余响·塞上余响）/ "
    "任务卡点提示（带前置的任务都能说出「还差什么」）/ 存档往返一致";

// One step, an internal error held inside it so that the aggregator goes on with the next. A
// step this build does not carry is a finding: the summary must not stand over it.
Findings run_step(SelfCheck& sc, const std::string& name, QObject* root) {
  if (!sc.has_check(name)) return {not_built_finding(name)};
  try {
    return sc.run_named(name, root);
  } catch (const std::exception& e) {
    return {util::fmt("内容检查 %s 中途出错：%s", name, e.what())};
  }
}

}  // namespace

Findings audit_all(SelfCheck& sc, GameState& game, QObject* root) {
  Findings all;
  auto add = [&all](Findings f) { all.insert(all.end(), f.begin(), f.end()); };
  for (const char* step : AUDIT_STEPS) {
    if (std::string_view(step) == NEEDS_ROOT && !root) continue;
    add(run_step(sc, step, root));
  }
  if (!sc.deep_quest_audit_done()) all.emplace_back("任务全量推演没有跑完（中途出错），本次任务结论不可信");
  add(run_step(sc, "_audit_quest_hints", root));
  if (all.empty()) util::report_line(util::fmt(SUMMARY, static_cast<int64_t>(game.data().table("EVENTS").size())));
  game.new_game("收尾", "剑客");
  game.skip_tutorial();
  game.save();
  return all;
}

void register_audits(SelfCheck& sc, const Data& data, GameState& game) {
  sc.add_check("_audit_tables", [&data] { return audit_tables(data); });
  sc.add_check("_audit_arts", [&game] { return audit_arts(game); });
  sc.add_check("_audit_art_sources", [&game] { return audit_art_sources(game); });
  sc.add_check("_audit_event_triggerable", [&game] { return audit_event_triggerable(game); });
  sc.add_check("_audit_events", [&game] { return audit_events(game); });
  sc.add_check("_audit_option_results", [&game] { return audit_option_results(game); });
  sc.add_check("_audit_graph", [&game] { return audit_graph(game, read_src("services/GameState")); });
  sc.add_check("_audit_dialogs", [&game] { return audit_dialogs(game); });
  sc.add_check("_audit_endings", [&game] { return audit_endings(game); });
  sc.add_check("_audit_final_duel_lost", [&game] { return audit_final_duel_lost(game); });
  sc.add_root_check("_audit_flow", [&game](QObject*) { return audit_flow(game); });
  sc.add_check("_audit_save_cycle", [&game] { return audit_save_cycle(game); });
  sc.add_check("_check_jiang", [&game] { return check_jiang(game); });
  sc.add_check("_check_zhongyuan", [&game] { return check_zhongyuan(game); });
  sc.add_check("_check_saibei", [&game] { return check_saibei(game); });
  sc.add_check("_check_partner_lines", [&game] { return check_partner_lines(game); });
  sc.add_check("_check_partner_lines2", [&game] { return check_partner_lines2(game); });
  sc.add_check("_check_companion_late_lines", [&game] { return check_companion_late_lines(game); });
  sc.add_check("_audit_quest_web", [&data] { return audit_quest_web(data); });
  sc.add_check("_audit_quests_deep", [&sc, &game] { return audit_quests_deep(game, sc); });
  sc.add_check("_audit_quest_hints", [&game] { return audit_quest_hints(game); });
  sc.add_root_check("_audit_all", [&sc, &game](QObject* root) { return audit_all(sc, game, root); });
}

}  // namespace yc::selfcheck
