// The condition language: every kind of clause, nesting, malformed and wrongly typed clauses,
// flag reads under the typing rules, forbidden-flag lists and favour.
#include <gtest/gtest.h>

#include <string>

#include "rules/conditions.h"
#include "rules_fixture.h"
#include "util/log.h"

namespace yc::test {

using namespace yc::rules;

namespace {

// The flags mix whole, real, true/false, text and list values on purpose, since comparison depends
// on the stored type. Names used in the cases but absent here, such as x, xuming and stranger,
// stand for things never set.
Json cond_state() {
  return test::run_state(Json::parse(R"({
    "player": {"money": 50, "level": 3},
    "flags": {"c1": "leverage", "n": 1.0, "two": 2, "b": true, "f": false, "z": 0, "lst": [1], "half": 1.5},
    "sect": "sword", "inventory": {"lingzhi": 2},
    "npc": {"liu": {"favor": 20, "hate": 0, "known": true}},
    "weather": "rain", "phase": "night", "term": "duanwu", "pos": "inn", "plot": 2
  })"));
}

struct Case {
  // JSON source, parsed anew for each case.
  const char* cond;
  bool holds;
  const char* warning;  // a fragment of the one warning line expected, or "" for none
};

}  // namespace

// A list that begins with text is one clause; any other list holds clauses that must all pass.
// Empty, null and "default" pass. The type of the wanted value picks the comparison: numbers are
// cut to whole ones on both sides, so 1.5 matches 1; text is compared with the flag's text form,
// so 1.0 matches "1"; true matches only a stored true, not 1.0.
TEST(Conditions, EveryKindAndShape) {
  // Each branch of or, and the operand of not, is a full condition. That is why an or over []
  // holds and a not over [] fails. The argument counts in the warnings include the operator
  // itself, so a flag clause with only a name has 2 of 3.
  const Case cases[] = {
      // shapes
      {"[]", true, ""},
      {R"("default")", true, ""},
      {"null", true, ""},
      {R"(["money", 50])", true, ""},
      {R"([["money", 10], ["level", 3]])", true, ""},
      {R"([["money", 10], ["level", 4]])", false, ""},
      // flags
      {R"(["flag", "x", 0])", true, ""},
      {R"(["flag", "x", "done"])", false, ""},
      {R"(["flag", "n", 1])", true, ""},
      {R"(["flag", "n", 1.0])", true, ""},
      {R"(["flag", "two", 2])", true, ""},
      {R"(["flag", "half", 1])", true, ""},
      {R"(["flag", "half", 1.5])", true, ""},
      {R"(["flag", "c1", "leverage"])", true, ""},
      {R"(["flag", "c1", "other"])", false, ""},
      {R"(["flag", "n", "1"])", true, ""},
      {R"(["flag", "b", 1])", true, ""},
      {R"(["flag", "f", 0])", true, ""},
      {R"(["flag", "b", true])", true, ""},
      {R"(["flag", "n", true])", false, ""},
      {R"(["flag", "b", "true"])", true, ""},
      {R"(["flag", "lst", 0])", true, ""},
      {R"(["flag", "x", 1, "extra"])", false, ""},
      {R"(["flag_lt", "x", 1])", true, ""},
      {R"(["flag_lt", "two", 2])", false, ""},
      {R"(["flag_lt", "half", 2])", true, ""},
      {R"(["not_flag", "x", 1])", true, ""},
      {R"(["not_flag", "x", 0])", false, ""},
      {R"(["not_flag", "z", 0])", false, ""},
      {R"(["not_flag", "two", 0])", true, ""},
      {R"(["not_flag", "x", "open"])", true, ""},
      {R"(["not_flag", "c1", "open"])", true, ""},
      {R"(["not_flag", "c1", "leverage"])", false, ""},
      {R"(["not_flag", "b", true])", false, ""},
      {R"(["not_flag", "n", true])", true, ""},
      // the player and the world
      {R"(["money", 51])", false, ""},
      {R"(["money", 50.9])", true, ""},
      {R"(["money", 10, "ignored"])", true, ""},
      {R"(["level", 3])", true, ""},
      {R"(["level", 4])", false, ""},
      {R"(["sect", "sword"])", true, ""},
      {R"(["sect", ""])", false, ""},
      {R"(["sect", 1])", false, ""},
      {R"(["item", "lingzhi", 2])", true, ""},
      {R"(["item", "lingzhi", 3])", false, ""},
      {R"(["item", "xuming", 0])", true, ""},
      {R"(["favor", "liu", 20])", true, ""},
      {R"(["favor", "liu", 21])", false, ""},
      {R"(["favor", "stranger", 0])", true, ""},
      {R"(["favor", "stranger", 1])", false, ""},
      {R"(["weather", "rain"])", true, ""},
      {R"(["weather", "snow"])", false, ""},
      {R"(["phase", "night"])", true, ""},
      {R"(["phase", 1])", false, ""},
      {R"(["term", "duanwu"])", true, ""},
      {R"(["node", "inn"])", true, ""},
      {R"(["node", "qingzhou"])", false, ""},
      {R"(["plot", 2])", true, ""},
      {R"(["plot", 3])", false, ""},
      // or / not, nested
      {R"(["or", []])", true, ""},
      {R"(["or", ["flag", "x", 1], ["money", 999]])", false, ""},
      {R"([["or", ["flag", "a", 1], ["favor", "liu", 20]]])", true, ""},
      {R"(["or", [["money", 10], ["level", 9]], [["money", 10], ["level", 3]]])", true, ""},
      {R"(["or", ["flag", "x", 1], ["flag", "x", 2], ["flag", "x", 3], ["flag", "x", 4], ["flag", "x", 5], ["plot", 1]])",
       true, ""},
      {R"(["not", []])", false, ""},
      {R"(["not", ["money", 999]])", true, ""},
      {R"(["not", ["not", ["or", ["flag", "x", 1], ["not", ["weather", "sunny"]]]]])", true, ""},
      // malformed, short, unknown: fail with one warning
      {R"(["or"])", false, "「or」参数不足（需要 2 个，实际 1 个）"},
      {R"(["not"])", false, "「not」参数不足"},
      {R"(["flag", "x"])", false, "「flag」参数不足（需要 3 个，实际 2 个）"},
      {R"(["favor", "liu"])", false, "「favor」参数不足"},
      {R"([["money", 10], "level"])", false, "条件写法非法，按不成立处理：level"},
      {R"([["money", 10], []])", false, "条件写法非法"},
      {R"([[["money", 10]]])", false, "条件写法非法"},
      {R"([1, 2])", false, "条件写法非法"},
      {R"(["gold", 10])", false, "未知条件运算符「gold」"},
      {R"(["or", ["gold", 1]])", false, "未知条件运算符"},
  };
  // State, memo and log capture are made afresh for each case, so no warning or remembered flag
  // carries over and the count of lines belongs to one condition.
  for (const Case& c : cases) {
    Json state = cond_state();
    const Json before = state;
    FlagMemo memo{"c1"};  // the text flag's warning is covered on its own below
    util::LogCapture cap;
    EXPECT_EQ(cond_ok(state, memo, Json::parse(c.cond)), c.holds) << c.cond;
    // Tests the first character: the empty string means that no line at all may be logged.
    if (*c.warning) {
      ASSERT_EQ(cap.lines().size(), 1u) << c.cond;
      EXPECT_NE(cap.lines()[0].find("[COND]"), std::string::npos) << c.cond;
      EXPECT_NE(cap.lines()[0].find(c.warning), std::string::npos) << c.cond << " -> " << cap.lines()[0];
    } else {
      EXPECT_TRUE(cap.lines().empty()) << c.cond << " -> " << (cap.lines().empty() ? "" : cap.lines()[0]);
    }
    // Reading a condition must not write. A look-up that created an entry for an unknown npc or
    // item would show up here.
    EXPECT_EQ(state, before) << c.cond;
  }
}

// The bad clause stands behind one that fails, so it is never looked at and stays silent. With
// enough money the same list does warn, as the table above shows. Faulty data can therefore stay
// hidden until the clauses before it hold.
TEST(Conditions, ListStopsAtTheFirstFailingClause) {
  Json state = test::run_state(Json::parse(R"({"player": {"money": 5}})"));
  FlagMemo memo;
  util::LogCapture cap;
  EXPECT_FALSE(cond_ok(state, memo, Json::parse(R"([["money", 10], "level"])")));
  EXPECT_FALSE(cond_ok(state, memo, Json::parse(R"([["money", 10], ["gold", 1]])")));
  EXPECT_TRUE(cap.lines().empty());
}

// The single-clause entry is stricter than cond_ok: an empty list and a list of clauses both pass
// there but are refused here, each with a warning.
TEST(Conditions, SingleClauseRejectsWhatIsNoClause) {
  Json state = cond_state();
  FlagMemo memo;
  for (const char* c : {R"([])", R"("money")", R"([["money", 1]])", R"(7)"}) {
    // One capture per input, so a line logged for an earlier input can't satisfy the check.
    util::LogCapture cap;
    EXPECT_FALSE(cond_ok_single(state, memo, Json::parse(c))) << c;
    EXPECT_TRUE(cap.contains("[COND] 条件写法非法，按不成立处理：")) << c;
  }
}

// Reals are cut toward zero, so 2.9 reads 2 and -1.7 reads -1. Any text counts as 1, even the
// empty one. Lists and objects have no number and give the fallback, just as an unset flag does.
TEST(Flags, ReadAsNumberUnderTheTypingRules) {
  Json state = test::run_state(Json::parse(R"({"flags": {"i": 3, "r": 2.9, "neg": -1.7, "t": true, "f": false,
                                                         "s": "done", "e": "", "l": [1], "m": {"a": 1}}})"));
  FlagMemo memo;
  util::LogCapture cap;
  struct {
    const char* name;
    int64_t want;
  } cases[] = {{"unset", 0}, {"i", 3}, {"r", 2}, {"neg", -1}, {"t", 1},
               {"f", 0},     {"s", 1}, {"e", 1}, {"l", 0},    {"m", 0}};
  for (const auto& c : cases) EXPECT_EQ(flag_val(state, memo, c.name), c.want) << c.name;
  // The third argument replaces the fallback of 0, both for an unset flag and for one whose type
  // can't be read as a number.
  EXPECT_EQ(flag_val(state, memo, "unset", 7), 7);
  EXPECT_EQ(flag_val(state, memo, "l", 4), 4);
  // flag hands back the stored value untyped, with null for unset, so callers can tell unset from
  // 0 where flag_val can't.
  EXPECT_TRUE(flag(state, "unset").is_null());
  EXPECT_EQ(flag(state, "s"), "done");

  // One warning per text-valued flag for the memo's life, however often it is read.
  EXPECT_EQ(flag_val(state, memo, "s"), 1);
  EXPECT_TRUE(cond_ok(state, memo, Json::parse(R"(["flag", "s", 1])")));
  // The flag s has been read three times and e once, which makes two lines in all.
  ASSERT_EQ(cap.lines().size(), 2u);
  EXPECT_EQ(cap.lines()[0], "[FLAG]「s」是字符串值「done」，已按“已设置”=1 处理。建议改为整数编码。");
  EXPECT_NE(cap.lines()[1].find("「e」"), std::string::npos);

  // What has been warned about lives in the memo, not in the state. A new memo over the same state
  // warns again, bringing the total to three.
  FlagMemo fresh;
  flag_val(state, fresh, "s");
  EXPECT_EQ(cap.lines().size(), 3u);
}

// A whole real is written without its fraction, which lets 1.0 match the text "1" in a condition.
// Null becomes the empty text, so an unset flag differs from any named value.
TEST(Flags, TextFormOfStoredValues) {
  EXPECT_EQ(flag_text(Json()), "");
  EXPECT_EQ(flag_text(Json("join")), "join");
  EXPECT_EQ(flag_text(Json(1)), "1");
  EXPECT_EQ(flag_text(Json(1.0)), "1");
  EXPECT_EQ(flag_text(Json(1.5)), "1.5");
  EXPECT_EQ(flag_text(Json(true)), "true");
}

// The list passes when none of its entries is hit. A bare name is hit by a non-zero or text value;
// a pair is hit when the flag equals the given value. Since an unset flag counts as 0, the pair x,
// 0 is hit by an empty state. Entries that are neither are skipped, and a list that is no array
// forbids nothing.
TEST(Flags, ForbiddenFlagList) {
  struct {
    const char* flags;
    const char* list;
    bool passes;
  } cases[] = {
      {"{}", "[]", true},
      {"{}", R"("x")", true},
      {R"({"x": 2})", R"(["x"])", false},
      {R"({"x": "yes"})", R"(["x"])", false},
      {R"({"x": 0})", R"(["x"])", true},
      {R"({"x": false})", R"(["x"])", true},
      {"{}", R"(["x"])", true},
      {R"({"x": "open"})", R"([["x", "open"]])", false},
      {R"({"x": "shut"})", R"([["x", "open"]])", true},
      {"{}", R"([["x", "open"]])", true},
      {R"({"x": 1.0})", R"([["x", 1]])", false},
      {"{}", R"([["x", 0]])", false},
      {R"({"x": 1})", R"([5, {"x": 1}, "y"])", true},
      {R"({"y": 1})", R"(["x", ["y", 1]])", false},
  };
  for (const auto& c : cases) {
    Json state = test::run_state(Json{{"flags", Json::parse(c.flags)}});
    FlagMemo memo;
    EXPECT_EQ(flag_not_ok(state, memo, Json::parse(c.list)), c.passes) << c.flags << " " << c.list;
  }
  Json state = test::run_state();
  FlagMemo memo;
  util::LogCapture cap;
  // A pair without its value fails closed. The warning carries not_flag's name and counts, because
  // the pair is judged by the rules of that clause.
  EXPECT_FALSE(flag_not_ok(state, memo, Json::parse(R"([["x"]])")));
  EXPECT_TRUE(cap.contains("「not_flag」参数不足（需要 3 个，实际 2 个）"));
}

// An npc with no record reads as 0, 0 and unknown. The first change creates the whole record and
// marks the npc as known.
TEST(Favour, ChangesAreRoundedByTheJadeAndHeldInRange) {
  Json state = test::run_state();
  EXPECT_EQ(favor(state, "liu"), 0);
  EXPECT_EQ(hate(state, "liu"), 0);
  EXPECT_FALSE(npc_known(state, "liu"));

  add_favor(state, "liu", 30);
  EXPECT_EQ(state["npc"]["liu"], Json::parse(R"({"favor": 30, "hate": 0, "known": true})"));
  // The trinket enlarges changes by a tenth in both directions. A loss of 5 becomes -5.5 and
  // rounds away from zero to -6, taking 30 to 24.
  state["equip"]["trinket"] = "yufei";
  add_favor(state, "liu", -5);
  EXPECT_EQ(favor(state, "liu"), 24);
  add_favor(state, "liu", 5);  // 5.5 rounds away from zero
  EXPECT_EQ(favor(state, "liu"), 30);
  // The sum is held between -100 and 100 after the enlarged change is added, so nothing beyond the
  // limit is stored for later.
  add_favor(state, "liu", 500);
  EXPECT_EQ(favor(state, "liu"), 100);
  add_favor(state, "liu", -999);
  EXPECT_EQ(favor(state, "liu"), -100);

  mark_known(state, "su_wanqing");
  EXPECT_TRUE(npc_known(state, "su_wanqing"));
  EXPECT_EQ(favor(state, "su_wanqing"), 0);
  // An existing record keeps its favour and hate; mark_known touches only the known field.
  state["npc"]["lu"] = Json{{"favor", 7}, {"hate", 1}, {"known", false}};
  mark_known(state, "lu");
  EXPECT_EQ(state["npc"]["lu"], Json::parse(R"({"favor": 7, "hate": 1, "known": true})"));
}

}  // namespace yc::test
