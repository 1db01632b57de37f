/*
 * Repairs and checks JSON documents against expected shapes and limits. fill_from_defaults and
 * clamp_numbers walk a built value recursively and change it in place, extending a dotted path as
 * they descend so that callbacks can name the spot. The two text checks work on raw bytes and
 * build no value.
 */
#include "util/json_fill.h"

#include <algorithm>
#include <cmath>

namespace yc::util {
namespace {
bool same_kind(const Json& value, const Json& def) {
  if (def.is_object()) return value.is_object();
  if (def.is_array()) return value.is_array();
  if (def.is_string()) return value.is_string();
  if (def.is_boolean()) return value.is_boolean();
  if (def.is_number()) return value.is_number();
  // A null default sets no kind, so any value passes.
  return true;
}
}  // namespace

void fill_from_defaults(Json& target, const Json& defaults, const std::function<void(const std::string&)>& on_reset,
                        const std::string& path) {
  if (!target.is_object() || !defaults.is_object()) return;
  // The loop runs over `defaults`, so adding members to `target` does not disturb the iteration.
  for (auto it = defaults.begin(); it != defaults.end(); ++it) {
    const std::string& key = it.key();
    const Json& def = it.value();
    auto slot = target.find(key);
    if (slot == target.end()) {
      target[key] = def;
      continue;
    }
    Json& value = *slot;
    // A null is filled without a report; only a value of the wrong kind reaches `on_reset`.
    if (value.is_null()) {
      value = def;
      continue;
    }
    const std::string where = path.empty() ? key : path + "." + key;
    if (!same_kind(value, def)) {
      if (on_reset) on_reset(where);
      value = def;
      continue;
    }
    if (def.is_object()) {
      fill_from_defaults(value, def, on_reset, where);
    } else if (is_int(def) && value.is_number_float()) {
      value = clamp_trunc(value.get<double>());
    }
  }
}

void clamp_numbers(Json& target, int64_t lo, int64_t hi,
                   const std::function<void(const std::string&, const Json&, int64_t)>& on_clamp,
                   const std::string& path) {
  if (target.is_object()) {
    for (auto it = target.begin(); it != target.end(); ++it)
      clamp_numbers(it.value(), lo, hi, on_clamp, path.empty() ? it.key() : path + "." + it.key());
    return;
  }
  if (target.is_array()) {
    for (size_t i = 0; i < target.size(); ++i)
      clamp_numbers(target[i], lo, hi, on_clamp, path + "." + std::to_string(i));
    return;
  }
  if (!target.is_number()) return;
  if (target.is_number_float()) {
    const double d = target.get<double>();
    if (std::isfinite(d) && d >= static_cast<double>(lo) && d <= static_cast<double>(hi)) return;
    const double kept = std::isfinite(d) ? std::clamp(d, static_cast<double>(lo), static_cast<double>(hi)) : 0.0;
    // The old value is copied before the overwrite because the callback receives both.
    const Json was = target;
    target = kept;
    if (on_clamp) on_clamp(path, was, static_cast<int64_t>(kept));
    return;
  }
  // as_int first brings an unsigned value above the int64 maximum down to it, so the comparison is
  // between signed numbers. With limits 0 and 100, 250 becomes 100 and is reported; 40 returns
  // untouched.
  const int64_t v = as_int(target);
  const int64_t kept = std::clamp(v, lo, hi);
  if (kept == v) return;
  const Json was = target;
  target = kept;
  if (on_clamp) on_clamp(path, was, kept);
}

bool is_json_object_text(const char* text, size_t size) {
  size_t i = 0;
  while (i < size && (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t')) ++i;
  // Json::accept demands a single value with nothing after it, so a first byte of '{' is enough to
  // know that value is an object.
  return i < size && text[i] == '{' && Json::accept(text, text + size);
}

bool json_nests_deeper_than(const char* text, size_t size, int max_depth) {
  int depth = 0;
  // Brackets inside a text do not nest, so texts are tracked. A backslash skips the byte after it,
  // which keeps an escaped quote from ending the text.
  bool in_string = false;
  for (size_t i = 0; i < size; ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // With `max_depth` 1, the second bracket of [[1]] raises the depth to 2 and ends the scan at
      // once.
      if (++depth > max_depth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace yc::util
