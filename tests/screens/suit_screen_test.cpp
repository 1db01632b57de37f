// The 随身 overlay in a whole window: recruiting and raising a companion, the home compound,
// feeding the pet, the codex's sections, and the daily challenge and the endless trial fought
// through the combat overlay.
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>

#include "game/game_state_companions.h"
#include "game/game_state_home.h"
#include "game/game_state_pet.h"
#include "game/game_state_trials.h"
#include "kit/widgets.h"
#include "root_fixture.h"
#include "screens/combat_screen.h"
#include "screens/event_screen.h"
#include "screens/suit_screen.h"
#include "util/log.h"

namespace yc::test {

namespace {

using yc::Json;
using yc::util::get_int;
using yc::util::get_str;

// A shell with a run already entered, plus helpers that look things up by card and by text. The
// base is complete before this constructor runs, so the game and the view can be used in it.
struct Suit : shell::Shell {
  Suit() {
    new_run();
    game->skip_tutorial();
    view->enter_game(true);
    gui::settle();
  }
  yc::SuitScreen* suit() const { return qobject_cast<yc::SuitScreen*>(view->screen(QStringLiteral("suit"))); }
  yc::CombatScreen* combat() const { return static_cast<yc::CombatScreen*>(view->screen(QStringLiteral("combat"))); }
  // The settle between opening and tapping lets the overlay lay itself out before its tab button
  // is looked for. Tab names are Chinese and so go through UTF-8.
  void open(const char* tab) {
    view->SuitScreen_open();
    gui::settle();
    tap(find(QStringLiteral("Tab_") + QString::fromUtf8(tab)));
  }
  // A button by its text inside a named card, scrolled into view as a player would.
  QAbstractButton* in(const QString& card, const QString& text) const {
    // A missing card, a missing button and a hidden one all give null. A test that expects null
    // therefore cannot tell them apart.
    QWidget* c = find(card);
    if (!c) return nullptr;
    for (QAbstractButton* b : c->findChildren<QAbstractButton*>())
      if (b->text() == text && b->isVisible()) {
        // Scrolls before returning and settles afterwards, so a tap that follows lands where the
        // button has come to rest.
        if (auto* sc = find<QScrollArea>(QStringLiteral("ListScroll"))) sc->ensureWidgetVisible(b);
        gui::settle();
        return b;
      }
    return nullptr;
  }
  // Unlike the button search, this does not ask whether the label is visible; the marker stands
  // for a missing card or label.
  QString text_in(const QString& card, const char* name) const {
    QWidget* c = find(card);
    auto* l = c ? c->findChild<QLabel*>(QLatin1String(name)) : nullptr;
    return l ? l->text() : QStringLiteral("<none>");
  }
  // Wins the fight on screen: the foe is left a single point and no bite, and auto battle finishes it.
  void win_fight() {
    yc::CombatScreen* c = combat();
    ASSERT_EQ(view->cur_overlay(), c) << "the fight took the overlay's place";
    for (auto& e : c->enemies()) {
      e.hp = 1;
      e.atk = 0;
    }
    tap(c->auto_btn());
    // Drives the fight by hand at 60 ticks a second for at most 60 seconds of fight time, about
    // 3600 ticks, so a fight that never ends fails the check below instead of hanging. Handling
    // events after each tick lets the overlay change as soon as the fight is over.
    for (double t = 0; t < 60 && view->cur_overlay() == c; t += 1.0 / 60) {
      c->fight().tick(1.0 / 60);
      QCoreApplication::processEvents();
    }
    gui::settle();
    ASSERT_NE(view->cur_overlay(), c) << "the fight was handed back";
  }
};

}  // namespace

TEST(SuitScreen, ACompanionIsRecruitedAndRaisedAtTheGivenCosts) {
  Suit s;
  s.open("伙伴");
  const QString card = QStringLiteral("Comp_a_qiao");
  EXPECT_FALSE(s.in(card, QStringLiteral("相 邀"))) << "not yet befriended";
  s.game->run_state()["flags"]["comp_aqiao"] = 1;
  // The flag was written directly, so the page has to be told to redraw before the invitation can
  // appear.
  s.suit()->refresh();
  gui::settle();
  s.tap(s.in(card, QStringLiteral("相 邀")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("伙伴加入"));
  EXPECT_EQ(s.game->companions().companion_lv("a_qiao"), 1);
  EXPECT_EQ(get_str(s.game->run_state(), "companion"), "a_qiao") << "the first recruit travels along";
  EXPECT_EQ(s.text_in(card, "UpCost"), QStringLiteral("升阶：银两 270 · 「紫竹」×1"));

  s.tap(s.in(card, QStringLiteral("升 阶")));
  EXPECT_TRUE(s.toast().text().startsWith(QStringLiteral("银两不足"))) << s.toast().text().toStdString();
  EXPECT_EQ(s.game->companions().companion_lv("a_qiao"), 1);

  // Adds the difference to 1000, so the purse is exact whatever the run started with: 1000 − 270
  // leaves 730, and one of the two 紫竹 is used. The next step then costs 390.
  s.game->add_money(1000 - s.game->player_money());
  s.game->add_item("zizhu", 2);
  s.suit()->refresh();
  gui::settle();
  s.tap(s.in(card, QStringLiteral("升 阶")));
  EXPECT_EQ(s.game->companions().companion_lv("a_qiao"), 2);
  EXPECT_EQ(s.game->player_money(), 730);
  EXPECT_EQ(s.game->count_item("zizhu"), 1);
  EXPECT_EQ(s.toast().text(), QStringLiteral("阿乔 助战精进")) << "the rules engine's toast stands";
  EXPECT_EQ(s.text_in(card, "UpCost"), QStringLiteral("升阶：银两 390 · 「紫竹」×1"));

  s.tap(s.in(card, QStringLiteral("谈 心")));
  EXPECT_TRUE(s.find(QStringLiteral("TalkPanel"))) << "the talk panel came up";
}

TEST(SuitScreen, TheHomePageLodgesACompanionAndServesBreakfastOnce) {
  Suit s;
  s.open("别院");
  EXPECT_TRUE(s.button(QStringLiteral("用 早 饭")));
  s.game->run_state()["flags"]["comp_aqiao"] = 1;
  s.game->companions().companion_recruit("a_qiao");
  gui::settle();
  s.tap(s.button(QStringLiteral("请 他 住 下")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("别院多了一副碗筷"));
  EXPECT_TRUE(s.game->home().home_is_lodged("a_qiao"));
  // Read after the lodging, so the difference below is breakfast alone: 40 plus 18 for the one
  // lodger, 58 in all.
  const int64_t money = s.game->player_money();
  s.tap(s.button(QStringLiteral("用 早 饭")));
  EXPECT_EQ(s.game->player_money(), money + 40 + 18) << "the base and one lodger's share";
  EXPECT_FALSE(s.button(QStringLiteral("用 早 饭")) && s.button(QStringLiteral("用 早 饭"))->isVisible());
  s.tap(s.in(QStringLiteral("Room_shufang"), QStringLiteral("营 建")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("材料不足：需要「云锦」×1"));
  EXPECT_EQ(s.game->home().home_level("shufang"), 0);
}

// Two lodgers are needed here: one scene is played to its end while the other must stay ready,
// which shows that scenes do not run on into each other.
TEST(SuitScreen, TheHomePageShowsTheLodgingTextsAndAMorningSceneEndsWithItsChoice) {
  Suit s;
  s.game->run_state()["flags"]["comp_aqiao"] = 1;
  s.game->run_state()["flags"]["comp_tuoba"] = 1;
  s.game->companions().companion_recruit("a_qiao");
  s.game->companions().companion_recruit("tuoba_lin");
  s.game->home().home_lodge("a_qiao");
  s.game->home().home_lodge("tuoba_lin");
  s.open("别院");
  QStringList texts;
  for (QLabel* l : s.suit()->findChildren<QLabel*>()) texts << l->text();
  // Searches for a part of a label, since a rule text may share its label with other words. The
  // labels were collected once, before the scene opens.
  const auto shows = [&texts](const std::string& t) {
    const QString want = QString::fromStdString(t);
    for (const QString& x : texts)
      if (x.contains(want)) return true;
    return false;
  };
  const Json& rules = s.game->data().table("HOME_LODGE");
  for (const char* key : {"desc", "slot_desc", "perk_desc", "ev_perk_desc"})
    EXPECT_TRUE(shows(get_str(rules, key))) << key;
  EXPECT_TRUE(shows("入住名额 2 位\u3000·\u3000" + get_str(rules, "slot_desc")));

  s.tap(s.button(QStringLiteral("说 说 话")));
  gui::settle();
  auto* e = static_cast<yc::EventScreen*>(s.view->screen(QStringLiteral("event")));
  ASSERT_EQ(s.view->cur_overlay(), e);
  EXPECT_EQ(get_str(e->ev(), "id"), "hy_aqiao");
  EXPECT_EQ(get_str(e->ev(), "node"), "home");
  ASSERT_EQ(e->option_btns().size(), 3u);
  s.tap(e->option_btns()[0]);
  // Waits for the overlay to change instead of settling once, because the scene need not close
  // within the tap itself.
  ASSERT_TRUE(gui::wait_until([&] { return s.view->cur_overlay() != e; })) << "no other scene follows";
  EXPECT_TRUE(s.game->home().home_event_done("a_qiao"));
  EXPECT_TRUE(s.game->home().home_event_ready("tuoba_lin")) << "her scene waits for the home page";
  bool logged = false;
  // The log is searched as a whole, so the test does not depend on where the entry stands among
  // others.
  for (const Json& l : yc::util::get_list(s.game->run_state(), "log"))
    logged = logged || yc::util::to_text(l) == "〔别院·a_qiao〕晨课·阿乔";
  EXPECT_TRUE(logged);
}

TEST(SuitScreen, FeedingThePetThreeTimesRaisesItToLevelTwo) {
  Suit s;
  s.open("灵兽");
  s.tap(s.in(QStringLiteral("Pet_xuetuan"), QStringLiteral("收 下")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("灵兽随你同行"));
  ASSERT_TRUE(s.game->pet().pet_owned());
  s.tap(s.button(QStringLiteral("喂 它")));
  EXPECT_TRUE(s.toast().text().startsWith(QStringLiteral("没有这东西：先去弄一份"))) << s.toast().text().toStdString();
  s.game->add_item("zizhu", 3);
  s.suit()->refresh();
  gui::settle();
  // The button is looked up anew on each round, and three feedings together bring the pet to level
  // 2.
  for (int i = 0; i < 3; ++i) s.tap(s.button(QStringLiteral("喂 它")));
  EXPECT_EQ(s.game->pet().pet_lv(), 2);
  EXPECT_EQ(s.toast().text(), QStringLiteral("它长了一岁，眼睛更亮了。"));
  EXPECT_EQ(s.text_in(QStringLiteral("PetCard"), "PetLevel"), QStringLiteral("第 2 阶"));
  EXPECT_EQ(s.text_in(QStringLiteral("PetCard"), "PetFull"), QStringLiteral("饱食 100 / 100"));
}

TEST(SuitScreen, TheCodexListsItsSectionsInOrderAndItsLongListScrolls) {
  Suit s;
  s.open("图鉴");
  QStringList order;
  // Takes direct children only, so widgets nested inside a section are not counted. The order is
  // that of the parent's child list, and mid(6) cuts off the six characters of Codex_.
  for (QWidget* w : s.suit()->list_box()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w->objectName().startsWith(QStringLiteral("Codex_")) && w->isVisible()) order << w->objectName().mid(6);
  EXPECT_EQ(order, (QStringList{"武学", "物品", "人物", "敌人", "结局", "字理"}));
  auto* sc = s.find<QScrollArea>(QStringLiteral("ListScroll"));
  ASSERT_TRUE(sc);
  // Without room to scroll the swipe below would prove nothing, so this is an ASSERT.
  ASSERT_GT(sc->verticalScrollBar()->maximum(), 0);
  const QPointF mid = yc::kit::CanvasView::canvas_rect(sc).center();
  // The finger moves up by 600, which pushes the content up and the scroll value above 0.
  s.finger().swipe(mid, mid - QPointF(0, 600));
  gui::settle();
  EXPECT_GT(sc->verticalScrollBar()->value(), 0);
}

TEST(SuitScreen, TheDailyChallengeAndTwoEndlessFloorsAreFought) {
  // Declared before the shell, so it outlives it and is still in place while the shell is torn
  // down.
  yc::util::LogCapture quiet;
  Suit s;
  s.open("挑战");
  const int64_t ap = s.game->ap();
  s.tap(s.in(QStringLiteral("ChallengeCard"), QStringLiteral("应 战")));
  EXPECT_EQ(s.game->ap(), ap - 1) << "one flat point";
  s.win_fight();
  EXPECT_TRUE(yc::util::get_bool(s.game->trials().challenge_state(), "done"));
  s.open("挑战");
  EXPECT_TRUE(s.find(QStringLiteral("ChallengeDone")));
  // Tapping the finished card must not bring the fight button back.
  s.tap(s.find(QStringLiteral("ChallengeCard")));
  EXPECT_FALSE(s.in(QStringLiteral("ChallengeCard"), QStringLiteral("应 战")));

  // Each win moves the next floor on by one and sets the best to the floor just won: after floor 1
  // the wave is 2 and the best is 1. The tab is opened again each time because the fight took the
  // overlay's place.
  for (int floor = 1; floor <= 2; ++floor) {
    s.open("无尽");
    EXPECT_EQ(s.text_in(QStringLiteral("EndlessCard"), "EndlessWave"), QStringLiteral("当前：第 %1 层").arg(floor));
    s.tap(s.in(QStringLiteral("EndlessCard"), QStringLiteral("闯 一 层")));
    s.win_fight();
    EXPECT_EQ(s.game->trials().endless_wave(), floor + 1);
    EXPECT_EQ(s.game->trials().endless_best(), floor);
  }
  s.open("无尽");
  EXPECT_EQ(s.text_in(QStringLiteral("EndlessCard"), "EndlessWave"), QStringLiteral("当前：第 3 层"));
}

TEST(SuitScreen, WithoutPointsTheChallengeIsRefusedWithTheRegenerationHint) {
  Suit s;
  s.game->run_state()["ap"] = 0;
  // The reserve is emptied along with the points, so the run holds none in either place.
  s.game->run_state()["reserve"] = 0;
  s.open("挑战");
  s.tap(s.in(QStringLiteral("ChallengeCard"), QStringLiteral("应 战")));
  EXPECT_EQ(s.toast().text(), QString::fromStdString("行动力不足：" + s.game->ap_hint()));
  EXPECT_NE(s.view->cur_overlay(), s.combat());
}

TEST(SuitScreen, ARaisedCompanionStopsAtTheTopAndAFullHomeRefusesOneMore) {
  Suit s;
  // Companions are written straight into the run state, which skips befriending and recruiting;
  // only their number and levels matter here.
  for (const char* id : {"a_qiao", "lu", "tie"}) s.game->run_state()["companions"][id] = Json{{"lv", 1}, {"pro", 0}};
  // Level 5 is the top: the page then offers neither the button nor a cost line.
  s.game->run_state()["companions"]["a_qiao"]["lv"] = 5;
  s.game->run_state()["companion"] = "a_qiao";
  s.open("伙伴");
  EXPECT_FALSE(s.in(QStringLiteral("Comp_a_qiao"), QStringLiteral("升 阶")));
  EXPECT_EQ(s.text_in(QStringLiteral("Comp_a_qiao"), "UpCost"), QStringLiteral("<none>"));
  EXPECT_TRUE(s.in(QStringLiteral("Comp_lu"), QStringLiteral("请 他 随 行")));
  s.tap(s.in(QStringLiteral("Comp_lu"), QStringLiteral("请 他 随 行")));
  EXPECT_EQ(get_str(s.game->run_state(), "companion"), "lu");

  s.open("别院");
  const int64_t slots = s.game->home().home_slots();
  ASSERT_EQ(slots, 2);
  // Three companions for two places: the first two taps lodge one each, the third is refused. The
  // toast read next is therefore the refusal, and the number lodged stays at 2.
  for (int i = 0; i < 3; ++i) s.tap(s.button(QStringLiteral("请 他 住 下")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("别院住不下了：名额 2 个；把别院营建到总级 6 / 12 各添一个位置"));
  EXPECT_EQ(static_cast<int64_t>(s.game->home().home_lodged().size()), slots);
}

}  // namespace yc::test
