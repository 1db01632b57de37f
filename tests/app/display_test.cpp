// The built game started where no display is set: a self-check or a developer mode runs on
// the offscreen platform by itself, while the player's game says that it needs a display and
// ends with exit code 1, not with an abort, also where the display set cannot be opened.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace yc::test {

namespace {

struct Case {
  QStringList args;
  int exit_code;
  const char* out;                // a line of standard output, or nothing
  const char* err;                // a piece of standard error, or nothing
  const char* display = nullptr;  // a display that is set but cannot be opened, or none set
};

}  // namespace

TEST(NoDisplay, ChecksRunOffscreenAndThePlayersGameSaysItNeedsADisplay) {
  const char* needs = "砚川行记需要图形显示才能打开窗口";
  const Case cases[] = {
      {{"--lvl"}, 0, "[LVL-OK] 修为与破境链自检通过", nullptr},
      {{"--fit"}, 0, "[FIT-OK] 屏幕适配自检通过", nullptr},
      {{"--breakshot", "--shotw=360x640"}, 0, "[BREAKSHOT] 画布 1080x1920", nullptr},
      {{}, 1, nullptr, needs},
      {{"--mats"}, 1, nullptr, needs},
      {{}, 1, nullptr, needs, ":65531"},
  };
  for (const Case& c : cases) {
    std::string name = c.args.isEmpty() ? "the player's game" : c.args.join(' ').toStdString();
    if (c.display) name += std::string(" on the display ") + c.display;
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(display);
    if (c.display) env.insert("DISPLAY", c.display);
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(YC_GAME_BINARY), c.args);
    ASSERT_TRUE(p.waitForFinished(120000)) << name;
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << name;
    EXPECT_EQ(p.exitCode(), c.exit_code) << name;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    if (c.out) {
      EXPECT_TRUE(out.split('\n').contains(QString::fromUtf8(c.out))) << name << "\n" << out.toStdString();
    }
    if (c.err) {
      EXPECT_TRUE(err.contains(QString::fromUtf8(c.err))) << name << "\n" << err.toStdString();
    }
    EXPECT_FALSE(QDir(home.filePath("data")).exists(QStringLiteral("砚川行记/save.json"))) << name;
  }
}

}  // namespace yc::test
