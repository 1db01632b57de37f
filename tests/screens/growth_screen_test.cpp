// The growth overlay in a whole window: its five pages by their tabs, idle income claimed by a
// tap (the profile claims, then the run is paid), and the seven-day sign-in.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/game_state_growth.h"
#include "game/game_state_story.h"
#include "kit/widgets.h"
#include "root_fixture.h"
#include "screens/growth_screen.h"

namespace yc::test {

namespace {

using yc::Json;
using yc::util::get_int;

struct Growth : shell::Shell {
  Growth() {
    new_run();
    game->skip_tutorial();
    view->enter_game(true);
    gui::settle();
    yc::util::game_clock().set_unix(yc::util::game_clock().unix_now());  // idle time stands still
  }
  yc::GrowthScreen* growth() const { return qobject_cast<yc::GrowthScreen*>(view->screen(QStringLiteral("growth"))); }
  void open(const char* tab) {
    view->open_growth();
    gui::settle();
    tap(find(QStringLiteral("Tab_") + QString::fromUtf8(tab)));
  }
  QString text_of(const char* name) const {
    auto* l = find<QLabel>(QLatin1String(name));
    return l ? l->text() : QStringLiteral("<none>");
  }
  // Idle time as if `seconds` had accrued up to this moment.
  void accrued(double seconds) {
    profile->data["idle"] =
        Json{{"accrued", seconds}, {"tick", static_cast<double>(yc::util::game_clock().unix_now())}};
  }
};

}  // namespace

TEST(GrowthScreen, EveryTabShowsItsPage) {
  Growth s;
  for (const QString& tab : yc::GrowthScreen::TABS()) {
    s.open(tab.toUtf8().constData());
    EXPECT_EQ(s.growth()->tab(), tab);
  }
  EXPECT_EQ(s.text_of("NgplusState"), QStringLiteral("尚未解锁：通关任意一个结局即可开启"));
  s.tap(s.find(QStringLiteral("Back")));
  s.view->open_growth();
  gui::settle();
  EXPECT_EQ(s.growth()->tab(), QStringLiteral("传承")) << "the page carries over between openings";
}

TEST(GrowthScreen, IdleIncomeIsClaimedOnlyOnceItPaysSomething) {
  Growth s;
  s.accrued(5 * 60);
  s.open("挂机");
  EXPECT_EQ(s.text_of("IdleHours"), QStringLiteral("已累计 0.1 个时辰（上限 12）"));
  EXPECT_EQ(s.text_of("IdlePay"), QStringLiteral("修为 +0\u3000\u3000银两 +0"));
  auto* claim = s.find<QAbstractButton>(QStringLiteral("IdleClaim"));
  ASSERT_TRUE(claim);
  EXPECT_FALSE(claim->isEnabled()) << "five minutes pay nothing";

  s.accrued(6 * 60);
  s.growth()->refresh();
  gui::settle();
  EXPECT_EQ(s.text_of("IdlePay"), QStringLiteral("修为 +1\u3000\u3000银两 +0"));
  claim = s.find<QAbstractButton>(QStringLiteral("IdleClaim"));
  ASSERT_TRUE(claim->isEnabled());
  const int64_t total_before = s.game->growth().exp() + s.game->level() * 1'000'000;
  s.tap(claim);
  EXPECT_EQ(s.toast().text(), QStringLiteral("挂机所得：修为 +1、银两 +0"));
  EXPECT_EQ(s.game->growth().exp() + s.game->level() * 1'000'000, total_before + 1);
  EXPECT_DOUBLE_EQ(yc::util::get_num(yc::util::get_map(s.profile->data, "idle"), "accrued"), 0.0)
      << "the profile's claim reset the accrued time";
  EXPECT_FALSE(s.find<QAbstractButton>(QStringLiteral("IdleClaim"))->isEnabled());
}

TEST(GrowthScreen, TheSeventhDayOfTheSignInPaysItsIronSilverAndPoints) {
  Growth s;
  s.profile->data["signin"] = Json{{"streak", 6}, {"last", yc::Profile::yesterday_key()}, {"total", 6}};
  s.open("签到");
  ASSERT_TRUE(s.find(QStringLiteral("Signin_7")));
  EXPECT_TRUE(s.text_of("SigninStreak").startsWith(QStringLiteral("已连续签到 6 天")));
  const int64_t money = s.game->player_money();
  const int64_t iron = s.game->count_item("yuntie");
  s.tap(s.find(QStringLiteral("SigninClaim")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("签到成功：第 7 日 · 陨铁 ×1 ＋ 银两 200 ＋ 行动点 30"));
  EXPECT_EQ(s.game->count_item("yuntie"), iron + 1);
  EXPECT_EQ(s.game->player_money(), money + 200);
  // The day's points come with the row; a level reached on the way may add its own after them.
  const std::vector<std::string> log = s.game->story().recent_log(8);
  EXPECT_NE(std::find(log.begin(), log.end(), "行动点 +30。"), log.end());
  EXPECT_FALSE(s.find<QAbstractButton>(QStringLiteral("SigninClaim"))->isEnabled());
  EXPECT_EQ(get_int(yc::util::get_map(s.profile->data, "signin"), "streak"), 7);

  // The next day starts the cycle again at day 1 while the streak keeps counting.
  yc::util::game_clock().advance(86400);
  s.growth()->refresh();
  gui::settle();
  EXPECT_EQ(get_int(s.profile->signin_state(), "day"), 1);
  s.tap(s.find(QStringLiteral("SigninClaim")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("签到成功：第 1 日 · 回气丹 ×2"));
  EXPECT_EQ(get_int(yc::util::get_map(s.profile->data, "signin"), "streak"), 8);
}

TEST(GrowthScreen, AchievementsShowTheirProgressCappedAtTheTargetAndTheArtsCollected) {
  Growth s;
  s.game->run_state()["counters"]["win"] = 3;
  s.open("成就");
  // The first card is the first win, met but not yet checked: it shows 1/1, never 3/1.
  QWidget* list = s.growth()->list_box();
  QStringList marks;
  for (QLabel* l : list->findChildren<QLabel*>())
    if (l->isVisible() && (l->text() == QStringLiteral("1/1") || l->text() == QStringLiteral("3/1")))
      marks << l->text();
  EXPECT_TRUE(marks.contains(QStringLiteral("1/1")));
  EXPECT_FALSE(marks.contains(QStringLiteral("3/1")));
  int learned = 0;
  for (QLabel* l : list->findChildren<QLabel*>()) learned += l->isVisible() && l->text() == QStringLiteral("已习得");
  EXPECT_EQ(learned, static_cast<int>(yc::util::get_map(s.game->run_state(), "arts").size()));
}

}  // namespace yc::test
