// The home tab: the place, the people about at this hour and their talk, the story threads,
// the log, the standings of the world and the three local actions.
#include <gtest/gtest.h>

#include <QDir>
#include <QFrame>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <functional>

#include "game/game_state_quests.h"
#include "game/game_state_story.h"
#include "kit/widgets.h"
#include "root_fixture.h"
#include "screens/home_screen.h"
#include "screens/map_screen.h"
#include "util/fmt.h"

#ifndef YC_GALLERY_DIR
#define YC_GALLERY_DIR "gallery"
#endif

namespace yc::test {

namespace {

QStringList people_shown(shell::Shell& s) {
  QStringList out;
  QWidget* row = s.find<QWidget>(QStringLiteral("People"));
  if (!row || !row->isVisible()) return out;
  for (auto* b : row->findChildren<QAbstractButton*>())
    if (b->isVisible()) out << b->text();
  return out;
}

QString label_text(shell::Shell& s, const char* name) {
  auto* l = s.find<QLabel>(QString::fromLatin1(name));
  return l ? l->text() : QString();
}

// A new run past the guide, on the home tab by day.
void home_by_day(shell::Shell& s) {
  s.new_run();
  s.game->skip_tutorial();
  s.game->run_state()["phase"] = "day";
  s.view->show_tab(QStringLiteral("main"));
  gui::settle();
}

// A new run past the guide, standing at `pos`, on the home tab.
void home_at(shell::Shell& s, const char* pos) {
  s.new_run();
  s.game->skip_tutorial();
  s.game->run_state()["pos"] = pos;
  s.view->show_tab(QStringLiteral("main"));
  gui::settle();
}

}  // namespace

TEST(HomeScreen, ShowsThePeoplePresentAtThePhaseOfTheDay) {
  shell::Shell s;
  s.new_run();
  s.game->skip_tutorial();
  struct Case {
    const char* phase;
    QStringList people;
  };
  const Case cases[] = {{"day", {QStringLiteral("柳如烟"), QStringLiteral("铁横江")}},
                        {"night", {QStringLiteral("铁横江")}},
                        {"mid", {}}};
  for (const Case& c : cases) {
    s.game->run_state()["pos"] = "qingzhou";
    s.game->run_state()["phase"] = c.phase;
    s.view->show_tab(QStringLiteral("main"));
    gui::settle();
    EXPECT_EQ(people_shown(s), c.people) << c.phase;
  }
}

TEST(HomeScreen, TappingAPersonOpensTheirTalk) {
  shell::Shell s;
  home_by_day(s);
  EXPECT_FALSE(s.game->npc_known("liu"));
  s.tap(s.find<QAbstractButton>(QStringLiteral("Npc_liu")));
  EXPECT_TRUE(s.game->npc_known("liu"));
  QWidget* panel = s.find<QWidget>(QStringLiteral("TalkPanel"));
  ASSERT_TRUE(panel && panel->isVisible());
  bool said = false;
  for (auto* l : panel->findChildren<QLabel*>()) said |= l->text().contains(QStringLiteral("白菊"));
  EXPECT_TRUE(said);
  QDir().mkpath(QStringLiteral(YC_GALLERY_DIR));
  ASSERT_TRUE(s.view->save_png(QStringLiteral(YC_GALLERY_DIR "/home_talk_540x960.png")));
}

// Each line of the talk panel (the talk, a secret of two lines, the relations) has the height its
// wrapped text needs and stands below the one before, at a phone's size and on the squarest canvas.
TEST(HomeScreen, TheTalkPanelsLinesStandApartAtTheirWholeHeight) {
  for (QSize window : {QSize(540, 960), QSize(1280, 720)}) {
    shell::Options o;
    o.window = window;
    shell::Shell s(o);
    home_by_day(s);
    s.game->add_favor("liu", 100);
    gui::ui().set_dur_scale(1.0);
    s.tap(s.find<QAbstractButton>(QStringLiteral("Npc_liu")));
    gui::wait_ms(1500);
    gui::ui().set_dur_scale(0.0);
    QWidget* panel = s.find<QWidget>(QStringLiteral("TalkPanel"));
    ASSERT_TRUE(panel && panel->isVisible());
    std::vector<QRect> rows;
    for (auto* l : panel->findChildren<QLabel*>()) {
      if (!l->isVisible() || l->text().isEmpty() || !l->wordWrap()) continue;
      EXPECT_GE(l->height(), l->heightForWidth(l->width()) - 1) << l->text().toStdString();
      rows.push_back(QRect(l->mapTo(panel, QPoint(0, 0)), l->size()));
    }
    ASSERT_GE(rows.size(), 3u) << "talk, secret and relations";
    std::sort(rows.begin(), rows.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    for (size_t i = 1; i < rows.size(); ++i)
      EXPECT_LE(rows[i - 1].bottom(), rows[i].top()) << i << " at " << window.width();
  }
}

TEST(HomeScreen, FillsThePlaceTheThreadsAndTheMeters) {
  shell::Shell s;
  home_by_day(s);
  auto* col = s.find<QWidget>(QStringLiteral("Col"));
  ASSERT_TRUE(col && col->isVisible());
  EXPECT_EQ(label_text(s, "ClueLine"), QStringLiteral("主线 · 线索：青州茶馆里有风声（去青州城逛逛）"));
  EXPECT_TRUE(label_text(s, "QuestLine").startsWith(QStringLiteral("任务 · ")));
  const QString day = label_text(s, "DayLabel");
  EXPECT_TRUE(day.startsWith(QStringLiteral("第1日 · 行动点 "))) << day.toStdString();
  EXPECT_EQ(day.contains(QStringLiteral("储备")), s.game->ap_reserve() > 0);
  EXPECT_EQ(s.find<QWidget>(QStringLiteral("Meters"))->findChildren<yc::kit::BarValue*>().size(), 5);
  EXPECT_EQ(s.find<QWidget>(QStringLiteral("EnvLines"))->findChildren<QLabel*>(QStringLiteral("EnvLine")).size(), 2);
  EXPECT_FALSE(s.button(QStringLiteral("住店"))->isVisible());
  s.game->run_state()["plot"] = 5;
  s.view->refresh_all();
  EXPECT_TRUE(label_text(s, "ClueLine").isEmpty());
  QDir().mkpath(QStringLiteral(YC_GALLERY_DIR));
  ASSERT_TRUE(s.view->save_png(QStringLiteral(YC_GALLERY_DIR "/home_540x960.png")));
}

// The last row of the clue table holds while the mine is still ahead; after it the clue is the
// main-line step the guidance gives, or nothing.
TEST(HomeScreen, TheClueFollowsTheMainLineBeyondTheMine) {
  shell::Shell s;
  home_by_day(s);
  struct Case {
    int64_t m5_done;
    const char* pos;
    const char* quest;  // a main quest taken, or nullptr
    const char* want;   // how the line starts ("" for empty)
  } cases[] = {
      {0, "qingzhou", nullptr, "主线 · 线索：矿洞地宫，白啸藏身之处"},
      {1, "jiang_dock", "jq1_jiang_guest", "主线 · 江南来客"},
      {1, "luoyang", nullptr, "主线 · 中原：得先"},
      {1, "qingzhou", nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pos);
    s.game->run_state()["plot"] = 4;
    s.game->run_state()["flags"]["m5_done"] = c.m5_done;
    s.game->run_state()["pos"] = c.pos;
    s.game->run_state()["quests"] = yc::Json::object();
    if (c.quest) s.game->quests().quest_accept(c.quest, true);
    s.view->refresh_all();
    const QString line = label_text(s, "ClueLine");
    if (*c.want == 0) {
      EXPECT_TRUE(line.isEmpty()) << line.toStdString();
    } else {
      EXPECT_TRUE(line.startsWith(QString::fromUtf8(c.want))) << line.toStdString();
    }
    EXPECT_FALSE(c.m5_done && line.contains(QStringLiteral("矿洞地宫"))) << "a cleared hideout is no clue";
  }
}

TEST(HomeScreen, AmbienceStaysUntilPlaceWeatherOrPhaseChange) {
  shell::Shell s;
  home_by_day(s);
  QWidget* env = s.find<QWidget>(QStringLiteral("EnvLines"));
  QLabel* first = env->findChild<QLabel*>(QStringLiteral("EnvLine"));
  s.view->refresh_all();
  gui::settle();
  EXPECT_EQ(env->findChild<QLabel*>(QStringLiteral("EnvLine")), first);
  s.game->run_state()["phase"] = "mid";
  s.view->refresh_all();
  gui::settle();
  QLabel* now = env->findChild<QLabel*>(QStringLiteral("EnvLine"));
  ASSERT_TRUE(now);
  EXPECT_EQ(now->text(), yc::HomeScreen::ambience("sunny", "mid").front());
}

TEST(HomeScreen, InnRefusesBeforeTakingMoney) {
  shell::Shell s;
  s.new_run();
  s.game->skip_tutorial();
  s.game->run_state()["pos"] = "inn";
  s.view->show_tab(QStringLiteral("main"));
  gui::settle();
  QAbstractButton* inn = s.button(QStringLiteral("住店"));
  ASSERT_TRUE(inn && inn->isVisible());
  s.game->run_state()["player"]["money"] = 29;
  s.tap(inn);
  EXPECT_EQ(s.game->player_money(), 29);
  EXPECT_EQ(s.toast().text(), QStringLiteral("囊中羞涩，住不起店。"));
  // Enough money but no point to pay the night with: refused, and nothing is charged.
  s.game->run_state()["player"]["money"] = 30;
  s.game->run_state()["ap"] = 0;
  s.game->run_state()["reserve"] = 0;
  s.tap(inn);
  EXPECT_EQ(s.game->player_money(), 30);
  EXPECT_EQ(s.toast().text(), QStringLiteral("行动力不足"));
  s.game->run_state()["ap"] = 10;
  s.game->run_state()["player"]["money"] = 40;
  s.game->run_state()["player"]["hp"] = 1;
  s.tap(inn);
  EXPECT_EQ(s.game->player_money(), 10);
  EXPECT_EQ(s.game->hp(), s.game->max_hp());
  // Anywhere else the home tab offers no inn.
  s.game->run_state()["pos"] = "qingzhou";
  s.view->refresh_all();
  gui::settle();
  EXPECT_FALSE(inn->isVisible());
}

// The home page's inn and the map's are one inn: the same night at the catalogue's price, with
// its log line, from either of them.
TEST(HomeScreen, TheHomeInnAndTheMapsChargeTheSame) {
  const auto data = shell::catalogue_edited([](yc::Json& t) { t["INN"]["money_full"] = 45; });
  shell::Options opt;
  opt.data = data.get();
  shell::Shell s(opt);
  struct {
    const char* where;
    std::function<void()> take;
  } stays[] = {
      {"home", [&] { s.tap(s.button(QStringLiteral("住店"))); }},
      {"map",
       [&] {
         s.view->open_map();
         gui::settle();
         qobject_cast<yc::MapScreen*>(s.view->screen(QStringLiteral("map")))->select_node("inn");
         gui::settle();
         s.tap(s.find<QAbstractButton>(QStringLiteral("InnFull")));
       }},
  };
  for (const auto& stay : stays) {
    SCOPED_TRACE(stay.where);
    home_at(s, "inn");
    s.game->run_state()["player"]["money"] = 100;
    s.game->run_state()["player"]["hp"] = 1;
    s.game->run_state()["ap"] = 10;
    stay.take();
    gui::settle();
    EXPECT_EQ(s.game->player_money(), 55);
    EXPECT_EQ(s.game->hp(), s.game->max_hp());
    EXPECT_EQ(s.game->ap(), 10 - s.game->ap_price("inn"));
    EXPECT_EQ(s.game->story().recent_log(1).front(), "住店花去 45 文。");
    // With less than the price neither takes anything.
    home_at(s, "inn");
    s.game->run_state()["player"]["money"] = 44;
    stay.take();
    gui::settle();
    EXPECT_EQ(s.game->player_money(), 44);
  }
}

// The people's row keeps its place however often the page is refreshed: no gap piles up before
// the first button.
TEST(HomeScreen, ThePeopleRowKeepsItsLayoutAfterTenRefreshes) {
  shell::Shell s;
  s.new_run();
  s.game->skip_tutorial();
  s.game->run_state()["pos"] = "qingzhou";
  s.game->run_state()["phase"] = "day";
  s.view->show_tab(QStringLiteral("main"));
  gui::settle();
  QWidget* row = s.find<QWidget>(QStringLiteral("People"));
  ASSERT_TRUE(row && row->isVisible());
  auto lefts = [&] {
    std::vector<int> out;
    for (auto* b : row->findChildren<QAbstractButton*>())
      if (b->isVisible()) out.push_back(b->geometry().left());
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::vector<int> first = lefts();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first.front(), 0);
  const int items = row->layout()->count();
  for (int i = 0; i < 10; ++i) {
    s.view->refresh_all();
    gui::settle();
  }
  EXPECT_EQ(lefts(), first);
  EXPECT_EQ(row->layout()->count(), items);
}

// Every action button shows its whole label, also at the inn, where the row holds eight, and
// with the growth page's badge lit.
TEST(HomeScreen, EveryActionShowsItsWholeLabelAtTheInn) {
  for (QSize window : {QSize(540, 960), QSize(1080, 1920), QSize(1280, 720)}) {
    shell::Options o;
    o.window = window;
    shell::Shell s(o);
    home_at(s, "inn");
    auto* growth = s.find<QAbstractButton>(QStringLiteral("GrowthBtn"));
    ASSERT_TRUE(growth);
    EXPECT_TRUE(growth->text().startsWith(QStringLiteral("江湖志")));
    int shown = 0;
    for (auto* b : s.find<QWidget>(QStringLiteral("Actions"))->findChildren<QAbstractButton*>()) {
      if (!b->isVisible()) continue;
      ++shown;
      const int text_w = b->fontMetrics().horizontalAdvance(b->text());
      EXPECT_GE(b->width(), text_w + 40) << b->text().toStdString() << " at " << window.width();
    }
    EXPECT_EQ(shown, 8);
  }
}

// After dark the sky is described without the sun.
TEST(HomeScreen, TheWeatherLineSpeaksOfTheHour) {
  shell::Shell s;
  s.new_run();
  s.game->skip_tutorial();
  s.game->run_state()["weather"] = "sunny";
  for (const char* phase : {"day", "night", "mid"}) {
    s.game->run_state()["phase"] = phase;
    s.view->show_tab(QStringLiteral("main"));
    gui::settle();
    QString line;
    for (QLabel* l : s.find<QWidget>(QStringLiteral("NodePanel"))->findChildren<QLabel*>())
      if (l->text().startsWith(QStringLiteral("天气·"))) line = l->text();
    ASSERT_FALSE(line.isEmpty()) << phase;
    EXPECT_EQ(line.contains(QStringLiteral("日头")), std::string(phase) == "day") << line.toStdString();
  }
}

// At every window the place card is as tall as its text at the width it has: never cut (the
// squarest canvas gives the log less room instead), and no gaps between its lines.
TEST(HomeScreen, ThePlaceCardIsAsTallAsItsText) {
  for (QSize window : {QSize(1280, 720), QSize(1200, 1600), QSize(540, 960), QSize(1080, 1920), QSize(1080, 2400)}) {
    shell::Options o;
    o.window = window;
    shell::Shell s(o);
    home_at(s, "qingzhou");
    QWidget* card = s.find<QWidget>(QStringLiteral("NodePanel"));
    ASSERT_TRUE(card);
    const int need = card->layout()->heightForWidth(card->width());
    // The card's own border stands outside its layout.
    const int border = 2 * static_cast<QFrame*>(card)->frameWidth();
    EXPECT_NEAR(card->height(), need + border, 1) << window.width() << "x" << window.height();
    for (QLabel* l : card->findChildren<QLabel*>()) {
      if (!l->isVisible() || l->text().isEmpty() || !l->wordWrap()) continue;
      EXPECT_NEAR(l->height(), l->heightForWidth(l->width()), 1) << l->text().toStdString() << " at " << window.width();
    }
    QWidget* log = s.find<QWidget>(QStringLiteral("LogPanel"));
    ASSERT_TRUE(log);
    EXPECT_GE(log->height(), 60) << window.width();
  }
}

// With the page at its top the log card ends above the fold at every window, so that its newest
// line shows after a fight or a journey; on a short canvas the card gives up height for that and
// the world's meters lie below the fold.
TEST(HomeScreen, TheLogEndsAboveTheFoldAtEverySize) {
  const QSize sizes[] = {{540, 960},   {1080, 1920}, {1080, 2400}, {1080, 2160}, {1080, 2520},
                         {1440, 3120}, {720, 1280},  {1200, 1600}, {1280, 720}};
  for (QSize window : sizes) {
    shell::Options o;
    o.window = window;
    shell::Shell s(o);
    home_by_day(s);
    for (int i = 0; i < 40; ++i) s.game->add_log(yc::util::fmt("第%d行：江湖路远，雨打青石。", i));
    s.view->refresh_all();
    gui::settle();
    const std::string at = yc::util::fmt("%dx%d", window.width(), window.height());
    auto* page = s.find<QScrollArea>(QStringLiteral("HomePage"));
    QWidget* log = s.find<QWidget>(QStringLiteral("LogPanel"));
    ASSERT_TRUE(page && log) << at;
    EXPECT_EQ(page->verticalScrollBar()->value(), 0) << at;
    const QRectF fold = yc::kit::CanvasView::canvas_rect(page);
    const QRectF card = yc::kit::CanvasView::canvas_rect(log);
    EXPECT_LE(card.bottom(), fold.bottom()) << at;
    EXPECT_GE(card.height(), 120) << at;
    // The card above keeps its whole height: the log gives up room, nothing else.
    const QRectF place = yc::kit::CanvasView::canvas_rect(s.find<QWidget>(QStringLiteral("NodePanel")));
    EXPECT_LE(place.bottom(), yc::kit::CanvasView::canvas_rect(s.find<QWidget>(QStringLiteral("Actions"))).top()) << at;
  }
}

// Continuing a run opens the log on its newest line, however late the page is laid out.
TEST(HomeScreen, AContinuedRunOpensTheLogOnItsNewestLine) {
  shell::Shell s;
  s.new_run();
  s.game->skip_tutorial();
  for (int i = 0; i < 40; ++i) s.game->add_log(yc::util::fmt("第%d行：江湖路远，雨打青石。", i));
  s.game->save();
  s.view->back_to_title();
  s.tap(s.button(QStringLiteral("续 墨 · 重拾旧梦")));
  gui::settle();
  gui::wait_ms(100);
  auto* scroll = s.find<QWidget>(QStringLiteral("LogText"))->parentWidget();
  while (scroll && !qobject_cast<QScrollArea*>(scroll)) scroll = scroll->parentWidget();
  ASSERT_TRUE(scroll);
  const QScrollBar* bar = static_cast<QScrollArea*>(scroll)->verticalScrollBar();
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
}

}  // namespace yc::test
