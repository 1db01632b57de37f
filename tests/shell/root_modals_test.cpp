// The start-up gates, the Back ladder, quitting, pause and resume, the idle popup, and the
// title's menu with its refusals.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QTemporaryDir>

#include "game/game_state_events.h"
#include "game/game_state_save.h"
#include "game/game_state_story.h"
#include "kit/widgets.h"
#include "root_fixture.h"
#include "screens/title_screen.h"
#include "shell/tap_gate.h"
#include "util/poll_timer.h"

namespace yc::test {

using shell::Options;
using shell::Shell;

namespace {

// Options for a player who has not yet accepted the terms, so the shell comes up with them
// showing. With `android` set, the real-name gate and the update check can follow.
Options first_launch(QStringList args = {}, bool android = false) {
  Options o;
  o.accepted = false;
  o.args = std::move(args);
  o.android = android;
  return o;
}

// The cast is unchecked: it relies on the screen registered as "title" being a TitleScreen.
yc::TitleScreen* title(Shell& s) { return static_cast<yc::TitleScreen*>(s.view->screen(QStringLiteral("title"))); }

}  // namespace

TEST(Gates, TermsShowOnAFirstLaunchAndDecliningQuitsWithZero) {
  Shell s(first_launch());
  ASSERT_TRUE(s.view->modal());
  EXPECT_EQ(s.modal_title(), QStringLiteral("江湖规矩 · 用户协议与隐私说明"));
  auto* body = s.find<QLabel>(QStringLiteral("Body"));
  ASSERT_TRUE(body);
  EXPECT_TRUE(body->text().contains(QStringLiteral("防沉迷")));
  EXPECT_TRUE(s.find<QScrollArea>(QStringLiteral("BodyScroll")));
  EXPECT_TRUE(s.view->screen(QStringLiteral("title"))->isVisible()) << "the title lies beneath";
  s.view->on_android_back();
  EXPECT_TRUE(s.view->modal()) << "Back cannot dismiss the terms";
  // Declining must leave no acceptance behind, so the quit code and the stored answer are checked
  // together.
  s.tap(s.button(QStringLiteral("不同意，退出")));
  EXPECT_EQ(s.quits, std::vector<int>{0});
  EXPECT_FALSE(yc::Compliance::accepted());
}

TEST(Gates, AcceptingRecordsItAndOnAPhoneRunsTheRealNameGateThenTheUpdateCheck) {
  Shell s(first_launch({}, true));
  s.tap(s.button(QStringLiteral("同意并进入")));
  EXPECT_EQ(s.view->modal(), nullptr);
  EXPECT_TRUE(yc::Compliance::accepted());
  auto* gate = s.view->modal_root()->findChild<yc::TapGate*>();
  ASSERT_TRUE(gate) << "the real-name gate stands after the terms";
  // Qt draws later siblings over earlier ones, so being the last child puts the gate on top of the
  // modal layer.
  EXPECT_EQ(s.view->modal_root()->children().last(), gate);
  EXPECT_TRUE(s.platform.calls.empty()) << "no update check before the gate passes";
  EXPECT_TRUE(gate->timer().running()) << "the gate polls on a timer of its own";
  // The answer is scripted before the tick, because the tick is what polls the bridge. Driving the
  // flow by one POLL interval spares the test a wait on the real timer.
  s.platform.java.answer("poll", {QStringLiteral("0|500|0||0")});
  gate->flow().tick(yc::TapGateFlow::POLL);
  gui::settle();
  EXPECT_EQ(s.platform.calls, std::vector<std::string>{"com.quorvane.TapBridge/TapBridge.checkupdate"});
  EXPECT_FALSE(s.view->modal_root()->findChild<yc::TapGate*>()) << "the gate removes itself";
  EXPECT_TRUE(s.quits.empty());

  Shell desk(first_launch());
  desk.tap(desk.button(QStringLiteral("同意并进入")));
  EXPECT_TRUE(desk.platform.calls.empty()) << "no real-name gate or update check off the phone";
}

TEST(Gates, OnlyTheProgramsOwnOptionsSkipTheGates) {
  struct Case {
    const char* arg;
    bool skips;
  };
  // An option counts by its exact name, with or without a value after "=": "--shotw=720x1280"
  // skips the gates, while a longer name, a single dash or a bare "--" does not.
  const Case cases[] = {{"--verify", true},        {"--touch", true},          {"--balance-trace", true},
                        {"--autoplay", true},      {"--shotw=720x1280", true}, {"--stat", true},
                        {"--mats", true},          {"--fullscreen", false},    {"--", false},
                        {"--gatedemo=wait", true},  // a desktop build's own; a phone's build has no such option
                        {"--verifyx", false},      {"-verify", false}};
  for (const Case& c : cases) {
    // Run as a phone on a first launch, where the terms, the gate and the update check would all
    // be due, so each skip has something to leave out.
    Shell s(first_launch({QString::fromLatin1(c.arg)}, true));
    EXPECT_EQ(s.view->modal() == nullptr, c.skips) << c.arg;
    EXPECT_EQ(s.view->noninteractive(), c.skips) << c.arg;
    if (c.skips) {
      // Asking for the gate directly must also do nothing in a non-interactive run.
      s.view->tap_gate();
      EXPECT_TRUE(s.platform.calls.empty()) << c.arg << ": no gate and no update check";
    }
  }
}

TEST(Captures, ShotSizeTakesOnlyWholeSidesFromOneTo8192) {
  const QSize def(1080, 2400);
  struct Case {
    QStringList args;
    QSize size;
  };
  // A refused size gives back the default. Both sides and the area are bounded: 8192x2048 and
  // 4096x4096 are each 16,777,216 pixels and pass, while 4097x4096 is 16,781,312 and fails
  // although both sides are in range. A bad value does not undo an earlier good one, as the pair
  // ending in 0x0 shows.
  const Case cases[] = {
      {{}, def},
      {{"--shotw=720x1280"}, {720, 1280}},
      {{"--shotw=1x1"}, {1, 1}},
      {{"--shotw=8192x2048"}, {8192, 2048}},
      {{"--shotw=4096x4096"}, {4096, 4096}},
      {{"--shotw=4097x4096"}, def},  // past the bound of pixels (about a gigabyte at 8192x8192)
      {{"--shotw=8192x8192"}, def},
      {{"--shotw=720"}, def},
      {{"--shotw=720x"}, def},
      {{"--shotw=x1280"}, def},
      {{"--shotw=0x0"}, def},
      {{"--shotw=-5x-5"}, def},
      {{"--shotw=8193x1280"}, def},
      {{"--shotw=40000x40000"}, def},
      {{"--shotw=720x1280x2"}, def},
      {{"--shotw=7a0x1280"}, def},
      {{"--shotw=720.5x1280"}, def},
      {{"--shotw=640x960", "--shotw=720x1280"}, {720, 1280}},
      {{"--shotw=720x1280", "--shotw=0x0"}, {720, 1280}},  // the last valid one wins
      {{"--shotw720x1280"}, def},
  };
  for (const Case& c : cases) EXPECT_EQ(yc::RootView::shot_size(c.args, def), c.size) << c.args.join(' ').toStdString();
}

// Without a home folder the pictures go under the temporary folder, never to "//yanchuan_captures".
TEST(Captures, WithoutAHomeThePicturesGoToTheTemporaryFolder) {
  // The environment belongs to the whole process, so HOME is kept and put back for the tests that
  // run afterwards.
  const QByteArray home = qgetenv("HOME");
  // The three values are a HOME that is unset, empty and the root folder; all of them must lead to
  // the temporary folder.
  for (const char* value : {static_cast<const char*>(nullptr), "", "/"}) {
    if (value)
      qputenv("HOME", value);
    else
      qunsetenv("HOME");
    EXPECT_EQ(yc::RootView::capture_dir(), QDir::cleanPath(QDir::tempPath() + "/yanchuan_captures"))
        << (value ? value : "unset");
  }
  qputenv("HOME", home);
  EXPECT_EQ(yc::RootView::capture_dir(), QDir::homePath() + "/yanchuan_captures");
}

TEST(Captures, TermsPictureIgnoresASizeOutOfRange) {
  QTemporaryDir captures;
  // The folder is a static setting and must be in place before the shell starts its capture. It is
  // cleared below so that later tests do not write into a folder that is gone.
  yc::RootView::set_capture_dir(captures.path());
  {
    Shell s(first_launch({QStringLiteral("--termshot"), QStringLiteral("--shotw=0x0")}));
    // A capture run quits by itself when it is done, so the recorded quit is the signal to wait
    // for.
    ASSERT_TRUE(gui::wait_until([&] { return !s.quits.empty(); }));
    EXPECT_EQ(s.view->size(), QSize(1080, 2400));
  }
  yc::RootView::set_capture_dir({});
  // The size is part of the file name. Comparing the whole listing shows that one picture was
  // made, at the default size, and nothing for 0x0.
  EXPECT_EQ(QDir(captures.filePath("fit")).entryList(QDir::Files),
            QStringList{QStringLiteral("用户协议_1080x2400.png")});
}

// One shell climbs down the whole ladder in sequence, so each step has to leave the state the next
// one starts from. Quits are recorded in `s.quits` and do not end the process, which lets the test
// go on after the first.
TEST(Back, EachRungOfTheLadder) {
  Shell s;
  // The title asks to quit; confirming quits without writing anything.
  s.view->on_android_back();
  EXPECT_EQ(s.modal_title(), QStringLiteral("退出游戏？"));
  s.view->on_android_back();
  EXPECT_EQ(s.view->modal(), nullptr) << "a second Back closes the confirmation";
  s.view->on_android_back();
  s.tap(s.button(QStringLiteral("退出")));
  EXPECT_EQ(s.quits, std::vector<int>{0});
  // No run was started, so the quit from the title must not create a save.
  EXPECT_FALSE(s.game->has_save());

  s.new_run();
  s.view->enter_game(true);
  s.tap(s.view->nav_btn(QStringLiteral("character")));
  s.view->on_android_back();
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("main"));
  s.view->open_map();
  s.view->on_android_back();
  EXPECT_EQ(s.view->cur_overlay(), nullptr);
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("main"));

  // The talk panel stays beneath the quit dialog.
  s.view->show_talk({{"name", "说书人"}}, {QStringLiteral("且听下回分解。")});
  s.view->on_android_back();
  EXPECT_EQ(s.modal_title(), QStringLiteral("退出江湖？"));
  EXPECT_TRUE(s.find<QWidget>(QStringLiteral("TalkPanel"))->isVisible());
  // The dialog is closed first and then the talk beneath it, so that the next Back meets the event
  // and not one of these.
  s.tap(s.button(QStringLiteral("继续游戏")));
  s.tap(s.button(QStringLiteral("辞 别")));

  s.view->EventScreen_open({{"id", "tea"}, {"name", "茶馆"}});
  s.view->on_android_back();
  EXPECT_EQ(s.modal_title(), QStringLiteral("此事未了，转身要走？"));
  s.tap(s.button(QStringLiteral("暂且离开")));
  EXPECT_EQ(s.view->cur_overlay(), nullptr);
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("main"));

  // With no action points left, the retreat must still go through.
  s.game->run_state()["ap"] = 0;
  s.view->CombatScreen_start(yc::Json::array({{{"name", "山贼"}}}), {{"type", "normal"}});
  s.view->on_android_back();
  EXPECT_EQ(s.modal_title(), QStringLiteral("战事未了，就此收手？"));
  // Read while the dialog is up, so the difference of 1 is what the confirmation itself costs.
  const int64_t fame = s.game->story().world("fame");
  s.tap(s.button(QStringLiteral("收手（算作退走）")));
  EXPECT_EQ(s.game->story().world("fame"), fame - 1) << "the flight is charged once";
  EXPECT_EQ(s.view->cur_overlay(), nullptr);
  // Giving up a fight must not leave the player without health.
  EXPECT_GE(yc::util::get_int(yc::util::get_map(s.game->run_state(), "player"), "hp"), 1);
}

TEST(Back, AFightThatEndsBeforeTheConfirmationOnlyClosesIt) {
  Shell s;
  s.new_run();
  s.view->enter_game(true);
  s.view->CombatScreen_start(yc::Json::array(), {{"type", "normal"}});
  s.view->on_android_back();
  auto* combat = qobject_cast<yc::CombatView*>(s.view->screen(QStringLiteral("combat")));
  // The fight ends while the dialog still stands over it, so the button pressed next refers to a
  // fight that is already settled.
  combat->end_as_flight();  // the fight ran on and finished
  // Fame is read after that ending, so its charge is already counted and any further drop would
  // come from the dialog.
  const int64_t fame = s.game->story().world("fame");
  s.tap(s.button(QStringLiteral("收手（算作退走）")));
  EXPECT_EQ(s.view->modal(), nullptr);
  EXPECT_EQ(s.game->story().world("fame"), fame) << "no second charge";
}

TEST(Back, ABossFightOffersNoFlightAndAnEndedRunGoesToTheTitle) {
  Shell s;
  s.new_run();
  s.view->enter_game(true);
  // The type "main_boss" is what changes the outcome: the same call with "normal" gets a
  // confirmation in the tests above. Here Back is swallowed and the fight stays up.
  s.view->CombatScreen_start(yc::Json::array(), {{"type", "main_boss"}});
  s.view->on_android_back();
  EXPECT_EQ(s.view->modal(), nullptr);
  EXPECT_EQ(s.view->cur_overlay(), s.view->screen(QStringLiteral("combat")));
  EXPECT_EQ(s.button(QStringLiteral("收 手")), nullptr);

  // The flag is set by hand, as no story is played through; with it, Back from the ending leads to
  // the title and not to a tab.
  s.game->run_state()["ended"] = true;
  s.view->EndingScreen_show({{"id", "changge"}, {"name", "长歌"}});
  s.view->on_android_back();
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("title")) << "an ended run is not left playable";
}

TEST(Quit, SaveAndQuitSavesAndAFailedSaveStaysOpen) {
  Shell s;
  s.new_run();
  s.view->enter_game(true);
  // A value that a new run does not have, so that the load at the end can tell which state reached
  // the disk.
  s.game->run_state()["day"] = 7;
  s.view->on_android_back();
  // A hook that answers false makes the save fail. It is set with the dialog already open, so the
  // button itself runs into the failure.
  s.game->saving().set_save_step_hook([](yc::util::WriteStep) { return false; });
  // With the clock pinned, the toast line moves only by the step below, however slow the machine
  // is.
  yc::util::game_clock().pin_mono(yc::util::game_clock().mono_ms());
  s.tap(s.button(QStringLiteral("存档并退出")));
  EXPECT_TRUE(s.quits.empty());
  EXPECT_EQ(s.modal_title(), QStringLiteral("退出江湖？"));
  // The failed save is told first and held; the refusal to quit waits behind it.
  EXPECT_EQ(s.toast().text(), QStringLiteral("存档失败：无法写入"));
  // An error toast lasts 3.6 s in all, so 3.7 s takes the line just past it to the one waiting.
  yc::util::game_clock().advance_ms(3700);
  s.toast().advance();
  EXPECT_EQ(s.toast().text(), QStringLiteral("存档未成，暂不退出。稍候再试一次。"));
  // The dialog stayed open after the failure, so the same button can be pressed again once writing
  // works.
  s.game->saving().set_save_step_hook({});
  s.tap(s.button(QStringLiteral("存档并退出")));
  EXPECT_EQ(s.quits, std::vector<int>{0});
  // The day in memory is spoiled first; only a real read of the file can bring back the 7. The
  // pause test below uses the same trick with 9 and 1.
  s.game->run_state()["day"] = 1;
  ASSERT_TRUE(s.game->load_game());
  EXPECT_EQ(yc::util::get_int(s.game->run_state(), "day"), 7);
}

TEST(Quit, PauseAndCloseSaveOnlyARunInPlay) {
  Shell s;
  // Both paths that save are tried on the title first, where there is no run, and must not leave a
  // file.
  s.view->on_app_paused();
  s.view->close();
  EXPECT_FALSE(s.game->has_save()) << "nothing to write on the title";
  s.new_run();
  s.game->run_state()["day"] = 9;
  s.view->on_app_paused();
  s.game->run_state()["day"] = 1;
  ASSERT_TRUE(s.game->load_game());
  EXPECT_EQ(yc::util::get_int(s.game->run_state(), "day"), 9);
}

// Closing the window saves; a save that fails keeps the window open with a notice, from which
// the player may still leave or stay.
TEST(Quit, ACloseWhoseSaveFailsSaysSoBeforeTheWindowCloses) {
  Shell s;
  s.new_run();
  s.game->saving().set_save_step_hook([](yc::util::WriteStep) { return false; });
  // QWidget::close() answers false when the window refuses to close, which is how the failed save
  // shows here.
  EXPECT_FALSE(s.view->close());
  EXPECT_TRUE(s.view->isVisible());
  EXPECT_EQ(s.modal_title(), QStringLiteral("存档未成"));
  EXPECT_TRUE(s.quits.empty());
  // Staying only dismisses the notice. The next close tries to save again, fails again and brings
  // the notice back for the other button.
  s.tap(s.button(QStringLiteral("留下")));
  EXPECT_TRUE(s.quits.empty());
  EXPECT_FALSE(s.view->close());
  // Leaving anyway quits with 0 although the save still fails: the player's choice outweighs the
  // lost write.
  s.tap(s.button(QStringLiteral("仍然退出")));
  EXPECT_EQ(s.quits, std::vector<int>{0});
  s.game->saving().set_save_step_hook({});
  EXPECT_TRUE(s.view->close());
}

// The close check covers the profile as it covers the run: a profile that could not be written
// keeps the window open until a write of it succeeds.
TEST(Quit, ACloseWhoseProfileCannotBeWrittenSaysSoToo) {
  // On the title there is no run to save, so there the profile alone must be able to hold the
  // window open.
  for (bool playing : {true, false}) {
    SCOPED_TRACE(playing ? "in a run" : "on the title");
    Shell s;
    if (playing) s.new_run();
    s.view->show();
    const QString blocker = s.dir.filePath(QStringLiteral("profile.json.tmp"));
    // A folder standing where the profile's temporary file goes makes the write fail on a real
    // disk, without a hook.
    ASSERT_TRUE(QDir().mkdir(blocker));
    {
      yc::util::LogCapture quiet;
      // Unlocking writes the profile at once. That write fails and leaves it pending, which is
      // what the close then looks at.
      s.profile->achv_unlock("a_blocked");
    }
    ASSERT_TRUE(s.profile->write_pending());
    EXPECT_FALSE(s.view->close());
    EXPECT_EQ(s.modal_title(), QStringLiteral("存档未成"));
    s.tap(s.button(QStringLiteral("留下")));
    // With the folder gone, the next close retries the write, succeeds and lets the window go. No
    // other call asks for the retry.
    ASSERT_TRUE(QDir().rmdir(blocker));
    EXPECT_TRUE(s.view->close());
    EXPECT_FALSE(s.profile->write_pending());
    QFile f(s.dir.filePath(QString::fromLatin1(yc::Profile::PATH)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("a_blocked")) << "the profile reached the disk on the way out";
  }
}

// A profile that had to be mended at start-up is named to the player once the window is up.
TEST(StartUp, AMendedProfileIsNamedOnceTheWindowIsUp) {
  Options o;
  // The window is held back so that both profile files can be placed and loaded before anything is
  // on screen.
  o.start = false;
  Shell s(o);
  auto put = [&](const char* name, const char* text) {
    QFile f(s.dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  };
  // The main file is valid JSON of the wrong shape: its endings are a list, while the backup has
  // them as a map. Only the backup names "guiyin", so finding it unlocked at the end proves where
  // the data came from.
  put(yc::Profile::PATH, R"({"idle": {"accrued": 0.0, "tick": 0.0}, "endings": []})");
  put(yc::Profile::BAK, R"({"idle": {"accrued": 0.0, "tick": 0.0}, "endings": {"guiyin": true}})");
  {
    yc::util::LogCapture quiet;
    // The damage is found while there is no window to show a toast, so the notice has to be kept
    // until start().
    s.profile->load_profile();
  }
  s.start();
  EXPECT_EQ(s.toast().text(), QStringLiteral("档案曾损坏，已从备份恢复"));
  EXPECT_TRUE(s.profile->ending_unlocked("guiyin"));
}

TEST(Idle, PopupOffersOnceAndPaysWhatHasAccruedAtTheClaim) {
  Shell s;
  s.new_run();
  // Two hours away give the +20 and +10 shown in the popup, which is 10 and 5 an hour; the three
  // hours at the claim give 30 and 15.
  yc::util::game_clock().advance(2 * 3600);
  s.view->enter_game(true);
  QWidget* popup = s.view->idle_popup();
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->isVisible());
  auto texts = [&] {
    QStringList out;
    for (QLabel* l : popup->findChildren<QLabel*>()) out << l->text();
    return out;
  };
  EXPECT_TRUE(texts().contains(QStringLiteral("挂 机 修 炼")));
  EXPECT_TRUE(texts().contains(QStringLiteral("修为 +20　　银两 +10")));
  // An hour more passes while the popup stands; the claim pays three hours.
  yc::util::game_clock().advance(3600);
  // Brings the accrued amount up to the new time. The popup was drawn for two hours, so a claim
  // that paid its text would fall short.
  s.profile->idle_tick();
  const int64_t money = yc::util::get_int(yc::util::get_map(s.game->run_state(), "player"), "money");
  s.tap(s.button(QStringLiteral("一键领取")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("挂机所得：修为 +30、银两 +15"));
  EXPECT_EQ(yc::util::get_int(yc::util::get_map(s.game->run_state(), "player"), "money"), money + 15);
  EXPECT_FALSE(yc::util::get_bool(s.profile->idle_pending(), "claimable"));
  // Dismissed, it comes back only after a resume.
  yc::util::game_clock().advance(2 * 3600);
  // Two more hours are due by now, yet leaving the home tab and returning must not raise the
  // popup; the resume below does.
  s.tap(s.view->nav_btn(QStringLiteral("bag")));
  s.tap(s.view->nav_btn(QStringLiteral("main")));
  EXPECT_FALSE(s.view->idle_popup());
  s.view->on_app_resumed();
  ASSERT_TRUE(s.view->idle_popup());
  s.tap(s.button(QStringLiteral("稍后再领")));
  EXPECT_FALSE(s.view->idle_popup());
}

TEST(Title, FirstLaunchMenuAndTheFormsToggles) {
  Shell s;
  yc::TitleScreen* t = title(s);
  EXPECT_FALSE(t->b_load()->isEnabled());
  EXPECT_EQ(t->load_hint(), QStringLiteral("暂无存档"));
  EXPECT_FALSE(t->b_ng()->isEnabled());
  EXPECT_EQ(t->ng_hint(), QStringLiteral("通关任意一个结局后开启"));

  // The pointer is kept because this one button both opens and closes the form throughout the
  // test.
  QAbstractButton* b_new = s.button(QStringLiteral("新 墨 · 初入江湖"));
  s.tap(b_new);
  ASSERT_TRUE(t->name_panel()->isVisible());
  t->name_field()->setText(QStringLiteral("写了又改"));
  // Closing the form drops what was typed, so the next opening starts with an empty field. The
  // count of one field shows that reopening does not add a second.
  s.tap(b_new);
  EXPECT_FALSE(t->name_panel()->isVisible());
  s.tap(b_new);
  EXPECT_TRUE(t->name_panel()->isVisible());
  EXPECT_TRUE(t->name_field()->text().isEmpty()) << "a fresh form";
  EXPECT_EQ(t->name_panel()->findChildren<QLineEdit*>().size(), 1);
  // Nine characters go in and the ninth is cut off.
  t->name_field()->setText(QStringLiteral("一二三四五六七八九"));
  EXPECT_EQ(t->name_field()->text(), QStringLiteral("一二三四五六七八")) << "at most eight characters";

  // The new-game-plus confirmation and the form hide each other; the heading tells which starts.
  t->_on_ngplus();
  // The handler is called directly because the button is disabled until an ending has been
  // reached.
  EXPECT_TRUE(t->ngplus_panel()->isVisible());
  EXPECT_FALSE(t->name_panel()->isVisible());
  s.tap(s.button(QStringLiteral("确认重入")));
  // Looks the label up at each call, so it reads the panel as it stands at that moment.
  auto heading = [&] { return t->name_panel()->findChild<QLabel*>()->text(); };
  EXPECT_EQ(heading(), QStringLiteral("重入江湖，如何称呼？"));
  // The two taps close the form and open it again; the choice of a replay must outlast that and
  // end only with the cancel below.
  s.tap(b_new);
  s.tap(b_new);
  EXPECT_EQ(heading(), QStringLiteral("重入江湖，如何称呼？")) << "kept until cancelled";
  t->_on_ngplus();
  s.tap(s.button(QStringLiteral("取消")));
  s.tap(b_new);
  s.tap(b_new);
  EXPECT_EQ(heading(), QStringLiteral("江湖新人，如何称呼？"));
}

TEST(Title, EmptyNameAndMissingOrDamagedSaveAreRefused) {
  Shell s;
  s.tap(s.button(QStringLiteral("新 墨 · 初入江湖")));
  // Spaces alone count as no name.
  title(s)->name_field()->setText(QStringLiteral("   "));
  // Emptied so that only the sounds of the refusal are counted.
  s.heard.played.clear();
  s.tap(s.button(QStringLiteral("入 江 湖")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("请先写下你的名字。"));
  EXPECT_EQ(s.heard.count("error"), 2) << "the toast's sound and once more";
  EXPECT_FALSE(s.game->started());

  struct Case {
    const char* file;
    const char* toast;
    const char* hint;
  };
  // The order matters: the missing save comes first, because the second case puts a damaged file
  // in its place and leaves it there.
  const Case cases[] = {{nullptr, "没有找到存档。", "暂无存档"},
                        {"{ not json", "存档已损坏，无法读取。可开新档覆盖旧档，或在设置中删除存档。", "存档已损坏"}};
  for (const Case& c : cases) {
    if (c.file) {
      // The file closes at the end of this block, so its bytes are on disk before the load reads
      // them.
      QFile f(yc::topic::Save::save_file(yc::GameState::SAVE_PATH));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.file);
    }
    // Each refusal disables the button, and with no save it starts disabled, so it is enabled by
    // hand to see the handler turn it off again.
    title(s)->b_load()->setEnabled(true);
    title(s)->_on_load();
    EXPECT_EQ(s.toast().text(), QString::fromUtf8(c.toast));
    EXPECT_FALSE(title(s)->b_load()->isEnabled());
    EXPECT_EQ(title(s)->load_hint(), QString::fromUtf8(c.hint));
    EXPECT_EQ(s.view->cur_tab(), QStringLiteral("title"));
  }
}

TEST(Title, ANewGameOverASaveAsksFirstAndTheChosenOriginHolds) {
  Shell s;
  // Leaves a save under the old name, which is what makes the new game ask first.
  s.new_run("旧人");
  s.view->back_to_title();
  s.tap(s.button(QStringLiteral("新 墨 · 初入江湖")));
  // The origin is chosen before the form is closed and reopened. Unlike the typed name, it must
  // still hold when the run starts.
  s.tap(s.button(QStringLiteral("刀客 · 蛮力破局")));
  s.tap(s.button(QStringLiteral("新 墨 · 初入江湖")));
  s.tap(s.button(QStringLiteral("新 墨 · 初入江湖")));
  title(s)->name_field()->setText(QStringLiteral("新人"));
  s.tap(s.button(QStringLiteral("入 江 湖")));
  EXPECT_EQ(s.modal_title(), QStringLiteral("另起新墨？"));
  // While the question stands, the old run must be untouched in memory.
  EXPECT_EQ(yc::util::get_str(yc::util::get_map(s.game->run_state(), "player"), "name"), "旧人");
  // Thinking again returns to the form with the name still in it, so the same button can ask a
  // second time.
  s.tap(s.button(QStringLiteral("再想想")));
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("title"));
  s.tap(s.button(QStringLiteral("入 江 湖")));
  s.tap(s.button(QStringLiteral("覆盖旧档，入江湖")));
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("main"));
  EXPECT_EQ(yc::util::get_str(yc::util::get_map(s.game->run_state(), "player"), "name"), "新人");
  EXPECT_EQ(yc::util::get_str(yc::util::get_map(s.game->run_state(), "player"), "origin"), "刀客");
}

// The idle notice stays above the map and answers its buttons there: whether it rose while the
// map was up, or stood on the home tab when an event took the player back to the map.
TEST(Idle, TheNoticeOverTheMapAnswersItsButtons) {
  for (const char* button : {"一键领取", "稍后再领"}) {
    // Together with the two buttons this makes four runs, each in a fresh shell, so a claim in one
    // cannot affect the next.
    for (bool offered_at_home : {false, true}) {
      Shell s;
      s.new_run();
      s.game->skip_tutorial();
      s.view->enter_game(true);
      if (offered_at_home) {
        yc::util::game_clock().advance(2 * 3600);
        s.view->on_app_resumed();
        ASSERT_TRUE(s.view->idle_popup());
        // The popup is already up when the map opens, so the map must not cover it.
        s.view->open_map();
      } else {
        s.view->open_map();
        gui::settle();
        // Time is moved on only after the map is open, so the popup has to rise above an overlay
        // that is already there.
        yc::util::game_clock().advance(2 * 3600);
        s.view->on_app_resumed();
      }
      gui::settle();
      const std::string at = std::string(button) + (offered_at_home ? " offered at home" : " offered on the map");
      ASSERT_EQ(s.view->cur_overlay(), s.view->screen(QStringLiteral("map"))) << at;
      QWidget* popup = s.view->idle_popup();
      ASSERT_TRUE(popup && popup->isVisible()) << at;
      const int64_t money = yc::util::get_int(yc::util::get_map(s.game->run_state(), "player"), "money");
      s.tap(s.button(QString::fromUtf8(button)));
      EXPECT_FALSE(s.view->idle_popup()) << at;
      EXPECT_EQ(s.view->cur_overlay(), s.view->screen(QStringLiteral("map"))) << "still on the map: " << at;
      // Only the claim pays; for the other button it is enough that the popup goes and the map
      // stays.
      if (std::string(button) == "一键领取") {
        EXPECT_GT(yc::util::get_int(yc::util::get_map(s.game->run_state(), "player"), "money"), money) << at;
      }
    }
  }
}

// The talk panel's relation line: each part names the person or sect, parts are joined by one
// semicolon and never by a stop and a semicolon together; an unknown id keeps its description.
TEST(Talk, RelationLinesJoinWithoutDoubledStops) {
  Shell s;
  s.new_run();
  s.view->enter_game(true);
  // The first talk uses a person from the game's own data, the second a made-up one whose three
  // relations are a known person, an unknown id and a sect.
  s.view->show_talk(shell::catalogue().npc("zhao"), {QStringLiteral("客官里边请。")});
  s.view->show_talk({{"name", "过客"},
                     {"relations",
                      yc::Json::array({yc::Json::array({"liu", "常来买花。"}), yc::Json::array({"nobody", "说不清！"}),
                                       yc::Json::array({"sword", "多有往来。"})})}},
                    {QStringLiteral("嗯。")});
  gui::settle();
  QStringList lines;
  for (QLabel* l : s.view->root()->findChildren<QLabel*>())
    if (l->isVisible() && l->text().startsWith(QStringLiteral("关系："))) lines << l->text();
  // One line for each talk; any other count would mean a line was lost or a stray label matched.
  ASSERT_EQ(lines.size(), 2);
  for (const QString& line : lines)
    for (const char* doubled : {"。；", "！；", "？；", "；；"})
      EXPECT_FALSE(line.contains(QString::fromUtf8(doubled))) << line.toStdString();
  // The sect's name is read from the catalogue, so the expected line follows the data. Each part
  // but the last gives up its closing mark to the semicolon, as "说不清！" becomes "说不清；", and the
  // last keeps its stop.
  const QString sword = QString::fromStdString(yc::util::get_str(shell::catalogue().sect("sword"), "name"));
  EXPECT_TRUE(lines.contains(QStringLiteral("关系：柳如烟——常来买花；说不清；") + sword +
                             QStringLiteral("——多有往来。")))
      << lines.join(QStringLiteral(" | ")).toStdString();
}

// An event the player leaves without a choice is not spent: it is due again at its place after a
// save and a load, until an option is taken; after that it never opens again.
TEST(Back, AnEventLeftForLaterComesBackUntilItIsAnswered) {
  // Each event comes with the place and time of day at which it is due, and the three cases use
  // three different times of day.
  struct Case {
    const char* id;
    const char* node;
    const char* phase;
  } cases[] = {
      {"m1_prologue", "qingzhou", "day"}, {"s5_hooded_night", "temple", "night"}, {"h3_mine_deep", "mine", "mid"}};
  for (const Case& c : cases) {
    Shell s;
    s.new_run();
    s.view->enter_game(true);
    // This reference is used again after load_game(), so it relies on run_state() returning the
    // same object once a run has been loaded.
    auto& st = s.game->run_state();
    // Sets everything the test fixes about the moment, weather included, since the loads in
    // between bring back saved values.
    auto place = [&](int day) {
      st["day"] = day;
      st["pos"] = c.node;
      st["phase"] = c.phase;
      st["weather"] = "sunny";
    };
    auto overlay_id = [&] { return s.view->cur_overlay() ? s.view->cur_overlay()->screen_id() : QString(); };
    auto opened_here = [&] {
      // An empty answer means that nothing opened. Otherwise the id comes from the run's own
      // record of the last event, read once the screen has settled.
      if (!s.game->events().try_auto_event(c.node)) return std::string();
      gui::settle();
      return yc::util::get_str(st, "last_event");
    };
    place(2);
    ASSERT_EQ(opened_here(), c.id) << c.id;
    ASSERT_EQ(overlay_id(), QStringLiteral("event")) << c.id;
    s.view->on_android_back();
    EXPECT_EQ(s.modal_title(), QStringLiteral("此事未了，转身要走？")) << c.id;
    s.tap(s.button(QStringLiteral("暂且离开")));
    EXPECT_EQ(s.view->cur_overlay(), nullptr) << c.id;
    // The pause is what writes the save here, so the load that follows sees the state just after
    // leaving.
    s.view->on_app_paused();
    ASSERT_TRUE(s.game->load_game()) << c.id;
    gui::settle();

    place(3);
    ASSERT_EQ(opened_here(), c.id) << c.id << " left for later comes back";
    // The option is taken through the game and not by a tap, so the event screen has to be closed
    // separately.
    ASSERT_TRUE(yc::op_succeeded(s.game->events().choose_option(s.game->data().event(c.id), 0))) << c.id;
    s.view->close_event();
    s.view->on_app_paused();
    ASSERT_TRUE(s.game->load_game()) << c.id;
    gui::settle();
    for (int day = 4; day < 8; ++day) {
      place(day);
      // Another event may well be due on one of these four days, so the test asks for a different
      // id and not for an empty one.
      EXPECT_NE(opened_here(), c.id) << c.id << " answered, it never opens again";
      // Whatever opened is closed, so that the next day starts without an overlay.
      if (s.view->cur_overlay()) s.view->close_event();
    }
  }
}

}  // namespace yc::test
