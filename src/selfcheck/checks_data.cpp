/*
 * Reads the merged catalogue tables and reports faulty rows as lines of text, without a run and
 * without changing the data. check_data hands one list of findings through its steps, which add to
 * it and carry on after a fault, so one pass shows faults of several kinds. No step relies on
 * another having passed.
 */
#include "selfcheck/checks_data.h"

#include <set>

#include "catalogue/verbs.h"
#include "selfcheck/selfcheck.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::selfcheck {
using util::fmt;
using util::get_list;
using util::get_str;
using util::to_text;

namespace {

void check_unique_ids(const Data& d, Findings& out) {
  auto dup = [&](const char* table, const char* prefix) {
    // The set is new for each table, so an id may appear in two tables but not twice in one; a
    // third copy is reported again.
    std::set<std::string> seen;
    for (const auto& r : d.table(table)) {
      std::string id = to_text(util::at(r, "id"));
      if (!seen.insert(id).second) out.push_back(prefix + id);
    }
  };
  dup("ARTS", "武学重复 id: ");
  dup("ITEMS", "物品重复 id: ");
  dup("SECTS", "门派重复 id: ");
  dup("NPCS", "NPC重复 id: ");
  dup("NODES", "节点重复 id: ");
  dup("ENEMIES", "敌人重复 id: ");
}

void check_art_glyphs(const Data& d, Findings& out) {
  for (const auto& a : d.table("ARTS")) {
    std::string id = to_text(util::at(a, "id"));
    auto glyphs = util::cp_split(get_str(a, "chars"));
    // Two to four glyphs are allowed, both ends included. A wrong length does not stop the lookup
    // of the glyphs below.
    if (glyphs.size() < 2 || glyphs.size() > 4) out.emplace_back("武学字长异常: " + id);
    for (const auto& g : glyphs)
      if (d.char_info(g).empty()) out.emplace_back("武学含未收录字: " + id + " " + g);
  }
}

// Every option's verbs are known, every event names its chain, and roads and events stand on real places.
void check_events_and_roads(const Data& d, Findings& out) {
  for (const auto& ev : d.table("EVENTS")) {
    std::string id = to_text(util::at(ev, "id"));
    for (const auto& opt : get_list(ev, "options"))
      for (const auto& fx : get_list(opt, "effects")) {
        // An effect is a list with its verb first, as in ["world", "demon", 2], which gives world;
        // anything else, an empty list included, is turned into text whole.
        std::string op = fx.is_array() && !fx.empty() ? to_text(fx[0]) : to_text(fx);
        if (!effect_verb(op)) out.push_back(fmt("事件[%s]未知效果op: %s", id, op));
      }
  }
  for (const auto& ev : d.table("EVENTS"))
    if (get_str(ev, "chain").empty()) out.push_back(fmt("事件[%s]缺少 chain 字段", to_text(util::at(ev, "id"))));
  for (const auto& e : d.table("EDGES")) {
    std::string a = to_text(util::at(e, "a")), b = to_text(util::at(e, "b"));
    if (d.node(a).empty() || d.node(b).empty()) out.push_back(fmt("边引用不存在节点: %s-%s", a, b));
  }
  for (const auto& ev : d.table("EVENTS")) {
    std::string node = get_str(ev, "node");
    // An empty node is allowed, and travel and home are accepted without being looked up as places
    // on the map.
    if (!node.empty() && node != "travel" && node != "home" && d.node(node).empty())
      out.push_back(fmt("事件[%s]节点不存在: %s", to_text(util::at(ev, "id")), node));
  }
}

void check_people_and_sects(const Data& d, Findings& out) {
  for (const auto& n : d.table("NPCS"))
    if (get_list(n, "talks").size() < 3) out.push_back(fmt("NPC[%s]对话不足3组", to_text(util::at(n, "id"))));
  for (const auto& s : d.table("SECTS")) {
    std::string id = to_text(util::at(s, "id"));
    if (get_list(s, "shop").empty()) out.push_back(fmt("门派[%s]商店为空", id));
    const Json& tasks = get_list(s, "tasks");
    if (tasks.empty()) {
      out.push_back(fmt("门派[%s]差事表为空", id));
      continue;
    }
    for (const auto& t : tasks) {
      std::string en = get_str(t, "enemy");
      if (d.enemy(en).empty()) out.push_back(fmt("门派[%s]差事指向不存在的敌人「%s」", id, en));
    }
  }
}

// The least the catalogue must hold of pills and of each table.
void check_counts(const Data& d, Findings& out) {
  int pills = 0;
  // Pills share the ITEMS table with other goods, so they are counted by type; the table's own
  // minimum is tested below.
  for (const auto& it : d.table("ITEMS"))
    if (get_str(it, "type") == "丹药") ++pills;
  if (pills < 5) out.emplace_back("丹药数量不足5");
  // A table passes at exactly its minimum: 5 rows of WEATHER pass and 4 are reported.
  struct Min {
    const char* table;
    size_t n;
    const char* text;
  } mins[] = {{"WEATHER", 5, "天气不足5"},  {"TERMS", 4, "节气不足4"},  {"PHASES", 3, "昼夜不足3"},
              {"EVENTS", 20, "事件不足20"}, {"ARTS", 10, "武学不足10"}, {"ITEMS", 15, "物品不足15"},
              {"NPCS", 5, "NPC不足5"},      {"NODES", 6, "节点不足6"}};
  for (const auto& m : mins)
    if (d.table(m.table).size() < m.n) out.push_back(m.text);
}

}  // namespace

Findings check_data(const Data& d) {
  Findings out;
  check_unique_ids(d, out);
  check_art_glyphs(d, out);
  check_events_and_roads(d, out);
  check_people_and_sects(d, out);
  check_counts(d, out);
  return out;
}

std::string verify_info_line(const Data& d) {
  auto n = [&](const char* t) { return static_cast<int64_t>(d.table(t).size()); };
  // The counts are matched to the labels by position only, so a new table must be added at the
  // same place in both lists.
  return fmt("[VERIFY-INFO] 武学%d 物品%d 门派%d NPC%d 节点%d 边%d 敌人%d 事件%d 结局%d 天气%d 节气%d 时辰%d",
             n("ARTS"), n("ITEMS"), n("SECTS"), n("NPCS"), n("NODES"), n("EDGES"), n("ENEMIES"), n("EVENTS"),
             n("ENDINGS"), n("WEATHER"), n("TERMS"), n("PHASES"));
}

}  // namespace yc::selfcheck
