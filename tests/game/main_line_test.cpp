// Choosing an option of an event, and 青州's main line played from a new game to each of its
// endings through the rules engine's operations alone.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/game_state_combat.h"
#include "game/game_state_events.h"
#include "game/game_state_growth.h"
#include "game/game_state_story.h"
#include "game/game_state_travel.h"
#include "rules_fixture.h"
#include "run_fixture.h"
#include "story_fixture.h"

namespace yc::test {

namespace {

// The tests play the main line on the shipped data, moving by travel() and answering events by
// choose_option(). Arrivals put events into `opened`, fights that are asked for go into `fights`,
// and endings into `endings`; the helpers read these lists to learn what the engine did. A usual
// course is walk_to, then opened_event, then choose, repeated until the finale, which either ends
// the story at once or asks for a fight. Battles are not played out: a win is reported by handing
// the fight's context to on_combat_win, and a loss by not doing so.
class MainLine : public StoryWorld {
 protected:
  // The game is rebuilt on the shipped tables before fresh() starts the run, so that the new game
  // is made from them.
  void SetUp() override {
    StoryWorld::SetUp();
    rebuild(shipped());
    fresh();
  }

  // Journeys by the open roads until the player stands at `dest` in phase `want`; every
  // journey of 青州 passes one phase. Events met on the way are left unanswered.
  void walk_to(const std::string& dest, const std::string& want) {
    // A breadth-first search over pairs of place and phase, because the same place by day and by
    // night are different goals. Going from night to night takes a number of journeys that divides
    // by three, so the route may pass a place twice. The whole route is planned first and
    // travelled afterwards.
    static const std::vector<std::string> PHASES = {"day", "night", "mid"};
    auto idx = [](const std::string& p) {
      // An unknown phase name gives 3, which no step of the search can reach, so a misspelt `want`
      // ends in the "no way" failure below.
      return static_cast<int>(std::find(PHASES.begin(), PHASES.end(), p) - PHASES.begin());
    };
    using Step = std::pair<std::string, int>;
    const Step start{pos(), idx(phase())}, goal{dest, idx(want)};
    // Maps each step to the one it was first reached from, and serves as the set of visited steps
    // as well. The start is its own predecessor.
    std::map<Step, Step> came;
    std::deque<Step> todo{start};
    came[start] = start;
    // If the player already stands at the goal, the loop does not run, the route is empty and no
    // journey is made.
    while (!todo.empty() && !came.count(goal)) {
      const Step at = todo.front();
      todo.pop_front();
      // A road is listed once but can be walked from either end, so both ends are compared with
      // the current place.
      for (const Json& e : shipped().table("EDGES")) {
        std::string other;
        if (util::get_str(e, "a") == at.first)
          other = util::get_str(e, "b");
        else if (util::get_str(e, "b") == at.first)
          other = util::get_str(e, "a");
        const std::string key = util::get_str(e, "hidden");
        // Skips roads that do not touch this place, and hidden ones whose secret the run has not
        // yet learned; travel() is then asked only for open roads.
        if (other.empty() || (!key.empty() && !util::get_bool(util::get_map(game->run_state(), "map_secrets"), key)))
          continue;
        const Step next{other, (at.second + 1) % 3};
        // emplace fails for a step seen before, which keeps the first and therefore shortest way
        // to it and makes the search end.
        if (came.emplace(next, at).second) todo.push_back(next);
      }
    }
    // A fatal failure leaves only this helper, not the test that called it, so later checks in the
    // caller may fail as a result of this one.
    ASSERT_TRUE(came.count(goal)) << "no way to " << dest << " by " << want;
    std::vector<std::string> route;
    // Follows the predecessors back from the goal, putting each place in front, so the route comes
    // out in walking order without the start.
    for (Step s = goal; s != start; s = came[s]) route.insert(route.begin(), s.first);
    for (const std::string& hop : route) {
      // Cleared before each hop, so that after the walk the list holds only what the last arrival
      // opened.
      opened.clear();
      const OpResult r = game->travel().travel(hop);
      ASSERT_TRUE(op_succeeded(r)) << hop << ": " << util::get_str(r, "reason");
    }
    ASSERT_EQ(pos(), dest);
    ASSERT_EQ(phase(), want);
  }

  // The event that arrival opened, checked to be `id`.
  Json opened_event(const char* id) {
    // ASSERT macros need a function that returns nothing, so this one records the failure and
    // hands back an empty object.
    EXPECT_FALSE(opened.empty()) << "nothing opened, expected " << id;
    if (opened.empty()) return Json::object();
    EXPECT_EQ(util::get_str(opened.back(), "id"), id);
    return opened.back();
  }

  // Takes option `n` of the open event, then closes it as the event overlay does.
  Json choose(const Json& ev, size_t n) {
    // The ending is checked after the option's effects are in place, as the choice itself may have
    // set what the ending asks for.
    OpResult r = game->events().choose_option(ev, n);
    EXPECT_TRUE(op_succeeded(r)) << util::get_str(ev, "id") << " #" << n << ": " << util::get_str(r, "reason");
    game->check_ending();
    return r;
  }

  // Steps one to four with the given options; the player ends at the mine by night.
  void play_to_finale(size_t m1, size_t m2, size_t m3, size_t m4) {
    // The prologue is opened by hand, since the new game begins without a journey to 青州; the later
    // steps open on arrival. The finale is left unanswered in `opened` for the caller.
    ASSERT_TRUE(game->events().try_auto_event("qingzhou"));
    choose(opened_event("m1_prologue"), m1);
    walk_to("inn", "night");
    choose(opened_event("m2_inn_letter"), m2);
    walk_to("road", "night");
    choose(opened_event("m3_blade_evidence"), m3);
    walk_to("temple", "night");
    choose(opened_event("m4_temple_list"), m4);
    EXPECT_EQ(util::get_int(game->run_state(), "plot"), 4);
    walk_to("mine", "night");
  }

  // Fights and wins the duel that the finale's first option asks for.
  void strike_and_win(const Json& finale) {
    // The option returns only a request for a fight, and no ending may come yet.
    // start_choice_fight then records the fight, and its context, the second of the pair, carries
    // what on_combat_win needs to settle the scene and bring the ending.
    const Json r = choose(finale, 0);
    EXPECT_EQ(util::get_str(r, "combat"), "baixiao");
    EXPECT_EQ(util::get_str(r, "combat_type"), "main_boss");
    EXPECT_TRUE(endings.empty());
    fights.clear();
    ASSERT_TRUE(op_succeeded(game->events().start_choice_fight(r)));
    ASSERT_EQ(fights.size(), 1u);
    game->combat().on_combat_win(fights[0].second);
  }

  std::string ending() const { return endings.empty() ? "" : util::get_str(endings.back(), "id"); }
};

}  // namespace

TEST_F(MainLine, EachEndingOfQingzhouIsReachedFromANewGame) {
  // m1 to m4 and finale are option numbers counted from zero, one for each step of the main line.
  struct Route {
    const char* what;
    size_t m1, m2, m3, m4, finale;
    const char* ending;
  };
  // The first two rows both strike in the finale and end differently, so the earlier answers
  // decide what a won duel leads to. "bingli" is reached twice, once by the duel and once without
  // it.
  const Route routes[] = {
      {"ledger to the sword sect, trust the monk, strike", 0, 0, 0, 0, 0, "qinglang"},
      {"letter to the magistrate, list to the court, strike", 1, 1, 1, 1, 0, "bingli"},
      {"ledger as leverage, lay out the evidence", 1, 2, 1, 2, 1, "bingli"},
      {"accept his token", 0, 0, 2, 2, 2, "moyan"},
      {"sheathe the sword and walk out", 1, 2, 2, 2, 3, "guiyin"},
  };
  for (const Route& r : routes) {
    fresh();
    play_to_finale(r.m1, r.m2, r.m3, r.m4);
    const Json finale = opened_event("m5_final_duel");
    // Option 0 alone asks for a fight; the other options bring the ending within choose().
    if (r.finale == 0)
      strike_and_win(finale);
    else
      choose(finale, r.finale);
    EXPECT_EQ(ending(), r.ending) << r.what;
    EXPECT_EQ(endings.size(), 1u) << r.what;
    EXPECT_TRUE(util::get_bool(game->run_state(), "ended")) << r.what;
    EXPECT_EQ(flag("m5_done"), 1) << r.what;
    // Four steps and the finale. The fight does not count as a choice of its own.
    EXPECT_EQ(stat("choices"), 5) << r.what;
    EXPECT_EQ(counter("choice"), 5) << r.what;
    EXPECT_TRUE(profile->ending_unlocked(r.ending)) << r.what;
    // The conditions of the ending still hold after the player goes on, so a second check must not
    // show it again.
    game->continue_after_ending();
    game->check_ending();
    EXPECT_EQ(endings.size(), 1u) << r.what << ": 青州's ending comes once";
  }
}

TEST_F(MainLine, ALostDuelLocksNothingAndTheFinaleReturnsUntilItsStepIsDone) {
  play_to_finale(0, 0, 1, 0);
  const Json finale = opened_event("m5_final_duel");
  const Json r = choose(finale, 0);
  ASSERT_TRUE(op_succeeded(game->events().start_choice_fight(r)));
  // The fight is lost: the player wakes in 青州城, as the root view settles a defeat.
  game->run_state()["pos"] = "qingzhou";
  // Choosing to strike must not set this flag before the fight is won, or the finale would count
  // as answered and never come back.
  EXPECT_TRUE(flag("c3").is_null());
  EXPECT_TRUE(endings.empty());
  walk_to("mine", "night");
  const Json again = opened_event("m5_final_duel");
  // Another option may be taken on the second meeting; this one needs no fight, so the ending
  // follows at once.
  choose(again, 1);
  EXPECT_EQ(ending(), "bingli");
}

TEST_F(MainLine, AFightThatCannotBePaidRefusesTheOptionBeforeAnyRewardIsPaid) {
  play_to_finale(0, 0, 0, 0);
  const Json finale = opened_event("m5_final_duel");
  game->run_state()["ap"] = 0;
  // Taken before the refused choice, so that any reward paid ahead of the check on action points
  // would show as a difference.
  const int64_t money0 = money(), exp0 = game->growth().exp(), choices0 = stat("choices");
  // choose() expects success, so the engine is called directly here.
  const OpResult refused = game->events().choose_option(finale, 0);
  EXPECT_FALSE(op_succeeded(refused));
  EXPECT_EQ(util::get_str(refused, "reason"), "行动点不足：此战需 1 点。");
  EXPECT_EQ(util::get_str(refused, "hint"), game->ap_hint());
  EXPECT_EQ(money(), money0);
  EXPECT_EQ(game->growth().exp(), exp0);
  EXPECT_EQ(stat("choices"), choices0);
  EXPECT_TRUE(fights.empty());

  // With the tutorial done the same fight costs 3 points, not 1, so 2 points are still refused.
  game->run_state()["tutorial_done"] = true;
  game->run_state()["ap"] = 2;
  EXPECT_EQ(util::get_str(game->events().choose_option(finale, 0), "reason"), "行动点不足：此战需 3 点。");
  game->run_state()["ap"] = 3;
  const OpResult taken = game->events().choose_option(finale, 0);
  ASSERT_TRUE(op_succeeded(taken));
  // The option's money is paid when it is chosen, before the fight starts and whatever its
  // outcome.
  EXPECT_EQ(money(), money0 + 297);
  ASSERT_TRUE(op_succeeded(game->events().start_choice_fight(taken)));
  // The points are taken by start_choice_fight and not by the choice. Starting the same fight
  // again therefore finds 0 points and is refused without a second entry in `fights`.
  EXPECT_EQ(game->ap(), 0);
  EXPECT_EQ(util::get_str(fights.back().second, "type"), "main_boss");
  EXPECT_EQ(util::get_str(fights.back().second, "enemy_id"), "baixiao");
  EXPECT_EQ(util::get_str(game->events().start_choice_fight(taken), "reason"), "行动点不足：此战需 3 点。");
  EXPECT_EQ(fights.size(), 1u);
}

TEST_F(MainLine, AnOptionWhoseConditionFailsIsRefusedWithItsHint) {
  place("mine", "night");
  // Only the plot step is set, with none of the earlier answers, so the finale is at hand but the
  // second option's condition is not met.
  game->run_state()["plot"] = 4;
  const Json& finale = shipped().event("m5_final_duel");
  const std::string hint = util::get_str(util::get_list(finale, "options")[1], "hint");
  // Without this, an empty hint and an empty reason would match and prove nothing.
  ASSERT_FALSE(hint.empty());
  EXPECT_EQ(util::get_str(game->events().choose_option(finale, 1), "reason"), hint);
  // A number past the end of the options is refused with a reason of its own and must not be used
  // as an index.
  EXPECT_EQ(util::get_str(game->events().choose_option(finale, 9), "reason"), "并无此选项");
  EXPECT_TRUE(flag("c3").is_null());
  EXPECT_EQ(stat("choices"), 0);
}

TEST_F(MainLine, AChoiceIsChronicledAndCarriesOutItsMoveOrWalkBack) {
  ASSERT_TRUE(game->events().try_auto_event("qingzhou"));
  choose(opened_event("m1_prologue"), 0);
  ASSERT_EQ(game->story().chron_count("choice"), 1);
  const Json entry = game->story().chron_list("choice")[0];
  EXPECT_EQ(util::get_str(entry, "t"), "茶馆说书");
  const std::string label = util::get_str(util::get_list(shipped().event("m1_prologue"), "options")[0], "text");
  // The entry joins the option's own text, read from the data, with the effects as the player sees
  // them.
  EXPECT_EQ(util::get_str(entry, "x"), "你选了「" + label + "」。银两 -5。　江湖声望 +2。");

  // Two bare options for the effects "move" and "abort". The name is left empty on purpose, which
  // the chronicle replaces with 某事.
  auto data = shipped_with(Json::parse(R"({"EVENTS": [
    {"id": "ev_boat", "name": "", "node": "inn", "flag_req": [], "flag_not": [], "text": ["船"],
     "options": [{"text": "上船", "cond": [], "effects": [["move", "road"]]},
                 {"text": "回头", "cond": [], "effects": [["abort", true]]}]}]})"));
  rebuild(*data);
  fresh();
  // Refers into `data`, which must live as long as the event is used.
  const Json& boat = data->event("ev_boat");
  place("inn");
  game->events().choose_option(boat, 0);
  EXPECT_EQ(pos(), "road");
  // Being moved by an event marks the place as explored, just as arriving on foot would be
  // expected to.
  EXPECT_TRUE(util::get_bool(util::get_map(game->run_state(), "explored"), "road"));
  EXPECT_EQ(last_log(), "你动身前往城郊山道。");
  EXPECT_EQ(util::get_str(game->story().chron_list("choice")[0], "t"), "某事");

  // Neither place() nor the "move" effect counts as a journey, so there is no earlier place to
  // return to and the player stays.
  game->events().choose_option(boat, 1);
  EXPECT_EQ(pos(), "road") << "no journey yet, nowhere to walk back to";
  place("qingzhou");
  // A real journey records where it began, and "abort" then leads back there.
  ASSERT_TRUE(op_succeeded(game->travel().travel("inn")));
  game->events().choose_option(boat, 1);
  EXPECT_EQ(pos(), "qingzhou");
  EXPECT_EQ(last_log(), "你原地折返，退回青州城。");
}

TEST_F(MainLine, EachRegionsFinalFightLeavesItsEventOpenUntilTheFightIsWon) {
  // `patch` is the state that makes the scene due; `foe` and `type` are what the option must ask
  // for, and `ending` is what a win must bring.
  struct Case {
    const char* event;
    const char* node;
    const char* phase;
    Json patch;
    const char* foe;
    const char* type;
    const char* ending;
  };
  const Case cases[] = {
      {"m5_final_duel", "mine", "night", {{"plot", 4}}, "baixiao", "main_boss", "bingli"},
      {"j5_assembly", "jiang_cliff", "day", {{"flags", {{"j4_done", 1}}}}, "mojiao_envoy", "jiang_boss", "mengzhu"},
      {"z5_longmen",
       "longmen",
       "mid",
       {{"flags", {{"z4_done", 1}, {"_end_j_shown", true}}}},
       "tan_wuya",
       "zhongyuan_boss",
       "changge"},
  };
  for (const Case& c : cases) {
    fresh();
    Json patch = c.patch;
    // merge_patch goes into nested objects, so the flags given here are added to those of the new
    // game and do not replace them.
    game->run_state().merge_patch(patch);
    place(c.node, c.phase);
    ASSERT_TRUE(game->events().try_auto_event(c.node)) << c.event;
    const Json ev = opened_event(c.event);
    const Json r = choose(ev, 0);
    EXPECT_EQ(util::get_str(r, "combat"), c.foe);
    ASSERT_TRUE(op_succeeded(game->events().start_choice_fight(r))) << c.event;
    // Copied, as it is needed again after the scene has been opened a second time.
    const Json ctx = fights.back().second;
    EXPECT_EQ(util::get_str(ctx, "type"), c.type);

    // Lost: the next day the same scene is due again.
    game->run_state()["day"] = util::get_int(game->run_state(), "day") + 1;
    place(c.node, c.phase);
    EXPECT_TRUE(game->events().event_ok(ev)) << c.event;
    // Emptied first, so that the last entry can come only from this second opening.
    opened.clear();
    ASSERT_TRUE(game->events().try_auto_event(c.node)) << c.event;
    EXPECT_EQ(util::get_str(opened.back(), "id"), c.event);

    // The win is reported with the context of the first fight, after the day has moved on; it
    // alone closes the event and brings the ending.
    game->combat().on_combat_win(ctx);
    EXPECT_FALSE(game->events().event_ok(ev)) << c.event << " closes once its fight is won";
    EXPECT_EQ(ending(), c.ending) << c.event;
  }
}

}  // namespace yc::test
