// The next-step hint of a quest: the action stages, and for a stage waiting on a flag the event
// that sets it with what that event still lacks, followed back through the events before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_state_hints.h"
#include "game/game_state_quests.h"
#include "side_rules_fixture.h"

namespace yc::test {

namespace {

// An event at `node` whose first option sets `sets` to `value`, gated by `req`.
Json event(const std::string& id, const std::string& name, const std::string& node, Json req, const std::string& sets,
           Json value = 1, Json extra = Json::object()) {
  // The defaults describe an event open at any time: no phase, weather or term, and nothing in
  // flag_not. Its single option sets one flag, and that effect is what makes the event findable as
  // the flag's setter.
  Json ev = {{"id", id},
             {"name", name},
             {"chain", ""},
             {"node", node},
             {"phase", ""},
             {"weather", ""},
             {"term", ""},
             {"flag_req", std::move(req)},
             {"flag_not", Json::array()},
             {"text", Json::array({"……"})},
             {"options", Json::array({Json{{"text", "就这样"},
                                           {"cond", Json::array()},
                                           {"effects", Json::array({Json::array({"flag", sets, value})})}}})}};
  // The extra fields are copied last, so they replace defaults of the same key: {"phase", "night"}
  // overwrites the empty phase.
  for (auto it = extra.begin(); it != extra.end(); ++it) ev[it.key()] = it.value();
  return ev;
}

Json flag_req(std::initializer_list<const char*> flags) {
  Json req = Json::array();
  // Each name becomes a condition of the form ["flag", name, 1], which fits the default value
  // event() sets. Flags with other values, such as c9, need their condition written out.
  for (const char* f : flags) req.push_back(Json::array({"flag", f, 1}));
  return req;
}

// A quest of one stage.
Json quest_row(const std::string& id, const std::string& name, const std::string& kind, const std::string& target) {
  // The single stage carries the kind and target under test. Its text is what the hint falls back
  // to when the target gives nothing more precise.
  return Json{{"id", id},
              {"name", name},
              {"kind", "支线"},
              {"chain", "试"},
              {"node", "road"},
              {"brief", "……"},
              {"stages", Json::array({Json{{"text", "照着做"}, {"kind", kind}, {"target", target}}})},
              {"rewards", Json::array()}};
}

// The events form small graphs joined by flags: one event's flag_req names a flag that another
// event's option sets. Changing a name, node or phase here changes the expected hint texts below.
Json fixture_events() {
  Json evs = Json::array();
  auto add = [&evs](Json e) { evs.push_back(std::move(e)); };
  add(event("e_free", "无门之事", "inn", Json::array(), "f_free", 1, {{"phase", "night"}}));
  add(event("e_two", "两桩前事", "inn", flag_req({"fa", "fb"}), "f_two"));
  add(event("e_a", "山道旧约", "road", Json::array(), "fa", 1, {{"chain", "青州旧事"}, {"phase", "day"}}));
  add(event("e_b", "矿下一瞥", "mine", Json::array(), "fb", 1, {{"chain", "主线·暗桩"}}));
  add(event("e_five", "五桩前事", "inn", flag_req({"g1", "g2", "g3", "g4", "g5"}), "f_five"));
  // These five have no node, so their hints carry no place in brackets.
  for (const char* g : {"g1", "g2", "g3", "g4", "g5"})
    add(event(std::string("e_") + g, std::string("事") + g, "", Json::array(), g));
  add(event("e_branch", "西路", "ferry", Json::array({Json::array({"flag", "c9", "b"})}), "f_branch"));
  // The two options set the same flag to different values, "a" and "b", while e_branch accepts
  // only "b". Taking the first option therefore closes that branch.
  Json fork = event("e_fork", "岔路", "road", Json::array(), "c9", "a");
  fork["options"].push_back(Json{
      {"text", "向西走"}, {"cond", Json::array()}, {"effects", Json::array({Json::array({"flag", "c9", "b"})})}});
  // The first option is renamed from the helper's default text so the two branches can be told
  // apart by their option texts.
  fork["options"][0]["text"] = "向东走";
  add(fork);
  add(event("e_plot", "第三幕之后", "temple", Json::array({Json::array({"plot", 2})}), "f_plot"));
  add(event("e_m2", "第二幕", "temple", Json::array(), "m2_done", 1,
            {{"flag_not", Json::array({"m2_done"})}, {"phase", "night"}}));
  add(event("e_late", "终章之后", "temple", Json::array({Json::array({"plot", 9})}), "f_late"));
  add(event("e_or", "两可之事", "inn",
            Json::array({Json::array({"or", Json::array({"flag", "h1", 1}), Json::array({"favor", "zhao", 30})})}),
            "f_or"));
  add(event("e_h1", "一条小路", "ferry", Json::array(), "h1"));
  // Flag fo is set by e_fo and is also the target of the quest q_other. The hint then names the
  // quest instead of the event, while the place still comes from the event.
  add(event("e_owned", "他人的后手", "inn", flag_req({"fo"}), "f_owned"));
  add(event("e_fo", "他人的前情", "road", Json::array(), "fo"));
  // A chain of prerequisites five events long: d1 <- E1 needs d2 <- E2 needs d3 <- ... <- E5.
  add(event("e_deep", "深处", "mine", flag_req({"d1"}), "f_deep"));
  for (int i = 1; i <= 5; ++i) {
    // The fifth event has no requirement and ends the chain. The formatted string is a temporary,
    // but it lives until the end of this statement, by which time flag_req has copied the text
    // into the JSON.
    Json req = i < 5 ? flag_req({util::fmt("d%d", i + 1).c_str()}) : Json::array();
    add(event(util::fmt("e_d%d", i), util::fmt("第%d层", i), "mine", req, util::fmt("d%d", i)));
  }
  add(event("e_ghost", "夜路", "road", Json::array(), "seen_ghost", 1, {{"phase", "night"}}));
  // This must directly follow the adding of e_ghost, since back() means the last event added. The
  // combat effect is what makes the event a source of the foe "beast".
  evs.back()["options"][0]["effects"].push_back(Json::array({"combat", "beast"}));
  return evs;
}

Json fixture_quests() {
  Json qs = Json::array();
  for (const char* f : {"f_free", "f_two", "f_five", "f_branch", "f_plot", "f_late", "f_or", "f_owned", "f_deep"})
    qs.push_back(quest_row(std::string("q_") + f, std::string("问") + f, "flag", f));
  qs.push_back(quest_row("q_other", "他人之事", "flag", "fo"));
  return qs;
}

class Hints : public SideRules {
 protected:
  void SetUp() override {
    SideRules::SetUp();
    // The shipped events, quests and challenges are replaced so that none of them can appear as a
    // setter or a source in the expected texts.
    use_tables(Json{{"EVENTS", fixture_events()}, {"QUESTS", fixture_quests()}, {"CHALLENGES", Json::array()}});
  }
  // Puts the quest in play at its first stage unless it is already taken, then asks for the hint.
  // An existing record is left alone, so calling it twice in one test keeps the progress. The
  // second argument caps how many missing prerequisites are listed.
  std::string hint(const std::string& quest_id, int64_t n = 4) {
    if (!game->quests().quest_taken(quest_id))
      game->run_state()["quests"][quest_id] = Json{{"stage", 0}, {"done", false}};
    return game->hints().quest_stage_hint(quest_id, n);
  }
};

}  // namespace

// One missing condition gives a short line, several give a count of the total and the met ones.
// The cap shortens the list but not the total: with 2 the five-part case names two events and
// still ends in "5 项". A missing event with a chain is described by that chain, one without by its
// own name.
TEST_F(Hints, AFlagStageNamesItsSetterAndWhatTheSetterStillLacks) {
  struct Case {
    const char* quest;
    int64_t max_items;
    int64_t plot;
    const char* want;
  };
  const Case cases[] = {
      {"q_f_free", 4, 1, "下一步：办「无门之事」（悦来客栈·夜晚）"},
      {"q_f_two", 4, 1,
       "前置 2 项 · 已了 0 · 还差：走完「青州旧事」线（城郊山道·白天）、推进「主线·暗桩」（废弃矿洞）"},
      {"q_f_five", 4, 1, "前置 5 项 · 已了 0 · 还差：推进「事g1」、推进「事g2」、推进「事g3」、推进「事g4」 等 5 项"},
      {"q_f_five", 2, 1, "前置 5 项 · 已了 0 · 还差：推进「事g1」、推进「事g2」 等 5 项"},
      // An unmet story step names the event of the step after the player's.
      {"q_f_plot", 4, 1, "还差：完成「第二幕」（破庙·夜晚）"},
      {"q_f_late", 4, 1, "还差：完成「第二幕」（破庙·夜晚）"},
      {"q_f_late", 4, 5, "还差：推进主线剧情"},
      {"q_f_or", 4, 1, "还差：完成「一条小路」（秘密渡口）（或 与「赵掌柜」交好至 30）"},
      {"q_f_owned", 4, 1, "还差：完成「他人之事」（城郊山道）"},
      {"q_f_deep", 4, 1, "还差：完成「第4层」（废弃矿洞）"},
  };
  for (const Case& c : cases) {
    // The story step is set for every case because the run is shared: q_f_late names the next
    // story event at step 1, but at 5 no event here sets the following step and the general text
    // is used.
    game->run_state()["plot"] = c.plot;
    EXPECT_EQ(hint(c.quest, c.max_items), c.want) << c.quest << " with " << c.max_items << " at step " << c.plot;
  }
}

TEST_F(Hints, MetPrerequisitesAreCountedAndAnotherBranchNamesTheOptionToTake) {
  // The total stays 2 as flags are met and only the met count rises. Once both are set the hint
  // changes from what is lacking to the event itself.
  set_flag("fa", 1);
  EXPECT_EQ(hint("q_f_two"), "前置 2 项 · 已了 1 · 还差：推进「主线·暗桩」（废弃矿洞）");
  set_flag("fb", 1);
  EXPECT_EQ(hint("q_f_two"), "下一步：办「两桩前事」（悦来客栈）");

  // A flag already holding another value is not the same as an unset one: the hint says a
  // different way was chosen and names the option that sets "b".
  set_flag("c9", "a");
  EXPECT_EQ(hint("q_f_branch"), "还差：（已选它途）须在剧情分叉处选「向西走」");
  set_flag("c9", "b");
  EXPECT_EQ(hint("q_f_branch"), "下一步：办「西路」（秘密渡口）");
}

TEST_F(Hints, NoHintForQuestsNotInPlayOrFlagsAlreadySet) {
  // Asked directly, since the hint() helper would first mark the quest as taken.
  EXPECT_EQ(game->hints().quest_stage_hint("q_f_free"), "") << "not taken";
  EXPECT_EQ(game->hints().quest_stage_hint("no_such_quest"), "");
  EXPECT_EQ(hint("q_f_free"), "下一步：办「无门之事」（悦来客栈·夜晚）");
  // The event would set this flag to 1, yet the value "done" also silences the hint, so being set
  // is enough here.
  set_flag("f_free", "done");
  EXPECT_EQ(hint("q_f_free"), "") << "the upkeep passes it";
  game->run_state()["quests"]["q_f_two"] = Json{{"stage", 1}, {"done", true}};
  EXPECT_EQ(game->hints().quest_stage_hint("q_f_two"), "") << "finished";
}

// A target of "any", an empty one, and the tab and overlay kinds fall back to the stage's own
// text. An unknown person is shown by the raw id, and a kind without a rule, such as "event",
// gives no hint.
TEST_F(Hints, EveryActionStageSaysWhatToDoAndWhere) {
  struct Case {
    const char* kind;
    const char* target;
    const char* want;
  };
  const Case cases[] = {
      {"tab", "martial", "下一步：照着做"},
      {"overlay", "map", "下一步：照着做"},
      {"talk", "any", "下一步：照着做"},
      {"talk", "zhao", "下一步：与「赵掌柜」交谈"},
      {"talk", "nobody_known", "下一步：与「nobody_known」交谈"},
      {"explore", "road", "下一步：在「城郊山道」探索一次"},
      {"arrive", "ferry", "下一步：前往「秘密渡口」"},
      {"arrive", "", "下一步：照着做"},
      {"win", "any", "下一步：照着做"},
      {"win", "bandit_chief", "下一步：打赢「匪首屠大虎」（留意各地探索与门派差事）"},
      {"event", "e_free", ""},
  };
  for (const Case& c : cases) {
    // Sects, challenges and events are emptied so that the "win" case finds no source for its foe
    // and has to use the general advice.
    use_tables(Json{{"QUESTS", Json::array({quest_row("q", "试", c.kind, c.target)})},
                    {"SECTS", Json::array()},
                    {"CHALLENGES", Json::array()},
                    {"EVENTS", Json::array()}});
    EXPECT_EQ(hint("q"), c.want) << c.kind << " " << c.target;
  }
}

TEST_F(Hints, AFoeIsFoundByEventThenOwnSectThenOpenSectsThenChallengesThenClosedSects) {
  // The closed sect stands between the two open ones on purpose of order: the expected list moves
  // it to the end, so table order alone would fail. The task without min_level reads as level 0,
  // and the blade sect's second task has another foe and is left out.
  const Json sects = Json::parse(R"([
    {"id": "sword", "name": "清风剑派", "tasks": [{"desc": "巡山", "enemy": "beast", "min_level": 5}]},
    {"id": "xuemen", "name": "雪门", "tasks": [{"desc": "雪夜清障", "enemy": "beast", "min_level": 10}]},
    {"id": "blade", "name": "铁刀门", "tasks": [{"desc": "护矿", "enemy": "beast"}, {"desc": "别的", "enemy": "bandit"}]}
  ])");
  const Json challenges = Json::parse(R"([{"id": "c_b", "name": "蟒出", "enemy": "beast", "mod": {}}])");
  use_tables(Json{{"EVENTS", fixture_events()},
                  {"SECTS", sects},
                  {"CHALLENGES", challenges},
                  {"QUESTS", Json::array({quest_row("q", "试", "win", "beast")})}});
  const std::vector<std::string> open_world = {
      "在「城郊山道」触发「夜路」（城郊山道·夜晚）", "门派「清风剑派」的差事「巡山」（5 级起）",
      "门派「铁刀门」的差事「护矿」（0 级起）", "每日挑战「蟒出」（每日轮换，未必今天有）",
      "门派「雪门」的差事「雪夜清障」（10 级起）——需先入「雪门」"};
  EXPECT_EQ(game->hints().enemy_sources("beast"), open_world);
  // The row's "r" is its rank in the sorting, and 4 is the closed sect that must be joined first.
  EXPECT_EQ(util::get_int(game->hints().enemy_source_rows("beast").back(), "r"), 4);
  // The hint joins just the first two of the five sources, so their order decides what the player
  // is told.
  EXPECT_EQ(hint("q"),
            "下一步：打赢「赤鳞妖蟒」——在「城郊山道」触发「夜路」（城郊山道·夜晚）／门派「清风剑派」的差事「巡山」（5 "
            "级起）");

  // Membership moves the same task from last to second, right after the event, and its text drops
  // both the sect's name and the advice to join.
  game->run_state()["sect"] = "xuemen";
  const std::vector<std::string> member = {
      "在「城郊山道」触发「夜路」（城郊山道·夜晚）", "本门差事「雪夜清障」（10 级起）",
      "门派「清风剑派」的差事「巡山」（5 级起）", "门派「铁刀门」的差事「护矿」（0 级起）",
      "每日挑战「蟒出」（每日轮换，未必今天有）"};
  EXPECT_EQ(game->hints().enemy_sources("beast"), member);

  // A foe met only in a closed sect's task says which sect to join first.
  const Json only = Json::parse(
      R"([{"id": "xuemen", "name": "雪门", "tasks": [{"desc": "雪夜清障", "enemy": "beast", "min_level": 10}]}])");
  use_tables(Json{{"EVENTS", Json::array()},
                  {"SECTS", only},
                  {"CHALLENGES", Json::array()},
                  {"QUESTS", Json::array({quest_row("q", "试", "win", "beast")})}});
  EXPECT_EQ(hint("q"), "下一步：打赢「赤鳞妖蟒」——门派「雪门」的差事「雪夜清障」（10 级起）——需先入「雪门」");
}

TEST_F(Hints, TheGateFinderNamesTheFirstMissingStepOfAnEvent) {
  game->run_state()["plot"] = 1;
  EXPECT_EQ(game->hints().gate_of(game->data().event("e_free")), "");
  // Both fa and fb are missing, but gate_of names just the first, where the quest hint lists the
  // two.
  EXPECT_EQ(game->hints().gate_of(game->data().event("e_two")), "完成「山道旧约」（城郊山道·白天）");
  EXPECT_EQ(game->hints().gate_of(game->data().event("e_plot")), "完成「第二幕」（破庙·夜晚）");
  // e_deep needs 第1层, which needs 第2层, which needs 第3层: three levels down the finder stops.
  EXPECT_EQ(game->hints().gate_of(game->data().event("e_deep")), "完成「第3层」（废弃矿洞）");
  // The second argument is the depth already used, and at 3 the search gives up at once. From
  // depth 0 it passes d1 and d2 and names the setter of d3. The quest hint for the same event
  // reaches 第4层 because it starts from the missing prerequisite, one step further along.
  EXPECT_EQ(game->hints().gate_of(game->data().event("e_deep"), 3), "") << "no deeper than three";
  // No event here sets the flag for that story step, so the general text is returned.
  EXPECT_EQ(game->hints().plot_hint(8), "推进主线剧情");
  EXPECT_EQ(game->hints().cond_suffix(Json::object()), "");
  EXPECT_EQ(util::get_str(game->hints().setter_of("d3"), "id"), "e_d3");
  EXPECT_TRUE(game->hints().setter_of("nobody_sets_this").empty());
  // The map goes from flag to value to option text, which is what lets a hint name the option for
  // the value it needs.
  EXPECT_EQ(util::get_map(game->hints().flag_option_texts(), "c9"), (Json{{"a", "向东走"}, {"b", "向西走"}}));
  EXPECT_EQ(util::get_str(game->hints().flag_owner_ids(), "fo"), "q_other");
  EXPECT_EQ(util::get_str(game->hints().flag_owner_names(), "fo"), "他人之事");
}

}  // namespace yc::test
