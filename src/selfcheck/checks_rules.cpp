/*
 * Checks the core rules by playing them: moves, items, sects, travel, combat, saving, the
 * tutorial, sect quotas and meditation. check_gameplay starts its own run, which four steps share
 * in sequence, then a second run for the tutorial, and it leaves that one loaded. check_round3
 * works on the run already in memory, so its steps put back the run fields they stage. Both return
 * their findings as a list, and a failed expectation does not stop the steps after it.
 */
#include "selfcheck/play_checks.h"

#include <QObject>

#include <algorithm>
#include <cmath>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_arts.h"
#include "game/game_state_combat.h"
#include "game/game_state_events.h"
#include "game/game_state_growth.h"
#include "game/game_state_items.h"
#include "game/game_state_sects.h"
#include "game/game_state_story.h"
#include "game/game_state_travel.h"
#include "game/profile.h"
#include "rules/growth_pages.h"
#include "selfcheck/check_support.h"
#include "util/fmt.h"

namespace yc::selfcheck {
using util::fmt;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;

namespace {
std::string player_name(const GameState& g) { return get_str(get_map(g.run_state(), "player"), "name"); }

// An event without options gives an empty list, so apply_effects has nothing to do and the plot
// check that follows reports it.
Json first_option_effects(const Json& ev) {
  const Json& opts = get_list(ev, "options");
  return opts.empty() ? Json::array() : get_list(opts[0], "effects");
}

void start_of_play(GameState& g, Findings& out) {
  g.new_game("沈孤鸿", "剑客");
  if (player_name(g) != "沈孤鸿") out.push_back("开局姓名错误");
  if (get_str(g.run_state(), "pos") != "qingzhou") out.push_back("开局位置错误");
  if (g.hp() <= 0 || g.mp() <= 0) out.push_back("开局血蓝异常");
  if (g.tutorial_current() != 0) out.push_back(fmt("引导初始步错误: %d", g.tutorial_current()));
  const Json& m1 = g.data().event("m1_prologue");
  // The gate is tested on the untouched opening state, before the option's effects move the plot
  // on.
  if (!g.events().event_ok(m1)) out.push_back("m1 在青州白天应可触发");
  // Applies the option's effects directly, without opening the event or going through a choice on
  // screen.
  g.apply_effects(first_option_effects(m1));
  if (get_int(g.run_state(), "plot") != 1) out.push_back("m1 选项一应推进 plot=1");
  const int64_t ap = g.ap();
  g.spend_ap(1);
  // The floor at 0 mirrors the rule that points cannot go negative: 30 becomes 29, and 0 stays 0.
  if (g.ap() != std::max<int64_t>(0, ap - 1)) out.push_back("行动点消耗错误");
  const std::string w = get_str(g.run_state(), "weather");
  // The weather comes from a closed set, so a new kind must be added to this condition.
  if (w != "sunny" && w != "rain" && w != "snow" && w != "fog" && w != "wind") out.push_back("天气非法: " + w);
}

// Resolves strings of move characters and compares what they turn into. The custom moves are
// created last, so they cannot influence the lookups before them.
void moves_by_characters(GameState& g, Findings& out) {
  const Json lipi = g.arts().resolve_combo("劈劈震");
  if (!util::get_bool(lipi, "known"))
    out.push_back("劈劈震 应命中已知武学");
  else if (get_str(get_map(lipi, "art"), "name") != "力劈华山")
    out.push_back("劈劈震 应解析为 力劈华山: " + get_str(get_map(lipi, "art"), "name"));
  const Json pair = g.arts().resolve_combo("点绕");
  if (util::get_bool(pair, "known")) out.push_back("点绕 应为未收录组合");
  if (get_int(pair, "len") != 2) out.push_back("两字组合 len 应为2");
  // The same three characters in opposite order. If the order were ignored, both would have the
  // same dominant character.
  const Json a = get_map(g.arts().resolve_combo("劈刺扫"), "fx"), b = get_map(g.arts().resolve_combo("扫刺劈"), "fx");
  if (get_str(a, "dominant") == get_str(b, "dominant")) out.push_back("字序应影响主字：劈刺扫 与 扫刺劈 主字相同");
  if (get_list(a, "subs").empty()) out.push_back("三字组合应有副字参与结算");

  // Counts the links between neighbouring characters. The cases cover a forward pair, its reverse,
  // a pair too far apart and a repeated character, and just the first may link.
  auto links = [&g](const char* chars) { return g.arts().vemo_of(chars).size(); };
  if (links("劈刺") < 1) out.push_back("字理：劈刺 应合刚→疾");
  if (links("刺劈") != 0) out.push_back("字理：刺劈 为逆序，不该合");
  if (links("劈守") != 0) out.push_back("字理：劈守 相隔三环，不该合");
  if (links("劈劈") != 0) out.push_back("字理：同字不成字理");
  if (util::get_num(get_map(g.arts().resolve_combo("刺绕"), "fx"), "dodge") < 0.14)
    out.push_back("字理：刺绕 应带游身一层闪避");

  if (!g.arts().create_custom("劈刺", "试验招")) out.push_back("劈刺 应可自创");
  if (!g.arts().create_custom("震绕守", "三字试验")) out.push_back("震绕守 三字应可自创");
}

void items_sect_and_travel(GameState& g, Findings& out) {
  g.add_item("huiqi", 3);
  // Lowering the inner force first leaves room for the pill to show. At a full pool a working pill
  // could not raise it.
  set_player_field(g, "mp", 10);
  g.items().use_item("huiqi");
  if (g.mp() <= 10) out.push_back("回气丹未回内力");
  // Read before the sword is equipped, so the rise can be put down to the sword.
  const int64_t atk = g.atk();
  g.add_item("qingfeng", 1);
  g.items().equip_item("qingfeng");
  if (g.atk() <= atk) out.push_back("装备清风剑未加攻击");

  g.sects().join_sect("sword");
  if (get_str(g.run_state(), "sect") != "sword") out.push_back("加入门派失败");
  // The shop takes contribution, so 100 is granted through the ordinary effect path before buying.
  g.apply_effects(Json::array({Json::array({"contrib", 100})}));
  if (!g.sects().buy_from_sect("huiqi")) out.push_back("门派商店兑换失败");

  // The cost is asked for before the journey, while the run is still at its starting place.
  // Afterwards the origin would be the inn.
  const int64_t cost = g.travel().travel_cost("inn");
  if (cost < 1) out.push_back(fmt("青州→客栈 旅行费用错误: %d", cost));
  const Json r = g.travel().travel("inn");
  if (!util::get_bool(r, "ok")) out.push_back("旅行失败: " + get_str(r, "reason"));
  if (get_str(g.run_state(), "pos") != "inn") out.push_back("旅行后位置错误");
  // Without points left there is no drop to measure, so exploring is skipped.
  if (g.ap() > 0) {
    const int64_t ap = g.ap();
    g.travel().explore();
    if (g.ap() >= ap) out.push_back("探索未扣行动力");
  }
}

void fight_save_and_ending(GameState& g, Findings& out) {
  // The same context goes to the start of the fight and to the win. No rounds are played in
  // between; on_combat_win is called directly to settle the rewards.
  const Json ctx{{"type", "test"}, {"enemy_id", "bandit"}};
  g.start_combat("bandit", ctx);
  set_player_field(g, "hp", g.max_hp());
  set_player_field(g, "mp", g.max_mp());
  // The level is weighted by 100000 so that a level-up is not mistaken for lost experience.
  // exp_before serves the message alone.
  const int64_t before = g.level() * 100000 + g.growth().exp(), exp_before = g.growth().exp();
  g.combat().on_combat_win(ctx);
  if (g.level() * 100000 + g.growth().exp() <= before) {
    // The finding carries the level, the realm cap and the foe's own experience, which helps tell
    // a capped hero from a foe that gives nothing.
    const Json foe = g.combat().enemy_for("bandit");
    out.push_back(fmt("战斗胜利未获得经验（战前 %d → 战后 %d；等级 %d、本境上限 %d；bandit 实例经验 %s）", exp_before,
                      g.growth().exp(), g.level(), g.growth().realm_cap(),
                      foe.empty() ? std::string("取不到实例") : util::to_text(util::at(foe, "exp"))));
  }

  g.save();
  const std::string pos = get_str(g.run_state(), "pos"), name = player_name(g);
  // The name changes in memory after the save, so a load that did nothing would be caught by the
  // comparison.
  set_player_field(g, "name", "被改");
  g.load_game();
  if (player_name(g) != name) out.push_back("读档姓名恢复失败");
  if (get_str(g.run_state(), "pos") != pos) out.push_back("读档位置恢复失败");

  Json ending;
  bool reached = false;
  {
    // The listener bounds the life of the connection: leaving the block destroys it and
    // disconnects the lambda, which holds references to locals. The signal is delivered directly
    // on this thread, so ending and reached are set by the time check_ending returns.
    QObject listener;
    QObject::connect(&g, &GameState::ending_reached, &listener, [&](const Json& e) {
      ending = e;
      reached = true;
    });
    set_flag(g, "c3", "strike");
    g.story().set_world("demon", 30);
    g.check_ending();
  }
  if (!reached)
    out.push_back("strike+低魔教 应触发结局");
  else if (get_str(ending, "id") != "qinglang")
    out.push_back("结局应为清朗江湖: " + get_str(ending, "id"));
  if (!util::get_bool(g.run_state(), "ended")) out.push_back("ended 未置位");
}

void tutorial_reward(GameState& g, Findings& out) {
  g.new_game("测试二", "游侠");
  const int64_t pills = g.count_item("huiqi");
  // Six advances must complete the tutorial. Money is then held against a minimum of 100, while
  // pills are compared with the count before, since a new run may already hold some.
  for (int i = 0; i < 6; ++i) g.advance_tutorial();
  if (!g.tutorial_done()) out.push_back("引导未完成");
  if (g.player_money() < 100) out.push_back("引导奖励银两未到账");
  if (g.count_item("huiqi") <= pills) out.push_back("引导奖励回气丹未到账");
}
}  // namespace

Findings check_gameplay(GameState& g) {
  Findings out;
  start_of_play(g, out);
  moves_by_characters(g, out);
  items_sect_and_travel(g, out);
  // Saves the game, so the stored save is replaced by this run.
  fight_save_and_ending(g, out);
  tutorial_reward(g, out);
  return out;
}

namespace {
void sect_quota(GameState& g, Findings& out) {
  // Remembers whether the record existed at all, so that a run without one ends up without one
  // again.
  const bool had = g.run_state().contains("sect_day");
  const Json kept = had ? g.run_state().at("sect_day") : Json();
  const std::string today = Profile::today_key();
  const int64_t quota = get_int(g.data().table("SECT_TASK"), "daily", 10);
  auto day = [&g](const std::string& date, int64_t n) { set_run_field(g, "sect_day", Json{{"date", date}, {"n", n}}); };

  day(today, 0);
  if (g.sects().sect_task_left() != quota)
    out.push_back(fmt("门派差事：满额应为 %d 次，实为 %d", quota, g.sects().sect_task_left()));
  const struct {
    int64_t done;
    double want;
  } tiers[] = {{0, 1.0}, {3, 0.7}, {6, 0.5}, {8, 0.35}};
  // done is the number of tasks already finished, so the factor belongs to the next one: after 3
  // the fourth pays 0.7, hence the + 1 in the message.
  for (const auto& t : tiers) {
    day(today, t.done);
    const double got = g.sects().sect_task_mult();
    if (std::fabs(got - t.want) > 0.001)
      out.push_back(fmt("门派差事：第 %d 次的收益系数应为 %.2f，实为 %.2f", t.done + 1, t.want, got));
  }
  day(today, quota);
  if (g.sects().sect_task_ok()) out.push_back(fmt("门派差事：做满 %d 次后仍能接取", quota));
  if (g.sects().sect_task_hint().empty()) out.push_back("门派差事：做满后没有给玩家提示");
  // With a daily quota of 10, a record of 9 would leave 1 if its old date were ignored. A new day
  // must give the full quota.
  day("2000-01-01", 9);
  if (g.sects().sect_task_left() != quota) out.push_back("门派差事：跨日没有复位");

  if (had)
    set_run_field(g, "sect_day", kept);
  else
    g.run_state().erase("sect_day");
}

void pages_and_regions(GameState& g, Findings& out) {
  bool ending_section = false;
  for (const Json& s : get_list(g.data().table("CODEX"), "sections"))
    if (util::to_text(s) == "结局") ending_section = true;
  if (!ending_section) out.push_back("图鉴：随身图鉴里没有「结局」一栏");
  // Searches the tab list that the growth pages are built from, so the check needs no window.
  auto has_page = [](std::string_view page) {
    return std::find(rules::GROWTH_TABS.begin(), rules::GROWTH_TABS.end(), page) != rules::GROWTH_TABS.end();
  };
  if (has_page("图鉴")) out.push_back("图鉴：江湖志里仍有「图鉴」页，会和随身图鉴重复");
  if (!has_page("传承")) out.push_back("图鉴：江湖志里缺少「传承」页");

  const char* regions[] = {"青州", "江南", "中原", "塞北"};
  int64_t counts[4] = {0, 0, 0, 0};
  for (const Json& n : g.data().table("NODES")) {
    const std::string id = get_str(n, "id"), region = g.node_region(id);
    auto it = std::find(std::begin(regions), std::end(regions), region);
    // An unknown region is reported by node and left uncounted. For the others the position in
    // regions is also the index into counts.
    if (it == std::end(regions))
      out.push_back(fmt("舆图：节点 %s 的州府判成了「%s」", id, region));
    else
      ++counts[it - std::begin(regions)];
  }
  if (std::any_of(std::begin(counts), std::end(counts), [](int64_t c) { return c != 6; }))
    out.push_back(fmt("舆图：青州 %d 点、江南 %d 点、中原 %d 点、塞北 %d 点（应各 6）", counts[0], counts[1], counts[2],
                      counts[3]));
}

void meditation_at_zero(GameState& g, Findings& out) {
  // Fields set aside before the staging. A null marks one that the run did not have, and the loop
  // at the end erases it instead of writing null.
  Json kept = Json::object();
  for (const char* k : {"ap", "phase", "day", "weather", "term"}) kept[k] = util::at(g.run_state(), k);
  set_run_field(g, "ap", 0);
  const Json r = g.meditate();
  // The points are examined just when meditation succeeded, so one failure does not produce two
  // findings.
  if (!util::get_bool(r, "ok"))
    out.push_back("打坐：行动力为 0 时打坐失败——玩家会被卡在原地");
  else if (g.ap() < 1)
    out.push_back(fmt("打坐：打完仍只有 %d 点行动力，连一步都走不动", g.ap()));
  if (g.ap_hint().find("打坐") == std::string::npos) out.push_back("打坐：行动力提示里没告诉玩家能打坐恢复");
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (it.value().is_null())
      g.run_state().erase(it.key());
    else
      set_run_field(g, it.key(), it.value());
  }
}
}  // namespace

Findings check_round3(GameState& g, const std::string& app_name) {
  Findings out;
  // Staging the sect record or the action points on an empty memory would make up a run.
  const bool run = g.has_run();
  if (run)
    sect_quota(g, out);
  else
    out.push_back("门派差事与打坐：眼下没有载入的一局，无从检查");
  // Needs no loaded run, since it looks at the catalogue and the tab list. That is why it stands
  // outside the run condition.
  pages_and_regions(g, out);
  if (run) meditation_at_zero(g, out);
  if (app_name != "砚川行记") out.push_back(fmt("应用名应为「砚川行记」，实为「%s」", app_name));
  return out;
}

}  // namespace yc::selfcheck
