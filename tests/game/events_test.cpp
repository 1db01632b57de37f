// Which story events may fire, in what order they are handed over, what opening one records,
// and the bag.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/game_state_combat.h"
#include "game/game_state_events.h"
#include "game/game_state_quests.h"
#include "rules_fixture.h"
#include "run_fixture.h"
#include "story_fixture.h"

namespace yc::test {

namespace {

// Fixture for the event rules on the shipped catalogue. fixed_at leaves out rows with a chance
// because eligible_events rolls for them on each call, which would make an exact comparison fail
// at random.
class Events : public StoryWorld {
 protected:
  // The fixed events among a place's eligible ones, after checking that they come first.
  std::vector<std::string> fixed_at(const char* node) {
    std::vector<std::string> out;
    bool chance_seen = false;
    for (const Json& ev : game->events().eligible_events(node)) {
      const bool chance = !util::at(ev, "chance").is_null();
      EXPECT_FALSE(chance_seen && !chance) << "a fixed event after a chance event at " << node;
      chance_seen = chance_seen || chance;
      if (!chance) out.push_back(util::get_str(ev, "id"));
    }
    return out;
  }
};

// A catalogue whose events at 悦来客栈 are fixed A, certain chance C and fixed B, in that order,
// with a road event and a once-only row elsewhere.
const Data& ordered_catalogue() {
  // ev_c stands between the two fixed rows on purpose: only a real reordering can give a, b, c.
  // Its chance of 1.0 keeps it in the list on each roll. The catalogue is built once and lives on
  // as a static, since the games of several tests refer to it.
  static std::unique_ptr<Data> d = shipped_with(Json::parse(R"({"EVENTS": [
    {"id": "ev_a", "name": "甲", "chain": "测", "node": "inn", "flag_req": [], "flag_not": [], "text": ["一"], "options": []},
    {"id": "ev_c", "name": "丙", "chain": "测", "node": "inn", "flag_req": [], "flag_not": [], "chance": 1.0, "text": ["三"], "options": []},
    {"id": "ev_b", "name": "乙", "chain": "测", "node": "inn", "flag_req": [], "flag_not": [], "text": ["二"], "options": []},
    {"id": "ev_t", "name": "途", "chain": "测", "node": "travel", "flag_req": [], "flag_not": [], "text": ["途"], "options": []},
    {"once": true, "id": "ev_once", "name": "一回", "node": "road", "flag_req": [], "flag_not": [], "text": ["一"], "options": [{"text": "应下", "effects": []}]},
    {"id": "ev_seven", "name": "七成", "node": "road", "flag_req": [], "flag_not": [], "chance": 0.7, "text": ["七"], "options": []}
  ]})"));
  return *d;
}

class OrderedEvents : public Events {
 protected:
  void SetUp() override {
    Events::SetUp();
    // rebuild() replaces the game and leaves it without a run, so fresh() has to come after it;
    // the run started by the base class is gone by then.
    rebuild(ordered_catalogue());
    fresh();
  }
  std::string auto_open(const char* node) {
    // Emptied first so that an event from an earlier call is not taken for this one. The three
    // answers differ: "" when nothing was opened, "<no signal>" when the call claims success but
    // no event was announced, otherwise the id.
    opened.clear();
    if (!game->events().try_auto_event(node)) return "";
    return opened.empty() ? "<no signal>" : util::get_str(opened.back(), "id");
  }
};

}  // namespace

TEST_F(Events, AtTheStartOfARunEachPlaceOffersOnlyTheFixedRowsItsGatesAllow) {
  fresh();
  struct {
    const char* node;
    const char* phase;
    std::vector<std::string> fixed;
  } cases[] = {
      {"qingzhou", "day", {"m1_prologue"}},
      {"qingzhou", "night", {}},
      {"inn", "day", {"s1_zhao_plea"}},
      {"inn", "night", {}},
      {"road", "night", {"s2_bandit_truth"}},
      {"road", "day", {}},
      {"temple", "night", {"s5_hooded_night"}},
      {"mine", "mid", {"h3_mine_deep"}},
      {"mine", "night", {}},
      {"ferry", "day", {"s17_ferry_road"}},
      {"jiang_dock", "day", {"ji_raider_dock"}},
      {"jiang_dock", "night", {"s9_jiang_smuggle", "ji_raider_dock"}},
  };
  // One run serves all the rows because listing events records nothing; only the place and phase
  // change. At 江南渡口 the night list also pins the order of two fixed rows.
  for (const auto& c : cases) {
    place(c.node, c.phase);
    EXPECT_EQ(fixed_at(c.node), c.fixed) << c.node << " " << c.phase;
  }
}

TEST_F(Events, TheMarketChanceEventJoinsThePrologueOnlyThroughItsRoll) {
  fresh();
  int with_market = 0;
  for (int i = 0; i < 400; ++i) {
    const auto got = ids(game->events().eligible_events("qingzhou"));
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), "m1_prologue");
    if (got.size() == 2) {
      EXPECT_EQ(got.back(), "r2_market_luck");
      ++with_market;
    }
    ASSERT_LE(got.size(), 2u);
  }
  // The band of 151 to 249 in 400 lists allows for a roll near one half without failing by chance.
  // The prologue has no roll and must lead every list.
  EXPECT_GT(with_market, 150);
  EXPECT_LT(with_market, 250);
}

TEST_F(Events, EachGateOfARowDecidesWhetherItMayFire) {
  struct Case {
    const char* what;
    const char* event;
    Json patch;
    bool ok;
  };
  // Rows that differ in a single detail stand next to each other, so a failure points at one gate.
  // The letter needs both night and plot step 1, and midnight does not count as night. Flags are
  // compared by value and not by presence: zhao_daughter set to "saved" blocks the plea, while
  // "gone" leaves it open.
  const Case cases[] = {
      {"prologue by day", "m1_prologue", Json::object(), true},
      {"prologue at night", "m1_prologue", {{"phase", "night"}}, false},
      {"prologue done", "m1_prologue", {{"flags", {{"m1_done", 1}}}}, false},
      {"prologue already opened", "m1_prologue", {{"flags", {{"_once_m1_prologue", 1}}}}, false},
      {"letter before its step", "m2_inn_letter", {{"phase", "night"}}, false},
      {"letter at night after step one", "m2_inn_letter", {{"phase", "night"}, {"plot", 1}}, true},
      {"letter at midnight", "m2_inn_letter", {{"phase", "mid"}, {"plot", 1}}, false},
      {"rain temple in rain", "h1_rain_temple", {{"phase", "night"}, {"weather", "rain"}}, true},
      {"rain temple dry", "h1_rain_temple", {{"phase", "night"}}, false},
      {"mid-autumn ferry in its term", "h2_midautumn_ferry", {{"phase", "night"}, {"term", "midautumn"}}, true},
      {"mid-autumn ferry out of term", "h2_midautumn_ferry", {{"phase", "night"}}, false},
      {"rescue after mercy", "s4_rescue_daughter", {{"flags", {{"zhao_daughter", "open"}, {"bandit", "mercy"}}}}, true},
      {"rescue after letting go",
       "s4_rescue_daughter",
       {{"flags", {{"zhao_daughter", "open"}, {"bandit", "free"}}}},
       false},
      {"innkeeper's plea once saved", "s1_zhao_plea", {{"flags", {{"zhao_daughter", "saved"}}}}, false},
      {"innkeeper's plea after another flag", "s1_zhao_plea", {{"flags", {{"zhao_daughter", "gone"}}}}, true},
  };
  for (const Case& c : cases) {
    fresh();
    Json patch = c.patch;
    // merge_patch goes into nested objects, so a patch with flags adds to the run's flags instead
    // of replacing them all. Each case needs its own fresh run, or flags from the one before would
    // still be set.
    game->run_state().merge_patch(patch);
    EXPECT_EQ(game->events().event_ok(shipped().event(c.event)), c.ok) << c.what;
  }
  EXPECT_FALSE(game->events().event_ok(Json::object()));
}

TEST_F(OrderedEvents, FixedRowsComeFirstAndTheLastOpenedIsPassedOverUntilTheNextDay) {
  EXPECT_EQ(ids(game->events().eligible_events("inn")), (std::vector<std::string>{"ev_a", "ev_b", "ev_c"}));
  // ev_a opens and becomes the last event, so the next call passes it over for ev_b, and then ev_b
  // is the one held back and ev_a returns. ev_c, though eligible, is not reached while a fixed row
  // is free.
  EXPECT_EQ(auto_open("inn"), "ev_a");
  EXPECT_EQ(auto_open("inn"), "ev_b");
  EXPECT_EQ(auto_open("inn"), "ev_a");  // only the very last event is held back
  // ev_a is made the last event again, but the day recorded with it is no longer today, so the
  // hold does not apply and it may open at once.
  game->run_state()["last_event"] = "ev_a";
  game->run_state()["day"] = 2;
  EXPECT_EQ(auto_open("inn"), "ev_a");
  EXPECT_EQ(auto_open("jiang_dock"), "");
}

TEST_F(OrderedEvents, TheNextBeatIsAFixedRowOfTheSamePlaceAndTravelRowsLookWhereThePlayerStands) {
  const Json& a = ordered_catalogue().event("ev_a");
  // Opening ev_a first records it as played, so the beat asked for next is the other fixed row at
  // the inn. ev_c comes earlier in the catalogue but has a chance and is passed over.
  game->events().open_event(a);
  EXPECT_EQ(util::get_str(game->events().next_beat(a), "id"), "ev_b");
  place("inn");
  game->run_state()["day"] = 2;
  // ev_t belongs to "travel" and not to a place, so the search uses the player's position, the
  // inn. ev_b is marked as played on day 2 and ev_a was opened on the day before, which leaves
  // ev_a.
  game->run_state()["last_event"] = "ev_b";
  game->run_state()["last_event_day"] = 2;
  EXPECT_EQ(util::get_str(game->events().next_beat(ordered_catalogue().event("ev_t")), "id"), "ev_a");
  place("road");
  // With the once-only row spent, the chance row is all the road has left, so an empty result must
  // come from its chance.
  set_flag("_once_ev_once", 1);
  EXPECT_TRUE(game->events().next_beat(ordered_catalogue().event("ev_t")).empty())
      << "chance rows are never a next beat";
}

// Two fixed rows of one place, each played once today: neither comes back as the other's beat.
TEST_F(OrderedEvents, NoEventPlayedTodayComesBackAsAFollowOnBeat) {
  const Json& a = ordered_catalogue().event("ev_a");
  const Json& b = ordered_catalogue().event("ev_b");
  game->events().open_event(a);
  ASSERT_EQ(util::get_str(game->events().next_beat(a), "id"), "ev_b");
  game->events().open_event(b);
  // This is stricter than try_auto_event, which holds back just the last event and would hand out
  // ev_a again here. Without the stricter rule the two rows would follow each other without end.
  EXPECT_TRUE(game->events().next_beat(b).empty()) << "ev_a was played earlier today";
  game->run_state()["day"] = 2;
  EXPECT_EQ(util::get_str(game->events().next_beat(b), "id"), "ev_a") << "a new day plays it again";
}

// Opening records the event; a once-only row is spent only when the player answers it, so one
// left without a choice stays due.
TEST_F(OrderedEvents, OpeningRecordsTheEventAndAnsweringSpendsAOnceOnlyRowForTheRestOfTheRun) {
  const Json& once = ordered_catalogue().event("ev_once");
  game->run_state()["day"] = 3;
  game->events().open_event(once);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(util::get_str(game->run_state(), "last_event"), "ev_once");
  EXPECT_EQ(util::get_int(game->run_state(), "last_event_day"), 3);
  EXPECT_NE(flag("_once_ev_once"), 1) << "opened, not yet answered";
  EXPECT_EQ(last_log(), "〔事件〕一回");
  // The row itself still passes its gates. Holding it back for the rest of the day is the work of
  // try_auto_event, so code that asks event_ok alone will still get a yes. The road also has a
  // chance row that may open instead, hence the check for "not ev_once" and not for "nothing".
  EXPECT_TRUE(game->events().event_ok(once));
  EXPECT_NE(auto_open("road"), "ev_once") << "not handed over again the day it was opened";
  game->run_state()["day"] = 4;
  EXPECT_EQ(auto_open("road"), "ev_once") << "left without a choice, it comes back";
  ASSERT_TRUE(op_succeeded(game->events().choose_option(once, 0)));
  EXPECT_EQ(flag("_once_ev_once"), 1);
  game->run_state()["day"] = 9;
  // Clearing the last event and moving on to day 9 takes away the daily hold, so only the spent
  // flag can keep the row out now. The draw is repeated because the chance row makes single calls
  // differ.
  game->run_state()["last_event"] = "";
  EXPECT_FALSE(game->events().event_ok(once));
  for (int i = 0; i < 20; ++i) EXPECT_NE(auto_open("road"), "ev_once");

  util::LogCapture cap;
  opened.clear();
  // An empty object is refused without a signal, but the refusal leaves two traces: a warning in
  // the program's log and a line in the run's log that the player can read.
  game->events().open_event(Json::object());
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(cap.contains("[EVENT] 试图打开一个不存在的事件"));
  EXPECT_EQ(last_log(), "（此处本应发生些什么，却什么也没有发生。）");
}

TEST_F(OrderedEvents, ExploringMakesASevenTenthsChanceCertain) {
  place("road");
  // Marking the once-only row as spent leaves ev_seven as the only candidate on the road, so an
  // empty list means that its roll failed.
  game->run_state()["flags"]["_once_ev_once"] = 1;
  int plain = 0;
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(ids(game->events().eligible_events("road", true)), std::vector<std::string>{"ev_seven"});
    plain += !game->events().eligible_events("road").empty();
  }
  // 200 rolls at 0.7 give 140 on average with a spread of about 6.5, so 111 to 169 leaves more
  // than four spreads on each side.
  EXPECT_GT(plain, 110);
  EXPECT_LT(plain, 170);
}

TEST_F(OrderedEvents, TheBagCountsGivesAndTakes) {
  game->run_state()["inventory"] = Json::object();
  // Two gains of 2 and 3 put five in the bag but add two to the codex, which counts gains and not
  // pieces.
  game->add_item("x", 2);
  game->add_item("x", 3);
  EXPECT_EQ(game->count_item("x"), 5);
  EXPECT_EQ(items, (std::vector<std::pair<std::string, int>>{{"x", 2}, {"x", 3}}));
  EXPECT_EQ(util::get_int(util::get_map(util::get_map(game->run_state(), "codex"), "item"), "x"), 2)
      << "one sighting per gain";
  items.clear();
  // Taking 7 from 5 stops at nothing and removes the key, so an empty bag holds no entries at 0.
  // Losses raise no item signal, and neither do an amount of 0 or an empty id; the list cleared
  // above must still be empty at the end.
  game->add_item("x", -7);
  EXPECT_EQ(game->count_item("x"), 0);
  EXPECT_FALSE(game->has_item("x"));
  EXPECT_FALSE(util::get_map(game->run_state(), "inventory").contains("x"));
  game->add_item("x", 0);
  game->add_item("", 4);
  EXPECT_TRUE(items.empty());
  EXPECT_TRUE(util::get_map(game->run_state(), "inventory").empty());
}

TEST_F(Events, MaterialSourcesNameShopSectAndEventsInThatOrderEachOnce) {
  // The other event and sect tables are emptied so that their rows cannot add sources. The
  // expected list shows three rules. An event is named once even if several options give the item.
  // Events with the same name merge, so e3 adds nothing beside e1. An item effect without an
  // amount, as in e2, still counts as a source.
  auto data = shipped_with(Json::parse(R"({
    "SHOPS": [{"id": "market", "name": "南市", "goods": ["huiqi", "yuntie"]}, {"id": "b", "goods": ["zizhu"]}],
    "SECTS_ZY": [], "SECTS_SB": [], "EVENTS_ZY": [], "EVENTS_ZY2": [], "EVENTS_SB": [],
    "EVENTS_COMP2": [], "EVENTS_ECHO": [], "EVENTS_C3": [], "HOME_EVENTS": [], "HOME_EVENTS_SB": [],
    "SECTS": [{"id": "s1", "name": "剑派", "shop": [{"item": "yuntie", "contrib": 90}], "tasks": [{"desc": "巡山", "drop": "huiqi"}]},
              {"id": "s2", "name": "刀门", "shop": [], "tasks": [{"desc": "押镖", "drop": "yuntie"}]}],
    "EVENTS": [
      {"id": "e1", "name": "甲", "node": "inn", "options": [{"text": "取", "effects": [["item", "yuntie", 0]]}, {"text": "又取", "effects": [["item", "yuntie", 2]]}]},
      {"id": "e2", "name": "乙", "node": "inn", "options": [{"text": "取", "effects": [["money", 5], ["item", "yuntie"]]}]},
      {"id": "e3", "name": "甲", "node": "road", "options": [{"text": "取", "effects": [["item", "yuntie", 1]]}]},
      {"id": "e4", "name": "丁", "node": "road", "options": [{"text": "取", "effects": [["item", "huiqi", 1]]}]}
    ]})"));
  auto gs = make_game(*data);
  EXPECT_EQ(gs->material_sources("yuntie"), (std::vector<std::string>{"南市（150 两）", "剑派 贡献 90",
                                                                      "刀门差事「押镖」", "事件「甲」", "事件「乙」"}));
  // This shop has no name, so the general word 商铺 stands in for it, still with the item's price.
  EXPECT_EQ(gs->material_sources("zizhu"), std::vector<std::string>{"商铺（28 两）"});
  EXPECT_TRUE(gs->material_sources("xuming").empty());
}

TEST_F(Events, WhetherAnOptionCanBeTakenAndWhyNot) {
  fresh();
  game->run_state()["tutorial_done"] = true;
  const Json fight = Json::array({Json::array({"money", 50}), Json::array({"combat", "bandit"})});
  struct Case {
    const char* what;
    Json option;
    int64_t ap;
    int64_t ap_ts_ago;  // seconds since the points were last counted
    const char* note;   // "" when the option can be taken
    const char* reason;
    bool ap_hint;
  };
  // note is the short text shown with the option and reason the sentence given on refusal. A
  // single failing clause gets a note of its own; with two clauses the note is general, even
  // though level 1 is met and only the silver is short. An option's own hint replaces both texts.
  // The condition is judged before the fight's price, so the point is not mentioned while the
  // condition fails.
  const Case cases[] = {
      {"money", {{"cond", {"money", 99999}}}, 30, 0, "需银两 99999", "条件未足", false},
      {"level", {{"cond", Json::array({Json::array({"level", 30})})}}, 30, 0, "需 30 级", "条件未足", false},
      {"item", {{"cond", {"item", "xuming", 1}}}, 30, 0, "需带上「续命丹」", "条件未足", false},
      {"two clauses",
       {{"cond", Json::array({Json::array({"money", 99999}), Json::array({"level", 1})})}},
       30,
       0,
       "条件未足",
       "条件未足",
       false},
      {"own hint",
       {{"cond", {"flag", "no_such_flag", 1}}, {"hint", "需与玄机子有旧"}},
       30,
       0,
       "需与玄机子有旧",
       "需与玄机子有旧",
       false},
      {"condition before price",
       {{"cond", {"money", 99999}}, {"effects", fight}},
       0,
       0,
       "需银两 99999",
       "条件未足",
       false},
      {"fight not payable",
       {{"cond", Json::array()}, {"effects", fight}},
       0,
       0,
       "此战需 1 点行动点",
       "行动点不足：此战需 1 点。",
       true},
      {"fight payable", {{"cond", Json::array()}, {"effects", fight}}, 1, 0, "", "", false},
      // Points come back only when time is settled (a load, the return from the background), not when asked.
      {"points due but not yet counted",
       {{"cond", Json::array()}, {"effects", fight}},
       0,
       1200,
       "此战需 1 点行动点",
       "行动点不足：此战需 1 点。",
       true},
      {"nothing asked",
       {{"cond", Json::array()}, {"effects", Json::array({Json::array({"money", 5})})}},
       0,
       0,
       "",
       "",
       false},
  };
  // Counts what the game announces, to prove that asking is silent; a comparison of the run alone
  // would miss a signal sent without a change.
  int signals = 0;
  QObject::connect(game.get(), &GameState::changed, [&] { ++signals; });
  QObject::connect(game.get(), &GameState::ap_changed, [&] { ++signals; });
  QObject::connect(game.get(), &GameState::toast, [&] { ++signals; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game->run_state()["ap"] = c.ap;
    game->run_state()["reserve"] = 0;
    game->run_state()["ap_ts"] = static_cast<double>(NOON - c.ap_ts_ago);
    Json option = c.option;
    option["text"] = "试";
    // Taken after the case has been set up, so any difference later comes from the question
    // itself. The counter is set to 0 here too, because the refused choice of the case before may
    // have sent a toast.
    const Json before = game->run_state();
    signals = 0;
    // Asking through a const reference makes the compiler hold option_gate to being a const
    // method.
    const topic::Events::OptionGate gate = std::as_const(*game).events().option_gate(option);
    EXPECT_EQ(gate.ok, *c.note == 0);
    EXPECT_EQ(gate.note, c.note);
    EXPECT_EQ(gate.reason, c.reason);
    EXPECT_EQ(gate.hint, c.ap_hint ? game->ap_hint() : "");
    EXPECT_EQ(game->run_state(), before) << "asking changes nothing";
    EXPECT_EQ(signals, 0);
    // Options that can be taken are not chosen here, so the count of choices stays at 0 through
    // the whole loop and any refused option that slipped through would show up in it.
    if (gate.ok) continue;
    // Taking it anyway is refused with the same words, and nothing is applied.
    const OpResult r = game->events().choose_option(Json{{"name", "关卡"}, {"options", {option}}}, 0);
    EXPECT_FALSE(op_succeeded(r));
    EXPECT_EQ(util::get_str(r, "reason"), c.reason);
    EXPECT_EQ(util::get_str(r, "hint"), gate.hint);
    EXPECT_EQ(stat("choices"), 0);
  }
}

// 渡口硬手 stays due at 江南渡口 until 水路清障 is finished, even after 刀疤七 was beaten: a win
// before the quest can be taken is remembered, and the quest closes the row once it is taken.
TEST_F(Events, TheDockRaidersComeBackUntilTheirQuestIsFinished) {
  // Both orders are played. When the guest quest is finished first, 水路清障 is already taken at the
  // win, and the next tick closes it. When the win comes first the row stays due, and finishing
  // the guest quest afterwards takes 水路清障 and completes it from the remembered win, with no second
  // fight.
  for (const bool taken_first : {false, true}) {
    fresh();
    place("jiang_dock", "day");
    set_flag("jiang_route", 1);
    auto due = [&] {
      const std::vector<std::string> fixed = fixed_at("jiang_dock");
      return std::find(fixed.begin(), fixed.end(), "ji_raider_dock") != fixed.end();
    };
    auto finish_guest = [&] {
      set_flag("j1_done", 1);
      game->quests().quest_tick();
      game->quests().quest_tick();
      // A failed ASSERT leaves only this lambda, not the test, so the checks after the call still
      // run and may fail as well.
      ASSERT_TRUE(game->quests().quest_done("jq1_jiang_guest"));
    };
    EXPECT_TRUE(due()) << taken_first;
    if (taken_first) finish_guest();
    EXPECT_EQ(game->quests().quest_taken("jq5_water_way"), taken_first);
    game->combat().on_combat_win(Json{{"type", "event"}, {"enemy_id", "jiang_raider"}});
    game->quests().quest_tick();
    EXPECT_EQ(due(), !taken_first) << "the row waits for its quest, not for the win";
    if (!taken_first) finish_guest();
    EXPECT_TRUE(game->quests().quest_done("jq5_water_way")) << taken_first;
    EXPECT_FALSE(due()) << taken_first;
  }
}

}  // namespace yc::test
