// The run's memory: the log and chronicle with their caps, the world standings with their bases
// and bands, clues and the case, retellings, region echoes and companion bonds.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "rules/story_memory.h"
#include "rules_fixture.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::test {

using namespace yc::rules;

namespace {

// Rows the game does not ship: an echo branch without lines, and the companions' gates.
const Data& story_data() {
  // Held in a static, so the data is built once and the reference returned stays valid for the
  // rest of the program. 中原 has a branch whose list is empty beside loose lines that are not, and
  // "tie" has a gate but no NPC row.
  static const std::unique_ptr<Data> d = test::shipped_with(Json::parse(R"({
    "ECHOES": {"中原": {"from": "j_end", "lines": {"mengzhu": []}, "loose": ["洛水东流，一路黄土。"]}},
    "COMPANION_LATE_GATE": {"a_qiao": "s_aqiao_close", "aman": "s_aman_close", "tie": "s_tie_close"},
    "NPCS": [{"id": "a_qiao", "name": "阿乔"}, {"id": "aman", "name": "阿蛮"}]
  })"));
  return *d;
}

// The texts of a list of the shipped chronicle tables.
std::vector<std::string> shipped_texts(const Json& list) {
  // Expected texts are read from the shipped tables, so rewording a line in the data does not
  // break these tests.
  std::vector<std::string> out;
  for (const Json& l : list) out.push_back(l.get<std::string>());
  return out;
}
const Json& echo_of(const char* region) { return util::get_map(test::shipped().table("ECHOES"), region); }
std::vector<std::string> echo_lines(const char* region, const char* branch) {
  return shipped_texts(util::get_list(util::get_map(echo_of(region), "lines"), branch));
}
std::vector<std::string> echo_loose(const char* region) {
  return shipped_texts(util::get_list(echo_of(region), "loose"));
}
// Finds the sentence for one standing and band, to compare with what world_band picks.
std::string verdict(const char* key, const char* band) {
  return util::get_str(util::get_map(test::shipped().table("WORLD_LINES"), key), band);
}

}  // namespace

TEST(StoryLog, KeepsTheLast120Lines) {
  test::Bench b;
  auto run = b.run();
  // One line more than the cap, so exactly the first is dropped.
  for (int i = 1; i <= 121; ++i) add_log(run, util::fmt("第%d行", i));
  auto log = b.log();
  ASSERT_EQ(log.size(), 120u);
  EXPECT_EQ(log.front(), "第2行");
  EXPECT_EQ(log.back(), "第121行");
  // The bench's own record of log calls is not capped and keeps all 121 lines.
  EXPECT_EQ(b.logged.size(), 121u);
  std::vector<std::string> want;
  // recent_log returns the last entries with the oldest first: 114 to 121 for a count of 8. Asking
  // for more than there are gives what there is.
  for (int i = 114; i <= 121; ++i) want.push_back(util::fmt("第%d行", i));
  EXPECT_EQ(recent_log(b.state, 8), want);
  EXPECT_EQ(recent_log(b.state, 500).size(), 120u);
  EXPECT_TRUE(recent_log(Json::object(), 8).empty());

  // Without a player neither the state nor the log callback is touched.
  test::Bench none(test::shipped(), Json::object());
  auto r2 = none.run();
  add_log(r2, "无人");
  EXPECT_TRUE(none.state.empty());
  EXPECT_TRUE(none.logged.empty());
}

// A list already far past its cap (as an old run held it) is cut to its cap by the next entry.
TEST(StoryLog, AnEntryAddedToAListFarPastItsCapCutsItOnce) {
  test::Bench b;
  auto run = b.run();
  Json log = Json::array(), chron = Json::array();
  for (int i = 0; i < 5000; ++i) {
    log.push_back(util::fmt("旧%d", i));
    chron.push_back(Json{{"k", "world"}, {"t", "旧"}, {"x", util::fmt("旧%d", i)}, {"d", 1}, {"reg", "青州"}});
  }
  // The long lists are written directly into the state, because adding the entries one by one
  // would apply the cap on the way.
  b.state["log"] = log;
  b.state["chron"] = chron;
  add_log(run, "新的一行");
  chron_add(run, "choice", "新", "新的一条");
  ASSERT_EQ(b.state["log"].size(), LOG_CAP);
  // One entry more makes 5001, and the last 120 of those begin at index 4881. A trim that removed
  // only one entry per addition would leave the list far above its cap.
  EXPECT_EQ(b.state["log"].front(), util::fmt("旧%d", 5000 - int(LOG_CAP) + 1));
  EXPECT_EQ(b.state["log"].back(), "新的一行");
  ASSERT_EQ(b.state["chron"].size(), CHRON_CAP);
  EXPECT_EQ(b.state["chron"].front()["x"], util::fmt("旧%d", 5000 - int(CHRON_CAP) + 1));
  EXPECT_EQ(b.state["chron"].back()["x"], "新的一条");
}

// An entry is a duplicate only if its kind, title and text all match. The second call repeats the
// first and is dropped; the third differs in text and the fourth in kind, so three entries remain.
TEST(Chronicle, RecordsOnceKeepsItsCapAndListsNewestFirst) {
  test::Bench b(test::shipped(), test::run_state(Json{{"day", 4}, {"pos", "jiang_dock"}}));
  auto run = b.run();
  chron_add(run, "choice", "破庙", "你选了「进去」。");
  chron_add(run, "choice", "破庙", "你选了「进去」。");
  EXPECT_EQ(chron_count(b.state), 1);
  chron_add(run, "choice", "破庙", "你选了「离开」。");
  chron_add(run, "meet", "破庙", "你选了「离开」。");
  EXPECT_EQ(chron_count(b.state), 3);
  EXPECT_EQ(chron_count(b.state, "choice"), 2);
  // The day and the region are taken from the state when the entry is made; the region follows
  // from the position, here jiang_dock in 江南.
  EXPECT_EQ(b.state["chron"][0],
            Json::parse(R"({"k": "choice", "t": "破庙", "x": "你选了「进去」。", "d": 4, "reg": "江南"})"));
  // Moving changes the region of later entries only.
  b.state["pos"] = "qingzhou";
  chron_add(run, "secret", "城中", "一句话");
  EXPECT_EQ(chron_list(b.state, "secret")[0]["reg"], "青州");

  // Entries are stored with the oldest first, so these 240 fill the cap and push out the four made
  // before them. chron_list turns the order round, which puts number 239 in front.
  for (int i = 0; i < 240; ++i) chron_add(run, "world", "世势", util::fmt("第%d条", i));
  ASSERT_EQ(b.state["chron"].size(), CHRON_CAP);
  EXPECT_EQ(chron_list(b.state)[0]["x"], "第239条");
  EXPECT_EQ(chron_list(b.state).back()["x"], "第0条");
  EXPECT_EQ(chron_count(b.state, "choice"), 0);

  EXPECT_EQ(chron_kind_name("bond"), "收束");
  EXPECT_EQ(chron_kind_name("clue"), "线索");
  // An unknown kind is shown by its own key.
  EXPECT_EQ(chron_kind_name("odd"), "odd");
  EXPECT_TRUE(chron_list(Json::object()).empty());
  test::Bench none(test::shipped(), Json::object());
  auto r2 = none.run();
  chron_add(r2, "choice", "a", "b");
  EXPECT_TRUE(none.state.empty());
}

TEST(WorldStandings, ClampBaseDeltaAndBands) {
  test::Bench b;
  EXPECT_EQ(world(b.state, "fame"), 30);
  // A standing that the state does not hold reads as 50, the middle of the range from 0 to 100.
  EXPECT_EQ(world(Json::object(), "fame"), 50);
  set_world(b.state, "fame", 130);
  EXPECT_EQ(world(b.state, "fame"), 100);
  set_world(b.state, "fame", -5);
  EXPECT_EQ(world(b.state, "fame"), 0);

  set_world(b.state, "court", 44);
  // This read also writes: it stores 44 as the base. It has to come before the next change,
  // because a base first taken at 50 would make the difference 0 and not 6.
  EXPECT_EQ(world_base(b.state, "court"), 44);  // a missing base is taken from now
  set_world(b.state, "court", 50);
  EXPECT_EQ(world_delta(b.state, "court"), 6);
  // A base stored as a floating number is accepted, and the difference is still whole: 50 − 60 =
  // -10.
  b.state["world_base"]["demon"] = 60.0;
  EXPECT_EQ(world_delta(b.state, "demon"), -10);

  EXPECT_EQ(world_name("peace"), "百姓安定");
  EXPECT_EQ(world_name("luck"), "luck");
}

// Every standing reads its shipped verdict by band: 68 and above high, 32 and below low.
TEST(WorldStandings, EachStandingReadsItsVerdictByBand) {
  // The values sit on both sides of each limit, so a boundary moved by one is noticed.
  struct {
    int64_t v;
    const char* band;
  } bands[] = {{100, "high"}, {68, "high"}, {67, "mid"}, {33, "mid"}, {32, "low"}, {0, "low"}};
  test::Bench b;
  for (const WorldKey& k : WORLD_KEYS) {
    const std::string key(k.key);
    // Collects the different sentences. Six values must give three, which fails if two bands of a
    // standing share the same text.
    std::set<std::string> seen;
    for (const auto& c : bands) {
      set_world(b.state, key, c.v);
      const std::string line = world_band(b.state, test::shipped(), key);
      EXPECT_EQ(line, verdict(key.c_str(), c.band)) << key << " " << c.v;
      EXPECT_FALSE(line.empty()) << key << " " << c.v;
      seen.insert(line);
    }
    EXPECT_EQ(seen.size(), 3u) << key << ": three bands, three sentences";
    // Erased only after the six values were tried; the missing standing then falls into the middle
    // band.
    b.state["world"].erase(key);
    EXPECT_EQ(world_band(b.state, test::shipped(), key), verdict(key.c_str(), "mid")) << key << " unset reads 50";
  }
  // An unknown standing has no verdict, and the result is empty.
  EXPECT_EQ(world_band(b.state, test::shipped(), "luck"), "");
}

TEST(Clues, SixMakeTheCaseReadyOnce) {
  test::Bench b;
  auto run = b.run();
  // Five clues are one short of the six needed, and the unrelated flag must not be counted as the
  // sixth.
  for (const char* id : {"clue_q1", "clue_q2", "clue_j1", "clue_j2", "clue_z1"}) b.state["flags"][id] = 1;
  b.state["flags"]["unrelated"] = 1;
  case_check(run);
  EXPECT_FALSE(b.state["flags"].contains("baiju_ready"));
  EXPECT_EQ(clues_count(b.state, test::shipped()), 5);

  // The sixth clue is given the value 0 on purpose: a check for truth instead of presence would
  // miss it.
  b.state["flags"]["clue_b2"] = 0;  // held whatever the value
  EXPECT_TRUE(clue_got(b.state, "clue_b2"));
  EXPECT_EQ(clues_got(b.state, test::shipped()),
            (std::vector<std::string>{"clue_q1", "clue_q2", "clue_j1", "clue_j2", "clue_z1", "clue_b2"}));
  // Reaching six sets the ready flag, shows one toast, writes one chronicle entry and saves once.
  case_check(run);
  EXPECT_EQ(b.state["flags"]["baiju_ready"], 1);
  ASSERT_EQ(b.toasts.size(), 1u);
  EXPECT_EQ(b.toasts[0],
            std::make_pair(std::string("线索已足 6 片：找张客栈的桌子摊开看看。"), std::string("success")));
  EXPECT_EQ(chron_list(b.state, "clue")[0]["t"], "碎片够了");
  EXPECT_EQ(chron_list(b.state, "clue")[0]["x"], "手边凑齐 6 片线索，够摊满一张桌子。");
  EXPECT_EQ(b.saves, 1);

  // A seventh clue changes nothing more, because the ready flag is already set. Without that guard
  // each later clue would repeat the toast and the save.
  b.state["flags"]["clue_b1"] = 1;
  case_check(run);
  EXPECT_EQ(b.toasts.size(), 1u);
  EXPECT_EQ(b.saves, 1);

  test::Bench done(test::shipped());
  for (const Json& c : test::shipped().table("CLUES")) done.state["flags"][util::get_str(c, "id")] = 1;
  // A case already concluded is not opened again, even with the whole clue table held.
  done.state["flags"]["baiju_done"] = "spread";
  auto r2 = done.run();
  case_check(r2);
  EXPECT_FALSE(done.state["flags"].contains("baiju_ready"));
  EXPECT_EQ(case_need(test::shipped()), 6);
}

TEST(Retold, TheLatestFinishedRegionSpeaks) {
  // Looks up the expected remark in the data by region and by the outcome flag's value.
  auto remark = [](const char* region, const char* branch) {
    return util::get_str(util::get_map(test::shipped().retold(region), "sect"), branch);
  };
  // The outcome of a later region takes precedence: j_end and l_end both win over c3. Once such a
  // flag is set the choice is final, so a value without a remark gives an empty object and does
  // not fall back to the earlier region.
  struct {
    const char* flags;
    const char* region;  // "" for no remark
    const char* from;
    const char* branch;
  } cases[] = {
      {"{}", "", "", ""},
      {R"({"c3": "join"})", "江南", "c3", "join"},
      {R"({"c3": "strike", "l_end": "burn"})", "塞北", "l_end", "burn"},
      {R"({"c3": "join", "j_end": "shadow"})", "中原", "j_end", "shadow"},
      // The assembly won by the sword has no remark, and 江南 is not tried in its place.
      {R"({"c3": "swap", "j_end": "champion"})", "", "", ""},
      {R"({"c3": "swap", "l_end": "nothing_like_it"})", "", "", ""},
  };
  for (const auto& c : cases) {
    Json state = test::run_state(Json{{"flags", Json::parse(c.flags)}});
    const Json got = retold_latest(state, test::shipped());
    // An empty region string marks the cases in which nothing is said.
    if (!*c.region) {
      EXPECT_EQ(got, Json::object()) << c.flags;
      continue;
    }
    const std::string text = remark(c.region, c.branch);
    // Counted in code points, since 12 bytes of UTF-8 would be just four Chinese characters. The
    // lower bound also keeps an empty lookup from matching an equally empty result.
    EXPECT_GE(util::to_u32(text).size(), 12u) << c.flags;
    EXPECT_EQ(got, (Json{{"region", c.region}, {"from", c.from}, {"branch", c.branch}, {"text", text}})) << c.flags;
  }
}

TEST(Echoes, FirstEntryOfARegionTellsItsEcho) {
  // 青州 is already entered and 江南 is not, so standing at jiang_dock counts as a first entry.
  test::Bench b(test::shipped(),
                test::run_state(Json{
                    {"pos", "jiang_dock"}, {"entered", {{"青州", true}}}, {"flags", {{"c3", "join"}}}}));
  auto run = b.run();
  echoes_check(run);
  const std::vector<std::string> join = echo_lines("江南", "join");
  // The sizes 4 and 8 checked below rest on this count: a heading and three lines for each
  // telling.
  ASSERT_EQ(join.size(), 3u);
  std::vector<std::string> want = {"——【回响 · 江南】——"};
  want.insert(want.end(), join.begin(), join.end());
  EXPECT_EQ(b.log(), want);
  ASSERT_EQ(chron_count(b.state, "echo"), 1);
  EXPECT_EQ(chron_list(b.state, "echo")[0]["t"], "踏入江南");
  // The log gets the lines one by one, while the chronicle keeps them as a single entry joined by
  // line breaks, without the heading.
  EXPECT_EQ(chron_list(b.state, "echo")[0]["x"], util::join(join, "\n"));
  // The region is now marked as entered, so the second check is silent.
  echoes_check(run);
  EXPECT_EQ(b.log().size(), 4u);
  EXPECT_EQ(chron_count(b.state, "echo"), 1);

  // After a reload `entered` is reset: the log hears it again, the chronicle keeps one entry.
  b.state["entered"] = Json::object();
  // Forgetting the entry makes the echo sound again. The chronicle stays at one entry because
  // kind, title and text are the same as before.
  echoes_check(run);
  EXPECT_EQ(b.log().size(), 8u);
  EXPECT_EQ(chron_count(b.state, "echo"), 1);
}

// Which lines a first entry tells: the branch of the region's outcome flag, else its loose lines.
TEST(Echoes, TheOutcomeFlagChoosesTheBranchAndAnythingElseTheLooseLines) {
  // Each region listens to its own flag: 江南 to c3, 中原 to j_end and 塞北 to l_end. A value without a
  // branch, such as the misspelt one, leads to the loose lines, and so does a flag that belongs to
  // another region, as with daihai and j_end.
  struct {
    const char* pos;
    const char* flags;
    const char* region;
    const char* branch;  // "" for the loose lines
  } cases[] = {
      {"jiang_dock", "{}", "江南", ""},
      {"jiang_city", R"({"c3": "burn_hint_typo"})", "江南", ""},
      {"jiang_dock", R"({"c3": "strike"})", "江南", "strike"},
      {"luoshui", R"({"c3": "swap", "j_end": "champion"})", "中原", ""},
      {"luoshui", R"({"j_end": "shadow"})", "中原", "shadow"},
      {"daihai", R"({"l_end": "open"})", "塞北", "open"},
      {"daihai", R"({"j_end": "mengzhu"})", "塞北", ""},
  };
  for (const auto& c : cases) {
    test::Bench b(test::shipped(), test::run_state(Json{{"pos", c.pos}, {"flags", Json::parse(c.flags)}}));
    auto run = b.run();
    echoes_check(run);
    std::vector<std::string> want = {util::fmt("——【回响 · %s】——", c.region)};
    const std::vector<std::string> lines = *c.branch ? echo_lines(c.region, c.branch) : echo_loose(c.region);
    // Guards the expectation itself: if the data had no lines here, a heading alone would be
    // compared.
    ASSERT_FALSE(lines.empty()) << c.pos << " " << c.flags;
    want.insert(want.end(), lines.begin(), lines.end());
    EXPECT_EQ(b.log(), want) << c.pos << " " << c.flags;
    EXPECT_TRUE(b.state["entered"][c.region].get<bool>());
  }

  // 青州 has no echo; a branch without lines tells nothing. Both still mark the region.
  for (const char* pos : {"qingzhou", "luoshui"}) {
    // An empty branch is not the same as an absent one. 中原 has loose lines in this data, yet the
    // listed but empty "mengzhu" does not fall back to them, and not even the heading is logged.
    test::Bench b(story_data(), test::run_state(Json{{"pos", pos}, {"flags", {{"j_end", "mengzhu"}}}}));
    auto run = b.run();
    echoes_check(run);
    EXPECT_TRUE(b.state["entered"][node_region(story_data(), pos)].get<bool>()) << pos;
    EXPECT_TRUE(b.log().empty()) << pos;
    EXPECT_EQ(chron_count(b.state, "echo"), 0) << pos;
  }
}

TEST(Bonds, ClosedGatesAreRecordedOnce) {
  // The three gates differ in value: 1 closes the story, the text "flute" also closes it but is
  // reported as a warning, and 0 leaves it open, so "tie" gets no entry.
  test::Bench b(story_data(), test::run_state(Json{
                                  {"flags", {{"s_aqiao_close", 1}, {"s_aman_close", "flute"}, {"s_tie_close", 0}}}}));
  auto run = b.run();
  bonds_check(run);
  // Run twice to show that a recorded bond is not written again.
  bonds_check(run);
  Json bonds = chron_list(b.state, "bond");
  ASSERT_EQ(bonds.size(), 2u);
  // The list is newest first, so the bond recorded first, 阿乔, comes last.
  EXPECT_EQ(bonds[1]["t"], "阿乔");
  EXPECT_EQ(bonds[1]["x"], "羁绊收束：阿乔的这段路陪你走到了底。");
  EXPECT_EQ(bonds[0]["t"], "阿蛮");
  EXPECT_EQ(b.warned.count("s_aman_close"), 1u);

  // A companion without a gate never gets a bond entry.
  static const std::unique_ptr<Data> no_gates = test::shipped_with(Json{{"COMPANION_LATE_GATE", Json::object()}});
  test::Bench plain(*no_gates, test::run_state(Json{{"flags", {{"s_aqiao_close", 1}}}}));
  auto rp = plain.run();
  bonds_check(rp);
  EXPECT_EQ(chron_count(plain.state, "bond"), 0);

  // The shipped gate table: one closed story, one entry, however often the check runs.
  test::Bench shipped_gates(test::shipped(), test::run_state(Json{{"flags", {{"s_aqiao_close", 1}}}}));
  auto rs = shipped_gates.run();
  bonds_check(rs);
  bonds_check(rs);
  const Json shipped_bonds = chron_list(shipped_gates.state, "bond");
  ASSERT_EQ(shipped_bonds.size(), 1u);
  EXPECT_EQ(shipped_bonds[0]["t"], "阿乔");
}

// A place that is unknown or empty is put in 青州 just like one that has no region of its own, so
// callers get a usable region name for each of them.
TEST(Regions, PlacesWithoutARegionBelongToQingzhou) {
  EXPECT_EQ(node_region(test::shipped(), "jiang_city"), "江南");
  EXPECT_EQ(node_region(test::shipped(), "inn"), "青州");
  EXPECT_EQ(node_region(test::shipped(), "nowhere"), "青州");
  EXPECT_EQ(node_region(test::shipped(), ""), "青州");
}

}  // namespace yc::test
