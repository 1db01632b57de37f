#include <gtest/gtest.h>

#include <functional>

#include "catalogue/data.h"
#include "util/fmt.h"

using namespace yc;
using util::fmt;

namespace {
// The smallest catalogue that passes the check: every table at its minimum size, all links sound.
Json clean_catalogue() {
  Json t = Json::object();
  auto rows = [](const char* prefix, int n) {
    Json out = Json::array();
    for (int i = 0; i < n; ++i) out.push_back(Json{{"id", fmt("%s%d", prefix, i)}});
    return out;
  };
  t["CHARS"] = Json::array();
  for (int i = 0; i < 12; ++i) t["CHARS"].push_back(Json{{"ch", fmt("c%d", i)}});
  t["ARTS"] = rows("art", 10);
  t["ITEMS"] = rows("item", 15);
  t["SECTS"] = rows("sect", 2);
  t["SECTS"][0]["shop"] = Json::parse(R"([{"item": "item0", "contrib": 60}])");
  t["SECTS"][0]["tasks"] = Json::parse(R"([{"min_level": 2, "enemy": "foe0"}])");
  t["NPCS"] = rows("npc", 5);
  t["NODES"] = rows("node", 6);
  for (auto& n : t["NODES"]) n["pool"] = Json::array({"ev0"});
  t["EDGES"] = Json::array();
  for (int i = 0; i < 7; ++i) t["EDGES"].push_back(Json{{"a", "node0"}, {"b", fmt("node%d", i % 6)}});
  t["ENEMIES"] = rows("foe", 5);
  t["EVENTS"] = rows("ev", 20);
  for (auto& e : t["EVENTS"]) {
    e["node"] = "node0";
    e["options"] = Json::parse(R"([{"text": "t", "effects": [["item", "item0", 1], ["learn", "art0"], ["combat", "foe0", "normal"],
      ["move", "node1"], ["quest", "q0"], ["favor", "npc0", 3], ["money", 5], ["item"]]}])");
  }
  t["EVENTS"][1]["node"] = "travel";
  t["EVENTS"][2]["node"] = "home";
  t["WEATHER"] = rows("w", 5);
  t["TERMS"] = rows("term", 4);
  t["PHASES"] = rows("ph", 3);
  t["ENDINGS"] = rows("end", 4);
  t["QUESTS"] = rows("q", 13);
  t["QUESTS"][0]["next"] = "q1";
  t["QUESTS"][0]["rewards"] = Json::parse(R"([["item", "item1", 1], 5, [], [3]])");
  return t;
}

struct Case {
  const char* name;
  std::function<void(Json&)> breakit;
  std::vector<std::string> want;
};
}  // namespace

TEST(DataValidate, CleanCatalogueGivesNoWarning) {
  auto d = Data::from_tables(clean_catalogue());
  EXPECT_EQ(d->validate(), std::vector<std::string>{});
}

TEST(DataValidate, EachBrokenFixtureGivesItsWarning) {
  const Case cases[] = {
      {"too few rows", [](Json& t) { t["QUESTS"].erase(t["QUESTS"].end() - 1); t["CHARS"] = Json::array(); },
       {"表 CHARS 只有 0 条，少于预期 12 条", "表 QUESTS 只有 12 条，少于预期 13 条"}},
      {"missing and repeated ids",
       [](Json& t) {
         t["ITEMS"].push_back(Json{{"name", "无名"}});
         t["ITEMS"].push_back(Json{{"id", "item3"}});
         t["ITEMS"].push_back(Json{{"id", "item3"}});
       },
       {"表 ITEMS 有一条记录缺少 id", "表 ITEMS 的 id「item3」重复", "表 ITEMS 的 id「item3」重复"}},
      {"road to nowhere, both ends",
       [](Json& t) { t["EDGES"].push_back(Json{{"a", "x"}, {"b", "y"}}); },
       {"EDGES「x - y」的 a 端指向不存在的节点「x」", "EDGES「x - y」的 b 端指向不存在的节点「y」"}},
      {"sect shop and task",
       [](Json& t) {
         t["SECTS"][1]["shop"] = Json::parse(R"([{"item": "ghost", "contrib": 1}])");
         t["SECTS"][1]["tasks"] = Json::parse(R"([{"enemy": "phantom"}])");
       },
       {"门派 sect1 的贡献商店引用了不存在的物品「ghost」", "门派 sect1 的任务引用了不存在的敌人「phantom」"}},
      {"pool entries counted once over all places",
       [](Json& t) {
         t["NODES"][0]["pool"] = Json::array({"nope1", "nope2"});
         t["NODES"][3]["pool"] = Json::array({"ev0", "nope3"});
       },
       {"地图节点的事件池 pool 有 3 条引用对不上事件表（注：该字段目前未被代码读取）"}},
      {"event placed nowhere, and with an empty node",
       [](Json& t) {
         t["EVENTS"][3]["node"] = "moon";
         t["EVENTS"][4].erase("node");
       },
       {"事件 ev3 的 node「moon」不是地图节点（若是刻意用代码显式调用，请忽略）",
        "事件 ev4 的 node「」不是地图节点（若是刻意用代码显式调用，请忽略）"}},
      {"malformed effects",
       [](Json& t) {
         t["EVENTS"][5]["options"] = Json::parse(R"([{"effects": ["exp", [], [5, 1], ["money", 1]]}])");
       },
       {"事件 ev5 有非法效果写法：exp", "事件 ev5 有非法效果写法：[]", "事件 ev5 有非法效果写法：[5, 1]"}},
      {"every reference kind",
       [](Json& t) {
         t["EVENTS"][6]["options"] = Json::parse(R"([{"effects": [["item", "i?"], ["learn", "a?"], ["combat", "f?"],
           ["escape", "g?"], ["move", "n?"], ["quest", "q?"], ["quest_done", "r?"], ["favor", "p?", 1], ["flag", "zz", 1]]}])");
       },
       {"事件 ev6 的效果引用不存在的物品「i?」", "事件 ev6 的效果引用不存在的武学「a?」",
        "事件 ev6 的效果引用不存在的敌人「f?」", "事件 ev6 的效果引用不存在的敌人「g?」",
        "事件 ev6 的效果引用不存在的节点「n?」", "事件 ev6 的效果引用不存在的任务「q?」",
        "事件 ev6 的效果引用不存在的任务「r?」", "事件 ev6 的效果引用不存在的 NPC「p?」"}},
      {"quest next and rewards",
       [](Json& t) {
         t["QUESTS"][2]["next"] = "q_gone";
         t["QUESTS"][2]["rewards"] = Json::parse(R"([["item", "lost", 1], 7, "x"])");
       },
       {"任务 q2 的 next 指向不存在的任务「q_gone」", "任务 q2 的效果引用不存在的物品「lost」"}},
  };
  for (const auto& c : cases) {
    Json t = clean_catalogue();
    c.breakit(t);
    auto d = Data::from_tables(std::move(t));
    EXPECT_EQ(d->validate(), c.want) << c.name;
  }
}

TEST(DataValidate, ReferenceCheckOfOneEffect) {
  auto d = Data::from_tables(clean_catalogue());
  EXPECT_TRUE(d->_check_effect_ref("item", Json::parse(R"(["item"])"), "事件 x").empty());
  EXPECT_TRUE(d->_check_effect_ref("money", Json::parse(R"(["money", 5])"), "事件 x").empty());
  EXPECT_EQ(d->_check_effect_ref("item", Json::parse(R"(["item", 12])"), "任务 q"),
            std::vector<std::string>{"任务 q 的效果引用不存在的物品「12」"});
}
