// Foes scaled to the player's level: the factor is an exact fraction and every scaled figure is
// rounded once, so figures that land on halves round away from zero.
#include <gtest/gtest.h>

#include <cstdint>

#include "rules/foes.h"

namespace yc::test {

using namespace yc::rules;

TEST(FoeScaling, FiguresThatLandOnHalvesRoundAwayFromZero) {
  struct Case {
    int64_t lv, player;
    int64_t value;
    int64_t scaled;
  };
  const Case cases[] = {
      {24, 50, 900, 1388},   // 37/24: 1387.5
      {24, 50, 1180, 1819},  // 1819.17, not a half: the nearest
      {2, 3, 2, 3},          // 5/4: 2.5
      {2, 3, 6, 8},          // 7.5
      {4, 3, 4, 4},          // 7/8: 3.5
      {4, 3, 12, 11},        // 10.5
      {4, 3, -4, -4},        // −3.5 away from zero
      {6, 3, 10, 8},         // 9/12 is held at the floor of 4/5
      {2, 40, 10, 26},       // 40/4 is held at the ceiling of 13/5
  };
  for (const Case& c : cases) {
    const Json row = Json{{"id", "f"},      {"lv", c.lv},     {"hp", c.value},   {"atk", c.value},
                          {"def", c.value}, {"exp", c.value}, {"money", c.value}};
    const Json f = scale_foe(row, c.player);
    for (const char* key : {"hp", "atk", "def", "exp", "money"}) {
      EXPECT_EQ(util::get_int(f, key), c.scaled)
          << key << " of " << c.value << " at lv " << c.lv << " against " << c.player;
    }
  }
}

TEST(FoeScaling, SpeedFollowsAFifthOfTheFactorAndRoundsOnce) {
  struct Case {
    int64_t lv, player, spd, scaled;
  };
  const Case cases[] = {
      {2, 3, 25, 26},      // 0.92 + 0.08 × 5/4 = 1.02: 25.5
      {24, 50, 150, 157},  // 0.92 + 0.08 × 37/24 = 313/300: 156.5
      {24, 50, 30, 31},
      {2, 1, 10, 10},  // 0.984: 9.84
  };
  for (const Case& c : cases) {
    const Json f = scale_foe(Json{{"id", "f"}, {"lv", c.lv}, {"hp", 10}, {"spd", c.spd}}, c.player);
    EXPECT_EQ(util::get_int(f, "spd"), c.scaled) << c.spd << " at lv " << c.lv << " against " << c.player;
  }
  EXPECT_DOUBLE_EQ(foe_scale(24, 50), 37.0 / 24.0);
  EXPECT_DOUBLE_EQ(foe_scale(2, 1), 0.8);
  EXPECT_DOUBLE_EQ(foe_scale(0, 30), 1.0);
}

}  // namespace yc::test
