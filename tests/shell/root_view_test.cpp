// The root view as the player meets it: start-up, switching tabs and overlays, events and
// fights, the tutorial guide, the theme switch and the return to title.
#include <gtest/gtest.h>

#include <functional>

#include <QFile>

#include "audio/settings.h"
#include "game/game_state_combat.h"
#include "game/game_state_hints.h"
#include "game/game_state_items.h"
#include "game/game_state_quests.h"
#include "game/game_state_save.h"
#include "game/game_state_story.h"
#include "kit/widgets.h"
#include "root_fixture.h"
#include "screens/settings_screen.h"
#include "screens/suit_screen.h"
#include "selfcheck/selfcheck.h"

namespace yc::test {

using shell::Shell;

namespace {

QString nav_text(Shell& s, const char* id) { return s.view->nav_btn(QString::fromLatin1(id))->text(); }

// With no overlay open this gives an empty string, so a comparison with an expected id fails
// plainly instead of reading through a null pointer.
QString overlay_id(Shell& s) { return s.view->cur_overlay() ? s.view->cur_overlay()->screen_id() : QString(); }

}  // namespace

TEST(RootStart, TitleShowsWithChromeHiddenAndContentBetweenTheInsets) {
  Shell s;
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("title"));
  EXPECT_EQ(s.view->cur_overlay(), nullptr);
  EXPECT_TRUE(s.view->chrome()->isHidden());
  EXPECT_TRUE(s.view->screen(QStringLiteral("title"))->isVisible());
  EXPECT_EQ(s.view->modal(), nullptr) << "terms accepted earlier: no modal";
  // Below the toast's lane, down to the foot of the window.
  const double lane = yc::ToastLine::HEIGHT;
  // With the chrome hidden neither the top bar nor the navigation takes room, so the toast's lane
  // is the only strip cut off: the content starts at the lane's height and is that much shorter
  // than the canvas.
  EXPECT_EQ(yc::kit::CanvasView::canvas_rect(s.view->content()),
            QRectF(0, lane, s.view->canvas_size().width(), s.view->canvas_size().height() - lane));
  // Every screen exists once, named for the self-check, in registry order.
  const char* order[] = {"title", "main",   "martial", "character", "bag",  "sect",   "event",     "combat",
                         "map",   "growth", "suit",    "settings",  "help", "ending", "chronicle", "quest"};
  // The loop below indexes the registry by position, so a wrong count has to stop the test here.
  // Adding a screen means adding its id to the list at the same position.
  ASSERT_EQ(s.view->tab_screens().size(), std::size(order));
  for (size_t i = 0; i < std::size(order); ++i) {
    const auto& [id, screen] = s.view->tab_screens()[i];
    EXPECT_EQ(id, QString::fromLatin1(order[i]));
    // The first six entries, title to sect, are tabs and carry the prefix "Scr_"; from index 6,
    // event, the screens are overlays and carry "Ov_". An id that moves across that border changes
    // its object name as well.
    EXPECT_EQ(screen->objectName(), (i < 6 ? QStringLiteral("Scr_") : QStringLiteral("Ov_")) + id);
  }
  EXPECT_TRUE(yc::selfcheck::offers(s.view.get(), "show_tab"));
  EXPECT_TRUE(yc::selfcheck::offers(s.view.get(), "open_quest"));
}

TEST(RootStart, SavedMuteAndThemeApplyBeforeTheTitleShows) {
  shell::Options o;
  // The start is held back so that the settings file can be written first; the values are expected
  // to be in force as soon as start() returns.
  o.start = false;
  Shell s(o);
  QFile f(yc::AudioSys::settings_file());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(R"({"theme": "yexing", "muted": true, "music": 0.4})");
  // Closing flushes the buffered text to disk. Without it start() could read an empty or partial
  // file.
  f.close();
  s.start();
  EXPECT_EQ(gui::ui().current(), "yexing");
  EXPECT_TRUE(yc::util::get_bool(s.game->settings(), "muted"));
  EXPECT_FALSE(s.audio->bgm_player(s.audio->bgm_idx())->playing()) << "no music on the title";
}

TEST(RootStart, ContentWarningsAreReportedInAnErrorToast) {
  // Two fights with foes the catalogue lacks: two warnings of the start-up report.
  const std::unique_ptr<yc::Data> data = shell::catalogue_edited([](yc::Json& t) {
    // Both effects go into the first option of the first event. Each is an array of the effect's
    // kind and its argument, here a foe's id that has no entry to match.
    yc::Json& effects = t["EVENTS"][0]["options"][0]["effects"];
    effects.push_back(yc::Json::array({"combat", "phantom"}));
    effects.push_back(yc::Json::array({"combat", "wraith"}));
  });
  // The options hold only a bare pointer to the edited catalogue. The catalogue is declared before
  // the shell, so it is destroyed after it and outlives everything that reads it.
  shell::Options o;
  o.start = false;
  o.data = data.get();
  Shell s(o);
  // The warnings are already counted before start(); starting only reports them. The toast's
  // number is this count, so a different count would make the text below fail for another reason.
  ASSERT_EQ(s.game->data_warnings().size(), 2u);
  s.start();
  EXPECT_EQ(s.toast().text(), QStringLiteral("内容数据自检发现 2 处问题，详见运行日志"));
  EXPECT_EQ(s.toast().colour(), gui::ui().c("error"));
}

TEST(RootSwitch, NewGameByTheTitleEntersTheHomeTab) {
  Shell s;
  // The name is typed with blanks on both sides and is stored without them, as the check on the
  // player's name shows.
  s.new_game_by_title(QStringLiteral("  沈孤鸿 "));
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("main"));
  EXPECT_FALSE(s.view->chrome()->isHidden());
  EXPECT_TRUE(s.game->started());
  EXPECT_TRUE(s.game->has_save());
  EXPECT_EQ(yc::util::get_str(yc::util::get_map(s.game->run_state(), "player"), "name"), "沈孤鸿");
  EXPECT_EQ(yc::util::get_str(yc::util::get_map(s.game->run_state(), "player"), "origin"), "剑客");
  EXPECT_EQ(nav_text(s, "main"), QStringLiteral("▸ 江湖"));
  EXPECT_EQ(s.heard.count("gong"), 1);
  // The content area sits between the toast's lane below the top bar and the navigation row.
  const QRectF content = yc::kit::CanvasView::canvas_rect(s.view->content());
  EXPECT_EQ(content.top(), 96 + yc::ToastLine::HEIGHT);
  // With no inset the navigation ends 16 above the foot of the window, and the content ends at 132
  // above it. That leaves 116 for the navigation row and whatever gap it keeps to the content.
  EXPECT_EQ(content.bottom(), s.view->canvas_size().height() - 132);
}

TEST(RootSwitch, NavigationMarksTheCurrentTabAndOverlaysReplaceEverything) {
  Shell s;
  s.new_run();
  s.view->enter_game(true);
  s.tap(s.view->nav_btn(QStringLiteral("martial")));
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("martial"));
  EXPECT_EQ(nav_text(s, "martial"), QStringLiteral("▸ 武学"));
  EXPECT_FALSE(s.view->nav_btn(QStringLiteral("martial"))->isEnabled());
  EXPECT_EQ(nav_text(s, "main"), QStringLiteral("江湖"));
  EXPECT_TRUE(s.view->nav_btn(QStringLiteral("main"))->isEnabled());
  // Tapping the current tab's button does nothing.
  s.tap(s.view->nav_btn(QStringLiteral("martial")));
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("martial"));

  // Each row pairs an overlay's id with the member function that opens it and the number of page
  // sounds that opening should make. Settings and help open without a sound.
  struct Opener {
    const char* id;
    void (yc::RootView::*open)();
    int pages;
  };
  const Opener openers[] = {
      {"map", &yc::RootView::open_map, 1},           {"growth", &yc::RootView::open_growth, 1},
      {"quest", &yc::RootView::open_quest, 1},       {"chronicle", &yc::RootView::open_chronicle, 1},
      {"settings", &yc::RootView::open_settings, 0}, {"help", &yc::RootView::open_help, 0}};
  for (const Opener& op : openers) {
    // The sounds heard so far are dropped on each turn, so the count below belongs to this overlay
    // alone and not to the ones opened before it.
    s.heard.played.clear();
    (s.view.get()->*op.open)();
    gui::settle();
    EXPECT_EQ(overlay_id(s), QString::fromLatin1(op.id));
    EXPECT_TRUE(s.view->chrome()->isHidden()) << op.id;
    int visible = 0;
    // All registered screens are counted, tabs included. A result of 1 therefore proves that the
    // martial tab under the overlay was hidden too, and that the previous overlay is gone.
    for (const auto& [id, screen] : s.view->tab_screens()) visible += screen->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 1) << op.id;
    EXPECT_EQ(s.heard.count("page"), op.pages) << op.id;
    EXPECT_EQ(s.view->cur_tab(), QStringLiteral("martial")) << "overlays never change the tab";
    s.view->close_overlay();
    EXPECT_EQ(s.view->cur_tab(), QStringLiteral("martial"));
    EXPECT_EQ(s.view->cur_overlay(), nullptr);
    EXPECT_FALSE(s.view->chrome()->isHidden());
  }
  s.view->SuitScreen_open(QStringLiteral("灵兽"));
  // The cast gives null if the screen registered under this id has another type, so the assertion
  // has to come before the pointer is used.
  auto* suit = qobject_cast<yc::SuitScreen*>(s.view->screen(QStringLiteral("suit")));
  ASSERT_TRUE(suit);
  EXPECT_EQ(suit->tab(), QStringLiteral("灵兽"));
}

TEST(RootSwitch, ClosingAnOverlayReturnsToTheRecordedTab) {
  Shell s;
  s.view->open_settings();
  s.view->close_overlay();
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("title")) << "settings opened from the title return there";
  EXPECT_TRUE(s.view->chrome()->isHidden());
  // An empty tab id stands for a view that has not shown a tab yet. Closing an overlay then has no
  // recorded tab to go back to and has to choose one.
  s.view->set_cur_tab(QString());
  s.view->open_help();
  s.view->close_overlay();
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("main")) << "no tab shown yet: home";
}

TEST(RootSwitch, InsetsPlaceTheBarAndTheNavigation) {
  Shell s;
  s.new_run();
  s.view->enter_game(true);
  // The arguments are the top and the bottom inset. The override alone is not relied on to move
  // anything: apply_safe_insets() is called after every change, before the positions are read.
  s.view->set_safe_override(60, 30);
  s.view->apply_safe_insets();
  const double h = s.view->canvas_size().height();
  EXPECT_EQ(yc::kit::CanvasView::canvas_rect(s.view->top_bar()), QRectF(0, 60, 1080, 96));
  // The bottom inset adds to the usual gap: 30 + 16 = 46 from the foot of the window.
  EXPECT_EQ(yc::kit::CanvasView::canvas_rect(s.view->nav()).bottom(), h - 46);
  // The top inset pushes the content down along with the bar: 60 + 96 = 156, and then comes the
  // toast's lane.
  EXPECT_EQ(yc::kit::CanvasView::canvas_rect(s.view->content()).top(), 156 + yc::ToastLine::HEIGHT);
  s.view->set_safe_override(0.6, 0.6);
  s.view->apply_safe_insets();
  EXPECT_EQ(s.view->safe_top(), 0) << "below one pixel counts as none";
  // After a negative pair the layout is the one without insets: the bar touches the top edge and
  // the navigation keeps only its gap of 16.
  s.view->set_safe_override(-1, -1);
  s.view->apply_safe_insets();
  EXPECT_EQ(yc::kit::CanvasView::canvas_rect(s.view->top_bar()).top(), 0);
  EXPECT_EQ(yc::kit::CanvasView::canvas_rect(s.view->nav()).bottom(), h - 16);
}

TEST(RootEvents, AnEventOverAnotherOverlayBringsItBackButNotOverAFight) {
  Shell s;
  s.new_run();
  s.view->enter_game(true);
  const yc::Json ev = {{"id", "tea_rumor"}, {"name", "茶馆闲话"}, {"text", {"茶客压低了声音。"}}};
  s.view->open_growth();
  s.view->EventScreen_open(ev);
  EXPECT_EQ(overlay_id(s), QStringLiteral("event"));
  EXPECT_EQ(yc::util::get_str(s.game->run_state(), "last_event"), "tea_rumor");
  // The second event opens while the first is still the current overlay. The remembered place must
  // stay growth; if the event overlay itself were remembered, closing would lead back to an event
  // instead of to growth.
  s.view->EventScreen_open({{"id", "beat2"}, {"name", "后话"}});
  EXPECT_EQ(s.view->event_home()->screen_id(), QStringLiteral("growth")) << "a follow-on beat keeps it";
  // Closing opens the remembered overlay again and then forgets it, so a later event cannot return
  // to a stale place.
  s.view->close_event();
  EXPECT_EQ(overlay_id(s), QStringLiteral("growth"));
  EXPECT_EQ(s.view->event_home(), nullptr);

  s.view->CombatScreen_start(yc::Json::array({{{"name", "山贼"}}}), {{"type", "normal"}});
  // The same event now opens over a fight. Nothing is remembered, so closing it falls back to the
  // current tab and leaves no overlay open, rather than bringing back the combat screen.
  s.view->EventScreen_open(ev);
  EXPECT_EQ(s.view->event_home(), nullptr) << "a fight is not remembered";
  s.view->close_event();
  EXPECT_EQ(s.view->cur_overlay(), nullptr);
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("main"));
}

TEST(RootEvents, ClosingAnEventReportsItAndSettlesAKnockOut) {
  Shell s;
  s.new_run();
  s.view->enter_game(true);
  // Lists the keys credited to the quests so far, in the order in which they were added. The
  // comparisons below depend on that order: "event:tea_rumor" is expected last, though it would
  // come first by the alphabet.
  auto credited = [&s] {
    std::vector<std::string> out;
    for (const auto& [key, v] : yc::util::get_map(s.game->run_state(), "quest_credit").items()) out.push_back(key);
    return out;
  };
  // Entering the game may already have credited something, so the record is emptied. What it holds
  // afterwards comes from the event alone.
  s.game->run_state()["quest_credit"] = yc::Json::object();
  // The player is put away from 青州城, so that the position checked at the end shows that the rescue
  // really moved him.
  s.game->run_state()["pos"] = "luoshui";
  s.game->combat().set_downed(true);
  // What the quests had been told when the knock-out was settled.
  std::vector<std::string> at_knock_out;
  // The list is copied at the moment the rescue toast is sent, which freezes the order of the
  // steps inside close_event(). Looking only after it returned could not tell whether the
  // knock-out was settled before or after the credits.
  QObject::connect(s.game.get(), &yc::GameState::toast, s.view.get(), [&](const QString& text, const QString&) {
    if (text == QStringLiteral("力竭倒地，被救回青州城")) at_knock_out = credited();
  });
  s.view->EventScreen_open({{"id", "tea_rumor"}, {"name", "茶馆闲话"}});
  s.view->close_event();
  EXPECT_EQ(at_knock_out, std::vector<std::string>{"overlay:event"})
      << "settled before the tab and the event are credited";
  EXPECT_EQ(credited(), (std::vector<std::string>{"overlay:event", "tab:main", "event:tea_rumor"}));
  EXPECT_FALSE(s.game->is_downed());
  EXPECT_EQ(yc::util::get_str(s.game->run_state(), "pos"), "qingzhou");

  // An event without an id is credited with "", which names nothing.
  s.view->EventScreen_open({{"name", "无名之事"}});
  EXPECT_EQ(yc::util::get_str(s.game->run_state(), "last_event"), "");
  s.view->close_event();
  // The second round opens the overlay and returns to the home tab again, but those two keys are
  // there already and are not added twice. The missing id adds none either, so three remain.
  EXPECT_EQ(credited().size(), 3u);
}

TEST(RootFights, LossesTrialsAndWinsSettleAsTheyShould) {
  // A first realm that makes the maximum hp 245; the maximum mp is 90.
  const std::unique_ptr<yc::Data> data =
      shell::catalogue_edited([](yc::Json& t) { t["REALMS"][0]["bonus"]["hp"] = 125.0 / 120.0; });
  shell::Options o;
  o.data = data.get();
  Shell s(o);
  s.new_run();
  s.view->enter_game(true);
  s.game->run_state()["player"]["mp_max_perm"] = 30;
  // The amounts expected after each loss are worked out from these two maxima, so the test stops
  // here if the catalogue or the formula gives others.
  ASSERT_EQ(s.game->max_hp(), 245);
  ASSERT_EQ(s.game->max_mp(), 90);
  auto player_int = [&](const char* key) {
    return yc::util::get_int(yc::util::get_map(s.game->run_state(), "player"), key);
  };

  s.game->run_state()["pos"] = "luoshui";
  // No foes are needed: the fight is opened only to make the combat overlay current, and its
  // outcome is handed straight to on_combat_closed() in place of being played.
  s.view->CombatScreen_start(yc::Json::array(), {{"type", "normal"}});
  s.view->on_combat_closed(false, {{"type", "normal"}});
  // A normal loss leaves 30 percent of the maximum, with the fraction dropped: 245 × 0.3 = 73.5
  // gives 73, and 90 × 0.3 = 27 for mp. The odd maximum is what makes the rounding visible.
  EXPECT_EQ(player_int("hp"), 73);
  EXPECT_EQ(player_int("mp"), 27);
  EXPECT_EQ(yc::util::get_str(s.game->run_state(), "pos"), "qingzhou");
  EXPECT_EQ(s.toast().text(), QStringLiteral("力竭败走，气血大损。"));

  // The first loss moved the player to 青州城, so he is put back; otherwise the check that a trial
  // does not move him could not hold.
  s.game->run_state()["pos"] = "luoshui";
  s.view->CombatScreen_start(yc::Json::array(), {{"type", "trial"}});
  s.view->on_combat_closed(false, {{"type", "trial"}});
  // A lost trial leaves half of the maximum, again without the fraction: 245 / 2 = 122.5 gives
  // 122, and 90 / 2 = 45. Both are more than the player had after the first loss, so the amount is
  // set from the maximum and not taken off the current value.
  EXPECT_EQ(player_int("hp"), 122);
  EXPECT_EQ(player_int("mp"), 45);
  EXPECT_EQ(yc::util::get_str(s.game->run_state(), "pos"), "luoshui") << "a trial keeps the player in place";
  EXPECT_EQ(s.toast().text(), QStringLiteral("心魔未破，气血折损，可再试。"));
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("main"));
}

TEST(RootFights, AWonFightThatReachedAnEndingLeavesTheEndingInFront) {
  Shell s;
  s.new_run();
  s.view->enter_game(true);
  s.view->CombatScreen_start(yc::Json::array(), {{"type", "main_boss"}});
  // The victory pays out and reaches an ending before the combat screen reports back.
  s.game->run_state()["ended"] = true;
  // The ending replaces the combat overlay before on_combat_closed() runs. A handler that simply
  // returned to the tab would hide the ending, which is what the checks below rule out.
  s.view->EndingScreen_show({{"id", "changge"}, {"name", "长歌"}});
  s.view->on_combat_closed(true, {{"type", "main_boss"}});
  EXPECT_EQ(overlay_id(s), QStringLiteral("ending"));
  EXPECT_TRUE(s.view->screen(QStringLiteral("ending"))->isVisible());
  EXPECT_FALSE(s.game->saving().autosave_pending());
}

TEST(RootTutorial, GuideStepsFramesAndReward) {
  Shell s;
  s.new_game_by_title(QStringLiteral("沈孤鸿"));
  ASSERT_TRUE(s.view->tut_shown());
  EXPECT_EQ(s.view->tut_text()->text(),
            QString::fromStdString(yc::util::get_str(shell::catalogue().table("TUTORIAL")[0], "text")));
  EXPECT_TRUE(s.view->tut_frame().isNull()) << "step 0 frames nothing";
  s.tap(s.button(QStringLiteral("继续")));
  EXPECT_EQ(s.view->tut_target(), s.view->nav_btn(QStringLiteral("main")));
  // The frame is the control's own rectangle on the canvas, widened by 12 on each side, so it is
  // 24 wider and 24 higher than the button.
  EXPECT_EQ(s.view->tut_frame(),
            yc::kit::CanvasView::canvas_rect(s.view->nav_btn(QStringLiteral("main"))).adjusted(-12, -12, 12, 12));
  // The guide lets taps through: the navigation beneath it still works.
  s.tap(s.view->nav_btn(QStringLiteral("bag")));
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("bag"));
  // Home with no event due moves on through step 2 to step 3, framing the map button.
  s.game->run_state()["phase"] = "night";  // the storyteller of 青州城 tells by day only
  s.tap(s.view->nav_btn(QStringLiteral("main")));
  EXPECT_EQ(yc::util::get_int(s.game->run_state(), "tutorial"), 3);
  EXPECT_EQ(s.view->tut_target(), s.view->home_screen()->map_btn());
  // The step that frames the map button ends with a won fight and not with a tap on the button, so
  // a win is reported here to move the guide from 3 to 4.
  s.view->CombatScreen_start(yc::Json::array(), {{"type", "normal"}});
  s.view->on_combat_closed(true, {{"type", "normal"}});
  EXPECT_EQ(yc::util::get_int(s.game->run_state(), "tutorial"), 4);
  EXPECT_EQ(s.view->tut_target(), s.view->nav_btn(QStringLiteral("martial")));
  // The money is read after the fight and just before the tap that ends the guide, so the
  // difference below holds only the two rewards: 100 from the guide and 30 from the quest.
  const int64_t money = yc::util::get_int(yc::util::get_map(s.game->run_state(), "player"), "money");
  s.tap(s.view->nav_btn(QStringLiteral("martial")));
  EXPECT_FALSE(s.view->tut_shown());
  EXPECT_EQ(s.toast().text(), QStringLiteral("新手引导完成：银两 +100、回气丹 ×3。"));
  // The fixed text above and the line built by the game are both compared, so a reward changed in
  // one place alone shows up.
  EXPECT_EQ(s.toast().text(), QString::fromStdString(s.game->hints().tutorial_end_line(false)));
  // The guide's reward, and that of the first guide quest, which the martial tab finishes.
  EXPECT_TRUE(s.game->quests().quest_done("t1_arts"));
  EXPECT_EQ(yc::util::get_int(yc::util::get_map(s.game->run_state(), "player"), "money"), money + 100 + 30);
}

// Every framed step answers a tap on its control, and the card stands clear of that control and
// of the home page's log; over an overlay the guide steps aside, frame and all.
TEST(RootTutorial, EachFramedControlAnswersAndTheCardStandsClearOfItAndOfTheLog) {
  Shell s;
  s.new_game_by_title(QStringLiteral("沈孤鸿"));
  s.game->run_state()["phase"] = "night";  // no event due at 青州城: step 2 passes at once
  s.tap(s.button(QStringLiteral("继续")));
  // The rectangles are measured anew on each call, because the card may move from one step to the
  // next.
  auto card = [&] { return yc::kit::CanvasView::canvas_rect(s.find<QWidget>(QStringLiteral("TutBox"))); };
  auto log = [&] { return yc::kit::CanvasView::canvas_rect(s.find<QWidget>(QStringLiteral("LogPanel"))); };
  // The target is a function, not a pointer, so it is looked up when its step is reached. From
  // step 1 the tap leads to 3, since step 2 passes at once; at step 3 it only opens the map, so
  // the step stays; from 4 it leads to 5, the end of the guide.
  struct Step {
    int64_t step;
    std::function<QWidget*()> target;
    int64_t after;  // the step once its control was tapped
  } steps[] = {
      {1, [&] { return static_cast<QWidget*>(s.view->nav_btn(QStringLiteral("main"))); }, 3},
      {3, [&] { return static_cast<QWidget*>(s.view->home_screen()->map_btn()); }, 3},
      {4, [&] { return static_cast<QWidget*>(s.view->nav_btn(QStringLiteral("martial"))); }, 5},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.step);
    // Tapping the map button left the guide at step 3, so a won fight has to carry it to 4 before
    // the last row can be checked.
    if (st.step == 4) {
      s.view->CombatScreen_start(yc::Json::array(), {{"type", "normal"}});
      s.view->on_combat_closed(true, {{"type", "normal"}});
    }
    ASSERT_EQ(s.game->tutorial_current(), st.step);
    QWidget* target = st.target();
    ASSERT_EQ(s.view->tut_target(), target);
    ASSERT_TRUE(s.view->tut_shown());
    EXPECT_FALSE(card().intersects(s.view->tut_frame())) << "the card covers the control it points at";
    EXPECT_FALSE(card().intersects(log())) << "the card covers the log";
    s.tap(target);
    EXPECT_EQ(s.game->tutorial_current(), st.after) << "the framed control did not answer";
    // The map covers the home tab, so the framed button is out of sight. Card and frame must both
    // go, and both must return when the overlay closes, with the step unchanged.
    if (st.step == 3) {
      EXPECT_EQ(overlay_id(s), QStringLiteral("map"));
      EXPECT_FALSE(s.view->tut_shown()) << "over the map the guide steps aside";
      EXPECT_TRUE(s.view->tut_frame().isNull()) << "no frame stays where the map button was";
      s.view->close_overlay();
      EXPECT_TRUE(s.view->tut_shown());
      EXPECT_FALSE(s.view->tut_frame().isNull()) << "back on the home tab the frame is back on its button";
    }
  }
}

TEST(RootTutorial, TheEventStepOpensTheEventDueAtThePlaceAndMovesOnWhenItCloses) {
  // 青州城 without its chance event, so that what is due there does not hang on a roll.
  const std::unique_ptr<yc::Data> data = shell::catalogue_edited([](yc::Json& t) {
    // The events are copied into a new array and the whole table is replaced after the loop, so
    // the list is not altered while it is being walked. An event of 青州城 stays only if its "chance"
    // is absent or null; events of other places all stay.
    yc::Json kept = yc::Json::array();
    for (const yc::Json& ev : t["EVENTS"])
      if (yc::util::get_str(ev, "node") != "qingzhou" || yc::util::at(ev, "chance").is_null()) kept.push_back(ev);
    // A second event due at 青州城 by day: the step ends with the first, which opens no other.
    kept.push_back(yc::Json::parse(R"({"id": "ev_after", "name": "又一事", "chain": "测", "node": "qingzhou",
      "phase": "day", "flag_req": [], "flag_not": [], "text": ["又一事。"], "options": [{"text": "应下", "effects": []}]})"));
    t["EVENTS"] = kept;
  });
  struct Case {
    const char* phase;
    const char* due;  // the event that opens at 青州城, "" when none is due
  };
  // By day the prologue is due and the guide has to wait for it; by night nothing is due and the
  // same taps must run straight on to step 3. Each case gets a shell of its own, so no progress
  // carries over.
  for (const Case c : {Case{"day", "m1_prologue"}, Case{"night", ""}}) {
    SCOPED_TRACE(c.phase);
    shell::Options o;
    o.data = data.get();
    Shell s(o);
    s.new_game_by_title(QStringLiteral("沈孤鸿"));
    s.game->run_state()["phase"] = c.phase;
    s.tap(s.button(QStringLiteral("继续")));
    // Going to the bag and back enters the home tab anew. That return finishes step 1 and, at step
    // 2, looks for an event due at the place.
    s.tap(s.view->nav_btn(QStringLiteral("bag")));
    s.tap(s.view->nav_btn(QStringLiteral("main")));
    if (*c.due == 0) {
      EXPECT_EQ(s.view->cur_overlay(), nullptr);
      EXPECT_EQ(s.game->tutorial_current(), 3) << "nothing to wait for: it moves on at once";
      EXPECT_EQ(yc::util::get_str(s.game->run_state(), "last_event"), "");
      continue;
    }
    ASSERT_EQ(overlay_id(s), QStringLiteral("event"));
    EXPECT_EQ(yc::util::get_str(s.game->run_state(), "last_event"), c.due);
    EXPECT_EQ(s.find<QLabel>(QStringLiteral("EventName"))->text(), QStringLiteral("茶馆说书"));
    EXPECT_EQ(s.game->tutorial_current(), 2) << "the step waits for the event to close";
    s.tap(s.find<QAbstractButton>(QStringLiteral("Option_1")));
    // The overlay need not be gone the moment the option is tapped, so the test waits for it. The
    // settling after that gives a wrongly opened second event time to appear before the checks.
    ASSERT_TRUE(gui::wait_until([&] { return s.view->cur_overlay() == nullptr; }));
    gui::settle();
    EXPECT_EQ(s.view->cur_overlay(), nullptr) << "no second event opens as the guide's event closes";
    // The event added above is still due by day, so an unchanged last event, together with no open
    // overlay, shows that returning home did not look for another one.
    EXPECT_EQ(yc::util::get_str(s.game->run_state(), "last_event"), c.due);
    EXPECT_EQ(s.game->tutorial_current(), 3);
    EXPECT_EQ(s.view->cur_tab(), QStringLiteral("main"));
    EXPECT_EQ(s.view->tut_target(), s.view->home_screen()->map_btn());
  }
}

TEST(RootTutorial, SkippingHidesTheGuideWithoutAToastAndAContinuedRunShowsNone) {
  Shell s;
  s.new_game_by_title(QStringLiteral("沈孤鸿"));
  s.toast().advance();
  // The text is noted just before skipping. The same text afterwards shows that the skip put up no
  // message of its own, although the guide counts as done.
  const QString before = s.toast().text();
  s.tap(s.button(QStringLiteral("跳过（领奖励）")));
  EXPECT_FALSE(s.view->tut_shown());
  EXPECT_EQ(s.toast().text(), before);
  EXPECT_TRUE(yc::util::get_bool(s.game->run_state(), "tutorial_done"));

  Shell t;
  t.new_run();
  // The step is written into the run and saved before the return to the title, so the continued
  // run is one whose guide stands unfinished at step 3. Were the guide already over, its absence
  // below would prove nothing.
  t.game->run_state()["tutorial"] = 3;
  t.game->save();
  t.view->back_to_title();
  t.tap(t.button(QStringLiteral("续 墨 · 重拾旧梦")));
  EXPECT_EQ(t.view->cur_tab(), QStringLiteral("main"));
  EXPECT_FALSE(t.view->tut_shown()) << "a continued run shows no guide until the next step change";
}

TEST(RootTheme, SwitchingRestylesTheViewAndPersistsAtOnce) {
  Shell s;
  s.new_run();
  s.view->enter_game(true);
  s.view->open_settings();
  auto* settings = static_cast<yc::SettingsScreen*>(s.view->screen(QStringLiteral("settings")));
  // Opening the overlay may build it as well, so the count is taken after that. The tap on the
  // theme must then add exactly one build.
  const int builds = settings->builds();
  s.tap(s.find<QAbstractButton>(QStringLiteral("Theme_zhusha")));
  EXPECT_EQ(gui::ui().current(), "zhusha");
  EXPECT_EQ(s.view->backgroundBrush().color(), gui::ui().c("bg"));
  EXPECT_EQ(settings->builds(), builds + 1) << "the shown settings overlay is rebuilt at once";
  EXPECT_EQ(yc::util::get_str(s.game->settings(), "theme"), "zhusha");
  QFile f(yc::AudioSys::settings_file());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("zhusha")) << "written at once, not with the next save";
  // An unknown theme id must change neither the palette in use nor the saved setting; a name
  // stored here would otherwise be read back at the next start.
  s.view->apply_theme_global(QStringLiteral("nosuch"));
  EXPECT_EQ(gui::ui().current(), "zhusha");
  EXPECT_EQ(yc::util::get_str(s.game->settings(), "theme"), "zhusha");
}

TEST(RootTitle, BackToTitleKeepsTheRunAndReadsTheMenuAgain) {
  Shell s;
  // No run has been saved yet, so there is nothing to continue. The same button is looked up again
  // at the end, when the title has read the menu anew and found the save.
  EXPECT_FALSE(s.button(QStringLiteral("续 墨 · 重拾旧梦"))->isEnabled());
  s.new_run();
  s.view->enter_game(true);
  s.view->back_to_title();
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("title"));
  EXPECT_TRUE(s.view->chrome()->isHidden());
  EXPECT_TRUE(s.game->has_run());
  EXPECT_TRUE(s.button(QStringLiteral("续 墨 · 重拾旧梦"))->isEnabled());
}

TEST(RootFights, FleeingWithNoPointsLeftStillCostsFame) {
  Shell s;
  s.new_run();
  s.view->enter_game(true);
  // Points and reserve are both emptied, so nothing is left to pay for the flight. The points must
  // stay at 0 instead of going below it, and the loss of one fame must not depend on their being
  // paid.
  s.game->run_state()["ap"] = 0;
  s.game->run_state()["reserve"] = 0;
  const int64_t fame = s.game->story().world("fame");
  s.view->CombatScreen_start(yc::Json::array(), {{"type", "normal"}});
  s.view->on_combat_fled({{"type", "normal"}});
  EXPECT_EQ(s.game->ap(), 0);
  EXPECT_EQ(s.game->story().world("fame"), fame - 1);
  EXPECT_EQ(s.view->cur_overlay(), nullptr);
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("main"));
}

// At the guide's step of the first fight, a weapon left in the bag gets a word on putting it on;
// the word goes once it is worn, and an origin without a weapon reads the step's line alone.
TEST(RootTutorial, TheFirstFightsStepSaysToWearTheWeaponInTheBag) {
  struct Case {
    const char* origin;
    const char* weapon;  // "" when the origin brings none
  } cases[] = {{"剑客", "青锋剑"}, {"刀客", "铁刀"}, {"游侠", ""}};
  // The table counts from zero like the guide's steps, so entry 3 is the text of step 3. It is the
  // whole text when no weapon waits in the bag, and the beginning of it when one does.
  const QString line = QString::fromStdString(yc::util::get_str(shell::catalogue().table("TUTORIAL")[3], "text"));
  for (const Case& c : cases) {
    // Every origin starts in a fresh shell, so a weapon worn in one case cannot hide the hint in
    // the next.
    Shell s;
    s.game->new_game("沈孤鸿", c.origin);
    s.view->enter_game(false);
    s.game->run_state()["phase"] = "night";
    while (s.game->tutorial_current() < 3) s.game->advance_tutorial();
    gui::settle();
    const QString text = s.view->tut_text()->text();
    EXPECT_TRUE(text.startsWith(line)) << c.origin;
    // An empty name marks the origin without a weapon. Its text must equal the plain line exactly,
    // since a check on the beginning alone would let a stray hint through.
    if (!*c.weapon) {
      EXPECT_EQ(text, line) << c.origin;
      continue;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("「%1」还没佩上").arg(QString::fromUtf8(c.weapon)))) << c.origin;
    EXPECT_TRUE(text.contains(QStringLiteral("「背包」"))) << c.origin;
    // If nothing could be put on, the hint would rightly stay and the last check would mislead, so
    // a failure stops the test here. No refresh is asked for afterwards: the card has to follow
    // the change of equipment by itself.
    ASSERT_TRUE(s.game->items().equip_item(s.game->items().unworn_weapon())) << c.origin;
    gui::settle();
    EXPECT_EQ(s.view->tut_text()->text(), line) << c.origin << ": worn now";
  }
}

}  // namespace yc::test
