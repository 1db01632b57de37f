// The realm breakthrough driven through the live combat overlay, on a shown window over the
// offscreen platform.
#include <gtest/gtest.h>

#include "root_fixture.h"
#include "selfcheck/screens/screen_checks.h"
#include "selfcheck/selfcheck.h"

namespace yc::test {

using namespace shell;
using yc::Json;
using yc::selfcheck::Findings;

// The trial at the first cap is fought from full health, as a player who climbed there fights it,
// with dice of a fixed seed, and won by auto battle; the lost second trial keeps the player in
// place with his money; and the run is given back as it was, even from a wounded start.
// The fights run six times faster than in the game; the check's own waits stay real.
TEST(Breakthrough, TheTrialAtTheFirstCapIsWonAndALostOneKeepsThePlayerInPlace) {
  FastFrames fast(6.0);
  Shell s;
  s.new_run();
  s.game->skip_tutorial();
  s.game->run_state()["player"]["hp"] = 1;
  const Json before = s.game->run_state()["player"];
  const Json pos = s.game->run_state()["pos"];
  EXPECT_EQ(yc::selfcheck::screens::check_breakthrough(*s.view), Findings{});
  EXPECT_EQ(s.game->run_state()["player"], before);
  EXPECT_EQ(s.game->run_state()["pos"], pos);
  EXPECT_EQ(s.view->cur_overlay(), nullptr);
}

// Registered under its name among the screen checks, it runs where a root view is found.
TEST(Breakthrough, IsAScreenCheckOfTheFullSelfCheck) {
  yc::selfcheck::SelfCheck sc({});
  yc::selfcheck::screens::register_screen_checks(sc);
  EXPECT_TRUE(sc.has_check("_check_breakthrough"));
}

}  // namespace yc::test
