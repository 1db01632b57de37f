// Scenes that come back: a finale whose fight was lost and a scene put off return until their
// story is settled, and answered again they pay nothing; an answer that settles a scene ends it.
// Each case is played through the player's actions, as the event overlay and the fight call
// them: answer, lose or put off, come back the next day.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_state_actions.h"
#include "game/game_state_combat.h"
#include "game/game_state_events.h"
#include "game/game_state_growth.h"
#include "game/game_state_story.h"
#include "rules/progression.h"
#include "rules_fixture.h"
#include "run_fixture.h"
#include "story_fixture.h"

namespace yc::test {

namespace {

// What an answer can move: the purse, the experience gathered over all levels, one person's
// favour and the five standings.
struct Holdings {
  int64_t money, exp, favor;
  std::vector<int64_t> world;
  bool operator==(const Holdings&) const = default;
};

class RepeatScenes : public StoryWorld {
 protected:
  // A new run patched to stand before the scene, with the action points a boss fight costs.
  const Json& stand_before(const char* event, const char* node, const char* phase, const Json& patch) {
    fresh();
    Json p = patch;
    game->run_state().merge_patch(p);
    place(node, phase);
    game->run_state()["ap"] = 3;
    return game->data().event(event);
  }
  void next_day(const char* node, const char* phase) {
    game->run_state()["day"] = util::get_int(game->run_state(), "day") + 1;
    place(node, phase);
    game->run_state()["ap"] = 3;
  }
  int64_t gathered_exp() const {
    int64_t sum = game->growth().exp();
    for (int64_t lv = 1; lv < game->level(); ++lv) sum += rules::exp_to_fill(lv);
    return sum;
  }
  Holdings holdings(const std::string& person) const {
    Holdings h{money(), gathered_exp(), person.empty() ? 0 : game->favor(person), {}};
    for (const char* w : {"court", "sect", "demon", "peace", "fame"}) h.world.push_back(game->story().world(w));
    return h;
  }
  // The answer as the event overlay gives it, then the scene closed, or its fight fought out and
  // won or lost as asked.
  OpResult play(const Json& ev, size_t option, bool win = false) {
    const OpResult r = game->actions().take_option(ev, option);
    if (!op_succeeded(r)) return r;
    if (util::get_str(r, "combat").empty()) {
      game->actions().leave_event("main", true);
      return r;
    }
    EXPECT_TRUE(op_succeeded(game->events().start_choice_fight(r)));
    const Json ctx = fights.back().second;
    if (win) game->actions().fight_won(ctx);
    game->actions().close_fight(win, ctx, "main");
    return r;
  }
  // The sum of the option's entries of that verb (for `favor`, those naming the person).
  static int64_t tabled(const Json& ev, size_t option, const char* verb, const std::string& person = "") {
    int64_t sum = 0;
    for (const Json& fx : util::get_list(util::get_list(ev, "options")[option], "effects")) {
      if (util::to_text(fx[0]) != verb) continue;
      if (std::string(verb) == "favor") {
        if (util::to_text(fx[1]) == person) sum += util::as_int(fx[2]);
      } else {
        sum += util::as_int(fx[1]);
      }
    }
    return sum;
  }
};

struct Loop {
  const char* event;
  const char* node;
  const char* phase;
  Json patch;
  size_t option;       // counted from 0
  const char* foe;     // the fight the answer asks for and the player loses; "" for a scene put off
  const char* person;  // whose favour the first answer moves, or ""
};

}  // namespace

TEST_F(RepeatScenes, AScenePutOffOrAFightLostComesBackAndPaysNothingTheSecondTime) {
  const Loop loops[] = {
      {"m5_final_duel", "mine", "night", {{"plot", 4}}, 0, "baixiao", ""},
      {"j5_assembly", "jiang_cliff", "day", {{"flags", {{"j4_done", 1}}}}, 0, "mojiao_envoy", ""},
      {"z5_longmen", "longmen", "mid", {{"flags", {{"z4_done", 1}}}}, 0, "tan_wuya", ""},
      {"sb5_cheng", "heishui", "night", {{"flags", {{"s4_done", 1}}}}, 0, "han_zhen_duel", "a_shu"},
      {"sb5_cheng", "heishui", "day", {{"flags", {{"s4_done", 1}}}}, 1, "a_shu_duel", "a_shu"},
      {"s7_sword_quest", "qingzhou", "day", {{"sect", "sword"}}, 1, "", ""},
      {"s8_blade_quest", "qingzhou", "day", {{"sect", "blade"}}, 1, "", ""},
      {"s12_aqiao_boat", "jiang_market", "day", Json::object(), 1, "", "a_qiao"},
      {"s12_aqiao_boat", "jiang_market", "day", Json::object(), 2, "", "a_qiao"},
      {"s17_ferry_road", "ferry", "day", Json::object(), 1, "", "boat"},
  };
  for (const Loop& c : loops) {
    SCOPED_TRACE(std::string(c.event) + " #" + std::to_string(c.option + 1));
    const Json& ev = stand_before(c.event, c.node, c.phase, c.patch);
    ASSERT_TRUE(game->events().event_ok(ev));

    // The first answer pays as the row writes it; the lost fight costs nothing more.
    const Holdings before = holdings(c.person);
    const OpResult first = play(ev, c.option);
    ASSERT_TRUE(op_succeeded(first)) << util::get_str(first, "reason");
    EXPECT_EQ(util::get_str(first, "combat"), c.foe);
    EXPECT_EQ(money() - before.money, tabled(ev, c.option, "money"));
    EXPECT_EQ(gathered_exp() - before.exp, tabled(ev, c.option, "exp"));
    if (*c.person) {
      EXPECT_EQ(game->favor(c.person) - before.favor, tabled(ev, c.option, "favor", c.person));
    }
    // What the answer recorded outlasts a save and a load.
    ASSERT_TRUE(game->save());
    ASSERT_TRUE(game->load_game());

    // The next day the scene is due again where it happens.
    next_day(c.node, c.phase);
    EXPECT_TRUE(game->events().event_ok(ev));
    const std::vector<std::string> due = ids(game->events().eligible_events(c.node));
    EXPECT_NE(std::find(due.begin(), due.end(), c.event), due.end());

    // Answered again, it offers its fight anew and pays nothing: money, experience, favour and
    // standings stand where they were.
    const Holdings again = holdings(c.person);
    const OpResult second = play(ev, c.option);
    ASSERT_TRUE(op_succeeded(second)) << util::get_str(second, "reason");
    EXPECT_EQ(util::get_str(second, "combat"), c.foe);
    EXPECT_EQ(holdings(c.person), again);
  }
}

TEST_F(RepeatScenes, TheBoatmanIsPaidOnceForEachAnswerAndStillTakesTheHeroAlong) {
  const Json& ev = stand_before("s12_aqiao_boat", "jiang_market", "day", Json::object());
  ASSERT_TRUE(op_succeeded(play(ev, 2)));  // too busy, another day
  next_day("jiang_market", "day");
  // Putting it off paid nothing for the fare: settling the fare now pays it.
  int64_t m0 = money(), f0 = game->favor("a_qiao");
  ASSERT_TRUE(op_succeeded(play(ev, 1)));
  EXPECT_EQ(money() - m0, 50);
  EXPECT_EQ(game->favor("a_qiao") - f0, 8);
  next_day("jiang_market", "day");
  // Going with her pays in full and ends the scene.
  m0 = money();
  f0 = game->favor("a_qiao");
  ASSERT_TRUE(op_succeeded(play(ev, 0)));
  EXPECT_EQ(money() - m0, 80);
  EXPECT_EQ(game->favor("a_qiao") - f0, 20);
  EXPECT_EQ(flag("comp_aqiao"), 1);
  next_day("jiang_market", "day");
  EXPECT_FALSE(game->events().event_ok(ev));
}

TEST_F(RepeatScenes, AnAnswerThatSettlesTheSceneEndsIt) {
  struct Settle {
    const char* event;
    const char* node;
    const char* phase;
    Json patch;
    size_t option;
    bool wins;  // the answer's fight, if it asks for one, is won; else it is lost
  };
  const Json m5 = {{"plot", 4}}, j5 = {{"flags", {{"j4_done", 1}}}}, z5 = {{"flags", {{"z4_done", 1}}}};
  const Settle cases[] = {
      {"s1_zhao_plea", "inn", "day", Json::object(), 0, false},
      {"s1_zhao_plea", "inn", "day", Json::object(), 1, false},  // declining is an answer too
      // An errand taken is spent whatever its fight brings.
      {"s7_sword_quest", "qingzhou", "day", {{"sect", "sword"}, {"player", {{"level", 2}}}}, 0, false},
      {"s8_blade_quest", "qingzhou", "day", {{"sect", "blade"}, {"player", {{"level", 3}}}}, 0, false},
      {"s17_ferry_road", "ferry", "day", Json::object(), 0, false},
      {"m5_final_duel", "mine", "night", m5, 0, true},
      {"m5_final_duel", "mine", "night", {{"plot", 4}, {"flags", {{"c1", "leverage"}}}}, 1, false},
      {"m5_final_duel", "mine", "night", m5, 2, false},
      {"m5_final_duel", "mine", "night", m5, 3, false},
      {"j5_assembly", "jiang_cliff", "day", j5, 0, true},
      {"j5_assembly", "jiang_cliff", "day", j5, 1, false},
      {"j5_assembly", "jiang_cliff", "day", j5, 2, false},
      {"z5_longmen", "longmen", "mid", z5, 0, true},
      {"z5_longmen", "longmen", "mid", z5, 1, false},
      {"z5_longmen", "longmen", "mid", z5, 2, false},
      {"z5_longmen", "longmen", "mid", {{"flags", {{"z4_done", 1}, {"z_hidden_page", 1}}}}, 3, false},
  };
  for (const Settle& c : cases) {
    SCOPED_TRACE(std::string(c.event) + " #" + std::to_string(c.option + 1));
    const Json& ev = stand_before(c.event, c.node, c.phase, c.patch);
    ASSERT_TRUE(game->events().event_ok(ev));
    const OpResult r = play(ev, c.option, c.wins);
    ASSERT_TRUE(op_succeeded(r)) << util::get_str(r, "reason");
    next_day(c.node, c.phase);
    EXPECT_FALSE(game->events().event_ok(ev));
  }
}

}  // namespace yc::test
