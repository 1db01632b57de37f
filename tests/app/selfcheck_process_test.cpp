// The built game started in its self-check modes, with its home and data folders pointed at a
// temporary folder that holds a player's own files: those files must come out byte for byte
// as they went in, and the scratch folder of the run must be gone afterwards.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game_process.h"

namespace {

// The files below `dir` outside the folders the run may use for itself (and the developer
// modes' pictures), by relative path.
std::map<std::string, QByteArray> player_files(const QString& dir) {
  std::map<std::string, QByteArray> files;
  QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString rel = QDir(dir).relativeFilePath(it.next());
    if (rel.startsWith("tmp/") || rel.startsWith("cache/") || rel.startsWith("config/") ||
        rel.startsWith("yanchuan_captures/"))
      continue;
    QFile f(it.filePath());
    files[rel.toStdString()] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
  }
  return files;
}

// The files added, removed or changed between two listings.
std::vector<std::string> differences(const std::map<std::string, QByteArray>& a, const std::map<std::string, QByteArray>& b) {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : a)
    if (!b.count(name) || b.at(name) != bytes) out.push_back(name);
  for (const auto& [name, bytes] : b)
    if (!a.count(name)) out.push_back(name);
  return out;
}

using yc::test::write_file;

// A home folder holding a player's own save, profile, settings and accepted terms.
struct PlayerHome {
  QTemporaryDir home;
  QString data_home, tmp;
  PlayerHome() {
    data_home = home.filePath("data");
    tmp = home.filePath("tmp");
    const QString player = data_home + QStringLiteral("/砚川行记");
    EXPECT_TRUE(QDir().mkpath(player));
    EXPECT_TRUE(QDir().mkpath(tmp));
    write_file(player + "/save.json", R"({"save_version": 4, "state": {"player": {"name": "玩家本人", "level": 9}, "pos": "inn"}})");
    write_file(player + "/save.json.bak", R"({"save_version": 4, "state": {"player": {"name": "玩家旧档"}}})");
    write_file(player + "/profile.json", R"({"version": 1, "endings": {"guiyin": true}, "idle": {"accrued": 900.0, "tick": 1.0}})");
    write_file(player + "/audio_settings.json", R"({"theme": "yexing", "muted": true})");
    write_file(player + "/compliance.json", R"({"accepted": true})");
  }
  // The game started with its home and data folders here, on the offscreen platform.
  void start(QProcess& p, const QStringList& args) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", data_home);
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("TMPDIR", tmp);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(YC_GAME_BINARY), args);
  }
  bool no_scratch_left() const {
    return QDir(tmp).entryList({"yanchuan-selfcheck-*"}, QDir::AllEntries | QDir::Hidden).isEmpty();
  }
};

}  // namespace

TEST(SelfCheckProcess, PlayersOwnFilesAreNeverTouched) {
  PlayerHome h;
  const auto before = player_files(h.home.path());
  ASSERT_EQ(before.size(), 5u);

  struct Case {
    const char* option;
    const char* closing;  // the beginning of the closing line
  } cases[] = {{"--lvl", "[LVL-"},
               {"--retain", "[RETAIN-"},
               {"--touch", "[TOUCH-OK] 触屏手感 / 浮层出路 / 事件衔接自检通过"},
               {"--fit", "[FIT-OK] 屏幕适配自检通过"},
               {"--fx", "[FX-OK] 动效音效自检通过"},
               {"--verify", "[VERIFY-"}};
  for (const auto& c : cases) {
    QProcess p;
    h.start(p, {QString::fromLatin1(c.option)});
    ASSERT_TRUE(p.waitForFinished(300000)) << c.option;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.option;
    if (std::string(c.option) != "--verify") {
      EXPECT_EQ(p.exitCode(), 0) << c.option;
    }
    EXPECT_TRUE(out.contains(QString::fromUtf8(c.closing))) << c.option << "\n" << out.toStdString();

    EXPECT_EQ(differences(before, player_files(h.home.path())), std::vector<std::string>{}) << c.option;
    EXPECT_TRUE(h.no_scratch_left()) << c.option;
  }
}

// Every developer mode at once, each in a process of its own: each ends by itself with its
// closing line and its picture, and the player's files come out as they went in.
TEST(DevModeProcess, EachModeEndsByItselfAndLeavesThePlayersFilesAlone) {
  PlayerHome h;
  const auto before = player_files(h.home.path());
  struct Case {
    QStringList args;
    const char* last_line;  // the closing line, when the mode prints one
    const char* picture;    // one of its pictures in the capture folder
  };
  const Case cases[] = {
      {{"--probe"}, "SHOTS_SAVED", "main.png"},
      {{"--shotp"}, "SHOTS_SAVED", "partner/天候_雨夜事件.png"},
      {{"--reel"}, nullptr, nullptr},
      {{"--autoplay"}, nullptr, nullptr},
      {{"--breakshot", "--shotw=720x1280"}, "[BREAKSHOT] 画布 1080x1920", "fit/角色_破境提示_720x1280.png"},
      {{"--inkshot", "--shotw=720x"}, "[INKSHOT] 画布 1080x2400 窗口 1080x2400", "fit/开场加载_1080x2400.png"},
  };
  std::vector<std::unique_ptr<QProcess>> runs;
  for (const Case& c : cases) {
    runs.push_back(std::make_unique<QProcess>());
    h.start(*runs.back(), c.args);
  }
  const QString captures = h.home.filePath("yanchuan_captures");
  for (size_t i = 0; i < runs.size(); ++i) {
    const Case& c = cases[i];
    const std::string name = c.args.join(' ').toStdString();
    QProcess& p = *runs[i];
    ASSERT_TRUE(p.waitForFinished(300000)) << name;
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << name;
    EXPECT_EQ(p.exitCode(), 0) << name;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    if (c.last_line) {
      ASSERT_FALSE(lines.isEmpty()) << name;
      EXPECT_EQ(lines.last(), QString::fromUtf8(c.last_line)) << name;
    }
    if (c.picture) EXPECT_TRUE(QFile::exists(captures + '/' + QString::fromUtf8(c.picture))) << name;
  }
  EXPECT_EQ(differences(before, player_files(h.home.path())), std::vector<std::string>{});
  EXPECT_TRUE(h.no_scratch_left());
}

// The gates' development view stays up until its window closes; it makes its player id in a
// scratch folder of its own and leaves the player's folder as it was, with no id and no lock.
TEST(DevModeProcess, TheGatesViewWorksInAScratchFolder) {
  PlayerHome h;
  const auto before = player_files(h.home.path());
  QProcess p;
  h.start(p, {"--gatedemo=wait"});
  bool made = false;
  for (int i = 0; i < 300 && !made && p.state() != QProcess::NotRunning; ++i) {
    QThread::msleep(100);
    made = QDirIterator(h.tmp, {"tap_uid.txt"}, QDir::Files, QDirIterator::Subdirectories).hasNext();
  }
  p.kill();
  p.waitForFinished();
  EXPECT_TRUE(made) << "no player id in a scratch folder";
  EXPECT_EQ(differences(before, player_files(h.home.path())), std::vector<std::string>{});
}
