// The content audits over the shipped tables, each broken once per kind of fault: the audit
// must name exactly that fault, and must not name it on the unbroken tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "audit_fixture.h"
#include "game/game_state.h"
#include "run_fixture.h"
#include "selfcheck/audits.h"
#include "selfcheck/check_support.h"
#include "side_fixture.h"
#include "util/fmt.h"

namespace yc::test {

using namespace yc::selfcheck;

namespace {

using Edit = std::function<void(Json&)>;

// Each run of an audit gets a catalogue and a game of its own, built from the tables handed in, so
// the edits of one case cannot reach another.
class AuditContent : public ScratchWorld {
 protected:
  using Audit = std::function<Findings(GameState&)>;
  // The order of the locals matters: they are destroyed in reverse, so the game goes before the
  // catalogue it was built from.
  Findings run(Json tables, const Audit& audit) {
    auto data = catalogue_of(std::move(tables));
    auto game = make_game(*data);
    util::LogCapture quiet;
    return audit(*game);
  }
  // Compares whole lines, so a finding with the right subject but another count or wording does
  // not match.
  static bool holds(const Findings& f, const std::string& line) {
    return std::find(f.begin(), f.end(), line) != f.end();
  }
};

// The table audit needs only the catalogue; this gives it the signature shared by the audits that
// take a game.
Findings tables_audit(GameState& g) { return audit_tables(g.data()); }

}  // namespace

TEST_F(AuditContent, TableAuditNamesExactlyTheBrokenSizeFieldOrRange) {
  // The padded tables must be clean to begin with, since the cases below compare the complete list
  // of findings.
  ASSERT_EQ(run(padded_tables(), tables_audit), Findings{});
  // An empty list of findings marks a value just inside its range: a coefficient of 10.0, a price
  // of 0 and a defence of 0 pass, while a coefficient of 10.5, a price of -1 and a speed of 0 are
  // named.
  struct Case {
    const char* what;
    Edit edit;
    Findings want;
  } cases[] = {
      {"an event short",
       [](Json& t) { t["EVENTS"].erase(t["EVENTS"].size() - 1); },
       {"条数不符：EVENTS 应为 154 条，实际 153 条"}},
      {"one id three times",
       [](Json& t) {
         // Two rows take an id that a third already has. The audit reports each repeat after the
         // first, so three equal ids give two findings.
         t["ITEMS"][1]["id"] = "huiqi";
         t["ITEMS"][2]["id"] = "huiqi";
       },
       {"ITEMS 出现重复 id：huiqi", "ITEMS 出现重复 id：huiqi"}},
      {"a missing key",
       [](Json& t) { table_row(t, "NPCS", "zhao").erase("secret"); },
       {"NPCS 的「zhao」缺字段「secret」"}},
      {"three characters for four",
       [](Json& t) { table_row(t, "ARTS", "lipi")["len"] = 4; },
       {"武学 lipi 的字组合「劈劈震」长度与 len=4 不符"}},
      {"five characters",
       [](Json& t) {
         // Length and characters are changed together. With `len` alone at 5 the art would also
         // fail the comparison with its three characters, and the case would no longer show the
         // range check by itself.
         table_row(t, "ARTS", "lipi")["len"] = 5;
         table_row(t, "ARTS", "lipi")["chars"] = "劈劈震劈劈";
       },
       {"武学 lipi 的 len=5 应为 2/3/4"}},
      {"a glyph outside the characters",
       [](Json& t) { table_row(t, "ARTS", "lipi")["chars"] = "劈劈鬼"; },
       {"武学 lipi 用了字库以外的字「鬼」"}},
      {"an art type",
       [](Json& t) { table_row(t, "ARTS", "lipi")["type"] = "奇功"; },
       {"武学 lipi 的 type「奇功」不在允许范围（内功/外功/轻功）"}},
      {"coefficient at the top", [](Json& t) { table_row(t, "ARTS", "lipi")["coeff"] = 10.0; }, {}},
      {"coefficient above",
       [](Json& t) { table_row(t, "ARTS", "lipi")["coeff"] = 10.5; },
       {"武学 lipi 的系数 10.50 离谱"}},
      {"cost and cooldown below zero",
       [](Json& t) {
         // Cost and cooldown share one message, so two negative values give a single finding.
         table_row(t, "ARTS", "lipi")["cost"] = -1;
         table_row(t, "ARTS", "lipi")["cd"] = -1;
       },
       {"武学 lipi 出现负的消耗/冷却/系数"}},
      {"a free item", [](Json& t) { table_row(t, "ITEMS", "huiqi")["price"] = 0; }, {}},
      {"an item type and quality",
       [](Json& t) {
         // Three faults in one item give three findings, in the order type, quality, price.
         table_row(t, "ITEMS", "huiqi")["type"] = "杂物";
         table_row(t, "ITEMS", "huiqi")["quality"] = "神品";
         table_row(t, "ITEMS", "huiqi")["price"] = -1;
       },
       {"物品 huiqi 的 type「杂物」不在允许范围", "物品 huiqi 的 quality「神品」不在允许范围",
        "物品 huiqi 的价格为负"}},
      {"a foe without defence", [](Json& t) { table_row(t, "ENEMIES", "bandit")["def"] = 0; }, {}},
      {"a foe without speed",
       [](Json& t) { table_row(t, "ENEMIES", "bandit")["spd"] = 0; },
       {"敌人 bandit 数值异常（hp=95 atk=12 def=3 spd=0）"}},
      {"three rooms",
       [](Json& t) { t["HOME"]["rooms"].erase(t["HOME"]["rooms"].size() - 1); },
       {"别院应为 4 处屋舍，实际 3 处"}},
      {"no glyph section", [](Json& t) { t["CODEX"]["sections"][5] = "杂记"; }, {"图鉴缺少字理段"}},
  };
  for (const Case& c : cases) {
    // Padded afresh for every case, as the edit changes the tables in place.
    Json t = padded_tables();
    c.edit(t);
    EXPECT_EQ(run(std::move(t), tables_audit), c.want) << c.what;
  }
}

// Here a case asks only that its own line be among the findings, because the shipped tables are
// used unpadded and other findings may stand beside it.
TEST_F(AuditContent, EachFaultIsNamedByItsAudit) {
  // The graph audit also gets the source text of the rules engine, so that flags set by the engine
  // itself are not reported as never written.
  const Audit graph = [](GameState& g) { return audit_graph(g, read_src("services/GameState")); };
  // The cases point to these objects, and the addresses serve below as keys to the findings on the
  // unbroken tables.
  const Audit trigger = audit_event_triggerable, shape = audit_events, landing = audit_option_results,
              talk = audit_dialogs;
  struct Case {
    const char* what;
    const Audit* audit;
    Edit edit;
    std::string want;
  } cases[] = {
      {"a flag read in two gates and a talk group, never written", &graph,
       [](Json& t) {
         // The flag is read in three ways: as a clause in `flag_req`, as a bare name in `flag_not`
         // and in a talk group's condition. They are gathered into one finding with a count of 3,
         // even though the values asked for differ.
         table_row(t, "EVENTS", "m1_prologue")["flag_req"].push_back(Json::parse(R"(["flag", "ghost_seal", 1])"));
         table_row(t, "EVENTS", "m2_inn_letter")["flag_not"].push_back("ghost_seal");
         table_row(t, "NPCS", "liu")["talks"][1]["cond"] = Json::parse(R"([["flag", "ghost_seal", 2]])");
       },
       "内容引用了从来不会被设置的 flag「ghost_seal」（共 3 处引用），对应剧情永远进不去"},
      {"a place behind a road nothing opens", &graph,
       [](Json& t) {
         // A copy of the inn has every field a place needs; only its id and name are new. Its one
         // edge is hidden behind `isle_chart`, which nothing unlocks, so no walk from 青州城 gets
         // there.
         Json isle = table_row(t, "NODES", "inn");
         isle["id"] = "isle";
         isle["name"] = "孤屿";
         t["NODES"].push_back(isle);
         t["EDGES"]
             .push_back(Json::parse(R"({"a": "inn", "b": "isle", "dist": 1, "kind": "水路", "hidden": "isle_chart"})"));
       },
       "节点「isle（孤屿）」从青州城出发走不到（连通性或隐藏路径闸门有问题）"},
      {"an event with five options", &shape,
       [](Json& t) {
         // The event has three options of its own, so two more make five, one above the limit of
         // four.
         Json& opts = table_row(t, "EVENTS", "m2_inn_letter")["options"];
         opts.push_back(opts[0]);
         opts.push_back(opts[1]);
       },
       "事件 m2_inn_letter 的选项数为 5，应为 2-4 个"},
      {"a talk group that the one before it hides", &talk,
       [](Json& t) {
         // The twin keeps the condition of `talks[1]` and is put directly after it, so whenever it
         // could be shown the earlier group is shown instead. The audit's numbers run ahead of the
         // index here: `talks[0]` is reported as group 3, `talks[1]` as group 4 and the twin at
         // index 2 as group 5.
         Json& talks = table_row(t, "NPCS", "liu")["talks"];
         Json twin = talks[1];
         twin["lines"] = Json::array({"柳先生摆摆手：「这话我方才说过了。」"});
         talks.insert(talks.begin() + 2, twin);
       },
       "NPC「liu」第 5 组对话被前一组挡住，玩家永远看不到"},
      {"an event missing from its place's pool", &trigger,
       [](Json& t) { table_row(t, "NODES", "qingzhou")["pool"].erase(0); },
       "事件 m1_prologue 挂在qingzhou，但该节点的事件池里没有它，探索/抵达时抽不到"},
      {"an event that excludes the flag it needs", &trigger,
       [](Json& t) {
         // The event already excludes `m2_done`, so requiring it as well leaves no state in which
         // both gates hold.
         table_row(t, "EVENTS", "m2_inn_letter")["flag_req"].push_back(Json::parse(R"(["flag", "m2_done", 1])"));
       },
       "事件 m2_inn_letter（柜底密信）的条件在游戏里凑不齐，永远触发不了"},
      {"an option that takes what a fresh run lacks", &landing,
       [](Json& t) {
         // The effect is well formed and the item's stock is what stops it: a fresh run has no
         // `xuantie`, so the audit sees nothing taken away when it plays the option.
         table_row(t, "EVENTS", "m1_prologue")["options"][0]["effects"]
             .push_back(Json::parse(R"(["item", "xuantie", -1])"));
       },
       "事件 m1_prologue 第 1 个选项 没有扣掉物品「xuantie」"},
      {"an option giving no experience", &landing,
       [](Json& t) { table_row(t, "EVENTS", "m1_prologue")["options"][1]["effects"] = Json::parse(R"([["exp", 0]])"); },
       "事件 m1_prologue 第 2 个选项 没有获得经验"},
      {"a fight against no foe", &shape,
       [](Json& t) {
         // Appended behind a valid option's effects, so that only the name of the foe is wrong.
         table_row(t, "EVENTS", "m1_prologue")["options"][1]["effects"]
             .push_back(Json::parse(R"(["combat", "ghost"])"));
       },
       "事件 m1_prologue 第 2 个选项 触发的敌人「ghost」不存在"},
      {"a talk group whose condition the rules still reject", &talk,
       [](Json& t) { table_row(t, "NPCS", "liu")["talks"][1]["cond"] = Json::parse(R"(["not", ["plot", 0]])"); },
       "NPC「liu」第 4 组对话：把条件置真之后判定仍不成立：[\"not\", [\"plot\", 0]]"},
      {"a talk line of blanks only", &talk,
       [](Json& t) { table_row(t, "NPCS", "liu")["talks"][0]["lines"][0] = "\u3000 "; },
       "NPC「liu」第 3 组对话有空白台词"},
      {"no default talk group", &talk,
       [](Json& t) { table_row(t, "NPCS", "liu")["talks"][0]["cond"] = Json::parse(R"([["plot", 0]])"); },
       "NPC「liu」没有默认对话，条件都不满足时会空白"},
      {"an hour of the day that does not exist", &shape,
       [](Json& t) { table_row(t, "EVENTS", "m1_prologue")["phase"] = "dusk"; },
       "事件 m1_prologue 的 phase「dusk」不是合法时辰"},
      {"a gate written as one bare condition", &shape,
       [](Json& t) { table_row(t, "EVENTS", "m1_prologue")["flag_req"] = Json::parse(R"(["plot", 0])"); },
       "事件 m1_prologue 的 flag_req 条件写法有问题：[\"plot\", 0]"},
      {"a quest stage waiting on a flag nothing sets", &graph,
       [](Json& t) {
         // A quest stage reads the flag by its `target` and not through a condition, and the graph
         // audit must follow that path too.
         table_row(t, "QUESTS", "t1_arts")["stages"]
             .push_back(Json::parse(R"({"kind": "flag", "target": "ghost_stage"})"));
       },
       "任务 t1_arts 有一个阶段要求 flag「ghost_stage」，但没有任何事件会设置它"},
  };
  // The unbroken tables' findings, once per audit.
  std::map<const Audit*, Findings> base;
  for (const Case& c : cases) {
    // Worked out once per audit and kept, because many cases share an audit and the unbroken
    // tables do not change.
    if (!base.count(c.audit)) base[c.audit] = run(shipped_files(), *c.audit);
    // The line must be absent before the edit; otherwise finding it afterwards would prove nothing
    // about the edit.
    EXPECT_FALSE(holds(base[c.audit], c.want)) << c.what;
    Json t = shipped_files();
    c.edit(t);
    const Findings f = run(std::move(t), *c.audit);
    EXPECT_TRUE(holds(f, c.want)) << c.what << "\n" << testing::PrintToString(f);
  }
}

// The counterpart of the unreachable isle above: the place and its hidden edge are the same, but a
// quest reward unlocks `isle_chart`, so the finding must not appear.
TEST_F(AuditContent, ARoadThatAQuestRewardOpensCountsAsPassable) {
  Json t = shipped_files();
  Json isle = table_row(t, "NODES", "inn");
  isle["id"] = "isle";
  isle["name"] = "孤屿";
  t["NODES"].push_back(isle);
  t["EDGES"].push_back(Json::parse(R"({"a": "inn", "b": "isle", "dist": 1, "kind": "水路", "hidden": "isle_chart"})"));
  table_row(t, "QUESTS", "t1_arts")["rewards"].push_back(Json::parse(R"(["unlock_map", "isle_chart"])"));
  const Findings f = run(std::move(t), [](GameState& g) { return audit_graph(g, ""); });
  // Only the line about the isle is checked; anything else the graph audit reports on these tables
  // has no bearing on this test.
  EXPECT_FALSE(holds(f, "节点「isle（孤屿）」从青州城出发走不到（连通性或隐藏路径闸门有问题）"))
      << testing::PrintToString(f);
}

TEST_F(AuditContent, ShippedTablesGiveNoFaultOfTheirOwn) {
  // Only the sizes that the later regions fill are short; every other audit finds nothing.
  const Audit audits[] = {audit_event_triggerable, audit_events, audit_option_results,
                          [](GameState& g) { return audit_graph(g, read_src("services/GameState")); }};
  // The frontier's people answer to flags of the region's story, which comes in a table of its
  // own: until it has landed, the flags they read are the one finding expected.
  std::set<std::string> waiting;
  // Once EVENTS_SB is among the tables the set stays empty, and from then on a flag that is read
  // but never set fails the test for these people too.
  const Json files = shipped_files();
  if (!files.contains("EVENTS_SB"))
    for (const Json& p : yc::util::get_list(files, "NPCS_SB"))
      for (const Json& g : yc::util::get_list(p, "talks"))
        for (const Json& c : yc::util::get_list(g, "cond"))
          if (c.is_array() && c.size() >= 2 && c[1].is_string())
            waiting.insert("内容引用了从来不会被设置的 flag「" + c[1].get<std::string>() + "」");
  for (const Audit& a : audits) {
    Findings f = run(shipped_files(), a);
    // The line is cut just after the first 」, which takes 3 bytes in UTF-8, so the count of
    // references behind it does not matter. Without that bracket `find` gives `npos`, and adding 3
    // wraps round to 2; two bytes match nothing in the set, so such a line is kept and fails the
    // test.
    std::erase_if(f, [&](const std::string& line) { return waiting.count(line.substr(0, line.find("」") + 3)) > 0; });
    EXPECT_EQ(f, Findings{});
  }
  // The dialog and table audits may complain here about counts that are still short, and about
  // nothing else.
  for (const std::string& f : run(shipped_files(), audit_dialogs)) EXPECT_TRUE(f.starts_with("NPC 应为 20 个")) << f;
  for (const std::string& f : run(shipped_files(), tables_audit)) EXPECT_TRUE(f.starts_with("条数不符：")) << f;
}

// The rules engine writes these flags under fixed names; the search of its packaged source
// text must find each, and must not find a name it never writes.
TEST(AuditEngineWrites, FindsTheFlagsTheRulesSetByThemselves) {
  // This is the same text that the graph audit is given above, so a flag missed here would be
  // reported there as never set.
  const std::string src = read_src("services/GameState");
  // Without the source text every lookup below would fail for the same reason, so the test stops
  // here instead.
  ASSERT_FALSE(src.empty());
  for (const char* flag : {"c3", "m5_done", "j5", "j_end", "l_end", "z5_open", "s_end", "s5_open", "baiju_ready",
                           "revive_ready", "_cap_hint"})
    EXPECT_TRUE(audit_engine_writes(src, flag)) << flag;
  // `c` is the start of `c3` and `flags` is the name of the container; neither may match, so a
  // name must be found whole and in the place of a key.
  for (const char* never : {"ghost_seal", "c", "flags", ""}) EXPECT_FALSE(audit_engine_writes(src, never)) << never;
  // The search goes by exact text. Assignments through `flags` and calls of `set_flag` count as
  // writes, whereas reading with `flag_val` does not. Spaces inside the brackets defeat the match,
  // so an engine line written that way would not be seen as a write.
  struct Form {
    const char* text;
    bool found;
  } forms[] = {{R"(flags["x"] = 1;)", true},
               {R"(obj_member(state, "flags")["x"] = 1;)", true},
               {R"(state["flags"]["x"] = true;)", true},
               {R"(set_flag("x", "open");)", true},
               {R"(flag_val("x"))", false},
               {R"(flags[ "x" ] = 1;)", false}};
  for (const Form& f : forms) EXPECT_EQ(audit_engine_writes(f.text, "x"), f.found) << f.text;
}

}  // namespace yc::test
