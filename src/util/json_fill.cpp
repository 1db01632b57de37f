#include "util/json_fill.h"

namespace yc::util {
namespace {
bool same_kind(const Json& value, const Json& def) {
  if (def.is_object()) return value.is_object();
  if (def.is_array()) return value.is_array();
  if (def.is_string()) return value.is_string();
  if (def.is_boolean()) return value.is_boolean();
  if (def.is_number()) return value.is_number();
  return true;
}
}  // namespace

void fill_from_defaults(Json& target, const Json& defaults, const std::function<void(const std::string&)>& on_reset,
                        const std::string& path) {
  if (!target.is_object() || !defaults.is_object()) return;
  for (auto it = defaults.begin(); it != defaults.end(); ++it) {
    const std::string& key = it.key();
    const Json& def = it.value();
    auto slot = target.find(key);
    if (slot == target.end()) {
      target[key] = def;
      continue;
    }
    Json& value = *slot;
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

bool is_json_object_text(const char* text, size_t size) {
  size_t i = 0;
  while (i < size && (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t')) ++i;
  return i < size && text[i] == '{' && Json::accept(text, text + size);
}

bool json_nests_deeper_than(const char* text, size_t size, int max_depth) {
  int depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < size; ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace yc::util
