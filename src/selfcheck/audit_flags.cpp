// The flag and map-graph audit: every flag a gate reads is written somewhere, every place can
// be reached from 青州城 through roads whose hidden gates something opens, every place offers
// events, and every quest stage points at something that exists.
#include <algorithm>
#include <set>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "selfcheck/audits.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::selfcheck {
using util::at;
using util::fmt;
using util::get_list;
using util::get_map;
using util::get_str;
using util::to_text;

namespace {

// Beginnings of the flag names the rules engine writes under computed names: lodgers, shown
// endings, once-only events, quest stages and finished quests.
constexpr const char* ENGINE_PREFIXES[] = {"lodge_", "_end_", "_once_", "qstage_", "qdone_"};
constexpr const char* START_NODE = "qingzhou";

// A flag named by a `flag_not` or `need` entry: a text itself, a list by its first element.
std::string named_flag(const Json& entry) {
  if (entry.is_string()) return entry.get<std::string>();
  if (entry.is_array() && !entry.empty()) return to_text(entry[0]);
  return {};
}

// The second elements of every entry of that verb (at least two long) in the effect lists.
template <typename Visit>
void each_effect(const Data& d, bool with_quest_rewards, Visit visit) {
  for (const Json& ev : d.table("EVENTS"))
    for (const Json& opt : get_list(ev, "options"))
      for (const Json& e : get_list(opt, "effects")) visit(e);
  if (with_quest_rewards)
    for (const Json& q : d.table("QUESTS"))
      for (const Json& e : get_list(q, "rewards")) visit(e);
}

std::set<std::string> operands_of(const Data& d, const char* verb, bool with_quest_rewards) {
  std::set<std::string> out;
  each_effect(d, with_quest_rewards, [&](const Json& e) {
    if (e.is_array() && e.size() >= 2 && e[0].is_string() && e[0].get<std::string>() == verb) out.insert(to_text(e[1]));
  });
  return out;
}

// The places reached from the start, round by round, over open roads and roads whose secret
// something reveals; each road is taken both ways.
std::set<std::string> reachable(const Data& d, const std::set<std::string>& secrets) {
  std::set<std::string> seen = {START_NODE};
  std::vector<std::string> round = {START_NODE};
  while (!round.empty()) {
    std::vector<std::string> next;
    for (const std::string& at_node : round)
      for (const Json& road : d.table("EDGES")) {
        const std::string hidden = get_str(road, "hidden");
        if (!hidden.empty() && !secrets.count(hidden)) continue;
        const std::string a = get_str(road, "a"), b = get_str(road, "b");
        const std::string other = a == at_node ? b : b == at_node ? a : std::string();
        if (!other.empty() && seen.insert(other).second) next.push_back(other);
      }
    round = std::move(next);
  }
  return seen;
}

void audit_refs(const Data& d, std::string_view source, Findings& out) {
  const std::set<std::string> settable = operands_of(d, "flag", false);
  Json refs = Json::object();
  audit_collect_refs(d, refs);
  for (auto it = refs.begin(); it != refs.end(); ++it) {
    const std::string& name = it.key();
    if (settable.count(name) || audit_engine_prefixed(name) || audit_engine_writes(source, name)) continue;
    out.push_back(fmt("内容引用了从来不会被设置的 flag「%s」（共 %d 处引用），对应剧情永远进不去", name,
                      util::as_int(it.value())));
  }
}

void audit_places(const Data& d, Findings& out) {
  const std::set<std::string> reached = reachable(d, operands_of(d, "unlock_map", true));
  for (const Json& node : d.table("NODES")) {
    const std::string id = get_str(node, "id");
    if (!reached.count(id))
      out.push_back(fmt("节点「%s（%s）」从青州城出发走不到（连通性或隐藏路径闸门有问题）", id, get_str(node, "name")));
    if (get_list(node, "pool").empty()) out.push_back(fmt("节点「%s」的事件池是空的", id));
  }
  for (const Json& ev : d.table("EVENTS")) {
    const std::string node = get_str(ev, "node");
    if (node == "travel" || node == "home") continue;
    if (!reached.count(node) || d.node(node).empty())
      out.push_back(fmt("事件 %s 挂在走不到的节点「%s」上", get_str(ev, "id"), node));
  }
}

// One quest's stages and its follow-up.
void audit_quest(const GameState& game, const Json& q, const std::set<std::string>& settable, Findings& out) {
  const Data& d = game.data();
  const std::string id = get_str(q, "id");
  for (const Json& st : get_list(q, "stages")) {
    const std::string kind = get_str(st, "kind"), target = get_str(st, "target");
    if (kind == "tab" || kind == "overlay") continue;
    static const char* const KINDS[] = {"arrive", "explore", "win", "talk", "event", "flag"};
    if (std::none_of(std::begin(KINDS), std::end(KINDS), [&](const char* k) { return kind == k; })) {
      out.push_back(fmt("任务 %s 的阶段类型「%s」无法识别（永远不会被满足）", id, kind));
      continue;
    }
    if (target == "any") continue;
    if ((kind == "arrive" || kind == "explore") && d.node(target).empty())
      out.push_back(fmt("任务 %s 有一个阶段指向不存在的节点「%s」", id, target));
    else if (kind == "win" && d.enemy(target).empty())
      out.push_back(fmt("任务 %s 有一个阶段指向不存在的敌人「%s」", id, target));
    else if (kind == "talk" && d.npc(target).empty())
      out.push_back(fmt("任务 %s 有一个阶段指向不存在的 NPC「%s」", id, target));
    else if (kind == "event" && d.event(target).empty())
      out.push_back(fmt("任务 %s 有一个阶段指向不存在的事件「%s」", id, target));
    else if (kind == "flag" && !settable.count(target) && game.flag_val(target) == 0)
      out.push_back(fmt("任务 %s 有一个阶段要求 flag「%s」，但没有任何事件会设置它", id, target));
  }
  const std::string next = get_str(q, "next");
  if (!next.empty() && d.quest(next).empty()) out.push_back(fmt("任务 %s 的后续任务「%s」不存在", id, next));
}

}  // namespace

bool audit_engine_prefixed(std::string_view name) {
  return std::any_of(std::begin(ENGINE_PREFIXES), std::end(ENGINE_PREFIXES),
                     [&](const char* p) { return util::starts_with(name, p); });
}

void audit_note(Json& refs, const std::string& name) {
  if (name.empty()) return;
  refs[name] = util::as_int(at(refs, name)) + 1;
}

void audit_walk_cond(const Json& cond, Json& refs) {
  if (!cond.is_array() || cond.empty()) return;
  if (cond[0].is_array()) {
    for (const Json& c : cond) audit_walk_cond(c, refs);
    return;
  }
  const std::string kind = cond[0].is_string() ? cond[0].get<std::string>() : std::string();
  if ((kind == "flag" || kind == "not_flag" || kind == "flag_lt") && cond.size() >= 2) {
    audit_note(refs, to_text(cond[1]));
  } else if (kind == "or" || kind == "not") {
    for (size_t i = 1; i < cond.size(); ++i) audit_walk_cond(cond[i], refs);
  }
}

void audit_collect_refs(const Data& d, Json& refs) {
  for (const Json& ev : d.table("EVENTS")) {
    audit_walk_cond(at(ev, "flag_req"), refs);
    for (const Json& entry : get_list(ev, "flag_not")) audit_note(refs, named_flag(entry));
    for (const Json& opt : get_list(ev, "options")) audit_walk_cond(at(opt, "cond"), refs);
  }
  for (const Json& npc : d.table("NPCS"))
    for (const Json& group : get_list(npc, "talks")) {
      const Json& cond = at(group, "cond");
      if (!cond.is_null() && !cond.is_string()) audit_walk_cond(cond, refs);
    }
  for (const Json& q : d.table("QUESTS")) {
    for (const Json& st : get_list(q, "stages"))
      if (get_str(st, "kind") == "flag") audit_note(refs, get_str(st, "target"));
    const Json& need = at(q, "need");
    if (need.is_object() && need.contains("flag")) audit_note(refs, named_flag(need.at("flag")));
  }
}

// The forms in which this program's rules write a flag under a fixed name: an index into the
// flags map (`flags["x"]`, `obj_member(state, "flags")["x"]`, `state["flags"]["x"]`) or the
// fight settlement's `set_flag("x", ...)`. Written without blanks, as the code is formatted.
std::vector<FlagWriteForm> flag_write_forms(std::string_view flag) {
  // Appended, not added: GCC 12 misreports `"\"" + std::string(...)` as an unbounded copy.
  const std::string quoted = std::string("\"").append(flag).append("\"");
  return {{"flags[" + quoted + "]", "=", false},
          {"\"flags\")[" + quoted + "]", "=", false},
          {"[\"flags\"][" + quoted + "]", "=", false},
          {"set_flag(" + quoted, ",", true}};
}

bool text_has_spaced(std::string_view text, std::initializer_list<std::string_view> pieces) {
  if (pieces.size() == 0) return true;
  const std::string_view first = *pieces.begin();
  for (size_t at = text.find(first); at != std::string_view::npos; at = text.find(first, at + 1)) {
    size_t q = at + first.size();
    bool whole = true;
    for (auto it = pieces.begin() + 1; it != pieces.end() && whole; ++it) {
      while (q < text.size() && (text[q] == ' ' || text[q] == '\t')) ++q;
      whole = text.substr(q, it->size()) == *it;
      q += it->size();
    }
    if (whole) return true;
  }
  return false;
}

bool audit_engine_writes(std::string_view source, std::string_view flag) {
  if (flag.empty()) return false;
  for (const FlagWriteForm& form : flag_write_forms(flag))
    if (form.call ? text_has_spaced(source, {form.head, form.sep}) : text_has_spaced(source, {form.head})) return true;
  return false;
}

Findings audit_graph(const GameState& game, std::string_view source) {
  Findings out;
  const Data& d = game.data();
  audit_refs(d, source, out);
  audit_places(d, out);
  const std::set<std::string> settable = operands_of(d, "flag", false);
  for (const Json& q : d.table("QUESTS")) audit_quest(game, q, settable, out);
  return out;
}

}  // namespace yc::selfcheck
