// The quest web, the deep quest audit and the quest-stage hints: each kind of finding from a
// catalogue broken for it, and the report lines of the shipped content.
#include <gtest/gtest.h>

#include "audit_fixture.h"
#include "game/game_state.h"
#include "selfcheck/audits.h"
#include "selfcheck/selfcheck.h"
#include "util/fmt.h"

namespace yc::test {

using namespace yc::selfcheck;

namespace {

using Edit = std::function<void(Json&)>;

// A quest of one stage of that kind, offered from the start, with a small reward.
Json lone_quest(const std::string& id, const std::string& kind, const std::string& target) {
  // The names are built from the id, so a finding can be foretold from it: q_never is quoted as
  // 孤q_never. The auto entry is what makes the quest available without a need; a case about a
  // quest that cannot be had has to erase it.
  return Json{{"id", id},
              {"name", "孤" + id},
              {"kind", "支线"},
              {"node", "qingzhou"},
              {"auto", 1},
              {"brief", "试"},
              {"stages", Json::array({Json{{"text", "做一件事"}, {"kind", kind}, {"target", target}}})},
              {"rewards", Json::parse(R"([["money", 10]])")}};
}

// Quests q0 … q<n> where each needs the next one done: q0 has n prerequisites in a row.
Edit chain_of(int n) {
  // With n = 2, q0 needs q1, q1 needs q2, and q2 needs nothing. n is captured by value because the
  // edit runs after this function has returned.
  return [n](Json& t) {
    for (int i = 0; i <= n; ++i) {
      Json q = lone_quest(util::fmt("q%d", static_cast<int64_t>(i)), "tab", "martial");
      // The last quest gets no need: it would point at a quest that is not in the table and bring
      // a finding about a missing prerequisite into cases that are about length.
      if (i < n) q["need"] = Json{{"quest_done", util::fmt("q%d", static_cast<int64_t>(i + 1))}};
      t["QUESTS"].push_back(q);
    }
  };
}

// The quest is copied into the edit, so a temporary can be passed in and the edit can be applied
// to more than one set of tables.
Edit add_quest(Json q) {
  return [q](Json& t) { t["QUESTS"].push_back(q); };
}

// An event at 青州城 with one option carrying the effects.
Json plain_event(const std::string& id, Json flag_req, Json effects) {
  // The option has an empty cond, so flag_req is the gate to think about. Event and option names
  // carry the id, as in 事ev_hidden and 走ev_o2, which is how the expected texts below refer to
  // them.
  return Json{
      {"id", id},
      {"name", "事" + id},
      {"node", "qingzhou"},
      {"text", Json::array({"一段话。"})},
      {"flag_req", std::move(flag_req)},
      {"options", Json::array({Json{{"text", "走" + id}, {"cond", Json::array()}, {"effects", std::move(effects)}}})}};
}

// A foe of its own, met only through a task of 浣花 (a sect the player cannot join).
void foe_of_another_sect(Json& t) {
  // Starts from a copy of a shipped foe so that the new row is complete; the new id keeps it out
  // of every encounter that names bandit.
  Json foe = table_row(t, "ENEMIES", "bandit");
  foe["id"] = "lone_foe";
  foe["name"] = "独行客";
  t["ENEMIES"].push_back(foe);
  // Also a copy: the sect's first task keeps its own enemy, and the changed one is appended as a
  // further task.
  Json task = table_row(t, "SECTS", "huanhua")["tasks"][0];
  task["enemy"] = "lone_foe";
  table_row(t, "SECTS", "huanhua")["tasks"].push_back(task);
  // Without a quest that asks for this foe, no fight target would lead the audits to it.
  t["QUESTS"].push_back(lone_quest("q_foe", "win", "lone_foe"));
}

// The audits are kept as members of one type so that the cases can point at them. The first works
// on the tables alone, while the other two need a run and start one before they are called.
class QuestAudits : public AuditWorld {
 protected:
  // Each audit over the broken tables in a fresh run, its printed lines kept in `printed`.
  Audit web = [](GameState& g) { return audit_quest_web(g.data()); };
  // The SelfCheck lives only for this call, so whatever the audit marks on it is lost; a test that
  // wants to read that mark has to call the audit with its own object.
  Audit deep = [this](GameState& g) {
    g.new_game("推演侠", "剑客");
    SelfCheck sc({"--verify"});
    return printing([&] { return audit_quests_deep(g, sc); });
  };
  Audit hints = [this](GameState& g) {
    g.new_game("提示侠", "剑客");
    return printing([&] { return audit_quest_hints(g); });
  };
  // gtest allows one capture of stdout at a time, so f must not call printing itself. The text
  // replaces what the previous audit printed, which means that after several cases only the output
  // of the last one is left.
  Findings printing(const std::function<Findings()>& f) {
    testing::internal::CaptureStdout();
    Findings out = f();
    printed = testing::internal::GetCapturedStdout();
    return out;
  }
  // The added newline makes the text run to the end of its line, so a line that goes on with more
  // words does not count.
  bool printed_line(const std::string& line) const { return printed.find(line + "\n") != std::string::npos; }
  std::string printed;
};

}  // namespace

TEST_F(QuestAudits, TheWebNamesEachBrokenChainStageAndReward) {
  // With 41 prerequisites only q0 is named: q1 has 40 left in front of it, which is still allowed,
  // as the next case confirms.
  expect_each({
      {"41 prerequisites in a row", &web, chain_of(41), {"任务 q0 的前置链过长（可能成环）"}},
      {"40 prerequisites in a row", &web, chain_of(40), {}},
      {"a loop back to the quest under test",
       &web,
       [](Json& t) {
         // Starting at qa the walk goes to qb and back to qa; starting at qb it goes the other way
         // round. Each quest therefore reports itself as the repeated one, and the loop is told
         // apart from a chain that is merely long.
         Json a = lone_quest("qa", "tab", "martial"), b = lone_quest("qb", "tab", "martial");
         a["need"] = Json{{"quest_done", "qb"}};
         b["need"] = Json{{"quest_done", "qa"}};
         t["QUESTS"].push_back(a);
         t["QUESTS"].push_back(b);
       },
       {"任务 qa 的前置链成环（重复出现 qa）", "任务 qb 的前置链成环（重复出现 qb）"}},
      {"a prerequisite that is no quest",
       &web,
       [](Json& t) {
         table_row(t, "QUESTS", "t2_map")["need"] = Json{{"quest_done", "ghost"}};
       },
       {"任务 t2_map 的前置任务不存在「ghost」"}},
      {"a flag stage no option writes",
       &web,
       add_quest(lone_quest("q_flag", "flag", "never_set")),
       {"任务 q_flag 的阶段目标旗标「never_set」没有任何事件能设，任务永远做不完"}},
      {"rewards naming a missing item and a missing person",
       &web,
       [](Json& t) {
         Json& r = table_row(t, "QUESTS", "t1_arts")["rewards"];
         r.push_back(Json::parse(R"(["item", "ghost_pill", 1])"));
         r.push_back(Json::parse(R"(["favor", "ghost_man", 3])"));
         // A reward without its second element is passed over: three rewards are added and two are
         // named.
         r.push_back(Json::parse(R"(["item"])"));
       },
       {"任务 t1_arts 的奖励物品不存在「ghost_pill」", "任务 t1_arts 的奖励好感对象不存在「ghost_man」"}},
  });
}

TEST_F(QuestAudits, TheDeepAuditNamesWhatCanStrandThePlayer) {
  Json never = lone_quest("q_never", "tab", "martial");
  // Leaves the quest with no way in at all. Each of the two cases after the first adds a single
  // way, an event's quest effect and then another quest's next, and either is enough to clear the
  // finding.
  never.erase("auto");
  expect_each({
      {"a quest with no need and no auto",
       &deep,
       add_quest(never),
       {"任务 q_never「孤q_never」永远接不到（前置永远凑不齐）"}},
      {"the same quest offered by an event",
       &deep,
       [never](Json& t) {
         t["QUESTS"].push_back(never);
         // The empty flag_req matters: an event counts as offering the quest when it can fire
         // itself.
         t["EVENTS"].push_back(plain_event("ev_offer", Json::array(), Json::parse(R"([["quest", "q_never"]])")));
       },
       {}},
      {"the same quest as another quest's successor",
       &deep,
       [never](Json& t) {
         t["QUESTS"].push_back(never);
         table_row(t, "QUESTS", "t1_arts")["next"] = "q_never";
         // t2_map, no longer anyone's successor, is offered through its own need.
         table_row(t, "QUESTS", "t2_map")["auto"] = 1;
       },
       {}},
      {"an arrive target outside the start reach",
       &deep,
       add_quest(lone_quest("q_isle", "arrive", "isle")),
       {"任务 q_isle 的阶段地点「isle」走不到"}},
      {"a fight target met nowhere",
       &deep,
       add_quest(lone_quest("q_ghost", "win", "ghost_foe")),
       {"任务 q_ghost 要打的敌人「ghost_foe」没有任何来路"}},
      {"a fight target met only through a sect that cannot be joined",
       &deep,
       foe_of_another_sect,
       {"任务 q_foe 要打的敌人「lone_foe」所有来路都要先入别的门派"}},
      {"a flag stage whose only writer never fires",
       &deep,
       [](Json& t) {
         t["QUESTS"].push_back(lone_quest("q_locked", "flag", "locked_goal"));
         // The flag does have a writer, so this is not the web's finding about a flag no event can
         // set. The event asks for membership of huanhua, which the player cannot have, so the
         // writing never happens.
         t["EVENTS"].push_back(plain_event("ev_locked", Json::parse(R"([["sect", "huanhua"]])"),
                                           Json::parse(R"([["flag", "locked_goal", 1]])")));
       },
       {"任务 q_locked 的阶段旗标「locked_goal」只由走不到的事件写"}},
      {"a flag stage written only with 0",
       &deep,
       [](Json& t) {
         t["QUESTS"].push_back(lone_quest("q_zero", "flag", "zero_goal"));
         t["EVENTS"].push_back(plain_event("ev_zero", Json::array(), Json::parse(R"([["flag", "zero_goal", 0]])")));
       },
       {}},
      {"gates on quests that do not exist",
       &deep,
       [](Json& t) {
         // The quest id is what follows qdone_ or qstage_ in the flag's name, so qdone_ghost leads
         // to ghost and qstage_ghost2 to ghost2. Asking for the value 0 does not excuse the
         // missing quest.
         Json ev = plain_event("ev_gate", Json::parse(R"([["flag", "qdone_ghost", 0]])"), Json::array());
         // An exclusion may be a bare name or a list that begins with the name. The second one
         // points at a real quest, t1_arts, and must stay out of the findings.
         ev["flag_not"] = Json::parse(R"(["qstage_ghost2", ["qdone_t1_arts"]])");
         t["EVENTS"].push_back(ev);
       },
       {"事件 ev_gate 的阶段条件指向不存在的任务「ghost」，该事件永远不会出现",
        "事件 ev_gate 的阶段条件指向不存在的任务「ghost2」，该事件永远不会出现"}},
      {"a probe quest whose upkeep cannot give back its stage flag",
       &deep,
       [](Json& t) { row_anywhere(t, "jq5_water_way")["stages"] = Json::array(); },
       {"老存档迁移失效：jq5_water_way 的阶段旗标补不回来，按阶段出现的条件事件会永远不触发"}},
  });
}

TEST_F(QuestAudits, DeepAuditGrowsFromTheStartAndPutsTheRecordsBack) {
  Json t = padded_tables();
  // A road out to an island that stays hidden in play: the audit counts every road open.
  t["EDGES"].push_back(Json::parse(R"({"a": "inn", "b": "isle", "dist": 1, "kind": "水路", "hidden": "isle_chart"})"));
  // isle is the place the q_isle case finds out of reach on the tables without this road, so the
  // added edge is what brings it in.
  const std::set<std::string> reach = audit_reach_from_start(*catalogue_of(t));
  EXPECT_TRUE(reach.count("isle"));
  EXPECT_TRUE(reach.count("qingzhou"));

  // Kept in the test, unlike the one inside the fixture's deep audit, because its mark is read
  // after the call.
  SelfCheck sc({"--verify"});
  data = catalogue_of(padded_tables());
  game = make_game(*data);
  util::LogCapture quiet;
  game->new_game("推演侠", "剑客");
  // A text no fresh run would hold. If the audit reset the flags instead of putting the old ones
  // back, the comparison below would fail on it.
  game->run_state()["flags"]["mark"] = "kept";
  // Copies, taken before the audit works on the run; references would end up being compared with
  // themselves.
  const Json flags = game->run_state()["flags"], quests = game->run_state()["quests"];
  const Findings f = printing([&] { return audit_quests_deep(*game, sc); });
  EXPECT_EQ(f, Findings{});
  EXPECT_TRUE(sc.deep_quest_audit_done());
  EXPECT_EQ(game->run_state()["flags"], flags);
  EXPECT_EQ(game->run_state()["quests"], quests);
  EXPECT_TRUE(printed_line("[QUEST-RUN] 任务全量推演：开始（引用完整性 → 依赖闭环 → 可达性不动点）")) << printed;
  // The three totals belong to the padded tables and have to be updated when a quest, a stage or
  // an event is added. The text stops before the number of events reached, which is left open.
  EXPECT_NE(printed.find("[QUEST-OK] 任务全量推演通过：任务 95 条 / 阶段 121 个 / 事件 154 个（可达 "),
            std::string::npos);
  // The search text spans a line break, so it also fixes that the sample line comes directly after
  // the summary.
  EXPECT_NE(printed.find("）/ 起手可达地点 24 处\n[QUEST-SAMPLE] 不动点迭代 "), std::string::npos) << printed;
  // The lodging scenes stand at home, where no road leads: they are among the events never fired.
  const size_t info = printed.find("[QUEST-INFO] 本轮推演未覆盖的事件 ");
  // Stops the test here when the line is absent, since the ids cut out below would then come from
  // a meaningless position.
  ASSERT_NE(info, std::string::npos) << printed;
  // The full-width colon is several bytes long, so its own size is added to get past it, not 1.
  const std::string ids = printed.substr(printed.find("：", info) + std::string("：").size());
  // Seven commas separate eight events. The text runs on to the end of the output, so a comma
  // printed in a later line would be counted too.
  EXPECT_EQ(std::count(ids.begin(), ids.end(), ','), 7) << ids;

  // Without a run the probe accepts nothing and passes over both quests.
  game->run_state() = Json::object();
  EXPECT_EQ(printing([&] { return audit_quests_deep(*game, sc); }), Findings{});
  // The object must come back empty: flags or quests left behind by the probe would show here.
  EXPECT_TRUE(game->run_state().empty());
}

TEST(QuestReach, EventRequirementsAndQuestNeedsOverWhatIsProduced) {
  // Maps a flag to the value events can give it. A required text is met as soon as its flag is
  // present, so text_flag at 1 satisfies reveal, while a number is compared: two reaches 2 and
  // fails a demand for 3.
  const Json produced = Json::parse(R"({"text_flag": 1, "two": 2})");
  struct Case {
    const char* req;
    bool ok;
  } events[] = {
      {R"([["flag", "text_flag", "reveal"]])", true},
      {R"([["flag", "two", 3]])", false},
      {R"([["flag", "absent", 0]])", true},
      {R"([["flag", "absent"]])", false},
      {R"([["sect", "blade"]])", true},
      {R"([["sect", "huanhua"]])", false},
      {R"([["not_flag", "two", 1]])", false},
      {R"([["plot", 9], ["money", 999], ["flag"]])", true},
  };
  for (const Case& c : events) {
    // Every case excludes two, a flag that is produced, and several are still expected to pass:
    // this check does not weigh flag_not. A not_flag entry inside flag_req does count. Plot, money
    // and a flag entry without a name are let through.
    EXPECT_EQ(audit_ev_req_ok(Json{{"flag_req", Json::parse(c.req)}, {"flag_not", Json::parse(R"(["two"])")}},
                              produced),
              c.ok)
        << c.req;
  }
  // What the player is taken to have so far: one quest offered and one place in reach. A need
  // naming later or isle must therefore fail.
  const std::set<std::string> offered = {"before"}, reach = {"qingzhou"};
  struct Need {
    const char* quest;
    bool ok;
  } needs[] = {
      {R"({"need": {}})", false},
      {R"({"need": {}, "auto": 1})", true},
      {R"({"need": {"quest_done": "before"}})", true},
      {R"({"need": {"quest_done": "later"}})", false},
      {R"({"need": {"flag": ["two", 2], "pos": "qingzhou", "plot": 2, "item": "anything"}})", true},
      {R"({"need": {"flag": "absent"}})", false},
      {R"({"need": {"pos": "isle"}})", false},
      {R"({"need": {"plot": 3}})", false},
      {R"({"need": {"sect": "caobang"}})", false},
  };
  // The argument 2 is the act reached, so plot 2 passes and plot 3 fails. An item need is accepted
  // whatever it names, and an empty need counts only together with auto.
  for (const Need& n : needs)
    EXPECT_EQ(audit_q_need_reachable(Json::parse(n.quest), produced, offered, reach, 2), n.ok) << n.quest;

  const Json ev = Json::parse(
      R"({"effects": [["flag", "a", 1]], "options": [{"effects": [["plot", 2]]}, {"effects": [["quest", "q"]]}]})");
  // The event's own effects come first, then those of each option in turn. The arrays are compared
  // in order, so gathering them differently would fail.
  EXPECT_EQ(Json(audit_ev_effects(ev)), Json::parse(R"([["flag", "a", 1], ["plot", 2], ["quest", "q"]])"));
}

TEST_F(QuestAudits, TheHintAuditNamesStagesThatLeaveThePlayerWithoutANextStep) {
  Json hidden = plain_event("ev_hidden", Json::parse(R"([["flag", "seed_x", 1]])"),
                            Json::parse(R"([["flag", "hidden_goal", 1]])"));
  // Without a node the hint has no place to name, which gives the bare 下一步：办「事ev_hidden」 that the
  // audit objects to.
  hidden.erase("node");
  const Edit undisclosed = [hidden](Json& t) {
    t["EVENTS"].push_back(hidden);
    t["QUESTS"].push_back(lone_quest("q_hidden", "flag", "hidden_goal"));
  };
  const Edit silent = add_quest(lone_quest("q_event", "event", "ev_x"));
  // The gate alone is enough to make ghostval count as a value of c2; no event has to write it.
  // Since no talk answers to it, it is the one value missing.
  const Edit unspoken = [](Json& t) {
    t["EVENTS"].push_back(plain_event("ev_ghost", Json::parse(R"([["flag", "c2", "ghostval"]])"), Json::array()));
  };
  // The finding quotes the foe's sources word for word as a list. The task's text and its level 12
  // come from the sect's first task, which foe_of_another_sect copies, so a change to that shipped
  // task changes this string.
  const std::string lone_foe_listing =
      R"([{ "r": 4, "t": "门派「浣花剑派」的差事「清除渡口一带的水匪」（12 级起）——需先入「浣花剑派」" }])";
  expect_each({
      {"a stage of a kind without an action text",
       &hints,
       silent,
       {"这些任务阶段说不出「还差什么／下一步」：[\"孤q_event/event\"]"}},
      {"a last step that says neither where nor when",
       &hints,
       undisclosed,
       {"这些任务的最后一步没说清「在哪、什么时候」：[\"孤q_hidden：下一步：办「事ev_hidden」\"]"}},
      {"both: only the silent stage is named",
       &hints,
       [=](Json& t) {
         // Each edit gives its own finding when applied alone. Together the check of last steps
         // keeps quiet, so the stages without any text have to be mended first.
         undisclosed(t);
         silent(t);
       },
       {"这些任务阶段说不出「还差什么／下一步」：[\"孤q_event/event\"]"}},
      {"a foe met only through a sect that cannot be joined",
       &hints,
       foe_of_another_sect,
       {"战斗任务「孤q_foe」要打的「独行客」只有他门差事这一条路（" + lone_foe_listing + "），玩家到不了"}},
      {"the same foe offered by a daily challenge",
       &hints,
       [](Json& t) {
         foe_of_another_sect(t);
         // One source open to the player is enough, even though the sect's task is still closed to
         // him.
         t["CHALLENGES"][0]["enemy"] = "lone_foe";
       },
       {}},
      {"a number asked of a flag only ever written as text",
       &hints,
       [](Json& t) {
         t["EVENTS"].push_back(plain_event("ev_clash", Json::parse(R"([["flag", "c1", 2]])"), Json::array()));
       },
       {"旗标类型错配（该前置永远不成立）：事ev_clash 要求 c1=2，但该旗标只会被写成 [\"str\"]"}},
      {"a main-line value no one speaks of",
       &hints,
       unspoken,
       {"剧情抉择：主线旗标有 1 个取值没有专属对话（那个选择等于没发生过）"}},
      {"the tie quest says no 还差 before the third act",
       &hints,
       [](Json& t) {
         // An arrive stage always has a step to offer, so the hint names the city where it should
         // still be saying that the main line lacks its third act.
         row_anywhere(t, "cq_tie1")["stages"][0] =
             Json::parse(R"({"text": "去城门", "kind": "arrive", "target": "qingzhou"})");
       },
       {"还没做主线第 3 幕时，「刀柄上的名字·磨平」该说还差主线，实得：下一步：前往「青州城」"}},
      {"the leverage branch gated on one more flag",
       &hints,
       [](Json& t) {
         // cce_tie1 is the entry for leverage, so that branch alone is affected. ev_seal gives the
         // new flag a writer, yet the flag is not set when the audit tries the branch; the hint
         // then falls back on asking for a different choice.
         row_anywhere(t, "cce_tie1")["flag_req"].push_back(Json::parse(R"(["flag", "tie_seal", 1])"));
         t["EVENTS"].push_back(plain_event("ev_seal", Json::array(), Json::parse(R"([["flag", "tie_seal", 1]])")));
       },
       {"选了 c1=leverage "
        "这条线，入口已补齐，不该再说「还差」：还差：（已选它途）须在剧情分叉处选「把账本交给清风剑派」",
        "选了 c1=leverage，青州城没有任何一个「刀柄上的名字·磨平」入口能触发"}},
      {"no event of the name 磨平",
       &hints,
       [](Json& t) {
         // The entries are recognised by name, one for each of the three choices, so renaming them
         // empties every branch. The follow-up at 矿口 is not reported as well: it is tried once an
         // entry has fired, as the next case shows.
         for (const char* id : {"cce_tie1", "cce_tie1r", "cce_tie1b"}) row_anywhere(t, id)["name"] = "刀柄上的名字";
       },
       {"选了 c1=leverage，青州城没有任何一个「刀柄上的名字·磨平」入口能触发",
        "选了 c1=reveal，青州城没有任何一个「刀柄上的名字·磨平」入口能触发",
        "选了 c1=burn，青州城没有任何一个「刀柄上的名字·磨平」入口能触发"}},
      {"no mine after the tie",
       &hints,
       [](Json& t) { erase_anywhere(t, "cce_tie2"); },
       {"选了 c1=leverage，走完「磨平」后接不上「矿口」", "选了 c1=reveal，走完「磨平」后接不上「矿口」",
        "选了 c1=burn，走完「磨平」后接不上「矿口」"}},
  });
  // Runs the edit once more by itself, because printed holds the output of the last case and
  // expect_each compares findings, not printed lines.
  Json t = padded_tables();
  unspoken(t);
  audit_on(std::move(t), hints);
  EXPECT_TRUE(printed_line("[HINT-TALK] c2 共 1 个取值，专属对话缺 1 个：[\"ghostval\"]")) << printed;
}

TEST_F(QuestAudits, TheHintAuditPassesOnTheShippedQuestsAndPutsTheRunBack) {
  data = catalogue_of(padded_tables());
  game = make_game(*data);
  util::LogCapture quiet;
  game->new_game("提示侠", "剑客");
  game->run_state()["flags"]["mark"] = "kept";
  // Set by hand, like the mark above, so that values put back can be told from those of a new
  // game.
  game->run_state()["plot"] = 2;
  const Json flags = game->run_state()["flags"], quests = game->run_state()["quests"];
  EXPECT_EQ(printing([&] { return audit_quest_hints(*game); }), Findings{});
  EXPECT_EQ(game->run_state()["flags"], flags);
  EXPECT_EQ(game->run_state()["quests"], quests);
  EXPECT_EQ(game->run_state()["plot"], 2);
  EXPECT_EQ(util::get_str(game->run_state(), "pos"), "mine");
  // Counted from the same tables the audit reads, so a new quest or stage does not make the
  // expected line out of date.
  const std::string stages = std::to_string([&] {
    size_t n = 0;
    for (const Json& q : data->table("QUESTS")) n += util::get_list(q, "stages").size();
    return n;
  }());
  EXPECT_TRUE(printed_line("[HINT-OK] 任务卡点提示：" + stages + " 个阶段在缺条件时都能给出下一步")) << printed;
  EXPECT_TRUE(printed_line("[HINT-BRANCH] c1=leverage → 下一步：办「刀柄上的名字·磨平」（青州城）")) << printed;
  size_t branches = 0;
  // Each search starts one character after the last hit; starting at the hit itself would find it
  // for ever.
  for (size_t at = printed.find("[HINT-BRANCH] "); at != std::string::npos; at = printed.find("[HINT-BRANCH] ", at + 1))
    ++branches;
  // One line for each of leverage, reveal and burn, and one for the run in which nothing has been
  // chosen yet.
  EXPECT_EQ(branches, 4u);
  EXPECT_NE(printed.find("[HINT-BRANCH] c1=（未选） → 还差："), std::string::npos) << printed;
  EXPECT_NE(printed.find("[CHOICE-OK] 抉择旗标取值 "), std::string::npos);
  EXPECT_NE(printed.find("[HINT-TYPE] 旗标类型错配 0 处\n"), std::string::npos);
}

TEST_F(QuestAudits, AChoiceNothingReadsIsReportedWithTheLastOptionThatWritesIt) {
  Json t = padded_tables();
  t["EVENTS"].push_back(plain_event("ev_o1", Json::array(), Json::parse(R"([["flag", "lonely_choice", "left"]])")));
  // Writes left a second time, so the report has to name 走ev_o2 and not the option of ev_o1.
  // count_choice is written as a number, which the report of choices leaves out.
  t["EVENTS"]
      .push_back(plain_event("ev_o2", Json::array(),
                             Json::parse(R"([["flag", "lonely_choice", "left"], ["flag", "count_choice", 2]])")));
  // Reads right from inside an or and also writes it. That one reading is enough to keep right out
  // of the report, while left is still read by nothing.
  t["EVENTS"].push_back(plain_event("ev_read",
                                    Json::parse(R"([["or", ["flag", "lonely_choice", "right"], ["flag", "x", 1]]])"),
                                    Json::parse(R"([["flag", "lonely_choice", "right"]])")));
  // A choice without a reader is printed but is not a finding, so the list stays empty and the
  // checks that matter look at the output.
  EXPECT_EQ(audit_on(std::move(t), hints), Findings{});
  EXPECT_TRUE(printed_line("[CHOICE-ORPHAN] lonely_choice = left（选项「走ev_o2」）")) << printed;
  EXPECT_EQ(printed.find("lonely_choice = right"), std::string::npos);
  EXPECT_EQ(printed.find("count_choice"), std::string::npos);
}

TEST(QuestReads, FlagValuesReadByAConditionAndItsAlternatives) {
  // One set gathers the reads of all the conditions, since each call adds to it and clears
  // nothing.
  std::set<std::string> keys;
  for (const char* c :
       {R"(["flag", "a", "x"])", R"(["flag", "b", 1])", R"(["flag", "short"])", R"(["not", ["flag", "n", 1]])",
        R"(["or", ["flag", "c", "y"], ["or", ["flag", "d", "z"]]])", R"([])", R"("default")"})
    audit_collect_reads(Json::parse(c), keys);
  // Seven conditions leave four keys of the form name|value, with the number 1 turned into text.
  // Alternatives are followed to any nested or; a flag without a value, a condition under not, an
  // empty list and a bare text add nothing.
  EXPECT_EQ(keys, (std::set<std::string>{"a|x", "b|1", "c|y", "d|z"}));
}

}  // namespace yc::test
