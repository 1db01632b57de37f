// The built game started in its self-check modes, with its home and data folders pointed at a
// temporary folder that holds a player's own files: those files must come out byte for byte
// as they went in, and the scratch folder of the run must be gone afterwards.
//
// These runs are the test suite's only runs of the modes: where YC_MODE_RECORDS names a folder,
// each mode's standard output is written there as it comes (<option>.out) and its exit code
// when it ends (<option>.rc), and scripts/test reads its report from there instead of starting
// the mode a second time.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game_process.h"

namespace yc::test {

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
std::vector<std::string> differences(const std::map<std::string, QByteArray>& a,
                                     const std::map<std::string, QByteArray>& b) {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : a)
    if (!b.count(name) || b.at(name) != bytes) out.push_back(name);
  for (const auto& [name, bytes] : b)
    if (!a.count(name)) out.push_back(name);
  return out;
}

using yc::test::write_file;

// One run of the game whose standard output is kept, and copied into its record as it comes.
class RecordedRun {
 public:
  // `record` names the record's files (the mode's option); empty for a run that keeps none.
  explicit RecordedRun(const QString& record = {}) {
    const QString dir = qEnvironmentVariable("YC_MODE_RECORDS");
    if (dir.isEmpty() || record.isEmpty()) return;
    _rc_path = dir + '/' + record + ".rc";
    QFile::remove(_rc_path);
    _out.setFileName(dir + '/' + record + ".out");
    EXPECT_TRUE(_out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << _out.fileName().toStdString();
  }
  QProcess process;
  QByteArray output;
  // Takes what the game has written so far.
  void drain() {
    const QByteArray more = process.readAllStandardOutput();
    if (more.isEmpty()) return;
    output += more;
    if (_out.isOpen()) {
      _out.write(more);
      _out.flush();
    }
  }
  // Closes the record with the exit code, or "crashed" for a run that did not exit by itself.
  void close() {
    drain();
    _out.close();
    if (_rc_path.isEmpty()) return;
    write_file(_rc_path,
               process.exitStatus() == QProcess::NormalExit ? QByteArray::number(process.exitCode()) : "crashed");
  }
  QString out() const { return QString::fromUtf8(output); }

 private:
  QFile _out;
  QString _rc_path;
};

// Waits for every run to end, within `limit_ms` in all, copying their output as it comes;
// answers whether all of them ended.
bool wait_all(const std::vector<RecordedRun*>& runs, int limit_ms) {
  const QDeadlineTimer deadline(limit_ms);
  bool all = false;
  while (!all && !deadline.hasExpired()) {
    all = true;
    for (RecordedRun* r : runs) {
      if (r->process.state() != QProcess::NotRunning && !r->process.waitForFinished(50)) all = false;
      r->drain();
    }
  }
  for (RecordedRun* r : runs)
    if (r->process.state() == QProcess::NotRunning) r->close();
  return all;
}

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
    write_file(player + "/save.json",
               R"({"save_version": 4, "state": {"player": {"name": "玩家本人", "level": 9}, "pos": "inn"}})");
    write_file(player + "/save.json.bak", R"({"save_version": 4, "state": {"player": {"name": "玩家旧档"}}})");
    write_file(player + "/profile.json",
               R"({"version": 1, "endings": {"guiyin": true}, "idle": {"accrued": 900.0, "tick": 1.0}})");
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

// Each mode in a test of its own, so that the modes run side by side.
struct ModeCase {
  const char* option;
  const char* closing;  // the beginning of the closing line
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.option; }

class SelfCheckProcess : public ::testing::TestWithParam<ModeCase> {};

TEST_P(SelfCheckProcess, PlayersOwnFilesAreNeverTouched) {
  const ModeCase& c = GetParam();
  PlayerHome h;
  const auto before = player_files(h.home.path());
  ASSERT_EQ(before.size(), 5u);

  RecordedRun run{QString::fromLatin1(c.option)};
  h.start(run.process, {QString::fromLatin1(c.option)});
  ASSERT_TRUE(wait_all({&run}, 300000)) << c.option;
  EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit);
  // --verify exits with 1 when it has findings; which of them are expected is the test script's
  // to judge, from the record.
  if (std::string(c.option) != "--verify") {
    EXPECT_EQ(run.process.exitCode(), 0);
  }
  EXPECT_TRUE(run.out().contains(QString::fromUtf8(c.closing))) << run.out().toStdString();

  EXPECT_EQ(differences(before, player_files(h.home.path())), std::vector<std::string>{});
  EXPECT_TRUE(h.no_scratch_left());
  // The start reads its content on a thread of its own; Qt still runs on the program's own.
  const QString errors = QString::fromUtf8(run.process.readAllStandardError());
  EXPECT_FALSE(errors.contains(QStringLiteral("not created in the main() thread"))) << errors.toStdString();
}

// The full self-check first: it runs longest, and ctest starts these tests in this order.
const ModeCase MODES[] = {{"--verify", "[VERIFY-"},
                          {"--lvl", "[LVL-"},
                          {"--release", "[RELEASE-"},
                          {"--balance", "[BAL-"},
                          {"--pack", "[PACK-"},
                          {"--retain", "[RETAIN-"},
                          {"--story", "[STORY-"},
                          {"--chain", "[CHAIN-"},
                          {"--partners", "[PARTNER-"},
                          {"--touch", "[TOUCH-OK] 触屏手感 / 浮层出路 / 事件衔接自检通过"},
                          {"--fit", "[FIT-OK] 屏幕适配自检通过"},
                          {"--fx", "[FX-OK] 动效音效自检通过"}};

// ctest names each case by its option: Modes/SelfCheckProcess.PlayersOwnFilesAreNeverTouched/--lvl.
INSTANTIATE_TEST_SUITE_P(Modes, SelfCheckProcess, ::testing::ValuesIn(MODES));

// The pictures --probe writes at the top of the capture folder, every one of them.
const char* const PROBE_PICTURES[] = {"main",         "martial",      "bag",           "character",   "sect",
                                      "growth_idle",  "growth_daily", "growth_signin", "growth_achv", "growth_legacy",
                                      "suit_comp",    "suit_home",    "suit_pet",      "suit_codex",  "suit_challenge",
                                      "suit_endless", "idle_popup",   "ending",        "map",         "map_world",
                                      "quest",        "combat",       "create"};

// Every developer mode at once, each in a process of its own: each ends by itself with its
// closing line and its picture, and the player's files come out as they went in. --probe writes
// every picture of its tour and nothing else at the top of the capture folder.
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
  std::vector<std::unique_ptr<RecordedRun>> runs;
  std::vector<RecordedRun*> all;
  for (const Case& c : cases) {
    // Only --probe's run stands for the test script's.
    runs.push_back(std::make_unique<RecordedRun>(c.args.first() == "--probe" ? c.args.first() : QString()));
    all.push_back(runs.back().get());
    h.start(runs.back()->process, c.args);
  }
  ASSERT_TRUE(wait_all(all, 300000));
  const QString captures = h.home.filePath("yanchuan_captures");
  for (size_t i = 0; i < runs.size(); ++i) {
    const Case& c = cases[i];
    const std::string name = c.args.join(' ').toStdString();
    const QProcess& p = runs[i]->process;
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << name;
    EXPECT_EQ(p.exitCode(), 0) << name;
    const QStringList lines = runs[i]->out().split('\n', Qt::SkipEmptyParts);
    if (c.last_line) {
      ASSERT_FALSE(lines.isEmpty()) << name;
      EXPECT_EQ(lines.last(), QString::fromUtf8(c.last_line)) << name;
    }
    if (c.picture) {
      EXPECT_TRUE(QFile::exists(captures + '/' + QString::fromUtf8(c.picture))) << name;
    }
  }
  QStringList expected;
  for (const char* picture : PROBE_PICTURES) expected << QString::fromLatin1(picture) + ".png";
  expected.sort();
  QStringList written = QDir(captures).entryList({"*.png"}, QDir::Files);
  written.sort();
  EXPECT_EQ(written, expected) << "--probe's pictures";
  for (const QString& name : written) EXPECT_GT(QFileInfo(captures + '/' + name).size(), 0) << name.toStdString();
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

}  // namespace yc::test
