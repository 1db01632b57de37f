// The release audit and the package scan run by the built game as a player would start them:
// each prints its report, closes with its pass line and exits 0; with --verify beside --pack
// the scan alone runs.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace yc::test {

namespace {

struct GameRun {
  QStringList lines;
  int exit_code = -1;
};

GameRun run_game(const QStringList& args) {
  QTemporaryDir home;
  EXPECT_TRUE(home.isValid());
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home.path());
  env.insert("XDG_DATA_HOME", home.filePath("data"));
  env.insert("XDG_CONFIG_HOME", home.filePath("config"));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(YC_GAME_BINARY), args);
  EXPECT_TRUE(p.waitForFinished(120000)) << args.join(' ').toStdString();
  GameRun r;
  r.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  // The report lines only: the data check's line comes first and is no part of it.
  for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
    if (!l.startsWith(QStringLiteral("[DATA-"))) r.lines << l;
  return r;
}

}  // namespace

TEST(ReleaseModes, ReleasePrintsItsToDoLinesThenPasses) {
  const GameRun r = run_game({"--release"});
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_EQ(r.lines.size(), 4) << r.lines.join('\n').toStdString();
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(r.lines[i].startsWith(QStringLiteral("[RELEASE-TODO] "))) << r.lines[i].toStdString();
  EXPECT_EQ(r.lines[0].toStdString(),
            "[RELEASE-TODO] ICP_NO 仍是占位：拿到 APP 核准编号后填入 Compliance（设置页会自动显示）");
  EXPECT_EQ(r.lines[3].toStdString(), "[RELEASE-OK] 上架合规件自检通过");
}

TEST(ReleaseModes, PackAloneAndBesideVerifyPasses) {
  for (const QStringList& args : {QStringList{"--pack"}, QStringList{"--verify", "--pack"}}) {
    const GameRun r = run_game(args);
    EXPECT_EQ(r.exit_code, 0) << args.join(' ').toStdString();
    EXPECT_EQ(r.lines, QStringList{QStringLiteral("[PACK-OK] 包内依赖自检通过")}) << args.join(' ').toStdString();
  }
}

}  // namespace yc::test
