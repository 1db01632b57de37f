// Where people stand by the time of day, which talk group a person speaks, and the tutorial.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/game_state_hints.h"
#include "game/game_state_story.h"
#include "side_fixture.h"

namespace yc::test {

namespace {

using Lines = std::vector<std::string>;

// Gives a catalogue talk group the shape that talk returns, so the two can be compared directly.
Lines lines_of(const Json& group) {
  Lines out;
  for (const Json& l : group["lines"]) out.push_back(l.get<std::string>());
  return out;
}

// Starts on the shipped catalogue from the base. Tests that need invented people call
// with_test_people first, which replaces the game; until then data is null.
class People : public SideWorld {
 protected:
  // The shipped catalogue with two people of our own: 甲 speaks by flags, 乙 has no fallback.
  void with_test_people() {
    // An unconditional group stands first on purpose, before the flagged ones, and another comes
    // last. That shows whether a default placed early can hide the groups behind it.
    Json tables = shipped().tables();
    tables["NPCS"].push_back(Json::parse(R"({"id": "jia", "name": "甲", "schedule": {"day": "qingzhou", "night": "inn"},
      "talks": [{"cond": "default", "lines": ["平常话。"]},
                {"cond": [["flag", "a", 1]], "lines": ["甲事。", "甲事又一句。"]},
                {"cond": [["flag", "b", 1]], "lines": ["乙事。"]},
                {"lines": ["后来的平常话。"]}]})"));
    tables["NPCS"].push_back(Json::parse(R"({"id": "yi", "name": "乙", "schedule": {"day": "temple"},
      "talks": [{"cond": [["flag", "a", 1]], "lines": ["只等这一句。"]}]})"));
    data = catalogue_of(std::move(tables));
    // The catalogue must be in place before this, since the new game is built on it.
    game = make_game(*data);
    game->new_game("沈砚", "剑客");
  }
  // Replaces the whole map, so no flag from an earlier case survives into the next.
  void flags(const Json& f) { game->run_state()["flags"] = f; }
  // Reads step by step through getters that tolerate absent maps, so a person with no entry counts
  // as not known.
  bool known(const char* id) const {
    return util::get_bool(util::get_map(util::get_map(game->run_state(), "npc"), id), "known");
  }

  std::unique_ptr<Data> data;
};

}  // namespace

TEST_F(People, WhereEachPersonStands) {
  struct {
    const char* npc;
    const char* phase;
    const char* pos;
    bool here;
  } cases[] = {
      {"liu", "day", "qingzhou", true},   {"liu", "night", "qingzhou", false},  {"liu", "night", "road", true},
      {"liu", "mid", "temple", true},     {"xuan", "day", "temple", true},      {"xuan", "mid", "temple", true},
      {"xuan", "day", "qingzhou", false}, {"nosuch", "day", "qingzhou", false}, {"liu", "dusk", "qingzhou", false},
  };
  // Phase and place are set by hand, with no time passing. A person counts as here only if the
  // schedule's place for that phase is the current node; an unknown person or an unknown phase
  // such as dusk gives false.
  for (const auto& c : cases) {
    game->run_state()["phase"] = c.phase;
    game->run_state()["pos"] = c.pos;
    EXPECT_EQ(game->npc_at_node(c.npc), c.here) << c.npc << " " << c.phase << " " << c.pos;
  }
}

TEST_F(People, APhaseMissingFromTheScheduleIsNowhere) {
  with_test_people();
  game->run_state()["pos"] = "qingzhou";
  // The schedule has only day and night. At mid the person must not fall back to the day place,
  // even though the player is standing in it; switching to day at the same node then finds them.
  game->run_state()["phase"] = "mid";
  EXPECT_FALSE(game->npc_at_node("jia"));
  game->run_state()["phase"] = "day";
  EXPECT_TRUE(game->npc_at_node("jia"));
}

// Groups with a condition are tried in order, ahead of the unconditional ones, so with a and b
// both set the a group speaks. A flag has to equal the value: a at 2 does not satisfy a at 1. When
// no condition holds, the last unconditional group speaks, not the first.
TEST_F(People, TheFirstHoldingGroupSpeaks) {
  with_test_people();
  struct {
    const char* flags;
    Lines lines;
  } cases[] = {
      {R"({"a": 1, "b": 1})", {"甲事。", "甲事又一句。"}},
      {R"({"b": 1})", {"乙事。"}},
      {R"({"a": 2})", {"后来的平常话。"}},
      {R"({})", {"后来的平常话。"}},
  };
  for (const auto& c : cases) {
    flags(Json::parse(c.flags));
    EXPECT_EQ(game->talk("jia"), c.lines) << c.flags;
  }
  EXPECT_TRUE(known("jia"));

  flags(Json::object());
  // With no fallback there is nothing to say, but the conversation still makes the person known.
  EXPECT_EQ(game->talk("yi"), Lines{});
  EXPECT_TRUE(known("yi"));
  flags(Json::parse(R"({"a": 1})"));
  EXPECT_EQ(game->talk("yi"), Lines{"只等这一句。"});

  // A copy of the npc map shows that talking to an unknown id leaves no entry behind.
  const Json npc = game->run_state()["npc"];
  EXPECT_EQ(game->talk("nosuch"), Lines{});
  EXPECT_EQ(game->run_state()["npc"], npc);
}

TEST_F(People, TheShippedPeoplesTurnsOfStory) {
  // Expected lines are read from the catalogue by group index, so rewording a line does not break
  // this test, but moving a group does.
  const Json& zhao = shipped().npc("zhao")["talks"];
  flags(Json::parse(R"({"zhao_daughter": "saved", "m2": "keep"})"));
  EXPECT_EQ(game->talk("zhao"), lines_of(zhao[2]));
  flags(Json::object());
  EXPECT_EQ(game->talk("zhao"), lines_of(zhao[0]));

  // Her own groups stand behind the two that speak once her bond story has closed.
  const Json& liu = shipped().npc("liu")["talks"];
  flags(Json::parse(R"({"hooded": 1})"));
  EXPECT_EQ(game->talk("liu"), lines_of(liu[4]));
  flags(Json::parse(R"({"hooded": 3})"));
  EXPECT_EQ(game->talk("liu"), lines_of(liu[2]));
  // The flags stay as they were, so favour alone moves her from group 2 to group 4. flags() does
  // not touch favour, which is still there for the last check.
  game->add_favor("liu", 20);
  EXPECT_EQ(game->talk("liu"), lines_of(liu[4]));
  flags(Json::parse(R"({"hooded": 1, "s_liu_close": 1})"));
  EXPECT_EQ(game->talk("liu"), lines_of(liu[1]));
}

TEST_F(People, FinishingTheTutorialStepByStep) {
  start_run(true);
  const int64_t money = player("money");
  const int64_t huiqi = game->count_item("huiqi");
  // Four steps are announced one by one and pay nothing; the reward waits for the fifth.
  for (int i = 0; i < 4; ++i) game->advance_tutorial();
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FALSE(game->tutorial_done());
  EXPECT_EQ(player("money"), money);

  // Clears the recorded signals, so the checks below see the last step only.
  forget();
  game->advance_tutorial();
  EXPECT_EQ(game->tutorial_current(), 5);
  EXPECT_TRUE(game->tutorial_done());
  EXPECT_EQ(player("money"), money + 100);
  EXPECT_EQ(game->count_item("huiqi"), huiqi + 3);
  EXPECT_EQ(last_log(), "新手引导完成：银两 +100、回气丹 ×3。");
  EXPECT_EQ(steps, std::vector<int>{5});
  // Recorded at the moment of the signal: the tutorial must already be marked done when a listener
  // hears of the last step.
  EXPECT_EQ(done_at_step, std::vector<bool>{true});
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(game->ap_price("seclude"), 3);

  // Once done, neither advancing nor skipping may pay again, so the whole run is compared with
  // this copy.
  const Json after = game->run_state();
  forget();
  game->advance_tutorial();
  game->skip_tutorial();
  EXPECT_EQ(game->run_state(), after);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(changed, 0);
}

TEST_F(People, SkippingTheTutorialPaysTheSameOnce) {
  start_run(true);
  game->advance_tutorial();
  game->advance_tutorial();
  const int64_t money = player("money");
  const int64_t huiqi = game->count_item("huiqi");
  forget();
  // Skipping from step 2 goes straight to 5 and pays what finishing pays. It is announced as -1
  // instead of 5, which lets a listener tell the two ends apart.
  game->skip_tutorial();
  EXPECT_EQ(game->tutorial_current(), 5);
  EXPECT_TRUE(game->tutorial_done());
  EXPECT_EQ(player("money"), money + 100);
  EXPECT_EQ(game->count_item("huiqi"), huiqi + 3);
  EXPECT_EQ(last_log(), "你老江湖了：新手引导跳过，银两 +100、回气丹 ×3。");
  EXPECT_EQ(steps, std::vector<int>{-1});
  EXPECT_EQ(done_at_step, std::vector<bool>{true});

  forget();
  // Either way of ending closes both: after a skip, a second skip and a further advance pay
  // nothing and send nothing.
  game->skip_tutorial();
  game->advance_tutorial();
  EXPECT_EQ(player("money"), money + 100);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(changed, 0);
}

// The tutorial's end line names what it pays: the amounts given and the item's catalogue name.
// The shipped reward is the one the two end tests above see paid.
TEST_F(People, TheTutorialsEndLineNamesItsReward) {
  start_run(true);
  using R = topic::Hints::TutorialReward;
  struct Case {
    bool skipped;
    R reward;
    const char* line;
  };
  const Case cases[] = {
      {false, topic::Hints::TUTORIAL_REWARD, "新手引导完成：银两 +100、回气丹 ×3。"},
      {true, topic::Hints::TUTORIAL_REWARD, "你老江湖了：新手引导跳过，银两 +100、回气丹 ×3。"},
      {false, R{250, "huiqi", 1}, "新手引导完成：银两 +250、回气丹 ×1。"},
      {true, R{0, "huiqi", 7}, "你老江湖了：新手引导跳过，银两 +0、回气丹 ×7。"},
  };
  // The line is composed from the arguments, not from what was paid. A reward of 0 money is still
  // written out as +0, and the id huiqi appears under its catalogue name.
  for (const Case& c : cases) EXPECT_EQ(game->hints().tutorial_end_line(c.skipped, c.reward), c.line) << c.line;
  // Taken after the lines were composed and before the real skip, so the gain can be held against
  // the same constant the text uses. The closing check calls tutorial_end_line without a reward,
  // which must mean the shipped one.
  const int64_t money = player("money");
  const int64_t item = game->count_item(topic::Hints::TUTORIAL_REWARD.item);
  game->skip_tutorial();
  EXPECT_EQ(player("money"), money + topic::Hints::TUTORIAL_REWARD.money);
  EXPECT_EQ(game->count_item(topic::Hints::TUTORIAL_REWARD.item), item + topic::Hints::TUTORIAL_REWARD.count);
  EXPECT_EQ(last_log(), game->hints().tutorial_end_line(true));
}

namespace {

// A person's secret: told outright at favour 60 (and written into the chronicle), as hearsay
// once they are met and rumours run, and not at all before.
TEST_F(People, ASecretIsToldByFavourOrHeardAsRumour) {
  // The person is built here and passed in, so the expected texts do not depend on the shipped
  // wording.
  const Json npc = {{"id", "liu"}, {"name", "柳如烟"}, {"secret", "她是江南人。"}};
  struct Case {
    const char* what;
    int64_t favour;
    bool met;
    int64_t rumor;
    const char* shown;
    bool chronicled;
  };
  const Case cases[] = {
      {"a stranger", 0, false, 1, "", false},
      {"met, no rumours", 10, true, 0, "", false},
      {"met, rumours run", 10, true, 1, "（传闻：她是江南人。）", false},
      {"friend", 60, false, 0, "她是江南人。", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new run for each case, with the npc map emptied, keeps favour and acquaintance from
    // carrying over.
    game->new_game("沈砚", "剑客");
    game->run_state()["npc"] = Json::object();
    if (c.favour) game->add_favor("liu", c.favour);
    if (c.met) game->mark_known("liu");
    game->run_state()["flags"]["rumor"] = c.rumor;
    // Counted before and after, because only a secret told outright may add an entry; hearsay
    // comes back in its bracketed form and leaves the chronicle alone.
    const int64_t before = game->story().chron_count("secret");
    EXPECT_EQ(game->story().hear_secret(npc), c.shown);
    EXPECT_EQ(game->story().chron_count("secret") - before, c.chronicled ? 1 : 0);
  }
  // Runs on the state of the last case, where favour is 60, so the empty answer can only come from
  // the absent secret.
  EXPECT_EQ(game->story().hear_secret(Json{{"id", "liu"}, {"name", "柳如烟"}}), "") << "no secret, nothing to tell";
}

}  // namespace

}  // namespace yc::test
