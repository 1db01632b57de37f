#include "rules/foes.h"

#include <algorithm>

#include "util/text.h"

namespace yc::core {
using util::get_int;

// How strongly a foe follows the hero's lead in levels, and the least level it is measured against.
constexpr double FOE_FOLLOW = 0.5;
constexpr int64_t FOE_LEVEL_FLOOR = 2;

double foe_scale(int64_t foe_level, int64_t player_level) {
  if (foe_level <= 0) return 1.0;
  const double gap = static_cast<double>(player_level - foe_level);
  const double f = 1.0 + FOE_FOLLOW * gap / static_cast<double>(std::max<int64_t>(FOE_LEVEL_FLOOR, foe_level));
  return std::clamp(f, FOE_SCALE_MIN, FOE_SCALE_MAX);
}

Json scale_foe(Json row, int64_t player_level) {
  if (!row.is_object() || row.empty()) return Json::object();
  if (util::get_bool(row, "fixed")) {
    row["max_hp"] = get_int(row, "hp", 1);
    return row;
  }
  const double f = foe_scale(get_int(row, "lv", 1), std::max<int64_t>(1, player_level));
  auto times = [&](const char* key, double by, int64_t def) {
    row[key] = util::round_half_away(static_cast<double>(get_int(row, key, def)) * by);
  };
  times("hp", f, 1);
  times("atk", f, 0);
  times("def", f, 0);
  times("exp", f, 0);
  times("money", f, 0);
  if (row.contains("spd")) times("spd", 0.92 + 0.08 * f, 0);
  row["max_hp"] = get_int(row, "hp", 1);
  row["scale"] = f;
  return row;
}

}  // namespace yc::core
