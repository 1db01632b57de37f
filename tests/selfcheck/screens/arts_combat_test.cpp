// The live casting of every outer art in the combat overlay, on a shown window over the
// offscreen platform: a move without cooldown is named, and a fight that ends early stops the
// casting and counts short.
#include <gtest/gtest.h>

#include "root_fixture.h"
#include "selfcheck/screens/arts_combat.h"
#include "selfcheck/selfcheck.h"

namespace yc::test {

using namespace shell;
using yc::Json;
using yc::selfcheck::Findings;

namespace {
// The shipped catalogue with one art's row changed.
std::unique_ptr<yc::Data> art_changed(const char* id, const char* key, const Json& value) {
  return catalogue_edited([&](Json& t) {
    for (Json& a : t["ARTS"])
      if (yc::util::get_str(a, "id") == id) a[key] = value;
  });
}

// The overlay hands the won fight back after its own closing pause.
constexpr int CLOSING_PAUSE_MS = 1600;
// The fight's bars and pauses run this much faster than in the game: the audit's own waits stay
// real, and what it finds depends only on what the fight did, not on how long it took.
constexpr double FIGHT_RATE = 6.0;

// A window over the catalogue, the live audit run on it, and the overlay's pause let run out.
struct Cast {
  FastFrames fast{FIGHT_RATE};
  std::unique_ptr<yc::Data> data;
  std::unique_ptr<Shell> shell;
  Findings found;
  explicit Cast(std::unique_ptr<yc::Data> d) : data(std::move(d)) {
    Options o;
    o.data = data.get();
    shell = std::make_unique<Shell>(o);
    yc::util::LogCapture quiet;
    found = yc::selfcheck::screens::audit_arts_combat(*shell->view, *shell->game);
    gui::wait_ms(CLOSING_PAUSE_MS);
  }
};
}  // namespace

TEST(ArtsCombat, EveryOuterArtIsCastAndOneWithoutCooldownIsNamed) {
  Cast c(art_changed("lipi", "cd", 0));
  const Shell& s = *c.shell;
  EXPECT_EQ(c.found, Findings{"外功 lipi 释放后没有进入冷却，说明招式没真正打出去"});
  EXPECT_EQ(yc::util::get_str(s.game->run_state()["player"], "name"), "招式侠");
  EXPECT_GE(yc::util::get_int(yc::util::get_map(s.game->run_state(), "stats"), "kills"), 1)
      << "the win over the dummy is paid";
  EXPECT_EQ(s.view->cur_overlay(), nullptr) << "the overlay closed on its own";
}

TEST(ArtsCombat, AFightThatEndsEarlyStopsTheCastingAndCountsShort) {
  // The first outer art fells the dummy at once.
  Cast c(art_changed("lipi", "coeff", 100000.0));
  Shell& s = *c.shell;
  EXPECT_EQ(c.found,
            (Findings{"验招式时战斗提前结束（第 2 门：游身连环刺）", "可主动释放的外功应有 22 门，实际验了 2 门"}));

  // Registered by name, and given no root view it casts nothing and finds nothing.
  yc::selfcheck::SelfCheck sc({});
  yc::selfcheck::screens::register_arts_combat(sc, *s.game);
  s.game->new_game("旁观", "剑客");
  EXPECT_EQ(sc.run_named("_audit_arts_combat", nullptr), Findings{});
  EXPECT_EQ(yc::util::get_str(s.game->run_state()["player"], "name"), "旁观");
}

}  // namespace yc::test
