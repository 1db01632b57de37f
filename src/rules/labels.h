#pragma once
// Texts of catalogue rows as the player reads them: a field that is missing or empty gives way
// to a stand-in, most often a row's name to its id.
#include <string>
#include <string_view>

#include "util/json.h"

namespace yc::rules {

inline std::string text_or(const Json& row, std::string_view key, std::string_view def) {
  std::string s = util::get_str(row, key);
  return s.empty() ? std::string(def) : s;
}

inline std::string name_or_id(const Json& row, std::string_view id) { return text_or(row, "name", id); }

}  // namespace yc::rules
