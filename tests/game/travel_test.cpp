// Journeys with their price, fare and refusals, what an arrival opens or explains, exploring
// and resting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_state_events.h"
#include "game/game_state_quests.h"
#include "game/game_state_travel.h"
#include "story_fixture.h"

namespace yc::test {

namespace {

// Drives journeys, exploring and resting through the travel rules and reads back points, silver,
// log, flags and counters. The go() helper sets place, phase, weather and points before
// travelling, so a journey never fails for want of points and the events seen afterwards belong to
// it alone. Two routes for events run through the tests: an arrival may open a due event itself,
// which lands in the fixture's opened list, or the result hands an event back for the caller to
// open. Chance is handled by repeating the act and checking a range, or by waiting for a quiet
// arrival.
class Travel : public StoryWorld {
 protected:
  void SetUp() override {
    StoryWorld::SetUp();
    // Gives every test here a new run, which tests that never call fresh() themselves depend on.
    fresh();
  }
  int64_t ap() const { return game->ap(); }
  void tutorial_over() { game->run_state()["tutorial_done"] = true; }
  // The player stands at `from` in `phase`, with plenty of points, and goes to `to`.
  OpResult go(const char* from, const char* phase, const char* to, const char* weather = "sunny") {
    place(from, phase, weather);
    game->run_state()["ap"] = 60;
    // Emptied before the journey, so callers can take a non-empty list as proof that this arrival
    // opened something.
    opened.clear();
    util::LogCapture quiet;
    return game->travel().travel(to);
  }
};

}  // namespace

// The price and the permission are separate answers. travel_cost gives -1 only for a closed road;
// with no points, or too little silver for the boat, it still gives 1 while can_travel says no.
// The stable takes points off a far road but stops at 1, even at level 5.
TEST_F(Travel, PricesFaresAndRefusalsLeaveARefusedRunUntouched) {
  struct Case {
    const char* what;
    Json patch;
    const char* dest;
    int64_t cost;
    const char* refusal;  // "" when the journey goes
  };
  const Case cases[] = {
      {"a hidden road is closed", {{"pos", "inn"}}, "ferry", -1, "路径未通"},
      {"no road at all", {{"pos", "qingzhou"}}, "mine", -1, "路径未通"},
      {"the place itself", {{"pos", "inn"}}, "inn", -1, "路径未通"},
      {"a near road in the tutorial still costs one", {{"pos", "qingzhou"}}, "inn", 1, ""},
      {"no points", {{"pos", "qingzhou"}, {"ap", 0}}, "inn", 1, "行动力不足"},
      {"the ferry with too little silver",
       {{"pos", "inn"}, {"map_secrets", {{"ferry_known", true}}}, {"player", {{"money", 4}}}},
       "ferry",
       1,
       "雇船的银两不够（需 5 文）"},
      {"a far road after the tutorial",
       {{"pos", "ferry"}, {"tutorial_done", true}, {"map_secrets", {{"jiang_route", true}}}},
       "jiang_dock",
       2,
       ""},
      {"a far road with a stable of two",
       {{"pos", "ferry"}, {"tutorial_done", true}, {"map_secrets", {{"jiang_route", true}}}, {"home", {{"majiu", 2}}}},
       "jiang_dock",
       1,
       ""},
      {"the stable never makes a road free",
       {{"pos", "jiang_dock"}, {"tutorial_done", true}, {"home", {{"majiu", 5}}}},
       "jiang_city",
       1,
       ""},
  };
  for (const Case& c : cases) {
    fresh();
    Json patch = c.patch;
    // The patch merges into nested objects, so a row that sets only the player's money keeps the
    // player's other values.
    game->run_state().merge_patch(patch);
    const std::string from = pos();
    // Taken after the patch, since some rows set points or silver themselves, and before the
    // journey that may spend them.
    const int64_t ap_before = ap(), money_before = money();
    EXPECT_EQ(game->travel().travel_cost(c.dest), c.cost) << c.what;
    EXPECT_EQ(game->travel().can_travel(c.dest), std::string(c.refusal).empty()) << c.what;
    util::LogCapture quiet;
    // The journey is tried for refused rows as well: the point is that a refusal gives its reason
    // and leaves place, points and silver as they were.
    const OpResult r = game->travel().travel(c.dest);
    if (std::string(c.refusal).empty()) {
      EXPECT_TRUE(op_succeeded(r)) << c.what << ": " << util::get_str(r, "reason");
      EXPECT_EQ(pos(), c.dest) << c.what;
      EXPECT_EQ(ap(), ap_before - c.cost) << c.what;
      EXPECT_EQ(game->travel().journey_origin(), from) << c.what;
    } else {
      EXPECT_EQ(util::get_str(r, "reason"), c.refusal) << c.what;
      EXPECT_EQ(pos(), from) << c.what;
      EXPECT_EQ(ap(), ap_before) << c.what;
      EXPECT_EQ(money(), money_before) << c.what;
    }
  }
  fresh();
  game->run_state()["ap"] = 0;
  EXPECT_EQ(util::get_str(game->travel().travel("inn"), "hint"), game->ap_hint());
}

TEST_F(Travel, TheFerryFareIsPaidAndLogged) {
  game->run_state()["map_secrets"]["ferry_known"] = true;
  place("inn", "night");
  EXPECT_EQ(game->travel().water_fare("ferry"), 5);
  EXPECT_EQ(game->travel().water_fare("road"), 0);
  ASSERT_TRUE(op_succeeded(game->travel().travel("ferry")));
  // 45 left means the journey began with 50 and paid the fare of 5 once.
  EXPECT_EQ(money(), 45);
  EXPECT_TRUE(logged("你在渡口雇了条小船，船资 5 文。"));
  EXPECT_TRUE(logged("你动身前往秘密渡口。"));
  // The player now stands at the ferry, so this asks for the fare in the other direction.
  EXPECT_EQ(game->travel().water_fare("inn"), 5) << "leaving the ferry costs the fare too";
}

// Travelling moves the phase on, and the event is chosen for the phase of arrival. Leaving by day
// reaches the inn at night, which is when the letter of plot 1 is due.
TEST_F(Travel, ArrivalOpensTheDueEventRecordsThePlaceAndCountsTheJourney) {
  game->run_state()["plot"] = 1;
  const OpResult r = go("qingzhou", "day", "inn");
  ASSERT_TRUE(op_succeeded(r));
  EXPECT_TRUE(util::get_map(r, "event").empty()) << "an opened event is already showing";
  // An assertion, because the next line indexes the first opened event.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(util::get_str(opened[0], "id"), "m2_inn_letter");
  EXPECT_EQ(phase(), "night");
  EXPECT_TRUE(util::get_bool(util::get_map(game->run_state(), "explored"), "inn"));
  EXPECT_EQ(counter("travel"), 1);
  EXPECT_EQ(util::get_int(util::get_map(game->run_state(), "quest_credit"), "arrive:inn"), 1);
}

// The chances are measured over up to 300 round trips on one run. An arrival that opened an event
// is left out of the count, since nothing is handed back then, and only quiet arrivals form the
// base of the ratio.
TEST_F(Travel, FogAndTheMountainRoadHandBackTheirEventsOnSomeArrivals) {
  set_flag("bandit_truth", 1);
  set_flag("bandit_choice", 1);
  int quiet_road = 0, ambushes = 0, quiet_fog = 0, lost = 0;
  for (int i = 0; i < 300; ++i) {
    const OpResult r = go("inn", "day", "road");
    // This also skips the way back in fog, so the two samples can differ in size.
    if (!opened.empty()) continue;
    ++quiet_road;
    const std::string ev = util::get_str(util::get_map(r, "event"), "id");
    if (ev == "r1_road_ambush")
      ++ambushes;
    else
      EXPECT_EQ(ev, "");

    const OpResult f = go("road", "day", "inn", "fog");
    if (!opened.empty()) continue;
    ++quiet_fog;
    const std::string fev = util::get_str(util::get_map(f, "event"), "id");
    if (fev == "r4_fog_lost")
      ++lost;
    else
      EXPECT_EQ(fev, "");
  }
  // The minimum comes before the division, so the ratio never rests on a handful of arrivals or on
  // zero. The tolerance accepts roughly 28 to 52 ambushes in 100 quiet arrivals.
  ASSERT_GT(quiet_road, 80);
  EXPECT_NEAR(static_cast<double>(ambushes) / quiet_road, 0.4, 0.12);
  ASSERT_GT(quiet_fog, 80);
  EXPECT_NEAR(static_cast<double>(lost) / quiet_fog, 0.5, 0.12);
}

// The hint depends on the phase of arrival, not of departure. Leaving the road at night reaches
// the inn at 子时, when the night has gone by, so the text sends the player to the next day; the
// other rows only name what is being waited for.
TEST_F(Travel, AQuietArrivalSaysWhatThePlaceWaitsFor) {
  struct Case {
    const char* what;
    Json patch;
    const char* from;
    const char* phase;
    const char* to;
    const char* hint;
  };
  const Case cases[] = {
      {"the letter waits for a night that has passed",
       {{"plot", 1}},
       "road",
       "night",
       "inn",
       "（此处要到夜晚才有动静——眼下已是子时，今日夜晚已过，明日早点来。）"},
      {"the prologue waits for daylight", Json::object(), "inn", "day", "qingzhou",
       "（此处要到白天才有动静，眼下是夜晚。）"},
      {"the rain temple waits for rain",
       {{"flags", {{"_once_s5_hooded_night", 1}}}},
       "road",
       "day",
       "temple",
       "（此处要等雨才有动静，眼下是晴。）"},
  };
  for (const Case& c : cases) {
    fresh();
    Json patch = c.patch;
    game->run_state().merge_patch(patch);
    bool seen = false;
    // An arrival may open some other event, and then no hint is due. The journey is repeated until
    // one is quiet, at most 20 times, and the row fails if none was.
    for (int i = 0; i < 20 && !seen; ++i) {
      go(c.from, c.phase, c.to);
      if (opened.empty()) {
        seen = true;
        EXPECT_EQ(last_log(), c.hint) << c.what;
        EXPECT_EQ(game->travel().idle_hint(c.to), c.hint) << c.what;
      }
    }
    EXPECT_TRUE(seen) << c.what;
  }
  fresh();
  place("mine", "day");
  EXPECT_EQ(game->travel().idle_hint("mine"), "（此处要到子时才有动静，眼下是白天。）");
  // A place that does not exist gives an empty hint, not an error.
  EXPECT_EQ(game->travel().idle_hint("nowhere"), "");
}

// The water road bought by asking around opens the map, not the story: arriving by it, the
// player is told where and when the step lies that opens 江南.
TEST_F(Travel, ArrivingBeforeTheRegionsStoryIsOpenNamesTheStepThatOpensIt) {
  tutorial_over();
  // This is the map secret, which opens the road. The flag of the same name, set near the end of
  // the test, is what opens the story; here the first is present without the second.
  game->run_state()["map_secrets"]["jiang_route"] = true;
  game->run_state()["player"]["money"] = 100;
  util::LogCapture quiet;
  ASSERT_TRUE(op_succeeded(go("ferry", "night", "jiang_dock", "rain")));
  bool named = false;
  for (const Json& line : game->run_state()["log"]) {
    const std::string text = util::to_text(line);
    // All three words must stand in the same log line; finding them scattered over several would
    // not count as naming the step.
    named |= text.find("秘密渡口") != std::string::npos && text.find("白天") != std::string::npos &&
             text.find("渡口水路") != std::string::npos;
  }
  EXPECT_TRUE(named) << "the log names the ferry's daytime event";
  EXPECT_NE(game->quests().main_line_step().find("秘密渡口·白天"), std::string::npos)
      << game->quests().main_line_step();

  set_flag("jiang_route", 1);
  EXPECT_EQ(game->travel().region_opening_gate("江南"), "") << "once the flag is set the story is open";
  EXPECT_EQ(game->travel().opening_hint("jiang_dock"), "");
  EXPECT_EQ(game->travel().opening_hint("jiang_city"), "") << "only the place of the opening event says it";
}

// The first search of a place costs 2 and a repeat 1, so 30 points fall to 28 and then 27. Both
// searches raise the counter and node_probed, but the quest credit for the place stays at 1.
TEST_F(Travel, ExploringChargesTheFirstSearchMoreAndCountsEachOne) {
  tutorial_over();
  place("mine", "night");
  EXPECT_EQ(game->travel().explore_cost(), 2);
  const OpResult first = game->travel().explore();
  ASSERT_TRUE(op_succeeded(first));
  EXPECT_TRUE(util::get_map(first, "event").empty());
  EXPECT_EQ(last_log(), "你在废弃矿洞四处转了转，并无异闻。");
  EXPECT_EQ(ap(), 28);
  EXPECT_EQ(game->travel().explore_cost(), 1);
  game->travel().explore();
  EXPECT_EQ(ap(), 27);
  EXPECT_EQ(game->travel().node_probed("mine"), 2);
  EXPECT_EQ(counter("explore"), 2);
  EXPECT_EQ(util::get_int(util::get_map(game->run_state(), "quest_credit"), "explore:mine"), 1);

  game->run_state()["ap"] = 0;
  const OpResult refused = game->travel().explore();
  EXPECT_EQ(util::get_str(refused, "reason"), "行动力不足");
  EXPECT_EQ(util::get_str(refused, "hint"), game->ap_hint());
  // A refused search must not count as one; otherwise the tally would grow without any points
  // spent.
  EXPECT_EQ(game->travel().node_probed("mine"), 2);
}

// Paying for the search moves the phase from mid to day before the event is looked up, which is
// why the daytime event at the ferry is found. Unlike an arrival, exploring only returns the
// event, so the test opens it by hand, and a later search the same day returns it again.
TEST_F(Travel, ExploringHandsBackTheDueEventAndFallsBackToTheOneOpenedToday) {
  place("ferry", "mid");
  const OpResult r = game->travel().explore();
  EXPECT_EQ(phase(), "day") << "the search is paid before the place is searched";
  EXPECT_EQ(util::get_str(util::get_map(r, "event"), "id"), "s17_ferry_road");
  EXPECT_TRUE(opened.empty()) << "the caller opens it";
  game->events().open_event(shipped().event("s17_ferry_road"));
  EXPECT_EQ(game->travel().explore_cost(), 0) << "a second search is free in the tutorial";
  EXPECT_EQ(util::get_str(util::get_map(game->travel().explore(), "event"), "id"), "s17_ferry_road");
}

TEST_F(Travel, TheSpiritPetFindsThingsOnlyOnJourneysAndSearchesThatWentAhead) {
  game->run_state()["pet"] = Json::parse(R"({"id": "xuetuan", "lv": 1, "full": 100, "exp": 0})");
  game->run_state()["inventory"] = Json::object();
  for (int i = 0; i < 60; ++i) {
    place("qingzhou");
    game->run_state()["ap"] = 0;
    // With no points this journey and the search after it are refused for lack of them, while the
    // journey to the mine is refused because no road leads there from qingzhou. Sixty rounds make
    // a find that slipped through likely to show.
    game->travel().travel("inn");
    game->travel().explore();
    game->travel().travel("mine");
  }
  EXPECT_TRUE(util::get_map(game->run_state(), "inventory").empty()) << "a refused act finds nothing";
  int finds = 0;
  for (int i = 0; i < 60; ++i) {
    // Only growth during this one journey counts, and a journey adds at most 1 to the total
    // however many things were found.
    const size_t before = items.size();
    go("qingzhou", "day", "inn");
    finds += items.size() > before;
  }
  EXPECT_GT(finds, 3);
  // The finds are random, so 60 journeys are held to a wide band, from 4 to 29: the pet does find
  // things, but on fewer than half of the journeys.
  EXPECT_LT(finds, 30);
}

TEST_F(Travel, RestingNeedsItsPointAndTheInnRestoresEverything) {
  tutorial_over();
  game->run_state()["player"]["hp"] = 10;
  game->run_state()["player"]["mp"] = 0;
  game->run_state()["ap"] = 0;
  // Kept so that the refused rest can be shown to write nothing to the log as well as to heal
  // nothing.
  const size_t log_size = util::get_list(game->run_state(), "log").size();
  game->travel().rest();
  EXPECT_EQ(game->hp(), 10);
  EXPECT_EQ(util::get_list(game->run_state(), "log").size(), log_size);

  game->run_state()["ap"] = 5;
  game->travel().rest();
  EXPECT_EQ(ap(), 4);
  // Rest adds 30 percent of the maximum, in whole numbers, to what is there: with a maximum of
  // 100, health would go from 10 to 40. Mana started at 0, so it ends at exactly its share.
  EXPECT_EQ(game->hp(), 10 + game->max_hp() * 30 / 100);
  EXPECT_EQ(game->mp(), game->max_mp() * 30 / 100);
  EXPECT_EQ(last_log(), "你寻了处背风处打坐，略作调息。");
  EXPECT_EQ(counter("rest"), 1);

  // Costs one point like the rest before it, taking 4 to 3, but fills health and mana from
  // wherever they stand.
  game->travel().inn_rest();
  EXPECT_EQ(ap(), 3);
  EXPECT_EQ(game->hp(), game->max_hp());
  EXPECT_EQ(game->mp(), game->max_mp());
  EXPECT_EQ(last_log(), "悦来客栈的被褥虽旧，却睡得安稳。气血尽复。");
}

}  // namespace yc::test
