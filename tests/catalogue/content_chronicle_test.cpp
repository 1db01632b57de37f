// The chronicle tables as the rules and the self-check read them: the echoes and verdicts with
// their branches and lengths, the eight clues wired to their events, the case with its item, and
// the retold tales, whose events carry the tea-house lines as their text. Lengths count every
// character, punctuation included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/data.h"
#include "catalogue_fixture.h"
#include "util/json.h"
#include "util/text.h"

namespace yc::test {

using test::cat;
using util::get_list;
using util::get_map;
using util::get_str;

namespace {

// Takes a Json value rather than a string, so entries of a list can be passed as they are. A
// Chinese character counts as 1, not as its three UTF-8 bytes.
size_t chars(const Json& text) { return util::to_u32(util::to_text(text)).size(); }

// The characters of a text once its leading and trailing blanks and line breaks are gone.
size_t trimmed_chars(const Json& text) {
  const std::string s = util::to_text(text);
  const size_t a = s.find_first_not_of(" \t\n"), b = s.find_last_not_of(" \t\n");
  // Empty or all-blank text has no first character to find, and npos must be caught before the
  // subtraction. Otherwise a and b are byte positions: two spaces, ab and a line break give a = 2,
  // b = 3, and substr(2, 2) leaves 2 characters. Cutting at ASCII blanks cannot split a UTF-8
  // character.
  return a == std::string::npos ? 0 : util::to_u32(s.substr(a, b - a + 1)).size();
}

// One region and the earlier story it looks back on: from is the flag that holds how that story
// ended, and branches are the values looked for here. 江南 thus reads c3, which the options of
// m5_final_duel write.
struct Region {
  const char* name;
  const char* from;
  std::vector<std::string> branches;
  size_t tea;
  const char* who;
};
// Shared by the echo and the retelling tests, so a branch added to a region has to arrive in both
// tables at once.
const Region REGIONS[] = {
    {"江南", "c3", {"join", "flee", "swap", "strike"}, 3, "su_wanqing"},
    {"中原", "j_end", {"mengzhu", "shadow"}, 2, "lu"},
    {"塞北", "l_end", {"inherit", "burn", "open"}, 2, "tuoba_lin"},
};

}  // namespace

TEST(ContentChronicle, EchoesTellThreeLinesABranchAndTwoLooseOnes) {
  const Json& echoes = cat().table("ECHOES");
  EXPECT_EQ(test::field_names(echoes), (std::vector<std::string>{"江南", "中原", "塞北"}));
  for (const Region& r : REGIONS) {
    const Json& row = get_map(echoes, r.name);
    EXPECT_EQ(get_str(row, "from"), r.from) << r.name;
    // The names are compared as a list in sequence, so the branches must stand in the order given
    // in REGIONS.
    EXPECT_EQ(test::field_names(get_map(row, "lines")), r.branches) << r.name;
    for (const std::string& b : r.branches) {
      const Json& lines = get_list(get_map(row, "lines"), b);
      EXPECT_EQ(lines.size(), 3u) << r.name << " " << b;
      for (const Json& l : lines) {
        EXPECT_TRUE(chars(l) >= 15 && chars(l) <= 39) << r.name << " " << b << ": " << l;
        // The count above includes blanks, so a line padded out with spaces could reach 15; this
        // asks for at least 6 characters once its ends are trimmed.
        EXPECT_GE(trimmed_chars(l), 6u) << l;
      }
    }
    const Json& loose = get_list(row, "loose");
    EXPECT_EQ(loose.size(), 2u) << r.name;
    for (const Json& l : loose) EXPECT_TRUE(chars(l) >= 15 && chars(l) <= 39) << r.name << ": " << l;
  }
}

TEST(ContentChronicle, EachStandingHasAHighAMiddleAndALowSentence) {
  const Json& lines = cat().table("WORLD_LINES");
  EXPECT_EQ(test::field_names(lines), (std::vector<std::string>{"demon", "court", "sect", "peace", "fame"}));
  for (auto it = lines.begin(); it != lines.end(); ++it) {
    EXPECT_EQ(test::field_names(it.value()), (std::vector<std::string>{"high", "mid", "low"})) << it.key();
    for (auto b = it.value().begin(); b != it.value().end(); ++b)
      EXPECT_TRUE(chars(b.value()) >= 12 && chars(b.value()) <= 20) << it.key() << " " << b.key() << ": " << b.value();
  }
}

TEST(ContentChronicle, TheEightCluesComeFromTheOptionsOfTheirOwnEvents) {
  // text is left out of the projection and held to a length further down, so its wording may
  // change without touching this list.
  EXPECT_EQ(test::projected(cat().table("CLUES"), {"id", "name", "region", "from", "note"}), test::lines_of(R"([
    {"id": "clue_q1", "name": "刀口上的名单", "region": "青州", "from": "m4_temple_list", "note": "破庙名单"},
    {"id": "clue_q2", "name": "白菊是从江南来的", "region": "青州", "from": "s6_liu_secret", "note": "白菊心事"},
    {"id": "clue_j1", "name": "船底的凿痕", "region": "江南", "from": "j4_boat_secret", "note": "乌篷船底"},
    {"id": "clue_j2", "name": "账上的一笔白", "region": "江南", "from": "s15_smuggler_den", "note": "漕帮账房"},
    {"id": "clue_z1", "name": "卷宗第十七页", "region": "中原", "from": "z3_zhensi", "note": "卷宗第十七页"},
    {"id": "clue_z2", "name": "四枚指印", "region": "中原", "from": "zs1_old_file", "note": "旧卷宗"},
    {"id": "clue_b1", "name": "冰渠下的口信", "region": "塞北", "from": "sb4_bing", "note": "冰河渡的口信"},
    {"id": "clue_b2", "name": "墙上抹掉的两个字", "region": "塞北", "from": "sbh3_wall", "note": "墙的另一面"}])"));
  for (const Json& c : cat().table("CLUES")) {
    const std::string id = get_str(c, "id");
    EXPECT_TRUE(chars(get_str(c, "text")) >= 33 && chars(get_str(c, "text")) <= 47) << id;
    const Json& ev = cat().event(get_str(c, "from"));
    // An unknown id gives an empty event. Stopping here keeps a wrong from from showing up as a
    // name mismatch, and a loop over no options from passing unseen.
    ASSERT_FALSE(ev.empty()) << id;
    EXPECT_EQ(get_str(ev, "name"), get_str(c, "note")) << id;
    for (const Json& o : get_list(ev, "options")) {
      // Starts afresh for each option, since every answer has to record the clue: in
      // m4_temple_list all three options carry ["flag", "clue_q1", 1], so no choice loses it.
      bool records = false;
      for (const Json& e : get_list(o, "effects")) records = records || e == Json::array({"flag", id, 1});
      EXPECT_TRUE(records) << id << ": " << get_str(o, "text");
    }
  }
}

TEST(ContentChronicle, TheCaseIsTheThreeParagraphsWithItsTwoSettlementsAndItsDrop) {
  EXPECT_EQ(cat().table("CASE_NEED"), 6);
  const Json& text = cat().table("CASE_TEXT");
  std::vector<size_t> sizes;
  for (const Json& p : text) sizes.push_back(chars(p));
  // Exact sizes, so adding one comma to a paragraph means changing its figure here.
  EXPECT_EQ(sizes, (std::vector<size_t>{20, 97, 84}));

  ASSERT_EQ(cat().table("EVENTS_CASE").size(), 1u);
  const Json& ev = cat().table("EVENTS_CASE")[0];
  EXPECT_EQ(test::field_names(ev), (std::vector<std::string>{"once", "id", "name", "chain", "node", "flag_req",
                                                             "flag_not", "text", "options"}));
  EXPECT_EQ(
      test::projected(Json::array({ev}), {"once", "id", "name", "chain", "node", "flag_req", "flag_not"}),
      test::lines_of(R"([{"once": true, "id": "baiju_case", "name": "白菊旧案", "chain": "暗线·白菊旧案", "node": "inn",
                                "flag_req": [["flag", "baiju_ready", 1]], "flag_not": ["baiju_done"]}])"));
  // The paragraphs are found both under CASE_TEXT and in the event, and the two have to stay
  // equal.
  EXPECT_EQ(get_list(ev, "text"), text);
  // Both answers write baiju_done, with the value spread or kept, and the row's flag_not names
  // that flag, so either one closes the case.
  EXPECT_EQ(test::projected(get_list(ev, "options"), {"text", "cond", "effects"}), test::lines_of(R"([
    {"text": "写下来，散给江湖", "cond": [], "effects": [["exp", 900], ["money", 420], ["item", "baijulu", 2],
      ["flag", "baiju_done", "spread"], ["flag", "baiju_case", 1], ["world", "fame", 10], ["world", "peace", 8], ["world", "court", -10]]},
    {"text": "收进袖里，等一个时候", "cond": [], "effects": [["exp", 900], ["money", 700], ["item", "baijulu", 2],
      ["flag", "baiju_done", "kept"], ["flag", "baiju_case", 1], ["world", "court", 6], ["world", "fame", -4]]}])"));

  EXPECT_EQ(test::projected(cat().table("ITEMS_RT"),
                            {"id", "name", "quality", "type", "slot", "fx", "use", "price", "source"}),
            test::lines_of(R"([{"id": "baijulu", "name": "白菊露", "quality": "稀有", "type": "丹药", "slot": "",
                                "fx": [["mp", 120], ["hp", 60]], "use": "any", "price": 360, "source": "白菊旧案·并案"}])"));
  const std::string desc = get_str(cat().table("ITEMS_RT")[0], "desc");
  // The description spells out the two amounts in fx, 120 of mp and 60 of hp, so figures and
  // wording change together.
  EXPECT_NE(desc.find("一百二十点内力"), std::string::npos) << desc;
  EXPECT_NE(desc.find("六十点气血"), std::string::npos) << desc;
}

TEST(ContentChronicle, EachRegionRetellsEveryBranchInTheTeaHouseTheHallAndOnePersonsWords) {
  const Json& retold = cat().table("RETOLD");
  EXPECT_EQ(test::field_names(retold), (std::vector<std::string>{"江南", "中原", "塞北"}));
  for (const Region& r : REGIONS) {
    const Json& row = cat().retold(r.name);
    EXPECT_EQ(test::field_names(row), (std::vector<std::string>{"from", "tea", "sect", "npc"})) << r.name;
    EXPECT_EQ(get_str(row, "from"), r.from);
    EXPECT_EQ(get_str(get_map(row, "npc"), "who"), r.who);
    EXPECT_FALSE(cat().npc(r.who).empty()) << r.who;
    EXPECT_EQ(test::field_names(get_map(row, "tea")), r.branches) << r.name;
    EXPECT_EQ(test::field_names(get_map(row, "sect")), r.branches) << r.name;
    EXPECT_EQ(test::field_names(get_map(get_map(row, "npc"), "lines")), r.branches) << r.name;
    for (const std::string& b : r.branches) {
      EXPECT_EQ(get_list(get_map(row, "tea"), b).size(), r.tea) << r.name << " " << b;
      // sect holds a single text for a branch, where tea and the person's lines hold lists, hence
      // a character count here instead of a number of lines.
      const size_t remark = chars(util::at(get_map(row, "sect"), b));
      EXPECT_TRUE(remark >= 35 && remark <= 55) << r.name << " " << b << ": " << remark;
      EXPECT_EQ(get_list(get_map(get_map(row, "npc"), "lines"), b).size(), 2u) << r.name << " " << b;
    }
  }
  // 青州 has no row in RETOLD, and asking for it must give an empty value.
  EXPECT_TRUE(cat().retold("青州").empty());
}

TEST(ContentChronicle, TheNineTalesStandAtTheRegionsInnsWithTheirTwoWaysOfListening) {
  struct Tale {
    const char* id;
    const char* name;
    const char* node;
    const char* from;
    const char* branch;
    const char* region;
    // Shared by the tales of one region: the options write it and flag_not reads it, so hearing
    // one tale there closes its siblings.
    const char* done;
  };
  const Tale tales[] = {
      {"rt_jiang_join", "说书人·青州那一夜", "jiang_market", "c3", "join", "江南", "rt_jiang_done"},
      {"rt_jiang_flee", "说书人·青州那一夜", "jiang_market", "c3", "flee", "江南", "rt_jiang_done"},
      {"rt_jiang_swap", "说书人·青州那一夜", "jiang_market", "c3", "swap", "江南", "rt_jiang_done"},
      {"rt_jiang_strike", "说书人·青州那一夜", "jiang_market", "c3", "strike", "江南", "rt_jiang_done"},
      {"rt_zy_mengzhu", "茶博士·江南那一场", "tianjie", "j_end", "mengzhu", "中原", "rt_zy_done"},
      {"rt_zy_shadow", "茶博士·江南那一场", "tianjie", "j_end", "shadow", "中原", "rt_zy_done"},
      {"rt_sb_inherit", "驿火·中原那一口棺", "daihai", "l_end", "inherit", "塞北", "rt_sb_done"},
      {"rt_sb_burn", "驿火·中原那一口棺", "daihai", "l_end", "burn", "塞北", "rt_sb_done"},
      {"rt_sb_open", "驿火·中原那一口棺", "daihai", "l_end", "open", "塞北", "rt_sb_done"},
  };
  // The options hang on the region alone, so its tales share one pair; the four of 江南 differ in
  // gate and text.
  const char* options = R"({
    "江南": [{"text": "添一碗茶，再问一句", "cond": [], "effects": [["money", -20], ["exp", 60], ["flag", "rt_jiang_done", 1], ["world", "fame", 2]]},
             {"text": "把话记下，起身走", "cond": [], "effects": [["exp", 40], ["flag", "rt_jiang_done", 1]]}],
    "中原": [{"text": "把茶钱压在碗底，问下去", "cond": [], "effects": [["money", -30], ["exp", 90], ["flag", "rt_zy_done", 1], ["world", "fame", 2]]},
             {"text": "笑一笑，不再接话", "cond": [], "effects": [["exp", 60], ["flag", "rt_zy_done", 1]]}],
    "塞北": [{"text": "往火里添一把柴，接着听", "cond": [], "effects": [["exp", 120], ["flag", "rt_sb_done", 1], ["world", "fame", 2]]},
             {"text": "拢了拢衣襟，出门去看雪", "cond": [], "effects": [["exp", 80], ["flag", "rt_sb_done", 1], ["world", "peace", 2]]}]})";
  const Json ways = Json::parse(options);
  const Json& rows = cat().table("EVENTS_RT");
  // One tale for each branch of each region: 4 + 2 + 3. It must hold before the loop, which
  // indexes tales by row.
  ASSERT_EQ(rows.size(), std::size(tales));
  for (size_t i = 0; i < rows.size(); ++i) {
    const Tale& t = tales[i];
    const Json& ev = rows[i];
    EXPECT_EQ(test::field_names(ev), (std::vector<std::string>{"once", "id", "name", "chain", "node", "flag_req",
                                                               "flag_not", "text", "options"}))
        << t.id;
    // The right side is dumped text, so its keys must be listed in the order of the projection.
    // The gate asks for the branch itself: rt_jiang_flee opens on c3 being flee.
    EXPECT_EQ(test::projected(Json::array({ev}), {"once", "id", "name", "chain", "node", "flag_req", "flag_not"})[0],
              Json({{"once", true},
                    {"id", t.id},
                    {"name", t.name},
                    {"chain", "暗线·复述"},
                    {"node", t.node},
                    {"flag_req", Json::array({Json::array({"flag", t.from, t.branch})})},
                    {"flag_not", Json::array({t.done})}})
                  .dump());
    EXPECT_EQ(get_str(cat().node(t.node), "type"), "客栈") << t.id;
    // The event must carry the tea lines of RETOLD word for word: rt_sb_burn has what 塞北 holds
    // under tea, burn.
    EXPECT_EQ(get_list(ev, "text"), get_list(get_map(cat().retold(t.region), "tea"), t.branch)) << t.id;
    EXPECT_EQ(get_list(ev, "options"), ways[t.region]) << t.id;
  }
}

}  // namespace yc::test
