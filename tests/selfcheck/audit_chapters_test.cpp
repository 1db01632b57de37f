// The regional chapter audits and the side systems on the padded tables: the shipped chapters
// give no finding, each kind of break is named by its audit, and each audit leaves its run.
#include <gtest/gtest.h>

#include "audit_fixture.h"
#include "game/game_state.h"
#include "selfcheck/audits.h"

namespace yc::test {

using namespace yc::selfcheck;
using util::get_list;

namespace {

// Every write of the flag in the event's options cut to its name alone.
void bare_flag_writes(Json& ev, const char* flag) {
  // The loops go by reference, so the event is changed inside its table. Other effects, and writes
  // of other flags, keep their form.
  for (Json& opt : ev["options"])
    for (Json& e : opt["effects"])
      if (e.is_array() && e.size() >= 2 && e[0] == "flag" && e[1] == flag) e = Json::array({"flag", flag});
}

// The entry taken out of every option of every event, whichever table holds it.
void drop_everywhere(Json& tables, const char* verb, const char* name) {
  // Tables that are objects, such as HOME, are passed over, and so are rows without options. The
  // `contains` test comes first because `[]` on a mutable row would add an empty `options` key to
  // it.
  for (auto it = tables.begin(); it != tables.end(); ++it)
    if (it->is_array())
      for (Json& row : *it)
        if (row.is_object() && row.contains("options"))
          for (Json& opt : row["options"]) drop_option_entries(opt, verb, name);
}

// Adds the tutorial's state to the fixture, since the closing runs of the three audits share a
// hero name and differ in this.
class ChapterAudits : public AuditWorld {
 protected:
  bool tutorial_done() const { return game->tutorial_done(); }
};

}  // namespace

// The 江南 audit ends with the tutorial done, the other two with it still open. Checking after each
// audit matters because the next one replaces the run.
TEST_F(ChapterAudits, ShippedChaptersGiveNothingAndLeaveTheirClosingRuns) {
  EXPECT_EQ(audit_on(padded_tables(), check_jiang), Findings{});
  EXPECT_EQ(hero(), "收尾");
  EXPECT_TRUE(tutorial_done());
  EXPECT_EQ(audit_on(padded_tables(), check_zhongyuan), Findings{});
  EXPECT_EQ(hero(), "收尾");
  EXPECT_FALSE(tutorial_done());
  EXPECT_EQ(audit_on(padded_tables(), check_saibei), Findings{});
  EXPECT_EQ(hero(), "收尾");
  EXPECT_FALSE(tutorial_done());
  EXPECT_EQ(hero_in(save_path()), "收尾");
}

// The audits are not equally strict: a flag written without a value passes in 江南 but breaks the
// line in 中原. One edit can also give two findings, as when the road into 中原 is dropped or a
// companion loses his condition. Where a message names a row picked by its index, the expected
// text reads the id or name from the same index of the shipped table.
TEST_F(ChapterAudits, EachBrokenChapterIsNamedByItsAudit) {
  // The cases below hold the addresses of these three, so they must be named objects that live
  // until the end of the call.
  const Audit jiang = check_jiang, zhongyuan = check_zhongyuan, saibei = check_saibei;
  // An empty list of findings means that the audit must accept the edit. Dropping every event's
  // write of `l_end` is such a case, because the rules engine also sets that flag.
  expect_each({
      {"a 江南 place without its region",
       &jiang,
       [](Json& t) { row_anywhere(t, "jiang_lake").erase("region"); },
       {"江南节点 jiang_lake 没有 region 标记，舆图分不了区"}},
      {"a 江南 act writing its flag without a value still passes",
       &jiang,
       [](Json& t) { bare_flag_writes(row_anywhere(t, "j1_arrive"), "j1_done"); },
       {}},
      {"a 中原 act writing its flag without a value",
       &zhongyuan,
       [](Json& t) { bare_flag_writes(row_anywhere(t, "z1_shore"), "z1_done"); },
       {"中原主线事件 z1_shore 没有任何选项会推动 z1_done（这条线会断）"}},
      {"a 中原 act on the wrong place",
       &zhongyuan,
       [](Json& t) { row_anywhere(t, "z3_zhensi")["node"] = "luoyang"; },
       {"中原主线事件 z3_zhensi 挂在 luoyang，应在 zhensi"}},
      {"a finale that leaves its outcome to the fight",
       &zhongyuan,
       [](Json& t) { drop_everywhere(t, "flag", "l_end"); },
       {}},
      {"no road into 中原: both road findings, and the finale still runs",
       &zhongyuan,
       [](Json& t) { drop_everywhere(t, "unlock_map", "zhongyuan_route"); },
       {"中原：江南那边没有任何事件开得出「zhongyuan_route」，第三章进不去",
        "中原：江南终局给了来帖，过境闸门却没开（玩家上不了洛水）"}},
      {"a hook quest hanging on nothing",
       &zhongyuan,
       [](Json& t) { row_anywhere(t, "zq_s4")["need"].erase("quest_done"); },
       {"中原支线 zq_s4 没有挂在青州·客栈的女儿（衔接断了）"}},
      {"one way out of 中原 without the pass",
       &saibei,
       [](Json& t) { drop_option_entries(row_anywhere(t, "z5_longmen")["options"][0], "unlock_map", "saibei_route"); },
       {"塞北：第三章终局有选项没给出关路（unlock_map saibei_route），那一路的玩家走不到第四章"}},
      {"a listed 塞北 quest gone", &saibei, [](Json& t) { erase_anywhere(t, "sq_h3"); }, {"塞北：新任务 sq_h3 不存在"}},
      {"a companion who joins before his flag",
       &jiang,
       [](Json& t) { table_row(t, "COMPANIONS", "a_qiao")["cond"] = Json::array(); },
       {"未拿到「船上交情」就招到了阿乔", "条件满足时招不到阿乔：已在身边"}},
      {"an endless trial whose foes keep their strength",
       &jiang,
       [](Json& t) { t["ENDLESS"]["scale"]["hp"] = 1; },
       {"无尽试炼的敌人没有随层数变强"}},
      {"an achievement of an unknown kind",
       &jiang,
       [](Json& t) { t["ACHIEVEMENTS"][0]["kind"] = "fame"; },
       {util::fmt("成就 %s 的 kind「fame」没有判定口径，永远不会解锁",
                  util::get_str(shipped().table("ACHIEVEMENTS")[0], "id"))}},
      {"a challenge paying an item that does not exist",
       &jiang,
       [](Json& t) { t["CHALLENGES"][0]["item"] = "moon_dew"; },
       {util::fmt("每日挑战 %s 的奖励物品 moon_dew 不存在", util::get_str(shipped().table("CHALLENGES")[0], "id"))}},
      {"a room raised with a material that does not exist",
       &jiang,
       [](Json& t) { t["HOME"]["rooms"][3]["add"]["mat"] = "moon_dew"; },
       {util::fmt("别院「%s」用了不存在的建材", util::get_str(get_list(shipped().table("HOME"), "rooms")[3], "id"))}},
      {"a companion waiting on a flag nothing sets",
       &jiang,
       [](Json& t) { table_row(t, "COMPANIONS", "lu")["cond"] = Json::parse(R"([["flag", "lu_never", 1]])"); },
       {"伙伴 lu 的招募条件引用了从未设过的 flag「lu_never」"}},
      {"a pet whose food is no item",
       &jiang,
       [](Json& t) { t["PETS"][1]["feed"] = "moon_dew"; },
       {util::fmt("灵兽「%s」的食物不存在", util::get_str(shipped().table("PETS")[1], "name"))}},
  });
}

TEST_F(ChapterAudits, WithoutTheFrontierFinaleTheAuditStopsInItsFirstRun) {
  // Starts from the padded tables, which the test above shows to be free of findings, so both
  // findings expected here come from the erased event.
  Json t = padded_tables();
  erase_anywhere(t, "sb5_cheng");
  const Findings f = audit_on(std::move(t), check_saibei);
  // The finale was the one writer of the last act's flag.
  const Findings want = {"塞北：旗标「s5_done」没有任何事件能设，黑水城这一幕会断", "塞北：终局事件 sb5_cheng 不存在"};
  EXPECT_EQ(f, want);
  // The hero's name and the finished tutorial show where the audit stopped: had it reached its
  // closing run, the name would be 收尾 and the tutorial open.
  EXPECT_EQ(hero(), "塞北侠");
  EXPECT_TRUE(tutorial_done());
}

// Being settable here means that an event's option writes the flag. `z5_open` is written by the
// rules engine and so does not count, and neither does a flag that only a quest reward writes.
TEST_F(ChapterAudits, AFlagIsSettableOnlyByAnEventOption) {
  const Data& d = shipped();
  EXPECT_TRUE(audit_flag_settable(d, "s_end"));
  EXPECT_FALSE(audit_flag_settable(d, "z5_open"));
  Json t = padded_tables();
  // The reward gives the flag a value and a well-formed entry, so the only thing that can
  // disqualify it is the place where it stands.
  table_row(t, "QUESTS", "s_bandit")["rewards"].push_back(Json::parse(R"(["flag", "reward_only", 1])"));
  // The temporary catalogue lives to the end of this full expression, which is long enough for the
  // call.
  EXPECT_FALSE(audit_flag_settable(*catalogue_of(std::move(t)), "reward_only"));
}

TEST_F(ChapterAudits, AnOldSaveCountsAsRepairedOnlyWithItsRoadOpenInTheMap) {
  // Only `true` under the very road asked for, inside an object called `map_secrets`, counts.
  // Another road, a `false`, a list that merely holds the name, a flag of the same name and an
  // empty state are all refused.
  const struct {
    const char* migrated;
    bool open;
  } cases[] = {
      {R"({"map_secrets": {"saibei_route": true}})", true},   {R"({"map_secrets": {"zhongyuan_route": true}})", false},
      {R"({"map_secrets": {"saibei_route": false}})", false}, {R"({"map_secrets": ["saibei_route"]})", false},
      {R"({"flags": {"saibei_route": 1}})", false},           {R"({})", false},
  };
  for (const auto& c : cases) EXPECT_EQ(audit_road_open(Json::parse(c.migrated), "saibei_route"), c.open) << c.migrated;
}

TEST_F(ChapterAudits, TheOldSaveStepsLeaveTheRunInMemoryAlone) {
  // Running the audit first puts its closing run in memory, which is the run the migration below
  // must leave alone.
  ASSERT_TRUE(audit_on(padded_tables(), check_zhongyuan).empty());
  // The closing run is the last thing the audit wrote: the migration of the old save before it
  // changed nothing of the run then in memory, which the closing run replaced whole.
  Json doc = {{"save_version", 18}, {"state", {{"flags", {{"j_end", "mengzhu"}}}, {"map_secrets", Json::object()}}}};
  // A full copy and not a reference; a reference would compare the run with itself and hide any
  // change.
  const Json before = game->run_state();
  util::LogCapture quiet;
  // The old document has `j_end` set and no roads in its map, so an open road in the result must
  // have been added by the migration itself.
  const Json migrated = game->saving().migrate(doc);
  EXPECT_EQ(game->run_state(), before);
  EXPECT_TRUE(audit_road_open(migrated, "zhongyuan_route"));
}

}  // namespace yc::test
