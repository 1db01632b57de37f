// The arts audits that need no screen: teaching every art, the passives of the inner and light
// arts, the outer-art count, and every art's way into a run.
#include <gtest/gtest.h>

#include "rules_fixture.h"
#include "run_fixture.h"
#include "selfcheck/audits.h"
#include "util/fmt.h"

namespace yc::test {

using namespace yc::selfcheck;

namespace {
// The shipped base tables with an outer art that only the manual `mipu_xin` teaches, and the
// manual given (or not) by `extra` tables.
std::unique_ptr<Data> manual_only(Json extra) {
  // Works on a copy of the tables, so the shared shipped catalogue stays as it is for the other
  // tests.
  Json t = shipped().tables();
  Json arts = t["ARTS"];
  arts.push_back(
      Json::parse(R"({"id": "xin_dao", "name": "新刀", "chars": "劈劈", "len": 2, "type": "外功", "cost": 10, "cd": 2,
                                 "coeff": 1.2, "fx": {}})"));
  Json items = t["ITEMS"];
  items.push_back(Json::parse(
      R"({"id": "mipu_xin", "name": "新刀谱", "type": "秘籍", "price": 100, "fx": [["learn", "xin_dao"]]})"));
  // These two replace any ARTS or ITEMS that `extra` brought along; its other tables, such as
  // EVENTS or QUESTS, pass through untouched.
  extra["ARTS"] = arts;
  extra["ITEMS"] = items;
  return shipped_with(extra);
}

// Adds one event whose single option changes the stock of `mipu_xin` by `count`: 1 gives the
// manual, 0 changes nothing and -1 takes one away.
Json events_with_gift(int64_t count) {
  Json events = shipped().tables()["EVENTS"];
  events.push_back(Json{
      {"id", "gift_xin"},
      {"name", "赠谱"},
      {"options", Json::array({Json{{"effects", Json::array({Json::array({"item", "mipu_xin", count})})}}})}});
  return events;
}
}  // namespace

// Each audit starts a run under its own hero name, so the name left behind tells which audit ran
// last and that it did not reuse the run before it.
TEST_F(RunWorld, TheShippedArtsAreAllTaughtStrengthenAndHaveASource) {
  util::LogCapture quiet;
  EXPECT_EQ(audit_arts(*game), Findings{});
  EXPECT_EQ(util::get_str(game->run_state()["player"], "name"), "被动侠");
  EXPECT_EQ(audit_art_sources(*game), Findings{});
  EXPECT_EQ(util::get_str(game->run_state()["player"], "name"), "出处侠");
  EXPECT_EQ(util::get_str(game->run_state()["player"], "origin"), "游侠");
}

TEST_F(ScratchWorld, AnArtOnlyAManualNoOneGivesTeachesIsNamedTwice) {
  // One cause gives two findings: the manual cannot be had, and so the art that only it teaches
  // has no source either.
  const Findings lost = {"秘籍「mipu_xin（新刀谱）」能教会武学，但这件物品本身在游戏里拿不到",
                         "武学 xin_dao（新刀）没有任何出处：事件不给、秘籍拿不到、商店不卖，玩家永远学不到"};
  struct Case {
    const char* what;
    Json extra;
    Findings want;
  };
  // The added quest is a copy of the last shipped one with its own id and the manual as its sole
  // reward, so it keeps all the other fields a quest needs.
  Json quests = shipped().tables()["QUESTS"];
  Json q = quests.back();
  q["id"] = "q_xin";
  q["rewards"] = Json::parse(R"([["item", "mipu_xin"]])");
  quests.push_back(q);
  const Case cases[] = {
      {"given by no one", Json::object(), lost},
      {"an event gives none of it", Json{{"EVENTS", events_with_gift(0)}}, lost},
      {"an event takes one away", Json{{"EVENTS", events_with_gift(-1)}}, lost},
      {"an event gives one", Json{{"EVENTS", events_with_gift(1)}}, {}},
      {"a quest rewards it", Json{{"QUESTS", quests}}, {}},
  };
  // Every case builds its own catalogue and game, so a gift in one case cannot serve as the source
  // in the next.
  for (const Case& c : cases) {
    auto d = manual_only(c.extra);
    util::LogCapture quiet;
    auto g = make_game(*d);
    EXPECT_EQ(audit_art_sources(*g), c.want) << c.what;
  }
}

TEST_F(ScratchWorld, ArtsThatCannotBeTaughtOrDoNothingAreNamed) {
  // One outer art short, and the only inner art adds nothing: both maxima and the passives
  // stay where they were.
  Json t = shipped().tables();
  Json arts = Json::array();
  for (const Json& a : t["ARTS"])
    if (util::get_str(a, "type") == "外功") arts.push_back(a);
  // Only outer arts are in the list at this point, so the erased row is certainly an outer one.
  arts.erase(arts.begin());
  arts.push_back(Json::parse(R"({"id": "kong_xin", "name": "空心诀", "type": "内功", "fx": {}})"));
  // The two regional art tables are emptied so that `arts` is the whole stock; arts left in them
  // could raise the maxima or change the outer count.
  auto d = shipped_with(Json{{"ARTS", arts}, {"ARTS_ZY", Json::array()}, {"ARTS_SB", Json::array()}});
  util::LogCapture quiet;
  auto g = make_game(*d);
  const Findings f = audit_arts(*g);
  // The one inner art is taken off the size, which leaves the outer arts. The number is worked out
  // here so that the expected line follows the shipped table.
  const int64_t outer = static_cast<int64_t>(arts.size()) - 1;
  EXPECT_EQ(f, (Findings{"学完全部内功/轻功后，内力与气血上限都没变化（被动没生效）",
                         "学完全部内功/轻功后，被动数值一点没涨（内功/轻功的被动没生效）",
                         util::fmt("外功应为 22 门（其余为内功/轻功），实际 %d 门", outer)}));
}

// Worked through: 0.08 + 20 + 1 for `true` makes 21.08. `false` adds 0, and the nested object and
// the string add nothing, so the 0.5 inside `art_bonus` is not counted. A value that is not an
// object sums to 0 even when it holds numbers.
TEST(AuditArts, PassiveSumCountsNumbersAndTruthOnly) {
  EXPECT_DOUBLE_EQ(audit_passive_sum(Json::parse(R"({"atk_pct": 0.08, "mp_max": 20, "last_stand": true, "escape": false,
                                                    "art_bonus": {"lipi": 0.5}, "name": "x"})")),
                   21.08);
  EXPECT_DOUBLE_EQ(audit_passive_sum(Json::object()), 0.0);
  EXPECT_DOUBLE_EQ(audit_passive_sum(Json::array({1, 2})), 0.0);
}

TEST(AuditArts, TheMartialCharactersAreKnownByTheirGlyph) {
  const Json& chars = shipped().table("CHARS");
  // Stops the test before `chars[0]` is read from an empty table.
  ASSERT_FALSE(chars.empty());
  EXPECT_TRUE(audit_char_known(shipped(), util::get_str(chars[0], "ch")));
  EXPECT_FALSE(audit_char_known(shipped(), "猫"));
  EXPECT_FALSE(audit_char_known(shipped(), ""));
}

}  // namespace yc::test
