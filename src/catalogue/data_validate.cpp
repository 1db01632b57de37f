// The content check: gaps in the merged tables that would break play, reported as Chinese
// warnings in a fixed order. It never repairs anything and never stops the game.
#include <set>

#include "catalogue/data.h"
#include "util/fmt.h"

namespace yc {
using util::fmt;
using util::get_list;
using util::to_text;

namespace {
std::string id_text(const Json& row, const char* key = "id") { return to_text(util::at(row, key)); }
}  // namespace

std::vector<std::string> Data::_check_effect_ref(std::string_view op, const Json& fx, std::string_view where) const {
  if (!fx.is_array() || fx.size() < 2) return {};
  std::string arg = to_text(fx[1]);
  bool missing = false;
  const char* tmpl = nullptr;
  if (op == "item") {
    missing = item(arg).empty();
    tmpl = "%s 的效果引用不存在的物品「%s」";
  } else if (op == "learn") {
    missing = art(arg).empty();
    tmpl = "%s 的效果引用不存在的武学「%s」";
  } else if (op == "combat" || op == "escape") {
    missing = find("ENEMIES", arg).empty();
    tmpl = "%s 的效果引用不存在的敌人「%s」";
  } else if (op == "move") {
    missing = node(arg).empty();
    tmpl = "%s 的效果引用不存在的节点「%s」";
  } else if (op == "quest" || op == "quest_done") {
    missing = quest(arg).empty();
    tmpl = "%s 的效果引用不存在的任务「%s」";
  } else if (op == "favor") {
    missing = npc(arg).empty();
    tmpl = "%s 的效果引用不存在的 NPC「%s」";
  }
  if (!missing || !tmpl) return {};
  return {fmt(tmpl, where, arg)};
}

std::vector<std::string> Data::validate() const {
  std::vector<std::string> out;

  // 1. row counts
  static constexpr std::pair<const char*, int> MINS[] = {
      {"CHARS", 12}, {"ARTS", 10},   {"ITEMS", 15},  {"SECTS", 2},  {"NPCS", 5},  {"NODES", 6},    {"EDGES", 7},
      {"ENEMIES", 5}, {"EVENTS", 20}, {"WEATHER", 5}, {"TERMS", 4}, {"PHASES", 3}, {"ENDINGS", 4}, {"QUESTS", 13}};
  for (auto [name, min] : MINS) {
    auto n = static_cast<int64_t>(table(name).size());
    if (n < min) out.push_back(fmt("表 %s 只有 %d 条，少于预期 %d 条", name, n, min));
  }

  // 2. ids
  for (const char* name : {"ARTS", "ITEMS", "SECTS", "NPCS", "NODES", "ENEMIES", "EVENTS", "TERMS", "QUESTS"}) {
    std::set<std::string> seen;
    for (const auto& row : table(name)) {
      std::string id = id_text(row);
      if (id.empty()) {
        out.push_back(fmt("表 %s 有一条记录缺少 id", name));
        continue;
      }
      if (!seen.insert(id).second) out.push_back(fmt("表 %s 的 id「%s」重复", name, id));
    }
  }

  // 3. roads
  for (const auto& e : table("EDGES")) {
    std::string a = id_text(e, "a"), b = id_text(e, "b");
    for (auto [field, end] : {std::pair{"a", a}, std::pair{"b", b}})
      if (node(end).empty()) out.push_back(fmt("EDGES「%s - %s」的 %s 端指向不存在的节点「%s」", a, b, field, end));
  }

  // 4. sects
  for (const auto& s : table("SECTS")) {
    std::string sid = id_text(s);
    for (const auto& entry : get_list(s, "shop")) {
      std::string it = id_text(entry, "item");
      if (item(it).empty()) out.push_back(fmt("门派 %s 的贡献商店引用了不存在的物品「%s」", sid, it));
    }
    for (const auto& task : get_list(s, "tasks")) {
      std::string en = id_text(task, "enemy");
      if (find("ENEMIES", en).empty()) out.push_back(fmt("门派 %s 的任务引用了不存在的敌人「%s」", sid, en));
    }
  }

  // 5. rumour pools
  {
    int64_t bad = 0;
    for (const auto& n : table("NODES"))
      for (const auto& id : get_list(n, "pool"))
        if (event(to_text(id)).empty()) ++bad;
    if (bad > 0) out.push_back(fmt("地图节点的事件池 pool 有 %d 条引用对不上事件表（注：该字段目前未被代码读取）", bad));
  }

  // 6. events
  for (const auto& ev : table("EVENTS")) {
    std::string eid = id_text(ev);
    std::string nd = id_text(ev, "node");
    if (node(nd).empty() && nd != "travel" && nd != "home")
      out.push_back(fmt("事件 %s 的 node「%s」不是地图节点（若是刻意用代码显式调用，请忽略）", eid, nd));
    for (const auto& opt : get_list(ev, "options")) {
      for (const auto& fx : get_list(opt, "effects")) {
        if (!fx.is_array() || fx.empty() || !fx[0].is_string()) {
          out.push_back(fmt("事件 %s 有非法效果写法：%s", eid, to_text(fx)));
          continue;
        }
        for (auto& w : _check_effect_ref(fx[0].get<std::string>(), fx, "事件 " + eid)) out.push_back(std::move(w));
      }
    }
  }

  // 7. quests
  for (const auto& q : table("QUESTS")) {
    std::string qid = id_text(q);
    std::string next = id_text(q, "next");
    if (!next.empty() && quest(next).empty()) out.push_back(fmt("任务 %s 的 next 指向不存在的任务「%s」", qid, next));
    for (const auto& r : get_list(q, "rewards")) {
      if (!r.is_array() || r.empty() || !r[0].is_string()) continue;
      for (auto& w : _check_effect_ref(r[0].get<std::string>(), r, "任务 " + qid)) out.push_back(std::move(w));
    }
  }
  return out;
}

}  // namespace yc
