/*
 * Exact, case-sensitive linear lookups over the header's tables; the pointers returned lead into
 * those constexpr arrays, so they stay valid throughout the run and must not be freed.
 */
#include "catalogue/verbs.h"

namespace yc {

const EffectVerb* effect_verb(std::string_view verb) {
  for (const EffectVerb& v : EFFECT_VERBS)
    if (v.verb == verb) return &v;
  return nullptr;
}

const CondKind* cond_kind(std::string_view kind) {
  for (const CondKind& k : COND_ARITY)
    if (k.kind == kind) return &k;
  return nullptr;
}

int effect_arity(std::string_view verb) {
  const EffectVerb* v = effect_verb(verb);
  return v ? v->arity : 0;
}

int cond_arity(std::string_view kind) {
  const CondKind* k = cond_kind(kind);
  return k ? k->arity : 0;
}

}  // namespace yc
