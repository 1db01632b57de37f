/*
 * Holds the game's rules to expected values and collects one message per mismatch instead of
 * stopping at the first. The checks that need a loaded run keep the fields they are about to
 * stage, set them through set_run_field, ask the rules, and then put the kept values back. The
 * codex and map checks stage nothing and work from the data tables.
 */
#include "verifier/core/checks_rules.h"

#include <algorithm>
#include <cmath>

#include "core/growth_pages.h"
#include "services/data.h"
#include "services/game_state.h"
#include "services/profile.h"
#include "util/fmt.h"
#include "verifier/core/check_support.h"

namespace yc::verify {
using util::fmt;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;

namespace {
void sect_quota(GameState& g, Findings& out) {
  // Presence is remembered apart from the value, so a run that had no such record ends without one
  // again.
  const bool had = g.state.contains("sect_day");
  const Json kept = had ? g.state.at("sect_day") : Json();
  const std::string today = Profile::today_key();
  const int64_t quota = get_int(g.data().table("SECT_TASK"), "daily", 10);
  auto day = [&g](const std::string& date, int64_t n) { set_run_field(g, "sect_day", Json{{"date", date}, {"n", n}}); };

  day(today, 0);
  if (g.sect_task_left() != quota) out.push_back(fmt("门派差事：满额应为 %d 次，实为 %d", quota, g.sect_task_left()));
  const struct {
    int64_t done;
    double want;
  } tiers[] = {{0, 1.0}, {3, 0.7}, {6, 0.5}, {8, 0.35}};
  // The staged number counts tasks already done: with 3 done, the next is the 4th and should pay
  // 0.7, hence the + 1 in the message.
  for (const auto& t : tiers) {
    day(today, t.done);
    const double got = g.sect_task_mult();
    if (std::fabs(got - t.want) > 0.001) out.push_back(fmt("门派差事：第 %d 次的收益系数应为 %.2f，实为 %.2f", t.done + 1, t.want, got));
  }
  day(today, quota);
  if (g.sect_task_ok()) out.push_back(fmt("门派差事：做满 %d 次后仍能接取", quota));
  if (g.sect_task_hint().empty()) out.push_back("门派差事：做满后没有给玩家提示");
  // A record from a past date must not count against today, so the full quota is expected despite
  // the 9 done.
  day("2000-01-01", 9);
  if (g.sect_task_left() != quota) out.push_back("门派差事：跨日没有复位");

  // Mismatches above are recorded without returning, so this step is reached after them too.
  if (had) set_run_field(g, "sect_day", kept);
  else g.state.erase("sect_day");
}

void pages_and_regions(GameState& g, Findings& out) {
  bool ending_section = false;
  for (const Json& s : get_list(g.data().table("CODEX"), "sections"))
    if (util::to_text(s) == "结局") ending_section = true;
  if (!ending_section) out.push_back("图鉴：随身图鉴里没有「结局」一栏");
  auto has_page = [](std::string_view page) {
    return std::find(core::GROWTH_TABS.begin(), core::GROWTH_TABS.end(), page) != core::GROWTH_TABS.end();
  };
  if (has_page("图鉴")) out.push_back("图鉴：江湖志里仍有「图鉴」页，会和随身图鉴重复");
  if (!has_page("传承")) out.push_back("图鉴：江湖志里缺少「传承」页");

  const char* regions[] = {"青州", "江南", "中原", "塞北"};
  int64_t counts[4] = {0, 0, 0, 0};
  // A node in none of the four regions is reported by its id and left out of the counts.
  for (const Json& n : g.data().table("NODES")) {
    const std::string id = get_str(n, "id"), region = g.node_region(id);
    auto it = std::find(std::begin(regions), std::end(regions), region);
    if (it == std::end(regions)) out.push_back(fmt("舆图：节点 %s 的州府判成了「%s」", id, region));
    else ++counts[it - std::begin(regions)];
  }
  // One node filed under the wrong region gives 5 and 7, so the message shows all four counts.
  if (std::any_of(std::begin(counts), std::end(counts), [](int64_t c) { return c != 6; }))
    out.push_back(fmt("舆图：青州 %d 点、江南 %d 点、中原 %d 点、塞北 %d 点（应各 6）", counts[0], counts[1], counts[2], counts[3]));
}

void meditation_at_zero(GameState& g, Findings& out) {
  Json kept = Json::object();
  // Only the keys listed here are put back at the end; another run field staged in this check must
  // join the list.
  for (const char* k : {"ap", "phase", "day", "weather", "term"}) kept[k] = util::at(g.state, k);
  set_run_field(g, "ap", 0);
  const Json r = g.meditate();
  if (!util::get_bool(r, "ok")) out.push_back("打坐：行动力为 0 时打坐失败——玩家会被卡在原地");
  else if (g.ap() < 1) out.push_back(fmt("打坐：打完仍只有 %d 点行动力，连一步都走不动", g.ap()));
  if (g.ap_hint().find("打坐") == std::string::npos) out.push_back("打坐：行动力提示里没告诉玩家能打坐恢复");
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    // A null kept above stands for an absent key, which is erased rather than written back.
    if (it.value().is_null()) g.state.erase(it.key());
    else set_run_field(g, it.key(), it.value());
  }
}
}  // namespace

Findings check_round3(GameState& g, const std::string& app_name) {
  Findings out;
  // Staging the sect record or the action points on an empty memory would make up a run.
  const bool run = g.has_run();
  if (run) sect_quota(g, out);
  else out.push_back("门派差事与打坐：眼下没有载入的一局，无从检查");
  // Needs no loaded run, so it goes ahead in either case.
  pages_and_regions(g, out);
  if (run) meditation_at_zero(g, out);
  if (app_name != "砚川行记") out.push_back(fmt("应用名应为「砚川行记」，实为「%s」", app_name));
  return out;
}

}  // namespace yc::verify
