#include "rules/foes.h"

#include <algorithm>

#include "util/text.h"

namespace yc::rules {
using util::get_int;

namespace {

// How strongly a foe follows the hero's lead in levels (one half), and the least level it is
// measured against.
constexpr int64_t FOE_LEVEL_FLOOR = 2;
// The clamp of the factor as fifths: 4/5 .. 13/5.
constexpr int64_t FOE_SCALE_MIN_FIFTHS = 4;
constexpr int64_t FOE_SCALE_MAX_FIFTHS = 13;

// a ÷ b for b > 0, to the nearest whole number, halves away from zero, without leaving whole numbers.
int64_t div_round_half_away(int64_t a, int64_t b) {
  const int64_t half_up = (2 * (a < 0 ? -a : a) + b) / (2 * b);
  return a < 0 ? -half_up : half_up;
}

}  // namespace

FoeScale foe_scale_exact(int64_t foe_level, int64_t player_level) {
  if (foe_level <= 0) return {1, 1};
  // 1 + (player − foe) / (2 × max(2, foe)), over one common denominator.
  const int64_t den = 2 * std::max<int64_t>(FOE_LEVEL_FLOOR, foe_level);
  const int64_t num = den + (player_level - foe_level);
  if (5 * num < FOE_SCALE_MIN_FIFTHS * den) return {FOE_SCALE_MIN_FIFTHS, 5};
  if (5 * num > FOE_SCALE_MAX_FIFTHS * den) return {FOE_SCALE_MAX_FIFTHS, 5};
  return {num, den};
}

double foe_scale(int64_t foe_level, int64_t player_level) {
  const FoeScale f = foe_scale_exact(foe_level, player_level);
  return static_cast<double>(f.num) / static_cast<double>(f.den);
}

Json scale_foe(Json row, int64_t player_level) {
  if (!row.is_object() || row.empty()) return Json::object();
  if (util::get_bool(row, "fixed")) {
    row["max_hp"] = get_int(row, "hp", 1);
    return row;
  }
  const FoeScale f = foe_scale_exact(get_int(row, "lv", 1), std::max<int64_t>(1, player_level));
  auto times = [&](const char* key, int64_t num, int64_t den, int64_t def) {
    row[key] = div_round_half_away(get_int(row, key, def) * num, den);
  };
  times("hp", f.num, f.den, 1);
  times("atk", f.num, f.den, 0);
  times("def", f.num, f.den, 0);
  times("exp", f.num, f.den, 0);
  times("money", f.num, f.den, 0);
  // 0.92 + 0.08 × f = (92 × den + 8 × num) / (100 × den).
  if (row.contains("spd")) times("spd", 92 * f.den + 8 * f.num, 100 * f.den, 0);
  row["max_hp"] = get_int(row, "hp", 1);
  row["scale"] = static_cast<double>(f.num) / static_cast<double>(f.den);
  return row;
}

}  // namespace yc::rules
