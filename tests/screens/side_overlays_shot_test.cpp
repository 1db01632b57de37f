// Pictures of the side overlays, every page, at a phone's two common sizes and on a landscape
// window, over a run that has something on each page: quests, chronicle entries, a companion and a pet.
#include <gtest/gtest.h>

#include <QDir>

#include "game/game_state_companions.h"
#include "game/game_state_home.h"
#include "game/game_state_pet.h"
#include "game/game_state_story.h"
#include "root_fixture.h"
#include "screens/growth_screen.h"
#include "screens/suit_screen.h"

#ifndef YC_GALLERY_DIR
#define YC_GALLERY_DIR "gallery"
#endif

namespace yc::test {

namespace {

using yc::Json;

// Gives the quest, chronicle, growth and suit pages something to draw. Most of it goes through the
// rules engine; the quests and the companion's flag are written directly into the run state.
void fill_run(shell::Shell& s) {
  s.new_run();
  s.game->skip_tutorial();
  s.view->enter_game(true);
  gui::settle();
  yc::GameState& g = *s.game;
  for (const char* id : {"m1_rumor", "s_bandit", "s_ferry", "jq1_jiang_guest"})
    g.run_state()["quests"][id] = Json{{"stage", 0}, {"done", false}};
  // One finished quest among the open ones, so the picture shows both kinds.
  g.run_state()["quests"]["t1_arts"] = Json{{"stage", 1}, {"done", true}};
  g.story().chron_add("choice", "渡口一念", "你把船钱塞给了那个孩子，自己走了一夜的山路。");
  g.story().chron_add("meet", "茶馆说书人", "说书人醒木一拍，说的却是你昨夜的事。");
  // set_world takes the new value, not a change, so the current one is read and shifted.
  g.story().set_world("demon", g.story().world("demon") + 9);
  g.story().set_world("peace", g.story().world("peace") - 5);
  // Follows the order of play: befriended, then recruited, then lodged.
  g.run_state()["flags"]["comp_aqiao"] = 1;
  g.companions().companion_recruit("a_qiao");
  g.home().home_lodge("a_qiao");
  g.pet().pet_get("xuetuan");
  g.add_item("zizhu", 2);
  gui::settle();
}

// Settles first, so the picture shows the finished layout. A failed save ends this helper only,
// and the remaining pictures are still taken.
void settled_shot(shell::Shell& s, const QString& name) {
  gui::settle();
  QDir().mkpath(QStringLiteral(YC_GALLERY_DIR));
  ASSERT_TRUE(s.view->save_png(QStringLiteral(YC_GALLERY_DIR "/") + name));
}

}  // namespace

TEST(SideOverlayShots, EveryPageAtThreeSizes) {
  for (QSize size : {QSize(540, 960), QSize(1080, 2400), QSize(1280, 720)}) {
    shell::Options o;
    o.window = size;
    // The window size is given at construction, so each size gets its own shell and its own
    // freshly filled run.
    shell::Shell s(o);
    fill_run(s);
    const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    s.view->open_quest();
    settled_shot(s, QStringLiteral("side_quest_%1.png").arg(tag));
    s.view->open_chronicle();
    settled_shot(s, QStringLiteral("side_chronicle_%1.png").arg(tag));
    s.view->open_growth();
    auto* growth = qobject_cast<yc::GrowthScreen*>(s.view->screen(QStringLiteral("growth")));
    ASSERT_TRUE(growth);
    // The page's index goes into the file name instead of its title: the first growth page at the
    // first size becomes side_growth0_540x960.png. The pages come from TABS, so a new tab is
    // pictured without a change here.
    for (int i = 0; i < yc::GrowthScreen::TABS().size(); ++i) {
      growth->_on_tab(yc::GrowthScreen::TABS()[i]);
      settled_shot(s, QStringLiteral("side_growth%1_%2.png").arg(i).arg(tag));
    }
    s.view->SuitScreen_open();
    auto* suit = qobject_cast<yc::SuitScreen*>(s.view->screen(QStringLiteral("suit")));
    ASSERT_TRUE(suit);
    for (int i = 0; i < yc::SuitScreen::TABS().size(); ++i) {
      suit->_on_tab(yc::SuitScreen::TABS()[i]);
      settled_shot(s, QStringLiteral("side_suit%1_%2.png").arg(i).arg(tag));
    }
  }
}

}  // namespace yc::test
