#include <gtest/gtest.h>

#include <iterator>

#include "catalogue/verbs.h"
#include "selfcheck/audit_cond.h"

using namespace yc;

// The audits' own table and the evaluator's must name the same kinds with the same lengths:
// a kind only one of them knows would let the audit pass a clause the rules reject, or flag
// one they accept.
TEST(AuditCondOps, AgreesWithTheCatalogueKindForKind) {
  for (const CondKind& k : COND_ARITY) {
    auto it = verify::AUDIT_COND_OPS.find(k.kind);
    ASSERT_NE(it, verify::AUDIT_COND_OPS.end()) << k.kind;
    EXPECT_EQ(it->second, k.arity) << k.kind;
  }
  for (const auto& [kind, n] : verify::AUDIT_COND_OPS) EXPECT_EQ(cond_arity(kind), n) << kind;
  EXPECT_EQ(verify::AUDIT_COND_OPS.size(), std::size(COND_ARITY));
}
