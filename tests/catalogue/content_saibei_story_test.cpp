// The northern frontier's story as shipped in data/saibei_story.json: where its rows land in the
// merged tables, the gates and effects of the main line and the finale, the quests' hooks and
// flags, and the forms of its rows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "catalogue/data.h"
#include "catalogue_fixture.h"
#include "util/json.h"

namespace yc::test {

using util::get_list;
using util::get_str;

namespace {

using test::cat;

using test::index_of;
using test::row_ids;

// Compares the whole entry, so ["flag","s1_done",1] is not matched by the same flag with another
// value or with a part missing.
bool writes(const Json& option, const Json& entry) {
  for (const Json& fx : get_list(option, "effects"))
    if (fx == entry) return true;
  return false;
}

// Some option of some merged event writes the flag (with a value).
bool settable(const std::string& name) {
  // Searches the merged table, so a flag written by another region's event counts as well. The
  // value is not looked at: an option that writes 0 also makes the flag settable.
  for (const Json& e : cat().table("EVENTS"))
    for (const Json& o : get_list(e, "options"))
      for (const Json& fx : get_list(o, "effects"))
        if (fx.is_array() && fx.size() >= 3 && fx[0] == "flag" && fx[1] == name) return true;
  return false;
}

// The order is part of the expectation. These ids are compared as a sequence with EVENTS_SB and
// with the run of rows in EVENTS, so a new event has to be inserted here at its place in the data.
const std::vector<std::string> kEvents = {
    "sb1_yi",           "sb2_guan",         "sb3_si",         "sb4_bing",       "sb5_cheng",        "sbs1_home_letter",
    "sbs2_old_soldier", "sbs3_wood_tablet", "sbs4_wolf_fang", "sbs5_moyu",      "sbs6_north_goods", "sbh1_bell",
    "sbh2_ice_name",    "sbr1_wind",        "sbr2_horse",     "sbr3_border",    "sbr4_snow",        "sbc1_lin",
    "sbc2_lin",         "sbc3_lin",         "sbc4_aman",      "sbc5_aman",      "sbc6_aman",        "sbs7_letter_back",
    "sbs8_tablet_name", "sbs9_wolf_debt",   "sbh3_wall",      "sbr5_sandstorm", "sbr6_caravan",     "sb6_after"};
// Held to the same order rule against QUESTS_SB and QUESTS. The prefix sq followed by a digit
// marks the main line, a pattern the check on "next" relies on.
const std::vector<std::string> kQuests = {
    "sq1_daihai", "sq2_yanmen", "sq3_gusi", "sq4_binghe", "sq5_heishui", "sq_s1",   "sq_s2",   "sq_s3",
    "sq_s4",      "sq_s5",      "sq_s6",    "sq_h1",      "sq_h2",       "sq_lin1", "sq_lin2", "sq_lin3",
    "sq_aman1",   "sq_aman2",   "sq_aman3", "sq_s7",      "sq_s8",       "sq_s9",   "sq_h3",   "sq_a1"};

}  // namespace

TEST(ContentSaibeiStory, TablesHoldTheirRowsAndTheMergeGrowsByThem) {
  // One region table, the merged table it joins, its ids in order, and the id of the merged row
  // that must stand directly before them.
  struct Block {
    const char* own;
    const char* merged;
    std::vector<std::string> ids;
    const char* after;
  };
  const Block blocks[] = {
      {"EVENTS_SB", "EVENTS", kEvents, "zc6_sanniang_truth"},
      {"ENDINGS_SB", "ENDINGS", {"yanmen_gui", "mobei_wang", "luobei_gui"}, "youming"},
      {"QUESTS_SB", "QUESTS", kQuests, "zq_sanniang3"},
  };
  for (const Block& b : blocks) {
    SCOPED_TRACE(b.own);
    EXPECT_EQ(row_ids(cat().table(b.own)), b.ids);
    const size_t at = index_of(b.merged, b.after);
    // The last row of the block sits at index at + size, so this strict bound keeps the reads
    // below inside the table. With the row before at 10 and three ids, rows 11 to 13 are read and
    // the table needs at least 14.
    ASSERT_LT(at + b.ids.size(), cat().table(b.merged).size());
    for (size_t i = 0; i < b.ids.size(); ++i) {
      EXPECT_EQ(get_str(cat().table(b.merged)[at + 1 + i], "id"), b.ids[i]);
      // Compares addresses, not contents: looking the id up must lead back to this very row. It
      // fails if the lookup lands on another row with the same id.
      EXPECT_EQ(&cat().table(b.merged)[at + 1 + i], &cat().table(b.merged)[index_of(b.merged, b.ids[i])]);
    }
  }
  const char* subs[][2] = {
      {"yanmen_gui", "三百个名字"}, {"mobei_wang", "接过那面旗"}, {"luobei_gui", "笛声向北，船向南"}};
  for (const auto& [id, sub] : subs) {
    const Json& e = cat().ending(id);
    EXPECT_EQ(get_str(e, "sub"), sub);
    EXPECT_EQ(get_list(e, "epilogue").size(), 4u);
    EXPECT_FALSE(get_str(e, "cond").empty());
    EXPECT_FALSE(get_str(e, "hint").empty());
  }
}

TEST(ContentSaibeiStory, TheActsFollowOneAnotherAndTheFinaleReturnsUntilItsOutcomeIsWritten) {
  struct Act {
    const char* id;
    const char* node;
    const char* phase;
    const char* gate;
    const char* done;
  };
  // The done flag of one act is the gate of the next, and the first gate, saibei_route, comes from
  // outside this list. Renaming a flag means changing both neighbours.
  const Act acts[] = {{"sb1_yi", "daihai", "", "saibei_route", "s1_done"},
                      {"sb2_guan", "yanmen", "", "s1_done", "s2_done"},
                      {"sb3_si", "gusi", "night", "s2_done", "s3_done"},
                      {"sb4_bing", "binghe", "", "s3_done", "s4_done"},
                      {"sb5_cheng", "heishui", "", "s4_done", "s5_done"}};
  for (const Act& a : acts) {
    SCOPED_TRACE(a.id);
    const Json& e = cat().event(a.id);
    EXPECT_EQ(get_str(e, "node"), a.node);
    EXPECT_EQ(get_str(e, "phase"), a.phase);
    EXPECT_EQ(get_str(e, "chain"), "主线·雁门风沙");
    // Comparing the dumped text requires exactly one clause, such as [["flag","s1_done",1]]. An
    // extra condition on an act would fail here.
    EXPECT_EQ(util::at(e, "flag_req").dump(), Json::array({Json::array({"flag", a.gate, 1})}).dump());
    ASSERT_EQ(get_list(e, "options").size(), 3u);
    // Whichever option is chosen must write the done flag; otherwise that choice would leave the
    // next act's gate closed.
    for (const Json& o : get_list(e, "options")) EXPECT_TRUE(writes(o, Json::array({"flag", a.done, 1})));
  }
  // The finale is left out because it must be repeatable, as checked below.
  for (const char* id : {"sb1_yi", "sb2_guan", "sb3_si", "sb4_bing"})
    EXPECT_TRUE(util::get_bool(cat().event(id), "once")) << id;
  for (const Json& o : get_list(cat().event("sb4_bing"), "options"))
    EXPECT_TRUE(writes(o, R"(["flag","clue_b1",1])"_json));
  // The second clue hangs on a hidden event instead of an act, and here too it must be written by
  // each option so that no choice loses it.
  for (const Json& o : get_list(cat().event("sbh3_wall"), "options"))
    EXPECT_TRUE(writes(o, R"(["flag","clue_b2",1])"_json));

  // A refused, lost or fled duel leaves the outcome unwritten: the finale comes back until then.
  const Json& fin = cat().event("sb5_cheng");
  EXPECT_FALSE(util::get_bool(fin, "once"));
  EXPECT_EQ(util::at(fin, "flag_not").dump(), R"(["s_end"])");
  // Options are checked by position. The first two record an intent and start a duel, without
  // s_end being required of them, while the third needs no fight and writes s_end at once.
  const Json& opts = get_list(fin, "options");
  EXPECT_TRUE(writes(opts[0], R"(["flag","s_end_intent","open"])"_json));
  EXPECT_TRUE(writes(opts[0], R"(["combat","han_zhen_duel","saibei_boss"])"_json));
  EXPECT_TRUE(writes(opts[1], R"(["flag","s_end_intent","take"])"_json));
  EXPECT_TRUE(writes(opts[1], R"(["combat","a_shu_duel","saibei_boss"])"_json));
  EXPECT_TRUE(writes(opts[2], R"(["flag","s_end","burn"])"_json));

  // The boatwoman's three ways, and the gate that leaves her behind.
  const Json& way = get_list(cat().event("sbc4_aman"), "options");
  ASSERT_EQ(way.size(), 3u);
  EXPECT_TRUE(writes(way[0], R"(["flag","s_aman_way","together"])"_json));
  EXPECT_TRUE(writes(way[2], R"(["flag","s_aman_way","back"])"_json));
  // Sending her back must not mark her as present. The third option of sbc5_aman, checked next,
  // covers the later parting by writing the same flag as 0.
  EXPECT_FALSE(writes(way[2], R"(["flag","s_aman_in",1])"_json));
  EXPECT_TRUE(writes(get_list(cat().event("sbc5_aman"), "options")[2], R"(["flag","s_aman_in",0])"_json));
}

TEST(ContentSaibeiStory, RowsKeepTheRecordFormsAndNameWhatExists) {
  // The fixed key order of an event record. Fields may be absent, but those present must follow
  // this order, and a key not listed here is an error.
  const std::vector<std::string> order = {"once",    "id",   "name",     "chain",    "node", "phase",
                                          "weather", "term", "flag_req", "flag_not", "text", "options"};
  const std::set<std::string> places = {"daihai", "yanmen", "tunbao", "binghe", "gusi", "heishui", "travel"};
  const std::set<std::string> road = {"sbr1_wind", "sbr5_sandstorm", "sbr6_caravan"};
  for (const Json& e : cat().table("EVENTS_SB")) {
    const std::string id = get_str(e, "id");
    SCOPED_TRACE(id);
    // The index moves forward only. With id then text it goes from 1 to 10 and passes; with name
    // before id it stands at 2, finds no id after that and runs to 12, which fails. This depends
    // on Json iterating its keys in file order.
    size_t at = 0;
    for (auto it = e.begin(); it != e.end(); ++it) {
      while (at < order.size() && order[at] != it.key()) ++at;
      EXPECT_LT(at, order.size()) << it.key();
    }
    EXPECT_TRUE(util::get_bool(e, "once") || id == "sb5_cheng");
    const std::string node = get_str(e, "node");
    EXPECT_TRUE(places.count(node)) << node;
    // Holds in both directions: a road event must sit at "travel", and an event at "travel" must
    // be one of the listed three. The rest must appear in their node's pool.
    EXPECT_EQ(node == "travel", road.count(id) == 1);
    if (node != "travel") {
      bool pooled = false;
      for (const Json& p : get_list(cat().node(node), "pool")) pooled |= util::to_text(p) == id;
      EXPECT_TRUE(pooled) << "missing from the pool of " << node;
    }
    const size_t paras = get_list(e, "text").size();
    EXPECT_TRUE(paras == 2 || paras == 3) << paras;
    const size_t n = get_list(e, "options").size();
    EXPECT_TRUE(n == 2 || n == 3) << n;
    for (const Json& o : get_list(e, "options")) {
      EXPECT_FALSE(get_str(o, "text").empty());
      for (const Json& fx : get_list(o, "effects")) {
        // Effects may consist of a verb alone, so the argument is read only when it is there.
        const std::string v = util::to_text(fx[0]), a = fx.size() > 1 ? util::to_text(fx[1]) : "";
        // Just these four verbs name a row of another table. Others, such as flag or money, pass
        // without a lookup, so a new verb that refers to a table needs its own branch.
        const bool named = v == "favor"    ? !cat().npc(a).empty()
                           : v == "item"   ? !cat().item(a).empty()
                           : v == "learn"  ? !cat().art(a).empty()
                           : v == "combat" ? !cat().enemy(a).empty()
                                           : true;
        EXPECT_TRUE(named) << v << " " << a;
      }
      for (const Json& c : get_list(o, "cond"))
        if (util::to_text(c[0]) == "money") {
          // The hint repeats the price in words: a clause starting "money", 50 needs the hint
          // "需要银两 50". Changing one without the other fails.
          EXPECT_EQ(get_str(o, "hint"), "需要银两 " + util::to_text(c[1]));
        }
    }
  }
}

// Each quest waits for one flag that some event writes, hangs on the quest the chapter names,
// and the main quests lead one to the next.
TEST(ContentSaibeiStory, QuestsHangOnTheirHooksAndWaitForFlagsTheStoryWrites) {
  // Each pair gives a quest and the quest that must be done before it. Some hooks lie in the
  // earlier region's quests, others within this table.
  const std::pair<const char*, const char*> hooks[] = {
      {"sq1_daihai", "zq5_longmen"}, {"sq_s1", "zq_s4"}, {"sq_s6", "zq_s6"},
      {"sq_aman1", "zq_aman3"},      {"sq_h3", "zq_h1"}, {"sq_lin1", "sq4_binghe"},
      {"sq_a1", "sq5_heishui"},      {"sq_h2", "sq_h1"}};
  for (const auto& [q, need] : hooks)
    EXPECT_EQ(get_str(util::get_map(cat().quest(q), "need"), "quest_done"), need) << q;
  for (const Json& q : cat().table("QUESTS_SB")) {
    const std::string id = get_str(q, "id");
    SCOPED_TRACE(id);
    // Covers the rows not listed above as well: a quest here must have a predecessor, and that
    // predecessor must exist.
    EXPECT_FALSE(cat().quest(get_str(util::get_map(q, "need"), "quest_done")).empty());
    ASSERT_EQ(get_list(q, "stages").size(), 1u);
    const Json& st = get_list(q, "stages")[0];
    EXPECT_EQ(get_str(st, "kind"), "flag");
    EXPECT_TRUE(settable(get_str(st, "target"))) << get_str(st, "target");
    EXPECT_FALSE(get_str(q, "brief").empty());
    // The next link is demanded of sq1 to sq4 and forbidden elsewhere. For sq1_daihai the third
    // character is 1, so it needs one; sq5_heishui ends the line, and sq_s1 has an underscore
    // there, so neither may carry it.
    EXPECT_EQ(q.contains("next"), id.rfind("sq", 0) == 0 && id.size() > 3 && id[2] >= '1' && id[2] <= '4');
  }
  EXPECT_EQ(get_str(cat().quest("sq4_binghe"), "next"), "sq5_heishui");
  // The dumped text fixes the order of the rewards as well as their amounts.
  EXPECT_EQ(util::at(cat().quest("sq_h2"), "rewards").dump(), R"([["money",380],["exp",500],["item","moyu",1]])");
  EXPECT_EQ(util::at(cat().quest("sq_lin3"), "rewards").dump(),
            R"([["money",360],["exp",480],["favor","tuoba_lin",10]])");
  for (const char* f : {"s1_done", "s2_done", "s3_done", "s4_done", "s5_done", "s_end", "comp_tuoba"})
    EXPECT_TRUE(settable(f)) << f;
  EXPECT_FALSE(settable("s5_open")) << "the duel's win writes it, no option";
}

}  // namespace yc::test
