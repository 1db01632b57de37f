// The sect tab: joining and leaving, the contribution shop, the steward's retelling and the task.
#include <gtest/gtest.h>

#include <QDir>

#include "game/game_state_sects.h"
#include "game/profile.h"
#include "root_fixture.h"
#include "screens/sect_screen.h"

#ifndef YC_GALLERY_DIR
// Used only when the build does not define the folder itself. It must stay a string literal,
// because the tests join it to file names by placing literals side by side; a relative path like
// this one resolves against the working directory.
#define YC_GALLERY_DIR "gallery"
#endif

namespace yc::test {

namespace {

// Reaches the tab as a player does, from the main tab through the navigation button. An ASSERT in
// a helper returns from the helper alone, so after a failure here the calling test still runs on;
// ASSERT also needs the helper to return void.
void on_sect_tab(shell::Shell& s) {
  s.new_run("沈砚");
  s.game->skip_tutorial();
  // A fixed number of points lets the fight test expect an exact remainder: 40 before the task, 39
  // after it.
  s.game->run_state()["ap"] = 40;
  s.view->show_tab(QStringLiteral("main"));
  gui::settle();
  s.tap(s.view->nav_btn(QStringLiteral("sect")));
  ASSERT_EQ(s.view->cur_tab(), QStringLiteral("sect"));
}

// Gives the texts of the visible labels at any depth under the named widget. A missing widget and
// one without visible labels both give an empty list, so an empty result does not tell which it
// was. Names go through Latin-1 and must be plain ASCII.
QStringList texts(shell::Shell& s, const char* name) {
  QStringList out;
  QWidget* w = s.find<QWidget>(QString::fromLatin1(name));
  if (!w) return out;
  for (auto* l : w->findChildren<QLabel*>())
    if (l->isVisible()) out << l->text();
  return out;
}

// Joins through the button and checks the run state, not the screen. Tests that need a certain
// level on the task card set it before calling this.
void join_sword(shell::Shell& s) {
  s.tap(s.find<QAbstractButton>(QStringLiteral("Join_sword")));
  ASSERT_EQ(s.game->run_state()["sect"], "sword");
}

}  // namespace

// The expected number comes from the SECTS table, so a sect added to the data needs its own Join_
// button but no change here.
TEST(SectScreen, OffersEverySectToJoin) {
  shell::Shell s;
  on_sect_tab(s);
  const auto& sects = s.view->data().table("SECTS");
  int shown = 0;
  for (const auto& row : sects) {
    auto* b = s.find<QAbstractButton>(QStringLiteral("Join_") + QString::fromStdString(row["id"].get<std::string>()));
    // The bool adds 0 or 1, and a missing button counts as 0 without being dereferenced, so a gap
    // shows up as a wrong total below.
    shown += b && b->isVisible();
  }
  EXPECT_EQ(shown, int(sects.size()));
  const QStringList sword = texts(s, "SectCard_sword");
  EXPECT_TRUE(sword.contains(QStringLiteral("【正派】 敌：铁刀门"))) << sword.join('|').toStdString();
  // mkpath creates missing parents too and succeeds when the folder is already there, so each test
  // can call it without caring which one ran first.
  QDir().mkpath(QStringLiteral(YC_GALLERY_DIR));
  ASSERT_TRUE(s.view->save_png(QStringLiteral(YC_GALLERY_DIR "/sect_join_540x960.png")));
}

// Walks one membership from start to end: joined with no contribution, then given 60 and buying
// once, then leaving. The steps build on each other, so their order matters.
TEST(SectScreen, JoiningOpensTheShopAndLeavingClosesIt) {
  shell::Shell s;
  on_sect_tab(s);
  join_sword(s);
  EXPECT_EQ(s.toast().text(), QStringLiteral("拜入清风剑派门下，贡献商店开启。"));
  EXPECT_GE(s.heard.count("gong"), 1);
  EXPECT_EQ(s.find<QLabel>(QStringLiteral("SectContrib"))->text(), QStringLiteral("贡献：0"));
  // Passes when the button is gone as well as when it is merely hidden; the first lookup guards
  // the second against a null pointer.
  EXPECT_FALSE(s.find<QAbstractButton>(QStringLiteral("Join_blade")) &&
               s.find<QAbstractButton>(QStringLiteral("Join_blade"))->isVisible());
  // Nothing retold yet: no steward card.
  EXPECT_FALSE(s.find<QWidget>(QStringLiteral("SectGossip")) &&
               s.find<QWidget>(QStringLiteral("SectGossip"))->isVisible());
  auto* buy = s.find<QAbstractButton>(QStringLiteral("SectBuy_huiqi"));
  ASSERT_TRUE(buy);
  EXPECT_FALSE(buy->isEnabled());
  // At level 1 no task is offered yet; the card says from when on.
  const QStringList task = texts(s, "SectTask");
  EXPECT_TRUE(task.contains(QStringLiteral("目下无差事可接。")));
  EXPECT_TRUE(task.contains(QStringLiteral("（修为到 2 级，执事便有差事派下。）"))) << task.join('|').toStdString();

  // Exactly the price of one purchase: 60 opens the button, and buying brings the contribution to
  // 0, which shuts it again. The value is written straight into the run state, so the view has to
  // be refreshed and settled before anything is read from it.
  s.game->run_state()["contrib"] = 60;
  s.view->refresh_all();
  gui::settle();
  // Looked up again after the refresh, so the test does not rely on the earlier pointer still
  // being the button on screen.
  buy = s.find<QAbstractButton>(QStringLiteral("SectBuy_huiqi"));
  ASSERT_TRUE(buy->isEnabled());
  // The count is taken as a difference, so whatever a new run already carries does not matter.
  const int64_t had = s.game->count_item("huiqi");
  s.tap(buy);
  EXPECT_EQ(s.toast().text(), QStringLiteral("兑换成功。"));
  EXPECT_EQ(s.game->count_item("huiqi"), had + 1);
  EXPECT_EQ(s.game->run_state()["contrib"], 0);
  EXPECT_FALSE(s.find<QAbstractButton>(QStringLiteral("SectBuy_huiqi"))->isEnabled());
  QDir().mkpath(QStringLiteral(YC_GALLERY_DIR));
  ASSERT_TRUE(s.view->save_png(QStringLiteral(YC_GALLERY_DIR "/sect_member_540x960.png")));

  s.tap(s.find<QAbstractButton>(QStringLiteral("SectLeave")));
  EXPECT_EQ(s.game->run_state()["sect"], "");
  auto* again = s.find<QAbstractButton>(QStringLiteral("Join_blade"));
  ASSERT_TRUE(again && again->isVisible());
}

// Checks the card's wording for a first task at full pay, then that taking it opens the combat
// overlay and costs one action point.
TEST(SectScreen, TheTaskCardAndTheFightItStarts) {
  shell::Shell s;
  on_sect_tab(s);
  // Set before joining, because the card is read straight after the join with no refresh_all in
  // between.
  s.game->run_state()["player"]["level"] = 3;
  join_sword(s);
  const QStringList task = texts(s, "SectTask");
  EXPECT_TRUE(task.contains(QStringLiteral("当前差事：驱除城郊山道匪患（2 级起）")));
  EXPECT_TRUE(task.contains(QStringLiteral("报酬：贡献 20、银两 40、另给「百年灵芝」×1")))
      << task.join('|').toStdString();
  EXPECT_TRUE(task.contains(QStringLiteral("今日尚可做 10 次；眼下这一次按 100% 结算。")));
  auto* go = s.find<QAbstractButton>(QStringLiteral("SectTaskBtn"));
  EXPECT_EQ(go->text(), QStringLiteral("接 下 差 事"));
  s.tap(go);
  ASSERT_TRUE(s.view->cur_overlay());
  EXPECT_EQ(s.view->cur_overlay()->screen_id(), QStringLiteral("combat"));
  EXPECT_EQ(s.game->ap(), 39);
}

// Below the first task's level the card says no task is offered, and its button, still shown,
// cannot be pressed.
TEST(SectScreen, NoTaskOfferedLeavesTheButtonShutUntilTheLevelComes) {
  shell::Shell s;
  on_sect_tab(s);
  s.game->run_state()["player"]["level"] = 1;
  join_sword(s);
  const QStringList task = texts(s, "SectTask");
  EXPECT_TRUE(task.contains(QStringLiteral("目下无差事可接。"))) << task.join('|').toStdString();
  auto* go = s.find<QAbstractButton>(QStringLiteral("SectTaskBtn"));
  ASSERT_TRUE(go && go->isVisible());
  EXPECT_FALSE(go->isEnabled());
  // The tap is made although the button is disabled, to show that nothing opens; a check of
  // isEnabled alone would not prove that.
  s.tap(go);
  EXPECT_EQ(s.view->cur_overlay(), nullptr);
  // Level 2 is the edge: at 1 nothing is offered, at 2 the first task is. Writing the level
  // redraws nothing by itself, hence the refresh.
  s.game->run_state()["player"]["level"] = 2;
  s.view->refresh_all();
  gui::settle();
  EXPECT_TRUE(s.find<QAbstractButton>(QStringLiteral("SectTaskBtn"))->isEnabled()) << "the task comes with the level";
}

TEST(SectScreen, AFullDayShutsTheTask) {
  shell::Shell s;
  on_sect_tab(s);
  s.game->run_state()["player"]["level"] = 3;
  // With this flag set the button reads as taking the task again, where a first-timer sees the
  // plain offer.
  s.game->run_state()["flags"]["sword_task_done"] = 1;
  join_sword(s);
  // The count belongs to a date, so it is stored under today's key. Ten done uses up the ten a
  // day, while the run without this entry still has 10 left.
  s.game->run_state()["sect_day"] = yc::Json{{"date", yc::Profile::today_key()}, {"n", 10}};
  s.view->refresh_all();
  gui::settle();
  const QStringList task = texts(s, "SectTask");
  EXPECT_TRUE(task.contains(QStringLiteral("（此差事一日可做十次：头三次照旧，其后递减）")));
  EXPECT_TRUE(task.contains(QStringLiteral("今日十次差事已做满，明日请早。")));
  auto* go = s.find<QAbstractButton>(QStringLiteral("SectTaskBtn"));
  EXPECT_EQ(go->text(), QStringLiteral("再 接 此 差 事"));
  EXPECT_FALSE(go->isEnabled());
}

// Sets region flags one after another and reads the card after each, so every step also carries
// the flags set before it.
TEST(SectScreen, TheStewardRetellsTheLatestRegion) {
  shell::Shell s;
  on_sect_tab(s);
  join_sword(s);
  // Refreshes before reading, because the flags are written directly into the run state between
  // calls.
  auto gossip = [&] {
    s.view->refresh_all();
    gui::settle();
    return texts(s, "SectGossip");
  };
  // Takes the expected sentence from the game data by region and branch, so rewording a remark
  // does not break the test.
  auto remark = [&](const char* region, const char* branch) {
    return QString::fromStdString(yc::util::get_str(yc::util::get_map(s.game->data().retold(region), "sect"), branch));
  };
  EXPECT_TRUE(gossip().isEmpty());
  s.game->run_state()["flags"]["c3"] = "join";
  EXPECT_EQ(gossip(), (QStringList{QStringLiteral("执事闲谈 · 江南"), remark("江南", "join")}));
  s.game->run_state()["flags"]["j_end"] = "mengzhu";
  // The flag for 江南 is still set here, so this also shows that the later region takes the card
  // over. Comparing the whole list proves there is one heading and one remark, and nothing else.
  EXPECT_EQ(gossip(), (QStringList{QStringLiteral("执事闲谈 · 中原"), remark("中原", "mengzhu")}));
  // The assembly won by the sword has no remark: the card goes, and 江南 is not tried.
  s.game->run_state()["flags"]["j_end"] = "champion";
  EXPECT_TRUE(gossip().isEmpty());
}

// The four tabs at a landscape window: every shown button lies whole on the canvas.
TEST(GrowthTabs, EachFitsALandscapeWindow) {
  shell::Options o;
  o.window = QSize(1280, 720);
  shell::Shell s(o);
  s.new_run("沈砚");
  s.game->skip_tutorial();
  s.game->run_state()["inventory"]["xuantie"] = 2;
  // Joins through the rules engine, before the tab is opened, so the sect page under test is the
  // member's page and not the list of sects.
  ASSERT_TRUE(s.game->sects().join_sect("sword"));
  s.view->show_tab(QStringLiteral("main"));
  gui::settle();
  QDir().mkpath(QStringLiteral(YC_GALLERY_DIR));
  // Buttons are measured in canvas units by canvas_rect, so the frame is built from the canvas
  // size and not from the window's 1280 by 720.
  const QRectF canvas(QPointF(0, 0), QSizeF(s.view->canvas_size()));
  for (const char* tab : {"character", "martial", "bag", "sect"}) {
    const QString id = QString::fromLatin1(tab);
    s.tap(s.view->nav_btn(id));
    ASSERT_EQ(s.view->cur_tab(), id);
    for (QAbstractButton* b : s.view->screen(id)->findChildren<QAbstractButton*>()) {
      if (!b->isVisible()) continue;
      const QRectF r = yc::kit::CanvasView::canvas_rect(b);
      // Buttons inside a list may be scrolled away; the rest must be on the canvas.
      bool in_list = false;
      // Climbs all the way up the parents, so a button nested at any depth inside a scroll area is
      // exempt.
      for (QWidget* p = b->parentWidget(); p; p = p->parentWidget()) in_list |= p->inherits("QScrollArea");
      if (!in_list) {
        EXPECT_TRUE(canvas.contains(r)) << tab << " " << b->text().toStdString();
      }
    }
    ASSERT_TRUE(s.view->save_png(QStringLiteral(YC_GALLERY_DIR "/") + id + QStringLiteral("_1280x720.png")));
  }
}

}  // namespace yc::test
