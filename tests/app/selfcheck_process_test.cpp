// The built game started in its self-check modes, with its home and data folders pointed at a
// temporary folder that holds a player's own files: those files must come out byte for byte
// as they went in, and the scratch folder of the run must be gone afterwards.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <string>
#include <vector>

#include "game_process.h"

namespace {

// The files below `dir` outside the folders the run may use for itself, by relative path.
std::map<std::string, QByteArray> player_files(const QString& dir) {
  std::map<std::string, QByteArray> files;
  QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString rel = QDir(dir).relativeFilePath(it.next());
    if (rel.startsWith("tmp/") || rel.startsWith("cache/") || rel.startsWith("config/")) continue;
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

}  // namespace

TEST(SelfCheckProcess, PlayersOwnFilesAreNeverTouched) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString data_home = home.filePath("data"), tmp = home.filePath("tmp");
  const QString player = data_home + QStringLiteral("/砚川行记");
  ASSERT_TRUE(QDir().mkpath(player));
  ASSERT_TRUE(QDir().mkpath(tmp));
  write_file(player + "/save.json", R"({"save_version": 4, "state": {"player": {"name": "玩家本人", "level": 9}, "pos": "inn"}})");
  write_file(player + "/save.json.bak", R"({"save_version": 4, "state": {"player": {"name": "玩家旧档"}}})");
  write_file(player + "/profile.json", R"({"version": 1, "endings": {"guiyin": true}, "idle": {"accrued": 900.0, "tick": 1.0}})");
  write_file(player + "/audio_settings.json", R"({"theme": "yexing", "muted": true})");
  write_file(player + "/compliance.json", R"({"accepted": true})");
  const auto before = player_files(home.path());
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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", data_home);
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("TMPDIR", tmp);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(YC_GAME_BINARY), {QString::fromLatin1(c.option)});
    ASSERT_TRUE(p.waitForFinished(300000)) << c.option;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.option;
    if (std::string(c.option) != "--verify") {
      EXPECT_EQ(p.exitCode(), 0) << c.option;
    }
    EXPECT_TRUE(out.contains(QString::fromUtf8(c.closing))) << c.option << "\n" << out.toStdString();

    EXPECT_EQ(differences(before, player_files(home.path())), std::vector<std::string>{}) << c.option;
    EXPECT_TRUE(QDir(tmp).entryList({"yanchuan-selfcheck-*"}, QDir::AllEntries | QDir::Hidden).isEmpty()) << c.option;
  }
}
