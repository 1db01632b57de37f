/*
 * Builds catalogues from small hand-made tables and from files in a temporary folder, and checks
 * what the merge, the lookups and the loader make of them. The merge tests all feed one miniature
 * fixture to Data::from_tables and each looks at another part of the result, so a change to the
 * fixture can touch several of them. The load tests write JSON files first and then call
 * Data::load or Data::load_held on the folder. Log lines are observed through a LogCapture, which
 * has to exist before the catalogue is built.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "catalogue/data.h"
#include "util/log.h"

namespace yc::test {

namespace {
// Values are turned into text, so a numeric field can be compared as well. The key can be changed
// because roads have no id: for EDGES the tests read the end called a.
std::vector<std::string> field_texts(const Json& rows, const char* key = "id") {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(util::to_text(util::at(r, key)));
  return out;
}
using V = std::vector<std::string>;

// Writes a content file into a test folder.
void write_content(const QTemporaryDir& dir, const char* name, const char* text) {
  // The file closes when this local object is destroyed on return, so the text is on disk before a
  // test calls the loader. The assertion needs a function that returns void, and on failure it
  // leaves only this helper, not the calling test.
  QFile f(dir.filePath(name));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// A miniature catalogue in which every expansion slot holds one recognisable row.
Json merge_fixture() {
  // Several rows are odd on purpose: inn2 has no pool, e_rt2 names a node that does not exist, lu
  // has no default talk group, mute has no talks, and POOL_ADD and TALKS_ADD name a ghost and a
  // nobody. The tests below rely on each of these, so tidying them up would remove an edge case.
  return Json::parse(R"({
    "NODES": [{"id": "town", "type": "城镇", "pool": ["e_base"]},
              {"id": "inn", "type": "客栈", "pool": ["e_inn"]},
              {"id": "inn2", "type": "客栈"}],
    "NODES_ZY": [{"id": "zy_node", "type": "城镇", "pool": []}],
    "NODES_SB": [{"id": "sb_node", "type": "客栈", "pool": []}],
    "EDGES": [{"a": "town", "b": "inn"}], "EDGES_ZY": [{"a": "zy", "b": "zy"}], "EDGES_SB": [{"a": "sb", "b": "sb"}],
    "EVENTS": [{"id": "e_base", "node": "town"}],
    "EVENTS_ZY": [{"id": "e_zy"}], "EVENTS_ZY2": [{"id": "e_zy2"}], "EVENTS_SB": [{"id": "e_sb"}],
    "EVENTS_RT": [{"id": "e_rt1", "node": "town"}, {"id": "e_rt2", "node": "nowhere"}],
    "EVENTS_CASE": [{"id": "e_case"}],
    "EVENTS_COMP2": [{"id": "e_comp2"}], "EVENTS_ECHO": [{"id": "e_echo"}], "EVENTS_C3": [{"id": "e_c3"}],
    "QUESTS": [{"id": "q_base"}], "QUESTS_ZY": [{"id": "q_zy"}], "QUESTS_ZY2": [{"id": "q_zy2"}],
    "QUESTS_SB": [{"id": "q_sb"}], "QUESTS_COMP2": [{"id": "q_comp2"}], "QUESTS_ECHO": [{"id": "q_echo"}],
    "QUESTS_C3": [{"id": "q_c3"}],
    "ITEMS": [{"id": "i_base"}], "ITEMS_ZY": [{"id": "i_zy"}], "ITEMS_ZY2": [{"id": "i_zy2"}],
    "ITEMS_SB": [{"id": "i_sb"}], "ITEMS_RT": [{"id": "i_rt"}], "ITEMS_C3": [{"id": "i_c3"}],
    "ENEMIES": [{"id": "bandit", "hp": 10}], "ENEMIES_ZY": [{"id": "en_zy"}], "ENEMIES_SB": [{"id": "en_sb"}],
    "ENEMIES_C3": [{"id": "en_c3"}],
    "COMPANIONS": [{"id": "c_base"}], "COMPANIONS_ZY2": [{"id": "c_zy2"}], "COMPANIONS_SB": [{"id": "c_sb"}],
    "NPCS": [{"id": "su", "talks": [{"cond": "default", "lines": ["d"]}, {"cond": [["flag", "x", 1]], "lines": ["own"]}]},
             {"id": "lu", "talks": [{"cond": [["flag", "y", 1]], "lines": ["own"]}]},
             {"id": "mute"}],
    "HOME_EVENTS": [{"cid": "a_qiao", "id": "home_qiao", "name": "别院夜话", "text": ["t"], "options": [{"text": "o"}]}],
    "HOME_EVENTS_SB": [{"cid": "hui_ran", "id": "home_hui", "name": "塞上来信", "text": ["u"], "options": []}],
    "COMPANION_LINES": {"a_qiao": {"sunny": "old"}, "lu": {"rain": "keep"}},
    "COMPANION_LINES_SB": {"a_qiao": {"sunny": "new"}, "hui_ran": {"snow": "added"}},
    "RETOLD": {
      "江南": {"from": "c3", "npc": {"who": "su", "lines": {"join": ["j"], "flee": ["f"]}}},
      "中原": {"from": "j_end", "npc": {"who": "lu", "lines": {"mengzhu": ["m"]}}},
      "塞北": {"from": "l_end", "npc": {"who": "", "lines": {"open": ["o"]}}}
    },
    "POOL_ADD": {"town": ["e_base", "e_zy"], "ghost": ["e_zy"]},
    "POOL_ADD2": {"inn": ["e_c3", "e_case"]},
    "TALKS_ADD": {"su": [{"cond": [["flag", "t1", 1]], "lines": ["add1"]}], "nobody": []},
    "TALKS_ADD2": {"su": [{"cond": [["flag", "t2", 1]], "lines": ["add2a"]}, {"cond": [["flag", "t3", 1]], "lines": ["add2b"]}]}
  })");
}
}  // namespace

TEST(DataMerge, AppendsExpansionTablesInTheirFixedOrder) {
  util::LogCapture cap;
  auto d = Data::from_tables(merge_fixture());
  // The home events become events too and land between the case events and the second companion
  // set. Order matters beyond looks, because a lookup answers with the first row of an id.
  EXPECT_EQ(field_texts(d->table("EVENTS")), (V{"e_base", "e_zy", "e_zy2", "e_sb", "e_rt1", "e_rt2", "e_case",
                                                "home_qiao", "home_hui", "e_comp2", "e_echo", "e_c3"}));
  EXPECT_EQ(field_texts(d->table("QUESTS")), (V{"q_base", "q_zy", "q_zy2", "q_sb", "q_comp2", "q_echo", "q_c3"}));
  EXPECT_EQ(field_texts(d->table("ITEMS")), (V{"i_base", "i_zy", "i_zy2", "i_sb", "i_rt", "i_c3"}));
  EXPECT_EQ(field_texts(d->table("ENEMIES")), (V{"bandit", "en_zy", "en_sb", "en_c3"}));
  EXPECT_EQ(field_texts(d->table("COMPANIONS")), (V{"c_base", "c_zy2", "c_sb"}));
  EXPECT_EQ(field_texts(d->table("NODES")), (V{"town", "inn", "inn2", "zy_node", "sb_node"}));
  EXPECT_EQ(field_texts(d->table("EDGES"), "a"), (V{"town", "zy", "sb"}));
  // This table is an object keyed by companion, not a list, so it is merged by key. The sunny line
  // of a_qiao is replaced, lu keeps what it had and hui_ran is added at the end. Comparing the
  // dump also fixes the key order, which follows insertion and not the alphabet.
  const Json& lines = d->table("COMPANION_LINES");
  EXPECT_EQ(lines.dump(), R"({"a_qiao":{"sunny":"new"},"lu":{"rain":"keep"},"hui_ran":{"snow":"added"}})");
}

TEST(DataMerge, PoolsGrowWithAndWithoutTheDuplicateTest) {
  util::LogCapture cap;
  auto d = Data::from_tables(merge_fixture());
  // Retold and case events are added without a test; the pool additions skip what is held.
  auto pool = [&](const char* id) {
    V out;
    for (const auto& p : util::get_list(d->node(id), "pool")) out.push_back(p.get<std::string>());
    return out;
  };
  // e_rt1 joins town because its row names that node. POOL_ADD then offers e_base, which is
  // already held and skipped, and e_zy, which is new.
  EXPECT_EQ(pool("town"), (V{"e_base", "e_rt1", "e_zy"}));
  // e_case names no node and goes to the places of type 客栈. When POOL_ADD2 is applied afterwards,
  // e_c3 is added and e_case is skipped because the pool already holds it.
  EXPECT_EQ(pool("inn"), (V{"e_inn", "e_case", "e_c3"}));
  // A place without a pool gets one when an event is placed there.
  EXPECT_EQ(pool("inn2"), (V{"e_case"}));
  EXPECT_EQ(pool("sb_node"), (V{"e_case"}));  // the 塞北 places join before the case events are placed
  EXPECT_TRUE(cap.contains("[DATA] 事件池补挂失败：找不到节点 ghost"));
  EXPECT_TRUE(cap.contains("[DATA] 补对话失败：找不到 NPC nobody"));
  // Exactly two warnings are expected, for ghost and nobody. The retold event e_rt2 with its
  // unknown node and the retold region with an empty who add none.
  EXPECT_EQ(d->merge_warnings().size(), 2u);
}

TEST(DataMerge, TalkGroupsGoBeforeTheDefaultGroupAndAdditionsToTheFront) {
  util::LogCapture cap;
  auto d = Data::from_tables(merge_fixture());
  // Each talk group is identified by its first line, so the fixture has to keep those texts
  // distinct.
  auto first_lines = [&](const char* who) {
    V out;
    for (const auto& g : util::get_list(d->npc(who), "talks")) out.push_back(g["lines"][0].get<std::string>());
    return out;
  };
  // The list starts as d, own. The retold groups j and f go before the default group, giving j, f,
  // d, own. TALKS_ADD then puts add1 in front, and TALKS_ADD2 puts its two groups in front of that
  // as one block, keeping their order.
  EXPECT_EQ(first_lines("su"), (V{"add2a", "add2b", "add1", "j", "f", "d", "own"}));
  EXPECT_EQ(first_lines("lu"), (V{"own", "m"}));  // no default group: the retold group goes to the end
  // Index 3 is the retold group j. Its condition is built from the region's from value and the key
  // of the line, so c3 and join become the clause flag, c3, join.
  const Json& su_join = d->npc("su")["talks"][3];
  EXPECT_EQ(su_join["cond"].dump(), R"([["flag","c3","join"]])");
  EXPECT_TRUE(util::get_list(d->npc("mute"), "talks").empty());
}

TEST(DataMerge, LodgingEventsAreDerivedFromTheHomeEvents) {
  util::LogCapture cap;
  auto d = Data::from_tables(merge_fixture());
  const Json& home = d->table("EVENTS_HOME");
  ASSERT_EQ(home.size(), 2u);
  // The companion id feeds three fields: the chain after the fixed prefix, the home field, and the
  // flag lodge_a_qiao that the event requires. The text and options are carried over unchanged,
  // and the comparison of the dump also fixes the order of the keys.
  EXPECT_EQ(home[0].dump(),
            R"({"id":"home_qiao","name":"别院夜话","chain":"别院·a_qiao","node":"home","home":"a_qiao","once":false,)"
            R"("flag_req":[["flag","lodge_a_qiao",1]],"text":["t"],"options":[{"text":"o"}]})");
  EXPECT_EQ(d->event("home_hui"), home[1]);
  EXPECT_EQ(util::get_str(home[1], "chain"), "别院·hui_ran");
}

TEST(DataLookup, FirstRowWinsAndEnemyIsACopy) {
  auto d = Data::from_tables(Json::parse(R"({
    "ITEMS": [{"id": "dup", "name": "first"}, {"id": "dup", "name": "second"}, {"name": "no id"}],
    "ENEMIES": [{"id": "bandit", "hp": 76}],
    "SECTS": [{"id": 7, "name": "numbered"}, {"id": "sword", "name": "剑"}],
    "CHARS": [{"ch": "劈", "kind": "刚"}]
  })"));
  // Two rows share the id dup and the earlier one answers. The row without an id is not reachable
  // through an empty id either; that lookup gives an empty result.
  EXPECT_EQ(util::get_str(d->item("dup"), "name"), "first");
  EXPECT_TRUE(d->item("").empty());
  EXPECT_TRUE(d->item("missing").empty());
  // The id is the number 7 in the table and is found by the text 7. Characters are keyed by ch
  // instead of id.
  EXPECT_EQ(util::get_str(d->sect("7"), "name"), "numbered");
  EXPECT_EQ(util::get_str(d->char_info("劈"), "kind"), "刚");

  // Changing one result must affect neither another result nor later lookups. Here hp is set to 1
  // in a while b and a fresh lookup still give 76.
  Json a = d->enemy("bandit"), b = d->enemy("bandit");
  a["hp"] = 1;
  EXPECT_EQ(b["hp"], 76);
  EXPECT_EQ(d->enemy("bandit")["hp"], 76);
  EXPECT_TRUE(d->enemy("ghost").empty());
  EXPECT_TRUE(d->table("NO_SUCH_TABLE").is_array());
}

TEST(DataLookup, QualityColours) {
  struct Case {
    const char* q;
    const char* c;
  } cases[] = {{"普通", "9a9a9a"}, {"精良", "4a7c59"}, {"稀有", "6aa2b8"},
               {"绝世", "b8860b"}, {"", "e8e0d0"},     {"神品", "e8e0d0"}};
  // An empty quality and an unknown one both give the fallback colour e8e0d0.
  for (auto c : cases) EXPECT_EQ(Data::quality_color(c.q), c.c) << c.q;
}

TEST(DataLoad, ABrokenFileLeavesItsTablesEmptyAndTheRestLoads) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto write = [&](const char* name, const char* text) { write_content(dir, name, text); };
  // The four files each cause one error: a.json has a NODES table that is not a list, b.json ends
  // too early, c.json holds an array at the top, and d.json repeats ITEMS. The good table in
  // a.json must survive the bad one beside it.
  write("a.json", R"({"ITEMS": [{"id": "huiqi"}], "NODES": {"not": "a list"}})");
  write("b.json", R"({"ARTS": [ {"id": "x"} )");
  write("c.json", R"([1, 2])");
  write("d.json", R"({"ITEMS": [{"id": "other"}]})");
  util::LogCapture cap;
  auto d = Data::load(dir.path());
  EXPECT_FALSE(d->item("huiqi").empty());
  // When two files define the same table the first one read keeps it, and the second is refused
  // whole and not merged in. So huiqi is found and other is not.
  EXPECT_TRUE(d->item("other").empty());
  EXPECT_TRUE(d->table("ARTS").empty());
  EXPECT_TRUE(d->table("NODES").is_array());
  EXPECT_EQ(d->load_errors().size(), 4u);
  EXPECT_TRUE(cap.contains("data/b.json"));
  EXPECT_TRUE(cap.contains("data/c.json"));
  EXPECT_TRUE(cap.contains("data/a.json:/NODES"));
  EXPECT_TRUE(cap.contains("data/d.json:/ITEMS"));
}

// A load on a thread of its own holds its lines: none is printed while it runs, and
// `say_held_lines` then prints exactly the lines `load` prints, in the same order, once.
TEST(DataLoad, AHeldLoadSaysTheSameLinesOnlyWhenAsked) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto write = [&](const char* name, const char* text) { write_content(dir, name, text); };
  write("a.json", R"({"ITEMS": [{"id": "huiqi"}], "NODES": {"not": "a list"}, "POOL_ADD": {"nowhere": ["e1"]}})");
  write("b.json", R"({"ARTS": [ {"id": "x"} )");
  write("d.json", R"({"ITEMS": [{"id": "other"}]})");
  std::vector<std::string> said;
  {
    util::LogCapture cap;
    auto d = Data::load(dir.path());
    said = cap.lines();
  }
  // The files give three load errors plus one merge warning for the unknown node nowhere, hence at
  // least four lines. This also keeps the later comparison from passing on two empty lists.
  ASSERT_GE(said.size(), 4u);
  util::LogCapture cap;
  auto held = Data::load_held(dir.path());
  EXPECT_TRUE(cap.lines().empty());
  // Errors and warnings can be read from the held catalogue before its lines are printed; only the
  // printing waits.
  EXPECT_EQ(held->load_errors().size(), 3u);
  EXPECT_FALSE(held->merge_warnings().empty());
  EXPECT_FALSE(held->item("huiqi").empty());
  held->say_held_lines();
  EXPECT_EQ(cap.lines(), said);
  held->say_held_lines();
  EXPECT_EQ(cap.lines().size(), said.size());
}

// A table nested far deeper than any content (as deep as would overflow the stack of a
// recursive walk) is refused with a [DATA] line; the other files still load.
TEST(DataLoad, AFileNestedTooDeeplyIsRefusedAndTheRestLoads) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The first depth is one level past the limit, and the second is far beyond it. Both rounds use
  // the same file names, so the files are opened with Truncate.
  for (const int depth : {Data::DATA_MAX_DEPTH + 1, 200000}) {
    QFile deep(dir.filePath("deep.json"));
    ASSERT_TRUE(deep.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The outer object counts as one level, so depth - 1 brackets are written to reach exactly
    // depth. The text is well formed, which leaves the nesting as the only reason to refuse it.
    deep.write(R"({"ARTS": )" + QByteArray(depth - 1, '[') + QByteArray(depth - 1, ']') + "}");
    // The file object is still alive when the load runs, so it must be closed by hand to get its
    // buffered text onto the disk.
    deep.close();
    QFile ok(dir.filePath("items.json"));
    ASSERT_TRUE(ok.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ok.write(R"({"ITEMS": [{"id": "huiqi"}]})");
    ok.close();
    util::LogCapture cap;
    auto d = Data::load(dir.path());
    EXPECT_FALSE(d->item("huiqi").empty()) << depth;
    EXPECT_TRUE(d->table("ARTS").empty()) << depth;
    EXPECT_TRUE(cap.contains("[DATA] data/deep.json 嵌套超过")) << depth;
  }
}

TEST(DataShipped, LoadsWithoutFileErrors) {
  auto d = Data::load();
  EXPECT_TRUE(d->load_errors().empty());
  EXPECT_EQ(d->table("NODES").size() >= 12, true);
  EXPECT_EQ(util::get_str(d->node("qingzhou"), "name"), "青州城");
  // Events may use home and travel as their node, but neither is a place on the map, so a lookup
  // must give nothing.
  EXPECT_TRUE(d->node("home").empty());
  EXPECT_TRUE(d->node("travel").empty());
  // Both version values are fixed here, so a version change needs this test to be updated in the
  // same step.
  EXPECT_EQ(std::string(VERSION), "4.1.26");
  EXPECT_EQ(VERSION_CODE, 64);
}

}  // namespace yc::test
