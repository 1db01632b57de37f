// The combat overlay in a whole window: fights started by the rules engine, played by finger
// and by auto battle, handed back to the root view; its buttons, numbers and log.
#include <gtest/gtest.h>

#include <QDir>

#include <map>
#include <set>

#include "game/game_state_combat.h"
#include "kit/fx_items.h"
#include "root_fixture.h"
#include "screens/combat_screen.h"
#include "util/log.h"

#ifndef YC_GALLERY_DIR
#define YC_GALLERY_DIR "gallery"
#endif

namespace yc::test {

namespace {

using yc::CombatScreen;
using yc::Json;

struct Fight : shell::Shell {
  using shell::Shell::Shell;
  // The cast is unchecked and relies on the screen registered as "combat" being a CombatScreen.
  CombatScreen* combat() const { return static_cast<CombatScreen*>(view->screen(QStringLiteral("combat"))); }
  // Steps the fight's own clock frame by frame, letting the window answer in between.
  template <typename Pred>
  bool run_until(Pred done, double seconds = 90.0) {
    // The seconds are fight time, not wall time: 90 of them are about 5400 ticks, run as fast as
    // the machine allows. The condition is tested before each tick, so one that already holds
    // costs no tick.
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      if (done()) return true;
      combat()->fight().tick(1.0 / 60);
      // Without this, events queued by the fight or by a tap would wait until the loop is over.
      QCoreApplication::processEvents();
    }
    // One last look, since the final tick may have been the one that met the condition.
    return done();
  }
  // Starts the fight through the game, as play does, where other tests hand foes straight to the
  // view. The capture lives to the end of the function and so covers the settling too.
  void start_bandit() {
    yc::util::LogCapture quiet;
    game->start_combat("bandit", Json{{"type", "event"}, {"enemy_id", "bandit"}});
    gui::settle();
  }
  // The text as the log holds it, markup included, so escaped names are compared in their escaped
  // form.
  QString log_text() const { return combat()->log_rt()->text(); }
};

}  // namespace

TEST(CombatScreen, AFightFromTheRulesEngineIsWonOnAutoBattleAndHandedBack) {
  Fight s;
  s.new_run();
  s.view->enter_game(true);
  // Taken before the fight, so that the pay can be seen as a difference.
  const int64_t money = s.game->player_money();
  s.start_bandit();
  CombatScreen* c = s.combat();
  ASSERT_EQ(s.view->cur_overlay(), c);
  EXPECT_TRUE(c->active());
  EXPECT_FALSE(c->ended());
  // Stops the test before the first foe is indexed in an empty list.
  ASSERT_EQ(c->enemies().size(), 1u);
  EXPECT_EQ(c->enemies()[0].hp, c->enemies()[0].max_hp);
  EXPECT_TRUE(s.log_text().contains(QStringLiteral("战斗开始！")));
  EXPECT_EQ(c->move_btns().size(), c->_move_list().size() + 1) << "the plain strike, then every outer art";

  s.tap(c->auto_btn());
  EXPECT_TRUE(c->auto_on());
  EXPECT_EQ(c->auto_btn()->text(), QStringLiteral("自动战斗·开"));
  ASSERT_TRUE(s.run_until([&] { return c->ended(); }));
  EXPECT_TRUE(s.log_text().contains(QStringLiteral("—— 胜 ——")));
  EXPECT_GT(s.game->player_money(), money) << "the rules engine paid the win";
  EXPECT_GE(yc::util::get_int(yc::util::get_map(s.game->run_state(), "player"), "hp"), c->player().hp)
      << "written back (a level gained with the pay may raise it)";
  EXPECT_EQ(s.view->cur_overlay(), c) << "the last lines stay in view a moment";
  // The overlay closes on the fight's clock, so ticking goes on after the end; two seconds of it
  // must be enough.
  ASSERT_TRUE(s.run_until([&] { return s.view->cur_overlay() != c; }, 2.0));
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("main"));
  // The screen object outlives its overlay, so it can still be asked. Once handed back, the fight
  // must not keep the clock running.
  EXPECT_FALSE(c->fight().needs_ticks());
}

TEST(CombatScreen, ThePlayersTurnIsPlayedByFingerAndAPictureIsTaken) {
  Fight s;
  s.new_run();
  s.view->enter_game(true);
  // One known art replaces the starting ones, so there are exactly two buttons: the strike at 0
  // and this art at 1. It is set before the fight begins, when the moves are gathered.
  s.game->run_state()["arts"] = Json{{"lipi", {{"level", 1}, {"pro", 0}}}};
  s.start_bandit();
  CombatScreen* c = s.combat();
  ASSERT_EQ(c->move_btns().size(), 2u);
  EXPECT_FALSE(c->move_btns()[0]->isEnabled()) << "not the player's turn yet";
  EXPECT_FALSE(c->flee_btn()->isEnabled());
  // The buttons open only on the player's turn, so the fight is stepped up to it first.
  ASSERT_TRUE(s.run_until([&] { return c->fight().manual_turn(); }, 10.0));
  EXPECT_EQ(c->move_btns()[0]->text(), QStringLiteral("平砍"));
  // The figure after the dot is the art's cost; the custom art with cost 0, further down, shows
  // "·0".
  EXPECT_EQ(c->move_btns()[1]->text(), QStringLiteral("力劈华山·16"));
  EXPECT_EQ(c->flee_btn()->text(), QStringLiteral("退走"));
  EXPECT_TRUE(c->flee_btn()->isEnabled());
  EXPECT_EQ(c->meditate_btn()->text(), QStringLiteral("调息(2)"));
  const int64_t hp = c->enemies()[0].hp;
  gui::settle();  // the turn's buttons are laid out before a finger can find them
  ASSERT_TRUE(c->move_btns()[1]->isEnabled());
  s.tap(c->move_btns()[1]);
  // On a busy machine the synthetic tap may be delivered a few frames later.
  EXPECT_TRUE(s.run_until([&] { return c->enemies()[0].hp < hp; }, 1.0));
  EXPECT_TRUE(s.log_text().contains(QStringLiteral("「力劈华山」")));
  // The move has to play out before its cooldown is read and the picture is taken.
  ASSERT_TRUE(s.run_until([&] { return !c->busy(); }, 2.0));
  // at() throws when the art has no entry, so a missing cooldown fails here as well.
  EXPECT_EQ(c->cd().at("lipi"), 2);
  EXPECT_TRUE(c->move_btns()[1]->text().endsWith(QStringLiteral("(CD2)")));
  EXPECT_FALSE(c->move_btns()[1]->isEnabled());
  QDir().mkpath(QStringLiteral(YC_GALLERY_DIR));
  gui::settle();
  ASSERT_TRUE(s.view->save_png(QStringLiteral(YC_GALLERY_DIR "/combat_540x960.png")));
}

TEST(CombatScreen, EveryFightStartsCleanAndAStuckOneIsReleasedByBack) {
  Fight s;
  s.new_run();
  s.view->enter_game(true);
  // The second pass is the real check: the first leaves the screen ended, on auto battle and with
  // a wounded foe, and none of that may reach the next fight.
  for (int n = 0; n < 2; ++n) {
    s.view->CombatScreen_start(Json::array({shell::catalogue().enemy("bandit")}),
                               Json{{"type", "test"}, {"enemy_id", "bandit"}});
    gui::settle();
    CombatScreen* c = s.combat();
    EXPECT_FALSE(c->ended()) << n;
    EXPECT_TRUE(c->active()) << n;
    EXPECT_FALSE(c->busy()) << n;
    EXPECT_TRUE(c->cd().empty()) << n;
    EXPECT_FALSE(c->auto_on()) << n;
    EXPECT_EQ(c->turn_count(), 0) << n;
    ASSERT_FALSE(c->enemies().empty());
    EXPECT_EQ(c->enemies()[0].hp, c->enemies()[0].max_hp) << n;
    c->fight().set_auto(true);
    // The flag was set on the fight itself and not through the button, so the buttons are brought
    // in line by hand.
    c->refresh_actions();
    {
      yc::util::LogCapture quiet;
      ASSERT_TRUE(s.run_until([&] { return c->ended(); })) << n;
    }
    // Makes sure the foe was hurt, or the full health found on the next pass would prove nothing.
    EXPECT_LT(c->enemies()[0].hp, c->enemies()[0].max_hp);
  }
  s.view->CombatScreen_start(Json::array({shell::catalogue().enemy("bandit")}), Json{{"type", "test"}});
  gui::settle();
  CombatScreen* c = s.combat();
  // Only the flag is raised, without the usual finish, so nothing hands the fight back. This is
  // the stuck state that Back has to release.
  c->fight().set_ended(true);
  c->refresh_actions();
  s.view->on_android_back();
  gui::settle();
  EXPECT_FALSE(c->isVisible());
  EXPECT_FALSE(c->active());
  // A fight that is over is left at once, with no question about leaving.
  EXPECT_EQ(s.view->modal(), nullptr);
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("main"));
}

TEST(CombatScreen, BackOnThePlayersTurnTriesTheFlightOnceAndOtherwiseAsksToLeave) {
  Fight s;
  s.new_run();
  s.view->enter_game(true);
  s.start_bandit();
  CombatScreen* c = s.combat();
  // Back means flight only while the player is to move; the second half of the test shows what it
  // does once the flight is spent.
  ASSERT_TRUE(s.run_until([&] { return c->fight().manual_turn(); }, 10.0));
  s.view->on_android_back();
  gui::settle();
  EXPECT_EQ(s.view->modal(), nullptr) << "the fight took the Back key for a flight";
  EXPECT_TRUE(s.log_text().contains(QStringLiteral("你且战且退")));
  // The flight is a roll, so either outcome is right. If it worked the fight is over and there is
  // nothing more to check.
  if (!c->ended()) {
    // The roll failed: the turn is spent, and Back now only offers the leave at the flight's price.
    EXPECT_FALSE(c->fight().flee_open());
    s.view->on_android_back();
    EXPECT_EQ(s.modal_title(), QStringLiteral("战事未了，就此收手？"));
  }
}

TEST(CombatScreen, ButtonsOfTheMainBossAndOfSpentMeditations) {
  Fight s;
  s.new_run();
  s.view->enter_game(true);
  s.view->CombatScreen_start(Json::array({shell::catalogue().enemy("baixiao")}), Json{{"type", "main_boss"}});
  gui::settle();
  CombatScreen* c = s.combat();
  // Set after the start, on the fighter in the fight and not in the run, with the maximum raised
  // together with the health.
  c->player().max_hp = c->player().hp = 100000;  // long enough a fight to spend both meditations
  ASSERT_TRUE(s.run_until([&] { return c->fight().manual_turn(); }, 10.0));
  EXPECT_EQ(c->flee_btn()->text(), QStringLiteral("无路可退"));
  // The button still takes the tap before this boss, but answers only with a line in the log.
  s.tap(c->flee_btn());
  EXPECT_TRUE(s.log_text().contains(QStringLiteral("无路可退。")));
  // A fight allows two meditations, as the caption "调息(2)" shows. Each takes the player's turn, so
  // the next one has to be waited for.
  for (int i = 0; i < 2; ++i) {
    c->player().mp = c->player().max_mp;
    ASSERT_TRUE(s.run_until([&] { return c->fight().manual_turn(); }, 10.0));
    s.tap(c->meditate_btn());
  }
  EXPECT_EQ(c->meditate_left(), 0);
  // Waits for the next turn, so that the disabled button speaks of spent meditations and not of a
  // turn that belongs to the foe. The fight may also end first.
  ASSERT_TRUE(s.run_until([&] { return c->fight().manual_turn() || c->ended(); }, 10.0));
  EXPECT_EQ(c->meditate_btn()->text(), QStringLiteral("调息·尽"));
  EXPECT_FALSE(c->meditate_btn()->isEnabled());
}

TEST(CombatScreen, NamesThePlayerGaveStayPlainInTheLogAndOnTheButtons) {
  Fight s;
  s.new_run("<b>沈</b>");
  s.view->enter_game(true);
  // With no other arts, the custom one is sure to be button 1.
  s.game->run_state()["arts"] = Json::object();
  s.game->run_state()["custom_arts"] = Json::array({Json{{"id", "custom_0"},
                                                         {"name", "<i>断</i>&流"},
                                                         {"chars", "劈点"},
                                                         {"type", "外功"},
                                                         {"coeff", 1.5},
                                                         {"cost", 0},
                                                         {"cd", 0},
                                                         {"fx", Json::object()}}});
  s.start_bandit();
  CombatScreen* c = s.combat();
  // Poison makes the log write a line with the player's name in it before their first turn.
  c->player().set_status("poison", 1);
  ASSERT_TRUE(s.run_until([&] { return c->fight().manual_turn(); }, 10.0));
  EXPECT_TRUE(s.log_text().contains(QStringLiteral("&lt;b&gt;沈&lt;/b&gt;受毒气侵蚀")));
  ASSERT_EQ(c->move_btns().size(), 2u);
  // One name takes two forms. A button shows tags as they are but reads a single & as a shortcut
  // mark, so & is doubled. The log renders markup, so there <, > and & become entities.
  EXPECT_EQ(c->move_btns()[1]->text(), QStringLiteral("<i>断</i>&&流·0")) << "an ampersand is no shortcut mark";
  s.tap(c->move_btns()[1]);
  EXPECT_TRUE(s.log_text().contains(QStringLiteral("「&lt;i&gt;断&lt;/i&gt;&amp;流」")));
}

TEST(CombatScreen, FloatingNumbersAndTheBurst) {
  Fight s;
  s.new_run();
  s.view->enter_game(true);
  s.start_bandit();
  CombatScreen* c = s.combat();
  // The first argument names the card: 0 is the first foe, PLAYER the player's own. Then come the
  // amount, whether it is critical and, last, whether it is a heavy blow. The items are read at
  // once, before events run, as an effect may be gone once it has played.
  yc::kit::FxText* crit = c->_float_damage(0, 52, true);
  ASSERT_TRUE(crit);
  EXPECT_EQ(crit->text(), QStringLiteral("暴击 52"));
  EXPECT_EQ(crit->color(), gui::ui().c("gold"));
  yc::kit::FxText* plain = c->_float_damage(yc::rules::PLAYER, 9, false);
  yc::kit::FxText* heavy = c->_float_damage(yc::rules::PLAYER, 60, false, true);
  ASSERT_TRUE(plain && heavy);
  EXPECT_EQ(heavy->text(), QStringLiteral("60"));
  EXPECT_EQ(heavy->color(), gui::ui().c("error"));
  // A heavy blow differs in size as well as colour, so it stands out beside a plain hit.
  EXPECT_GT(heavy->font().pixelSize(), plain->font().pixelSize());
  yc::kit::FxText* heal = c->_float_heal(yc::rules::PLAYER, 7);
  ASSERT_TRUE(heal);
  EXPECT_EQ(heal->text(), QStringLiteral("+7"));
  EXPECT_EQ(heal->color(), gui::ui().c("success"));
  // There is one foe, so index 5 has no card to rise from and the result is null.
  EXPECT_EQ(c->_float_damage(5, 1, false), nullptr) << "no bar, no number";
  yc::kit::FxItem* burst = c->_move_burst(QStringLiteral("力劈华山"));
  ASSERT_TRUE(burst);
  int chars = 0;
  // The burst holds one child for each character, so 力劈华山 gives four. The name is read through
  // toGraphicsObject, which is null for plain items, so each child has to be a graphics object.
  for (QGraphicsItem* it : burst->childItems())
    chars += it->toGraphicsObject()->objectName() == QStringLiteral("BurstChar");
  EXPECT_EQ(chars, 4);
}

TEST(CombatScreen, APictureOfThreeFoesWithStatusesAndNumbersInFlight) {
  Fight s;
  s.new_run();
  s.view->enter_game(true);
  Json foes = Json::array();
  // The order here fixes the indices used below: 0 the bandit, 1 the chief, 2 the beast.
  for (const char* id : {"bandit", "bandit_chief", "beast"}) foes.push_back(s.game->combat().enemy_for(id));
  s.view->CombatScreen_start(foes, Json{{"type", "event"}, {"enemy_id", "bandit"}});
  gui::settle();
  CombatScreen* c = s.combat();
  c->enemies()[0].set_status("weaken", 2);
  c->enemies()[1].set_status("seal", 2);
  c->enemies()[1].set_status("break_atk", 1);
  c->enemies()[2].set_status("stun", 1);
  c->player().set_status("poison", 2);
  c->player().hp = c->player().max_hp / 5;
  // Statuses and health were written straight into the fighters, so the bars and status chips have
  // to be redrawn before they can be counted.
  c->_update_bars();
  ASSERT_EQ(c->findChildren<QWidget*>(QStringLiteral("Chip_seal")).size(), 1);
  ASSERT_EQ(c->findChildren<QWidget*>(QStringLiteral("Chip_poison")).size(), 1);
  // Effects need real durations to be caught in flight; the picture is taken 200 ms in.
  gui::ui().set_dur_scale(1.0);
  c->_float_damage(0, 52, true);
  c->_float_damage(yc::rules::PLAYER, 31, false, true);
  c->_move_burst(QStringLiteral("力劈华山"));
  gui::wait_ms(200);
  QDir().mkpath(QStringLiteral(YC_GALLERY_DIR));
  ASSERT_TRUE(s.view->save_png(QStringLiteral(YC_GALLERY_DIR "/combat_three_foes_540x960.png")));
  // The scale belongs to the shared gui::ui(), so it goes back to zero for the tests that follow.
  gui::ui().set_dur_scale(0.0);
}

// While the fight waits on the player, the player's speed bar stands full: it is their turn.
TEST(CombatScreen, ThePlayersSpeedBarStandsFullOnTheirTurn) {
  Fight s;
  s.new_run();
  s.view->enter_game(true);
  s.start_bandit();
  CombatScreen* c = s.combat();
  ASSERT_TRUE(s.run_until([&] { return c->awaiting_player(); }));
  EXPECT_DOUBLE_EQ(c->player_speed_shown(), 1.0);
  // Button 0 is the plain strike, which is there whatever arts the run has.
  s.tap(c->move_btns()[0]);
  ASSERT_TRUE(s.run_until([&] { return !c->awaiting_player() || c->ended(); }, 5.0));
  // The strike may have ended the fight, and then the bar has nothing left to tell.
  if (!c->ended() && !c->awaiting_player()) {
    EXPECT_LT(c->player_speed_shown(), 1.0) << "spent once the move is made";
  }
}

// A lost fight shows 气血 at 0, never below; the first tap after the loss is taken by a guard,
// not by the tab bar beneath, and the tap after it works as ever.
TEST(CombatScreen, ADefeatShowsNoNegativeVitalsAndItsNextTapIsGuarded) {
  Fight s;
  s.new_run();
  s.view->enter_game(true);
  // The bag is emptied so that nothing carried can bear on the loss.
  s.game->run_state()["inventory"] = Json::object();
  s.start_bandit();
  CombatScreen* c = s.combat();
  // A blow can take health below zero. The bar has to show "0/" even then, and the value written
  // back to the run must not be negative either.
  c->player().hp = -37;
  c->_update_bars();
  EXPECT_EQ(c->player_hp_shown().left(2), QStringLiteral("0/")) << c->player_hp_shown().toStdString();
  c->_finish(false);
  EXPECT_FALSE(c->player_hp_shown().startsWith(QLatin1Char('-')));
  EXPECT_GE(yc::util::get_int(yc::util::get_map(s.game->run_state(), "player"), "hp"), 0);
  // From here only the event loop runs; the test no longer steps the fight.
  ASSERT_TRUE(gui::wait_until([&] { return s.view->cur_overlay() != c; }));
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("main"));
  ASSERT_TRUE(s.view->tap_guard());
  // The guard is used up by this one tap. The same tap is then repeated, to show that only the
  // first was swallowed.
  s.tap(s.view->nav_btn(QStringLiteral("bag")));
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("main")) << "the guard took the tap";
  EXPECT_FALSE(s.view->tap_guard());
  s.tap(s.view->nav_btn(QStringLiteral("bag")));
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("bag"));
}

// A move whose cooldown starts and runs out keeps its button's place and size, and so do the
// other moves and the vitals above them: a second tap at the same spot finds the same move.
TEST(CombatScreen, MoveButtonsKeepTheirPlacesThroughCooldowns) {
  struct Case {
    const char* name;
    std::vector<const char*> arts;
  } cases[] = {{"one art", {"lipi"}}, {"the swordsman's four", {"lipi", "youshen", "hunzhen", "taxue"}}};
  // A small and a tall phone upright, a wide window and a tablet, each with both sets of arts:
  // eight fights in all.
  for (const QSize size : {QSize(540, 960), QSize(1080, 2400), QSize(1280, 720), QSize(1200, 1600)}) {
    for (const Case& c : cases) {
      shell::Options o;
      o.window = size;
      Fight s(o);
      s.new_run();
      s.view->enter_game(true);
      Json arts = Json::object();
      for (const char* id : c.arts) arts[id] = Json{{"level", 1}, {"pro", 0}};
      s.game->run_state()["arts"] = arts;
      s.start_bandit();
      CombatScreen* cs = s.combat();
      const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height()) + " " + c.name;
      ASSERT_TRUE(s.run_until([&] { return cs->fight().manual_turn(); }, 10.0)) << at;
      gui::settle();
      // Keyed by object name, so two snapshots compare button by button. The player's card is
      // included because growing buttons would push it out of place.
      auto places = [&] {
        std::map<QString, QRectF> out;
        for (const auto& b : cs->move_btns()) out[b->objectName()] = yc::kit::CanvasView::canvas_rect(b);
        out[QStringLiteral("CombatPlayer")] =
            yc::kit::CanvasView::canvas_rect(s.find<QWidget>(QStringLiteral("CombatPlayer")));
        return out;
      };
      const auto before = places();
      for (const auto& [name, r] : before) EXPECT_GE(r.height(), 84) << at << " " << name.toStdString();
      // The moves share rows as far as their captions allow: two moves in one row, five in two.
      std::set<double> rows;
      // Buttons in one row share their top edge, so the number of different tops is the number of
      // rows.
      for (const auto& b : cs->move_btns()) rows.insert(yc::kit::CanvasView::canvas_rect(b).top());
      EXPECT_EQ(rows.size(), c.arts.size() == 1 ? 1u : 2u) << at;
      // Button 1 has to be lipi in both cases, because the wait below looks up the cooldown under
      // that id.
      s.tap(cs->move_btns()[1]);
      // Both conditions matter: the cooldown proves that the move was made, and the player's turn
      // brings the buttons back to the state of the first snapshot.
      ASSERT_TRUE(s.run_until([&] { return cs->cd().count("lipi") && cs->fight().manual_turn(); }, 20.0)) << at;
      gui::settle();
      EXPECT_TRUE(cs->move_btns()[1]->text().contains(QStringLiteral("(CD"))) << at;
      EXPECT_EQ(places(), before) << at << ": a button moved or changed its size";
      // The cooldown mark changes the caption while the button keeps its width, so the text as it
      // now stands still has to fit.
      for (const auto& b : cs->move_btns())
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()))
            << at << ": 「" << b->text().toStdString() << "」 cut";
    }
  }
}

// The player's numbers rise inside the player's card, never over the battle log above it; a
// foe's rise over its card as before.
TEST(CombatScreen, ThePlayersFloatingNumbersStayOffTheLog) {
  for (const QSize size : {QSize(540, 960), QSize(1080, 2400), QSize(1280, 720), QSize(1200, 1600)}) {
    shell::Options o;
    o.window = size;
    Fight s(o);
    s.new_run();
    s.view->enter_game(true);
    s.start_bandit();
    CombatScreen* c = s.combat();
    gui::settle();
    // Raised only after the fight is laid out, so that the setup passes without waiting for
    // animations.
    gui::ui().set_dur_scale(1.0);
    // The four looks of a number: plain, heavy, critical and healing. They are held by QPointer
    // because each may delete itself when its flight is over, which turns the pointer null.
    QPointer<yc::kit::FxText> shown[] = {
        c->_float_damage(yc::rules::PLAYER, 9, false), c->_float_damage(yc::rules::PLAYER, 60, false, true),
        c->_float_damage(yc::rules::PLAYER, 61, true), c->_float_heal(yc::rules::PLAYER, 7)};
    const QRectF log = yc::kit::CanvasView::canvas_rect(s.find<QWidget>(QStringLiteral("CombatLogCard")));
    const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
    // Twelve looks, from 0 to 1100 ms, follow the numbers along their way; a single look could
    // miss the moment one crosses the log.
    for (int ms = 0; ms <= 1100; ms += 100) {
      for (const auto& t : shown)
        if (t) {
          // The bounds are mapped to the scene, so a number's movement and scale count, and both
          // rectangles are compared in the same coordinates.
          EXPECT_FALSE(t->mapRectToScene(t->boundingRect()).intersects(log))
              << at << " " << ms << " ms: 「" << t->text().toStdString() << "」";
        }
      gui::wait_ms(100);
    }
    gui::ui().set_dur_scale(0.0);
  }
}

}  // namespace yc::test
