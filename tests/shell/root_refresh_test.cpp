// Bringing the shown screens up to date: a refresh with nothing new makes and paints nothing,
// the changes of one turn share one refresh, and a refreshed screen reads exactly as one built
// afresh over the same run.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QChildEvent>
#include <QLabel>
#include <QSet>

#include <algorithm>
#include <functional>
#include <tuple>

#include "game/game_state_arts.h"
#include "game/game_state_events.h"
#include "game/game_state_quests.h"
#include "game/game_state_sects.h"
#include "game/game_state_story.h"
#include "kit/widgets.h"
#include "root_fixture.h"
#include "screens/map_screen.h"

namespace yc::test {

using shell::Shell;

namespace {

// Counts, while it lives, the widgets given a parent anywhere in the program and the paint
// events of the widgets under `root`.
class Births : public QObject {
 public:
  explicit Births(QWidget* root) : _root(root) { qApp->installEventFilter(this); }
  ~Births() override { qApp->removeEventFilter(this); }
  int widgets = 0;
  int paints = 0;
  // Where the widgets were put, for the failure message.
  std::string where;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(e)->child()->isWidgetType()) {
      ++widgets;
      QObject* child = static_cast<QChildEvent*>(e)->child();
      where += o->objectName().toStdString() + ">" + child->objectName().toStdString() + " ";
    }
    if (e->type() == QEvent::Paint && o->isWidgetType() &&
        (o == _root || _root->isAncestorOf(static_cast<QWidget*>(o))))
      ++paints;
    return false;
  }

 private:
  QWidget* _root;
};

// A run past the guide, by day at 青州, with something in every list: people about, a quest
// taken, an item carried, a chronicle entry.
void playing(Shell& s) {
  s.new_run();
  s.game->skip_tutorial();
  s.game->run_state()["pos"] = "qingzhou";
  s.game->run_state()["phase"] = "day";
  s.game->add_item("jinchuang");
  s.game->story().chron_add("meet", "说书人", "茶馆里说书的老人。");
  s.view->show_tab(QStringLiteral("main"));
  gui::settle();
}

struct Opening {
  const char* screen;
  std::function<void(yc::RootView&)> open;
};

void tab(yc::RootView& v, const char* id) { v.show_tab(QString::fromLatin1(id)); }

const std::vector<Opening>& openings() {
  static const std::vector<Opening> list = {
      {"main", [](yc::RootView& v) { tab(v, "main"); }},
      {"martial", [](yc::RootView& v) { tab(v, "martial"); }},
      {"character", [](yc::RootView& v) { tab(v, "character"); }},
      {"bag", [](yc::RootView& v) { tab(v, "bag"); }},
      {"sect", [](yc::RootView& v) { tab(v, "sect"); }},
      {"map", [](yc::RootView& v) { v.open_map(); }},
      {"quest", [](yc::RootView& v) { v.open_quest(); }},
      {"growth", [](yc::RootView& v) { v.open_growth(); }},
      {"suit", [](yc::RootView& v) { v.SuitScreen_open(); }},
      {"chronicle", [](yc::RootView& v) { v.open_chronicle(); }},
  };
  return list;
}

QSet<QWidget*> widgets_of(QWidget* w) {
  const QList<QWidget*> all = w->findChildren<QWidget*>();
  return QSet<QWidget*>(all.begin(), all.end());
}

// Every shown text of a screen with where it stands, one line each, top to bottom and left to
// right; a button that cannot be pressed says so.
std::string texts_of(QWidget* screen) {
  std::vector<std::tuple<int, int, QString>> lines;
  for (QWidget* w : screen->findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    QString text;
    if (auto* l = qobject_cast<QLabel*>(w))
      text = l->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
      text = b->text() + (b->isEnabled() ? "" : " [off]");
    else
      continue;
    const QPoint at = w->mapTo(screen, QPoint(0, 0));
    lines.emplace_back(at.y(), at.x(),
                       QStringLiteral("%1,%2 %3: %4").arg(at.x()).arg(at.y()).arg(w->objectName(), text));
  }
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const auto& [y, x, line] : lines) out += line.toStdString() + "\n";
  return out;
}

QWidget* part_of(Shell& s, const char* screen, const char* part) {
  QWidget* w = s.view->screen(QString::fromLatin1(screen));
  return part ? w->findChild<QWidget*>(QString::fromLatin1(part)) : w;
}

}  // namespace

// A refresh with nothing new keeps every widget of the shown screen, makes none and repaints
// nothing, on every screen that offers a refresh.
TEST(Refresh, NothingNewMakesAndPaintsNothing) {
  Shell s;
  playing(s);
  for (const Opening& o : openings()) {
    o.open(*s.view);
    gui::settle();
    yc::ScreenView* screen = s.view->screen(QString::fromLatin1(o.screen));
    ASSERT_TRUE(screen && screen->isVisible()) << o.screen;
    const QSet<QWidget*> before = widgets_of(screen);
    Births births(s.view->root());
    for (int i = 0; i < 2; ++i) {
      s.view->refresh_all();
      gui::settle();
    }
    EXPECT_EQ(births.widgets, 0) << o.screen << ": " << births.where;
    EXPECT_EQ(births.paints, 0) << o.screen;
    EXPECT_TRUE(widgets_of(screen) == before) << o.screen;
  }
}

// A tap on 探索 changes the run more than once in one turn, and the home tab is brought up to
// date once, after all of it: the new points and the new log line show, and every widget stays
// but for those of what the turn of the hour changes, the ambience's lines and the people about.
TEST(Refresh, ATapOnExploreRefreshesTheShownScreenOnce) {
  // 青州 with nothing to happen there, so that the tap opens no event.
  const auto quiet = shell::catalogue_edited([](yc::Json& t) {
    yc::Json kept = yc::Json::array();
    for (const yc::Json& ev : t["EVENTS"])
      if (yc::util::get_str(ev, "node") != "qingzhou") kept.push_back(ev);
    t["EVENTS"] = kept;
  });
  shell::Options opt;
  opt.data = quiet.get();
  Shell s(opt);
  playing(s);
  ASSERT_TRUE(s.game->events().eligible_events("qingzhou", true).empty());
  int refreshes = 0;
  QObject::connect(s.view.get(), &yc::RootView::refreshed, s.view.get(), [&] { ++refreshes; });
  QWidget* home = s.view->screen(QStringLiteral("main"));
  QSet<QWidget*> kept = widgets_of(home);
  for (const char* hourly : {"EnvLines", "People"})
    for (QWidget* w : home->findChild<QWidget*>(QString::fromLatin1(hourly))->findChildren<QWidget*>()) kept.remove(w);
  const int64_t ap = s.game->ap();
  Births births(s.view->root());
  s.tap(s.button(QStringLiteral("探索")));
  ASSERT_LT(s.game->ap(), ap);
  EXPECT_EQ(refreshes, 1);
  const QSet<QWidget*> after = widgets_of(home);
  EXPECT_TRUE(after.contains(kept));
  const QString where = QString::fromStdString(births.where);
  EXPECT_EQ(where.count(QStringLiteral("EnvLines>EnvLine")) + where.count(QStringLiteral("People>Npc_")),
            births.widgets)
      << births.where;
  EXPECT_TRUE(s.find<QLabel>(QStringLiteral("DayLabel"))->text().contains(QString::number(s.game->ap())));
  EXPECT_TRUE(s.find<QLabel>(QStringLiteral("LogText"))->text().contains(QStringLiteral("并无异闻")));
}

// Changes made in one turn wait for its end and share one refresh; a direct refresh meanwhile
// takes its place, and the status bar is current once the turn is over.
TEST(Refresh, ChangesOfOneTurnShareOneRefresh) {
  Shell s;
  playing(s);
  int refreshes = 0;
  QObject::connect(s.view.get(), &yc::RootView::refreshed, s.view.get(), [&] { ++refreshes; });
  for (int i = 0; i < 3; ++i) {
    s.game->add_money(7);
    Q_EMIT s.game->changed();
  }
  EXPECT_TRUE(s.view->refresh_due());
  EXPECT_EQ(refreshes, 0);
  gui::settle();
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(s.view->status_money()->text(), QStringLiteral("银%1两").arg(s.game->player_money()));
  Q_EMIT s.game->changed();
  s.view->refresh_all();
  EXPECT_FALSE(s.view->refresh_due());
  gui::settle();
  EXPECT_EQ(refreshes, 2);
}

// After a change a refreshed screen shows exactly the texts, in the same places, that the same
// screen built afresh over the same run shows.
TEST(Refresh, ARefreshedScreenReadsAsOneBuiltAfresh) {
  struct Case {
    const char* name;
    const char* screen;
    std::function<void(Shell&)> change;
    // The part of the screen compared, when not all of it (the chronicle's tabs count what was
    // there when it opened).
    const char* part = nullptr;
  };
  const Case cases[] = {
      {"money", "main", [](Shell& s) { s.game->add_money(123); }},
      {"log line", "main", [](Shell& s) { s.game->add_log("山道上遇见一个挑担的货郎。"); }},
      {"item", "bag",
       [](Shell& s) {
         s.game->add_item("jinchuang", 2);
         s.game->add_item("qingfeng");
       }},
      {"item gone", "bag", [](Shell& s) { s.game->run_state()["inventory"].erase("jinchuang"); }},
      {"place", "main",
       [](Shell& s) {
         s.game->run_state()["pos"] = "inn";
         s.game->run_state()["phase"] = "night";
       }},
      {"place", "map",
       [](Shell& s) {
         auto* map = qobject_cast<yc::MapScreen*>(s.view->screen(QStringLiteral("map")));
         map->select_node("inn");
         gui::settle();
         s.tap(map->go());
       }},
      {"world", "main", [](Shell& s) { s.game->run_state()["world"]["demon"] = 77; }},
      {"quest tracked", "quest",
       [](Shell& s) {
         const yc::Json quests = s.game->quests().quest_list();
         for (const yc::Json& q : quests)
           if (yc::util::get_bool(q, "taken") && !yc::util::get_bool(q, "done"))
             s.game->quests().set_tracked(yc::util::get_str(q, "id"));
       }},
      {"art learned", "martial", [](Shell& s) { s.game->arts().learn_art("wanjian"); }},
      {"worn", "character",
       [](Shell& s) {
         s.game->run_state()["equip"]["weapon"] = "qingfeng";
         s.game->run_state()["player"]["hp"] = 3;
       }},
      {"sect joined", "sect", [](Shell& s) { s.game->sects().join_sect("sword"); }},
      {"contribution", "sect",
       [](Shell& s) {
         s.game->sects().join_sect("sword");
         gui::settle();
         s.game->run_state()["contrib"] = 500;
       }},
      {"chronicle", "chronicle", [](Shell& s) { s.game->story().chron_add("choice", "山门", "你在山门前停了一停。"); },
       "ListBox"},
  };
  // A world where nothing happens on the way, so that no event comes over the screen compared.
  const auto quiet = shell::catalogue_edited([](yc::Json& t) { t["EVENTS"] = yc::Json::array(); });
  shell::Options opt;
  opt.data = quiet.get();
  for (const Case& c : cases) {
    const Opening* o = nullptr;
    for (const Opening& each : openings())
      if (std::string_view(each.screen) == c.screen) o = &each;
    ASSERT_TRUE(o) << c.screen;
    std::string refreshed, fresh;
    yc::Json run;
    {
      Shell s(opt);
      playing(s);
      o->open(*s.view);
      gui::settle();
      c.change(s);
      Q_EMIT s.game->changed();
      gui::settle();
      refreshed = texts_of(part_of(s, c.screen, c.part));
      run = s.game->run_state();
    }
    {
      Shell s(opt);
      s.new_run();
      s.game->run_state() = run;
      o->open(*s.view);
      gui::settle();
      fresh = texts_of(part_of(s, c.screen, c.part));
    }
    EXPECT_FALSE(fresh.empty()) << c.name << " on " << c.screen;
    EXPECT_EQ(refreshed, fresh) << c.name << " on " << c.screen;
  }
}

}  // namespace yc::test
