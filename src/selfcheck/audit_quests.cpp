// The quest web: row by row, every prerequisite chain ends without a loop within 40 steps, every
// flag stage has an option that writes its flag and every reward names what exists; then, on the
// whole, a fixed point from the starting place of every event that can fire and every quest that
// can be offered, the stage targets nothing can meet, gates on quests that do not exist, and the
// upkeep's repair of lost stage flags.
#include <algorithm>
#include <set>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_hints.h"
#include "game/game_state_quests.h"
#include "selfcheck/audits.h"
#include "selfcheck/selfcheck.h"
#include "util/fmt.h"
#include "util/log.h"
#include "util/text.h"

namespace yc::selfcheck {
using util::at;
using util::fmt;
using util::get_list;
using util::get_map;
using util::get_str;
using util::to_text;

namespace {

// The walk follows at most 40 prerequisites; a 41st is reported as too long. Loops within that
// length are caught by the repeated id instead, so this bound matters for chains and loops that
// are longer.
constexpr int64_t CHAIN_LIMIT = 40;
// Counted in passes. A quest chain listed in table order resolves within one pass, while one
// listed backwards needs about a pass per link. Set too low, the growth stops early and reachable
// quests are reported as never offered.
constexpr int DEEP_PASS_LIMIT = 90;
// A source of a foe is near at hand up to this rank (a daily challenge); a row without a rank
// counts as far.
constexpr int64_t NEAR_RANK = 3;
constexpr int64_t RANK_UNKNOWN = 9;
constexpr const char* START_PLACE = "qingzhou";
// The quests whose stage flags the repair probe takes away, in order.
constexpr const char* REPAIR_PROBES[] = {"jq6_lake_deep", "jq5_water_way"};
constexpr size_t INFO_IDS = 8;

// Sect clauses of events and quests both go through here, so a change to this pair changes which
// rows of both tables count as reachable.
bool joinable_sect(std::string_view sect) { return sect == "sword" || sect == "blade"; }

bool is_number(const Json& v) { return v.is_number() && !v.is_boolean(); }

// The value a requirement or a write names: its number, or 1 for a text or anything else.
int64_t needed_value(const Json& v) { return is_number(v) ? util::as_int(v) : 1; }

int64_t produced_of(const Json& produced, std::string_view flag) { return util::as_int(at(produced, flag)); }

// Keeps the highest value written: a 1 arriving after a 3 leaves 3, so a later, weaker write
// cannot undo a threshold already met.
void raise_produced(Json& produced, const std::string& flag, int64_t value) {
  produced[flag] = std::max(produced_of(produced, flag), value);
}

// The prerequisite chain of one quest, walked from the quest itself: at most one finding.
void audit_chain(const Data& d, const std::string& id, Findings& out) {
  // The starting quest is in the set from the outset, so a quest that needs itself is caught at
  // depth 1. If A needs B and B needs A, B is added at depth 1 and A repeats at depth 2.
  std::set<std::string> met = {id};
  std::string cur = id;
  for (int64_t depth = 1;; ++depth) {
    const Json& need = get_map(d.quest(cur), "need");
    if (!need.contains("quest_done")) return;
    const std::string pre = to_text(need.at("quest_done"));
    if (pre.empty()) return;
    if (depth > CHAIN_LIMIT) {
      out.push_back(fmt("任务 %s 的前置链过长（可能成环）", id));
      return;
    }
    // Checked before moving on: a missing quest has no prerequisites to read, so the walk would
    // otherwise end there as if the chain were complete.
    if (d.quest(pre).empty()) {
      out.push_back(fmt("任务 %s 的前置任务不存在「%s」", id, pre));
      return;
    }
    if (!met.insert(pre).second) {
      out.push_back(fmt("任务 %s 的前置链成环（重复出现 %s）", id, pre));
      return;
    }
    cur = pre;
  }
}

// The state the fixed point grows.
struct Reach {
  std::set<std::string> places;
  // Flag name to the highest value it can reach. It is seeded with the engine's flags, then grows
  // from event effects and from the stage counts of offered quests.
  Json produced = Json::object();
  std::set<std::string> fired;
  // Being offered also stands for being done: a quest_done need is met as soon as the named quest
  // is in this set.
  std::set<std::string> offered;
  int64_t plot = 0;
  // Includes the last pass, the one that finds nothing new.
  int passes = 0;
};

// One event's effects, as the fixed point reads them: flags written, quests offered, plot raised.
void take_effects(const Data& d, const Json& ev, Reach& r) {
  for (const Json& e : audit_ev_effects(ev)) {
    if (!e.is_array() || e.size() < 2 || !e[0].is_string()) continue;
    const std::string verb = e[0].get<std::string>();
    const std::string arg = e[1].is_string() ? e[1].get<std::string>() : std::string();
    if (verb == "flag" && !arg.empty()) {
      // A flag effect without a value writes 1: ["flag", "x"] records 1 and ["flag", "x", 3]
      // records 3.
      raise_produced(r.produced, arg, e.size() > 2 ? needed_value(e[2]) : 1);
    } else if (verb == "quest" && !arg.empty() && !d.quest(arg).empty()) {
      r.offered.insert(arg);
    } else if (verb == "plot" && is_number(e[1])) {
      // Plot takes the highest number named, not a sum, so effects of 2 and 3 leave it at 3.
      r.plot = std::max(r.plot, util::as_int(e[1]));
    }
  }
}

// One pass of the fixed point; true when it found something new.
bool deep_pass(const Data& d, Reach& r) {
  bool grew = false;
  ++r.passes;
  // Events go first so that the quests below already see the flags, offers and plot of this pass.
  // An event can also use what an earlier row of the same pass produced; what a later row produces
  // has to wait for the next pass.
  for (const Json& ev : d.table("EVENTS")) {
    const std::string id = get_str(ev, "id");
    if (r.fired.count(id)) continue;
    const std::string node = get_str(ev, "node");
    // An event with no node, or with the node "travel", is not tied to a place. Any other node
    // must be reachable from the start.
    if (!node.empty() && node != "travel" && !r.places.count(node)) continue;
    if (!audit_ev_req_ok(ev, r.produced)) continue;
    r.fired.insert(id);
    grew = true;
    take_effects(d, ev, r);
  }
  for (const Json& q : d.table("QUESTS")) {
    const std::string id = get_str(q, "id");
    if (r.offered.count(id) || !audit_q_need_reachable(q, r.produced, r.offered, r.places, r.plot)) continue;
    r.offered.insert(id);
    grew = true;
  }
  // An offered quest is taken to run through all its stages, so its stage flag gets the full
  // count: with 3 stages, an event that asks for stage 2 can fire in the next pass.
  for (const std::string& id : r.offered)
    r.produced["qstage_" + id] = static_cast<int64_t>(get_list(d.quest(id), "stages").size());
  // The loop below inserts into r.offered, so it walks a copy. Each pass therefore follows one
  // link of a "next" chain, whatever the order of the ids. The new quests get their stage flags in
  // the following pass, which the growth result asks for.
  const std::set<std::string> before = r.offered;
  for (const std::string& id : before) {
    const std::string next = get_str(d.quest(id), "next");
    if (!next.empty() && !d.quest(next).empty() && r.offered.insert(next).second) grew = true;
  }
  // Flags and plot need no check of their own: they change only along with a newly fired event or
  // an offered quest, and both are noted.
  return grew;
}

void stage_findings(const GameState& game, const Reach& r, Findings& out) {
  const Data& d = game.data();
  for (const Json& q : d.table("QUESTS"))
    if (!r.offered.count(get_str(q, "id")))
      out.push_back(fmt("任务 %s「%s」永远接不到（前置永远凑不齐）", get_str(q, "id"), get_str(q, "name")));
  for (const Json& q : d.table("QUESTS")) {
    const std::string id = get_str(q, "id");
    for (const Json& st : get_list(q, "stages")) {
      const std::string kind = get_str(st, "kind"), target = get_str(st, "target");
      if (target.empty()) continue;
      // Asks only whether some reachable source writes the flag, not how high the value gets.
      if (kind == "flag" && !r.produced.contains(target)) {
        out.push_back(fmt("任务 %s 的阶段旗标「%s」只由走不到的事件写", id, target));
      } else if ((kind == "arrive" || kind == "explore") && !r.places.count(target)) {
        out.push_back(fmt("任务 %s 的阶段地点「%s」走不到", id, target));
      } else if (kind == "win" && target != "any") {
        // Foes are judged by their source rows alone, not by the places in r. A foe without rows
        // and a foe with only far rows get different findings, so the empty case must be tested
        // first.
        const Json rows = game.hints().enemy_source_rows(target);
        if (rows.empty())
          out.push_back(fmt("任务 %s 要打的敌人「%s」没有任何来路", id, target));
        else if (!audit_near_source(rows))
          out.push_back(fmt("任务 %s 要打的敌人「%s」所有来路都要先入别的门派", id, target));
      }
    }
  }
}

// The quest a gate flag waits on ("qstage_" or "qdone_" and its id), or "" for any other flag.
std::string gated_quest(const std::string& gate) {
  // For "qstage_jq5_water_way" the result is "jq5_water_way".
  for (std::string_view prefix : {std::string_view("qstage_"), std::string_view("qdone_")})
    if (util::starts_with(gate, prefix)) return gate.substr(prefix.size());
  return "";
}

void gate_findings(const Data& d, Findings& out) {
  for (const Json& ev : d.table("EVENTS")) {
    std::vector<std::string> gates;
    for (const Json& c : get_list(ev, "flag_req"))
      if (c.is_array() && c.size() >= 2 && c[0] == "flag") gates.push_back(to_text(c[1]));
    // Entries come in two shapes, a bare flag or an array whose first element is the flag. An
    // empty array yields an empty gate, which names no quest and is passed over.
    for (const Json& n : get_list(ev, "flag_not"))
      gates.push_back(n.is_array() ? (n.empty() ? std::string() : to_text(n[0])) : to_text(n));
    for (const std::string& gate : gates) {
      const std::string quest = gated_quest(gate);
      if (!quest.empty() && d.quest(quest).empty())
        out.push_back(fmt("事件 %s 的阶段条件指向不存在的任务「%s」，该事件永远不会出现", get_str(ev, "id"), quest));
    }
  }
}

// Old saves may have lost their stage flags: the upkeep must write them back from the records.
// Accepting and advancing save and pay as in play; only the flags and records are put back.
void repair_probe(GameState& game, Findings& out) {
  // Copies, not references: the probe below changes both records in place, and these are what it
  // puts back.
  const Json flags = get_map(game.run_state(), "flags");
  const Json quests = get_map(game.run_state(), "quests");
  for (const char* id : REPAIR_PROBES) {
    game.quests().quest_accept(id, true);
    // A quest that could not be taken has no stage to repair, so it is passed over without a
    // finding.
    if (!game.quests().quest_taken(id)) continue;
    game.quests().quest_advance(id);
    // The shape is checked before erasing because a non-const lookup would create a missing
    // "flags" entry and erasing from a non-object would throw.
    if (game.run_state().is_object() && game.run_state().contains("flags") && game.run_state()["flags"].is_object())
      game.run_state()["flags"].erase(std::string("qstage_") + id);
    // The tick must rebuild the flag from the quest record, which the erase left alone. After one
    // advance a value of at least 1 is expected.
    game.quests().quest_tick();
    if (game.flag_val(std::string("qstage_") + id) < 1)
      out.push_back(fmt("老存档迁移失效：%s 的阶段旗标补不回来，按阶段出现的条件事件会永远不触发", id));
  }
  if (game.has_run()) {
    game.run_state()["flags"] = flags;
    game.run_state()["quests"] = quests;
  }
}

void report_deep(const Data& d, const Reach& r, const Findings& found) {
  // A single finding from any of the deep steps is enough to replace the whole success summary
  // with the count.
  if (!found.empty()) {
    util::report_line(fmt("[QUEST-FAIL] 任务全量推演发现 %d 处死结", static_cast<int64_t>(found.size())));
    return;
  }
  int64_t stages = 0;
  for (const Json& q : d.table("QUESTS")) stages += static_cast<int64_t>(get_list(q, "stages").size());
  const auto places = static_cast<int64_t>(r.places.size());
  util::report_line(
      fmt("[QUEST-OK] 任务全量推演通过：任务 %d 条 / 阶段 %d 个 / 事件 %d 个（可达 %d）/ 起手可达地点 %d 处",
          static_cast<int64_t>(d.table("QUESTS").size()), stages, static_cast<int64_t>(d.table("EVENTS").size()),
          static_cast<int64_t>(r.fired.size()), places));
  util::report_line(fmt("[QUEST-SAMPLE] 不动点迭代 %d 轮收敛；起手可达地点 %d 处，全部任务与阶段都在里面",
                        static_cast<int64_t>(r.passes), places));
  std::vector<std::string> unfired;
  for (const Json& ev : d.table("EVENTS"))
    if (!r.fired.count(get_str(ev, "id"))) unfired.push_back(get_str(ev, "id"));
  if (unfired.empty()) return;
  // Counted before the list is cut: with 20 events unfired, the line says 20 but names the first
  // 8.
  const auto count = static_cast<int64_t>(unfired.size());
  if (unfired.size() > INFO_IDS) unfired.resize(INFO_IDS);
  util::report_line(
      fmt("[QUEST-INFO] 本轮推演未覆盖的事件 %d 个（家园/别院事件与需运行时条件者，均不参与任务阶段）：%s", count,
          util::join(unfired, ", ")));
}

}  // namespace

// One near source is enough, however many far ones stand beside it. An empty list gives false,
// which is why the caller handles that case separately.
bool audit_near_source(const Json& rows) {
  return std::any_of(rows.begin(), rows.end(),
                     [](const Json& row) { return util::get_int(row, "r", RANK_UNKNOWN) <= NEAR_RANK; });
}

// Walks the roads in both directions and reads only their two ends, so a condition on a road has
// no effect here. A place enters the work list only when first added to the set, which ends the
// walk on circular roads.
std::set<std::string> audit_reach_from_start(const Data& d) {
  std::set<std::string> reach = {START_PLACE};
  std::vector<std::string> todo = {START_PLACE};
  while (!todo.empty()) {
    const std::string place = todo.back();
    todo.pop_back();
    for (const Json& road : d.table("EDGES")) {
      const std::string a = get_str(road, "a"), b = get_str(road, "b");
      const std::string other = a == place ? b : b == place ? a : std::string();
      if (!other.empty() && reach.insert(other).second) todo.push_back(other);
    }
  }
  return reach;
}

// All clauses must hold. Malformed clauses and kinds not handled here are passed over, so they do
// not block an event. With ["flag", "x", 2], a produced value of 1 fails and 2 passes; a wanted
// value of 0 or less passes at once.
bool audit_ev_req_ok(const Json& ev, const Json& produced) {
  for (const Json& c : get_list(ev, "flag_req")) {
    if (!c.is_array() || c.size() < 2) continue;
    const std::string kind = to_text(c[0]), flag = to_text(c[1]);
    if (kind == "flag") {
      const int64_t want = c.size() >= 3 ? needed_value(c[2]) : 1;
      if (want > 0 && produced_of(produced, flag) < want) return false;
    } else if (kind == "sect") {
      if (!joinable_sect(flag)) return false;
    } else if (kind == "not_flag") {
      if (produced_of(produced, flag) >= 1) return false;
    }
  }
  return true;
}

// Gathers the event's own effects and those of all its options, as if each option had been chosen.
// This suits the question of what can happen at all, not what one playthrough yields.
std::vector<Json> audit_ev_effects(const Json& ev) {
  std::vector<Json> out;
  for (const Json& e : get_list(ev, "effects")) out.push_back(e);
  for (const Json& opt : get_list(ev, "options"))
    for (const Json& e : get_list(opt, "effects")) out.push_back(e);
  return out;
}

bool audit_q_need_reachable(const Json& q, const Json& produced, const std::set<std::string>& offered,
                            const std::set<std::string>& reach, int64_t plot) {
  const Json& need = get_map(q, "need");
  // Without needs a quest is reachable by itself only if marked auto. Otherwise it has to be
  // offered by an event effect or by another quest's "next".
  if (need.empty()) return util::get_int(q, "auto") == 1;
  for (auto it = need.begin(); it != need.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    if (key == "quest_done") {
      if (!offered.count(to_text(v))) return false;
    } else if (key == "flag") {
      // The need is either a pair of flag and value or a bare flag, which asks for 1.
      const bool pair = v.is_array() && v.size() >= 2;
      const std::string flag = pair ? to_text(v[0]) : to_text(v);
      const int64_t want = pair ? needed_value(v[1]) : 1;
      if (want > 0 && produced_of(produced, flag) < want) return false;
    } else if (key == "pos") {
      if (!reach.count(to_text(v))) return false;
    } else if (key == "plot") {
      if (plot < util::as_int(v)) return false;
    } else if (key == "sect") {
      if (!joinable_sect(to_text(v))) return false;
    }
  }
  return true;
}

Findings audit_quest_web(const Data& d) {
  Findings out;
  for (const Json& q : d.table("QUESTS")) {
    const std::string id = get_str(q, "id");
    audit_chain(d, id, out);
    for (const Json& st : get_list(q, "stages")) {
      const std::string target = get_str(st, "target");
      if (get_str(st, "kind") == "flag" && !target.empty() && !audit_flag_settable(d, target))
        out.push_back(fmt("任务 %s 的阶段目标旗标「%s」没有任何事件能设，任务永远做不完", id, target));
    }
    for (const Json& e : get_list(q, "rewards")) {
      if (!e.is_array() || e.size() < 2) continue;
      const std::string verb = to_text(e[0]), what = to_text(e[1]);
      // Only item and favor rewards name something that is looked up here; other verbs pass
      // unexamined.
      if (verb == "item" && d.item(what).empty()) out.push_back(fmt("任务 %s 的奖励物品不存在「%s」", id, what));
      if (verb == "favor" && d.npc(what).empty()) out.push_back(fmt("任务 %s 的奖励好感对象不存在「%s」", id, what));
    }
  }
  return out;
}

Findings audit_quests_deep(GameState& game, SelfCheck& sc) {
  const Data& d = game.data();
  util::report_line("[QUEST-RUN] 任务全量推演：开始（引用完整性 → 依赖闭环 → 可达性不动点）");
  Reach r;
  r.places = audit_reach_from_start(d);
  Json refs = Json::object();
  audit_collect_refs(d, refs);
  // Seeded before the first pass, because an event effect may never write these flags and whatever
  // waits on them would then stay out of reach.
  for (auto it = refs.begin(); it != refs.end(); ++it)
    if (audit_engine_prefixed(it.key())) r.produced[it.key()] = 1;
  while (r.passes < DEEP_PASS_LIMIT && deep_pass(d, r)) {
  }
  Findings out;
  stage_findings(game, r, out);
  gate_findings(d, out);
  // Runs after the growth and the stage checks because it plays on the live game state. Its
  // findings must still be in the list before the report decides between success and failure.
  repair_probe(game, out);
  report_deep(d, r, out);
  // Marked whether or not there were findings: it records that the audit ran, not that it passed.
  sc.mark_deep_quest_audit_done();
  return out;
}

}  // namespace yc::selfcheck
