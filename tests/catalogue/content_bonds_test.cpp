// The companions' stories as shipped: the merged tables they fill, the rumour pools and talk
// lists they extend, the effect lists of the chain stages, the idle and late lines, the lodging
// texts, and what the gear's descriptions promise.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "util/text.h"

namespace yc::test {

using util::get_list;
using util::get_map;
using util::get_str;

namespace {

// Five weathers, then four calendar terms. The line tables are compared with this list as they
// iterate, so a row with the right keys in another order fails too.
const std::vector<std::string> kLineKeys = {"sunny",    "rain",   "snow",      "fog",    "wind",
                                            "qingming", "duanwu", "midautumn", "dongzhi"};
// Order matters here as well: the COMPANIONS rows, the lodgers of HOME_EVENTS and the keys of
// COMPANION_LATE_GATE are each compared with the whole list, so a companion moved in one table has
// to move in the others.
const std::vector<std::string> kNine = {"a_qiao", "su_wanqing", "lu",        "liu",    "tie",
                                        "aman",   "sanniang",   "tuoba_lin", "hui_ran"};

// Counts decoded characters, not UTF-8 bytes: 一盏孤灯 is 4 here, while its std::string holds 12
// bytes. The length limits below are stated in this unit.
size_t chars_of(const std::string& s) { return util::to_u32(s).size(); }

// The talk conditions of a person, in the order they are tried, each as JSON text.
std::vector<std::string> talk_conds(const char* who) {
  std::vector<std::string> out;
  // dump() keeps the JSON quotes, so a group whose cond is the bare word default comes out with
  // the quotes inside the string. The checks below search and compare in that form.
  for (const Json& g : get_list(cat().npc(who), "talks")) out.push_back(util::at(g, "cond").dump());
  return out;
}

// Dumps the same way as talk_conds, so groups still in their own table can be compared as text
// with the groups of the person they were merged into.
std::vector<std::string> conds_of(const Json& groups) {
  std::vector<std::string> out;
  for (const Json& g : groups) out.push_back(util::at(g, "cond").dump());
  return out;
}

}  // namespace

TEST(ContentBonds, TheMergeCountsEveryRowAndListsTheNineCompanionsInOrder) {
  const std::pair<const char*, size_t> sizes[] = {{"EVENTS", 154},    {"QUESTS", 95},        {"ITEMS", 56},
                                                  {"ENEMIES", 38},    {"COMPANIONS", 9},     {"HOME_EVENTS", 9},
                                                  {"EVENTS_HOME", 9}, {"COMPANION_LINES", 9}};
  for (const auto& [table, n] : sizes) EXPECT_EQ(cat().table(table).size(), n) << table;
  EXPECT_EQ(row_ids(cat().table("COMPANIONS")), kNine);
  std::vector<std::string> lodgers;
  for (const Json& h : cat().table("HOME_EVENTS")) lodgers.push_back(get_str(h, "cid"));
  EXPECT_EQ(lodgers, kNine);
  std::vector<std::string> gates;
  const Json& gate = cat().table("COMPANION_LATE_GATE");
  for (auto it = gate.begin(); it != gate.end(); ++it) gates.push_back(it.key());
  EXPECT_EQ(gates, kNine);
  // The frontier companions as tabled.
  const Json& hui = cat().companion("hui_ran");
  EXPECT_EQ(get_str(hui, "art"), "一盏孤灯");
  EXPECT_EQ(util::at(hui, "cond"), Json::parse(R"([["flag", "sbs8_done", 1], ["favor", "hui_ran", 30]])"));
  EXPECT_EQ(util::at(hui, "passive"), Json::parse(R"({"hp_regen": 3, "dmg_reduce": 0.03})"));
  const Json& lin = cat().companion("tuoba_lin");
  EXPECT_EQ(get_str(lin, "recruit"), "冰河渡·替她把那本旧账算一次");
  EXPECT_EQ(util::at(lin, "passive"), Json::parse(R"({"mp_regen": 3, "travel": -1})"));
}

TEST(ContentBonds, ThePoolsHoldEachStoryEventAtItsOwnPlaceOnce) {
  // The whole pool is compared, so an event put in the wrong place fails as surely as a missing
  // one.
  EXPECT_EQ(get_list(cat().node("jiang_lake"), "pool"),
            Json::parse(R"(["h4_lake_dive", "s15_smuggler_den", "cca_aqiao1", "cca_aqiao2", "ji_serpent_lair"])"));
  EXPECT_EQ(get_list(cat().node("jiang_dock"), "pool"),
            Json::parse(R"(["j1_arrive", "s9_jiang_smuggle", "r5_rain_boat", "ccc_lu2", "ji_raider_dock"])"));
  const Json& inn = get_list(cat().node("inn"), "pool");
  // With fewer than two entries, size() - 2 in the next check would wrap round, since size() is
  // unsigned.
  ASSERT_GE(inn.size(), 2u);
  EXPECT_EQ(inn[inn.size() - 2], "baiju_case");
  EXPECT_EQ(inn.back(), "ccg_qz2");
  for (const char* table : {"EVENTS_C3", "EVENTS_COMP2", "EVENTS_ECHO"})
    for (const Json& ev : cat().table(table)) {
      // The link is held at both ends: the event names its node, and that node's pool must list
      // the event.
      const Json& pool = get_list(cat().node(get_str(ev, "node")), "pool");
      EXPECT_NE(std::find(pool.begin(), pool.end(), util::at(ev, "id")), pool.end()) << get_str(ev, "id");
    }
  for (const Json& n : cat().table("NODES")) {
    // A fresh set for each node: an id may stand in the pools of two places but not twice in one.
    // insert().second turns false at the first repeat.
    std::set<std::string> seen;
    for (const Json& id : get_list(n, "pool"))
      EXPECT_TRUE(seen.insert(util::to_text(id)).second) << get_str(n, "id") << " " << id;
  }
}

TEST(ContentBonds, TalkGroupsStandInTheirOrder) {
  const Json& add = cat().table("TALKS_ADD");
  const Json& add2 = cat().table("TALKS_ADD2");
  // 苏晚晴: her two closing groups, the four retold ones, her default, her own two.
  const std::vector<std::string> su = talk_conds("su_wanqing");
  // 2 added, 4 retold, 1 default and 2 of her own make 9. The assertion also comes before the
  // iterator arithmetic and the fixed indexes below, which need that many entries.
  ASSERT_EQ(su.size(), 9u);
  EXPECT_EQ(std::vector<std::string>(su.begin(), su.begin() + 2), conds_of(util::at(add2, "su_wanqing")));
  // The quotes belong to the search, so a longer flag name that merely contains c3 does not match.
  for (size_t i = 2; i < 6; ++i) EXPECT_NE(su[i].find("\"c3\""), std::string::npos) << su[i];
  EXPECT_EQ(su[6], "\"default\"");
  // 石三娘: the four groups of her northern story first, in their order.
  const std::vector<std::string> san = talk_conds("sanniang");
  ASSERT_GE(san.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(san.begin(), san.begin() + 4), conds_of(util::at(add, "sanniang")));
  // 拓跋琳: her three, then the three retold groups.
  const std::vector<std::string> lin = talk_conds("tuoba_lin");
  ASSERT_GE(lin.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(lin.begin(), lin.begin() + 3), conds_of(util::at(add, "tuoba_lin")));
  for (size_t i = 3; i < 6; ++i) EXPECT_NE(lin[i].find("l_end"), std::string::npos) << lin[i];
  // 陆川: his two closing groups ahead of the ones that answer the assembly's end.
  const std::vector<std::string> lu = talk_conds("lu");
  ASSERT_GE(lu.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(lu.begin(), lu.begin() + 2), conds_of(util::at(add2, "lu")));
  EXPECT_NE(lu[2].find("mengzhu"), std::string::npos) << lu[2];
  EXPECT_NE(lu[3].find("shadow"), std::string::npos) << lu[3];
  // Every added group says exactly three lines.
  for (const Json* t : {&add, &add2})
    for (auto it = t->begin(); it != t->end(); ++it)
      for (const Json& g : it.value()) EXPECT_EQ(get_list(g, "lines").size(), 3u) << it.key();
}

TEST(ContentBonds, EachChainStageAppliesItsEffectsInTheirOrder) {
  struct Case {
    const char* event;
    // Counted from zero; the failure message adds one, so option 0 of cca_aqiao2 is reported as
    // #1.
    size_t option;
    const char* effects;
  };
  // Where a fight is among the effects here, combat stands last, behind the experience, flags and
  // favour of the same option.
  const Case cases[] = {
      {"cca_aqiao2", 0,
       R"([["exp", 460], ["money", 340], ["flag", "z_aqiao_2", 1], ["flag", "z_aqiao_hole", "fight"], ["favor", "a_qiao", 16],
           ["world", "demon", -4], ["combat", "mojiao_boat", "event"]])"},
      {"ccb_su3", 1,
       R"([["exp", 480], ["money", 380], ["flag", "z_su_3", 1], ["flag", "z_su_end", "qingzhou"], ["flag", "s_su_close", 1],
           ["favor", "su_wanqing", 12], ["item", "huanhua_zan", 1], ["world", "peace", 3]])"},
      {"ccc_lu1", 1,
       R"([["exp", 380], ["money", 280], ["flag", "z_lu_1", 1], ["flag", "z_lu_way", "see"], ["favor", "lu", 10],
           ["world", "peace", 2], ["world", "fame", 2]])"},
      {"ccd_liu2", 2,
       R"([["exp", 480], ["money", 320], ["flag", "z_liu_2", 1], ["flag", "z_liu_paper", "burn"], ["favor", "liu", 12],
           ["world", "demon", -3], ["combat", "assasin", "event"]])"},
      {"cce_tie1b", 0,
       R"([["exp", 380], ["money", 260], ["flag", "z_tie_1", 1], ["flag", "z_tie_blade", "deep"], ["favor", "tie", 14],
           ["world", "peace", 3]])"},
      {"ccf_jiang3", 0,
       R"([["exp", 620], ["money", 460], ["flag", "z_jiang_three", 1], ["flag", "s_jiang_close", 1], ["favor", "a_qiao", 8],
           ["favor", "su_wanqing", 8], ["favor", "lu", 8], ["world", "peace", 6], ["world", "fame", 4]])"},
      {"sbc8_hui", 0,
       R"([["exp", 420], ["money", 340], ["flag", "z_hui_2", 1], ["flag", "z_hui_ledger", "court"], ["favor", "hui_ran", 12],
           ["world", "court", 6], ["item", "shisui", 1], ["combat", "mo_shi_sb", "event"]])"},
      {"sbc11_sanniang", 2,
       R"([["exp", 460], ["money", 340], ["flag", "s_sanniang_close", 1], ["flag", "z_san_end", "keep"], ["favor", "sanniang", 16],
           ["world", "fame", 4], ["item", "yeyu_deng", 1]])"},
      {"sbc13_tuoba", 2,
       R"([["exp", 500], ["money", 360], ["flag", "z_tuoba_close", 1], ["flag", "z_tuoba_end", "both"], ["favor", "tuoba_lin", 16],
           ["world", "court", 3], ["world", "peace", 3], ["world", "fame", 3], ["item", "luotong", 2]])"},
      {"hy_hui_ran", 1,
       R"([["exp", 85], ["money", 70], ["flag", "home_hui_ran", 1], ["favor", "hui_ran", 10], ["item", "zizhu", 1]])"},
  };
  for (const Case& c : cases) {
    const Json& options = get_list(cat().event(c.event), "options");
    ASSERT_GT(options.size(), c.option) << c.event;
    // Arrays compare element by element, so two swapped effects fail even though the same things
    // are given.
    EXPECT_EQ(util::at(options[c.option], "effects"), Json::parse(c.effects)) << c.event << " #" << c.option + 1;
  }
  // 铁横江's first stage: three rows of one name that differ only in their gate and prose.
  const Json& leverage = cat().event("cce_tie1");
  for (const char* id : {"cce_tie1r", "cce_tie1b"}) {
    const Json& row = cat().event(id);
    EXPECT_EQ(get_str(row, "name"), "刀柄上的名字·磨平");
    // The first option of cce_tie1b is pinned in the cases above, and through this equality so are
    // those of cce_tie1 and cce_tie1r. A change to the options has to show in all three rows.
    EXPECT_EQ(util::at(row, "options"), util::at(leverage, "options")) << id;
    EXPECT_NE(util::at(row, "text"), util::at(leverage, "text")) << id;
  }
}

TEST(ContentBonds, IdleAndLateLinesCoverEveryDayWithinTheirLengths) {
  struct Table {
    const char* name;
    // companions is the number of rows; lo and hi bound a line's characters, both ends included.
    size_t companions, lo, hi;
  };
  const Table tables[] = {
      {"COMPANION_LINES", 7, 12, 29}, {"COMPANION_LINES_SB", 2, 18, 35}, {"COMPANION_LINES_LATE", 9, 16, 34}};
  for (const Table& t : tables) {
    // tables() is read here rather than table(): this COMPANION_LINES holds 7 companions, where
    // table() gives the merged 9, the other 2 standing in COMPANION_LINES_SB with limits of their
    // own.
    const Json& rows = cat().tables()[t.name];
    ASSERT_EQ(rows.size(), t.companions) << t.name;
    for (auto it = rows.begin(); it != rows.end(); ++it) {
      std::vector<std::string> keys;
      for (auto k = it.value().begin(); k != it.value().end(); ++k) {
        keys.push_back(k.key());
        const size_t n = chars_of(util::to_text(k.value()));
        EXPECT_TRUE(n >= t.lo && n <= t.hi) << t.name << " " << it.key() << " " << k.key() << ": " << n;
      }
      EXPECT_EQ(keys, kLineKeys) << t.name << " " << it.key();
    }
  }
  // The merged table this time, so the frontier companions have an everyday line to be compared
  // with.
  const Json& base = cat().table("COMPANION_LINES");
  const Json& late = cat().table("COMPANION_LINES_LATE");
  for (const std::string& c : kNine) {
    std::set<std::string> seen;
    for (const std::string& k : kLineKeys) {
      const std::string line = get_str(get_map(late, c), k);
      // A late line must differ from the everyday line of the same key, and the set keeps the nine
      // late lines of one companion distinct; two companions may share a line as far as this test
      // goes.
      EXPECT_NE(line, get_str(get_map(base, c), k)) << c << " " << k;
      EXPECT_TRUE(seen.insert(line).second) << c << " " << k;
    }
  }
}

TEST(ContentBonds, StoryTextsKeepTheirForms) {
  // Two paragraphs and three options for every stage, gathering and wrap-up.
  for (const char* table : {"EVENTS_C3", "EVENTS_COMP2", "EVENTS_ECHO"})
    for (const Json& ev : cat().tables()[table]) {
      EXPECT_EQ(get_list(ev, "text").size(), 2u) << get_str(ev, "id");
      EXPECT_EQ(get_list(ev, "options").size(), 3u) << get_str(ev, "id");
      std::set<std::string> labels;
      for (const Json& o : get_list(ev, "options")) labels.insert(get_str(o, "text"));
      // The set drops repeats, so three entries mean three different labels; two alike would leave
      // 2.
      EXPECT_EQ(labels.size(), 3u) << get_str(ev, "id");
    }
  // Lodging scenes: "晨课·" and the name, two paragraphs (three for the frontier) of 31 to 48.
  for (const Json& h : cat().table("HOME_EVENTS")) {
    const std::string cid = get_str(h, "cid");
    EXPECT_EQ(get_str(h, "name"), "晨课·" + get_str(cat().companion(cid), "name"));
    const size_t paras = cid == "tuoba_lin" || cid == "hui_ran" ? 3u : 2u;
    ASSERT_EQ(get_list(h, "text").size(), paras) << cid;
    for (const Json& p : get_list(h, "text")) {
      const size_t n = chars_of(util::to_text(p));
      EXPECT_TRUE(n >= 31 && n <= 48) << cid << ": " << n;
    }
    for (const Json& o : get_list(h, "options")) {
      const Json& fx = get_list(o, "effects");
      // The next two checks index entries 2 and 3. hy_hui_ran above shows the order: exp, money,
      // flag, favor, with a gift allowed after them.
      ASSERT_GE(fx.size(), 4u) << cid;
      // The mark is built from the companion's id, so the scene of hui_ran writes home_hui_ran,
      // and it has to be written whichever answer is chosen.
      EXPECT_EQ(fx[2], Json::array({"flag", "home_" + cid, 1})) << cid;
      EXPECT_EQ(fx[3][1], cid) << cid;
    }
  }
  const Json& lodge = cat().table("HOME_LODGE");
  const std::string slot = get_str(lodge, "slot_desc");
  EXPECT_NE(slot.find("六"), std::string::npos);
  EXPECT_NE(slot.find("十二"), std::string::npos);
  const std::string perk = get_str(lodge, "perk_desc");
  EXPECT_NE(perk.find("内力"), std::string::npos);
  EXPECT_NE(perk.find("气血"), std::string::npos);
  EXPECT_NE(get_str(lodge, "ev_perk_desc").find("百分之一"), std::string::npos);
}

// A description names 气血 or 内力 only where some rule reads that figure of a worn item: none
// reads a worn item's 气血, and 内力 only through the maximum it raises.
TEST(ContentBonds, GearDescriptionsPromiseOnlyWhatARuleReads) {
  // An empty set means no effect key permits the word, so 气血 is refused in the description of
  // every piece of gear; 内力 is allowed to an item whose fx holds mp_max.
  const std::map<std::string, std::set<std::string>> read_by = {{"气血", {}}, {"内力", {"mp_max"}}};
  int gear = 0;
  for (const Json& item : cat().table("ITEMS")) {
    if (get_str(item, "type") != "装备") continue;
    ++gear;
    std::set<std::string> keys;
    for (const Json& fx : get_list(item, "fx"))
      if (fx.is_array() && !fx.empty()) keys.insert(util::to_text(fx[0]));
    for (const auto& [word, read] : read_by) {
      bool counted = false;
      for (const std::string& k : read) counted = counted || keys.count(k);
      if (!counted) {
        EXPECT_EQ(get_str(item, "desc").find(word), std::string::npos) << get_str(item, "id") << " promises " << word;
      }
    }
  }
  // Were the type label renamed, the loop would skip every item and pass without checking
  // anything; this floor makes that visible.
  EXPECT_GE(gear, 15);
}

}  // namespace yc::test
