// The central plains' story as shipped in data/zhongyuan_story.json: where its rows land in the
// merged tables, the gates and effects of the main line, and the forms of its rows.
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

// Ids in stored order. The last one, zr3_tianjie_rumor, is also the row after which the second
// batch is expected, so a row appended here means changing that anchor in the blocks below.
const std::vector<std::string> kEventsZy = {
    "z1_shore",          "z2_luoyang",       "z3_zhensi",       "z4_mangshan",       "z5_longmen",
    "zs1_old_file",      "zs2_pei_talk",     "zs3_aman_boat",   "zs4_aman_truth",    "zs5_market_price",
    "zs6_sanniang_deal", "zs7_coffin_night", "zs8_grotto_ore",  "zh1_rain_luoyang",  "zh2_coffin_truth",
    "zh3_youming_vault", "zh4_aman_debt",    "zr1_road_ambush", "zr2_luoshui_cargo", "zr3_tianjie_rumor"};
// A separate table from the one above, although both are merged into EVENTS. The form test also
// asks more of it: exactly two paragraphs per event.
const std::vector<std::string> kEventsZy2 = {"zs9_inn_letter",    "zs10_huanhua_note", "zs11_caobang_dues",
                                             "zs12_tiedao_shop",  "zs13_grotto_rub",   "zs14_mangshan_night",
                                             "zc1_aman_letter",   "zc2_aman_boat",     "zc3_aman_river",
                                             "zc4_sanniang_tale", "zc5_sanniang_debt", "zc6_sanniang_truth"};
// As with the events, the last id here, zq_h1, is the anchor for the second batch of quests.
const std::vector<std::string> kQuestsZy = {"zq1_shore", "zq2_luoyang", "zq3_zhensi", "zq4_mangshan", "zq5_longmen",
                                            "zq_s1",     "zq_s2",       "zq_s3",      "zq_h1"};
const std::vector<std::string> kQuestsZy2 = {"zq_s4",    "zq_s5",        "zq_s6",        "zq_s7",
                                             "zq_s8",    "zq_s9",        "zq_aman1",     "zq_aman2",
                                             "zq_aman3", "zq_sanniang1", "zq_sanniang2", "zq_sanniang3"};

}  // namespace

// Each table holds its rows in order, and the merge puts them in one block right after the
// region's world rows (events and quests: after the base rows; companions: after the five base
// companions; bond items: after the region's items).
TEST(ContentZhongyuanStory, TablesHoldTheirRowsAndTheMergeGrowsByThem) {
  // Describes one source table and the place where its rows must appear. The position is given by
  // a neighbouring id and not by a number, so rows added earlier in the merged table do not
  // disturb it.
  struct Block {
    const char* own;
    const char* merged;
    std::vector<std::string> ids;
    const char* after;  // the id of the merged row just before the block
  };
  const Block blocks[] = {
      {"EVENTS_ZY", "EVENTS", kEventsZy, "r7_market_pet"},
      {"EVENTS_ZY2", "EVENTS", kEventsZy2, "zr3_tianjie_rumor"},
      {"ENDINGS_ZY", "ENDINGS", {"changge", "youming"}, "shade"},
      {"QUESTS_ZY", "QUESTS", kQuestsZy, "jq7_mei_promise"},
      {"QUESTS_ZY2", "QUESTS", kQuestsZy2, "zq_h1"},
      {"COMPANIONS_ZY2", "COMPANIONS", {"aman", "sanniang"}, "tie"},
      {"ITEMS_ZY2", "ITEMS", {"qingzhu_di", "yeyu_deng"}, "youdao"},
  };
  for (const Block& b : blocks) {
    SCOPED_TRACE(b.own);
    // The source table stays readable under its own name next to the merged one, and this checks
    // it in full, including its length.
    EXPECT_EQ(row_ids(cat().table(b.own)), b.ids);
    // The assertion that follows treats an index at or beyond the table's size as an anchor that
    // was not found.
    const size_t at = index_of(b.merged, b.after);
    ASSERT_LT(at, cat().table(b.merged).size()) << b.after;
    for (size_t i = 0; i < b.ids.size(); ++i) {
      // Row i of the block belongs at anchor + 1 + i: if "shade" stood at 4, "changge" would have
      // to be at 5 and "youming" at 6. The bound is checked before each read.
      ASSERT_LT(at + 1 + i, cat().table(b.merged).size());
      EXPECT_EQ(get_str(cat().table(b.merged)[at + 1 + i], "id"), b.ids[i]);
      // Shared, not copied: the lookup by id answers with the merged row.
      EXPECT_EQ(&cat().table(b.merged)[at + 1 + i], &cat().table(b.merged)[index_of(b.merged, b.ids[i])]);
    }
  }
  // The five base companions take indices 0 to 4, so these two land at 5 and 6. The size is only a
  // lower bound, which leaves room for more companions after them.
  EXPECT_EQ(cat().table("COMPANIONS").size() >= 7, true);
  EXPECT_EQ(get_str(cat().table("COMPANIONS")[5], "id"), "aman");
  EXPECT_EQ(get_str(cat().table("COMPANIONS")[6], "id"), "sanniang");
}

// Four acts share one shape and are checked from a table. The finale differs in its phase, in
// being repeatable and in its effects, so it is handled separately afterwards.
TEST(ContentZhongyuanStory, MainLineActsFollowOneAnotherAndTheFinaleOpensTheRoadNorth) {
  struct Act {
    const char* id;
    const char* node;
    const char* phase;
    // Each act's gate is the flag the act before it writes: z1_shore writes z1_done, which opens
    // z2_luoyang. Only the first gate, zhongyuan_route, comes from outside these four acts.
    const char* gate;
    const char* writes;
    size_t options;
  };
  const Act acts[] = {
      {"z1_shore", "luoshui", "day", "zhongyuan_route", "z1_done", 3},
      {"z2_luoyang", "luoyang", "day", "z1_done", "z2_done", 4},
      {"z3_zhensi", "zhensi", "day", "z2_done", "z3_done", 3},
      {"z4_mangshan", "mangshan", "night", "z3_done", "z4_done", 3},
  };
  for (const Act& a : acts) {
    SCOPED_TRACE(a.id);
    const Json& e = cat().event(a.id);
    EXPECT_EQ(get_str(e, "node"), a.node);
    EXPECT_EQ(get_str(e, "phase"), a.phase);
    EXPECT_EQ(get_str(e, "chain"), "主线·神都风云");
    EXPECT_TRUE(util::get_bool(e, "once"));
    // The requirement must be this one condition and nothing more; for z2_luoyang it prints as
    // [["flag","z1_done",1]].
    EXPECT_EQ(util::at(e, "flag_req").dump(), Json::array({Json::array({"flag", a.gate, 1})}).dump());
    // An act is shut by the very flag it writes. Here the flag is given as a bare name, not as the
    // three-part form used in flag_req.
    EXPECT_EQ(util::at(e, "flag_not").dump(), Json::array({a.writes}).dump());
    ASSERT_EQ(get_list(e, "options").size(), a.options);
    // Every option has to write the flag, whatever else it does. A choice without it would leave
    // the next act's gate closed.
    for (const Json& o : get_list(e, "options")) {
      bool writes = false;
      for (const Json& fx : get_list(o, "effects")) writes |= fx == Json::array({"flag", a.writes, 1});
      EXPECT_TRUE(writes) << get_str(o, "text");
    }
  }

  const Json& fin = cat().event("z5_longmen");
  EXPECT_EQ(get_str(fin, "phase"), "mid");
  EXPECT_EQ(util::at(fin, "flag_not").dump(), R"(["l_end"])");
  // A lost or fled fight must not shut the finale: it returns until l_end is written.
  EXPECT_FALSE(util::get_bool(fin, "once"));
  const Json& opts = get_list(fin, "options");
  ASSERT_EQ(opts.size(), 4u);
  // Indexed by option. The first entry is a placeholder, since option 0 is the fight and takes the
  // branch that does not read it.
  const char* outcome[] = {"", "inherit", "burn", "open"};
  for (size_t i = 0; i < opts.size(); ++i) {
    SCOPED_TRACE(i);
    const Json& fx = get_list(opts[i], "effects");
    // The road north comes before anything else the option starts.
    size_t road = fx.size(), key = fx.size(), fight = fx.size(), end = fx.size();
    // Each index starts at fx.size(), which stands for "not found", and is replaced by the
    // position of a match, so order can then be checked by comparing indices.
    for (size_t k = 0; k < fx.size(); ++k) {
      if (fx[k] == Json::array({"flag", "saibei_route", 1})) road = k;
      if (fx[k] == Json::array({"unlock_map", "saibei_route"})) key = k;
      if (util::to_text(fx[k][0]) == "combat") fight = k;
      // Matched by its first two parts only, because the third is the outcome and differs from
      // option to option.
      if (fx[k].size() == 3 && fx[k][0] == "flag" && fx[k][1] == "l_end") end = k;
    }
    ASSERT_LT(road, fx.size());
    // The map unlock must come directly after the route flag, with no other effect between the
    // two.
    EXPECT_EQ(key, road + 1);
    if (i == 0) {
      EXPECT_EQ(fx[fight].dump(), R"(["combat","tan_wuya","zhongyuan_boss"])");
      EXPECT_GT(fight, key);
      EXPECT_EQ(end, fx.size()) << "the fight writes the outcome";
    } else {
      // Options 1 to 3 settle the ending themselves, so they must write l_end, and only after the
      // road north has been opened.
      ASSERT_LT(end, fx.size());
      EXPECT_EQ(util::to_text(fx[end][2]), outcome[i]);
      EXPECT_GT(end, key);
    }
  }
  // The fourth option, whose outcome is "open", depends on a flag set elsewhere, and its hint
  // tells the player what is missing.
  EXPECT_EQ(util::at(opts[3], "cond").dump(), R"([["flag","z_hidden_page",1]])");
  EXPECT_EQ(get_str(opts[3], "hint"), "需先收起过那页卷宗");
}

// The rows keep the record forms of the base tables; every place an event names lists it in its
// pool; every person, item, art and foe an effect names exists.
TEST(ContentZhongyuanStory, RowsKeepTheRecordFormsAndNameWhatExists) {
  // The order in which fields may appear, not a list of fields that must all be present: a row may
  // leave some out.
  const std::vector<std::string> order = {"once", "id",       "name",     "chain",  "node", "phase",  "weather",
                                          "term", "flag_req", "flag_not", "chance", "text", "options"};
  const std::set<std::string> places = {"luoshui", "luoyang", "tianjie", "zhensi", "mangshan", "longmen"};
  for (const char* table : {"EVENTS_ZY", "EVENTS_ZY2"}) {
    for (const Json& e : cat().table(table)) {
      const std::string id = get_str(e, "id");
      SCOPED_TRACE(id);
      size_t at = 0;
      // The position only moves forward through order, skipping fields the row lacks. once, id,
      // node passes with positions 0, 1, 4; if chain came after node, the search would run to the
      // end at 13 and fail.
      for (auto it = e.begin(); it != e.end(); ++it) {
        while (at < order.size() && order[at] != it.key()) ++at;
        EXPECT_LT(at, order.size()) << it.key();
      }
      // The base form allows chance, which is why it stands in the order above, but rows of this
      // region must not use it.
      EXPECT_FALSE(e.contains("chance"));
      EXPECT_TRUE(util::get_bool(e, "once") || id == "z5_longmen");
      const std::string node = get_str(e, "node");
      EXPECT_TRUE(places.count(node)) << node;
      bool pooled = false;
      // The link is held in two places: the event names its node, and that node's pool must list
      // the event. Adding an event therefore takes two edits.
      for (const Json& p : get_list(cat().node(node), "pool")) pooled |= util::to_text(p) == id;
      EXPECT_TRUE(pooled) << "missing from the pool of " << node;
      const size_t paras = get_list(e, "text").size();
      EXPECT_TRUE(std::string(table) == "EVENTS_ZY2" ? paras == 2 : (paras == 2 || paras == 3)) << paras;
      for (const Json& o : get_list(e, "options")) {
        for (const Json& fx : get_list(o, "effects")) {
          // The first part of an effect says what it does and the second names its target. An
          // effect of one part gets an empty name, so reading fx[1] past the end is avoided.
          const std::string v = util::to_text(fx[0]), a = fx.size() > 1 ? util::to_text(fx[1]) : "";
          // Picks the table by the kind of effect: "favor" looks among people, "item" among items,
          // "learn" among arts and "combat" among foes. Other kinds, such as "flag", pass without
          // a lookup.
          const bool named = v == "favor"    ? !cat().npc(a).empty()
                             : v == "item"   ? !cat().item(a).empty()
                             : v == "learn"  ? !cat().art(a).empty()
                             : v == "combat" ? !cat().enemy(a).empty()
                                             : true;
          EXPECT_TRUE(named) << v << " " << a;
        }
        // A money condition always says what is missing.
        for (const Json& c : get_list(o, "cond")) {
          // The hint must repeat the amount of the condition, so ["money",50] goes with "需要银两 50"
          // and both have to be changed together.
          if (util::to_text(c[0]) == "money") {
            EXPECT_EQ(get_str(o, "hint"), "需要银两 " + util::to_text(c[1]));
          }
        }
      }
    }
  }
  // Side quests of the second batch stand alone: each has one stage of kind "flag", names no next
  // quest, and waits on a finished quest that must exist in the catalogue.
  for (const Json& q : cat().table("QUESTS_ZY2")) {
    SCOPED_TRACE(get_str(q, "id"));
    EXPECT_EQ(get_str(q, "kind"), "支线");
    EXPECT_FALSE(q.contains("next"));
    EXPECT_FALSE(cat().quest(get_str(util::get_map(q, "need"), "quest_done")).empty());
    ASSERT_EQ(get_list(q, "stages").size(), 1u);
    EXPECT_EQ(get_str(get_list(q, "stages")[0], "kind"), "flag");
  }
  for (const Json& e : cat().table("ENDINGS_ZY")) EXPECT_EQ(get_list(e, "epilogue").size(), 4u);
  const Json& aman = cat().companion("aman");
  // The same flag has to be written by some event option, which the last test checks; otherwise
  // she could never be recruited.
  EXPECT_EQ(util::at(aman, "cond").dump(), R"([["flag","comp_aman",1]])");
  EXPECT_EQ(util::at(aman, "passive").dump(), R"({"travel":-1,"dodge":0.03})");
  EXPECT_EQ(util::at(cat().item("yeyu_deng"), "fx").dump(), R"([["atk",16],["hp",90]])");
  EXPECT_EQ(get_str(cat().item("yeyu_deng"), "slot"), "饰品");
}

// The side quests hang on the earlier chapters' quests, and each companion met here can be won:
// some option of some event writes her recruit flag.
TEST(ContentZhongyuanStory, SideQuestsHangOnEarlierChaptersAndBothCompanionsCanBeWon) {
  // The left side is the quest and the right side the one that must be finished first. This fixes
  // the exact pairs, where the form test only asks that the needed quest exists.
  const std::pair<const char*, const char*> hooks[] = {{"zq_s4", "s_daughter"},       {"zq_s7", "s_bandit"},
                                                       {"zq_s5", "jq7_mei_promise"},  {"zq_s6", "jq5_water_way"},
                                                       {"zq_sanniang1", "m3_ledger"}, {"zq1_shore", "jq3_cliff_meet"}};
  for (const auto& [q, need] : hooks)
    EXPECT_EQ(get_str(util::get_map(cat().quest(q), "need"), "quest_done"), need) << q;
  // Searches the whole merged EVENTS table, so the flag may be written by an event of any region.
  // The value written is not looked at, because l_end takes words where the others take 1.
  auto settable = [](const std::string& name) {
    for (const Json& e : cat().table("EVENTS"))
      for (const Json& o : get_list(e, "options"))
        for (const Json& fx : get_list(o, "effects"))
          if (fx.is_array() && fx.size() >= 3 && fx[0] == "flag" && fx[1] == name) return true;
    return false;
  };
  for (const char* f : {"comp_aman", "comp_sanniang", "z1_done", "z2_done", "z3_done", "z4_done", "l_end"})
    EXPECT_TRUE(settable(f)) << f;
  // Also shows that the search can come back empty, so the passes above mean something.
  EXPECT_FALSE(settable("z5_open")) << "the boss win writes it, no option";
}

}  // namespace yc::test
