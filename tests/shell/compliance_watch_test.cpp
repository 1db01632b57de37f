// The play-time watch: its readings against the scripted bridge, and the block over everything.
#include <gtest/gtest.h>

#include <QGraphicsProxyWidget>

#include "kit/canvas_view.h"
#include "platform/scripted_platform.h"
#include "root_fixture.h"
#include "shell/compliance_watch.h"
#include "shell/tap_gate.h"
#include "util/poll_timer.h"

namespace yc::test {

using yc::ComplianceWatch;

namespace {

// Readings one minute apart; answers the reading at which the block rose (0 for none).
int block_at(yc::ScriptedPlatform& phone, ComplianceWatch& w, int readings) {
  // Counting starts at 1 so that 0 stays free to mean the block did not rise. Each step ticks one
  // whole interval, which gives one reading, and the loop stops at the rise.
  for (int i = 1; i <= readings; ++i) {
    w.tick(ComplianceWatch::CHECK_INTERVAL);
    if (w.banning()) return i;
  }
  return 0;
}

}  // namespace

TEST(ComplianceWatch, ReadingsRaiseTheBlockOnlyWhenTimeThatWasLeftRunsOut) {
  struct Case {
    std::vector<QString> remain;
    int block;  // the reading that raises it, 0 for none
  };
  // A zero blocks only after a reading with time left. In the first case two zeros raise nothing,
  // the 5 arms the watch and the fourth reading blocks. In the third, the -1 between 1 and 0
  // neither blocks nor disarms, so the fifth reading does.
  const Case cases[] = {
      {{"0", "0", "5", "0"}, 4}, {{"5", "-1", "3"}, 0}, {{"3", "2", "1", "-1", "0"}, 5}, {{"0"}, 0},
      {{"abc", "7", "x"}, 0},  // not a number: the failure value, which raises nothing
  };
  for (const Case& c : cases) {
    yc::ScriptedPlatform phone;
    phone.android = true;
    phone.java.answer("remain", c.remain);
    ComplianceWatch w(phone);
    EXPECT_TRUE(w.timer().running());
    // Three readings past the script show that a case expected to stay quiet does not block a
    // little later either.
    EXPECT_EQ(block_at(phone, w, int(c.remain.size()) + 3), c.block) << c.remain.front().toStdString();
    if (c.block) {
      EXPECT_EQ(phone.java.count("remain"), c.block) << "no reading once the block is up";
      EXPECT_EQ(phone.java.log, QStringList{QStringLiteral("时长用尽：已提示并退出")});
      EXPECT_FALSE(w.timer().running());
    }
  }
}

TEST(ComplianceWatch, TheFirstReadingComesAfterAMinuteAndABridgeWithoutRemainNeverBlocks) {
  yc::ScriptedPlatform phone;
  phone.android = true;
  phone.java.answer("remain", {QStringLiteral("5"), QStringLiteral("0")});
  ComplianceWatch w(phone);
  // 59.5 s and 0.5 s together make the 60 s interval, so time must carry over from one tick to the
  // next.
  w.tick(59.5);
  EXPECT_EQ(phone.java.count("remain"), 0);
  w.tick(0.5);
  EXPECT_EQ(phone.java.count("remain"), 1);

  yc::ScriptedPlatform old;
  old.android = true;
  // The bridge is there but lacks the method: the watch goes on, unlike the last case below, where
  // no instance exists and it does not start.
  old.java.absent = {"remain"};
  ComplianceWatch none(old);
  EXPECT_EQ(block_at(old, none, 30), 0);
  EXPECT_TRUE(none.watching());

  yc::ScriptedPlatform desk;
  // The same script would block a phone at its second reading, so the quiet here comes from the
  // platform alone.
  desk.java.answer("remain", {QStringLiteral("5"), QStringLiteral("0")});
  ComplianceWatch off(desk);
  EXPECT_FALSE(off.watching());
  EXPECT_FALSE(off.timer().running()) << "no timer runs off the phone";
  EXPECT_EQ(block_at(desk, off, 5), 0);
  EXPECT_TRUE(desk.java.calls.empty());

  yc::ScriptedPlatform lost;
  lost.android = true;
  lost.java.no_instance = true;
  ComplianceWatch gone(lost);
  EXPECT_FALSE(gone.watching());
  EXPECT_FALSE(gone.timer().running());
}

TEST(ComplianceWatch, TheBlockLiesOverTheGateAndTheToastLineAndOnlyItsButtonQuits) {
  shell::Options o;
  o.android = true;
  shell::Shell s(o);
  ASSERT_TRUE(s.view->modal_root()->findChild<yc::TapGate*>());
  s.view->show_toast(QStringLiteral("一条提示"), QStringLiteral("info"));
  s.platform.java.answer("remain", {QStringLiteral("5"), QStringLiteral("0")});
  // Declared after the shell, the watch is destroyed first, while the view and the quit list it
  // was given still exist.
  ComplianceWatch w(s.platform);
  w.attach(s.view.get(), gui::ui(), [&s](int code) { s.quits.push_back(code); });
  w.tick(60);
  w.tick(60);
  gui::settle();
  ASSERT_TRUE(w.block());
  EXPECT_EQ(w.block()->parentWidget(), s.view->top_root());
  EXPECT_TRUE(s.view->top_proxy()->isVisible());
  // Only items without a parent are compared, since a child is stacked within its parent.
  for (QGraphicsItem* it : s.view->scene()->items()) {
    if (it != s.view->top_proxy() && !it->parentItem()) {
      EXPECT_LT(it->zValue(), s.view->top_proxy()->zValue()) << "the block lies over every layer";
    }
  }
  const QSizeF canvas = s.view->canvas_size();
  // Top left, centre and bottom right of the 1080-wide canvas; the height is read because it
  // depends on the window.
  for (QPointF p : {QPointF(10, 10), QPointF(540, canvas.height() / 2), QPointF(1070, canvas.height() - 10)}) {
    QWidget* hit = s.view->widget_at(p);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit == w.block() || w.block()->isAncestorOf(hit)) << "taps go to the block alone";
  }
  EXPECT_EQ(w.block()->findChild<QLabel*>(QStringLiteral("BlockHeading"))->text(),
            QStringLiteral("今日可玩时间已用完"));
  // This tap falls on the block away from its button and must do nothing. The list then holding a
  // single 0 shows that the button alone quit, and once.
  s.finger().tap(QPointF(540, 200));
  gui::settle();
  EXPECT_TRUE(s.quits.empty()) << "the program does not quit by itself";
  s.tap(w.block()->findChild<QAbstractButton*>(QStringLiteral("BlockQuit")));
  EXPECT_EQ(s.quits, std::vector<int>{0});
}

}  // namespace yc::test
