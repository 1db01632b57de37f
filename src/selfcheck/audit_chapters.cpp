// The regional chapter audits: 江南, 中原 and 塞北 each still hang together — their places,
// their acts, the roads between chapters, the boss outcomes and endings, the side quests that
// hang on earlier chapters, the companions met there, and the old saves that must open the road.
#include <algorithm>
#include <cstdint>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_combat.h"
#include "game/game_state_events.h"
#include "game/game_state_save.h"
#include "game/game_state_story.h"
#include "rules/run.h"
#include "selfcheck/audit_story.h"
#include "selfcheck/audits.h"
#include "selfcheck/check_support.h"
#include "util/fmt.h"

namespace yc::selfcheck {
using util::fmt;
using util::get_bool;
using util::get_list;
using util::get_map;
using util::get_str;
using util::to_text;

namespace {

// One main-story act: the event that plays it, the node that event must be attached to, and the
// flag that one of its options must write.
struct ChapterAct {
  const char* event;
  const char* node;
  const char* flag;
};
// A side quest and the earlier quest its need.quest_done must name. The label only tells the
// reader of a finding where the link was meant to lead.
struct Hook {
  const char* quest;
  const char* after;
  const char* label;
};

// Each of the three node lists holds six entries, and audit_region_holds searches exactly six.
// Changing the length of one means changing that search as well.
const char* const JIANG_NODES[] = {"jiang_dock",   "jiang_city", "jiang_market",
                                   "jiang_garden", "jiang_lake", "jiang_cliff"};
const char* const ZHONGYUAN_NODES[] = {"luoshui", "luoyang", "tianjie", "zhensi", "mangshan", "longmen"};
const char* const SAIBEI_NODES[] = {"daihai", "yanmen", "tunbao", "binghe", "gusi", "heishui"};

const ChapterAct JIANG_ACTS[] = {
    {"j1_arrive", "jiang_dock", "j1_done"},        {"j2_invite", "jiang_city", "j2_done"},
    {"j3_sword_trial", "jiang_garden", "j3_done"}, {"j4_boat_secret", "jiang_market", "j4_done"},
    {"j5_assembly", "jiang_cliff", "j_end"},
};
const ChapterAct ZHONGYUAN_ACTS[] = {
    {"z1_shore", "luoshui", "z1_done"},     {"z2_luoyang", "luoyang", "z2_done"}, {"z3_zhensi", "zhensi", "z3_done"},
    {"z4_mangshan", "mangshan", "z4_done"}, {"z5_longmen", "longmen", "l_end"},
};
// The finale whose outcome flag the boss win writes: a fight among its effects pushes it too.
constexpr const char* ZHONGYUAN_FINALE = "z5_longmen";

// Unlike ChapterAct this names no event: check_saibei only asks whether some event option can
// write the flag, and the place serves the message.
struct SaibeiAct {
  const char* flag;
  const char* place;
};
const SaibeiAct SAIBEI_ACTS[] = {
    {"s1_done", "代北驿"}, {"s2_done", "雁门关"}, {"s3_done", "孤寺"}, {"s4_done", "冰河渡"}, {"s5_done", "黑水城"},
};

const Hook ZHONGYUAN_HOOKS[] = {
    {"zq_s4", "s_daughter", "青州·客栈的女儿"},    {"zq_s7", "s_bandit", "青州·山道土匪"},
    {"zq_s5", "jq7_mei_promise", "江南·别院梅约"}, {"zq_s6", "jq5_water_way", "江南·水路清障"},
    {"zq_sanniang1", "m3_ledger", "青州·密账"},
};
// The last hook stays inside the chapter, while the first two reach back to quests of 中原, which
// themselves hang on 青州 and 江南.
const Hook SAIBEI_HOOKS[] = {
    {"sq_s1", "zq_s4", "中原·青州尺素"},
    {"sq_s6", "zq_s6", "中原·漕帮旧账"},
    {"sq_lin1", "sq4_binghe", "本章·冰河渡一幕"},
};

// These two lists are checked for existence alone; whether an entry can be triggered or finished
// is not asked here.
const char* const SAIBEI_EVENTS[] = {"sbs7_letter_back", "sbs8_tablet_name", "sbs9_wolf_debt", "sbh3_wall",
                                     "sb6_after",        "sbr5_sandstorm",   "sbr6_caravan",   "sbc7_hui",
                                     "sbc8_hui",         "sbc9_hui",         "sbc10_sanniang", "sbc11_sanniang",
                                     "sbc12_tuoba",      "sbc13_tuoba",      "sbc14_four"};
const char* const SAIBEI_QUESTS[] = {"sq_aman1", "sq_aman2", "sq_aman3", "sq_s7",    "sq_s8",    "sq_s9",
                                     "sq_h3",    "sq_a1",    "zcq_hui1", "zcq_hui2", "zcq_hui3", "zcq_san1",
                                     "zcq_san2", "zcq_lin1", "zcq_lin2", "zcq_four"};

// An effect entry with that verb first and that name second; entries too short are passed over.
bool entry_names(const Json& e, const char* verb, std::string_view name, size_t least = 2) {
  // The minimum size is raised to 2 so that reading e[1] stays in range, and the string test comes
  // before get, which throws on another type. With least 3, ["flag", "z1_done"] fails and ["flag",
  // "z1_done", 1] passes.
  return e.is_array() && e.size() >= std::max<size_t>(least, 2) && e[0] == verb && e[1].is_string() &&
         e[1].get<std::string>() == name;
}

// Walks the effects of an event's options and stops at the first match. An event without options
// or effects gives false.
template <class Pred>
bool some_effect(const Json& ev, Pred pred) {
  for (const Json& opt : get_list(ev, "options"))
    for (const Json& e : get_list(opt, "effects"))
      if (pred(e)) return true;
  return false;
}

// Replaces the run that the finales left behind, with its forced flags and positions, by a fresh
// one.
void closing_run(GameState& game) { game.new_game("收尾", "剑客"); }

std::string ending_now(const GameState& game) { return to_text(game.run_state().value("ending_id", Json(""))); }
// A null flag reads as empty text, so callers can compare with an expected value without a
// separate test for absence.
std::string flag_text(const GameState& game, const char* name) {
  const Json v = game.flag(name);
  return v.is_null() ? std::string() : to_text(v);
}

// A missing node gives one finding and is skipped, since the region and pool tests would only
// repeat it. An existing node can fail both of those tests.
void check_nodes(const Data& data, const char* region, const char* const* ids, size_t n, Findings& out) {
  for (size_t i = 0; i < n; ++i) {
    const Json& node = data.node(ids[i]);
    if (node.empty()) {
      out.push_back(fmt("%s节点 %s 不存在", region, ids[i]));
      continue;
    }
    if (to_text(node.value("region", Json(""))) != region)
      out.push_back(fmt("%s节点 %s 没有 region 标记，舆图分不了区", region, ids[i]));
    if (get_list(node, "pool").empty()) out.push_back(fmt("%s节点 %s 没有事件池", region, ids[i]));
  }
}

// The act table of 江南 (`strict` false: a flag entry of two elements writes) or 中原 (three
// elements, and a fight in the finale pushes its outcome flag).
void check_acts(const Data& data, const char* region, const ChapterAct* acts, size_t n, bool strict, Findings& out) {
  // A missing event ends the checks for that act only. Otherwise place, number of options and flag
  // are judged separately, so one act can give three findings.
  for (size_t i = 0; i < n; ++i) {
    const ChapterAct& a = acts[i];
    const Json& ev = data.event(a.event);
    if (ev.empty()) {
      out.push_back(fmt("%s主线事件 %s 不存在", region, a.event));
      continue;
    }
    const std::string node = get_str(ev, "node");
    if (node != a.node) out.push_back(fmt("%s主线事件 %s 挂在 %s，应在 %s", region, a.event, node, a.node));
    if (get_list(ev, "options").size() < 2)
      out.push_back(fmt("%s主线事件 %s 的选项少于 2 个（没有取舍）", region, a.event));
    // The finale's flag may come from winning the fight and not from an effect entry, so a
    // "combat" entry is accepted in its place. zhongyuan_road_and_finale then checks that the win
    // really writes l_end.
    const bool finale = strict && std::string_view(a.event) == ZHONGYUAN_FINALE;
    const bool pushed = some_effect(ev, [&](const Json& e) {
      if (entry_names(e, "flag", a.flag, strict ? 3 : 2)) return true;
      return finale && e.is_array() && e.size() >= 2 && e[0] == "combat";
    });
    if (pushed) continue;
    if (strict)
      out.push_back(fmt("%s主线事件 %s 没有任何选项会推动 %s（这条线会断）", region, a.event, a.flag));
    else
      out.push_back(fmt("%s主线事件 %s 没有任何选项会设下 %s", region, a.event, a.flag));
  }
}

void check_hooks(const Data& data, const char* region, const Hook* hooks, size_t n, Findings& out) {
  for (size_t i = 0; i < n; ++i) {
    const Hook& h = hooks[i];
    const Json& q = data.quest(h.quest);
    if (q.empty()) {
      out.push_back(fmt("%s支线任务 %s 不存在", region, h.quest));
      continue;
    }
    const Json& need = get_map(q, "need");
    // A quest without need.quest_done reads as empty text here and is reported just like one that
    // names the wrong quest.
    if (to_text(need.value("quest_done", Json(""))) != h.after)
      out.push_back(fmt("%s支线 %s 没有挂在%s（衔接断了）", region, h.quest, h.label));
  }
}

bool has_companion(const Data& data, std::string_view id) { return !data.companion(id).empty(); }

// Hands the old-save document to the migration and asks whether the road comes out open. The
// migration works on the document alone: the run in memory stays as it was.
bool old_save_opens(GameState& game, int64_t version, const char* flag, const char* value, const char* road) {
  // map_secrets starts empty, so an open road in the result can only have been added by the
  // migration, working from the version and the single story flag.
  Json doc = {{"save_version", version}, {"state", {{"flags", {{flag, value}}}, {"map_secrets", Json::object()}}}};
  return audit_road_open(game.saving().migrate(doc), road);
}

// A boss win that writes its region's outcome flag, the ending it leads to, and the run going
// on afterwards.
struct BossFinale {
  // The first six fields drive the run and the comparison; the rest are findings. The text in
  // wrong_ending must keep its one %s, because boss_finale passes it to fmt with the ending found.
  const char* foe;
  const char* type;
  const char* outcome;
  const char* value;
  const char* no_outcome;
  const char* ending;
  const char* wrong_ending;  // with the ending found
  const char* still_ended;
};
const BossFinale ZHONGYUAN_BOSS = {"tan_wuya",
                                   "zhongyuan_boss",
                                   "l_end",
                                   "open",
                                   "中原：铁棺前打赢谈无涯，没有写回 l_end（终局线接不上）",
                                   "changge",
                                   "中原：打赢之后没有走到「洛水长歌」结局（实为「%s」）",
                                   "中原：结局之后「继续江湖」没有解除收尾状态"};
const BossFinale SAIBEI_BOSS = {"han_zhen_duel",
                                "saibei_boss",
                                "s_end",
                                "open",
                                "塞北：黑水城打赢，没有写回 s_end（终局线接不上）",
                                "yanmen_gui",
                                "塞北：打赢之后没有走到「雁门归汉」（实为「%s」）",
                                "塞北：结局之后「继续江湖」没有解除收尾状态"};

// The order matters: the win has to write the outcome flag before check_ending reads the run, and
// continuing can be judged only after an ending was asked for. Each stage reports for itself, so a
// broken win can also show up as a wrong ending.
void boss_finale(GameState& game, const BossFinale& f, Findings& out) {
  game.combat().on_combat_win(Json{{"enemy_id", f.foe}, {"type", f.type}});
  if (flag_text(game, f.outcome) != f.value) out.emplace_back(f.no_outcome);
  // Clears the ended mark so that check_ending judges a run still in progress, whatever the win
  // did to it.
  set_run_field(game, "ended", false);
  game.check_ending();
  if (ending_now(game) != f.ending) out.push_back(fmt(f.wrong_ending, ending_now(game)));
  game.continue_after_ending();
  if (run_ended(game)) out.emplace_back(f.still_ended);
}

// The first option opening the road into 中原, applied in the run "中原侠"; then the boss win of
// its finale.
void zhongyuan_road_and_finale(GameState& game, Findings& out) {
  // The search stops at the first option that unlocks the route. That option's whole effect list
  // is applied below, not just its unlock entry, so the road is tested as a player would open it.
  const Json* opener = nullptr;
  for (const Json& ev : game.data().table("EVENTS")) {
    for (const Json& opt : get_list(ev, "options")) {
      const Json& fx = get_list(opt, "effects");
      if (std::any_of(fx.begin(), fx.end(),
                      [](const Json& e) { return entry_names(e, "unlock_map", "zhongyuan_route"); })) {
        opener = &opt;
        break;
      }
    }
    if (opener) break;
  }
  // Without an opener the run still goes ahead: the closed road is reported as well, and the boss
  // win is still tested.
  if (!opener) out.emplace_back("中原：江南那边没有任何事件开得出「zhongyuan_route」，第三章进不去");
  throwaway_run(game, "中原侠");
  if (opener) game.apply_effects(get_list(*opener, "effects"));
  if (!audit_road_open(game.run_state(), "zhongyuan_route"))
    out.emplace_back("中原：江南终局给了来帖，过境闸门却没开（玩家上不了洛水）");

  // Marks the act before the finale as done, since the throwaway run has played none of the
  // chapter.
  set_flag(game, "z4_done", 1);
  boss_finale(game, ZHONGYUAN_BOSS, out);
}

// The four finale runs of 塞北; false when the finale event is missing and the audit ends.
bool saibei_finales(GameState& game, Findings& out) {
  const Data& data = game.data();
  throwaway_run(game, "塞北侠");
  set_flag(game, "saibei_route", 1);
  // The road is written in both places, as a flag and as an entry in map_secrets, because this run
  // enters the chapter without playing the event that opens it.
  rules::obj_member(game.run_state(), "map_secrets")["saibei_route"] = true;
  // Sets s1_done to s4_done and leaves out s5_done, the finale's own flag, so that the run stands
  // just before the last act.
  for (const SaibeiAct& a : SAIBEI_ACTS)
    if (std::string_view(a.flag) != "s5_done") set_flag(game, a.flag, 1);
  const Json& finale = data.event("sb5_cheng");
  if (finale.empty()) {
    out.emplace_back("塞北：终局事件 sb5_cheng 不存在");
    return false;
  }
  // The intent to open the city is on record before the fight; SAIBEI_BOSS expects the win to turn
  // it into s_end = "open" and the ending yanmen_gui.
  set_flag(game, "s_end_intent", "open");
  const Json& options = get_list(finale, "options");
  if (!options.empty()) game.apply_effects(get_list(options[0], "effects"));
  boss_finale(game, SAIBEI_BOSS, out);

  // The other choice with the other opponent: the intent is "take", and only the ending is
  // compared, not the flag that the win writes.
  throwaway_run(game, "塞北侠二");
  set_flag(game, "s_end_intent", "take");
  game.combat().on_combat_win(Json{{"enemy_id", "a_shu_duel"}, {"type", "saibei_boss"}});
  game.check_ending();
  if (ending_now(game) != "mobei_wang")
    out.push_back(fmt("塞北：接过旗之后没有走到「漠北之王」（实为「%s」）", ending_now(game)));

  // No fight here: s_end is written directly, so the result rests on check_ending weighing the
  // burnt register against the world's demon value. It must reach the same ending as taking the
  // banner.
  throwaway_run(game, "塞北侠三");
  set_flag(game, "s_end", "burn");
  game.story().set_world("demon", 80);
  game.check_ending();
  if (ending_now(game) != "mobei_wang") out.emplace_back("塞北：魔教势力过半时焚册，应落「漠北之王」");

  // The companion's line is followed through three places in order. Before each event is tested,
  // the run gets the position and the act flag that a player would have by then. A missing or
  // blocked first event ends this part but returns true, so the table checks in check_saibei still
  // follow.
  throwaway_run(game, "塞北侠四");
  set_flag(game, "z_aman_fight", 1);
  set_run_field(game, "pos", "daihai");
  const Json& first = data.event("sbc4_aman");
  if (first.empty()) {
    out.emplace_back("塞北：阿蛮北上第一幕 sbc4_aman 不存在");
    return true;
  }
  if (!game.events().event_ok(first)) {
    out.emplace_back("塞北：走完洛水支线之后，代北驿仍触发不了 sbc4_aman");
    return true;
  }
  const Json& first_opts = get_list(first, "options");
  // The first option has to be the one that travels together, because the next check expects
  // s_aman_way to be "together". Putting another option first in sbc4_aman would raise a finding.
  if (!first_opts.empty()) game.apply_effects(get_list(first_opts[0], "effects"));
  if (flag_text(game, "s_aman_way") != "together") out.emplace_back("塞北：选「同行」没有记下 s_aman_way=together");
  set_flag(game, "s2_done", 1);
  set_run_field(game, "pos", "yanmen");
  // The second and third events are only asked whether they can trigger; their effects are not
  // applied.
  const Json& gate = data.event("sbc5_aman");
  if (gate.empty() || !game.events().event_ok(gate)) out.emplace_back("塞北：雁门关一幕 sbc5_aman 触发不了");
  set_flag(game, "s5_done", 1);
  set_run_field(game, "pos", "heishui");
  const Json& close = data.event("sbc6_aman");
  if (close.empty() || !game.events().event_ok(close)) out.emplace_back("塞北：黑水城收束 sbc6_aman 触发不了");
  // In the first run s_end = "open" had to lead to yanmen_gui. With the companion along, the same
  // outcome must give luobei_gui, so this also tests which of the two endings wins.
  set_flag(game, "s_end", "open");
  set_run_field(game, "ended", false);
  game.check_ending();
  if (ending_now(game) != "luobei_gui")
    out.push_back(fmt("塞北：带阿蛮同行 + 当众开城，应落「洛北归舟」（实为「%s」）", ending_now(game)));
  return true;
}

}  // namespace

// Takes either a migrated document or the live run state. The entry must be the boolean true: a
// missing road, false or the number 1 counts as closed.
bool audit_road_open(const Json& migrated, std::string_view road) {
  const Json& secrets = get_map(migrated, "map_secrets");
  const auto it = secrets.find(road);
  return it != secrets.end() && it->is_boolean() && it->get<bool>();
}

// The arrays have become plain pointers in this table and lost their length, hence the literal 6
// in the search. An unknown region gives false.
bool audit_region_holds(std::string_view region, std::string_view node) {
  const std::pair<const char*, const char* const*> regions[] = {
      {"江南", JIANG_NODES}, {"中原", ZHONGYUAN_NODES}, {"塞北", SAIBEI_NODES}};
  for (const auto& [name, nodes] : regions)
    if (region == name) return std::find(nodes, nodes + 6, node) != nodes + 6;
  return false;
}

// Looks only at effects of event options and ignores the value written, so a flag set solely by a
// fight or by code counts as not settable.
bool audit_flag_settable(const Data& data, std::string_view flag) {
  for (const Json& ev : data.table("EVENTS"))
    if (some_effect(ev, [flag](const Json& e) { return entry_names(e, "flag", flag); })) return true;
  return false;
}

// Acts are checked in the lenient form, where ["flag", name] without a value is enough. The
// findings of the side systems are appended after those of the chapter.
Findings check_jiang(GameState& game) {
  Findings out;
  check_nodes(game.data(), "江南", JIANG_NODES, std::size(JIANG_NODES), out);
  check_acts(game.data(), "江南", JIANG_ACTS, std::size(JIANG_ACTS), false, out);
  Findings side = audit_side_systems(game);
  out.insert(out.end(), side.begin(), side.end());
  return out;
}

Findings check_zhongyuan(GameState& game) {
  const Data& data = game.data();
  Findings out;
  check_nodes(data, "中原", ZHONGYUAN_NODES, std::size(ZHONGYUAN_NODES), out);
  check_acts(data, "中原", ZHONGYUAN_ACTS, std::size(ZHONGYUAN_ACTS), true, out);
  // From here the current run is replaced and changed, so the table checks around it must not rely
  // on run state; closing_run clears up at the end.
  zhongyuan_road_and_finale(game, out);
  check_hooks(data, "中原", ZHONGYUAN_HOOKS, std::size(ZHONGYUAN_HOOKS), out);
  // Pairs each companion with its recruiting flag. Both halves are needed: an entry in the
  // companion table, and an event option that can write the flag.
  const std::pair<const char*, const char*> companions[] = {{"aman", "comp_aman"}, {"sanniang", "comp_sanniang"}};
  for (const auto& [cid, flag] : companions) {
    if (!has_companion(data, cid)) out.push_back(fmt("中原伙伴 %s 不在伙伴表里", cid));
    if (!audit_flag_settable(data, flag))
      out.push_back(fmt("中原伙伴 %s 的招募旗标「%s」没有任何事件能设，招不到", cid, flag));
  }
  // A save that finished 江南 under version 18 must gain the road into 中原 through migration, because
  // its player has already passed the event that would open it.
  if (!old_save_opens(game, 18, "j_end", "mengzhu", "zhongyuan_route"))
    out.emplace_back("中原：3.3.x 的老档升到 3.4.0 不会补出洛阳来帖，老玩家会卡在江南");
  closing_run(game);
  return out;
}

Findings check_saibei(GameState& game) {
  const Data& data = game.data();
  Findings out;
  check_nodes(data, "塞北", SAIBEI_NODES, std::size(SAIBEI_NODES), out);
  for (const SaibeiAct& a : SAIBEI_ACTS)
    if (!audit_flag_settable(data, a.flag))
      out.push_back(fmt("塞北：旗标「%s」没有任何事件能设，%s这一幕会断", a.flag, a.place));
  const Json& longmen = data.event(ZHONGYUAN_FINALE);
  if (longmen.empty()) {
    out.emplace_back("塞北：找不到第三章终局事件 z5_longmen");
  } else {
    const Json& options = get_list(longmen, "options");
    // Each option has to unlock the road by itself, since a player takes just one of them. An
    // empty option list passes all_of; check_zhongyuan reports that case through its minimum of
    // two options.
    const bool all_open = std::all_of(options.begin(), options.end(), [](const Json& opt) {
      const Json& fx = get_list(opt, "effects");
      return std::any_of(fx.begin(), fx.end(),
                         [](const Json& e) { return entry_names(e, "unlock_map", "saibei_route"); });
    });
    if (!all_open)
      out.emplace_back("塞北：第三章终局有选项没给出关路（unlock_map saibei_route），那一路的玩家走不到第四章");
  }
  // A missing finale event stops the audit here: the findings so far are returned, and the
  // remaining checks and closing_run are skipped.
  if (!saibei_finales(game, out)) return out;

  for (const char* id : SAIBEI_EVENTS)
    if (data.event(id).empty()) out.push_back(fmt("塞北：新事件 %s 不存在", id));
  for (const char* id : SAIBEI_QUESTS)
    if (data.quest(id).empty()) out.push_back(fmt("塞北：新任务 %s 不存在", id));

  if (!has_companion(data, "hui_ran")) out.emplace_back("塞北：慧然没有进伙伴表，孤寺那条线收不进别院");
  const Json& lodging = data.table("HOME_EVENTS");
  // Covers the whole companion table, not only those met in 塞北: each needs at least one home event
  // whose cid matches, so a newly added companion must bring one along.
  for (const Json& c : data.table("COMPANIONS")) {
    const std::string cid = get_str(c, "id");
    const bool lodged =
        std::any_of(lodging.begin(), lodging.end(), [&](const Json& h) { return get_str(h, "cid") == cid; });
    if (!lodged) out.push_back(fmt("塞北：伙伴「%s」没有家园小事件，住进别院也是块空牌", cid));
  }
  check_hooks(data, "塞北", SAIBEI_HOOKS, std::size(SAIBEI_HOOKS), out);
  if (!has_companion(data, "tuoba_lin")) out.emplace_back("塞北伙伴 tuoba_lin 不在伙伴表里");
  if (!audit_flag_settable(data, "comp_tuoba"))
    out.emplace_back("塞北伙伴 tuoba_lin 的招募旗标「comp_tuoba」没有任何事件能设，招不到");
  if (!audit_flag_settable(data, "home_tuoba_lin")) out.emplace_back("塞北伙伴的家园小事件没有出口（home_tuoba_lin）");
  // The same test one chapter later: a version 20 save with l_end = "open" must come out with
  // saibei_route open.
  if (!old_save_opens(game, 20, "l_end", "open", "saibei_route"))
    out.emplace_back("塞北：3.4.x 的老档升到 3.5.0 不会补出出关路，老玩家会卡在神都");
  closing_run(game);
  return out;
}

}  // namespace yc::selfcheck
