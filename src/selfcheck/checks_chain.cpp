/*
 * Checks a story case assembled from clues, and the tales that retell earlier outcomes, in two
 * ways. The table checks read the catalogue and source texts to see that clues, events, people and
 * outcomes refer to each other completely. The played checks then start a new game each, write
 * flags, place and phase straight into the run, and ask the game's own rules whether the events
 * open and pay out. Both kinds append to one list of findings.
 */
#include <algorithm>
#include <set>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_events.h"
#include "game/game_state_story.h"
#include "selfcheck/check_support.h"
#include "selfcheck/story_checks.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::selfcheck {
using util::fmt;
using util::get_list;
using util::get_str;
using util::to_text;

namespace {
constexpr const char* CASE_REGIONS[] = {"青州", "江南", "中原", "塞北"};
constexpr const char* RETOLD_REGIONS[] = {"江南", "中原", "塞北"};
// Candidate values for all regions together; check_retold narrows them to those that a region's
// source flag can really take.
constexpr const char* OUTCOMES[] = {"join", "flee", "swap", "strike", "mengzhu", "shadow", "inherit", "burn", "open"};
constexpr const char* PHASES[] = {"day", "night", "mid"};
constexpr const char* CASE_EVENT = "baiju_case";

// An entry of at least `least` elements whose first is `verb` and whose second is `name`.
bool names(const Json& entry, size_t least, std::string_view verb, std::string_view name) {
  // The size test comes first so that both elements exist when read; callers pass at least 2.
  return entry.is_array() && entry.size() >= least && to_text(entry[0]) == verb && to_text(entry[1]) == name;
}

// True when one effect of one option sets the flag; an event without options gives false.
bool some_option_writes(const Json& ev, size_t least, std::string_view flag) {
  const Json& opts = get_list(ev, "options");
  return std::any_of(opts.begin(), opts.end(), [&](const Json& opt) {
    const Json& fx = get_list(opt, "effects");
    return std::any_of(fx.begin(), fx.end(), [&](const Json& e) { return names(e, least, "flag", flag); });
  });
}

// A condition of exactly one clause, at least three long, naming the flag and the value.
bool single_clause_on(const Json& cond, std::string_view flag, std::string_view value) {
  return cond.is_array() && cond.size() == 1 && cond[0].is_array() && cond[0].size() >= 3 &&
         to_text(cond[0][1]) == flag && to_text(cond[0][2]) == value;
}

// Removes the flag instead of writing 0, because the checks here tell set from unset by whether
// the flag reads as null.
void clear_flag(GameState& g, std::string_view name) {
  Json& flags = g.run_state()["flags"];
  if (flags.is_object()) flags.erase(std::string(name));
}

// Puts the player at a node in a given phase by writing the run directly, without playing the
// journey.
void stand(GameState& g, std::string_view pos, std::string_view phase) {
  set_run_field(g, "pos", pos);
  set_run_field(g, "phase", phase);
}

// Each clue must have its own id, a known region, enough text and a source event that plants it.
// The checks are independent, so one bad clue may give several findings.
void check_clues(const Data& d, Findings& out) {
  const Json& clues = d.table("CLUES");
  if (clues.size() != 8) out.push_back(fmt("白菊旧案：碎片应为 8 条，实际 %d", clues.size()));
  std::set<std::string> seen;
  for (const Json& clue : clues) {
    const std::string id = get_str(clue, "id"), region = get_str(clue, "region"), from = get_str(clue, "from");
    if (!seen.insert(id).second) out.push_back(fmt("白菊旧案：碎片 id 重复 %s", id));
    if (std::find(std::begin(CASE_REGIONS), std::end(CASE_REGIONS), region) == std::end(CASE_REGIONS))
      out.push_back(fmt("白菊旧案：%s 的 region「%s」不在四境内", id, region));
    if (util::cp_len(get_str(clue, "text")) < 12) out.push_back(fmt("白菊旧案：%s 的正文太短，撑不起一条线索", id));
    const Json& ev = d.event(from);
    if (ev.empty())
      out.push_back(fmt("白菊旧案：%s 的来源事件 %s 不存在", id, from));
    else if (!some_option_writes(ev, 3, id))
      out.push_back(fmt("白菊旧案：来源事件 %s 的选项里没有埋 %s", from, id));
  }
  for (const char* region : CASE_REGIONS) {
    const auto n =
        std::count_if(clues.begin(), clues.end(), [&](const Json& c) { return get_str(c, "region") == region; });
    // Two for each of the four regions agrees with the total of 8 above; change the two numbers
    // together.
    if (n != 2) out.push_back(fmt("白菊旧案：%s 应有 2 块碎片，实际 %d", region, n));
  }
}

void check_case_tables(const Data& d, Findings& out) {
  const int64_t need = rules::case_need(d);
  // The threshold may not exceed the number of clues, or the case could not be completed by
  // collecting them all.
  if (need < 4 || need > int64_t(d.table("CLUES").size()))
    out.push_back(fmt("白菊旧案：并案门槛 %d 不合理（应落在 4~8）", need));
  if (const size_t n = d.table("CASE_TEXT").size(); n < 3)
    out.push_back(fmt("白菊旧案：并案正文应分三段，实际 %d 段", n));
  const Json& ev = d.event(CASE_EVENT);
  if (ev.empty()) {
    out.emplace_back("白菊旧案：并案事件 baiju_case 不存在");
    return;
  }
  const Json& opts = get_list(ev, "options");
  // Looks for an option in which no effect names baiju_done, so a single such option is enough for
  // the finding. Two elements suffice here, unlike the clue check, which also asks for a value.
  if (std::any_of(opts.begin(), opts.end(), [](const Json& opt) {
        const Json& fx = get_list(opt, "effects");
        return std::none_of(fx.begin(), fx.end(), [](const Json& e) { return names(e, 2, "flag", "baiju_done"); });
      }))
    out.emplace_back("白菊旧案：并案的每个选项都要落 baiju_done，否则会重复开");
  const Json& nodes = d.table("NODES");
  // The event must be in the pool of at least one node of the inn type; being listed at another
  // kind of node does not count.
  if (std::none_of(nodes.begin(), nodes.end(), [](const Json& n) {
        const Json& pool = get_list(n, "pool");
        return get_str(n, "type") == "客栈" &&
               std::any_of(pool.begin(), pool.end(), [](const Json& id) { return to_text(id) == CASE_EVENT; });
      }))
    out.emplace_back("白菊旧案：baiju_case 不在任何客栈事件池里，凑齐了也开不出来");
}

// For each retold region, works out which outcomes its source flag can have, then demands for
// every one of them teahouse lines, a sect remark, the person's lines, a talk group and a tale.
void check_retold(const Data& d, const SourceTexts& src, Findings& out) {
  const Json& tales = d.table("EVENTS_RT");
  for (const char* region : RETOLD_REGIONS) {
    const Json& block = d.retold(region);
    if (block.empty()) {
      out.push_back(fmt("复述：%s 缺一整块", region));
      continue;
    }
    const std::string from = get_str(block, "from");
    std::vector<std::string> domain;
    // An outcome counts if it turns up in the data or in the code, since flags may be set from
    // either. With no outcome found, the loops over the domain do nothing and only the finding
    // below remains.
    for (const char* v : OUTCOMES)
      if (flag_in_data(src, from, v) || flag_in_code(src, from, v)) domain.emplace_back(v);
    if (domain.empty()) out.push_back(fmt("复述：%s 的来源旗标 %s 在数据与结算里都找不到取值", region, from));
    const Json& npc = util::get_map(block, "npc");
    const std::string who = get_str(npc, "who");
    const Json& person = d.npc(who);
    if (person.empty()) out.push_back(fmt("复述：%s 指定的人 %s 不存在", region, who));
    for (const std::string& v : domain) {
      if (get_list(util::get_map(block, "tea"), v).size() < 2)
        out.push_back(fmt("复述：%s·%s 的茶馆词不足 2 句", region, v));
      if (util::cp_len(get_str(util::get_map(block, "sect"), v)) < 12)
        out.push_back(fmt("复述：%s·%s 缺门派那句", region, v));
      if (get_list(util::get_map(npc, "lines"), v).size() < 2)
        out.push_back(fmt("复述：%s·%s 缺 %s 的话", region, v, who));
    }
    // A missing person was reported above, so the talk groups are not reported again for each
    // outcome.
    if (!person.empty()) {
      const Json& talks = get_list(person, "talks");
      for (const std::string& v : domain)
        if (std::none_of(talks.begin(), talks.end(),
                         [&](const Json& t) { return single_clause_on(util::at(t, "cond"), from, v); }))
          out.push_back(fmt("复述：%s 的对话组里没有 %s·%s 那一组", who, from, v));
    }
    for (const std::string& v : domain)
      if (std::none_of(tales.begin(), tales.end(), [&](const Json& ev) {
            // The condition must be this single clause: a tale with a second condition does not
            // count as covering the outcome, nor does one without a node.
            return single_clause_on(util::at(ev, "flag_req"), from, v) && !get_str(ev, "node").empty();
          }))
        out.push_back(fmt("复述：%s·%s 没有对应的茶馆事件", region, v));
  }
  // This pass covers every tale in the table, including one that matches none of the regions
  // above.
  for (const Json& ev : tales) {
    const std::string id = get_str(ev, "id"), node = get_str(ev, "node");
    const Json& place = d.node(node);
    if (place.empty() || get_str(place, "type") != "客栈")
      out.push_back(fmt("复述：茶馆事件 %s 没挂在客栈节点上（现挂：%s）", id, node));
    const Json& opts = get_list(ev, "options");
    if (opts.empty()) out.push_back(fmt("复述：茶馆事件 %s 没有选项", id));
    if (std::none_of(opts.begin(), opts.end(), [](const Json& opt) {
          const Json& fx = get_list(opt, "effects");
          return std::any_of(fx.begin(), fx.end(), [](const Json& e) {
            // Only the name's prefix is tested, not the verb, and one option that carries it
            // satisfies the check.
            return e.is_array() && e.size() >= 2 && util::starts_with(to_text(e[1]), "rt_");
          });
        }))
      out.push_back(fmt("复述：茶馆事件 %s 没落「已经听过」的旗标，会反复演", id));
  }
}

// The case played: one clue recorded, six make it ready, the first option settles it. With
// fewer than six clues only the first pick is played (the clue table's count names the
// fault); a case event without options settles nothing, which its three findings report.
void play_case(GameState& g, Findings& out) {
  const Data& d = g.data();
  g.new_game("旧案自检", "剑客");
  set_run_field(g, "tutorial_done", true);
  std::vector<std::string> ids;
  for (const Json& clue : d.table("CLUES")) ids.push_back(get_str(clue, "id"));
  if (ids.empty()) return;
  // The first clue goes through apply_effects, the way an event option would deliver it, because
  // the count and the chronicle entry checked next are to come from the game itself.
  g.apply_effects(Json::array({Json::array({"flag", ids[0], 1})}));
  if (const int64_t n = g.story().clues_count(); n != 1)
    out.push_back(fmt("白菊旧案：捡到一片后读数应为 1，实际 %d", n));
  if (g.story().chron_count("clue") == 0) out.emplace_back("白菊旧案：捡到碎片没有记进见闻录「线索」栏");
  if (ids.size() < 6) return;
  // Cleared so that the flag read after case_check can only have been raised by that call.
  clear_flag(g, "baiju_ready");
  // Indices 1 to 5 add five clues to the first, making six. They are written directly, so
  // case_check is called by hand afterwards.
  for (size_t i = 1; i < 6; ++i) set_flag(g, ids[i], 1);
  g.story().case_check();
  if (g.flag("baiju_ready").is_null()) out.emplace_back("白菊旧案：六片凑齐应当立「并案可开」的旗");
  const Json& ev = d.event(CASE_EVENT);
  if (ev.empty()) return;
  if (!g.cond_ok(util::at(ev, "flag_req"))) out.emplace_back("白菊旧案：立旗之后并案事件应当可以触发");
  // Read before the option's effects are applied; the last check needs this earlier amount to see
  // that money rose.
  const int64_t money = util::as_int(player_field(g, "money"));
  const Json& opts = get_list(ev, "options");
  // Only the first option is played, so the reward findings below speak for that option alone.
  if (!opts.empty()) g.apply_effects(get_list(opts[0], "effects"));
  if (g.flag("baiju_done").is_null()) out.emplace_back("白菊旧案：并案结算后应落 baiju_done");
  if (g.count_item("baijulu") < 2) out.emplace_back("白菊旧案：并案应当给到白菊露×2");
  if (util::as_int(player_field(g, "money")) <= money) out.emplace_back("白菊旧案：并案的银两没加上去");
}

// Each tale and the case opened where and when they hang, then the sect steward's remark.
void play_gates(GameState& g, Findings& out) {
  const Data& d = g.data();
  g.new_game("现场自检", "剑客");
  set_run_field(g, "tutorial_done", true);
  for (const Json& ev : d.table("EVENTS_RT")) {
    const Json& req = util::at(ev, "flag_req");
    // A tale whose condition is not exactly one clause is left out here, because the staging below
    // sets just one flag and value.
    if (!req.is_array() || req.size() != 1) continue;
    const Json& clause = req[0];
    const std::string flag = clause.is_array() && clause.size() > 1 ? to_text(clause[1]) : std::string();
    const std::string value = clause.is_array() && clause.size() > 2 ? to_text(clause[2]) : std::string();
    const std::string id = get_str(ev, "id"), node = get_str(ev, "node");
    for (const char* phase : PHASES) {
      // The "already heard" flags are removed before every attempt, so that a flag left from
      // elsewhere does not close the tale being tested.
      for (const char* heard : {"rt_jiang_done", "rt_zy_done", "rt_sb_done"}) clear_flag(g, heard);
      // The flag gets the very value the tale asks for, which leaves place and phase as what is
      // being tried.
      set_flag(g, flag, value);
      stand(g, node, phase);
      if (!g.events().event_ok(ev))
        out.push_back(fmt("复述：%s 在 %s·%s 下不可触发（条件或时辰挡住了）", id, node, phase));
    }
  }
  // The case is staged as ready and not yet settled, then tried at the inn in each phase.
  set_flag(g, "baiju_ready", 1);
  clear_flag(g, "baiju_done");
  for (const char* phase : PHASES) {
    stand(g, "inn", phase);
    if (!g.events().event_ok(d.event(CASE_EVENT))) out.push_back(fmt("白菊旧案：立旗后在客栈·%s 仍开不出并案", phase));
  }

  // With only c3 set and both later endings cleared, the remark must come from 江南.
  set_flag(g, "c3", "join");
  clear_flag(g, "j_end");
  clear_flag(g, "l_end");
  if (const std::string region = get_str(g.story().retold_latest(), "region"); region != "江南")
    out.push_back(fmt("执事闲谈：c3 有值时应说江南那一段，实际「%s」", region));
  // c3 stays set on purpose: with both flags present, the answer must change to 塞北 and "burn",
  // which shows that the later ending takes precedence.
  set_flag(g, "l_end", "burn");
  const Json latest = g.story().retold_latest();
  if (get_str(latest, "region") != "塞北" || get_str(latest, "branch") != "burn")
    out.emplace_back("执事闲谈：应当以最新一次收束（塞北·burn）为准");
  if (util::cp_len(get_str(latest, "text")) < 12) out.emplace_back("执事闲谈：取到的正文为空");
}
}  // namespace

// The table checks run first and leave the game alone. The two played ones start a new game each
// and restore nothing, so the game passed in comes back as the last staging left it.
Findings check_chain(GameState& g, const SourceTexts& src) {
  Findings out;
  check_clues(g.data(), out);
  check_case_tables(g.data(), out);
  check_retold(g.data(), src, out);
  play_case(g, out);
  play_gates(g, out);
  return out;
}

}  // namespace yc::selfcheck
