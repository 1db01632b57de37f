/*
 * Checks how the audits read conditions and how they force them to hold. The audits keep their own
 * table of condition kinds, which is compared in both directions with the evaluator's, and their
 * syntax checks are tried on single conditions and on lists. The last tests start a run, have the
 * audit write whatever a condition asks for, and read the state back from the game. Those writes
 * stay in the run, so within one test later steps build on earlier ones.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "catalogue/verbs.h"
#include "game/game_state.h"
#include "run_fixture.h"
#include "selfcheck/audit_cond.h"

namespace yc::test {

// The audits' own table and the evaluator's must name the same kinds with the same lengths:
// a kind only one of them knows would let the audit pass a clause the rules reject, or flag
// one they accept.
TEST(AuditCondOps, AgreesWithTheCatalogueKindForKind) {
  // This loop finds kinds that the audits lack; the one after it finds kinds that the evaluator
  // lacks.
  for (const CondKind& k : COND_ARITY) {
    auto it = selfcheck::AUDIT_COND_OPS.find(k.kind);
    // Must be an ASSERT: the next line reads through the iterator, which is not allowed at
    // `end()`.
    ASSERT_NE(it, selfcheck::AUDIT_COND_OPS.end()) << k.kind;
    EXPECT_EQ(it->second, k.arity) << k.kind;
  }
  for (const auto& [kind, n] : selfcheck::AUDIT_COND_OPS) EXPECT_EQ(cond_arity(kind), n) << kind;
  // Both loops would still pass if COND_ARITY named one kind twice with the same length; comparing
  // the sizes catches that.
  EXPECT_EQ(selfcheck::AUDIT_COND_OPS.size(), std::size(COND_ARITY));
}

TEST(AuditCondSyntax, ConditionsAndListsOfThem) {
  // A value may be a condition, a list of conditions, or neither. The empty array and null are
  // lists without being conditions, while `or` with its parts is one condition and not a list.
  // Lengths are lower bounds: a `flag` clause with one part too many passes, one with a part
  // missing does not.
  struct Case {
    const char* value;
    bool cond_ok;
    bool list_ok;
  } cases[] = {
      {R"(["flag", "m2", "keep"])", true, false},
      {R"([["plot", 1], ["flag", "m2", "keep"]])", true, true},
      {R"(["or", ["flag", "c1", "leverage"], ["flag", "c2", "trust"]])", true, false},
      {R"(["flag", "m2", "keep", "extra"])", true, false},
      {R"(["flag", "m2"])", false, false},
      {R"(["or"])", false, false},
      {R"(["not", []])", false, false},
      {R"(["rain", 1])", false, false},
      {R"([])", false, true},
      {R"("default")", false, false},
      {R"(null)", false, true},
      {R"(["plot", 1])", true, false},
      {R"([["plot", 1], ["rain", 1]])", false, false},
  };
  for (const Case& c : cases) {
    const Json v = Json::parse(c.value);
    EXPECT_EQ(selfcheck::audit_cond_ok(v), c.cond_ok) << c.value;
    EXPECT_EQ(selfcheck::audit_cond_list(v), c.list_ok) << c.value;
  }
}

namespace {
using yc::test::RunWorld;
// Starts each test in a fresh run past its tutorial, so that what is read back afterwards was
// written by the forcing.
class AuditForce : public RunWorld {
 protected:
  // The base set-up must come first, because `game` is used right after it.
  void SetUp() override {
    RunWorld::SetUp();
    util::LogCapture quiet;
    game->new_game("对话侠", "剑客");
    game->skip_tutorial();
  }
  bool force(const char* cond) { return selfcheck::audit_set_cond_true(*game, Json::parse(cond)); }
  Json flag(const char* name) const { return game->flag(name); }
};
}  // namespace

TEST_F(AuditForce, WritesWhatTheRulesAskFor) {
  EXPECT_TRUE(force(R"([["flag", "zhao_daughter", "open"], ["plot", 3]])"));
  EXPECT_EQ(flag("zhao_daughter"), "open");
  EXPECT_EQ(util::get_int(game->run_state(), "plot"), 3);
  // The rules themselves must agree that the condition now holds, not just the fields read above.
  EXPECT_TRUE(game->cond_ok(Json::parse(R"([["flag", "zhao_daughter", "open"], ["plot", 3]])")));

  // A flag that must be below 2 is written as 1, one less than the bound.
  EXPECT_TRUE(force(R"(["flag_lt", "m2_done", 2])"));
  EXPECT_EQ(flag("m2_done"), 1);
  EXPECT_TRUE(force(R"(["flag", "m5_done", 1])"));
  // The flag was set to 1 on the line before; forcing its negation removes it, so it reads as null
  // and not as 0.
  EXPECT_TRUE(force(R"(["not_flag", "m5_done", 1])"));
  EXPECT_TRUE(flag("m5_done").is_null());

  const int64_t pills = game->count_item("huiqi");
  // Asking for 0 still adds one item, so the stock goes from `pills` to `pills + 1`.
  EXPECT_TRUE(force(R"(["item", "huiqi", 0])"));
  EXPECT_EQ(game->count_item("huiqi"), pills + 1);

  EXPECT_TRUE(force(R"(["favor", "zhao", 30])"));
  EXPECT_EQ(game->favor("zhao"), 30);
  EXPECT_EQ(game->hate("zhao"), 0);
  EXPECT_TRUE(game->npc_known("zhao"));

  // The state key is not always the name of the condition: `node` is stored under `pos`.
  struct Field {
    const char* cond;
    const char* key;
    Json want;
  } fields[] = {{R"(["node", "inn"])", "pos", "inn"},
                {R"(["phase", "night"])", "phase", "night"},
                {R"(["weather", "rain"])", "weather", "rain"},
                {R"(["term", "qingming"])", "term", "qingming"},
                {R"(["sect", "sword"])", "sect", "sword"}};
  for (const Field& f : fields) {
    EXPECT_TRUE(force(f.cond)) << f.cond;
    EXPECT_EQ(util::at(game->run_state(), f.key), f.want) << f.cond;
  }
  EXPECT_TRUE(force(R"(["money", 777])"));
  EXPECT_EQ(game->player_money(), 777);
}

TEST_F(AuditForce, AlternativesNegationsAndWhatCannotBeForced) {
  // The first alternative is of an unknown kind and cannot be forced, so the second is tried and
  // sets the level.
  EXPECT_TRUE(force(R"(["or", ["rain", 1], ["level", 5]])"));
  EXPECT_EQ(game->level(), 5);
  EXPECT_FALSE(force(R"(["or"])"));
  // A failing part keeps what the parts before it wrote.
  EXPECT_FALSE(force(R"([["flag", "m2_done", 1], ["rain"]])"));
  EXPECT_EQ(flag("m2_done"), 1);
  // A negation is taken on trust and writes nothing.
  EXPECT_TRUE(force(R"(["not", ["flag", "m2_done", 1]])"));
  EXPECT_EQ(flag("m2_done"), 1);
  // An empty list cannot be forced, although the syntax check above accepts it as a list of
  // conditions. The others are a bare string and clauses that are too short.
  for (const char* never : {R"([])", R"("default")", R"(["plot"])", R"(["flag", "x"])", R"(["item", "huiqi"])"})
    EXPECT_FALSE(force(never)) << never;
}

}  // namespace yc::test
