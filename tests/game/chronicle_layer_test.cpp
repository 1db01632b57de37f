// The chronicle layer on the shipped rows, through the rules engine's operations: world shifts
// written with their verdicts, clues recorded by effect and counted however they were written,
// the case made ready, laid out at the inn and settled, the retold tales heard once per run, the
// talk groups and rumour pools the start-up merge builds from these tables, and an echo told
// again after a reload.
#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/game_state_events.h"
#include "game/game_state_growth.h"
#include "game/game_state_story.h"
#include "game/game_state_travel.h"
#include "story_fixture.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::test {

namespace {

using Toasts = std::vector<std::pair<std::string, std::string>>;

class ChronicleLayer : public StoryWorld {
 protected:
  void SetUp() override {
    StoryWorld::SetUp();
    fresh();
    util::LogCapture quiet;
    game->skip_tutorial();
  }
  Json apply(const std::string& effects) { return game->apply_effects(Json::parse(effects)); }
  Json apply_flag(const std::string& name) { return apply(R"([["flag", ")" + name + R"(", 1]])"); }
  const Json& clue_row(size_t i) const { return game->data().table("CLUES")[i]; }
  std::string clue_id(size_t i) const { return util::get_str(clue_row(i), "id"); }
  bool ready() const { return !game->flag("baiju_ready").is_null(); }
  // Experience earned over the run: the levels filled and what the current one holds.
  int64_t total_exp() const {
    int64_t sum = game->growth().exp();
    for (int64_t n = 0; n < game->level() - 1; ++n) sum += 60 + 30 * n + 4 * n * n;
    return sum;
  }
  std::vector<std::string> eligible_ids(const char* node) {
    std::vector<std::string> out;
    for (const Json& e : game->events().eligible_events(node)) out.push_back(util::get_str(e, "id"));
    return out;
  }
  static bool has(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
};

}  // namespace

// A standing moved by 4 or more is written down with the verdict of where it now stands.
TEST_F(ChronicleLayer, AWorldShiftOfSixIsChronicledWithItsVerdictAndOneOfTwoIsNot) {
  const int64_t before = game->story().chron_count("world");
  apply(R"([["world", "demon", 2]])");
  EXPECT_EQ(game->story().chron_count("world"), before);
  apply(R"([["world", "demon", 6]])");
  ASSERT_EQ(game->story().chron_count("world"), before + 1);
  const Json entry = game->story().chron_list("world")[0];
  EXPECT_EQ(util::get_str(entry, "t"), "魔教势力");
  const std::string verdict = game->story().world_band("demon");
  ASSERT_FALSE(verdict.empty());
  EXPECT_EQ(util::get_str(entry, "x"), util::fmt("+6 → %d。%s", game->story().world("demon"), verdict));
}

TEST_F(ChronicleLayer, CluesByEffectAreChronicledAndAnnouncedAndTheSixthMakesTheCaseReady) {
  apply_flag(clue_id(0));
  EXPECT_EQ(game->story().clues_count(), 1);
  const std::pair<std::string, std::string> first{"得到线索：刀口上的名单（1/8）", "success"};
  EXPECT_EQ(toasts, Toasts{first});
  ASSERT_EQ(game->story().chron_count("clue"), 1);
  const Json entry = game->story().chron_list("clue")[0];
  EXPECT_EQ(util::get_str(entry, "t"), "刀口上的名单");
  EXPECT_EQ(util::get_str(entry, "x"), util::get_str(clue_row(0), "text") + "（破庙名单）");

  // Again: the toast comes again, the chronicle keeps its one entry.
  apply_flag(clue_id(0));
  EXPECT_EQ(toasts, (Toasts{first, first}));
  EXPECT_EQ(game->story().chron_count("clue"), 1);

  for (size_t i = 1; i < 5; ++i) apply_flag(clue_id(i));
  EXPECT_EQ(game->story().clues_count(), 5);
  EXPECT_FALSE(ready());

  // The sixth: ready at once, with its own toast first, then the case's, and a full save.
  QFile::remove(save_path());
  toasts.clear();
  apply_flag(clue_id(5));
  EXPECT_EQ(game->flag("baiju_ready"), 1);
  EXPECT_EQ(toasts,
            (Toasts{{"得到线索：四枚指印（6/8）", "success"}, {"线索已足 6 片：找张客栈的桌子摊开看看。", "success"}}));
  EXPECT_EQ(util::get_str(game->story().chron_list("clue")[0], "t"), "碎片够了");
  EXPECT_EQ(util::get_str(game->story().chron_list("clue")[0], "x"), "手边凑齐 6 片线索，够摊满一张桌子。");
  ASSERT_TRUE(QFile::exists(save_path())) << "the case made ready is saved in full";
  const QByteArray saved = slurp(save_path());
  const Json doc = Json::parse(saved.constData(), saved.constData() + saved.size());
  EXPECT_EQ(doc["state"]["flags"]["baiju_ready"], 1);

  // A seventh still has its toast and entry, and the case is not announced again.
  toasts.clear();
  apply_flag(clue_id(6));
  EXPECT_EQ(toasts, Toasts({{"得到线索：冰渠下的口信（7/8）", "success"}}));
  EXPECT_EQ(util::get_str(game->story().chron_list("clue")[0], "t"), "冰渠下的口信");
}

// Clues written by `choice` or straight into the flags count (whatever the value) but are not
// announced; the next journey's case check makes the case ready.
TEST_F(ChronicleLayer, CluesWrittenOtherwiseCountSilentlyAndTheNextJourneyMakesTheCaseReady) {
  apply(R"([["choice", ")" + clue_id(0) + R"(", 1]])");
  EXPECT_EQ(game->story().clues_count(), 1);
  EXPECT_EQ(game->story().chron_count("clue"), 0);
  EXPECT_TRUE(toasts.empty());
  for (size_t i = 1; i < 6; ++i) set_flag(clue_id(i), i == 5 ? 0 : 1);
  EXPECT_EQ(game->story().clues_count(), 6) << "a clue flag of 0 is a clue held";
  EXPECT_FALSE(ready());
  place("qingzhou");
  ASSERT_TRUE(op_succeeded(game->travel().travel("inn")));
  EXPECT_EQ(game->flag("baiju_ready"), 1);
}

TEST_F(ChronicleLayer, TheCaseOpensAtTheInnInEveryPhaseAndNowhereElse) {
  const Json& ev = game->data().event("baiju_case");
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(util::get_list(ev, "text"), game->data().table("CASE_TEXT"));
  EXPECT_FALSE(game->events().event_ok(ev)) << "not before it is ready";
  set_flag("baiju_ready", 1);
  for (const char* phase : {"day", "night", "mid"}) {
    place("inn", phase);
    EXPECT_TRUE(game->events().event_ok(ev)) << phase;
    EXPECT_TRUE(has(eligible_ids("inn"), "baiju_case")) << phase;
    // The post station's rumours name it, but only the inn lays it out.
    place("daihai", phase);
    const Json& pool = util::get_list(game->data().node("daihai"), "pool");
    EXPECT_NE(std::find(pool.begin(), pool.end(), Json("baiju_case")), pool.end());
    EXPECT_FALSE(has(eligible_ids("daihai"), "baiju_case")) << phase;
  }
}

TEST_F(ChronicleLayer, EitherWayOfSettlingTheCasePaysAndShutsItForGood) {
  struct Case {
    size_t option;
    int64_t money;
    const char* done;
  };
  util::LogCapture log;
  for (const Case& c : {Case{0, 420, "spread"}, Case{1, 700, "kept"}}) {
    fresh();
    for (size_t i = 0; i < 6; ++i) set_flag(clue_id(i), 1);
    game->story().case_check();
    ASSERT_TRUE(ready());
    place("inn", "night");
    const Json& ev = game->data().event("baiju_case");
    const int64_t money = this->money(), exp = total_exp(), worlds = game->story().chron_count("world");
    ASSERT_TRUE(op_succeeded(game->events().choose_option(ev, c.option))) << c.done;
    EXPECT_EQ(this->money(), money + c.money) << c.done;
    EXPECT_EQ(total_exp(), exp + 900) << c.done;
    EXPECT_EQ(game->count_item("baijulu"), 2) << c.done;
    EXPECT_EQ(flag("baiju_done"), c.done);
    EXPECT_EQ(flag("baiju_case"), 1);
    EXPECT_GT(game->story().chron_count("world"), worlds) << c.done << ": the standings moved by 4 or more are written";

    for (size_t i = 0; i < 8; ++i) set_flag(clue_id(i), 1);
    game->run_state()["flags"].erase("baiju_ready");
    game->story().case_check();
    EXPECT_FALSE(ready()) << c.done;
    // The mark of the choice alone keeps it shut, even with the case marked ready again.
    set_flag("baiju_ready", 1);
    EXPECT_FALSE(game->events().event_ok(ev)) << c.done;
  }
  // The text-valued mark is read as set, with one warning in the whole process.
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const std::string& l) { return l.rfind("[FLAG]「baiju_done」", 0) == 0; }),
            1);
  const Json& item = game->data().item("baijulu");
  EXPECT_EQ(util::get_list(item, "fx"), Json::parse(R"([["mp", 120], ["hp", 60]])"));
  EXPECT_EQ(util::get_str(item, "source"), "白菊旧案·并案");
}

TEST_F(ChronicleLayer, EachTaleOpensAtItsPlaceInEveryPhase) {
  for (const Json& ev : game->data().table("EVENTS_RT")) {
    const std::string id = util::get_str(ev, "id");
    const Json& clause = util::get_list(ev, "flag_req")[0];
    for (const char* phase : {"day", "night", "mid"}) {
      fresh();
      set_flag(util::to_text(clause[1]), clause[2]);
      place(util::get_str(ev, "node").c_str(), phase);
      EXPECT_TRUE(game->events().event_ok(game->data().event(id))) << id << " " << phase;
      EXPECT_TRUE(has(eligible_ids(util::get_str(ev, "node").c_str()), id)) << id << " " << phase;
    }
    // Its text is its region's tea-house lines of that branch.
    const Json& region = game->data().retold(clause[1] == "c3" ? "江南" : clause[1] == "j_end" ? "中原" : "塞北");
    EXPECT_EQ(util::get_list(ev, "text"), util::at(util::get_map(region, "tea"), util::to_text(clause[2]))) << id;
  }
  // The assembly won by the sword has no tale.
  fresh();
  set_flag("j_end", "champion");
  for (const char* phase : {"day", "night", "mid"}) {
    place("tianjie", phase);
    for (const std::string& id : eligible_ids("tianjie")) EXPECT_NE(id.rfind("rt_", 0), 0u) << id;
  }
}

TEST_F(ChronicleLayer, ATaleIsHeardOnceARunInOneBranchAndTheTeaMoneyNeverRunsBelowNothing) {
  set_flag("c3", "join");
  place("jiang_market", "night");
  const Json& join = game->data().event("rt_jiang_join");
  game->events().open_event(join);
  EXPECT_TRUE(game->events().event_ok(join)) << "opening it does not spend it";
  game->run_state()["player"]["money"] = 10;
  ASSERT_TRUE(op_succeeded(game->events().choose_option(join, 0)));
  EXPECT_EQ(money(), 0);
  EXPECT_EQ(flag("rt_jiang_done"), 1);
  EXPECT_FALSE(game->events().event_ok(join));
  set_flag("c3", "flee");
  EXPECT_FALSE(game->events().event_ok(game->data().event("rt_jiang_flee")));
  for (const std::string& id : eligible_ids("jiang_market")) EXPECT_NE(id.rfind("rt_", 0), 0u) << id;
}

// The merge turns each region's personal lines into talk groups just before the person's
// default group, and hangs the tales and the case on the inns' rumour pools after their own.
TEST_F(ChronicleLayer, TheMergeBuildsTheRetoldTalkGroupsAndTheInnPools) {
  struct Person {
    const char* who;
    const char* own_table;
    const char* from;
    std::vector<const char*> branches;
  };
  for (const Person& p : {Person{"su_wanqing", "NPCS", "c3", {"join", "flee", "swap", "strike"}},
                          Person{"lu", "NPCS", "j_end", {"mengzhu", "shadow"}},
                          Person{"tuoba_lin", "NPCS_SB", "l_end", {"inherit", "burn", "open"}}}) {
    Json own;
    for (const Json& r : game->data().tables().at(p.own_table))
      if (util::get_str(r, "id") == p.who) own = util::get_list(r, "talks");
    const Json& talks = util::get_list(game->data().npc(p.who), "talks");
    const size_t n = p.branches.size();
    ASSERT_GE(talks.size(), own.size() + n) << p.who;
    // Anything the companions' talk tables put in front stands ahead of these.
    const size_t at = talks.size() - own.size() - n;
    for (size_t i = 0; i < n; ++i)
      EXPECT_EQ(talks[at + i]["cond"], Json::array({Json::array({"flag", p.from, p.branches[i]})}))
          << p.who << " " << i;
    for (size_t i = 0; i < own.size(); ++i) EXPECT_EQ(talks[at + n + i], own[i]) << p.who << " own " << i;
    EXPECT_EQ(util::get_str(own[0], "cond"), "default") << p.who;
  }
  fresh();
  set_flag("c3", "swap");
  const Json& swap = util::get_list(util::get_map(util::get_map(game->data().retold("江南"), "npc"), "lines"), "swap");
  std::vector<std::string> want;
  for (const Json& l : swap) want.push_back(util::to_text(l));
  EXPECT_EQ(game->talk("su_wanqing"), want);

  struct Inn {
    const char* id;
    const char* own_table;
    std::vector<const char*> added;
  };
  for (const Inn& inn : {Inn{"inn", "NODES", {"baiju_case"}},
                         Inn{"jiang_market",
                             "NODES",
                             {"rt_jiang_join", "rt_jiang_flee", "rt_jiang_swap", "rt_jiang_strike", "baiju_case"}},
                         Inn{"tianjie", "NODES_ZY", {"rt_zy_mengzhu", "rt_zy_shadow", "baiju_case"}},
                         Inn{"daihai", "NODES_SB", {"rt_sb_inherit", "rt_sb_burn", "rt_sb_open", "baiju_case"}}}) {
    Json want_pool;
    for (const Json& r : game->data().tables().at(inn.own_table))
      if (util::get_str(r, "id") == inn.id) want_pool = util::get_list(r, "pool");
    for (const char* id : inn.added) want_pool.push_back(id);
    const Json& pool = util::get_list(game->data().node(inn.id), "pool");
    ASSERT_GE(pool.size(), want_pool.size()) << inn.id;
    // The companions' additions come after these.
    EXPECT_EQ(Json(std::vector<Json>(pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(want_pool.size()))),
              want_pool)
        << inn.id;
  }
  EXPECT_EQ(util::get_str(game->data().clue("clue_z2"), "name"), "四枚指印");
  EXPECT_TRUE(game->data().clue("baiju_ready").empty());
}

// Loading resets what the run has entered: a run saved in 中原 that travels back to 江南 hears
// 江南's echo again, and the chronicle keeps the one entry.
TEST_F(ChronicleLayer, AnEchoIsToldAgainAfterAReloadAndChronicledOnce) {
  set_flag("c3", "join");
  game->run_state()["map_secrets"]["zhongyuan_route"] = true;
  place("luoshui");
  game->run_state()["ap"] = 60;
  ASSERT_TRUE(op_succeeded(game->travel().travel("jiang_dock")));
  const std::string header = "——【回响 · 江南】——";
  auto told = [&] {
    int64_t n = 0;
    for (const Json& l : util::get_list(game->run_state(), "log")) n += util::to_text(l) == header;
    return n;
  };
  EXPECT_EQ(told(), 1);
  place("luoshui");
  ASSERT_TRUE(game->save());
  {
    util::LogCapture quiet;
    ASSERT_TRUE(game->load_game());
  }
  EXPECT_EQ(game->run_state()["entered"], Json({{"中原", true}}));
  game->run_state()["ap"] = 60;
  ASSERT_TRUE(op_succeeded(game->travel().travel("jiang_dock")));
  EXPECT_EQ(told(), 2);
  int64_t entries = 0;
  for (const Json& e : game->story().chron_list("echo")) entries += util::get_str(e, "t") == "踏入江南";
  EXPECT_EQ(entries, 1);
}

}  // namespace yc::test
