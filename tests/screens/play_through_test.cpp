// A first evening of play from the title, as a player taps through it: a new game, the guide,
// the teahouse prologue found by exploring, the letter at the inn found by travelling there,
// one fight, and the run saved at the end. Every step leaves a picture in the gallery.
#include <gtest/gtest.h>

#include <QDir>

#include "game/game_state_events.h"
#include "game/game_state_save.h"
#include "kit/widgets.h"
#include "root_fixture.h"
#include "screens/combat_screen.h"
#include "screens/map_screen.h"

#ifndef YC_GALLERY_DIR
#define YC_GALLERY_DIR "gallery"
#endif

namespace yc::test {

namespace {

void step_shot(shell::Shell& s, int step, const char* what) {
  QDir().mkpath(QStringLiteral(YC_GALLERY_DIR));
  const QString path =
      QStringLiteral(YC_GALLERY_DIR "/play_%1_%2_540x960.png").arg(step, 2, 10, QChar('0')).arg(QLatin1String(what));
  ASSERT_TRUE(s.view->save_png(path)) << path.toStdString();
}

}  // namespace

TEST(PlayThrough, FromTheTitleToASavedRun) {
  shell::Shell s;
  std::vector<std::string> opened;
  QObject::connect(s.game.get(), &yc::GameState::event_opened, s.view.get(),
                   [&opened](const yc::Json& ev) { opened.push_back(yc::util::get_str(ev, "id")); });
  int step = 0;
  step_shot(s, ++step, "title");

  // A new game through the title, with the guide over the home tab.
  s.new_game_by_title(QStringLiteral("沈孤鸿"));
  ASSERT_TRUE(s.game->started());
  ASSERT_TRUE(s.view->tut_shown());
  step_shot(s, ++step, "guide");
  // The guide's five steps, one after the other.
  for (int i = 0; i < 5 && !s.game->tutorial_done(); ++i) {
    s.game->advance_tutorial();
    gui::settle();
    step_shot(s, ++step, "guide_step");
  }
  ASSERT_TRUE(s.game->tutorial_done());
  if (s.view->cur_overlay()) s.view->close_overlay();
  if (s.view->modal()) s.view->drop_modal();
  opened.clear();
  s.view->show_tab(QStringLiteral("main"));
  gui::settle();
  step_shot(s, ++step, "home");

  // The teahouse storyteller, found by exploring 青州城 from the map: the search takes two
  // phases of the day, so it starts at nightfall and ends in the morning.
  s.game->run_state()["phase"] = "night";
  s.game->run_state()["pos"] = "qingzhou";
  s.view->refresh_all();
  s.tap(s.view->home_screen()->map_btn());
  ASSERT_EQ(s.view->cur_overlay(), s.view->screen(QStringLiteral("map")));
  step_shot(s, ++step, "map");
  s.tap(s.find<QAbstractButton>(QStringLiteral("MapExplore")));
  ASSERT_FALSE(opened.empty()) << s.toast().text().toStdString() << " plot "
                               << yc::util::get_int(s.game->run_state(), "plot") << " "
                               << yc::util::get_str(s.game->run_state(), "phase");
  EXPECT_EQ(opened.back(), "m1_prologue");
  step_shot(s, ++step, "prologue");
  s.game->events().choose_option(s.game->data().event("m1_prologue"), 0);
  s.view->close_event();
  gui::settle();
  EXPECT_EQ(yc::util::get_int(s.game->run_state(), "plot"), 1);
  EXPECT_EQ(s.view->cur_overlay(), s.view->screen(QStringLiteral("map")));
  step_shot(s, ++step, "back_on_map");

  // The letter under the inn's counter, waiting for the night the journey brings.
  auto* map = qobject_cast<yc::MapScreen*>(s.view->screen(QStringLiteral("map")));
  map->select_node("inn");
  ASSERT_TRUE(map->go()->isEnabled());
  map->go()->click();
  gui::settle();
  EXPECT_EQ(yc::util::get_str(s.game->run_state(), "pos"), "inn");
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back(), "m2_inn_letter");
  step_shot(s, ++step, "inn_letter");
  s.game->events().choose_option(s.game->data().event("m2_inn_letter"), 0);
  s.view->close_event();
  gui::settle();
  EXPECT_EQ(yc::util::get_int(s.game->run_state(), "plot"), 2);
  step_shot(s, ++step, "after_letter");

  // One fight on the mountain road.
  s.view->close_overlay();
  s.game->start_combat(yc::Json::array({"bandit"}), yc::Json{{"type", "event"}, {"enemy_id", "bandit"}});
  gui::settle();
  ASSERT_EQ(s.view->cur_overlay(), s.view->screen(QStringLiteral("combat")));
  step_shot(s, ++step, "fight");
  // Fought out on auto battle, the fight's own clock stepped frame by frame until it hands back.
  auto* combat = static_cast<yc::CombatScreen*>(s.view->screen(QStringLiteral("combat")));
  s.tap(combat->auto_btn());
  ASSERT_TRUE(combat->auto_on());
  for (int i = 0; i < 60 * 180 && s.view->cur_overlay() == combat; ++i) {
    combat->fight().tick(1.0 / 60);
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(combat->ended());
  EXPECT_NE(s.view->cur_overlay(), s.view->screen(QStringLiteral("combat")));
  step_shot(s, ++step, "after_fight");

  // The run is on disk.
  s.game->saving().flush_pending_autosave();
  ASSERT_TRUE(s.game->save());
  EXPECT_TRUE(s.game->has_save());
}

}  // namespace yc::test
