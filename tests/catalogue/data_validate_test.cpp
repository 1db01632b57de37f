/*
 * Checks the content checks themselves: a catalogue that satisfies them is built in code, one
 * thing in it is broken, and the exact findings are compared. Data::validate returns plain warning
 * texts, while Data::problems returns these and further findings together with the file and JSON
 * pointer of each. The order of the findings is part of the expectation. The last tests load real
 * files, from a temporary folder and from the shipped content, to see that places survive the
 * merge and that the shipped tables are in order.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <ostream>
#include <vector>

#include "catalogue/data.h"
#include "util/fmt.h"
#include "util/log.h"

namespace yc::test {

using util::fmt;

namespace {
// The smallest catalogue that passes the check: every table at its minimum size, all links sound.
Json clean_catalogue() {
  Json t = Json::object();
  // Rows get ids made of the prefix and a running number from 0, so rows("node", 6) gives node0 to
  // node5. The links set below rely on these names.
  auto rows = [](const char* prefix, int n) {
    Json out = Json::array();
    for (int i = 0; i < n; ++i) out.push_back(Json{{"id", fmt("%s%d", prefix, i)}});
    return out;
  };
  t["CHARS"] = Json::array();
  // Characters are keyed by ch, so they cannot come from the rows helper, which writes id.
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
  // Seven roads are needed but there are only six nodes, so the modulo brings the last one back to
  // node0. The first and last road join node0 to itself, which the check accepts.
  for (int i = 0; i < 7; ++i) t["EDGES"].push_back(Json{{"a", "node0"}, {"b", fmt("node%d", i % 6)}});
  t["ENEMIES"] = rows("foe", 5);
  t["EVENTS"] = rows("ev", 20);
  for (auto& e : t["EVENTS"]) {
    e["node"] = "node0";
    // Each event carries one sound example of the referring verbs plus money, which refers to
    // nothing. The eighth entry, a bare item verb without arguments, must pass validate without a
    // warning; problems would report it, so sound_catalogue removes it.
    e["options"] =
        Json::parse(R"([{"text": "t", "effects": [["item", "item0", 1], ["learn", "art0"], ["combat", "foe0", "normal"],
      ["move", "node1"], ["quest", "q0"], ["favor", "npc0", 3], ["money", 5], ["item"]]}])");
  }
  // The nodes travel and home are not in NODES and still have to be accepted as event nodes.
  t["EVENTS"][1]["node"] = "travel";
  t["EVENTS"][2]["node"] = "home";
  t["WEATHER"] = rows("w", 5);
  t["TERMS"] = rows("term", 4);
  t["PHASES"] = rows("ph", 3);
  t["ENDINGS"] = rows("end", 4);
  t["QUESTS"] = rows("q", 13);
  t["QUESTS"][0]["next"] = "q1";
  // Rewards may hold entries that are no usable effect, here a number, an empty list and a list
  // that starts with a number. They are passed over without a finding, unlike the same mistakes in
  // an event's effects.
  t["QUESTS"][0]["rewards"] = Json::parse(R"([["item", "item1", 1], 5, [], [3]])");
  return t;
}

// The function changes a fresh clean catalogue in place, and want is the complete list of warnings
// in order, not a selection.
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
      {"too few rows",
       [](Json& t) {
         // The clean catalogue sits exactly at the minimum sizes, so removing one quest leaves 12
         // of 13 and is enough to warn. CHARS is reported first although it is changed second: the
         // order follows the check and not the edits.
         t["QUESTS"].erase(t["QUESTS"].end() - 1);
         t["CHARS"] = Json::array();
       },
       {"表 CHARS 只有 0 条，少于预期 12 条", "表 QUESTS 只有 12 条，少于预期 13 条"}},
      {"missing and repeated ids",
       [](Json& t) {
         // The clean table already has one item3, so two more rows with that id give two warnings,
         // one for each repeat.
         t["ITEMS"].push_back(Json{{"name", "无名"}});
         t["ITEMS"].push_back(Json{{"id", "item3"}});
         t["ITEMS"].push_back(Json{{"id", "item3"}});
       },
       {"表 ITEMS 有一条记录缺少 id", "表 ITEMS 的 id「item3」重复", "表 ITEMS 的 id「item3」重复"}},
      {"road to nowhere, both ends",
       [](Json& t) {
         t["EDGES"].push_back(Json{{"a", "x"}, {"b", "y"}});
       },
       {"EDGES「x - y」的 a 端指向不存在的节点「x」", "EDGES「x - y」的 b 端指向不存在的节点「y」"}},
      {"sect shop and task",
       [](Json& t) {
         t["SECTS"][1]["shop"] = Json::parse(R"([{"item": "ghost", "contrib": 1}])");
         t["SECTS"][1]["tasks"] = Json::parse(R"([{"enemy": "phantom"}])");
       },
       {"门派 sect1 的贡献商店引用了不存在的物品「ghost」", "门派 sect1 的任务引用了不存在的敌人「phantom」"}},
      {"pool entries counted once over all places",
       [](Json& t) {
         // The unknown names are added up over the whole map: two in the first node and one in the
         // fourth give a single warning with the number 3. The entry ev0 exists and is not
         // counted.
         t["NODES"][0]["pool"] = Json::array({"nope1", "nope2"});
         t["NODES"][3]["pool"] = Json::array({"ev0", "nope3"});
       },
       {"地图节点的事件池 pool 有 3 条引用对不上事件表（注：该字段目前未被代码读取）"}},
      {"event placed nowhere, and with an empty node",
       [](Json& t) {
         t["EVENTS"][3]["node"] = "moon";
         // An event without a node is treated like one with an empty node name, so the warning
         // shows empty brackets.
         t["EVENTS"][4].erase("node");
       },
       {"事件 ev3 的 node「moon」不是地图节点（若是刻意用代码显式调用，请忽略）",
        "事件 ev4 的 node「」不是地图节点（若是刻意用代码显式调用，请忽略）"}},
      {"malformed effects",
       [](Json& t) { t["EVENTS"][5]["options"] = Json::parse(R"([{"effects": ["exp", [], [5, 1], ["money", 1]]}])"); },
       {"事件 ev5 有非法效果写法：exp", "事件 ev5 有非法效果写法：[]", "事件 ev5 有非法效果写法：[5, 1]"}},
      {"every reference kind",
       [](Json& t) {
         // Different verbs can point at the same table: escape is checked against the foes like
         // combat, and quest_done against the quests like quest. The flag entry refers to no table
         // and gives no warning.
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
         // The number and the bare string are skipped silently, so the missing item is the only
         // warning from the rewards.
         t["QUESTS"][2]["rewards"] = Json::parse(R"([["item", "lost", 1], 7, "x"])");
       },
       {"任务 q2 的 next 指向不存在的任务「q_gone」", "任务 q2 的效果引用不存在的物品「lost」"}},
  };
  for (const auto& c : cases) {
    // The catalogue is rebuilt for each case, so no change leaks into the next one.
    Json t = clean_catalogue();
    c.breakit(t);
    auto d = Data::from_tables(std::move(t));
    EXPECT_EQ(d->validate(), c.want) << c.name;
  }
}

TEST(DataValidate, ReferenceCheckOfOneEffect) {
  auto d = Data::from_tables(clean_catalogue());
  // An effect with no argument has nothing to look up and gives no warning here, and money refers
  // to no table. A numeric argument is turned into text for the lookup and the message, so 12 is
  // reported as 「12」.
  EXPECT_TRUE(d->_check_effect_ref("item", Json::parse(R"(["item"])"), "事件 x").empty());
  EXPECT_TRUE(d->_check_effect_ref("money", Json::parse(R"(["money", 5])"), "事件 x").empty());
  EXPECT_EQ(d->_check_effect_ref("item", Json::parse(R"(["item", 12])"), "任务 q"),
            std::vector<std::string>{"任务 q 的效果引用不存在的物品「12」"});
}

namespace {
struct Place {
  std::string where;
  std::string message;
  bool operator==(const Place&) const = default;
};
// GoogleTest uses this operator to print a Place, so a failed comparison shows the location and
// the message in readable form.
std::ostream& operator<<(std::ostream& os, const Place& p) { return os << p.where << ": " << p.message; }

// The findings are copied in the order in which problems gives them, since the tests compare that
// order as well.
std::vector<Place> places(const Data& d) {
  std::vector<Place> out;
  for (const ContentProblem& p : d.problems()) out.push_back({p.where(), p.message});
  return out;
}

struct PlaceCase {
  const char* name;
  std::function<void(Json&)> breakit;
  std::vector<Place> want;
};

// The clean catalogue without its one-element ["item"] entries, which the interpreter would
// drop as too short: nothing at all to report.
Json sound_catalogue() {
  Json t = clean_catalogue();
  // Index 7 is the last of the eight effects. With it gone the entries run from 0 to 6, which is
  // why an effect added by a test appears at index 7 in the expected places.
  for (auto& e : t["EVENTS"]) e["options"][0]["effects"].erase(7);
  return t;
}

// The effect goes to the end of the event's first option, so a first call on an event lands at
// index 7 and a second at index 8.
void add_effect(Json& t, int event, const char* fx) {
  t["EVENTS"][event]["options"][0]["effects"].push_back(Json::parse(fx));
}
}  // namespace

// Each finding names its file, the JSON pointer of the offending entry and the value; the check
// collects every finding, the warnings of `validate` first and in their words.
TEST(DataProblems, EachBrokenFixtureNamesItsPlace) {
  // Catalogues built by from_tables have no file, and their places begin with the word fixture.
  // The rest is a JSON pointer with positions counted from 0.
  const PlaceCase cases[] = {
      {"unknown verb",
       [](Json& t) { add_effect(t, 12, R"(["ad_coins", 5])"); },
       {{"fixture:/EVENTS/12/options/0/effects/7", R"(未知效果运算符「ad_coins」：["ad_coins", 5])"}}},
      {"entry too short for its verb",
       [](Json& t) { add_effect(t, 3, R"(["world", "fame"])"); },
       {{"fixture:/EVENTS/3/options/0/effects/7",
         R"(效果「world」参数不足（需要 3 个，实际 2 个）：["world", "fame"])"}}},
      {"quest reward with an unknown verb",
       [](Json& t) { t["QUESTS"][4]["rewards"] = Json::parse(R"([["exp", 5], ["ap", 1]])"); },
       {{"fixture:/QUESTS/4/rewards/1", R"(未知效果运算符「ap」：["ap", 1])"}}},
      {"effect naming a missing art",
       [](Json& t) { add_effect(t, 3, R"(["learn", "ghost"])"); },
       {{"fixture:/EVENTS/3/options/0/effects/7", "事件 ev3 的效果引用不存在的武学「ghost」"}}},
      {"conditions naming missing things, one clause, a list and inside or",
       [](Json& t) {
         // The option's condition is reported before the event's own flag_req. In a list of
         // clauses the pointer ends at the clause, here index 1, because the plot clause before it
         // is sound.
         t["EVENTS"][4]["flag_req"] = Json::parse(R"([["plot", 1], ["item", "ghost", 1]])");
         t["EVENTS"][4]["options"][0]["cond"] = Json::parse(R"(["favor", "nobody", 3])");
         // Inside an or clause index 0 is the word itself, so the node clause is at index 2 and
         // the pointer ends in /0/2. A sect condition with an empty name is accepted.
         t["EVENTS"][5]["flag_req"] = Json::parse(R"([["or", ["flag", "a", 1], ["node", "moon"]], ["sect", ""]])");
       },
       {{"fixture:/EVENTS/4/options/0/cond", R"(条件引用不存在的NPC「nobody」：["favor", "nobody", 3])"},
        {"fixture:/EVENTS/4/flag_req/1", R"(条件引用不存在的物品「ghost」：["item", "ghost", 1])"},
        {"fixture:/EVENTS/5/flag_req/0/2", R"(条件引用不存在的地图节点「moon」：["node", "moon"])"}}},
      {"conditions of unknown kind, too short, or malformed",
       [](Json& t) {
         // The three clauses fail in different ways: rain is no known kind, flag has two of its
         // three parts, and the last is a list where the name of a clause should be.
         t["EVENTS"][6]["flag_req"] = Json::parse(R"([["rain", 1], ["flag", "m2"], [["plot", 1]]])");
         // The word not takes position 0, so the weather clause it wraps is found at index 1.
         // Findings about people come before those about events.
         t["NPCS"][0]["talks"] = Json::parse(R"([{"cond": ["not", ["weather", "snow"]], "lines": ["…"]}])");
       },
       {{"fixture:/NPCS/0/talks/0/cond/1", R"(条件引用不存在的天气「snow」：["weather", "snow"])"},
        {"fixture:/EVENTS/6/flag_req/0", R"(未知条件运算符「rain」：["rain", 1])"},
        {"fixture:/EVENTS/6/flag_req/1", R"(条件「flag」参数不足（需要 3 个，实际 2 个）：["flag", "m2"])"},
        {"fixture:/EVENTS/6/flag_req/2", R"(条件写法非法：[["plot", 1]])"}}},
      {"warnings keep their words and gain their place",
       [](Json& t) {
         t["CHARS"] = Json::array();
         // The clean catalogue has roads 0 to 6, so this one is number 7, and the pointer goes on
         // to the end that is wrong, b.
         t["EDGES"].push_back(Json{{"a", "node0"}, {"b", "nowhere"}});
         t["SECTS"][1]["shop"] = Json::parse(R"([{"item": "item0"}, {"item": "ghost"}])");
         // The number is skipped but keeps its position, so the bad reward is reported at index 1.
         t["QUESTS"][2]["rewards"] = Json::parse(R"([7, ["move", "moon"]])");
         t["NODES"][2]["pool"] = Json::array({"ev0", "nope"});
       },
       {{"fixture:/CHARS", "表 CHARS 只有 0 条，少于预期 12 条"},
        {"fixture:/EDGES/7/b", "EDGES「node0 - nowhere」的 b 端指向不存在的节点「nowhere」"},
        {"fixture:/SECTS/1/shop/1/item", "门派 sect1 的贡献商店引用了不存在的物品「ghost」"},
        {"fixture:/NODES/2/pool/1", "地图节点的事件池 pool 有 1 条引用对不上事件表（注：该字段目前未被代码读取）"},
        {"fixture:/QUESTS/2/rewards/1", "任务 q2 的效果引用不存在的节点「moon」"}}},
  };
  for (const auto& c : cases) {
    Json t = sound_catalogue();
    c.breakit(t);
    auto d = Data::from_tables(std::move(t));
    EXPECT_EQ(places(*d), c.want) << c.name;
  }
}

// Several faults in one catalogue are all reported, none hiding another, and the warnings that
// `validate` lists are exactly the ones marked as listed.
TEST(DataProblems, EveryFaultIsCollected) {
  Json t = sound_catalogue();
  // The unknown verb lands at index 7 and the missing foe at index 8, yet the foe is expected
  // first, because it is one of the warnings of validate and those lead the list.
  add_effect(t, 1, R"(["ad_coins", 5])");
  add_effect(t, 1, R"(["combat", "phantom"])");
  add_effect(t, 2, R"(["item", "item0"])");
  t["EVENTS"][2]["flag_req"] = Json::parse(R"([["term", "mars"]])");
  auto d = Data::from_tables(std::move(t));
  const std::vector<Place> want = {
      {"fixture:/EVENTS/1/options/0/effects/8", "事件 ev1 的效果引用不存在的敌人「phantom」"},
      {"fixture:/EVENTS/1/options/0/effects/7", R"(未知效果运算符「ad_coins」：["ad_coins", 5])"},
      {"fixture:/EVENTS/2/options/0/effects/7", R"(效果「item」参数不足（需要 3 个，实际 2 个）：["item", "item0"])"},
      {"fixture:/EVENTS/2/flag_req/0", R"(条件引用不存在的节气「mars」：["term", "mars"])"},
  };
  EXPECT_EQ(places(*d), want);
  // Of the four findings validate returns just the missing foe. Unknown verbs, short entries and
  // conditions are reported by problems alone.
  EXPECT_EQ(d->validate(), std::vector<std::string>{"事件 ev1 的效果引用不存在的敌人「phantom」"});
}

// A merged row keeps the place it was read at: an expansion event is found in its own table,
// and a lodging event derived from a home event at that home event.
TEST(DataProblems, MergedRowsKeepTheirFileAndPlace) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Json base = sound_catalogue();
  Json more = Json::object();
  // The base table already holds 20 events, so zy0 ends up at index 20 of the merged EVENTS. The
  // expected place is still index 0 of EVENTS_ZY, where a person would look for it in the file.
  more["EVENTS_ZY"] = Json::parse(R"([{"id": "zy0", "node": "node0", "options": [{"effects": [["learn", "lost"]]}]}])");
  more["HOME_EVENTS"] = Json::parse(R"([{"id": "h0", "cid": "c", "options": [{"effects": [["favor", "ghost", 1]]}]}])");
  auto write = [&](const char* name, const Json& doc) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(doc.dump()));
  };
  write("events.json", base);
  write("more.json", more);
  util::LogCapture cap;
  auto d = Data::load(dir.path());
  const std::vector<Place> want = {
      {"data/more.json:/EVENTS_ZY/0/options/0/effects/0", "事件 zy0 的效果引用不存在的武学「lost」"},
      {"data/more.json:/HOME_EVENTS/0/options/0/effects/0", "事件 h0 的效果引用不存在的 NPC「ghost」"},
  };
  EXPECT_EQ(places(*d), want);
  // The return value of report_content has one entry for each finding. The log gets the text in a
  // [DATA] line and the place in a [DATA-AT] line.
  EXPECT_EQ(report_content(*d).size(), 2u);
  EXPECT_TRUE(cap.contains("[DATA] 事件 zy0 的效果引用不存在的武学「lost」"));
  EXPECT_TRUE(cap.contains("[DATA-AT] data/more.json:/EVENTS_ZY/0/options/0/effects/0"));
}

TEST(DataProblems, ShippedTablesHaveNone) {
  auto d = Data::load();
  std::vector<Place> found = places(*d);
  // The rumour pools of the central plains and of the frontier name their region's story
  // events, which come in a table of their own: until it has landed, the pools' one finding is
  // expected.
  for (const auto& [story, places_at] : {std::pair{"EVENTS_ZY", "data/zhongyuan_world.json:/NODES_ZY/"},
                                         std::pair{"EVENTS_SB", "data/saibei_world.json:/NODES_SB/"}})
    if (d->table(story).empty())
      std::erase_if(found, [at = std::string(places_at)](const Place& p) { return p.where.rfind(at, 0) == 0; });
  EXPECT_EQ(found, std::vector<Place>{});
}

}  // namespace yc::test
