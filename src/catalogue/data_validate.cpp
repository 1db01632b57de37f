// The content check: gaps in the merged tables that would break play, reported as Chinese
// warnings in a fixed order, each with the place in its file where the offending value stands.
// It never repairs anything and never stops the game.
#include <set>

#include "catalogue/data.h"
#include "catalogue/verbs.h"
#include "util/fmt.h"

namespace yc {
using util::fmt;
using util::get_list;
using util::to_text;
using Ptr = Json::json_pointer;

namespace {
// Ids pass through to_text, so every check below compares them as text whatever JSON type the row
// used.
std::string id_text(const Json& row, const char* key = "id") { return to_text(util::at(row, key)); }

// Starts a pointer relative to one row; _at puts the table and row in front. For example,
// key("shop") / 2 / "item" is /shop/2/item.
Ptr key(const char* k) { return Ptr() / k; }

// The warning of the reference check for a first argument of that kind, null for kinds the
// catalogue's check leaves to the effect interpreter.
const char* dangling_template(Names what) {
  // Every template takes the place first and the argument second, the order in which
  // _check_effect_ref fills them.
  switch (what) {
    case Names::item:
      return "%s 的效果引用不存在的物品「%s」";
    case Names::art:
      return "%s 的效果引用不存在的武学「%s」";
    case Names::enemy:
      return "%s 的效果引用不存在的敌人「%s」";
    case Names::node:
      return "%s 的效果引用不存在的节点「%s」";
    case Names::quest:
      return "%s 的效果引用不存在的任务「%s」";
    case Names::npc:
      return "%s 的效果引用不存在的 NPC「%s」";
    default:
      return nullptr;
  }
}
}  // namespace

// Most kinds are looked up in their table. Three are not plain lookups: an empty sect counts as
// known, a map_key need only be non-empty, and kinds without a case here (nothing, world_key)
// always pass.
bool Data::names_known(Names what, std::string_view id) const {
  switch (what) {
    case Names::item:
      return !item(id).empty();
    case Names::art:
      return !art(id).empty();
    case Names::enemy:
      return !find("ENEMIES", id).empty();
    case Names::node:
      return !node(id).empty();
    case Names::quest:
      return !quest(id).empty();
    case Names::npc:
      return !npc(id).empty();
    case Names::sect:
      return id.empty() || !sect(id).empty();
    case Names::weather:
      return !weather(id).empty();
    case Names::phase:
      return !phase(id).empty();
    case Names::term:
      return !term(id).empty();
    case Names::map_key:
      return !id.empty();
    default:
      return true;
  }
}

// Gives at most one warning. With ["learn", "x"] and the place "任务 q1", the verb's first argument
// is an art, so an unknown x yields "任务 q1 的效果引用不存在的武学「x」". A verb missing from the table, or one
// whose argument kind has no template, yields nothing.
std::vector<std::string> Data::_check_effect_ref(std::string_view op, const Json& fx, std::string_view where) const {
  // Must come before fx[1] is read: indexing a const JSON array past its end is undefined.
  if (!fx.is_array() || fx.size() < 2) return {};
  const EffectVerb* verb = effect_verb(op);
  const char* tmpl = verb ? dangling_template(verb->first) : nullptr;
  if (!tmpl) return {};
  std::string arg = to_text(fx[1]);
  if (names_known(verb->first, arg)) return {};
  return {fmt(tmpl, where, arg)};
}

// Turns a row of the merged table back into the place it was written. If row 130 of EVENTS carries
// the mark {EVENTS_SB, 4}, the sub-pointer /node becomes /EVENTS_SB/4/node, and the file is the
// one recorded for EVENTS_SB.
ContentProblem Data::_at(std::string_view table_name, size_t row, const Ptr& sub, std::string message) const {
  std::string name(table_name);
  RowFrom from{name, row};
  // A row without a mark keeps the table name and index it was asked for.
  auto marks = _rows_from.find(name);
  if (marks != _rows_from.end() && row < marks->second.size()) from = marks->second[row];
  auto file = _origin.find(from.table);
  Ptr p = Ptr() / from.table / from.index / sub;
  return {file == _origin.end() ? "" : file->second, p.to_string(), std::move(message), true};
}

// A finding about a whole table has no single row to trace back, so the pointer is just the
// table's own name, such as /ITEMS.
ContentProblem Data::_at_table(std::string_view table_name, std::string message) const {
  auto file = _origin.find(std::string(table_name));
  return {file == _origin.end() ? "" : file->second, (Ptr() / std::string(table_name)).to_string(), std::move(message),
          true};
}

void Data::_check_counts(Problems& out) const {
  static constexpr std::pair<const char*, int> MINS[] = {
      {"CHARS", 12},  {"ARTS", 10},   {"ITEMS", 15},  {"SECTS", 2}, {"NPCS", 5},   {"NODES", 6},   {"EDGES", 7},
      {"ENEMIES", 5}, {"EVENTS", 20}, {"WEATHER", 5}, {"TERMS", 4}, {"PHASES", 3}, {"ENDINGS", 4}, {"QUESTS", 13}};
  // The minimum itself passes: 15 rows of ITEMS are enough, 14 give a warning.
  for (auto [name, min] : MINS) {
    auto n = static_cast<int64_t>(table(name).size());
    if (n < min) out.push_back(_at_table(name, fmt("表 %s 只有 %d 条，少于预期 %d 条", name, n, min)));
  }
}

void Data::_check_ids(Problems& out) const {
  for (const char* name : {"ARTS", "ITEMS", "SECTS", "NPCS", "NODES", "ENEMIES", "EVENTS", "TERMS", "QUESTS"}) {
    // Made afresh for each table, so the same id may stand in two different tables.
    std::set<std::string> seen;
    const Json& rows = table(name);
    for (size_t i = 0; i < rows.size(); ++i) {
      std::string id = id_text(rows[i]);
      if (id.empty()) {
        out.push_back(_at(name, i, Ptr(), fmt("表 %s 有一条记录缺少 id", name)));
        // Rows without an id stay out of the set, or the second of them would also be reported as
        // a duplicate.
        continue;
      }
      // The first holder of an id is not reported; an id held by three rows gives two warnings, at
      // the second and third.
      if (!seen.insert(id).second) out.push_back(_at(name, i, key("id"), fmt("表 %s 的 id「%s」重复", name, id)));
    }
  }
}

void Data::_check_roads(Problems& out) const {
  const Json& edges = table("EDGES");
  for (size_t i = 0; i < edges.size(); ++i) {
    std::string a = id_text(edges[i], "a"), b = id_text(edges[i], "b");
    // The ends are tested separately, so a road with both ends unknown gives two warnings, a
    // before b.
    for (auto [field, end] : {std::pair{"a", a}, std::pair{"b", b}})
      if (node(end).empty())
        out.push_back(_at("EDGES", i, key(field),
                          fmt("EDGES「%s - %s」的 %s 端指向不存在的节点「%s」", a, b, field, end)));
  }
}

void Data::_check_sects(Problems& out) const {
  const Json& sects = table("SECTS");
  for (size_t i = 0; i < sects.size(); ++i) {
    std::string sid = id_text(sects[i]);
    const Json& shop = get_list(sects[i], "shop");
    for (size_t j = 0; j < shop.size(); ++j) {
      std::string it = id_text(shop[j], "item");
      if (item(it).empty())
        out.push_back(_at("SECTS", i, key("shop") / j / "item",
                          fmt("门派 %s 的贡献商店引用了不存在的物品「%s」", sid, it)));
    }
    // Here i is the row in the merged table, which _at translates, while j counts inside that
    // row's own list and is used as it stands.
    const Json& tasks = get_list(sects[i], "tasks");
    for (size_t j = 0; j < tasks.size(); ++j) {
      std::string en = id_text(tasks[j], "enemy");
      if (find("ENEMIES", en).empty())
        out.push_back(_at("SECTS", i, key("tasks") / j / "enemy",
                          fmt("门派 %s 的任务引用了不存在的敌人「%s」", sid, en)));
    }
  }
}

// One warning for all the rumour-pool entries that name no event, placed at the first of them.
void Data::_check_pools(Problems& out) const {
  int64_t bad = 0;
  ContentProblem first;
  const Json& nodes = table("NODES");
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Json& pool = get_list(nodes[i], "pool");
    // The event test comes first, so bad++ runs only for entries that match no event, and its old
    // value is 0 just once. With three such entries, the place is that of the first and the count
    // is 3.
    for (size_t j = 0; j < pool.size(); ++j)
      if (event(to_text(pool[j])).empty() && bad++ == 0) first = _at("NODES", i, key("pool") / j, "");
  }
  if (bad == 0) return;
  // Filled in last because the total is known only after every node has been read.
  first.message = fmt("地图节点的事件池 pool 有 %d 条引用对不上事件表（注：该字段目前未被代码读取）", bad);
  out.push_back(std::move(first));
}

void Data::_check_events(Problems& out) const {
  // Lodging events derived from HOME_EVENTS are rows here too. Their options are copied unchanged
  // and their marks name the home event, so a finding in one points into HOME_EVENTS at the right
  // effect.
  const Json& events = table("EVENTS");
  for (size_t i = 0; i < events.size(); ++i) {
    const Json& ev = events[i];
    std::string eid = id_text(ev);
    std::string nd = id_text(ev, "node");
    if (node(nd).empty() && nd != "travel" && nd != "home")
      out.push_back(_at("EVENTS", i, key("node"),
                        fmt("事件 %s 的 node「%s」不是地图节点（若是刻意用代码显式调用，请忽略）", eid, nd)));
    const Json& options = get_list(ev, "options");
    for (size_t o = 0; o < options.size(); ++o) {
      const Json& effects = get_list(options[o], "effects");
      for (size_t k = 0; k < effects.size(); ++k) {
        const Json& fx = effects[k];
        // Spelt out only for a finding: a clean effect costs no pointer.
        const auto place = [&] { return key("options") / o / "effects" / k; };
        // Guards the get<std::string>() below, which throws on anything but a string; the array
        // and empty tests must precede fx[0].
        if (!fx.is_array() || fx.empty() || !fx[0].is_string()) {
          out.push_back(_at("EVENTS", i, place(), fmt("事件 %s 有非法效果写法：%s", eid, to_text(fx))));
          continue;
        }
        for (auto& w : _check_effect_ref(fx[0].get<std::string>(), fx, "事件 " + eid))
          out.push_back(_at("EVENTS", i, place(), std::move(w)));
      }
    }
  }
}

void Data::_check_quests(Problems& out) const {
  const Json& quests = table("QUESTS");
  for (size_t i = 0; i < quests.size(); ++i) {
    const Json& q = quests[i];
    std::string qid = id_text(q);
    std::string next = id_text(q, "next");
    // An empty next is accepted and means no lookup is made.
    if (!next.empty() && quest(next).empty())
      out.push_back(_at("QUESTS", i, key("next"), fmt("任务 %s 的 next 指向不存在的任务「%s」", qid, next)));
    const Json& rewards = get_list(q, "rewards");
    for (size_t k = 0; k < rewards.size(); ++k) {
      const Json& r = rewards[k];
      // Same guard as for event effects, but a reward of another shape is passed over here without
      // a warning.
      if (!r.is_array() || r.empty() || !r[0].is_string()) continue;
      for (auto& w : _check_effect_ref(r[0].get<std::string>(), r, "任务 " + qid))
        out.push_back(_at("QUESTS", i, key("rewards") / k, std::move(w)));
    }
  }
}

// The order of these calls is the order of the report, since each check only appends to the one
// list. The list is built anew on every call.
std::vector<ContentProblem> Data::problems() const {
  Problems out;
  _check_counts(out);
  _check_ids(out);
  _check_roads(out);
  _check_sects(out);
  _check_pools(out);
  _check_events(out);
  _check_quests(out);
  _check_language(out);
  return out;
}

// The messages alone, in the order of problems(), leaving out entries not marked as listed. Moving
// them out is fine because the list is a temporary owned by this loop.
std::vector<std::string> Data::validate() const {
  std::vector<std::string> out;
  for (ContentProblem& p : problems())
    if (p.listed) out.push_back(std::move(p.message));
  return out;
}

}  // namespace yc
