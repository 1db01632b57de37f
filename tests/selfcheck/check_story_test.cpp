#include <gtest/gtest.h>

#include <functional>

#include "rules_fixture.h"
#include "run_fixture.h"
#include "selfcheck/play_checks.h"

namespace yc::test {

using namespace yc::selfcheck;

namespace {
// The shipped events with one event's row changed.
std::unique_ptr<Data> with_event(const std::string& id, const std::function<void(Json&)>& change) {
  Json events = shipped().table("EVENTS");
  for (Json& ev : events)
    if (util::get_str(ev, "id") == id) change(ev);
  return shipped_with(Json{{"EVENTS", events}});
}

// Drops every effect of the first option whose verb is `verb`.
std::function<void(Json&)> drop_first_option_effect(const std::string& verb) {
  return [verb](Json& ev) {
    Json kept = Json::array();
    for (const Json& fx : ev["options"][0]["effects"])
      if (!(fx.is_array() && !fx.empty() && fx[0] == verb)) kept.push_back(fx);
    ev["options"][0]["effects"] = kept;
  };
}
}  // namespace

TEST_F(RunWorld, MainStoryRunsThroughAndLeavesTheBribeRun) {
  util::LogCapture quiet;
  EXPECT_EQ(check_story(*game), Findings{});
  EXPECT_EQ(util::get_str(util::get_map(game->run_state(), "player"), "name"), "推演二");
  EXPECT_EQ(util::to_text(game->flag("c3")), "swap");
  EXPECT_FALSE(util::get_bool(game->run_state(), "ended"));
}

TEST_F(ScratchWorld, MainStoryNamesWhereItStalls) {
  struct Case {
    const char* event;
    std::function<void(Json&)> change;
    Findings want;
  } cases[] = {
      // The next act's gate needs the plot the act should have reached; later acts set it themselves.
      {"m1_prologue", drop_first_option_effect("plot"), {"m1 后 plot 应=1", "m2 应可触发"}},
      {"m5_final_duel", drop_first_option_effect("combat"), {"m5 选项一应触发 baixiao 战斗"}},
      {"m4_temple_list", [](Json& ev) { ev["phase"] = "day"; }, {"m4 应可触发"}},
      // The bribe option made a copy of the fighting one.
      {"m5_final_duel",
       [](Json& ev) { ev["options"][1] = ev["options"][0]; },
       {"m5 选项二不应触发战斗", "m5 选项二应设 c3=swap"}},
  };
  for (auto& c : cases) {
    auto data = with_event(c.event, c.change);
    auto g = make_game(*data);
    util::LogCapture quiet;
    EXPECT_EQ(check_story(*g), c.want) << c.event;
  }
}

}  // namespace yc::test
