// The settings overlay: volumes and themes, the local save buttons, and the cloud panel over the
// desktop's unconnected client and over a scripted one.
#include <gtest/gtest.h>

#include <QFile>
#include <QSlider>

#include "game/services.h"
#include "kit/widgets.h"
#include "root_fixture.h"
#include "screens/settings_screen.h"
#include "util/paths.h"

namespace yc::test {

namespace {

// The cast is unchecked: it relies on the screen under this name being a SettingsScreen.
yc::SettingsScreen* settings_of(shell::Shell& s) {
  return static_cast<yc::SettingsScreen*>(s.view->screen(QStringLiteral("settings")));
}

// The marker keeps a missing label apart from one that is present but empty, and names the trouble
// in the failure message.
QString label_text(shell::Shell& s, const QString& name) {
  auto* l = s.find<QLabel>(name);
  return l ? l->text() : QStringLiteral("<none>");
}

// A cloud client whose listing and answers the test sets.
class ScriptedCloud : public yc::CloudSave {
 public:
  // The tests change the list and the status directly; the panel shows such a change only once it
  // polls.
  std::vector<yc::CloudEntry> list;
  yc::CloudStatus st;
  std::vector<std::string> downloads;
  bool available() const override { return true; }
  yc::CloudStatus status() const override { return st; }
  const std::vector<yc::CloudEntry>& entries() const override { return list; }
  std::string account() const override { return "已登录 TapTap：玩家"; }
  // Only records the uuid and reports success. The status stays as the test left it, so what the
  // panel shows afterwards is not driven by a pretended transfer.
  bool download(const std::string& uuid, const std::string&) override {
    downloads.push_back(uuid);
    return true;
  }
};

// Installs the scripted client for the length of a scope. The destructor body runs before the
// member is destroyed, so the service never keeps a pointer to a dead client, and it also runs
// when an ASSERT leaves the test early.
struct CloudInstalled {
  ScriptedCloud cloud;
  CloudInstalled() { yc::Services::install_cloud(&cloud); }
  ~CloudInstalled() { yc::Services::install_cloud(nullptr); }
};

}  // namespace

// Covers both directions: stored fractions shown as percentages, and a moved slider stored back as
// a fraction. The values are set before the overlay opens so that the first drawing shows them.
TEST(SettingsScreen, VolumesReadAsPercentages) {
  shell::Shell s;
  s.game->settings()["music"] = 0.7;
  s.game->settings()["sfx"] = 0.05;
  s.game->settings()["ambient"] = 1.0;
  s.view->open_settings();
  gui::settle();
  EXPECT_EQ(label_text(s, QStringLiteral("VolumeValue_music")), QStringLiteral("70%"));
  EXPECT_EQ(label_text(s, QStringLiteral("VolumeValue_sfx")), QStringLiteral("5%"));
  EXPECT_EQ(label_text(s, QStringLiteral("VolumeValue_ambient")), QStringLiteral("100%"));
  auto* slider = s.find<QSlider>(QStringLiteral("Volume_music"));
  ASSERT_TRUE(slider);
  // The slider counts in steps of 0.05, so position 9 is stored as 9 × 0.05 = 0.45 and shown as
  // 45%.
  slider->setValue(9);
  EXPECT_DOUBLE_EQ(yc::util::get_num(s.game->settings(), "music", 0), 0.45);
  EXPECT_EQ(label_text(s, QStringLiteral("VolumeValue_music")), QStringLiteral("45%"));
  auto* mute = s.find<QAbstractButton>(QStringLiteral("SettingsMute"));
  EXPECT_EQ(mute->text(), QStringLiteral("静音：关"));
  s.tap(mute);
  EXPECT_EQ(mute->text(), QStringLiteral("静音：开"));
  EXPECT_TRUE(yc::util::get_bool(s.game->settings(), "muted", false));
}

TEST(SettingsScreen, ThemeInForceIsMarkedAndAnotherSwitchesAtOnce) {
  shell::Shell s;
  s.view->open_settings();
  gui::settle();
  auto* ink = s.find<QAbstractButton>(QStringLiteral("Theme_shuimo"));
  ASSERT_TRUE(ink);
  EXPECT_EQ(ink->text(), QStringLiteral("✓ 墨 · 水墨"));
  EXPECT_FALSE(ink->isEnabled());
  s.tap(s.find<QAbstractButton>(QStringLiteral("Theme_zhujian")));
  EXPECT_EQ(gui::ui().current(), "zhujian");
  // Fetched after the switch, since the tap may have replaced the buttons. The theme in force
  // carries the tick and cannot be pressed again.
  auto* bamboo = s.find<QAbstractButton>(QStringLiteral("Theme_zhujian"));
  EXPECT_EQ(bamboo->text(), QStringLiteral("✓ 简 · 竹简"));
  EXPECT_FALSE(bamboo->isEnabled());
  // The theme is held by gui::ui() and not by this shell, so it is put back for the tests that run
  // later in the same process.
  gui::ui().apply_theme("shuimo");
}

TEST(SettingsScreen, ResetEndsTheRunSoNothingWritesItBack) {
  shell::Shell s;
  s.new_run();
  s.view->enter_game(true);
  // A save must really exist first, or its absence after the reset would prove nothing.
  ASSERT_TRUE(s.game->save());
  s.view->open_settings();
  gui::settle();
  s.tap(s.button(QStringLiteral("重 置 江 湖")));
  EXPECT_FALSE(s.game->started());
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("title"));
  EXPECT_EQ(s.toast().text(), QStringLiteral("存档已清空，江湖重开。"));
  const QString save = yc::util::data_path("save.json");
  EXPECT_FALSE(QFile::exists(save));
  // Saving from the settings and quitting write nothing now.
  s.view->open_settings();
  gui::settle();
  s.tap(s.button(QStringLiteral("存 档")));
  // Closing the window stands for quitting. The file is checked only after both ways of saving
  // have been tried, so a write by either one fails the test.
  s.view->close();
  gui::settle();
  EXPECT_FALSE(QFile::exists(save));
  EXPECT_FALSE(s.button(QStringLiteral("续 墨 · 重拾旧梦"))->isEnabled());
}

// No client is installed here, so the panel answers from the default one: logging in and uploading
// each give their own refusal, and the list explains that it is empty.
TEST(SettingsScreen, DesktopCloudPanelSaysItIsNotConnected) {
  shell::Shell s;
  s.view->open_settings();
  gui::settle();
  EXPECT_EQ(label_text(s, QStringLiteral("CloudAccount")), QStringLiteral("未接入"));
  EXPECT_EQ(label_text(s, QStringLiteral("CloudStatus")), QStringLiteral("尚未使用云存档"));
  EXPECT_TRUE(settings_of(s)->polling());
  s.tap(s.button(QStringLiteral("登录 TapTap")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("当前版本未接入云存档。"));
  s.tap(s.button(QStringLiteral("上传进度")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("云存档需在安卓包内登录 TapTap 后使用。"));
  // Polls by hand instead of waiting for the panel's timer, which keeps the test quick and its
  // order fixed.
  settings_of(s)->poll();
  auto* list = settings_of(s)->cloud_list();
  ASSERT_TRUE(list->findChild<QLabel*>());
  EXPECT_EQ(list->findChild<QLabel*>()->text(), QStringLiteral("云端还没有存档。点「上传进度」即可创建。"));
  s.tap(s.button(QStringLiteral("诊 断")));
  EXPECT_TRUE(label_text(s, QStringLiteral("CloudDiag")).endsWith(QStringLiteral("未接入（非 Android 或桥接不可用）")));
  s.view->close_overlay();
  gui::settle();
  EXPECT_FALSE(settings_of(s)->polling()) << "the panel polls only while shown";
}

TEST(SettingsScreen, CloudRowsAndTheTwoTapDownload) {
  // Declared before the shell, so it is destroyed after it; the panel can never poll a client that
  // is already gone.
  CloudInstalled c;
  c.cloud.list = {{"u1", "f1", "quorvane_main", "第 3 日 · 初窥门径 · 5 级", 0, 1024, 0},
                  {"u2", "f2", "quorvane_main", "", 0, 2048, 1700000000}};
  shell::Shell s;
  s.view->open_settings();
  gui::settle();
  settings_of(s)->poll();
  gui::settle();
  // 1024 bytes read as 1.0 KB and 2048 as 2.0 KB. A time of 0 counts as unknown and is not shown
  // as a date in 1970.
  EXPECT_EQ(yc::SettingsScreen::cloud_row_text(c.cloud.list[0]),
            QStringLiteral("第 3 日 · 初窥门径 · 5 级 · 1.0 KB · 时间未知"));
  EXPECT_EQ(yc::SettingsScreen::cloud_row_text(c.cloud.list[1]),
            QStringLiteral("quorvane_main · 2.0 KB · 11-14 22:13"));
  // Times up to 100000000000 are taken as seconds, larger ones as milliseconds. So 1700000000000
  // is divided by 1000 and gives the same 11-14 22:13 as 1700000000 in the second row.
  EXPECT_EQ(yc::SettingsScreen::cloud_time(100000000000LL), QStringLiteral("11-16 09:46"))
      << "exactly the limit counts as seconds";
  EXPECT_EQ(yc::SettingsScreen::cloud_time(1700000000000LL), QStringLiteral("11-14 22:13"));

  // The first tap only marks a row and turns its button into a confirmation. A tap on another row
  // moves the mark, and only a second tap on the marked row downloads and clears it.
  s.tap(s.find<QAbstractButton>(QStringLiteral("CloudDownload_u1")));
  EXPECT_EQ(settings_of(s)->pending(), QStringLiteral("u1"));
  EXPECT_EQ(s.find<QAbstractButton>(QStringLiteral("CloudDownload_u1"))->text(), QStringLiteral("确认覆盖"));
  s.tap(s.find<QAbstractButton>(QStringLiteral("CloudDownload_u2")));
  EXPECT_EQ(settings_of(s)->pending(), QStringLiteral("u2"));
  EXPECT_TRUE(c.cloud.downloads.empty()) << "moving the mark downloads nothing";
  EXPECT_EQ(s.find<QAbstractButton>(QStringLiteral("CloudDownload_u1"))->text(), QStringLiteral("下载"));
  s.tap(s.find<QAbstractButton>(QStringLiteral("CloudDownload_u2")));
  ASSERT_EQ(c.cloud.downloads.size(), 1u);
  EXPECT_EQ(c.cloud.downloads[0], "u2");
  EXPECT_TRUE(settings_of(s)->pending().isEmpty());

  // Reopening draws the list again at the next poll, though nothing in the cloud changed.
  // The fresh list is read before any event runs: on a slow machine the panel's own poll timer
  // could otherwise draw it during a settle.
  s.view->close_overlay();
  s.view->open_settings();
  EXPECT_FALSE(settings_of(s)->cloud_list()->findChild<QAbstractButton*>(QStringLiteral("CloudDownload_u1")));
  gui::settle();
  settings_of(s)->poll();
  gui::settle();
  EXPECT_TRUE(s.find<QAbstractButton>(QStringLiteral("CloudDownload_u1")));
  // The status is changed behind the panel's back, so a poll is needed before the line shows it; a
  // busy state puts the ellipsis in front of the message.
  c.cloud.st = {"busy", 0, "正在下载云端存档……"};
  settings_of(s)->poll();
  EXPECT_EQ(settings_of(s)->status_line()->text(), QStringLiteral("… 正在下载云端存档……"));
}

}  // namespace yc::test
