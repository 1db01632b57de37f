/*
 * Runs check_chain on the shipped tables and on copies with one or more faults, and compares the
 * findings it returns. Each run builds a new game on the given tables and keeps it in the fixture,
 * so a test can also read the state the check left behind. Small faults are made by changing rows
 * of a copied table, which is then laid over the shipped ones. The source texts are passed in
 * separately, since the values of the origin flags cannot be found without them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "rules_fixture.h"
#include "run_fixture.h"
#include "selfcheck/story_checks.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::test {

using namespace yc::selfcheck;

namespace {
class Chain : public ScratchWorld {
 protected:
  // Replaces the game of an earlier call, so state has to be read before the next run.
  Findings run(const Data& data, const SourceTexts& src = packaged_texts()) {
    game = make_game(data);
    util::LogCapture quiet;
    return check_chain(*game, src);
  }
  std::unique_ptr<GameState> game;
};

// Counts instead of searching, so a finding reported once per option can be told from one reported
// once per event.
size_t times(const Findings& f, const std::string& text) { return size_t(std::count(f.begin(), f.end(), text)); }

// The shipped tables with the row of that id in the source table `table` changed.
std::unique_ptr<Data> row_changed(const char* table, const std::string& id, const std::function<void(Json&)>& change) {
  // An id that matches no row leaves the tables as shipped without any error. A case that expects
  // no finding would then pass without testing anything.
  Json rows = shipped().tables().at(table);
  for (Json& row : rows)
    if (util::get_str(row, "id") == id) change(row);
  return shipped_with(Json{{table, rows}});
}

// Drops the `flag` effects naming `flag` from every option but the first.
std::function<void(Json&)> keep_flag_in_first_option(const std::string& flag) {
  // `flag` is captured by value because the returned function is called after this one has ended.
  return [flag](Json& ev) {
    for (size_t i = 1; i < ev["options"].size(); ++i) {
      Json kept = Json::array();
      // The size is checked before fx[1] is read, so shorter effects are kept as they are.
      for (const Json& fx : ev["options"][i]["effects"])
        if (!(fx.size() >= 2 && fx[0] == "flag" && fx[1] == flag)) kept.push_back(fx);
      ev["options"][i]["effects"] = kept;
    }
  };
}
}  // namespace

TEST_F(Chain, ShippedContentPassesAndLeavesTheFieldRun) {
  EXPECT_EQ(run(shipped()), Findings{});
  // These values pin the run that the check leaves in place of a fresh one: c3 and l_end still
  // hold a branch value, while j_end is not set.
  EXPECT_EQ(util::get_str(util::get_map(game->run_state(), "player"), "name"), "现场自检");
  EXPECT_EQ(game->flag("c3"), "join");
  EXPECT_EQ(game->flag("l_end"), "burn");
  EXPECT_TRUE(game->flag("j_end").is_null());
  EXPECT_EQ(game->flag_val("baiju_ready"), 1);
  EXPECT_EQ(util::get_str(game->run_state(), "pos"), "inn");
  EXPECT_EQ(util::get_str(game->run_state(), "phase"), "mid");
}

TEST_F(Chain, WithoutTheSourceTextsEveryDomainIsEmptyAndNoBranchIsTested) {
  const Findings want = {
      "复述：江南 的来源旗标 c3 在数据与结算里都找不到取值",
      "复述：中原 的来源旗标 j_end 在数据与结算里都找不到取值",
      "复述：塞北 的来源旗标 l_end 在数据与结算里都找不到取值",
  };
  // Comparing the whole list shows that each region gets one finding and that no tale is reported
  // for a branch.
  EXPECT_EQ(run(shipped(), SourceTexts{}), want);
}

TEST_F(Chain, TableFaultsNameWhatIsWrong) {
  // A count of 0 asks for more than the absence of the text: the whole list must then be empty.
  // `data` is a function, so the tables are built when the case runs.
  struct Case {
    const char* what;
    std::function<std::unique_ptr<Data>()> data;
    std::string finding;
    size_t count;  // how often the finding stands in the list
  };
  const std::string baiju_done = "白菊旧案：并案的每个选项都要落 baiju_done，否则会重复开";
  const Case cases[] = {
      {"a clue recorded in one option only",
       [] { return row_changed("EVENTS", "m4_temple_list", keep_flag_in_first_option("clue_q1")); },
       "白菊旧案：来源事件 m4_temple_list 的选项里没有埋 clue_q1", 0},
      {"one case option without baiju_done",
       [] {
         // Option 1 is doubled and every option after the first loses baiju_done, so at least two
         // are at fault. The expected count of 1 shows that the finding is given once for the
         // event and not once per option.
         return row_changed("EVENTS_CASE", "baiju_case", [](Json& ev) {
           ev["options"].push_back(ev["options"][1]);
           for (size_t i = 1; i < ev["options"].size(); ++i)
             ev["options"][i]["effects"] = Json::parse(R"([["money", 10]])");
         });
       },
       baiju_done, 1},
      {"a threshold of 3",
       [] {
         // 3 and 9 lie directly outside the allowed range of 4 to 8, one on each side.
         return shipped_with(Json{{"CASE_NEED", 3}});
       },
       "白菊旧案：并案门槛 3 不合理（应落在 4~8）", 1},
      {"a threshold of 9 with eight clues",
       [] {
         return shipped_with(Json{{"CASE_NEED", 9}});
       },
       "白菊旧案：并案门槛 9 不合理（应落在 4~8）", 1},
      {"a tale hung on a town",
       [] { return row_changed("EVENTS_RT", "rt_jiang_join", [](Json& ev) { ev["node"] = "qingzhou"; }); },
       "复述：茶馆事件 rt_jiang_join 没挂在客栈节点上（现挂：qingzhou）", 1},
  };
  for (const Case& c : cases) {
    const auto data = c.data();
    const Findings f = run(*data);
    EXPECT_EQ(times(f, c.finding), c.count) << c.what << "\n" << util::join(f, "\n");
    if (c.count == 0) {
      EXPECT_EQ(f, Findings{}) << c.what;
    }
  }
}

TEST_F(Chain, ClueRowsNameTheirFaults) {
  Json clues = shipped().tables().at("CLUES");
  // Every fault gets a row of its own, so no finding can hide another. The table needs at least
  // five rows.
  clues[1]["id"] = clues[0]["id"];
  clues[2]["region"] = "西域";
  clues[3]["text"] = "太短的一句";
  clues[4]["from"] = "no_such_event";
  const auto data = shipped_with(Json{{"CLUES", clues}});
  const Findings f = run(*data);
  // The ids are read after the changes, so `first` is also the id that row 1 now repeats.
  const std::string first = util::get_str(clues[0], "id"), third = util::get_str(clues[2], "id"),
                    fourth = util::get_str(clues[3], "id"), fifth = util::get_str(clues[4], "id");
  for (const std::string& text :
       {"白菊旧案：碎片 id 重复 " + first, "白菊旧案：" + third + " 的 region「西域」不在四境内",
        "白菊旧案：" + fourth + " 的正文太短，撑不起一条线索",
        "白菊旧案：" + fifth + " 的来源事件 no_such_event 不存在"})
    EXPECT_EQ(times(f, text), 1u) << text << "\n" << util::join(f, "\n");
  // A missing source event gets no wiring finding.
  EXPECT_TRUE(std::none_of(f.begin(), f.end(),
                           [](const std::string& s) { return s.find("no_such_event 的选项") != std::string::npos; }));
}

}  // namespace yc::test
