/*
 * Runs check_retention on a game and a profile built from the same tables. One test stages sign-in
 * and achievement data and expects both back, in memory and on disk; the other alters the tables
 * and expects a fixed list of findings. use() has to come before run(), since it creates both
 * objects.
 */
#include <gtest/gtest.h>

#include "rules_fixture.h"
#include "run_fixture.h"
#include "selfcheck/play_checks.h"

namespace yc::test {

using namespace yc::selfcheck;

namespace {
class Retention : public ScratchWorld {
 protected:
  // The game gets a bare pointer to the profile. The profile is declared before the game, so it is
  // destroyed after it.
  void use(const Data& data) {
    util::LogCapture quiet;
    profile = std::make_unique<Profile>(data);
    game = make_game(data);
    game->ports().profile = profile.get();
  }
  Findings run() {
    util::LogCapture quiet;
    return check_retention(*game, *profile);
  }
  std::unique_ptr<Profile> profile;
  std::unique_ptr<GameState> game;
};
}  // namespace

TEST_F(Retention, PassesAndPutsTheProfileBack) {
  use(shipped());
  // Step by step the check claims, unlocks and resets these; it must hand them back as found.
  profile->data["achv"] = Json{{"a_first", "2024-03-01"}};
  profile->data["signin"] = Json{{"streak", 3}, {"last", "2024-03-09"}, {"total", 3}};
  ASSERT_TRUE(profile->save_profile());
  const Json before = profile->data;
  EXPECT_EQ(run(), Findings{});
  EXPECT_EQ(profile->data, before);
  // Memory alone would not show a check that restored the profile but left its own changes in the
  // file for the next load.
  const QByteArray on_disk = slurp(file(Profile::PATH));
  // With exceptions switched off, a damaged file gives a discarded value and not a throw.
  Json saved = Json::parse(on_disk.constData(), on_disk.constData() + on_disk.size(), nullptr, false);
  EXPECT_EQ(util::get_map(saved, "achv"), before.at("achv"));
  EXPECT_EQ(util::get_map(saved, "signin"), before.at("signin"));
  EXPECT_EQ(util::get_str(util::get_map(game->run_state(), "player"), "name"), "验余侠");
  EXPECT_TRUE(game->tutorial_done());
}

TEST_F(Retention, NamesEachDesignValueThatDrifted) {
  Json ap = shipped().table("AP");
  // One changed value shows up in three findings: the configuration, the recovery, and the time
  // away, where 20 counted hours are 1200 minutes and give 1200 / 30 = 40 points, not 60.
  ap["per_min"] = 30;
  ap["signin7"] = 20;
  Json cost = shipped().table("AP_COST");
  cost.erase("spar");
  Json signin = shipped().table("SIGNIN");
  // Index 6 is the seventh day. Replacing its items takes the rare one out of the whole week.
  signin[6]["items"] = Json::parse(R"([["huiqi", 2]])");
  auto data = shipped_with(Json{{"AP", ap}, {"AP_COST", cost}, {"SIGNIN", signin}});
  use(*data);
  Findings f = run();
  Findings want = {
      "行动点配置应为 初 30 / 上限 60 / 每 20 分钟 1 点 / 离线 20 小时 / 储备 30，实际 " + util::to_text(ap),
      "行动点的升级 / 破境 / 登录 / 新手期 / 签到 7 天口径不符：" + util::to_text(ap),
      "行动点定价表不符：" + util::to_text(cost),
      // Thirty minutes a point: three hours give six, not nine.
      "行动点每 20 分钟恢复不对：5 点过 3 小时应为 14，实际 11",
      "离线结算不对：0 点离线 60 小时应只按 20 小时结算，满 60 且不溢出，实际 40／0",
      "七日签到没有稀有物品",
  };
  EXPECT_EQ(f, want);
}

}  // namespace yc::test
