// The developer modes played in the test's own window with their waits shortened: the step
// chain they run on, the companion series over a small chain, the breakthrough picture at a
// size of its own, and the packaged tools.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "root_fixture.h"
#include "selfcheck/screens/dev_modes.h"
#include "selfcheck/screens/dev_script.h"

namespace yc::test {

using yc::selfcheck::screens::DevScript;

namespace {

constexpr double QUICK = 0.02;  // every wait of seconds at a fiftieth

// Gives the names of the plain files, as a set so that listing order does not matter. Subfolders
// are left out, and a folder that does not exist gives an empty set, which then fails the
// comparison with the expected names.
std::set<std::string> files_in(const QString& dir) {
  std::set<std::string> out;
  for (const QString& f : QDir(dir).entryList(QDir::Files)) out.insert(f.toStdString());
  return out;
}

// A window whose developer modes run with the test's arguments, captures into a folder of its own.
struct DevShell {
  QTemporaryDir captures;
  std::unique_ptr<shell::Shell> s;
  // The order counts: the capture folder is set before the shell exists, and start = false leaves
  // room to set the duration scale before start() is called last. The scale is 0 without effects
  // and 1 with them. With no tools folder given, the path names an entry in the capture folder
  // that nothing here creates. `data` is a plain pointer, so the caller declares its catalogue
  // before the DevShell to keep it alive longer.
  DevShell(QStringList args, const yc::Data* data = nullptr, QString tools = {}, bool effects = false,
           const QString& capture_dir = {}) {
    yc::RootView::set_capture_dir(capture_dir.isEmpty() ? captures.path() : capture_dir);
    shell::Options o;
    o.accepted = false;
    o.args = std::move(args);
    o.data = data;
    o.start = false;
    o.dev = yc::selfcheck::screens::dev_modes({QUICK, tools.isEmpty() ? captures.filePath("no-tools") : tools});
    s = std::make_unique<shell::Shell>(o);
    gui::ui().set_dur_scale(effects ? 1.0 : 0.0);
    s->start();
  }
  // The shell goes first, while the capture folder is still set. The setting belongs to the
  // RootView class and not to this window, so it is cleared here and does not reach the next test.
  ~DevShell() {
    s.reset();
    yc::RootView::set_capture_dir({});
  }
  // Waits for the first exit code to appear in `quits` and gives false on a timeout. Tests then
  // compare the whole vector, so a second quit recorded by that time would fail them too.
  bool ended(int timeout_ms = 30000) {
    return gui::wait_until([this] { return !s->quits.empty(); }, timeout_ms);
  }
};

}  // namespace

TEST(DevScript, StepsWaitsGuardsAndPollsRunInOrder) {
  QObject view;
  DevScript script(&view);
  std::vector<std::string> seen;
  int polls = 0;
  // A false `when` skips to its own `end`, past the nested block, whose true guard therefore does
  // not matter. `poll` repeats while its function gives true: 1 < 3 and 2 < 3 hold, 3 < 3 does
  // not, so "c" follows after exactly three polls.
  script.then([&] { seen.push_back("a"); })
      .wait(0.01)
      .when([] { return false; })
      .then([&] { seen.push_back("skipped"); })
      .when([] { return true; })
      .then([&] { seen.push_back("inner of a skipped block"); })
      .end()
      .end()
      .when([] { return true; })
      .then([&] { seen.push_back("b"); })
      .frames(1)
      .end()
      .poll([&] { return ++polls < 3; }, 0.01)
      .then([&] { seen.push_back("c"); });
  script.run(&view);
  EXPECT_TRUE(seen.empty()) << "nothing runs before the event loop turns";
  ASSERT_TRUE(gui::wait_until([&] { return script.finished(); }));
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(polls, 3);
}

TEST(DevScript, StoppedOrOrphanedLeavesNothingPending) {
  QObject view;
  int ran = 0;
  // Stopped by hand while its 20 ms wait is pending. The 80 ms wait further down is four times as
  // long, so a step that had survived would have run by then.
  DevScript stopped(&view);
  stopped.wait(0.02).then([&] { ++ran; });
  stopped.run(&view);
  stopped.stop();
  auto owner = std::make_unique<QObject>();
  // A plain pointer, because the parent owns the script: once `owner` is reset the pointer must
  // not be used again.
  auto* orphan = new DevScript(owner.get());
  orphan->wait(0.02).then([&] { ++ran; });
  orphan->run(owner.get());
  owner.reset();  // the view goes, and the sequence with it
  gui::wait_ms(80);
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(stopped.finished());
}

namespace {

// One companion chain of three events, the second of which fights; every other chain and
// gathering of the series is gone.
std::unique_ptr<yc::Data> one_chain() {
  return shell::catalogue_edited([](yc::Json& tables) {
    for (auto& [name, rows] : tables.items()) {
      // rfind(text, 0) == 0 is a prefix test. Tables named EVENTS or EVENTS-something are rebuilt
      // without the rows whose id begins with "cc"; a row without an id reads as an empty string
      // and stays.
      if (name.rfind("EVENTS", 0) != 0 || !rows.is_array()) continue;
      yc::Json kept = yc::Json::array();
      for (const yc::Json& r : rows)
        if (r.value("id", std::string()).rfind("cc", 0) != 0) kept.push_back(r);
      rows = kept;
    }
    auto event = [](const char* id, yc::Json effects) {
      return yc::Json{{"id", id},
                      {"name", "水边"},
                      {"chain", "石坞水底"},
                      {"node", "jiang_lake"},
                      {"text", {"阿乔在水边等你。"}},
                      {"options", {{{"text", "上前"}, {"effects", effects}}}}};
    };
    yc::Json& events = tables["EVENTS"];
    // The effect lists are spelled out with array(), because a bare {{"exp", 10}} would turn into
    // an object with the key exp, as the pairs in the helper above do, and not into a list of one
    // effect.
    events.push_back(event("cca_aqiao1", yc::Json::array({yc::Json::array({"exp", 10})})));
    events.push_back(event("cca_aqiao2", yc::Json::array({yc::Json::array({"combat", "bandit", "event"})})));
    events.push_back(event("cca_aqiao3", yc::Json::array({yc::Json::array({"money", 5})})));
  });
}

}  // namespace

TEST(DevModes, CompanionSeriesOverOneChainWithAFight) {
  const std::unique_ptr<yc::Data> data = one_chain();
  DevShell d({QStringLiteral("--shotp"), QStringLiteral("--shotw=720x1280")}, data.get(), {}, true);
  ASSERT_TRUE(d.ended(60000));
  EXPECT_EQ(d.s->quits, std::vector<int>{0});
  EXPECT_EQ(d.s->view->size(), QSize(720, 1280));
  EXPECT_EQ(d.s->view->modal(), nullptr) << "no terms modal in a developer mode";
  // Each of the three events gives a 起 and a 落 picture and the fight adds a 战 one, seven in all;
  // the others carry no event number. Whole sets are compared, so an extra file fails as a missing
  // one does.
  const std::set<std::string> expected = {
      "aqiao_1_起.png",     "aqiao_1_落.png",        "aqiao_2_起.png",    "aqiao_2_落.png",   "aqiao_2_战.png",
      "aqiao_3_起.png",     "aqiao_3_落.png",        "任务.png",          "伙伴.png",         "闲话_a_qiao_前.png",
      "闲话_a_qiao_后.png", "闲话_hui_ran_后.png",   "见闻录_全部.png",   "见闻录_世势.png",  "见闻录_抉择.png",
      "见闻录_线索.png",    "江湖页_见闻录入口.png", "门派_执事闲谈.png", "设置页.png",       "天候_雨_白天.png",
      "天候_雨_子时.png",   "天候_雪_白天.png",      "天候_雾_夜.png",    "天候_风_白天.png", "天候_晴_白天.png",
      "天候_雨夜战斗.png",  "天候_雨夜事件.png"};
  EXPECT_EQ(files_in(d.captures.filePath("partner")), expected);
  EXPECT_TRUE(files_in(d.captures.path()).empty()) << "the series writes only into its subfolder";
}

TEST(DevModes, BreakthroughPictureAtItsSizeEndsStartUp) {
  QTemporaryDir tools;
  const QString marker = tools.filePath("started");
  // A tool that would leave a mark if it were started.
  for (const char* name : {"audit_mats", "playtest_stat"}) {
    QFile f(tools.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    f.close();
    // Without the execute bit the scripts would be passed over for that reason alone, and the
    // absence of the marker would prove nothing.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  }
  DevShell d({QStringLiteral("--breakshot"), QStringLiteral("--shotw=720x1280"), QStringLiteral("--mats"),
              QStringLiteral("--stat")},
             nullptr, tools.path());
  ASSERT_TRUE(d.ended());
  EXPECT_EQ(d.s->quits, std::vector<int>{0});
  EXPECT_EQ(files_in(d.captures.filePath("fit")), std::set<std::string>{"角色_破境提示_720x1280.png"});
  EXPECT_EQ(d.s->view->cur_tab(), QStringLiteral("character"));
  EXPECT_EQ(yc::util::get_int(d.s->game->run_state()["player"], "exp"), 8049);
  EXPECT_EQ(d.s->view->modal(), nullptr) << "no gate";
  // A started script runs as a process of its own and needs a moment to leave its marker, so the
  // check waits first.
  gui::wait_ms(200);
  EXPECT_FALSE(QFile::exists(marker)) << "neither tool starts with --breakshot";
}

TEST(DevModes, APictureThatCannotBeWrittenIsSkipped) {
  yc::util::LogCapture log;
  // The capture folder lies under a plain file, where no folder can be made.
  QTemporaryDir dir;
  const QString blocked = dir.filePath("plain-file");
  QFile file(blocked);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  DevShell d({QStringLiteral("--breakshot")}, nullptr, {}, false, blocked + "/captures");
  ASSERT_TRUE(d.ended());
  EXPECT_EQ(d.s->quits, std::vector<int>{0}) << "the mode still ends as it should";
  EXPECT_TRUE(log.contains("[SHOT] 截图未能写入")) << "and says which picture it skipped";
}

// A picture series none of whose pictures could be written does not end as if it had: it says
// so and leaves with 1.
TEST(DevModes, ASeriesThatWroteNoPictureLeavesWithOne) {
  const std::unique_ptr<yc::Data> data = one_chain();
  QTemporaryDir dir;
  const QString blocked = dir.filePath("plain-file");
  QFile file(blocked);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  yc::util::LogCapture log;
  // Same blocked folder as in the test before, but a series and not a single picture: there the
  // skipped picture still ended with 0, here the code must be 1.
  DevShell d({QStringLiteral("--shotp"), QStringLiteral("--shotw=720x1280")}, data.get(), {}, false,
             blocked + "/captures");
  ASSERT_TRUE(d.ended(60000));
  EXPECT_EQ(d.s->quits, std::vector<int>{1});
  EXPECT_TRUE(log.contains("[SHOT] 一张截图也没能写入"));
}

TEST(DevModes, ToolsStartOnlyWhenAskedForAndPresent) {
  QTemporaryDir tools;
  auto put = [&](const char* name, bool executable) {
    QFile f(tools.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  };
  put("audit_mats", true);
  using yc::selfcheck::screens::start_dev_tools;
  const QString mats = QFileInfo(tools.filePath("audit_mats")).absoluteFilePath();
  // Both tools are asked for but one file exists, so the result holds that one path, in absolute
  // form.
  EXPECT_EQ(start_dev_tools({"--mats", "--stat"}, tools.path()), QStringList{mats}) << "no playtest_stat there";
  EXPECT_TRUE(start_dev_tools({"--stat"}, tools.path()).isEmpty());
  EXPECT_TRUE(start_dev_tools({"--probe"}, tools.path()).isEmpty());
  put("playtest_stat", false);
  EXPECT_TRUE(start_dev_tools({"--stat"}, tools.path()).isEmpty()) << "a file that cannot run is left alone";
  gui::wait_ms(300);  // the tool started reads its file before the folder goes
}

}  // namespace yc::test
