// The start-up merge: expansion tables join the base tables in a fixed order, because row
// order is meaning (the first eligible event, the first talk group, the first row of an id).
#include "catalogue/data.h"
#include "util/fmt.h"

namespace yc {
using util::fmt;
using util::get_list;
using util::get_map;
using util::get_str;
using util::to_text;

namespace {
// The first row of `rows` whose `id`, as text, equals `id`.
Json* first_with_id(Json& rows, const std::string& id) {
  for (auto& r : rows)
    if (r.is_object() && r.contains("id") && to_text(r["id"]) == id) return &r;
  return nullptr;
}

size_t default_group_index(const Json& talks) {
  for (size_t i = 0; i < talks.size(); ++i) {
    const Json& c = util::at(talks[i], "cond");
    if (c.is_string() && c.get<std::string>() == "default") return i;
  }
  return talks.size();
}
}  // namespace

void Data::_init() {
  auto app = [this](const std::string& from, const std::string& to) { _append_rows(from, to); };

  // 1. 中原
  for (const char* t : {"NODES", "EDGES", "ARTS", "ITEMS", "NPCS", "SECTS", "ENEMIES", "EVENTS", "ENDINGS", "QUESTS"})
    app(std::string(t) + "_ZY", t);
  // 2. the second 中原 batch
  app("COMPANIONS_ZY2", "COMPANIONS");
  app("ITEMS_ZY2", "ITEMS");
  app("EVENTS_ZY2", "EVENTS");
  app("QUESTS_ZY2", "QUESTS");
  // 3. 塞北
  for (const char* t :
       {"ARTS", "ITEMS", "NPCS", "SECTS", "ENEMIES", "EVENTS", "ENDINGS", "QUESTS", "COMPANIONS", "HOME_EVENTS"})
    app(std::string(t) + "_SB", t);
  // 4. companion lines of 塞北: added or replacing
  {
    Json& lines = _tbl("COMPANION_LINES");
    const Json& sb = table("COMPANION_LINES_SB");
    if (sb.is_object())
      for (auto it = sb.begin(); it != sb.end(); ++it) lines[it.key()] = it.value();
  }
  // 5.
  app("NODES_SB", "NODES");
  // 6. retold tales and the clue case
  app("EVENTS_RT", "EVENTS");
  app("EVENTS_CASE", "EVENTS");
  app("ITEMS_RT", "ITEMS");
  // 7, 8, 9.
  _pool_retold_and_case();
  _talks_retold();
  // 10.
  app("EDGES_SB", "EDGES");
  // 11.
  _derive_lodging();
  // 12. companion stories and the region wrap-ups
  app("EVENTS_COMP2", "EVENTS");
  app("QUESTS_COMP2", "QUESTS");
  app("EVENTS_ECHO", "EVENTS");
  app("QUESTS_ECHO", "QUESTS");
  // 13, 14.
  _pool_add("POOL_ADD");
  _talks_add("TALKS_ADD");
  // 15. the third companion batch
  app("ENEMIES_C3", "ENEMIES");
  app("ITEMS_C3", "ITEMS");
  app("EVENTS_C3", "EVENTS");
  app("QUESTS_C3", "QUESTS");
  // 16, 17.
  _pool_add("POOL_ADD2");
  _talks_add("TALKS_ADD2");
}

// Retold events into the pools of their places, case events into the pool of every inn (no
// duplicate test for either).
void Data::_pool_retold_and_case() {
  for (const auto& ev : table("EVENTS_RT")) {
    std::string node = to_text(util::at(ev, "node"));
    for (auto& n : _tbl("NODES"))
      if (n.is_object() && to_text(util::at(n, "id")) == node) n["pool"].push_back(util::at(ev, "id"));
  }
  for (const auto& ev : table("EVENTS_CASE"))
    for (auto& n : _tbl("NODES"))
      if (n.is_object() && get_str(n, "type") == "客栈") n["pool"].push_back(util::at(ev, "id"));
}

// Retold talk groups, just before each person's first "default" group.
void Data::_talks_retold() {
  const Json& retold_tbl = table("RETOLD");
  if (!retold_tbl.is_object()) return;
  for (auto it = retold_tbl.begin(); it != retold_tbl.end(); ++it) {
    const Json& npc_map = get_map(it.value(), "npc");
    std::string who = get_str(npc_map, "who");
    if (who.empty()) continue;
    std::string from = get_str(it.value(), "from");
    Json built = Json::array();
    const Json& lines = get_map(npc_map, "lines");
    for (auto l = lines.begin(); l != lines.end(); ++l)
      built.push_back(Json{{"cond", Json::array({Json::array({"flag", from, l.key()})})}, {"lines", l.value()}});
    for (auto& p : _tbl("NPCS")) {
      if (!p.is_object() || to_text(util::at(p, "id")) != who) continue;
      Json& talks = p["talks"];
      size_t at = default_group_index(talks);
      talks.insert(talks.begin() + static_cast<std::ptrdiff_t>(at), built.begin(), built.end());
    }
  }
}

// Lodging events of the home, derived from the home events; each keeps the place of its home
// event.
void Data::_derive_lodging() {
  Json& events_home = _tbl("EVENTS_HOME");
  Json& events = _tbl("EVENTS");
  const Json& homes = table("HOME_EVENTS");
  const std::vector<RowFrom>& home_marks = _rows_from["HOME_EVENTS"];
  for (size_t i = 0; i < homes.size(); ++i) {
    const Json& h = homes[i];
    std::string cid = to_text(util::at(h, "cid"));
    Json ev = Json::object();
    ev["id"] = to_text(util::at(h, "id"));
    ev["name"] = to_text(util::at(h, "name"));
    ev["chain"] = "别院·" + cid;
    ev["node"] = "home";
    ev["home"] = cid;
    ev["once"] = false;
    ev["flag_req"] = Json::array({Json::array({"flag", "lodge_" + cid, 1})});
    ev["text"] = util::at(h, "text");
    ev["options"] = util::at(h, "options");
    const RowFrom mark = i < home_marks.size() ? home_marks[i] : RowFrom{"HOME_EVENTS", i};
    events_home.push_back(ev);
    _rows_from["EVENTS_HOME"].push_back(mark);
    events.push_back(std::move(ev));
    _rows_from["EVENTS"].push_back(mark);
  }
}

void Data::_pool_add(const char* name) {
  const Json& adds = table(name);
  if (!adds.is_object()) return;
  for (auto it = adds.begin(); it != adds.end(); ++it) {
    Json* n = first_with_id(_tbl("NODES"), it.key());
    if (!n) {
      _warn_merge(fmt("[DATA] 事件池补挂失败：找不到节点 %s", it.key()));
      continue;
    }
    Json& pool = (*n)["pool"];
    if (!it.value().is_array()) continue;
    for (const auto& id : it.value()) {
      bool held = false;
      for (const auto& p : pool) held = held || p == id;
      if (!held) pool.push_back(id);
    }
  }
}

void Data::_talks_add(const char* name) {
  const Json& adds = table(name);
  if (!adds.is_object()) return;
  for (auto it = adds.begin(); it != adds.end(); ++it) {
    Json* p = first_with_id(_tbl("NPCS"), it.key());
    if (!p) {
      _warn_merge(fmt("[DATA] 补对话失败：找不到 NPC %s", it.key()));
      continue;
    }
    if (!it.value().is_array()) continue;
    Json& talks = (*p)["talks"];
    talks.insert(talks.begin(), it.value().begin(), it.value().end());
  }
}

}  // namespace yc
