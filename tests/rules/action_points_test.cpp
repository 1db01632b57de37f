// Action points and the world clock: prices, reserve, regeneration and daily bonuses, phases,
// days, weather and terms, fight prices, rumours, meditation and the sect welfare.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "rules/action_points.h"
#include "rules/stats.h"
#include "rules/story_memory.h"
#include "rules_fixture.h"
#include "util/clock.h"
#include "util/fmt.h"

namespace yc::test {

using namespace yc::rules;

namespace {
constexpr int64_t NOW = 1717243200;  // 2024-06-01 12:00:00 UTC
// Made by the same date_key_of as the day keys in the daily bonus test, so dates handed to
// refresh_ap and dates kept in the state share one format and compare as plain text.
const std::string TODAY = util::Clock::date_key_of(NOW);
}  // namespace

// Walks the shipped AP_COST table itself, so a new or changed price is covered with no edit here.
// The tutorial half then pins the rounding with fixed numbers.
TEST(ApPrices, BaseAfterTheTutorialHalvedDuringIt) {
  test::Bench b;
  const Json& costs = test::shipped().table("AP_COST");
  for (auto it = costs.begin(); it != costs.end(); ++it)
    EXPECT_EQ(ap_price(b.state, test::shipped(), it.key()), util::as_int(it.value())) << it.key();
  // An unknown action is priced 0 and not refused, so a misspelt name costs the player nothing and
  // raises no error.
  EXPECT_EQ(ap_price(b.state, test::shipped(), "no_such_action"), 0);

  b.state["tutorial_done"] = false;
  EXPECT_DOUBLE_EQ(ap_discount(b.state), 0.5);
  // Halved prices are cut down, not rounded up: seclude costs 3 (10 points become 7 in the paying
  // test), half is 1.5, and 1 is charged. Meditate costs 1, so its half drops to 0 and the action
  // becomes free.
  struct {
    const char* action;
    int64_t price;
  } tutorial[] = {{"seclude", 1},    {"breakthrough", 2}, {"meditate", 0},
                  {"create_art", 2}, {"spar", 0},         {"travel_far", 1}};
  for (const auto& c : tutorial) EXPECT_EQ(ap_price(b.state, test::shipped(), c.action), c.price) << c.action;
}

// Two purses are at work here: the pool (ap) and the reserve. Rumor may fall back on the reserve,
// while seclude costs 3 and is refused although the reserve holds exactly 3. Shop passes with an
// empty pool because its price is 0.
TEST(ApPrices, ReservePaysOnlyTheListedActionsAndNeverPartly) {
  test::Bench b(test::shipped(), test::run_state(Json{{"ap", 0}, {"reserve", 3}}));
  EXPECT_TRUE(ap_can(b.state, b.data, "rumor"));
  EXPECT_FALSE(ap_can(b.state, b.data, "seclude"));
  EXPECT_TRUE(ap_can(b.state, b.data, "shop"));
  // Asks only whether the data lets an action draw on the reserve. It takes no state, so the
  // answer doesn't depend on what the player holds.
  EXPECT_TRUE(ap_use_reserve(b.data, "spar"));
  EXPECT_FALSE(ap_use_reserve(b.data, "meditate"));

  auto run = b.run();
  // A refused payment has to leave without a change signal, hence the count still at 0 before the
  // paid call.
  EXPECT_FALSE(ap_pay(run, "seclude"));
  EXPECT_EQ(b.changed, 0);
  EXPECT_TRUE(ap_pay(run, "rumor"));
  EXPECT_EQ(b.state["reserve"], 2);
  EXPECT_EQ(b.state["phase"], "day");  // the reserve passes no time
  EXPECT_EQ(b.log().back(), "行动点不足，动用储备点 1 点。");
  // Each entry is a pair of pool change and reserve change. Rumor's price of 1 came wholly from
  // the reserve, so the pool side is 0.
  EXPECT_EQ(b.ap_moves.back(), std::make_pair(int64_t{0}, int64_t{-1}));

  b.state["ap"] = 1;
  b.state["reserve"] = 2;
  EXPECT_FALSE(ap_can(b.state, b.data, "explore_new"));  // pool 1 + reserve never combine
}

TEST(ApPrices, PayingPassesPhasesAndDays) {
  // Every point spent from the pool moves the clock one phase. Three points go day, night, mid and
  // back to day, and the wrap from mid to day turns day 4 into day 5, which also starts the next
  // term.
  test::Bench b(test::shipped(), test::run_state(Json{{"ap", 10}, {"day", 4}}));
  auto run = b.run();
  ASSERT_TRUE(ap_pay(run, "seclude"));
  EXPECT_EQ(b.state["ap"], 7);
  EXPECT_EQ(b.state["day"], 5);
  EXPECT_EQ(b.state["phase"], "day");
  EXPECT_EQ(b.state["term"], "duanwu");
  // The whole payment is reported once as -3, not as three single steps, and the change signal
  // fires once as well.
  EXPECT_EQ(b.ap_moves, (std::vector<std::pair<int64_t, int64_t>>{{-3, 0}}));
  EXPECT_EQ(b.changed, 1);
  EXPECT_EQ(b.autosaves, std::vector<std::string>{"新的一日"});
  // The weather name is read from the state after the payment, because the line logged for a new
  // day carries the weather then in force.
  EXPECT_EQ(b.log().back(), "新的一日。端午·" + weather_name(b.state, b.data) + "。");

  // Emptied so that the size checked below counts only the saves made by the next spend.
  b.autosaves.clear();
  spend_ap(run, 6);  // day → night → mid → day → night → mid → day: two new days
  EXPECT_EQ(b.state["day"], 7);
  EXPECT_EQ(b.autosaves.size(), 2u);

  // A price of 0 changes nothing and emits nothing.
  b.changed = 0;
  Json before = b.state;
  EXPECT_TRUE(ap_pay(run, "shop"));
  EXPECT_EQ(b.state, before);
  EXPECT_EQ(b.changed, 0);
}

// Unlike ap_pay, spend_ap doesn't refuse: it takes as much of the pool as there is, leaves the
// reserve alone and passes one phase per point really taken. With an empty pool it still reports a
// move of 0 and signals a change, but a request for 0 points does neither.
TEST(ApSpend, TakesWhatThereIsAndReportsEvenNothing) {
  test::Bench b(test::shipped(), test::run_state(Json{{"ap", 0}, {"reserve", 5}}));
  auto run = b.run();
  spend_ap(run, 3);
  EXPECT_EQ(b.state["ap"], 0);
  EXPECT_EQ(b.state["reserve"], 5);
  EXPECT_EQ(b.state["phase"], "day");
  EXPECT_EQ(b.ap_moves.back(), std::make_pair(int64_t{0}, int64_t{0}));
  EXPECT_EQ(b.changed, 1);
  spend_ap(run, 0);
  EXPECT_EQ(b.changed, 1);

  b.state["ap"] = 2;
  // Five are asked for and two are there, so the pool goes to 0, the move reads -2 and the clock
  // goes two phases, from day through night to mid.
  spend_ap(run, 5);
  EXPECT_EQ(b.state["ap"], 0);
  EXPECT_EQ(b.state["phase"], "mid");
  EXPECT_EQ(b.ap_moves.back(), std::make_pair(int64_t{-2}, int64_t{0}));
}

// The pool holds 60 and the reserve 30. The return value counts only what reached the pool, so a
// caller can't read it as the whole gain: from 55, a gain of 20 returns 5 and puts the other 15 in
// the reserve.
TEST(ApGain, OverflowFillsTheReserveThenIsLost) {
  test::Bench b(test::shipped(), test::run_state(Json{{"ap", 55}}));
  auto run = b.run();
  EXPECT_EQ(ap_gain(run, 20, ""), 5);
  EXPECT_EQ(b.state["ap"], 60);
  EXPECT_EQ(b.state["reserve"], 15);
  ASSERT_EQ(b.toasts.size(), 1u);
  EXPECT_EQ(b.toasts[0], std::make_pair(std::string("行动点 +5（15 点转为储备）"), std::string("ok")));
  EXPECT_EQ(b.log().back(), "行动点 +5（15 点转为储备）。");

  // The pool is full and the reserve has room for 15, so 15 of the 40 are kept and 25 are lost.
  // The return is 0 though the reserve grew, and the message names both the transfer and the
  // reason.
  EXPECT_EQ(ap_gain(run, 40, "调息"), 0);
  EXPECT_EQ(b.state["reserve"], 30);
  EXPECT_EQ(b.log().back(), "行动点 +0（15 点转为储备）（调息）。");

  b.changed = 0;
  // With both purses full nothing can be kept, so there is no toast and no change signal. The two
  // toasts counted are those of the earlier gains. A negative amount is ignored too, and can't be
  // used to take points away.
  EXPECT_EQ(ap_gain(run, 5, "x"), 0);
  EXPECT_EQ(b.toasts.size(), 2u);
  EXPECT_EQ(b.changed, 0);
  EXPECT_EQ(ap_gain(run, -3), 0);

  b.state["ap"] = 10;
  EXPECT_EQ(ap_gain(run, 3, "修为精进"), 3);
  EXPECT_EQ(b.log().back(), "行动点 +3（修为精进）。");
  EXPECT_EQ(b.ap_moves.back(), std::make_pair(int64_t{3}, int64_t{0}));
}

// One point comes back per 1200 seconds since ap_ts, and the stamp moves on only by the intervals
// paid out. After 1300 seconds one point is added and the stamp ends 100 seconds before NOW, so
// the started interval isn't lost. After 1199 seconds neither points nor stamp move.
TEST(ApRefresh, RegeneratesFromTheStamp) {
  struct {
    int64_t ap, reserve;
    double ts;
    int64_t want_ap, want_reserve;
    double want_ts;
  } cases[] = {
      {5, 0, NOW - 3 * 3600.0, 14, 0, NOW - 3 * 3600.0 + 9 * 1200},
      {5, 0, NOW - 1300.0, 6, 0, NOW - 100.0},
      {5, 0, NOW - 1199.0, 5, 0, NOW - 1199.0},
      {0, 0, NOW - 60 * 3600.0, 60, 0, double(NOW)},
      {50, 0, NOW - 20 * 3600.0, 60, 30, NOW - 20 * 3600.0 + 60 * 1200},
      {10, 0, NOW + 86400.0, 10, 0, double(NOW)},
      {10, 0, 0.0, 10, 0, double(NOW)},
  };
  // The long absences show the limits. Sixty hours hold 180 intervals, yet just 60 points are
  // credited, which fill the empty pool and leave the reserve at 0. Twenty hours hold 60: from 50,
  // ten go to the pool, 30 to the reserve and 20 are lost. A stamp of 0 or one in the future earns
  // nothing and is set to NOW.
  for (const auto& c : cases) {
    // Both dates are today's, which keeps the daily bonus out of the sums, so any gain comes from
    // the stamp alone.
    test::Bench b(test::shipped(), test::run_state(Json{{"ap", c.ap},
                                                        {"reserve", c.reserve},
                                                        {"ap_ts", c.ts},
                                                        {"ap_date", TODAY},
                                                        {"created_date", TODAY}}));
    auto run = b.run();
    refresh_ap(run, NOW, TODAY);
    EXPECT_EQ(b.state["ap"], c.want_ap) << c.ts;
    EXPECT_EQ(b.state["reserve"], c.want_reserve) << c.ts;
    EXPECT_DOUBLE_EQ(b.state["ap_ts"].get<double>(), c.want_ts) << c.ts;
    Json after = b.state;
    refresh_ap(run, NOW, TODAY);
    EXPECT_EQ(b.state, after) << "a second refresh at once adds nothing";
  }
}

// Starting from 3 points, a new day adds 10, the early days after creation add 20 more, and a sect
// adds 10: 3 + 10 + 20 = 33 and 3 + 10 + 10 = 23. An empty ap_date earns no bonus but is still
// filled in with today, so the next day counts normally.
TEST(ApRefresh, DailyBonusesOnceADay) {
  struct {
    const char* ap_date;
    const char* created;
    const char* sect;
    int64_t want;
  } cases[] = {
      {"1970-01-01", "today", "", 33},
      {"1970-01-01", "2020-01-01", "", 13},
      {"", "today", "", 3},
      {"today", "today", "", 3},
      {"1970-01-01", "yesterday", "", 33},
      {"1970-01-01", "3 days ago", "", 13},
      {"1970-01-01", "2020-01-01", "sword", 23},
  };
  const std::map<std::string, std::string> day = {{"today", TODAY},
                                                  {"yesterday", util::Clock::date_key_of(NOW - 86400)},
                                                  {"3 days ago", util::Clock::date_key_of(NOW - 3 * 86400)}};
  // Turns the nicknames in the table into real date keys and lets literal dates, and the empty
  // one, through unchanged.
  auto key = [&](const char* k) { return day.count(k) ? day.at(k) : std::string(k); };
  for (const auto& c : cases) {
    // The stamp is NOW, so no time has passed and regeneration can't blur the bonus.
    test::Bench b(test::shipped(), test::run_state(Json{{"ap", 3},
                                                        {"ap_ts", double(NOW)},
                                                        {"ap_date", key(c.ap_date)},
                                                        {"created_date", key(c.created)},
                                                        {"sect", c.sect}}));
    auto run = b.run();
    refresh_ap(run, NOW, TODAY);
    EXPECT_EQ(b.state["ap"], c.want) << c.ap_date << " / " << c.created << " / " << c.sect;
    EXPECT_EQ(b.state["ap_date"], TODAY);
    refresh_ap(run, NOW, TODAY);
    EXPECT_EQ(b.state["ap"], c.want) << "once a day";
  }
}

// The window is the creation day and the two days after it. A day before creation is outside, and
// so is a creation date that is empty, unreadable or 1970-01-01, even when the day asked about
// directly follows it.
TEST(ApRefresh, EarlyDaysCountFromTheCreationDay) {
  Json s = test::run_state(Json{{"created_date", "2024-06-01"}});
  EXPECT_TRUE(early_days(s, test::shipped(), "2024-06-01"));
  EXPECT_TRUE(early_days(s, test::shipped(), "2024-06-03"));
  EXPECT_FALSE(early_days(s, test::shipped(), "2024-06-04"));
  EXPECT_FALSE(early_days(s, test::shipped(), "2024-05-31"));
  EXPECT_FALSE(early_days(test::run_state(Json{{"created_date", ""}}), test::shipped(), "2024-06-01"));
  EXPECT_FALSE(early_days(test::run_state(Json{{"created_date", "1970-01-01"}}), test::shipped(), "1970-01-02"));
  EXPECT_FALSE(early_days(test::run_state(Json{{"created_date", "garbage"}}), test::shipped(), "2024-06-01"));
}

// The wait is what is left of the running 1200-second interval, rounded up to whole minutes. After
// 61 seconds 1139 remain, giving 19. After 2500 seconds two intervals are over and 100 seconds of
// the third are gone, so 1100 remain, again 19. A finished interval starts over at 20, and a
// future stamp also gives 20.
TEST(ApHint, MinutesToTheNextPoint) {
  struct {
    double ts;
    int64_t minutes;
  } cases[] = {{NOW - 0.0, 20},    {NOW - 1.0, 20},    {NOW - 61.0, 19}, {NOW - 1199.0, 1},
               {NOW - 1200.0, 20}, {NOW - 2500.0, 19}, {0.0, 20},        {NOW + 10.0, 20}};
  for (const auto& c : cases) {
    Json s = test::run_state(Json{{"ap_ts", c.ts}});
    EXPECT_EQ(ap_next_minutes(s, test::shipped(), NOW), c.minutes) << c.ts;
  }
  Json s = test::run_state(Json{{"ap_ts", NOW - 61.0}});
  EXPECT_EQ(ap_hint(s, test::shipped(), NOW),
            "行动点已尽：约 19 分钟后自然回一点；舆图上可打坐静候一个时辰，或等每日首次登录的 +10。");
}

TEST(Clock, PhasesTermsAndNames) {
  EXPECT_EQ(phase_next("day"), "night");
  EXPECT_EQ(phase_next("night"), "mid");
  EXPECT_EQ(phase_next("mid"), "day");
  // An unknown phase leads to day, so a damaged state finds its way back into the cycle on the
  // next step.
  EXPECT_EQ(phase_next("dusk"), "day");

  test::Bench b;
  auto run = b.run();
  // A term lasts four days and the four terms repeat every sixteen. Day 16 gives (16 - 1) / 4 = 3,
  // the last term, and day 17 gives 4, which wraps to the first.
  struct {
    int64_t day;
    const char* term;
  } terms[] = {{1, "qingming"}, {4, "qingming"},  {5, "duanwu"},  {9, "midautumn"},
               {16, "dongzhi"}, {17, "qingming"}, {29, "dongzhi"}};
  for (const auto& c : terms) {
    b.state["day"] = c.day;
    update_term(run);
    EXPECT_EQ(b.state["term"], c.term) << c.day;
  }
  b.state["term"] = "dongzhi";
  b.state["weather"] = "fog";
  b.state["phase"] = "mid";
  EXPECT_EQ(term_name(b.state, b.data), "冬至");
  EXPECT_EQ(weather_name(b.state, b.data), "雾");
  EXPECT_EQ(phase_name(b.state, b.data), "子时");
  // Ids missing from the tables, and the empty one, are shown as a dash and not as the raw id.
  b.state["weather"] = "hail";
  b.state["phase"] = "";
  EXPECT_EQ(weather_name(b.state, b.data), "—");
  EXPECT_EQ(phase_name(b.state, b.data), "—");
}

// Here dongzhi stands first in the list but carries order 3. Day 1 still picks it, so the array
// position decides and the order field has no say; moving rows in the table moves the seasons.
TEST(Clock, TermsFollowTheTablePosition) {
  auto reordered = test::shipped_with(Json::parse(R"({"TERMS": [{"id": "dongzhi", "name": "冬至", "order": 3},
      {"id": "qingming", "name": "清明", "order": 0}, {"id": "duanwu", "name": "端午", "order": 1},
      {"id": "midautumn", "name": "中秋", "order": 2}]})"));
  test::Bench b(*reordered, test::run_state(Json{{"day", 1}}));
  auto run = b.run();
  update_term(run);
  EXPECT_EQ(b.state["term"], "dongzhi");
}

// Feeding in each roll below the total once makes the counts equal the weights exactly, with no
// chance involved. Dongzhi adds 20 to snow, 12 becoming 32, which is why its total is 120; callers
// must draw below the total of the term in force.
TEST(Clock, WeatherWeights) {
  std::map<std::string, int> normal, winter;
  ASSERT_EQ(weather_weight_total("qingming"), 100);
  ASSERT_EQ(weather_weight_total("dongzhi"), 120);
  for (int r = 0; r < 100; ++r) ++normal[weather_for_roll(r, "qingming")];
  for (int r = 0; r < 120; ++r) ++winter[weather_for_roll(r, "dongzhi")];
  EXPECT_EQ(normal, (std::map<std::string, int>{{"sunny", 40}, {"rain", 20}, {"snow", 12}, {"fog", 16}, {"wind", 12}}));
  EXPECT_EQ(winter, (std::map<std::string, int>{{"sunny", 40}, {"rain", 20}, {"snow", 32}, {"fog", 16}, {"wind", 12}}));
  // An empty term uses the ordinary weights. Sunny takes rolls 0 to 39, rain begins at 40, and
  // wind holds the last band.
  EXPECT_EQ(weather_for_roll(0, ""), "sunny");
  EXPECT_EQ(weather_for_roll(40, ""), "rain");
  EXPECT_EQ(weather_for_roll(99, ""), "wind");

  test::Bench b;
  auto run = b.run();
  std::map<std::string, int> seen;
  // The rarest weather is expected at least 40 times in 400 draws, so a kind that fails to turn up
  // points to the roll and not to bad luck.
  for (int i = 0; i < 400; ++i) {
    roll_weather(run);
    ++seen[b.state["weather"].get<std::string>()];
  }
  EXPECT_EQ(seen.size(), 5u);
}

// The foe is looked at first: a boss costs 3 even in a spar, and an elite 2. The boss flag
// outranks the elite flag, as boss_a has both, and mojiao_elder is priced as an elite by its id
// although its flag is false. Only for other foes does the kind of fight set the price.
TEST(FightPrices, ByFoeThenByContext) {
  auto extra = test::shipped_with(Json::parse(R"({"ENEMIES": [
      {"id": "boss_a", "name": "甲", "boss": true, "elite": true},
      {"id": "elite_a", "name": "乙", "elite": true},
      {"id": "plain_a", "name": "丙"},
      {"id": "mojiao_elder", "name": "丁", "elite": false}]})"));
  const Data& d = *extra;
  Json s = test::run_state();
  struct {
    const char* type;
    const char* eid;
    int64_t price;
  } cases[] = {{"event", "boss_a", 3},
               {"spar", "boss_a", 3},
               {"event", "elite_a", 2},
               {"event", "mojiao_elder", 2},
               {"event", "plain_a", 1},
               {"elite", "plain_a", 1},
               {"trial", "", 2},
               {"challenge", "plain_a", 2},
               {"endless", "", 2},
               {"spar", "plain_a", 0},
               {"", "", 1},
               {"main_boss", "unknown", 1}};
  for (const auto& c : cases) {
    // An empty type becomes a context without the field at all, so that row checks a missing type,
    // not a blank one.
    Json ctx = *c.type ? Json{{"type", c.type}} : Json::object();
    EXPECT_EQ(combat_price(s, d, ctx, c.eid), c.price) << c.type << " " << c.eid;
  }
  // The tutorial discount applies to fights with the same cut: 2 becomes 1, and 1 becomes 0.
  s["tutorial_done"] = false;
  EXPECT_EQ(combat_price(s, d, Json{{"type", "event"}}, "elite_a"), 1);
  EXPECT_EQ(combat_price(s, d, Json{{"type", "event"}}, "plain_a"), 0);

  test::Bench b(d, test::run_state(Json{{"ap", 2}, {"reserve", 30}}));
  auto run = b.run();
  EXPECT_FALSE(pay_combat(run, Json{{"type", "event"}}, "boss_a"));  // never from the reserve
  EXPECT_EQ(b.state["reserve"], 30);
  EXPECT_TRUE(pay_combat(run, Json{{"type", "spar"}}, "plain_a"));
  EXPECT_EQ(b.state["ap"], 2);
  EXPECT_TRUE(pay_combat(run, Json{{"type", "event"}}, "elite_a"));
  EXPECT_EQ(b.state["ap"], 0);
}

// A hidden road not yet known at the current place comes first. Once temple_ferry is on the map
// the same call pays in coin and practice, so the order of these two calls matters.
TEST(Rumor, RevealsAHiddenRoadThenPaysInCoin) {
  test::Bench b(test::shipped(), test::run_state(Json{{"pos", "temple"}, {"ap", 5}}));
  auto run = b.run();
  Json r = rumor(run, NOW);
  EXPECT_EQ(r, Json::parse(R"({"ok": true, "secret": "temple_ferry"})"));
  EXPECT_EQ(b.state["map_secrets"]["temple_ferry"], true);
  EXPECT_EQ(b.log().back(), "你在破庙听人提起一条暗道，舆图上多了一条路。");
  EXPECT_EQ(b.state["ap"], 4);
  EXPECT_EQ(b.autosaves.back(), "打听");

  r = rumor(run, NOW);
  ASSERT_TRUE(r["ok"].get<bool>());
  // The amounts are drawn by chance, so the test holds them in their ranges and then checks the
  // player and the log against the very numbers returned.
  int64_t money = r["money"], exp = r["exp"];
  EXPECT_GE(money, 8);
  EXPECT_LE(money, 25);
  EXPECT_GE(exp, 4);
  EXPECT_LE(exp, 11);
  EXPECT_EQ(b.player("money"), 50 + money);
  EXPECT_EQ(b.player("exp"), exp);
  EXPECT_EQ(b.log().back(), util::fmt("你在破庙打听了一圈，得了些零碎消息（银两 +%d、修为 +%d）。", money, exp));

  // With an empty pool the single reserve point pays for one more round, and only the call after
  // that is refused, with the reason and the same hint ap_hint gives.
  b.state["ap"] = 0;
  b.state["reserve"] = 1;
  EXPECT_TRUE(rumor(run, NOW)["ok"].get<bool>());
  EXPECT_EQ(b.state["reserve"], 0);
  Json no = rumor(run, NOW);
  EXPECT_EQ(no["ok"], false);
  EXPECT_EQ(no["reason"], "行动点与储备点都不足");
  EXPECT_EQ(no["hint"], ap_hint(b.state, b.data, NOW));

  // A state without a run is refused before anything is read or paid.
  test::Bench none(test::shipped(), Json::object());
  auto rn = none.run();
  EXPECT_EQ(rumor(rn, NOW)["reason"], "尚未开局");
}

TEST(Meditate, PaidSittingHealsAndReportsItEvenWhenFree) {
  test::Bench b(test::shipped(), test::run_state(Json{{"ap", 5}, {"player", {{"hp", 10}, {"mp", 0}}}}));
  auto run = b.run();
  Json r = meditate(run, NOW);
  EXPECT_EQ(r["free"], false);
  EXPECT_EQ(r["gained"], 0);
  EXPECT_EQ(r["crossed"], false);
  EXPECT_EQ(r["ap"], 4);
  EXPECT_EQ(b.player("hp"), 10 + 14);  // 12 % of 120
  EXPECT_EQ(b.player("mp"), 7 + 11);   // 12 % of 60, then 18 % rounded
  EXPECT_EQ(b.state["phase"], "night");
  EXPECT_EQ(b.log().back(), "你在原地打坐了一个时辰，气机略顺。");
  EXPECT_EQ(b.autosaves.back(), "打坐");

  // While the tutorial lasts the sitting is free: no time passes, but the heal is reported.
  b.state["tutorial_done"] = false;
  b.changed = 0;
  // The free field marks the waiting done with no points, not a price of 0, so it stays false
  // here. The change signal has to come from the healing, since a payment of 0 sends none.
  r = meditate(run, NOW);
  EXPECT_EQ(r["free"], false);
  EXPECT_EQ(b.state["phase"], "night");
  EXPECT_EQ(b.state["ap"], 4);
  EXPECT_GE(b.changed, 1);
}

// With an empty pool meditate waits instead of paying: it gives one point and still moves the
// clock a phase, here from mid into day 5. The stamp is left alone, so the natural point remains
// 19 minutes away after the gain.
TEST(Meditate, WaitingWithNoPointsNeverRefuses) {
  test::Bench b(test::shipped(), test::run_state(Json{{"ap", 0}, {"phase", "mid"}, {"day", 4}, {"ap_ts", NOW - 61.0}}));
  auto run = b.run();
  Json r = meditate(run, NOW);
  EXPECT_EQ(r["ok"], true);
  EXPECT_EQ(r["free"], true);
  EXPECT_EQ(r["gained"], 1);
  EXPECT_EQ(r["crossed"], true);
  EXPECT_EQ(r["ap"], 1);
  EXPECT_EQ(r["hint"], ap_hint(b.state, b.data, NOW));
  EXPECT_EQ(b.state["day"], 5);
  EXPECT_EQ(b.state["term"], "duanwu");
  EXPECT_EQ(b.log().back(), "行动点已尽，你在原地静候了一个时辰（约 19 分钟后自回一点）。");
  // This path crosses into a new day without the usual new-day line or its save. The single save
  // is the waiting's own.
  for (const auto& l : b.log()) EXPECT_EQ(l.find("新的一日"), std::string::npos);
  EXPECT_EQ(b.autosaves, std::vector<std::string>{"静候"});

  test::Bench none(test::shipped(), Json::object());
  auto rn = none.run();
  EXPECT_EQ(meditate(rn, NOW)["reason"], "尚未开局");
}

// The refusal for having no sect must not write welfare_date, or the claim made after joining on
// the same day would be turned down.
TEST(SectWelfare, OncePerDayInsideASect) {
  test::Bench b(test::shipped(), test::run_state(Json{{"ap", 10}}));
  auto run = b.run();
  EXPECT_EQ(sect_welfare(run, TODAY)["reason"], "尚未拜入门派");
  b.state["sect"] = "sword";
  EXPECT_EQ(sect_welfare(run, TODAY), Json::parse(R"({"ok": true, "ap": 10})"));
  EXPECT_EQ(b.state["ap"], 20);
  EXPECT_EQ(b.state["welfare_date"], TODAY);
  EXPECT_EQ(b.log().back(), "你到门派账房领了今日的例份。");
  EXPECT_EQ(b.autosaves.back(), "门派福利");
  EXPECT_EQ(sect_welfare(run, TODAY)["reason"], "今日门派福利已领");
  EXPECT_EQ(b.state["ap"], 20);
}

}  // namespace yc::test
