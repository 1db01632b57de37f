#pragma once
// The answer of every operation that can refuse: a map with `ok`; on refusal a Chinese
// `reason` for the player and, where the player can act on it, a `hint`; on success the
// outcome fields the operation names.
#include <string_view>

#include "util/json.h"

namespace yc {

using OpResult = Json;

inline OpResult op_ok(Json fields = Json::object()) {
  OpResult r = Json::object();
  r["ok"] = true;
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) r[it.key()] = it.value();
  return r;
}

inline OpResult op_refuse(std::string_view reason, std::string_view hint = {}) {
  OpResult r = Json::object();
  r["ok"] = false;
  r["reason"] = std::string(reason);
  if (!hint.empty()) r["hint"] = std::string(hint);
  return r;
}

inline bool op_succeeded(const OpResult& r) { return util::get_bool(r, "ok"); }

}  // namespace yc
