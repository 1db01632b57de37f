// The real-name gate's logic against the scripted bridge, stepped in time without a window, and
// its overlay in the game's window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>

#include "platform/scripted_platform.h"
#include "root_fixture.h"
#include "shell/tap_gate.h"
#include "util/clock.h"
#include "util/paths.h"
#include "util/poll_timer.h"

namespace yc::test {

using yc::GateAction;
using yc::TapGateFlow;

namespace {

// The failure views put this right after their reason, and its leading line break sets it on a
// line of its own. A hard failure adds the end of the log after it, which is why the tests compare
// it as a middle part or a prefix as well as an ending.
const QString REST = QStringLiteral("\n（如反复出现，请把这段话和下面的记录一起告诉开发者）");

// A gate on a scripted phone in a scratch data folder, with the monotonic clock stepped with it.
struct GateRig {
  // Declared before the others, so it is destroyed after them: the scratch folder is still there
  // while the flow and the phone are taken down.
  QTemporaryDir dir;
  yc::ScriptedPlatform phone;
  std::unique_ptr<TapGateFlow> flow;
  // A let-in adds 1 and a negative report adds 100, so one number tells both the count and the
  // kind. `done == 1` means exactly one let-in, 2 would be a double report and 100 a single
  // refusal.
  int done = 0;
  int quits = 0;

  // The data folder and the clock are set before the flow is made, so that it starts on the
  // scratch folder and the pinned time. Both are process-wide settings, not members: a second rig
  // takes them over from the first, so a test must finish with one rig before it builds the next.
  explicit GateRig(bool android = true) {
    yc::util::set_data_dir_override(dir.path());
    yc::util::game_clock().reset();
    yc::util::game_clock().pin_mono(1'000'000);
    phone.android = android;
    flow = std::make_unique<TapGateFlow>(phone);
    flow->gate_done = [this](bool ok) { done += ok ? 1 : 100; };
    flow->quit = [this] { ++quits; };
  }
  ~GateRig() {
    // The flow goes first, while the clock and the data folder it ran on are still in place. The
    // clock and the override must then be put back, or the next test in the process would inherit
    // them.
    flow.reset();
    yc::util::game_clock().reset();
    yc::util::clear_data_dir_override();
  }
  // The texts are handed out one per `poll` call, in order, and the tests count on the last one
  // being given again from then on: a single record serves 26 polls or more. A new list takes the
  // place of the old one, so a blocking code scripted earlier does not come back after a retry.
  void poll_answers(std::vector<QString> a) { phone.java.answer("poll", std::move(a)); }
  // `n` polls of 0.4 s each, as the gate's timer gives them.
  void polls(int n) {
    // The clock moves before the tick, so the flow sees the new time when it runs. Clock and tick
    // advance by the same step, which lets tests count in polls: 24 polls are 9.6 s and 26 are
    // 10.4 s.
    for (int i = 0; i < n; ++i) {
      yc::util::game_clock().advance_ms(400);
      flow->tick(TapGateFlow::POLL);
    }
  }
  std::vector<QString> button_texts() const {
    std::vector<QString> out;
    for (const yc::GateButton& b : flow->view().buttons) out.push_back(b.text);
    return out;
  }
  QString log() const { return phone.java.log.join(QLatin1Char('\n')); }
};

}  // namespace

// Two polls carry a case through: the first record reports ready and has the check issued, the
// second brings the result code. Code 500 reports a let-in, the others replace the view and stop
// polling, and 1100 offers no retry because its only button is to quit.
TEST(TapGate, EachResultCodeGivesItsView) {
  const QString retry = QStringLiteral("重新认证"), quit = QStringLiteral("退出游戏");
  struct Case {
    int code;
    const char* body;  // nullptr: the player is let in
    std::vector<QString> buttons;
  };
  const Case cases[] = {
      {500, nullptr, {}},
      {1200, "数据请求失败：应用信息错误或网络异常，请检查网络后重试。", {retry, quit}},
      {1000, "防沉迷认证凭证无效，请重新认证。", {retry, quit}},
      {1001, "你选择了切换账号，请重新认证。", {retry, quit}},
      {9002, "实名认证未完成：窗口被关闭，无法进入游戏。", {retry, quit}},
      {1100, "很抱歉，你未达到本应用设定的可玩年龄。", {quit}},
  };
  for (const Case& c : cases) {
    GateRig g;
    g.flow->_begin();
    ASSERT_TRUE(g.flow->polling());
    // A record reads state|result code|error code|text|ready. The code -1 stands for no result
    // yet, and the last field set to 1 lets the check be issued at once instead of after the
    // ten-second wait.
    g.poll_answers({QStringLiteral("0|-1|0||1"), QStringLiteral("0|%1|0|结果|1").arg(c.code)});
    g.polls(1);
    EXPECT_TRUE(g.flow->issued()) << c.code;
    EXPECT_EQ(g.phone.java.count("startgate"), 1);
    g.polls(1);
    if (!c.body) {
      EXPECT_EQ(g.done, 1) << "code 500 lets the player in";
      EXPECT_FALSE(g.flow->polling());
      continue;
    }
    EXPECT_EQ(g.flow->view().body, QString::fromUtf8(c.body)) << c.code;
    EXPECT_EQ(g.button_texts(), c.buttons) << c.code;
    EXPECT_FALSE(g.flow->polling()) << c.code << ": a block stops polling";
    // 100 polls are 40 s, beyond both the ten-second issue and the waiting view, with the same
    // blocking code still scripted. No later deadline may turn the block into a let-in.
    g.polls(100);
    EXPECT_EQ(g.done, 0) << c.code << ": a block never lets the player in";
  }
}

TEST(TapGate, ResultBeforeTheCheckIsIssuedAndAnUnlistedCode) {
  GateRig early;
  early.flow->_begin();
  // Ready is 0 here, so the first poll does not issue the check, yet the result code in the same
  // record still counts.
  early.poll_answers({QStringLiteral("0|500|0||0")});
  early.polls(1);
  EXPECT_FALSE(early.flow->issued());
  EXPECT_EQ(early.done, 1) << "500 before the check is issued lets the player in too";

  GateRig g;
  g.flow->_begin();
  // This text becomes the middle line of the waiting view checked below.
  g.phone.java.answer("diag", {QStringLiteral("SDK 已就绪，等待回调")});
  g.poll_answers({QStringLiteral("0|-1|0||1"), QStringLiteral("0|777|0|其他|1")});
  g.polls(1);
  const QString issued_body = g.flow->view().body;
  EXPECT_EQ(issued_body, QStringLiteral("请在给出的窗口中填写本人真实姓名与身份证号。\n认证通过后即可进入江湖。"));
  // With the first poll this makes 62, or 24.8 s. The two polls further down bring it to 64, or
  // 25.6 s, so the test pins the switch to the waiting view between those times.
  g.polls(61);  // 24.8 s
  EXPECT_EQ(g.flow->view().body, issued_body) << "an unlisted code changes nothing";
  EXPECT_TRUE(g.flow->view().buttons.empty());
  EXPECT_EQ(g.phone.java.count("playable"), 0) << "a result code that is not negative is not probed";
  EXPECT_FALSE(g.flow->wait_view());
  g.polls(2);
  ASSERT_TRUE(g.flow->wait_view());
  EXPECT_EQ(g.flow->view().body,
            QStringLiteral("正在等待实名结果……\nSDK 已就绪，等待回调\n若认证窗口已关闭，可点「重新认证」。"));
  EXPECT_EQ(g.button_texts(),
            (std::vector<QString>{QStringLiteral("诊断日志"), QStringLiteral("重新认证"), QStringLiteral("退出游戏")}));
  EXPECT_TRUE(g.flow->polling());
  EXPECT_EQ(g.done, 0);
}

TEST(TapGate, WithoutReadyTheCheckIsIssuedAtTheFirstPollAfterTenSeconds) {
  GateRig g;
  g.flow->_begin();
  g.poll_answers({QStringLiteral("0|-1|0|")});  // four fields, no ready
  // The 25th poll would land on 10.0 s itself, where rounding could decide either way. So the test
  // looks at 9.6 s and then at 10.4 s; the logged whole seconds read 10 whether the check went out
  // at the 25th or the 26th.
  g.polls(24);
  EXPECT_EQ(g.phone.java.count("startgate"), 0) << "9.6 s";
  g.polls(2);
  ASSERT_EQ(g.phone.java.count("startgate"), 1);
  EXPECT_EQ(g.phone.java.calls_of("startgate")[0].args, QStringList{g.flow->uid()});
  EXPECT_TRUE(g.phone.java.log.contains(QStringLiteral("发起认证：ready=0 用时 10 秒")));
  EXPECT_EQ(g.phone.java.count("sdkinit"), 1);
}

TEST(TapGate, AShortPollIsSkipped) {
  GateRig g;
  g.flow->_begin();
  // Read as a record, this would be a hard failure by its state and a let-in by its code, so no
  // report together with continued polling rules out both. The 30 polls are 12 s, which shows that
  // skipped polls do not issue the check after the ten-second wait either.
  g.poll_answers({QStringLiteral("-1|500|0")});
  g.polls(30);
  EXPECT_EQ(g.done, 0);
  EXPECT_TRUE(g.flow->polling()) << "three fields are no record: neither the state nor the code is read";
  EXPECT_EQ(g.phone.java.count("startgate"), 0);
}

TEST(TapGate, HardFailuresShowTheirTextAndTheLogEnd) {
  struct Case {
    const char* poll;
    const char* text;
  };
  // State -1 takes its reason from the text field, state 3 from the error code in the third field.
  // Codes 1001 and 1000 have wordings of their own; 42 stands for an unlisted one and gets the
  // general text with its number.
  const Case cases[] = {
      {"-1|-1|0|设备时间异常", "运行环境不可用：设备时间异常"},
      {"3|-1|1001|", "应用信息与开发者中心配置不一致（包名或签名）（错误码 1001）"},
      {"3|-1|1000|", "初始化参数非法（错误码 1000）"},
      {"3|-1|42|", "SDK 初始化失败（错误码 42）"},
  };
  for (const Case& c : cases) {
    GateRig g;
    // Makes the log longer than the 420 characters shown, so the cut really happens. The character
    // takes three bytes in UTF-8, so a cut counted in bytes would keep about a third as many and
    // fail the comparison.
    g.phone.java.log << QString(600, QChar(0x65E5));  // 600 × 日 before this start
    g.flow->_begin();
    g.poll_answers({QString::fromUtf8(c.poll)});
    g.polls(1);
    const QString msg = QString::fromUtf8(c.text);
    EXPECT_TRUE(g.phone.java.log.contains(QStringLiteral("HARDFAIL ") + msg)) << c.text;
    // Taken after the poll, so it already holds the HARDFAIL line: the flow has to log the failure
    // before it builds the view, or the two log ends would differ.
    const QString whole = g.log();
    EXPECT_EQ(g.flow->view().body, msg + REST + QStringLiteral("\n\n诊断记录（末尾）：\n") + whole.right(420))
        << c.text;
    EXPECT_EQ(g.button_texts(), (std::vector<QString>{QStringLiteral("重试"), QStringLiteral("退出游戏")}));
    EXPECT_FALSE(g.flow->polling());
    g.polls(10);
    EXPECT_EQ(g.done, 0);
  }
}

TEST(TapGate, ARefusedCheckShowsTheFreshReasonOrNothing) {
  GateRig g;
  g.flow->_begin();
  g.phone.java.answer("startgate", {QStringLiteral("-2")});
  // A negative answer from `startgate` makes the flow read `poll` again within the same tick, and
  // that second record supplies the reason. Here it has three fields and so is no record, which
  // leaves the reason empty; in the next rig the reread brings 未登录.
  g.poll_answers({QStringLiteral("0|-1|0||1"), QStringLiteral("0|-1|0")});
  g.polls(1);
  EXPECT_TRUE(g.flow->view().body.startsWith(QStringLiteral("发不起实名认证：") + REST))
      << g.flow->view().body.toStdString();
  EXPECT_EQ(g.done, 0);

  GateRig why;
  why.flow->_begin();
  why.phone.java.answer("startgate", {QStringLiteral("-1")});
  why.poll_answers({QStringLiteral("0|-1|0||1"), QStringLiteral("0|-1|0|未登录")});
  why.polls(1);
  EXPECT_TRUE(why.flow->view().body.startsWith(QStringLiteral("发不起实名认证：未登录") + REST));
}

TEST(TapGate, AHungStartIsJudgedFromTheLogAfterTheLastDiagMark) {
  struct Case {
    const char* log;
    bool hung;
  };
  // Only the text after the last DIAGSHOWN is judged. FATAL there means hung, and so does an entry
  // line with neither a return nor an exception line beside it. The order of entry and return is
  // not looked at: in the last row the second entry has no return after it, but the earlier return
  // is enough.
  const Case cases[] = {
      {"", false},
      {"init 进入主线程", true},
      {"init 进入主线程\nTapTapSdk.init 返回", false},
      {"init 进入主线程\ninit 异常", false},
      {"init 进入主线程\nDIAGSHOWN\ninit 进入主线程", true},
      {"init 进入主线程\nDIAGSHOWN", false},
      {"init 进入主线程\nDIAGSHOWN\ninit 进入主线程\nTapTapSdk.init 返回", false},
      {"FATAL x\nDIAGSHOWN\ninit 进入主线程\nTapTapSdk.init 返回", false},
      {"DIAGSHOWN\ninit 进入主线程\nTapTapSdk.init 返回\nFATAL", true},
      {"init 进入主线程\nTapTapSdk.init 返回\ninit 进入主线程", false},
  };
  for (const Case& c : cases) EXPECT_EQ(TapGateFlow::_diag_needed(QString::fromUtf8(c.log)), c.hung) << c.log;

  GateRig g;
  // The log must be filled before `_begin`, which judges the previous run from it before it starts
  // the SDK.
  g.phone.java.log = QStringList{QStringLiteral("启动"), QStringLiteral("init 进入主线程")};
  g.flow->_begin();
  EXPECT_EQ(g.phone.java.count("sdkinit"), 0) << "the diagnostic panel stops the start";
  EXPECT_FALSE(g.flow->polling());
  const yc::GateView& v = g.flow->view();
  EXPECT_TRUE(v.panel);
  EXPECT_EQ(v.title, QStringLiteral("上次运行诊断"));
  EXPECT_EQ(v.panel_text, QStringLiteral("启动\ninit 进入主线程")) << "the whole log";
  // The mark is written once the panel text has been taken, so it is missing from the panel yet
  // already stands in the log when the player continues.
  EXPECT_EQ(g.phone.java.log.last(), QStringLiteral("DIAGSHOWN"));
  EXPECT_EQ(g.button_texts(), (std::vector<QString>{QStringLiteral("继续启动"), QStringLiteral("退出游戏")}));
  g.flow->press(GateAction::Continue);
  EXPECT_FALSE(g.flow->view().panel);
  EXPECT_EQ(g.flow->view().title, QStringLiteral("实名认证与防沉迷"));
  EXPECT_EQ(g.flow->view().body, QStringLiteral("正在校验实名与防沉迷……"));
  EXPECT_EQ(g.phone.java.count("sdkinit"), 1);
  EXPECT_TRUE(g.flow->polling());
  EXPECT_FALSE(TapGateFlow::_diag_needed(g.log())) << "the next start judges only what comes after the mark";
}

TEST(TapGate, TheLocalPlayerId) {
  GateRig g;
  const QString path = yc::util::data_path(QStringLiteral("tap_uid.txt"));
  // The middle part is the pinned Unix time in seconds. The last part runs from 0 to 999999
  // without leading zeros, so it is matched by form and not by value.
  const QRegularExpression form(QStringLiteral("^qvrn-1700000000-(0|[1-9][0-9]{0,5})$"));
  yc::util::game_clock().set_unix(1'700'000'000);
  const QString made = TapGateFlow::_load_uid();
  EXPECT_TRUE(form.match(made).hasMatch()) << made.toStdString();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(f.readAll()), made) << "one line, no line break";
  f.close();
  // Moving the clock makes a kept id and a new one easy to tell apart: a new one would carry
  // 1700000500 in the middle.
  yc::util::game_clock().set_unix(1'700'000'500);
  EXPECT_EQ(TapGateFlow::_load_uid(), made) << "kept across starts";

  // A blank file, and one holding anything but an id of the game's own form, get a new id.
  const QByteArray foreign[] = {
      "",        "  \n\t ",      QByteArray("qvrn-1-2\0x", 10), "\xff\xfe\x01\x9c random", "qvrn-1700000000-1234567",
      "qvrn--5", "someone-else", "qvrn-1-2\nqvrn-3-4"};
  // The texts include near misses, such as seven digits in the last part, an empty time, or two
  // ids on two lines. The one with a NUL is built with its length of 10, since a plain literal
  // would end at the NUL and drop what follows it.
  for (const QByteArray& text : foreign) {
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    const QString fresh = TapGateFlow::_load_uid();
    EXPECT_TRUE(fresh.startsWith(QStringLiteral("qvrn-1700000500-"))) << text.toHex().toStdString();
    EXPECT_EQ(TapGateFlow::_load_uid(), fresh) << "and keeps it";
  }
  // Blanks around an id of the game's form are stripped, as before.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(" qvrn-1600000000-42\n");
  f.close();
  EXPECT_EQ(TapGateFlow::_load_uid(), QStringLiteral("qvrn-1600000000-42"));

  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(QDir(g.dir.path()).mkdir(QStringLiteral("tap_uid.txt")));  // a folder cannot be written as the file
  const QString first = TapGateFlow::_load_uid();
  // The time moves between the two calls so that the ids differ for certain, and not just by the
  // chance of their last parts.
  yc::util::game_clock().set_unix(1'700'000'900);
  const QString second = TapGateFlow::_load_uid();
  EXPECT_TRUE(first.startsWith(QStringLiteral("qvrn-1700000500-")));
  EXPECT_TRUE(second.startsWith(QStringLiteral("qvrn-1700000900-")))
      << "an unwritable file gives a new id at every start";
}

TEST(TapGate, ProbesArePacedAndAPlayableAnswerLetsThePlayerIn) {
  GateRig g;
  g.flow->_begin();
  g.poll_answers({QStringLiteral("0|-1|0||1")});
  g.polls(1);  // issued
  // Polls come 400 ms apart, so probes at least 1500 ms apart lie four polls or 1.6 s from each
  // other, and eight polls have room for two at most. The four polls given further down are enough
  // to reach the next probe.
  g.polls(8);  // 3.2 s of polls with no result
  EXPECT_EQ(g.phone.java.count("playable"), 2) << "at most one probe per 1500 ms";
  EXPECT_EQ(g.flow->view().body,
            QStringLiteral("请在给出的窗口中填写本人真实姓名与身份证号。\n正在与实名系统核对，通过后自动进入江湖……"));
  g.flow->_on_focus_in();
  EXPECT_EQ(g.phone.java.log.last(), QStringLiteral("回到前台，等待认证结果"));
  g.phone.java.answer("playable", {QStringLiteral("1")});
  g.polls(4);
  EXPECT_EQ(g.done, 1);
  EXPECT_EQ(g.phone.java.log.last(),
            QStringLiteral("按状态放行：认证已完成（用时 %1 秒）").arg(int64_t(g.flow->elapsed())));
  // Nine polls went before the playable answer, so the let-in comes at the tenth at the earliest,
  // at 4.0 s. The bound of 3.9 leaves room for rounding in the summed steps.
  EXPECT_GE(g.flow->elapsed(), 3.9);
  // A result that would let the player in is scripted after the gate has finished, so a flow that
  // still listened would raise `done` to 2.
  g.poll_answers({QStringLiteral("0|500|0||1")});
  g.flow->_on_focus_in();
  g.polls(10);
  EXPECT_EQ(g.done, 1) << "reported once";
  EXPECT_NE(g.phone.java.log.last(), QStringLiteral("回到前台，等待认证结果")) << "no mark once the gate has finished";
}

TEST(TapGate, RetryResetsTheCheckWithoutStartingTheSdkAgain) {
  GateRig g;
  g.flow->_begin();
  g.poll_answers({QStringLiteral("0|-1|0||1"), QStringLiteral("0|9002|0||1")});
  g.polls(2);
  ASSERT_FALSE(g.flow->polling());
  // Replaces the 9002 record before the retry, which would otherwise block again at once. Ready is
  // 0, so the second check has to wait out the ten seconds, counted anew from the retry.
  g.poll_answers({QStringLiteral("0|-1|0||0")});
  g.flow->press(GateAction::Retry);
  EXPECT_EQ(g.phone.java.count("reinit"), 1);
  EXPECT_EQ(g.phone.java.count("sdkinit"), 1) << "the SDK is not started again";
  EXPECT_EQ(g.flow->view().body, QStringLiteral("正在重新认证……"));
  EXPECT_TRUE(g.flow->view().buttons.empty());
  EXPECT_TRUE(g.flow->polling());
  EXPECT_FALSE(g.flow->issued());
  EXPECT_EQ(g.flow->elapsed(), 0.0);
  g.polls(24);
  EXPECT_EQ(g.phone.java.count("startgate"), 1) << "the next issue waits for ready or the grace time";
  g.polls(2);
  EXPECT_EQ(g.phone.java.count("startgate"), 2);
  g.flow->press(GateAction::Quit);
  EXPECT_EQ(g.quits, 1);
  EXPECT_EQ(g.done, 0);
}

TEST(TapGate, TheLogPanelAndBackToTheWaitingView) {
  GateRig g;
  g.flow->_begin();
  g.phone.java.answer("logcat", {QStringLiteral("sdk: waiting")});
  g.phone.java.answer("diag", {QStringLiteral("第一次"), QStringLiteral("第二次")});
  g.poll_answers({QStringLiteral("0|-1|0||1")});
  g.polls(64);
  ASSERT_TRUE(g.flow->wait_view());
  // Copied before the panel opens, because the panel must show the log as it stood at the press,
  // followed by the SDK's own log.
  const QString log = g.log();
  g.flow->press(GateAction::OpenLog);
  const yc::GateView& v = g.flow->view();
  EXPECT_EQ(v.title, QStringLiteral("诊断日志"));
  EXPECT_EQ(v.panel_text, log + QStringLiteral("\n\n—— SDK 自身日志（末尾）——\nsdk: waiting"));
  EXPECT_EQ(g.button_texts(), (std::vector<QString>{QStringLiteral("返回"), QStringLiteral("退出游戏")}));
  EXPECT_FALSE(g.flow->polling());
  g.flow->press(GateAction::CloseLog);
  EXPECT_FALSE(g.flow->view().panel);
  EXPECT_EQ(g.flow->view().title, QStringLiteral("实名认证与防沉迷"));
  EXPECT_TRUE(g.flow->polling());
  g.polls(1);
  EXPECT_TRUE(g.flow->view().body.contains(QStringLiteral("第二次"))) << "a fresh diag text";
}

TEST(TapGate, WithoutABridgeTheGateFailsAndRetryTriesAgain) {
  GateRig g;
  g.phone.java.no_class = true;
  g.flow->_begin();
  EXPECT_EQ(g.flow->view().body, QStringLiteral("本机 Java 桥接不可用，无法完成实名认证。") + REST);
  EXPECT_EQ(g.button_texts(), (std::vector<QString>{QStringLiteral("重试"), QStringLiteral("退出游戏")}));
  // With no bridge there is nothing to reset, so here a retry runs the start over, bridge and all.
  // That is why `sdkinit` is first called by the retry that succeeds, while a retry with a working
  // bridge calls `reinit` instead.
  g.flow->press(GateAction::Retry);
  EXPECT_EQ(g.flow->view().body, QStringLiteral("本机 Java 桥接不可用，无法完成实名认证。") + REST)
      << "still none: the failure comes back with its way out";
  g.phone.java.no_class = false;
  g.phone.java.no_instance = true;
  g.flow->press(GateAction::Retry);
  EXPECT_EQ(g.flow->view().body, QStringLiteral("桥接实例化失败，无法完成实名认证。") + REST);
  g.phone.java.no_instance = false;
  g.flow->press(GateAction::Retry);
  EXPECT_TRUE(g.flow->has_bridge());
  EXPECT_EQ(g.phone.java.count("sdkinit"), 1);
  EXPECT_TRUE(g.flow->polling());
  EXPECT_EQ(g.done, 0);

  // `_begin` itself reports the let-in here: no poll is given, and the empty call list shows that
  // the bridge is left alone.
  GateRig desk(false);
  desk.flow->_begin();
  EXPECT_EQ(desk.done, 1) << "off the phone the gate lets the player in at once";
  EXPECT_TRUE(desk.phone.java.calls.empty());
}

TEST(TapGate, TheOverlayShowsBridgeTextsPlainAndTakesEveryTap) {
  shell::Options o;
  o.android = true;
  shell::Shell s(o);
  auto* gate = s.view->modal_root()->findChild<yc::TapGate*>();
  ASSERT_TRUE(gate) << "terms accepted earlier: the gate stands at start-up";
  EXPECT_TRUE(s.find<QWidget>(QStringLiteral("GateSeal")));
  EXPECT_EQ(s.find<QLabel>(QStringLiteral("GateTitle"))->text(), QStringLiteral("实名认证与防沉迷"));
  EXPECT_EQ(s.find<QLabel>(QStringLiteral("GateBody"))->text(), QStringLiteral("正在校验实名与防沉迷……"));

  // The tags check that text from the bridge is shown letter by letter; a QLabel left to detect
  // the format itself would take them as markup. The tick is given by hand, so the test need not
  // wait for the gate's timer.
  s.platform.java.answer("poll", {QStringLiteral("-1|-1|0|<b>无网络</b>")});
  gate->flow().tick(TapGateFlow::POLL);
  gui::settle();
  auto* body = s.find<QLabel>(QStringLiteral("GateBody"));
  EXPECT_EQ(body->textFormat(), Qt::PlainText);
  EXPECT_TRUE(body->text().startsWith(QStringLiteral("运行环境不可用：<b>无网络</b>")));
  EXPECT_FALSE(gate->timer().running()) << "a failure stops the gate's timer";

  // The title's buttons beneath do not react.
  const int before = int(s.heard.played.size());
  s.finger().tap(QPointF(540, 1500));
  gui::settle();
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("title"));
  EXPECT_TRUE(s.quits.empty());
  (void)before;

  // Both answers are set before the tap on 重试, because that tap starts the polling again and the
  // old record would bring the same failure back.
  s.platform.java.answer("logcat", {QStringLiteral("<i>sdk</i>")});
  s.platform.java.answer("poll", {QStringLiteral("0|-1|0||1")});
  s.tap(s.button(QStringLiteral("重试")));
  EXPECT_TRUE(gate->timer().running());
  // The ticks alone carry the gate on, without stepping the clock: 64 of them are 25.6 s, enough
  // for the waiting view and its 诊断日志 button.
  for (int i = 0; i < 64; ++i) gate->flow().tick(TapGateFlow::POLL);
  gui::settle();
  s.tap(s.button(QStringLiteral("诊断日志")));
  auto* panel = s.find<QScrollArea>(QStringLiteral("GatePanel"));
  ASSERT_TRUE(panel);
  EXPECT_GE(panel->height(), 600);
  EXPECT_EQ(panel->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  auto* text = s.find<QLabel>(QStringLiteral("GatePanelText"));
  EXPECT_EQ(text->textFormat(), Qt::PlainText);
  EXPECT_TRUE(text->text().endsWith(QStringLiteral("<i>sdk</i>")));
  s.tap(s.button(QStringLiteral("退出游戏")));
  // The list holds the exit codes asked for, so this checks that the button quits once and with
  // code 0.
  EXPECT_EQ(s.quits, std::vector<int>{0});
  EXPECT_EQ(s.platform.calls, std::vector<std::string>{}) << "never reported to the root view";
}

}  // namespace yc::test
