// scripts/test run over stand-ins for the programs it starts, in a copy of its own folder (its
// build folders are never the real ones): --help prints the usage and starts nothing, a run with
// -R closes with the tally and each step's time, and a run stopped with Ctrl-C ends what it
// started and leaves no temporary folder behind.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <string>

#include "game_process.h"

namespace yc::test {

namespace {

// What each stand-in does; every call is noted in calls.log. ctest notes its process id, puts a
// folder of its own into the temporary folder as a test would, and runs on for a minute when
// SLOW_CTEST is set.
constexpr const char* STANDINS[][2] = {
    {"setup", "exit 0"},
    {"cmake", "exit 0"},
    {"pulseaudio", "exit 0"},
    {"ctest",
     "echo $$ > \"$STUB_DIR/ctest.pid\"\n"
     "mkdir -p \"$TMPDIR/a-test-folder\"\n"
     "[ -z \"$SLOW_CTEST\" ] || exec sleep 60\n"
     "echo '100% tests passed, 0 tests failed out of 3'\n"
     "echo 'Total Test time (real) =   1.00 sec'"},
};

// A copy of scripts/test beside a stand-in scripts/setup, and stand-ins for the tools.
struct ScriptRun {
  QTemporaryDir dir;
  QString root, stubs, tmp;
  QProcess p;
  ScriptRun() {
    root = dir.filePath("root");
    stubs = dir.filePath("stubs");
    tmp = dir.filePath("tmp");
    for (const QString& d : {root + "/scripts", stubs, tmp}) EXPECT_TRUE(QDir().mkpath(d));
    EXPECT_TRUE(QFile::copy(QStringLiteral(YC_SOURCE_DIR "/scripts/test"), root + "/scripts/test"));
    for (const auto& [name, body] : STANDINS) {
      const QString path = QString::fromLatin1(name) == "setup" ? root + "/scripts/setup" : stubs + '/' + name;
      write_file(path, QByteArray("#!/bin/sh\necho ") + name + " \"$@\" >> \"$STUB_DIR/calls.log\"\n" + body + "\n");
      QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
  }
  // Starts the script in a process group of its own, as a terminal runs a command.
  void start(const QStringList& args, bool slow_ctest = false) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", stubs + ":/usr/bin:/bin");
    env.insert("TMPDIR", tmp);
    env.insert("STUB_DIR", stubs);
    env.insert("YC_JOBS", "2");
    env.remove("SLOW_CTEST");
    if (slow_ctest) env.insert("SLOW_CTEST", "1");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("setsid"), QStringList{"bash", root + "/scripts/test"} + args);
    EXPECT_TRUE(p.waitForStarted());
  }
  std::string calls() const {
    QFile f(stubs + "/calls.log");
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
  }
  QString out() { return QString::fromUtf8(p.readAllStandardOutput()); }
  // What is left in the temporary folder, by name.
  std::string left_in_tmp() const {
    return QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
  }
};

bool running(qint64 pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0; }

}  // namespace

TEST(TestScript, HelpPrintsTheUsageAndStartsNothing) {
  ScriptRun r;
  r.start({"--help"});
  ASSERT_TRUE(r.p.waitForFinished(30000));
  EXPECT_EQ(r.p.exitCode(), 0);
  const QString out = r.out();
  EXPECT_TRUE(out.contains("scripts/test -R NAME")) << out.toStdString();
  EXPECT_TRUE(out.contains("scripts/test --help")) << out.toStdString();
  EXPECT_EQ(r.calls(), "");
  EXPECT_EQ(r.left_in_tmp(), "");
}

TEST(TestScript, AFilteredRunClosesWithTheTallyAndEachStepsTime) {
  ScriptRun r;
  r.start({"-R", "Layers"});
  ASSERT_TRUE(r.p.waitForFinished(60000));
  EXPECT_EQ(r.p.exitCode(), 0);
  const QStringList lines = r.out().split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines[lines.size() - 3].toStdString(), "tests: 3 passed, 0 failed");
  EXPECT_TRUE(QRegularExpression("^times: setup \\d+ s, build/ \\d+ s, tests of build/ 1 s, in all \\d+ s$")
                  .match(lines[lines.size() - 2])
                  .hasMatch())
      << lines[lines.size() - 2].toStdString();
  EXPECT_TRUE(lines.last().startsWith("scripts/test: PASSED — 3 tests ran (3 in build/, matching Layers)"))
      << lines.last().toStdString();
  EXPECT_NE(r.calls().find("ctest --test-dir"), std::string::npos) << r.calls();
  EXPECT_NE(r.calls().find("-R Layers"), std::string::npos) << r.calls();
  EXPECT_EQ(r.left_in_tmp(), "");
}

TEST(TestScript, CtrlCEndsTheTestsItStartedAndLeavesNoTemporaryFolder) {
  ScriptRun r;
  r.start({"-R", "Layers"}, true);
  const QString pid_file = r.stubs + "/ctest.pid";
  QDeadlineTimer started(30000);
  while (!QFile::exists(pid_file) && !started.hasExpired()) QThread::msleep(20);
  ASSERT_TRUE(QFile::exists(pid_file)) << "the tests never started";
  QThread::msleep(300);
  QFile f(pid_file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const qint64 ctest = f.readAll().trimmed().toLongLong();
  ASSERT_GT(ctest, 0);
  EXPECT_NE(r.left_in_tmp(), "") << "the run's temporary folder is there while it runs";

  // Ctrl-C reaches every process of the terminal's foreground group.
  ASSERT_EQ(::kill(-static_cast<pid_t>(r.p.processId()), SIGINT), 0);
  ASSERT_TRUE(r.p.waitForFinished(30000));
  EXPECT_EQ(r.p.exitCode(), 130);
  const QString out = r.out();
  EXPECT_TRUE(out.contains("scripts/test: FAILED (exit 130)")) << out.toStdString();
  EXPECT_TRUE(out.contains("stopped by signal INT")) << out.toStdString();
  EXPECT_EQ(r.left_in_tmp(), "");
  QDeadlineTimer gone(10000);
  while (running(ctest) && !gone.hasExpired()) QThread::msleep(20);
  EXPECT_FALSE(running(ctest)) << "the tests run on after Ctrl-C";
}

}  // namespace yc::test
