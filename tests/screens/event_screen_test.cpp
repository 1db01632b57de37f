// The event overlay in a whole window: events opened by the rules engine, options taken by
// finger, their results, the fight hand-off, the gates of options, follow-on beats and Back.
#include <gtest/gtest.h>

#include <QDir>

#include "game/game_state_events.h"
#include "root_fixture.h"
#include "screens/combat_screen.h"
#include "screens/event_screen.h"
#include "util/log.h"

#ifndef YC_GALLERY_DIR
// A build may set its own directory. The value has to be a string literal, because the tests join
// it to file names such as "/event_result_540x960.png" by literal concatenation inside
// QStringLiteral.
#define YC_GALLERY_DIR "gallery"
#endif

namespace yc::test {

namespace {

using yc::EventScreen;
using yc::Json;

// Shortcuts over the shared shell for reaching the event overlay and the run's counters. The
// overlay is looked up again on each call, and the cast is unchecked, so it relies on the screen
// registered as "event" being an EventScreen.
struct Story : shell::Shell {
  EventScreen* event() const { return static_cast<EventScreen*>(view->screen(QStringLiteral("event"))); }
  // Goes through the rules engine, where the other tests call the view's EventScreen_open
  // themselves. The log capture lives to the end of the function, so it also covers whatever is
  // logged while the window settles.
  void open(const Json& ev) {
    yc::util::LogCapture quiet;
    game->events().open_event(ev);
    gui::settle();
  }
  int64_t fights() const { return yc::util::get_int(yc::util::get_map(game->run_state(), "stats"), "fights"); }
  // Reads the label from the button's "option_text" property. The index is not checked, so a test
  // asserts the number of buttons first.
  QString option_text(size_t i) const { return event()->option_btns()[i]->property("option_text").toString(); }
};

// Builds one option as an event table holds it. Without a hint the key is left out altogether
// rather than set to null, and the screen then words the unmet condition itself.
Json option(const char* text, Json cond, Json effects, const char* hint = nullptr) {
  Json o = {{"text", text}, {"cond", std::move(cond)}, {"effects", std::move(effects)}};
  if (hint) o["hint"] = hint;
  return o;
}

}  // namespace

TEST(EventScreen, AnEventFromTheRulesEngineIsTypedChosenAndClosed) {
  Story s;
  s.new_run();
  s.view->enter_game(true);
  s.game->run_state()["pos"] = "qingzhou";
  s.open(shell::catalogue().event("m1_prologue"));
  EventScreen* e = s.event();
  ASSERT_EQ(s.view->cur_overlay(), e);
  EXPECT_EQ(yc::util::get_str(e->ev(), "id"), "m1_prologue");
  // The fatal check on the next line guards text[0], which is read right after it.
  const Json& text = yc::util::get_list(e->ev(), "text");
  ASSERT_FALSE(text.empty());
  EXPECT_TRUE(e->prose_typed().startsWith(QString::fromStdString(yc::util::to_text(text[0]))))
      << "with effects off the prose stands at once";
  ASSERT_EQ(e->option_btns().size(), 2u);
  EXPECT_TRUE(e->option_btns()[0]->isEnabled());
  EXPECT_FALSE(e->result_card()->isVisible());

  // Taken before the tap, since the effects are applied as soon as the option is chosen.
  const int64_t money = s.game->player_money();
  s.tap(e->option_btns()[0]);
  // (The overlay may already have left by itself: the card is judged on its own.)
  EXPECT_FALSE(e->result_card()->isHidden());
  EXPECT_TRUE(e->result()->text().startsWith(QStringLiteral("· "))) << e->result()->text().toStdString();
  EXPECT_NE(s.game->player_money(), money) << "the option's effects were applied";
  EXPECT_EQ(yc::util::get_int(yc::util::get_map(s.game->run_state(), "stats"), "choices"), 1);
  // The chosen option's own words are appended to the prose, so they must be the last thing in it.
  EXPECT_TRUE(e->prose_typed().endsWith(QString::fromStdString(yc::util::get_str(yc::util::get_list(e->ev(),
                                                                                                    "options")[0],
                                                                                 "text"))));
  ASSERT_TRUE(e->_hold_btn());
  QDir().mkpath(QStringLiteral(YC_GALLERY_DIR));
  s.view->save_png(QStringLiteral(YC_GALLERY_DIR "/event_result_540x960.png"));
  // The handler is called directly with the second option, which no button state can block. The
  // count staying at 1 shows that the handler itself turns a second choice away.
  e->_on_option(yc::util::get_list(e->ev(), "options")[1], 1);
  EXPECT_EQ(yc::util::get_int(yc::util::get_map(s.game->run_state(), "stats"), "choices"), 1) << "one choice per event";
  // With effects off the overlay leaves by itself a frame later, and no beat follows.
  ASSERT_TRUE(gui::wait_until([&] { return s.view->cur_overlay() != e; }));
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("main"));
  EXPECT_EQ(e->chain_depth(), 0);
}

TEST(EventScreen, OptionsThatCannotBeTakenShowTheirHints) {
  Story s;
  s.new_run();
  s.view->enter_game(true);
  s.game->run_state()["tutorial_done"] = true;
  // Ordinary points and reserve are both emptied, so nothing is left to pay the 1 point the last
  // option's fight costs.
  s.game->run_state()["ap"] = 0;
  s.game->run_state()["reserve"] = 0;
  // Conditions come in both accepted shapes, one flat list and a list of lists. Json::array is
  // spelled out because a braced list made only of pairs that start with a string would turn into
  // an object.
  const Json ev = {
      {"id", "gate_test"},
      {"name", "<b>关</b>卡"},
      {"chain", "试炼"},
      {"text", {"门前立着一块石碑。<i>字迹</i>斑驳。"}},
      {"options",
       {option("掏钱", Json::array({"money", 99999}), Json::array({Json::array({"money", 5})})),
        option("凭修为", Json::array({Json::array({"level", 30})}), Json::array()),
        option("出示信物", Json::array({"item", "xuming", 1}), Json::array()),
        option("两样都要", Json::array({Json::array({"money", 99999}), Json::array({"level", 1})}), Json::array()),
        option("凭旧交", Json::array({"flag", "no_such_flag", 1}), Json::array(), "需与玄机子有旧"),
        option("硬闯", Json::array(), Json::array({Json::array({"money", 50}), Json::array({"combat", "bandit"})}))}}};
  s.view->EventScreen_open(ev);
  gui::settle();
  EventScreen* e = s.event();
  ASSERT_EQ(e->option_btns().size(), 6u);
  // A single condition names what is missing, in either shape. Two together give only the general
  // 条件未足, and an option's own hint replaces the generated words. The last option has no condition
  // at all: its gate comes from the combat among its effects.
  const char* want[] = {"掏钱（需银两 99999）", "凭修为（需 30 级）",       "出示信物（需带上「续命丹」）",
                        "两样都要（条件未足）", "凭旧交（需与玄机子有旧）", "硬闯（此战需 1 点行动点）"};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(s.option_text(i), QString::fromUtf8(want[i]));
    EXPECT_FALSE(e->option_btns()[i]->isEnabled()) << want[i];
    EXPECT_TRUE(e->option_btns()[i]->toolTip().startsWith(QStringLiteral("尚未满足："))) << want[i];
  }
  // Markup in an event's text must reach the label escaped, so that it is shown as written instead
  // of styling the prose.
  EXPECT_TRUE(e->prose()->text().contains(QStringLiteral("&lt;i&gt;字迹&lt;/i&gt;")));
  // The refused option lists 50 silver ahead of its combat. Had the effects run in order before
  // the points were checked, the purse would be 50 fuller here.
  const int64_t money = s.game->player_money();
  s.tap(e->option_btns()[5]);
  EXPECT_FALSE(e->chosen());
  // Taken straight (as the self-check may), the unaffordable fight is refused before its rewards.
  e->_on_option(yc::util::get_list(ev, "options")[5], 5);
  EXPECT_FALSE(e->chosen());
  EXPECT_EQ(s.game->player_money(), money);
  EXPECT_EQ(s.toast().text(), QStringLiteral("行动点不足：此战需 1 点。"));
  EXPECT_GE(s.heard.count("error"), 1);
  QDir().mkpath(QStringLiteral(YC_GALLERY_DIR));
  ASSERT_TRUE(s.view->save_png(QStringLiteral(YC_GALLERY_DIR "/event_gates_540x960.png")));
}

TEST(EventScreen, AChosenFightIsHandedOverOnTheNextFrame) {
  Story s;
  s.new_run();
  s.view->enter_game(true);
  const Json ev = {{"id", "road_test"},
                   {"name", "山道"},
                   {"text", {"林间窜出一个汉子。"}},
                   {"options", {option("拔刀", Json::array(), Json::array({Json::array({"combat", "bandit"})}))}}};
  s.view->EventScreen_open(ev);
  gui::settle();
  s.tap(s.event()->option_btns()[0]);
  EXPECT_EQ(s.event()->_hold_btn(), nullptr) << "no hold row before a fight";
  // The tap only schedules the fight, so the counter has to be waited for before the overlay is
  // compared.
  ASSERT_TRUE(gui::wait_until([&] { return s.fights() == 1; }));
  EXPECT_EQ(s.view->cur_overlay(), s.view->screen(QStringLiteral("combat")));
  auto* c = static_cast<yc::CombatScreen*>(s.view->cur_overlay());
  // The context tells the combat screen that an event started the fight, and the enemy id is the
  // one named in the option's effect.
  EXPECT_EQ(yc::util::get_str(c->context(), "type"), "event");
  EXPECT_EQ(yc::util::get_str(c->context(), "enemy_id"), "bandit");
}

TEST(EventScreen, BackWhileAFightWaitsDropsTheFight) {
  Story s;
  s.new_run();
  s.view->enter_game(true);
  gui::ui().set_dur_scale(0.5);  // the pause before the fight: 0.8 s
  const Json ev = {{"id", "road_test"},
                   {"name", "山道"},
                   {"text", Json::array()},
                   {"options", {option("拔刀", Json::array(), Json::array({Json::array({"combat", "bandit"})}))}}};
  s.view->EventScreen_open(ev);
  gui::settle();
  // Called directly, so the test does not depend on the option's button being up yet.
  s.event()->_on_option(yc::util::get_list(ev, "options")[0], 0);
  s.view->on_android_back();
  s.tap(s.button(QStringLiteral("暂且离开")));
  EXPECT_EQ(s.view->cur_overlay(), nullptr);
  // Waits 1.2 s, well past the 0.8 s pause, so a fight that was still pending would have started
  // by now.
  gui::wait_ms(1200);
  EXPECT_EQ(s.fights(), 0);
  EXPECT_EQ(s.view->cur_overlay(), nullptr);
  gui::ui().set_dur_scale(0.0);
}

TEST(EventScreen, AChainStopsAtItsSeventhBeatAndTheNextEventStartsAfresh) {
  Story s;
  s.new_run();
  s.view->enter_game(true);
  // At scale 0 the overlay moves on by itself a frame after a choice. At full scale it holds long
  // enough for the test to drive each step.
  gui::ui().set_dur_scale(1.0);
  auto beat = [](int n) {
    return Json{{"id", "beat_" + std::to_string(n)},
                {"name", "第" + std::to_string(n) + "折"},
                {"text", Json::array()},
                {"options", {option("听下去", Json::array(), Json::array())}}};
  };
  s.open(beat(0));
  // Round n finds beat n-1 open and queues beat n. Round 1 goes from beat_0 to beat_1; in round 7
  // beat_6 is the seventh beat shown, so beat_7 is queued but never opened.
  for (int n = 1; n <= 7; ++n) {
    EventScreen* e = s.event();
    ASSERT_EQ(s.view->cur_overlay(), e) << n;
    // This also catches a double advance, which would leave the wrong beat, or none, open for the
    // next round.
    ASSERT_EQ(yc::util::get_str(e->ev(), "id"), "beat_" + std::to_string(n - 1));
    e->_on_option(yc::util::get_list(e->ev(), "options")[0], 0);
    e->set_next_ev(beat(n));
    e->_advance();
    e->_advance();  // a second advance of the same beat does nothing
    gui::settle();
  }
  EXPECT_EQ(s.view->cur_overlay(), nullptr) << "the seventh beat closes even with one more waiting";
  EXPECT_EQ(s.event()->chain_depth(), 0);
  s.open(beat(9));
  EXPECT_EQ(s.event()->chain_depth(), 0);
  EXPECT_EQ(s.view->cur_overlay(), s.event());
  gui::ui().set_dur_scale(0.0);
}

TEST(EventScreen, TypingPausesAtPunctuationAndCannotBeSkipped) {
  Story s;
  s.new_run();
  s.view->enter_game(true);
  // A small scale keeps the typing real but quick; at 0 the prose would stand at once.
  gui::ui().set_dur_scale(0.1);
  s.view->EventScreen_open({{"id", "slow"},
                            {"name", "夜话"},
                            {"text", {"风起，云涌……"}},
                            {"options", {option("听着", Json::array(), Json::array())}}});
  EventScreen* e = s.event();
  EXPECT_TRUE(e->option_btns().empty());
  // The whole prose is 7 characters and 2 line breaks, 9 in all, so fewer than 8 means the typing
  // is still under way. The options stay away until it ends.
  EXPECT_LT(e->prose_typed().size(), 8);
  ASSERT_TRUE(gui::wait_until([&] { return !e->option_btns().empty(); }));
  EXPECT_EQ(e->prose_typed(), QStringLiteral("风起，云涌……\n\n"));
  EXPECT_GE(s.heard.count("text"), 6) << "every character but the line breaks";
  gui::ui().set_dur_scale(0.0);
}

// What an option takes away is drawn in the colour of losses, what it gives in the card's own; the
// demon sect's standing falling is good news, its rising a loss.
TEST(EventScreen, LossesAreDrawnApartFromGains) {
  struct Case {
    const char* line;
    bool loss;
  } cases[] = {{"银两 -20。", true},
               {"银两 +20。", false},
               {"失去「铁剑」×1。", true},
               {"获得「铁剑」×1。", false},
               {"庄家使了诈，你输了 5 两。", true},
               {"手气正旺，赢了 5 两银子的彩头。", false},
               {"魔教势力 -3。", false},
               {"魔教势力 +5。", true},
               {"百姓安定 +2。", false},
               {"百姓安定 -2。", true}};
  for (const Case& c : cases) EXPECT_EQ(EventScreen::is_loss(QString::fromUtf8(c.line)), c.loss) << c.line;

  Story s;
  s.new_run();
  s.view->enter_game(true);
  // Gives the purse something to lose before the option takes its 20.
  s.game->add_money(100);
  s.open(Json{{"id", "t_loss"},
              {"name", "试手"},
              {"text", {"一局定输赢。"}},
              {"options", {option("押上", Json::array(), {{"money", -20}, {"item", "huiqi", 1}})}}});
  EventScreen* e = s.event();
  s.tap(e->option_btns()[0]);
  const QString html = e->result()->text();
  // HexRgb gives the "#rrggbb" form, which is how the colour is looked for in the label's HTML.
  const QString red = gui::ui().c("error").name(QColor::HexRgb);
  const int at_loss = html.indexOf(QStringLiteral("银两 -20"));
  const int at_gain = html.indexOf(QStringLiteral("获得"));
  // Both positions must be found before the slices below, since lastIndexOf reads a start of -1 as
  // the end of the string.
  ASSERT_GE(at_loss, 0) << html.toStdString();
  ASSERT_GE(at_gain, 0) << html.toStdString();
  // Cuts from the line's own bullet up to its words, the stretch where its colour must stand.
  // Starting at the nearest bullet keeps the red of the loss from being counted against the gain.
  const QString loss_line = html.mid(html.lastIndexOf(QStringLiteral("· "), at_loss),
                                     at_loss - html.lastIndexOf(QStringLiteral("· "), at_loss));
  const QString gain_line = html.mid(html.lastIndexOf(QStringLiteral("· "), at_gain),
                                     at_gain - html.lastIndexOf(QStringLiteral("· "), at_gain));
  EXPECT_TRUE(loss_line.contains(red)) << html.toStdString();
  EXPECT_FALSE(gain_line.contains(red)) << html.toStdString();
}

}  // namespace yc::test
