// Sect tasks by the day, the task each sect offers, the shop, the inn and the sect shop.
#include <gtest/gtest.h>

#include <string>

#include "game/game_state_daily.h"
#include "game/game_state_sects.h"
#include "game/profile.h"
#include "side_fixture.h"

namespace yc::test {

namespace {

// Tests here write the run state's JSON directly and then read the answer back through
// game->sects(), so a case can begin at any count, balance or level without playing up to it.
// Refusals are checked by their reason and, for the shop and the inn, by comparing the whole run
// state before and after.
class Sects : public SideWorld {
 protected:
  void SetUp() override {
    SideWorld::SetUp();
    settle_achievements();
  }
  // The record carries today's key because a count stored under another date is thrown away on the
  // next read. With the right date, n is taken as the number of tasks already done.
  void tasks_done(int64_t n) { game->run_state()["sect_day"] = Json{{"date", Profile::today_key()}, {"n", n}}; }
};

}  // namespace

// The pay falls by tasks already done, not by the number of the task about to start: 0 to 2 done
// pay in full, 3 to 5 pay 0.7, 6 and 7 pay 0.5, and from 8 on 0.35. With 2 done the third task
// still pays 100%, and with 3 done the fourth drops to 70%.
TEST_F(Sects, TheDaysTasksThinOutOverTen) {
  struct {
    int64_t done, left;
    double mult;
    const char* hint;
  } cases[] = {
      {0, 10, 1.0, "今日尚可做 10 次；眼下这一次按 100% 结算。"},
      {1, 9, 1.0, "今日尚可做 9 次；眼下这一次按 100% 结算。"},
      {2, 8, 1.0, "今日尚可做 8 次；眼下这一次按 100% 结算。"},
      {3, 7, 0.7, "今日尚可做 7 次；眼下这一次按 70% 结算。"},
      {4, 6, 0.7, "今日尚可做 6 次；眼下这一次按 70% 结算。"},
      {5, 5, 0.7, "今日尚可做 5 次；眼下这一次按 70% 结算。"},
      {6, 4, 0.5, "今日尚可做 4 次；眼下这一次按 50% 结算。"},
      {7, 3, 0.5, "今日尚可做 3 次；眼下这一次按 50% 结算。"},
      {8, 2, 0.35, "今日尚可做 2 次；眼下这一次按 35% 结算。"},
      {9, 1, 0.35, "今日尚可做 1 次；眼下这一次按 35% 结算。"},
      {10, 0, 0.35, "今日十次差事已做满，明日请早。"},
      {14, 0, 0.35, "今日十次差事已做满，明日请早。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.done);
    tasks_done(c.done);
    EXPECT_EQ(game->sects().sect_task_done_today(), c.done);
    // What is left is clamped at zero: 14 done gives 0, not -4. The multiplier keeps its lowest
    // value of 0.35 there, so sect_task_ok is what tells a full day from a poor one.
    EXPECT_EQ(game->sects().sect_task_left(), c.left);
    EXPECT_EQ(game->sects().sect_task_ok(), c.left > 0);
    EXPECT_DOUBLE_EQ(game->sects().sect_task_mult(), c.mult);
    EXPECT_EQ(game->sects().sect_task_hint(), c.hint);
  }
}

TEST_F(Sects, ANewDayStartsTheCountAgain) {
  // Asking what is left also repairs the stored record: the old date with n 7 is replaced by
  // today's date with n 0, which the next line reads back from the run state.
  game->run_state()["sect_day"] = Json{{"date", "1970-01-01"}, {"n", 7}};
  EXPECT_EQ(game->sects().sect_task_left(), 10);
  EXPECT_EQ(game->run_state()["sect_day"], (Json{{"date", Profile::today_key()}, {"n", 0}}));

  // A record that is not an object is treated like a stale one and overwritten, so a damaged save
  // value costs the day's count and nothing more.
  game->run_state()["sect_day"] = "broken";
  EXPECT_EQ(game->sects().sect_task_hint(), "今日尚可做 10 次；眼下这一次按 100% 结算。");
  EXPECT_EQ(game->run_state()["sect_day"]["date"], Profile::today_key());

  tasks_done(4);
  // The clock moves by 86400 seconds, one full day, after the record was stamped. The 4 tasks
  // therefore belong to yesterday and read as 0.
  util::game_clock().advance(86400);
  EXPECT_EQ(game->sects().sect_task_done_today(), 0);

  // With no run in progress the readers return a blank day and must not write one. The last check
  // of this test would fail if the daily reset stored its record into the empty state.
  game->run_state() = Json::object();
  EXPECT_EQ(game->sects().sect_task_day(), (Json{{"date", ""}, {"n", 0}}));
  EXPECT_EQ(game->sects().sect_task_left(), 10);
  EXPECT_TRUE(game->run_state().empty());
}

// Among a sect's tasks the one offered has the highest min_level the player has reached. For the
// sword sect, level 37 still gets the task of 33, level 38 gets 38, and 45 stays on 38 because the
// next one in the table starts at 55.
TEST_F(Sects, TheTaskASectOffersByLevel) {
  struct {
    const char* sect;
    int64_t level;
    int64_t want_min;  // 0: no task
  } cases[] = {
      {"sword", 1, 0},   {"sword", 2, 2},    {"sword", 32, 28},   {"sword", 33, 33},
      {"sword", 37, 33}, {"sword", 38, 38},  {"sword", 40, 38},   {"sword", 45, 38},
      {"sword", 55, 55}, {"sword", 70, 55},  {"blade", 33, 30},   {"blade", 34, 34},
      {"blade", 58, 58}, {"huanhua", 11, 0}, {"huanhua", 12, 12}, {"nosuch", 50, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sect) + " " + std::to_string(c.level));
    set_player("level", c.level);
    const Json task = game->sects().sect_task(c.sect);
    // Too low a level and an unknown sect both give an empty object, not null, so callers can test
    // for emptiness in one way.
    if (c.want_min == 0) {
      EXPECT_EQ(task, Json::object());
    } else {
      EXPECT_EQ(util::get_int(task, "min_level"), c.want_min);
    }
  }
  set_player("level", 40);
  EXPECT_EQ(game->sects().sect_task("sword")["enemy"], "mojiao_fashi");
}

TEST_F(Sects, TheShopsGoods) {
  const Json goods = game->sects().shop_items("market");
  ASSERT_EQ(goods.size(), 15u);
  // The row is compared whole, so an added or renamed field fails here. The owned count of 1 is
  // what the player starts with, which is why buying one later makes 2.
  EXPECT_EQ(goods[0], Json::parse(R"({"id": "huiqi", "name": "回气丹", "type": "丹药", "quality": "普通",
                                      "price": 28, "effect": "", "owned": 1})"));
  EXPECT_EQ(goods[14]["id"], "xuanjia");
  EXPECT_EQ(goods[14]["owned"], 0);
  EXPECT_EQ(game->sects().shop_items("nosuch"), Json::array());
  EXPECT_EQ(game->sects().shop_name("market"), "青州南市·杂货铺");
  EXPECT_EQ(game->sects().shop_name("nosuch"), "铺子");

  Json tables = shipped().tables();
  // Of the three goods only the first is a known item id; the unknown string and the number are
  // dropped without failing the shop. The stall has no name, so shop_name falls back to the same
  // word as for an unknown shop.
  tables["SHOPS"] = Json::parse(R"([{"id": "stall", "goods": ["jinchuang", "nosuch", 7]}])");
  // The catalogue is declared before the game built on it, so it is destroyed after that game when
  // the test ends.
  const std::unique_ptr<Data> data = catalogue_of(std::move(tables));
  auto g = make_game(*data);
  const Json stall = g->sects().shop_items("stall");
  ASSERT_EQ(stall.size(), 1u);
  EXPECT_EQ(stall[0]["id"], "jinchuang");
  EXPECT_EQ(g->sects().shop_name("stall"), "铺子");
}

TEST_F(Sects, BuyingInTheShop) {
  pick({"d_rest"});
  // Exactly the price: 28 - 28 leaves 0, which pins the check as "at least the price". The refusal
  // with 27 below covers the other side of the boundary.
  set_player("money", 28);
  ASSERT_TRUE(op_succeeded(game->sects().buy_item("huiqi")));
  EXPECT_EQ(player("money"), 0);
  EXPECT_EQ(game->count_item("huiqi"), 2);
  EXPECT_EQ(last_log(), "你买下「回气丹」，付银 28 文。");
  EXPECT_EQ(game->daily().counter("shop"), 1);
  ASSERT_EQ(gained.size(), 1u);
  EXPECT_EQ(gained[0].first, "huiqi");
  EXPECT_GE(changed, 1);

  struct {
    const char* id;
    int64_t money;
    const char* reason;
  } refusals[] = {{"nosuch", 999, "无此物"}, {"wuzi", 999, "此物不卖"}, {"huiqi", 27, "银两不足（需 28 文）"}};
  for (const auto& r : refusals) {
    set_player("money", r.money);
    // The snapshot is the full run state, so a refusal that moved money, goods or a counter would
    // show up.
    const Json before = game->run_state();
    const OpResult res = game->sects().buy_item(r.id);
    EXPECT_FALSE(op_succeeded(res)) << r.id;
    EXPECT_EQ(res["reason"], r.reason);
    EXPECT_EQ(game->run_state(), before);
  }
}

// For the paid night money is checked before action points: with 29 coins and 0 points the reason
// is the money. The free rest can be refused for points alone, and then leaves "short" empty where
// the paid night names "ap".
TEST_F(Sects, TheInnsTwoStays) {
  struct {
    bool full;
    int64_t money, ap;
    const char* reason;    // "" when the stay is taken
    const char* short_of;  // what a refused night names as short ("" for none)
  } cases[] = {
      {true, 30, 0, "行动力不足", "ap"},
      {true, 29, 5, "银两不足（住店需 30 文）", "money"},
      {true, 29, 0, "银两不足（住店需 30 文）", "money"},
      {false, 0, 0, "行动力不足", ""},
      {true, 30, 1, "", ""},
      {false, 0, 1, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.full) + " " + std::to_string(c.money) + " " + std::to_string(c.ap));
    // A new run for each case keeps the money, points and rest counter of one stay out of the
    // next; the rest counter is expected to be exactly 1.
    start_run();
    set_player("money", c.money);
    set_player("hp", 10);
    set_player("mp", 0);
    game->run_state()["ap"] = c.ap;
    const Json before = game->run_state();
    const OpResult res = game->sects().inn_stay(c.full);
    // An empty reason marks a stay that must succeed, so testing the first character picks the
    // branch.
    if (*c.reason) {
      EXPECT_FALSE(op_succeeded(res));
      EXPECT_EQ(res["reason"], c.reason);
      EXPECT_EQ(util::get_str(res, "short"), c.short_of);
      EXPECT_EQ(game->run_state(), before);
      continue;
    }
    EXPECT_TRUE(op_succeeded(res));
    EXPECT_EQ(game->ap(), c.ap - 1);
    if (c.full) {
      EXPECT_EQ(player("money"), 0);
      EXPECT_EQ(player("hp"), game->max_hp());
      EXPECT_EQ(player("mp"), game->max_mp());
      EXPECT_TRUE(logged("悦来客栈的被褥虽旧，却睡得安稳。气血尽复。"));
      EXPECT_EQ(last_log(), "住店花去 30 文。");
    } else {
      // The free rest adds fixed amounts here, 36 hp on the 10 set above and 18 mp on 0, where the
      // paid night fills both to the maximum.
      EXPECT_EQ(player("hp"), 10 + 36);
      EXPECT_EQ(player("mp"), 18);
      EXPECT_EQ(game->daily().counter("rest"), 1);
      EXPECT_EQ(last_log(), "你寻了处背风处打坐，略作调息。");
    }
  }
  EXPECT_EQ(game->sects().inn_money(), 30);
}

// Having a point and paying a point are separate rules. At 0 points both stays are refused even in
// the tutorial; at 1 the paid night goes through and the point is still there afterwards.
TEST_F(Sects, TheInnWantsAPointEvenWhileTheTutorialMakesItFree) {
  start_run(true);
  game->run_state()["ap"] = 0;
  EXPECT_EQ(game->sects().inn_stay(false)["reason"], "行动力不足");
  EXPECT_EQ(game->sects().inn_stay(true)["reason"], "行动力不足");
  game->run_state()["ap"] = 1;
  EXPECT_TRUE(op_succeeded(game->sects().inn_stay(true)));
  EXPECT_EQ(game->ap(), 1);
}

TEST_F(Sects, TheSectShopTradesContribution) {
  EXPECT_FALSE(game->sects().buy_from_sect("huiqi"));
  ASSERT_TRUE(game->sects().join_sect("sword"));
  game->run_state()["contrib"] = 59;
  EXPECT_FALSE(game->sects().buy_from_sect("huiqi"));
  EXPECT_EQ(game->count_item("huiqi"), 1);

  game->run_state()["contrib"] = 500;
  EXPECT_FALSE(game->sects().buy_from_sect("jinchuang"));  // only 铁刀门 trades it
  EXPECT_FALSE(game->sects().buy_from_sect("xuming"));
  EXPECT_EQ(game->run_state()["contrib"], 500);

  game->run_state()["contrib"] = 60;
  ASSERT_TRUE(game->sects().buy_from_sect("huiqi"));
  EXPECT_EQ(game->run_state()["contrib"], 0);
  EXPECT_EQ(game->count_item("huiqi"), 2);
  EXPECT_EQ(last_log(), "以 60 贡献换得「回气丹」。");
  // Trading contribution does not count as shopping for the daily counter, unlike buy_item, which
  // raises it to 1.
  EXPECT_EQ(game->daily().counter("shop"), 0);
}

// The sect shop's one rule, which the sect page greys its buttons by and shows the refusal of:
// the gate and the purchase agree on every case, and a refusal pays and takes nothing.
TEST_F(Sects, TheSectShopsGateIsWhatTheBuyingHolds) {
  struct Case {
    const char* what;
    const char* sect;  // "" not joined
    int64_t contrib;
    const char* item;
    const char* reason;  // "" the gate lets it through
  };
  const Case cases[] = {
      {"no sect", "", 500, "huiqi", "尚未投入门派。"},
      {"a point short", "sword", 59, "huiqi", "贡献不足。"},
      {"the price exactly", "sword", 60, "huiqi", ""},
      {"another sect's goods", "sword", 500, "jinchuang", "门中不换此物。"},
      {"goods no sect trades", "sword", 500, "xuming", "门中不换此物。"},
      {"the other sect's own", "blade", 40, "jinchuang", ""},
      {"the other sect, short", "blade", 39, "jinchuang", "贡献不足。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Leaving first gives each case a clean start, so the "no sect" row is valid wherever it
    // stands and the rows can switch between sects.
    game->sects().leave_sect();
    if (*c.sect) {
      ASSERT_TRUE(game->sects().join_sect(c.sect));
    }
    // Contribution is set after joining, so nothing that leaving or joining does to it can reach
    // the gate.
    game->run_state()["contrib"] = c.contrib;
    // Counts carry over between cases, since a successful purchase stays in the bag; the check
    // must compare with the count just before this purchase.
    const int64_t had = game->count_item(c.item);
    const OpResult gate = game->sects().sect_buy_gate(c.item);
    EXPECT_EQ(util::get_str(gate, "reason"), c.reason);
    EXPECT_EQ(game->sects().buy_from_sect(c.item), op_succeeded(gate));
    const bool paid = !*c.reason;
    EXPECT_EQ(game->count_item(c.item), had + (paid ? 1 : 0));
    // The price is taken from the gate's own answer, which ties the amount charged to the amount
    // quoted: 60 - 60 and 40 - 40 both leave 0.
    EXPECT_EQ(util::get_int(game->run_state(), "contrib"), paid ? c.contrib - util::get_int(gate, "price") : c.contrib);
  }
}

// The refusals come in a fixed order: no sect, no task at this level, the day's ten done, too few
// points. Each step below removes one obstacle and expects the next reason, and the fight list
// must still be empty after the last of them.
TEST_F(Sects, TakingTheTaskChecksEverythingBeforeItChargesAPoint) {
  std::vector<Json> fights;
  // A connection without a receiver object runs the lambda directly inside the emitting call, so
  // the list is already filled when sect_task_start returns.
  QObject::connect(game.get(), &GameState::combat_started, [&](const Json& enemies, const Json& ctx) {
    fights.push_back(Json{{"e", enemies}, {"ctx", ctx}});
  });
  EXPECT_EQ(game->sects().sect_task_start()["reason"], "尚未拜入门派。");
  ASSERT_TRUE(game->sects().join_sect("sword"));
  set_player("level", 1);
  EXPECT_EQ(game->sects().sect_task_start()["reason"], "门中暂无差事。");
  set_player("level", 5);
  tasks_done(10);
  EXPECT_EQ(game->sects().sect_task_start()["reason"], "今日十次差事已做满，明日请早。");
  tasks_done(0);
  game->run_state()["ap"] = 0;
  // Both ap and reserve are emptied, so neither balance could cover the 1 point asked.
  game->run_state()["reserve"] = 0;
  EXPECT_EQ(game->sects().sect_task_start()["reason"], "行动点不足：这趟差事需 1 点。");
  EXPECT_TRUE(fights.empty());

  game->run_state()["ap"] = 10;
  const OpResult ok = game->sects().sect_task_start();
  ASSERT_TRUE(op_succeeded(ok));
  EXPECT_EQ(ok["key"], "sect_easy");
  EXPECT_EQ(game->ap(), 9);
  ASSERT_EQ(fights.size(), 1u);
  EXPECT_EQ(fights[0]["ctx"], (Json{{"type", "sect_task"}, {"sect", "sword"}, {"enemy_id", "bandit"}}));
}

// The key turns on the task's min_level, not on the player's level: 15 is still the easy key and
// 16 the hard one. A task without min_level counts as easy.
TEST_F(Sects, ATaskFromLevelSixteenOnIsChargedTheDearerKey) {
  struct {
    int64_t min_level;
    const char* key;
  } cases[] = {{1, "sect_easy"}, {15, "sect_easy"}, {16, "sect_hard"}, {55, "sect_hard"}};
  for (const auto& c : cases) EXPECT_EQ(topic::Sects::sect_task_ap_key(Json{{"min_level", c.min_level}}), c.key);
  EXPECT_EQ(topic::Sects::sect_task_ap_key(Json::object()), "sect_easy");
  // The first level is the lowest at which the sect has a task, matching the table above where the
  // sword sect offers none at 1 and one at 2. Zero stands for an unknown sect.
  EXPECT_EQ(game->sects().sect_task_first_level("sword"), 2);
  EXPECT_EQ(game->sects().sect_task_first_level("huanhua"), 12);
  EXPECT_EQ(game->sects().sect_task_first_level("nosuch"), 0);

  ASSERT_TRUE(game->sects().join_sect("sword"));
  set_player("level", 20);
  game->run_state()["ap"] = 10;
  ASSERT_TRUE(op_succeeded(game->sects().sect_task_start()));
  // At level 20 the task offered already falls under the hard key, so 10 points become 7.
  EXPECT_EQ(game->ap(), 10 - game->ap_price("sect_hard"));
  EXPECT_EQ(game->ap_price("sect_hard"), 3);
}

TEST_F(Sects, ATaskWhoseFoeIsMissingCostsNothing) {
  Json tables = shipped().tables();
  // Every sword task gets the unknown foe, so whichever one level 5 selects leads to it.
  for (Json& s : tables["SECTS"])
    if (s["id"] == "sword")
      for (Json& t : s["tasks"]) t["enemy"] = "nobody_here";
  util::LogCapture quiet;
  const std::unique_ptr<Data> data = catalogue_of(std::move(tables));
  auto g = make_game(*data);
  g->new_game("沈砚", "剑客");
  g->skip_tutorial();
  ASSERT_TRUE(g->sects().join_sect("sword"));
  g->run_state()["player"]["level"] = 5;
  g->run_state()["ap"] = 10;
  int fights = 0;
  QObject::connect(g.get(), &GameState::combat_started, [&] { ++fights; });
  const Json before = g->run_state();
  const OpResult r = g->sects().sect_task_start();
  EXPECT_FALSE(op_succeeded(r));
  EXPECT_EQ(r["reason"], "差事要会的那人踪迹全无，这一趟去不成。");
  // The foe is looked up before the charge: the 10 points are untouched, the phase is unchanged
  // and no fight was announced.
  EXPECT_EQ(g->ap(), 10);
  EXPECT_EQ(g->run_state()["phase"], before["phase"]);
  EXPECT_EQ(fights, 0);
}

}  // namespace yc::test
