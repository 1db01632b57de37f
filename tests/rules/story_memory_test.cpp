// The run's memory: the log and chronicle with their caps, the world standings with their bases
// and bands, clues and the case, retellings, region echoes and companion bonds.
#include <gtest/gtest.h>

#include <string>

#include "rules/story_memory.h"
#include "rules_fixture.h"
#include "util/fmt.h"

using namespace yc;
using namespace yc::core;

namespace {

const Data& story_data() {
  static const std::unique_ptr<Data> d = test::shipped_with(Json::parse(R"({
    "WORLD_LINES": {"fame": {"high": "名满江湖", "mid": "略有薄名", "low": "无人识得"}},
    "CLUES": [{"id": "clue_q1", "name": "刀口上的名单"}, {"id": "clue_q2", "name": "二"}, {"id": "clue_j1", "name": "三"},
              {"id": "clue_j2", "name": "四"}, {"id": "clue_z1", "name": "五"}, {"id": "clue_z2", "name": "六"},
              {"id": "clue_b1", "name": "七"}, {"id": "clue_b2", "name": "八"}],
    "CASE_NEED": 6,
    "RETOLD": {"江南": {"from": "c3", "sect": {"swap": "执事说你在青州换了一局棋。"}},
               "中原": {"from": "j_end", "sect": {"mengzhu": "执事说你在江南坐上了盟主之位。"}}},
    "ECHOES": {"江南": {"from": "c3", "lines": {"join": ["渡口的雾还没散。", "船家说青州那边换了天。", "你按了按刀柄。"]},
                        "loose": ["江风吹面。", "青州的事，还没个了断。"]},
               "中原": {"from": "j_end", "lines": {"mengzhu": []}, "loose": ["洛水东流。"]}},
    "COMPANION_LATE_GATE": {"a_qiao": "s_aqiao_close", "aman": "s_aman_close", "tie": "s_tie_close"},
    "NPCS": [{"id": "a_qiao", "name": "阿乔"}, {"id": "aman", "name": "阿蛮"}]
  })"));
  return *d;
}

}  // namespace

TEST(StoryLog, KeepsTheLast120Lines) {
  test::Bench b;
  auto run = b.run();
  for (int i = 1; i <= 121; ++i) add_log(run, util::fmt("第%d行", i));
  auto log = b.log();
  ASSERT_EQ(log.size(), 120u);
  EXPECT_EQ(log.front(), "第2行");
  EXPECT_EQ(log.back(), "第121行");
  EXPECT_EQ(b.logged.size(), 121u);
  std::vector<std::string> want;
  for (int i = 114; i <= 121; ++i) want.push_back(util::fmt("第%d行", i));
  EXPECT_EQ(recent_log(b.state, 8), want);
  EXPECT_EQ(recent_log(b.state, 500).size(), 120u);
  EXPECT_TRUE(recent_log(Json::object(), 8).empty());

  test::Bench none(test::shipped(), Json::object());
  auto r2 = none.run();
  add_log(r2, "无人");
  EXPECT_TRUE(none.state.empty());
  EXPECT_TRUE(none.logged.empty());
}

TEST(Chronicle, RecordsOnceKeepsItsCapAndListsNewestFirst) {
  test::Bench b(story_data(), test::run_state(Json{{"day", 4}, {"pos", "jiang_dock"}}));
  auto run = b.run();
  chron_add(run, "choice", "破庙", "你选了「进去」。");
  chron_add(run, "choice", "破庙", "你选了「进去」。");
  EXPECT_EQ(chron_count(b.state), 1);
  chron_add(run, "choice", "破庙", "你选了「离开」。");
  chron_add(run, "meet", "破庙", "你选了「离开」。");
  EXPECT_EQ(chron_count(b.state), 3);
  EXPECT_EQ(chron_count(b.state, "choice"), 2);
  EXPECT_EQ(b.state["chron"][0], Json::parse(R"({"k": "choice", "t": "破庙", "x": "你选了「进去」。", "d": 4, "reg": "江南"})"));
  b.state["pos"] = "qingzhou";
  chron_add(run, "secret", "城中", "一句话");
  EXPECT_EQ(chron_list(b.state, "secret")[0]["reg"], "青州");

  for (int i = 0; i < 240; ++i) chron_add(run, "world", "世势", util::fmt("第%d条", i));
  ASSERT_EQ(b.state["chron"].size(), CHRON_CAP);
  EXPECT_EQ(chron_list(b.state)[0]["x"], "第239条");
  EXPECT_EQ(chron_list(b.state).back()["x"], "第0条");
  EXPECT_EQ(chron_count(b.state, "choice"), 0);

  EXPECT_EQ(chron_kind_name("bond"), "收束");
  EXPECT_EQ(chron_kind_name("clue"), "线索");
  EXPECT_EQ(chron_kind_name("odd"), "odd");
  EXPECT_TRUE(chron_list(Json::object()).empty());
  test::Bench none(story_data(), Json::object());
  auto r2 = none.run();
  chron_add(r2, "choice", "a", "b");
  EXPECT_TRUE(none.state.empty());
}

TEST(WorldStandings, ClampBaseDeltaAndBands) {
  test::Bench b(story_data());
  EXPECT_EQ(world(b.state, "fame"), 30);
  EXPECT_EQ(world(Json::object(), "fame"), 50);
  set_world(b.state, "fame", 130);
  EXPECT_EQ(world(b.state, "fame"), 100);
  set_world(b.state, "fame", -5);
  EXPECT_EQ(world(b.state, "fame"), 0);

  set_world(b.state, "court", 44);
  EXPECT_EQ(world_base(b.state, "court"), 44);  // a missing base is taken from now
  set_world(b.state, "court", 50);
  EXPECT_EQ(world_delta(b.state, "court"), 6);
  b.state["world_base"]["demon"] = 60.0;
  EXPECT_EQ(world_delta(b.state, "demon"), -10);

  EXPECT_EQ(world_name("peace"), "百姓安定");
  EXPECT_EQ(world_name("luck"), "luck");

  struct {
    int64_t v;
    const char* line;
  } bands[] = {{100, "名满江湖"}, {68, "名满江湖"}, {67, "略有薄名"}, {33, "略有薄名"}, {32, "无人识得"}, {0, "无人识得"}};
  for (const auto& c : bands) {
    set_world(b.state, "fame", c.v);
    EXPECT_EQ(world_band(b.state, story_data(), "fame"), c.line) << c.v;
  }
  b.state["world"].erase("fame");
  EXPECT_EQ(world_band(b.state, story_data(), "fame"), "略有薄名");
  EXPECT_EQ(world_band(b.state, story_data(), "demon"), "");
  EXPECT_EQ(world_band(b.state, test::shipped(), "luck"), "");
}

TEST(Clues, SixMakeTheCaseReadyOnce) {
  test::Bench b(story_data());
  auto run = b.run();
  for (const char* id : {"clue_q1", "clue_q2", "clue_j1", "clue_j2", "clue_z1"}) b.state["flags"][id] = 1;
  b.state["flags"]["unrelated"] = 1;
  case_check(run);
  EXPECT_FALSE(b.state["flags"].contains("baiju_ready"));
  EXPECT_EQ(clues_count(b.state, story_data()), 5);

  b.state["flags"]["clue_b2"] = 0;  // held whatever the value
  EXPECT_TRUE(clue_got(b.state, "clue_b2"));
  EXPECT_EQ(clues_got(b.state, story_data()),
            (std::vector<std::string>{"clue_q1", "clue_q2", "clue_j1", "clue_j2", "clue_z1", "clue_b2"}));
  case_check(run);
  EXPECT_EQ(b.state["flags"]["baiju_ready"], 1);
  ASSERT_EQ(b.toasts.size(), 1u);
  EXPECT_EQ(b.toasts[0], std::make_pair(std::string("线索已足 6 片：找张客栈的桌子摊开看看。"), std::string("success")));
  EXPECT_EQ(chron_list(b.state, "clue")[0]["t"], "碎片够了");
  EXPECT_EQ(chron_list(b.state, "clue")[0]["x"], "手边凑齐 6 片线索，够摊满一张桌子。");
  EXPECT_EQ(b.saves, 1);

  b.state["flags"]["clue_b1"] = 1;
  case_check(run);
  EXPECT_EQ(b.toasts.size(), 1u);
  EXPECT_EQ(b.saves, 1);

  test::Bench done(story_data());
  for (const Json& c : story_data().table("CLUES")) done.state["flags"][util::get_str(c, "id")] = 1;
  done.state["flags"]["baiju_done"] = "spread";
  auto r2 = done.run();
  case_check(r2);
  EXPECT_FALSE(done.state["flags"].contains("baiju_ready"));
  EXPECT_EQ(case_need(test::shipped()), 6);
}

TEST(Retold, TheLatestFinishedRegionSpeaks) {
  struct {
    const char* flags;
    const char* want;
  } cases[] = {
      {"{}", "{}"},
      {R"({"c3": "swap"})", R"({"region": "江南", "from": "c3", "branch": "swap", "text": "执事说你在青州换了一局棋。"})"},
      {R"({"c3": "join"})", "{}"},
      {R"({"c3": "swap", "j_end": "mengzhu"})",
       R"({"region": "中原", "from": "j_end", "branch": "mengzhu", "text": "执事说你在江南坐上了盟主之位。"})"},
      {R"({"c3": "swap", "j_end": "champion"})", "{}"},
      {R"({"c3": "swap", "l_end": "burn"})", "{}"},
  };
  for (const auto& c : cases) {
    Json state = test::run_state(Json{{"flags", Json::parse(c.flags)}});
    EXPECT_EQ(retold_latest(state, story_data()), Json::parse(c.want)) << c.flags;
  }
}

TEST(Echoes, FirstEntryOfARegionTellsItsEcho) {
  test::Bench b(story_data(), test::run_state(Json{{"pos", "jiang_dock"}, {"entered", {{"青州", true}}}}));
  auto run = b.run();
  echoes_check(run);
  EXPECT_EQ(b.log(), (std::vector<std::string>{"——【回响 · 江南】——", "江风吹面。", "青州的事，还没个了断。"}));
  ASSERT_EQ(chron_count(b.state, "echo"), 1);
  EXPECT_EQ(chron_list(b.state, "echo")[0]["t"], "踏入江南");
  EXPECT_EQ(chron_list(b.state, "echo")[0]["x"], "江风吹面。\n青州的事，还没个了断。");
  echoes_check(run);
  EXPECT_EQ(b.log().size(), 3u);

  // After a reload `entered` is reset: the log hears it again, the chronicle keeps one entry.
  b.state["entered"] = Json::object();
  echoes_check(run);
  EXPECT_EQ(b.log().size(), 6u);
  EXPECT_EQ(chron_count(b.state, "echo"), 1);

  b.state["entered"] = Json::object();
  b.state["flags"]["c3"] = "join";
  echoes_check(run);
  EXPECT_EQ(b.log().back(), "你按了按刀柄。");
  EXPECT_EQ(chron_count(b.state, "echo"), 2);

  // A branch without lines tells nothing but still marks the region; 青州 has no echo.
  test::Bench zy(story_data(), test::run_state(Json{{"pos", "qingzhou"}, {"flags", {{"j_end", "mengzhu"}}}}));
  auto rz = zy.run();
  echoes_check(rz);
  EXPECT_TRUE(zy.state["entered"]["青州"].get<bool>());
  EXPECT_TRUE(zy.log().empty());
}

TEST(Bonds, ClosedGatesAreRecordedOnce) {
  test::Bench b(story_data(), test::run_state(Json{{"flags", {{"s_aqiao_close", 1}, {"s_aman_close", "flute"},
                                                             {"s_tie_close", 0}}}}));
  auto run = b.run();
  bonds_check(run);
  bonds_check(run);
  Json bonds = chron_list(b.state, "bond");
  ASSERT_EQ(bonds.size(), 2u);
  EXPECT_EQ(bonds[1]["t"], "阿乔");
  EXPECT_EQ(bonds[1]["x"], "羁绊收束：阿乔的这段路陪你走到了底。");
  EXPECT_EQ(bonds[0]["t"], "阿蛮");
  EXPECT_EQ(b.warned.count("s_aman_close"), 1u);

  test::Bench plain(test::shipped(), test::run_state(Json{{"flags", {{"s_aqiao_close", 1}}}}));
  auto rp = plain.run();
  bonds_check(rp);
  EXPECT_EQ(chron_count(plain.state, "bond"), 0);
}

TEST(Regions, PlacesWithoutARegionBelongToQingzhou) {
  EXPECT_EQ(node_region(test::shipped(), "jiang_city"), "江南");
  EXPECT_EQ(node_region(test::shipped(), "inn"), "青州");
  EXPECT_EQ(node_region(test::shipped(), "nowhere"), "青州");
  EXPECT_EQ(node_region(test::shipped(), ""), "青州");
}
