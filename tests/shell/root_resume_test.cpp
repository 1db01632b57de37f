// The passing of real time while the game is open: the status bar and the map only read the
// points the run holds, and the points due since the run's stamp arrive on the return from the
// background.
#include <gtest/gtest.h>

#include "kit/widgets.h"
#include "root_fixture.h"

namespace yc::test {

namespace {
constexpr int64_t NOON = 1710072000;  // 2024-03-10 12:00:00 UTC
}  // namespace

TEST(Resume, PointsDueArriveOnTheReturnFromTheBackgroundNotWhileTheScreensAsk) {
  shell::Shell s;
  yc::util::game_clock().set_unix(NOON);
  s.new_run();
  s.game->skip_tutorial();
  s.game->run_state()["ap"] = 2;
  s.game->run_state()["reserve"] = 0;
  s.game->run_state()["ap_ts"] = static_cast<double>(NOON - 5 * 3600);  // fifteen points are due
  const QString before = QStringLiteral("行动2/60");

  s.view->refresh_all();
  s.view->open_map();
  gui::settle();
  EXPECT_EQ(s.game->ap(), 2);
  EXPECT_DOUBLE_EQ(s.game->run_state()["ap_ts"].get<double>(), static_cast<double>(NOON - 5 * 3600));
  EXPECT_TRUE(s.view->status_w()->text().contains(before)) << s.view->status_w()->text().toStdString();

  s.view->on_app_paused();
  s.view->on_app_resumed();
  gui::settle();
  EXPECT_EQ(s.game->ap(), 17);
  EXPECT_DOUBLE_EQ(s.game->run_state()["ap_ts"].get<double>(), static_cast<double>(NOON));
  EXPECT_TRUE(s.view->status_w()->text().contains(QStringLiteral("行动17/60")))
      << s.view->status_w()->text().toStdString();
}

}  // namespace yc::test
