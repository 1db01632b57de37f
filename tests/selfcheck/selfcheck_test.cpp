#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include "selfcheck/checks_data.h"
#include "selfcheck/selfcheck.h"
#include "util/log.h"
#include "util/paths.h"

namespace yc::test {

using namespace yc::selfcheck;

TEST(SelfCheckModes, FirstOptionOfTheOrderWinsAndOnlyWholeArguments) {
  struct Case {
    std::vector<std::string> args;
    const char* want;  // null: no mode
  } cases[] = {
      {{}, nullptr},
      {{"--balance-trace"}, nullptr},
      {{"--verify=1", "verify", "-lvl"}, nullptr},
      {{"--verify", "--pack"}, "--pack"},
      {{"--balance", "--balance-trace"}, "--balance"},
      {{"--fit", "--touch", "--lvl"}, "--lvl"},
      {{"--shotp", "--verify"}, "--verify"},
  };
  for (const auto& c : cases) {
    const Mode* m = choose_mode(c.args);
    if (!c.want) {
      EXPECT_EQ(m, nullptr);
      continue;
    }
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->option, c.want);
  }
  // Pins the length of the mode list, so adding or removing a mode means changing this number too.
  EXPECT_EQ(modes().size(), 12u);
}

TEST(SelfCheckModes, ReportLinesAndExitCodes) {
  const Mode* lvl = choose_mode({"--lvl"});
  Report ok = single_report(*lvl, {});
  EXPECT_EQ(ok.lines, (std::vector<std::string>{"[LVL-OK] 修为与破境链自检通过"}));
  EXPECT_EQ(ok.exit_code, 0);

  // Three findings give three FAIL lines and a closing line with the count, but the exit code
  // stays 0: for this mode the text and not the code tells of a failure.
  Report three = single_report(*lvl, {"a", "b", "c"});
  EXPECT_EQ(three.lines,
            (std::vector<std::string>{"[LVL-FAIL] a", "[LVL-FAIL] b", "[LVL-FAIL] c", "[LVL-END] 共 3 处"}));
  EXPECT_EQ(three.exit_code, 0);

  // The third argument holds notes still to be done. They are printed before the verdict and do
  // not turn it into a failure.
  Report rel = single_report(*choose_mode({"--release"}), {}, {"填写备案号"});
  EXPECT_EQ(rel.lines, (std::vector<std::string>{"[RELEASE-TODO] 填写备案号", "[RELEASE-OK] 上架合规件自检通过"}));

  EXPECT_EQ(single_report(*choose_mode({"--balance"}), {}).lines[0], "[BAL-PASS] 数值平衡自检通过");

  Report fit = fit_report({"x", "y"});
  EXPECT_EQ(fit.lines, (std::vector<std::string>{"[FIT-FAIL] ", "  · x", "  · y"}));
  EXPECT_EQ(fit.exit_code, 0);

  // A missing root view is different from findings: the check could not run at all, and the exit
  // code is 1.
  for (const char* opt : {"--fx", "--touch", "--fit"}) {
    Report r = no_root_report(*choose_mode({opt}));
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_NE(r.lines[0].find("-FAIL] 主场景未就绪"), std::string::npos) << opt;
    EXPECT_EQ(r.exit_code, 1);
  }
}

namespace {
struct RunOut {
  std::vector<std::string> out;
  // Stays at -99 if the runner does not call the quit function, which keeps that case apart from a
  // real exit code.
  int code = -99;
};
RunOut run_mode(std::vector<std::string> args, const std::function<void(SelfCheck&)>& setup) {
  RunOut r;
  SelfCheck sc(std::move(args));
  sc.set_quit([&r](int c) { r.code = c; });
  setup(sc);
  testing::internal::CaptureStdout();
  sc.run_now();
  std::string text = testing::internal::GetCapturedStdout();
  size_t p = 0;
  // Empty lines are kept, and a final newline adds no extra one: "a\n\nb\n" gives "a", "", "b". If
  // the last line has no newline, find gives npos, substr stops at the end of the text, and p
  // jumps there to end the loop.
  while (p < text.size()) {
    size_t e = text.find('\n', p);
    r.out.push_back(text.substr(p, e - p));
    p = e == std::string::npos ? text.size() : e + 1;
  }
  return r;
}
}  // namespace

TEST(SelfCheckRunner, VerifyRunsItsListInOrderNamesWhatIsNotBuiltAndSetsTheExitCode) {
  // The headless checks and the closing steps of the full self-check; without a root view the
  // screen checks are passed over without a line, whether or not they are built.
  const std::vector<std::string> listed = {
      "_check_data",       "_check_pack_refs", "_check_gameplay", "_check_story",     "_check_chronicle",
      "_check_chain",      "_check_quests",    "_check_release",  "_check_retention", "_check_round3",
      "_check_robustness", "_audit_all",       "_balance_all"};
  std::vector<std::string> order;
  // Makes a check that notes its name when it runs and then returns the given findings. Name and
  // findings are copied into it, while `order` is held by reference and has to outlive the run.
  auto rec = [&order](std::string n, Findings f = {}) {
    return [&order, n, f] {
      order.push_back(n);
      return f;
    };
  };
  auto register_all_but = [&](SelfCheck& sc, const std::vector<std::string>& missing) {
    // Registered backwards: the runner's own order decides.
    for (auto it = listed.rbegin(); it != listed.rend(); ++it)
      if (std::find(missing.begin(), missing.end(), *it) == missing.end()) sc.add_check(*it, rec(*it));
    sc.set_root_finder([]() -> QObject* { return nullptr; });
    sc.set_info_line([] { return std::string("[VERIFY-INFO] 武学40"); });
  };
  RunOut clean = run_mode({"--verify"}, [&](SelfCheck& sc) { register_all_but(sc, {}); });
  // Compared right after the first run, because `order` is not cleared and the later runs append
  // to it.
  EXPECT_EQ(order, listed);
  EXPECT_EQ(clean.out, (std::vector<std::string>{"[VERIFY-OK] 全部检查通过", "[VERIFY-INFO] 武学40"}));
  EXPECT_EQ(clean.code, 0);

  // A listed check that was not registered counts as a failure, named in its own line. The
  // information line, printed after a clean run, is absent here and in the failing run below.
  RunOut partial = run_mode({"--verify"}, [&](SelfCheck& sc) {
    register_all_but(sc, {"_check_round3", "_balance_all"});
  });
  EXPECT_EQ(partial.out, (std::vector<std::string>{"[VERIFY-FAIL] 本版本尚未包含此项自检：_check_round3",
                                                   "[VERIFY-FAIL] 本版本尚未包含此项自检：_balance_all"}));
  EXPECT_EQ(partial.code, 1);

  // "_check_data" is left out of the common registration so that the failing version is the one
  // registered under that name.
  RunOut bad = run_mode({"--verify"}, [&](SelfCheck& sc) {
    register_all_but(sc, {"_check_data"});
    sc.add_check("_check_data", rec("data", {"武学重复 id: x"}));
  });
  EXPECT_EQ(bad.out, (std::vector<std::string>{"[VERIFY-FAIL] 武学重复 id: x"}));
  EXPECT_EQ(bad.code, 1);
}

TEST(SelfCheckRunner, ScreenModesWithoutRootViewAndModesNotBuilt) {
  // The screen modes, given a root finder that finds none, whether or not their checks are built.
  const std::pair<const char*, const char*> screen_modes[] = {{"--fx", "[FX-FAIL] 主场景未就绪"},
                                                              {"--touch", "[TOUCH-FAIL] 主场景未就绪"},
                                                              {"--fit", "[FIT-FAIL] 主场景未就绪"}};
  for (const auto& [opt, line] : screen_modes) {
    // Tells whether a root check was called in spite of the missing view; all three are
    // registered, so a mode that picked the wrong one would be noticed too.
    bool ran = false;
    RunOut r = run_mode({opt}, [&ran](SelfCheck& sc) {
      sc.set_root_finder([]() -> QObject* { return nullptr; });
      for (const char* n : {"_check_fx", "_check_touch", "_check_fit"})
        sc.add_root_check(n, [&ran](QObject*) {
          ran = true;
          return Findings{};
        });
    });
    EXPECT_EQ(r.out, (std::vector<std::string>{line})) << opt;
    EXPECT_EQ(r.code, 1) << opt;
    EXPECT_FALSE(ran) << opt;
  }

  // Nothing is registered, and the missing check is itself counted as the one finding. The exit
  // code is still 0, unlike under --verify.
  RunOut lvl = run_mode({"--lvl"}, [](SelfCheck&) {});
  EXPECT_EQ(lvl.code, 0);
  ASSERT_EQ(lvl.out.size(), 2u);
  EXPECT_EQ(lvl.out[1], "[LVL-END] 共 1 处");

  RunOut pass =
      run_mode({"--retain"}, [](SelfCheck& sc) { sc.add_check("_check_retention", [] { return Findings{}; }); });
  EXPECT_EQ(pass.out, (std::vector<std::string>{"[RETAIN-OK] 留存系统自检通过"}));
}

// A check runs inside the main loop; what it gave deleteLater is gone after its frame wait.
TEST(SelfCheckRunner, FrameWaitFreesWhatWasGivenDeleteLater) {
  QEventLoop outer;
  bool alive_after = true;
  auto* doomed = new QObject;
  QPointer<QObject> seen(doomed);
  // The timer puts this code inside the outer loop, where Qt holds a deferred deletion back until
  // control returns to that loop; merely spinning a nested loop would not free the object.
  // `alive_after` is read before outer.quit(), since on the way out the object could go in any
  // case, and it starts as true so that a timer that did not fire fails the test.
  QTimer::singleShot(0, &outer, [&] {
    doomed->deleteLater();
    wait_frames(3);
    alive_after = !seen.isNull();
    outer.quit();
  });
  outer.exec();
  EXPECT_FALSE(alive_after);
}

TEST(SelfCheckRunner, ScratchFolderIsFreshAndNeverThePlayers) {
  QString a = make_scratch_dir(), b = make_scratch_dir();
  ASSERT_FALSE(a.isEmpty());
  EXPECT_NE(a, b);
  EXPECT_NE(QFileInfo(a).absoluteFilePath(), QFileInfo(util::player_data_dir()).absoluteFilePath());
  EXPECT_TRUE(QDir(a).isEmpty());
  // Removal refuses an empty path, the player's folder and the temporary folder itself, and says
  // so with false. Folders from make_scratch_dir are accepted.
  EXPECT_FALSE(remove_scratch_dir(QString()));
  EXPECT_FALSE(remove_scratch_dir(util::player_data_dir()));
  EXPECT_FALSE(remove_scratch_dir(QDir::tempPath()));
  EXPECT_TRUE(remove_scratch_dir(a));
  EXPECT_TRUE(remove_scratch_dir(b));
  EXPECT_FALSE(QFileInfo::exists(a));
}

TEST(SelfCheckData, CatalogueIntegrityFindings) {
  // Small tables, each with chosen faults. Ids need to be unique within a table: the second art
  // "a" is reported, the item "a" is not. The second art's five characters give one length finding
  // and three for 甲, 乙 and 丙, which CHARS lacks. "travel" passes as a node though NODES does not
  // list it, while "moon" fails. WEATHER, TERMS and PHASES are long enough to give no finding.
  auto d = Data::from_tables(Json::parse(R"({
    "CHARS": [{"ch": "劈", "kind": "刚"}, {"ch": "刺", "kind": "疾"}],
    "ARTS": [{"id": "a", "chars": "劈刺"}, {"id": "a", "chars": "劈刺甲乙丙"}],
    "ITEMS": [{"id": "a", "type": "丹药"}],
    "SECTS": [{"id": "s", "shop": [], "tasks": []}, {"id": "t", "shop": [1], "tasks": [{"enemy": "ghost"}]}],
    "NODES": [{"id": "n"}],
    "EDGES": [{"a": "n", "b": "x"}],
    "NPCS": [{"id": "p", "talks": [1, 2, 3]}],
    "EVENTS": [{"id": "e", "chain": "", "node": "travel", "options": [{"effects": [["ad_coins", 1], ["money", 1]]}]},
               {"id": "f", "chain": "主线", "node": "moon"}],
    "WEATHER": [1, 2, 3, 4, 5], "TERMS": [1, 2, 3, 4], "PHASES": [1, 2, 3]
  })"));
  // The order follows the check's passes: event "e" is reported for its effect and chain, then the
  // edge, and only then event "f" for its node. The counts come last.
  Findings want = {"武学重复 id: a",
                   "武学字长异常: a",
                   "武学含未收录字: a 甲",
                   "武学含未收录字: a 乙",
                   "武学含未收录字: a 丙",
                   "事件[e]未知效果op: ad_coins",
                   "事件[e]缺少 chain 字段",
                   "边引用不存在节点: n-x",
                   "事件[f]节点不存在: moon",
                   "门派[s]商店为空",
                   "门派[s]差事表为空",
                   "门派[t]差事指向不存在的敌人「ghost」",
                   "丹药数量不足5",
                   "事件不足20",
                   "武学不足10",
                   "物品不足15",
                   "NPC不足5",
                   "节点不足6"};
  EXPECT_EQ(check_data(*d), want);
}

}  // namespace yc::test
