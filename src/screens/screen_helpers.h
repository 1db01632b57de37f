#pragma once
// Small pieces several screens share: the toast kinds they report with, the ideographic space
// between the parts of a reward line, an item's shown name and a tween's length.
#include <QString>

#include <algorithm>
#include <string>

#include "catalogue/data.h"
#include "util/json.h"
#include "util/text.h"

namespace yc::screen {

inline const QString ERR = QStringLiteral("error");   // toast kind of a refusal
inline const QString OK = QStringLiteral("success");  // toast kind of a success

inline constexpr const char* SP = "\u3000";

// The item's name, or its id when the catalogue has no name for it.
inline std::string item_name(const Data& d, const std::string& id) {
  const std::string n = util::get_str(d.item(id), "name");
  return n.empty() ? id : n;
}

// Whole milliseconds of a length in seconds, rounded half away from zero, never below zero.
inline int ms(double seconds) { return std::max(0, int(util::round_half_away(seconds * 1000.0))); }

}  // namespace yc::screen
