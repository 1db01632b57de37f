// The daily rhythm: counters, the tasks drawn for a date, achievements paid once per profile,
// sign-in and idle grants, and secluded training.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/game_state_combat.h"
#include "game/game_state_daily.h"
#include "game/game_state_sects.h"
#include "game/profile.h"
#include "side_fixture.h"
#include "util/text.h"

namespace yc::test {

namespace {

// Keeps the order of the ids, so comparing two results also compares the order in which the tasks
// were drawn.
std::vector<std::string> ids_of(const Json& daily) {
  std::vector<std::string> out;
  for (const Json& id : daily["ids"]) out.push_back(id.get<std::string>());
  return out;
}

// Tracking a counter also checks achievements, and their rewards would mix with the sums a test
// measures. Settling them on the profile beforehand leaves just the payment under test.
class Daily : public SideWorld {
 protected:
  // Every achievement but `keep` counts as earned in an earlier run.
  void settle_all_but(const std::set<std::string>& keep) {
    util::LogCapture quiet;
    for (const Json& row : shipped().table("ACHIEVEMENTS")) {
      const std::string id = util::get_str(row, "id");
      if (!keep.count(id)) profile->achv_unlock(id);
    }
  }
};

}  // namespace

TEST_F(Daily, TheDaysPickStandsForItsDate) {
  std::set<std::string> catalogue;
  for (const Json& row : shipped().table("DAILIES")) catalogue.insert(row["id"].get<std::string>());

  // Collects the different lists seen, to show that the pick really changes with the date.
  std::set<std::vector<std::string>> picks;
  for (int day = 0; day < 12; ++day) {
    SCOPED_TRACE(day);
    // One calendar day further on each pass, 86400 seconds apart.
    util::game_clock().set_unix(NOON + day * 86400);
    // A stale date makes daily_ensure draw again; with today's date it keeps the record as it is.
    game->run_state()["daily"]["date"] = "1970-01-01";
    game->daily().daily_ensure();
    const Json daily = game->run_state()["daily"];
    EXPECT_EQ(daily["date"], Profile::today_key());
    const std::vector<std::string> ids = ids_of(daily);
    EXPECT_GE(ids.size(), 3u);
    EXPECT_LE(ids.size(), 5u);
    const std::set<std::string> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), ids.size());
    for (const auto& id : ids) EXPECT_TRUE(catalogue.count(id)) << id;

    // Neither a reseeded generator nor a second call may alter today's record. The other game
    // below, with its own hero, must draw the same ids, so the pick rests on the date and not on
    // the run.
    game->rng().seed_with(static_cast<uint64_t>(day) * 7919);
    game->daily().daily_ensure();
    EXPECT_EQ(game->run_state()["daily"], daily);
    auto other = make_game(shipped());
    other->new_game("另一人", "游侠");
    EXPECT_EQ(ids_of(other->run_state()["daily"]), ids);
    picks.insert(ids);
  }
  // Twelve days need at least seven different lists; some repeats are allowed.
  EXPECT_GT(picks.size(), 6u);
}

TEST_F(Daily, ATaskIsPaidWhenItsCounterMovesFarEnough) {
  settle_all_but({});
  // Four wins from before the task was drawn. Progress is measured from the counter's value at the
  // draw, so the row starts at cur 0, and the next win gives 5 - 4 = 1, which meets the target.
  game->run_state()["counters"]["win"] = 4;
  pick({"d_win"});
  forget();
  const int64_t money = player("money");
  const int64_t ap = game->ap();

  Json list = game->daily().daily_list();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], Json::parse(R"({"id": "d_win", "name": "打一场胜仗", "desc": "战斗胜利 1 次", "cur": 0,
                                     "target": 1, "done": false, "money": 40, "exp": 20})"));
  EXPECT_EQ(game->daily().daily_tip(), "今日 1 条，已完成 0 条。");

  game->track("win");
  EXPECT_EQ(player("money"), money + 40);
  EXPECT_EQ(player("exp"), 20);
  EXPECT_EQ(game->ap(), ap + 5);
  // A finished task counts in turn under "daily", which later wins must not raise again.
  EXPECT_EQ(game->daily().counter("daily"), 1);
  EXPECT_EQ(game->daily().counter("win"), 5);
  EXPECT_TRUE(toasted("每日任务完成：打一场胜仗", "ok"));
  EXPECT_TRUE(logged("每日任务完成：「打一场胜仗」（银两 +40、修为 +20）。"));
  EXPECT_EQ(game->daily().daily_done_count(), 1);
  EXPECT_EQ(game->daily().daily_tip(), "今日 1 条，已完成 1 条。");
  EXPECT_GE(changed, 1);

  // The counter goes to 8, four past the draw, but the row still shows cur 1: progress is capped
  // at the target and the reward is not paid twice.
  game->track("win", 3);
  EXPECT_EQ(game->daily().counter("daily"), 1);
  EXPECT_EQ(player("money"), money + 40);
  list = game->daily().daily_list();
  EXPECT_EQ(list[0]["cur"], 1);
  EXPECT_EQ(list[0]["done"], true);
}

TEST_F(Daily, CountersOfOtherKindsLeaveATaskAlone) {
  settle_all_but({});
  pick({"d_win3", "d_explore"});
  // Two wins fall short of d_win3 and one exploration falls short of d_explore, so nothing is done
  // yet. The second exploration completes its own task and leaves the other open.
  game->track("win", 2);
  game->track("explore");
  EXPECT_EQ(game->daily().daily_done_count(), 0);
  const Json list = game->daily().daily_list();
  EXPECT_EQ(list[0]["cur"], 2);
  EXPECT_EQ(list[1]["cur"], 1);
  game->track("explore");
  EXPECT_EQ(game->daily().daily_done_count(), 1);
  EXPECT_EQ(game->daily().daily_list()[1]["done"], true);
}

TEST_F(Daily, CountersGrowAndTheBestOnlyRises) {
  EXPECT_EQ(game->daily().counter("travel"), 0);
  game->track("travel", 2);
  EXPECT_EQ(game->daily().counter("travel"), 2);
  game->daily().track_max("endless_max", 4);
  // A lower value leaves the best standing at 4, whereas track() adds to its counter.
  game->daily().track_max("endless_max", 2);
  EXPECT_EQ(game->daily().counter("endless_max"), 4);
}

TEST_F(Daily, AnAchievementPaysOncePerProfile) {
  settle_all_but({"a_first"});
  // A task that winning does not move, so the 60 money and 30 exp come from the achievement alone.
  pick({"d_rest"});
  const int64_t money = player("money");
  game->track("win");
  EXPECT_TRUE(profile->achv_has("a_first"));
  EXPECT_EQ(player("money"), money + 60);
  EXPECT_EQ(player("exp"), 30);
  EXPECT_TRUE(logged("达成成就「初出茅庐」——赢下第一场战斗。"));
  EXPECT_TRUE(toasted("达成成就：初出茅庐", "ok"));

  game->achv_check();
  game->track("win");
  EXPECT_EQ(player("money"), money + 60);

  // A new run on the same profile. The achievement is already unlocked there, so the same win now
  // pays nothing; money is read again because the run has its own purse.
  start_run();
  pick({"d_rest"});
  const int64_t fresh = player("money");
  game->track("win");
  EXPECT_EQ(player("money"), fresh);
  EXPECT_EQ(player("exp"), 0);
}

TEST_F(Daily, ProgressOfEachKindOfAchievement) {
  game->run_state()["flags"] = Json::parse(R"({"j1_done": 1, "j2_done": 0, "j_end": "champion"})");
  // Home progress is the sum of the levels, 2 + 1 = 3. The other kinds read their own part of the
  // run: "endless_max" takes endless.best, here 7, and "challenge" takes its counter.
  game->run_state()["home"]["shufang"] = 2;
  game->run_state()["home"]["majiu"] = 1;
  game->run_state()["explored"]["inn"] = true;
  game->run_state()["endless"]["best"] = 7;
  game->run_state()["counters"]["challenge"] = 3;
  struct {
    const char* kind;
    int64_t want;
  } cases[] = {{"art", 4},         {"explore_nodes", 2}, {"custom", 0}, {"jiang", 3},     {"home", 3},
               {"endless_max", 7}, {"challenge", 3},     {"realm", 0},  {"companion", 0}, {"pet", 0},
               {"ending", 0},      {"signin", 0},        {"weather", 0}};
  for (const auto& c : cases) EXPECT_EQ(game->daily().achv_progress(Json{{"kind", c.kind}}), c.want) << c.kind;
  // Meeting the target exactly is enough: progress is 4, so 4 passes and 5 does not.
  EXPECT_TRUE(game->daily().achv_met(Json{{"kind", "art"}, {"target", 4}}));
  EXPECT_FALSE(game->daily().achv_met(Json{{"kind", "art"}, {"target", 5}}));
}

TEST_F(Daily, SignInPaysItsRow) {
  settle_all_but({});
  // Starts low so that the 30 points of the reward show in full, 20 + 30 = 50.
  game->run_state()["ap"] = 20;
  const int64_t money = player("money");
  // Rows count from zero, so index 6 is the seventh day, as the log line says.
  game->daily().grant_signin(shipped().table("SIGNIN")[6]);
  EXPECT_EQ(player("money"), money + 200);
  EXPECT_EQ(game->count_item("yuntie"), 1);
  EXPECT_EQ(game->ap(), 50);
  EXPECT_TRUE(logged("签到第 7 日：陨铁 ×1 ＋ 银两 200 ＋ 行动点 30。"));

  game->daily().grant_signin(shipped().table("SIGNIN")[0]);
  EXPECT_EQ(game->count_item("huiqi"), 3);
}

TEST_F(Daily, IdleIncomeRaisedByTheStable) {
  settle_all_but({});
  game->run_state()["home"]["majiu"] = 2;
  Json p = Json{{"sec", 43200.0}, {"hours", 12.0}, {"exp", 120}, {"money", 60}, {"claimable", true}};
  const int64_t money = player("money");
  // Raises the caller's figures in place before paying them: at stable level 2 they grow by a
  // tenth, 120 to 132 and 60 to 66. The exp then buys a level for 60, which leaves 72.
  game->daily().grant_idle(p);
  EXPECT_EQ(p["exp"], 132);
  EXPECT_EQ(p["money"], 66);
  EXPECT_EQ(player("money"), money + 66);
  EXPECT_EQ(player("level"), 2);
  EXPECT_EQ(player("exp"), 132 - 60);
  EXPECT_EQ(last_log(), "挂机修炼所得：修为 +132、银两 +66。");

  // An empty run state means no run, and then the figures must come back unraised.
  game->run_state() = Json::object();
  Json q = Json{{"exp", 120}, {"money", 60}};
  game->daily().grant_idle(q);
  EXPECT_EQ(q, (Json{{"exp", 120}, {"money", 60}}));
}

TEST_F(Daily, AnIdleClaimPaysWhatWasClaimedAndAutosaves) {
  settle_all_but({});
  game->run_state()["home"]["majiu"] = 2;
  const int64_t money = player("money");
  // Steps just past the autosave window, so the claim's save is written at once and its line lands
  // in the captured output.
  util::game_clock().advance_ms(GameState::AUTOSAVE_GAP_MS + 1);
  testing::internal::CaptureStdout();
  // Returns what was really paid, after the raise and with negative input brought up to zero. The
  // log line shows the same figures.
  const auto [exp, paid] = game->daily().grant_idle_claim(120, -5);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(exp, 132) << "raised by the stable";
  EXPECT_EQ(paid, 0) << "a negative figure pays nothing";
  EXPECT_EQ(player("money"), money);
  EXPECT_EQ(last_log(), "挂机修炼所得：修为 +132、银两 +0。");
  EXPECT_NE(out.find("[AUTOSAVE] 挂机"), std::string::npos) << out;

  game->run_state() = Json::object();
  EXPECT_EQ(game->daily().grant_idle_claim(120, 60), (std::pair<int64_t, int64_t>{0, 0})) << "no run, nothing paid";
}

TEST_F(Daily, SecludedTraining) {
  settle_all_but({});
  // Keeps secluding from completing a task, whose reward would alter the exp and action points
  // checked below.
  pick({"d_rest"});
  set_player("level", 5);
  set_player("realm_idx", 2);
  // Nearly empty vitals leave room for the whole recovery, so the cap at the maximum does not come
  // into play.
  set_player("hp", 1);
  set_player("mp", 0);
  EXPECT_EQ(game->daily().seclude_cost(), 3);
  const OpResult res = game->daily().seclude();
  ASSERT_TRUE(op_succeeded(res));
  EXPECT_EQ(res["exp"], 98);
  EXPECT_EQ(player("exp"), 98);
  EXPECT_EQ(game->ap(), 27);
  // The expected value uses the same rounding as the game, halves away from zero: 22.5 becomes 23.
  EXPECT_EQ(player("hp"), 1 + util::round_half_away(game->max_hp() * 0.15));
  EXPECT_EQ(player("mp"), util::round_half_away(game->max_mp() * 0.25));
  EXPECT_EQ(last_log(), "你闭关吐纳，心无旁骛。修为 +98，气血内力略复。");
  EXPECT_EQ(game->daily().counter("seclude"), 1);
}

TEST_F(Daily, SecludedTrainingRefusedSettlesAKnockOutFirst) {
  game->run_state()["ap"] = 2;
  // A filled reserve, to show that it does not make up for missing action points: the attempt is
  // refused and all 30 remain.
  game->run_state()["reserve"] = 30;
  set_player("hp", 0);
  game->combat().set_downed(true);
  // Refused for lack of points, yet the knock-out is settled first: the hero is no longer downed
  // and has some hp, while the 2 points stay unspent.
  const OpResult res = game->daily().seclude();
  EXPECT_FALSE(op_succeeded(res));
  EXPECT_EQ(res["reason"], "行动力不足");
  EXPECT_EQ(res["hint"], game->ap_hint());
  EXPECT_FALSE(game->is_downed());
  EXPECT_GT(player("hp"), 0);
  EXPECT_EQ(game->ap(), 2);
  EXPECT_EQ(game->ap_reserve(), 30);
}

TEST_F(Daily, TheTutorialMakesSecludingCheaper) {
  // Starts the run with the tutorial on, where secluding costs 1 point and not the 3 seen above,
  // so 30 drops to 29.
  start_run(true);
  EXPECT_EQ(game->daily().seclude_cost(), 1);
  ASSERT_TRUE(op_succeeded(game->daily().seclude()));
  EXPECT_EQ(game->ap(), 29);
}

TEST_F(Daily, ActivitiesCountTowardsTheirTasks) {
  settle_all_but({});
  pick({"d_shop", "d_seclude", "d_rest"});
  // Three activities from different parts of the game, each finishing its own task. They are
  // asserted because a refused one would leave its counter still and blur the cause of a failure.
  ASSERT_TRUE(op_succeeded(game->sects().buy_item("huiqi")));
  ASSERT_TRUE(op_succeeded(game->daily().seclude()));
  ASSERT_TRUE(op_succeeded(game->sects().inn_stay(false)));
  EXPECT_EQ(game->daily().daily_done_count(), 3);
  EXPECT_EQ(game->daily().counter("daily"), 3);
}

TEST_F(Daily, TheHomeRaisesWhatIsGained) {
  // A level high enough that 107 exp does not trigger a level-up, which would spend part of it and
  // hide the bonus.
  set_player("level", 5);
  set_player("realm_idx", 2);
  game->run_state()["home"]["shufang"] = 1;
  // Together with the study level above, this turns 100 gained into 107; the test checks the
  // combined raise, not each share.
  game->run_state()["home"]["home_ev"] = Json{{"liu", true}};
  game->gain_exp(100);
  EXPECT_EQ(player("exp"), 107);
}

}  // namespace yc::test
