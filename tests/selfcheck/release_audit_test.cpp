// The release-readiness audit over a small program of fixture texts that passes it, broken one
// rule at a time; the version lines of the export presets; the definition finder; the doubled-
// operator scan; the to-do list; and the audit over the shipped program itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "pack_fixture.h"
#include "selfcheck/release_audit.h"

namespace yc::test {

using namespace yc::selfcheck;
using yc::test::PackFolder;

namespace {

// The text is searched, not compiled, so its exact spelling matters: the cases below cut fragments
// such as "{ _update_check(); }" out of it. It holds both the declaration and the definition of
// _on_terms_ok, so a search for the body has to skip the declaration.
const char* const GOOD_MAIN =
    "// ---- src/shell/root_view.h\n"
    "class RootView {\n"
    "  void _on_terms_ok();\n"
    "};\n"
    "// ---- src/shell/root_view.cpp\n"
    "RootView::RootView(Deps deps) : _d(deps) {\n"
    "  _d.ui.set_health_tip(QString::fromUtf8(Compliance::HEALTH_TIP));\n"
    "}\n"
    "void RootView::start() { compliance_gate(); }\n"
    "void RootView::keyPressEvent(QKeyEvent* e) {\n"
    "  if (e->key() == Qt::Key_Back) _on_android_back();\n"
    "}\n"
    "void RootView::on_state(Qt::ApplicationState st) {\n"
    "  if (st == Qt::ApplicationSuspended) pause();\n"
    "}\n"
    "void RootView::_on_terms_ok() {\n"
    "  Compliance::accept();\n"
    "  _tap_gate();\n"
    "}\n"
    "void RootView::_on_tap_gate(bool) { _update_check(); }\n"
    "void RootView::_update_check() {\n"
    "  _d.platform.java_call(\"com.quorvane.TapBridge\", \"TapBridge\", \"checkupdate\");\n"
    "}\n";
// The indented "ui::Label* tip" line has a qualified name but must not count as a new definition.
// ink_finish is there to end the body of ink_loading, so text added after it lies outside the
// loading layer.
const char* const GOOD_UI =
    "QWidget* Ui::ink_loading(QWidget* parent, const QString& text) {\n"
    "  ui::Label* tip = label(_health_tip, 16);\n"
    "}\n"
    "void Ui::ink_finish(QWidget* layer) {}\n";
const char* const GOOD_PRESETS =
    "[preset.0.options]\nversion/code=64\nversion/name=\"4.1.26\"\ninclude_filter=\"assets/fonts/*.txt\"\n";

// The values are given by position, and nearly all are text, so a changed member order in
// ReleaseFacts could still compile and put a value under the wrong name. The filing number is
// deliberately a bracketed placeholder: the audit passes with it, and only the to-do list reports
// it.
ReleaseFacts good_facts() {
  return {"一、适龄与隐私：防沉迷校验需要网络访问；云存档；安装应用仅用于更新。",
          "适龄提示：12+",
          "抵制不良游戏，拒绝盗版游戏。",
          "石砚坊工作室",
          "contact@example.cn",
          "https://example.cn/privacy",
          "【ICP 核准号，取得后填入】",
          "4.1.26",
          64};
}

// A program that passes every step.
void put_good_program(PackFolder& pack) {
  // Modules are stored without a file extension, and findings name them by the last part of the
  // path, as in "character_screen" or "Ui".
  pack.put(":/src/main", GOOD_MAIN);
  pack.put(":/src/services/Ui", GOOD_UI);
  pack.put(":/src/screens/title_screen", "label(Compliance::AGE_TIP); label(Compliance::HEALTH_TIP);\n");
  pack.put(":/src/screens/settings_screen", "note(Compliance::ICP_NO);\n");
  pack.put(":/src/screens/character_screen", "label(\"等级 %d\");\n");
  pack.put(":/export_presets.cfg", GOOD_PRESETS);
  // 1000 bytes is the shortest length these tests show passing; the case with 999 is reported as
  // incomplete.
  pack.put(":/assets/fonts/OFL.txt", std::string(1000, 'x'));
}

// Replaces the first occurrence only. If `from` is no longer in the text, the expectation fails
// and the text comes back unchanged, so a fixture edited out of step with its case shows up as a
// missing fragment and not just as a puzzling list of findings.
std::string with_swap(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

struct BrokenRule {
  const char* what;
  // Gets the pack after the good program was put in, and a copy of the good facts; a case may
  // change either or both. Cases that rewrite a module rely on put replacing the earlier text.
  std::function<void(PackFolder&, ReleaseFacts&)> change;
  // The complete list in the order reported, so a case also fails when its change sets off a
  // second rule.
  std::vector<std::string> findings;
};

}  // namespace

// The baseline for the table below: if this program had a finding of its own, it would turn up in
// the broken cases too.
TEST(ReleaseAudit, TheFixtureProgramPasses) {
  PackFolder pack;
  put_good_program(pack);
  EXPECT_EQ(check_release(pack.files(), good_facts()), Findings{});
}

TEST(ReleaseAudit, EachRuleBrokenOnceGivesItsFinding) {
  const BrokenRule cases[] = {
      {"a required word missing from the terms",
       [](PackFolder&, ReleaseFacts& f) { f.summary = with_swap(f.summary, "防沉迷", "校验"); },
       {"协议正文缺少关键表述：防沉迷"}},
      {"a wrong age notice", [](PackFolder&, ReleaseFacts& f) { f.age_tip = "12+"; }, {"适龄提示格式不对：12+"}},
      {"a wrong health notice",
       [](PackFolder&, ReleaseFacts& f) { f.health_tip = "注意休息。"; },
       {"健康游戏忠告内容不对"}},
      {"main without the back request",
       [](PackFolder& p, ReleaseFacts&) {
         // The call to _on_android_back() stays in the text, so the finding shows that the key's
         // name itself is looked for.
         p.put(":/src/main", with_swap(GOOD_MAIN, "Qt::Key_Back", "Qt::Key_Escape"));
       },
       {"main 缺少上架必需逻辑：Qt::Key_Back"}},
      {"main without the pause",
       [](PackFolder& p, ReleaseFacts&) {
         p.put(":/src/main", with_swap(GOOD_MAIN, "Qt::ApplicationSuspended", "Qt::ApplicationHidden"));
       },
       {"main 缺少上架必需逻辑：Qt::ApplicationSuspended"}},
      {"English abbreviations in a screen and in the kit",
       [](PackFolder& p, ReleaseFacts&) {
         // The first abbreviation is matched together with the space before it, as the finding's
         // quoted text shows. Two different abbreviations in one module give two findings.
         p.put(":/src/screens/character_screen", "label(\"气血 HP: %d\");\nlabel(\"DPS: %d\");\n");
         // The abbreviation stands in a code comment and is still reported: this scan does not
         // leave comments out, unlike the one for doubled operators.
         p.put(":/src/services/Ui", std::string(GOOD_UI) + "// Lv.\n");
       },
       {"character_screen 界面文案残留英文缩写「 HP:」，请改成中文",
        "character_screen 界面文案残留英文缩写「DPS:」，请改成中文", "Ui 界面文案残留英文缩写「Lv.」，请改成中文"}},
      {"the health notice not referred to on the title",
       [](PackFolder& p, ReleaseFacts&) { p.put(":/src/screens/title_screen", "label(Compliance::AGE_TIP);\n"); },
       {"title_screen 未在标题页展示适龄提示／健康游戏忠告"}},
      {"the loading layer without the notice it is handed",
       [](PackFolder& p, ReleaseFacts&) { p.put(":/src/services/Ui", with_swap(GOOD_UI, "_health_tip", "QString()")); },
       {"Ui 的开场加载层未展示健康游戏忠告"}},
      {"the notice used outside the loading layer",
       [](PackFolder& p, ReleaseFacts&) {
         // The name is still in the module, but in a function after ink_finish. A search of the
         // whole text would pass here; only one limited to the body of ink_loading gives the
         // finding.
         p.put(":/src/services/Ui",
               with_swap(GOOD_UI, "_health_tip", "QString()") + "void Ui::other() { _health_tip; }\n");
       },
       {"Ui 的开场加载层未展示健康游戏忠告"}},
      {"the shell not handing the notice to the kit",
       [](PackFolder& p, ReleaseFacts&) { p.put(":/src/main", with_swap(GOOD_MAIN, "set_health_tip(", "set_tip(")); },
       {"Ui 的开场加载层未展示健康游戏忠告"}},
      {"no filing number on the settings screen",
       [](PackFolder& p, ReleaseFacts&) { p.put(":/src/screens/settings_screen", "note(Compliance::ICP_SITE);\n"); },
       {"settings_screen 未展示 ICP 核准编号（TapTap 要求 APP 内显著位置标明）"}},
      {"an include filter without the licence",
       [](PackFolder& p, ReleaseFacts&) {
         p.put(":/export_presets.cfg", with_swap(GOOD_PRESETS, "assets/fonts/*.txt", "data/*.json"));
       },
       {"export_presets 的 include_filter 未放行 assets/fonts/*.txt：许可文件不会进包"}},
      {"no font licence",
       [](PackFolder& p, ReleaseFacts&) { p.remove(":/assets/fonts/OFL.txt"); },
       {"assets/fonts/OFL.txt 缺失：开源字体许可必须随包分发"}},
      {"a font licence of 999 bytes",
       [](PackFolder& p, ReleaseFacts&) { p.put(":/assets/fonts/OFL.txt", std::string(999, 'x')); },
       {"字体许可文件疑似不完整（999 字节）"}},
      {"a version code that differs",
       [](PackFolder& p, ReleaseFacts&) {
         // The facts keep 64, so the finding shows both sides, 64 from the code and 65 from the
         // presets.
         p.put(":/export_presets.cfg", with_swap(GOOD_PRESETS, "code=64", "code=65"));
       },
       {"版本号不一致：Data.VERSION_CODE=64 但 export_presets version/code=65"}},
      {"a version name that differs",
       [](PackFolder& p, ReleaseFacts&) { p.put(":/export_presets.cfg", with_swap(GOOD_PRESETS, "4.1.26", "4.1.25")); },
       {"版本名不一致：Data.VERSION=4.1.26 但 export_presets version/name=4.1.25"}},
      {"a version code of 63 in code and packaging alike",
       [](PackFolder& p, ReleaseFacts& f) {
         // Both sides are lowered together so that the mismatch rule stays quiet and only the
         // lower bound speaks: 63 is refused, 64 passes.
         f.version_code = 63;
         p.put(":/export_presets.cfg", with_swap(GOOD_PRESETS, "code=64", "code=63"));
       },
       {"Data.VERSION_CODE 应随版本递增（当前应 > 63）"}},
      {"main without the bridge call",
       [](PackFolder& p, ReleaseFacts&) { p.put(":/src/main", with_swap(GOOD_MAIN, "\"checkupdate\"", "\"login\"")); },
       {"main 未接入官方强制更新检查：checkupdate"}},
      {"accepting the terms without the real-name gate",
       [](PackFolder& p, ReleaseFacts&) {
         // The inner swap takes the call out of _on_terms_ok and the outer one puts it into
         // start(). The call is thus still in main, which proves that the rule reads the handler's
         // body and not the whole text.
         p.put(":/src/main", with_swap(with_swap(GOOD_MAIN, "  _tap_gate();\n", ""), "compliance_gate();",
                                       "compliance_gate(); _tap_gate();"));
       },
       {"main 门链顺序不对：同意协议后应先走实名/防沉迷门（_on_terms_ok 未调用 _tap_gate()）"}},
      {"the gate's success without the update check",
       [](PackFolder& p, ReleaseFacts&) {
         // Same method as the case before: the call moves from _on_tap_gate to start(), so its
         // presence elsewhere in main does not satisfy the rule.
         p.put(":/src/main", with_swap(with_swap(GOOD_MAIN, "{ _update_check(); }", "{}"), "compliance_gate();",
                                       "compliance_gate(); _update_check();"));
       },
       {"main 门链顺序不对：实名门通过后应调用 _update_check()"}},
      {"a module update_gate",
       [](PackFolder& p, ReleaseFacts&) { p.put(":/src/update_gate", "void check();\n"); },
       {"update_gate 仍存在：自建版本检查会让《单机游戏确认书》变成虚假承诺"}},
      {"leftovers of an update check of its own",
       [](PackFolder& p, ReleaseFacts&) {
         // VERSION_URLS comes first in this text but second in the findings, so their order
         // follows the audit's own patterns and not the position in the module.
         p.put(":/src/screens/news_screen", "const char* VERSION_URLS[] = {\"https://github.com/a/b/releases\"};\n");
       },
       {"news_screen 含自建版本检查残留「github.com」：与《单机游戏确认书》冲突",
        "news_screen 含自建版本检查残留「VERSION_URLS」：与《单机游戏确认书》冲突"}},
      {"the install permission not disclosed",
       [](PackFolder&, ReleaseFacts& f) { f.summary = with_swap(f.summary, "安装应用", "更新"); },
       {"隐私政策未披露「安装应用」权限：接入 TapTap 更新唤起后该权限会被并入安装包"}},
      {"a doubled operator in a module",
       [](PackFolder& p, ReleaseFacts&) {
         // The filing number stays on the first line to keep the settings rule quiet. The doubled
         // operator is on the second, hence ":2", and is quoted without its indent.
         p.put(":/src/screens/settings_screen", "note(Compliance::ICP_NO);\n  if (a != != b) x();\n");
       },
       {"settings_screen:2 疑似比较运算符笔误「!= !=」：if (a != != b) x();"}},
  };
  // Pack and facts are built anew for each case, so no change carries over into the next one.
  for (const BrokenRule& c : cases) {
    PackFolder pack;
    put_good_program(pack);
    ReleaseFacts facts = good_facts();
    c.change(pack, facts);
    EXPECT_EQ(check_release(pack.files(), facts), c.findings) << c.what;
  }
}

TEST(ReleaseAudit, MissingTextsReportOnlyWhereTheStepsSaySo) {
  {
    // No main: the gate steps fire on the empty text, the steps that read it skip.
    PackFolder pack;
    put_good_program(pack);
    pack.remove(":/src/main");
    // The rules on the back key, the pause and the health notice's hand-over also read main, yet
    // report nothing when it is missing. The two gate-order findings appear because no handler
    // body can be found in an empty text.
    EXPECT_EQ(check_release(pack.files(), good_facts()),
              (Findings{"main 未接入官方强制更新检查：_update_check()", "main 未接入官方强制更新检查：checkupdate",
                        "main 未接入官方强制更新检查：com.quorvane.TapBridge",
                        "main 门链顺序不对：同意协议后应先走实名/防沉迷门（_on_terms_ok 未调用 _tap_gate()）",
                        "main 门链顺序不对：实名门通过后应调用 _update_check()"}));
  }
  {
    // No export presets: no include-filter finding, a version code of -1 and an empty name.
    PackFolder pack;
    put_good_program(pack);
    pack.remove(":/export_presets.cfg");
    EXPECT_EQ(check_release(pack.files(), good_facts()),
              (Findings{"版本号不一致：Data.VERSION_CODE=64 但 export_presets version/code=-1",
                        "版本名不一致：Data.VERSION=4.1.26 但 export_presets version/name="}));
  }
  {
    // Nothing packaged at all: the audit still goes through every step.
    PackFolder pack;
    const Findings f = check_release(pack.files(), good_facts());
    // One finding for the licence, two for the versions and five for main, as in the blocks above,
    // make 8. Absent screens and an absent Ui add none. The assertion stops the test here if the
    // count differs, so f[0] below exists.
    ASSERT_EQ(f.size(), 8u);
    EXPECT_EQ(f[0], "assets/fonts/OFL.txt 缺失：开源字体许可必须随包分发");
  }
}

TEST(ReleaseAudit, VersionLinesOfTheExportPresets) {
  // Of repeated lines the last counts: codes 12 and 64 give 64. A line must begin with the key
  // once outer blanks are trimmed, so "; version/code=64" and "my_version/code=3" leave -1. One
  // pair of quotes is removed, not all. A code that is present but not a number gives 0, which
  // tells it apart from an absent one.
  struct Case {
    const char* presets;
    int code;
    const char* name;
  } cases[] = {
      {"", -1, ""},
      {"version/code=64\nversion/name=\"4.1.26\"\n", 64, "4.1.26"},
      {"  version/code=64  \r\n\tversion/name=4.1.26\t\n", 64, "4.1.26"},
      {"version/code=12\nversion/code=64\nversion/name=\"a\"\nversion/name=\"b\"", 64, "b"},
      {"version/name=\"\"4.1\"\"\n", -1, "\"4.1\""},
      {"; version/code=64\nmy_version/code=3\n", -1, ""},
      {"version/code=abc\n", 0, ""},
  };
  for (const Case& c : cases) {
    const auto [code, name] = presets_version(c.presets);
    EXPECT_EQ(code, c.code) << c.presets;
    EXPECT_EQ(name, c.name) << c.presets;
  }
}

TEST(ReleaseAudit, FunctionBodyRunsToTheNextDefinitionOrTheEnd) {
  const std::string text = GOOD_MAIN;
  // The body stops before the line break that precedes the next definition, so the expected text
  // ends at the brace. The last definition in a text keeps its final line break.
  EXPECT_EQ(func_body(text, "RootView::_on_terms_ok"),
            "void RootView::_on_terms_ok() {\n  Compliance::accept();\n  _tap_gate();\n}");
  EXPECT_EQ(func_body(text, "RootView::_on_tap_gate"), "void RootView::_on_tap_gate(bool) { _update_check(); }");
  // The last definition runs to the end of the text.
  EXPECT_EQ(func_body(text, "RootView::_update_check"),
            "void RootView::_update_check() {\n"
            "  _d.platform.java_call(\"com.quorvane.TapBridge\", \"TapBridge\", \"checkupdate\");\n}\n");
  // A return type with a pointer, and a constructor (no return type) that does not end a body.
  EXPECT_EQ(
      func_body(GOOD_UI, "Ui::ink_loading"),
      "QWidget* Ui::ink_loading(QWidget* parent, const QString& text) {\n  ui::Label* tip = label(_health_tip, 16);\n}");
  EXPECT_NE(func_body(text, "RootView::keyPressEvent").find("Qt::Key_Back"), std::string::npos);
  // A::go is only declared, inside the class and without its qualifier, and then called from the
  // constructor. Neither is a definition, so the result is empty, the same as for an unknown name
  // or an empty text.
  EXPECT_EQ(func_body("class A {\n  void go();\n};\nA::A() { go(); }\n", "A::go"), "");
  EXPECT_EQ(func_body(text, "RootView::_no_such"), "");
  EXPECT_EQ(func_body("", "RootView::_on_terms_ok"), "");
}

TEST(ReleaseAudit, DoubledOperatorsAreFoundOutsideComments) {
  // Blanks between the two operators are optional and are quoted as written. Each doubled operator
  // on a line gives its own finding, and every finding quotes the whole line with its outer blanks
  // trimmed.
  struct Case {
    const char* line;
    Findings findings;
  } cases[] = {
      {"if (a != != b) go();", {"m:2 疑似比较运算符笔误「!= !=」：if (a != != b) go();"}},
      {"  // if (a != != b) go();", {}},
      {"\tok = a !=!= b;  ", {"m:2 疑似比较运算符笔误「!=!=」：ok = a !=!= b;"}},
      {"x = a == == b || c >= >= d;",
       {"m:2 疑似比较运算符笔误「== ==」：x = a == == b || c >= >= d;",
        "m:2 疑似比较运算符笔误「>= >=」：x = a == == b || c >= >= d;"}},
      {"if (a <= <= b && c != d)", {"m:2 疑似比较运算符笔误「<= <=」：if (a <= <= b && c != d)"}},
      {"if (a != b && c == d && e <= f)", {}},
  };
  // The line is put second of three, which is why the findings say "m:2".
  for (const Case& c : cases)
    EXPECT_EQ(check_dup_operators({{":/src/screens/m", std::string("int x;\n") + c.line + "\nint y;"}}), c.findings)
        << c.line;
  // Line numbers start at 1 in each file, an empty file gives nothing, and a last line without a
  // line break is still scanned.
  EXPECT_EQ(check_dup_operators({{":/src/a", ""}, {":/src/b", "a != != b"}}),
            Findings{"b:1 疑似比较运算符笔误「!= !=」：a != != b"});
}

TEST(ReleaseAudit, ToDoListFollowsThePlaceholders) {
  const ReleaseFacts shipped = ReleaseFacts::shipped();
  const std::string real_name =
      "实名认证／防沉迷：已接入 TapTap 合规认证 SDK（启动即实名+防沉迷校验）；提审前需在开发者中心配好包名与签名、"
      "开通合规认证，并在真机录一段接入证明视频";
  // Expected only once operator, contact and policy address are all filled in; with those three
  // blank, their own entries appear and this one is left out.
  const std::string outside =
      "线下动作：把隐私政策链接与主体信息填入 TapTap 后台，并按《上架资质材料包》自证清单勾一遍";
  EXPECT_EQ(release_todos(shipped),
            (std::vector<std::string>{"ICP_NO 仍是占位：拿到 APP 核准编号后填入 Compliance（设置页会自动显示）",
                                      outside, real_name}));

  ReleaseFacts blank = good_facts();
  blank.operator_name = blank.contact = blank.policy_url = "【待填】";
  EXPECT_EQ(release_todos(blank),
            (std::vector<std::string>{"OPERATOR 仍是占位，需替换成真实信息（TapTap 提审要求与后台一致）",
                                      "CONTACT 仍是占位，需替换成真实信息（TapTap 提审要求与后台一致）",
                                      "POLICY_URL 仍是占位，需替换成真实信息（TapTap 提审要求与后台一致）",
                                      "ICP_NO 仍是占位：拿到 APP 核准编号后填入 Compliance（设置页会自动显示）",
                                      real_name}));

  ReleaseFacts filed = good_facts();
  // Any text that is not a placeholder turns the entry from "fill it in" into "compare it with the
  // console". It comes first here because the three entries before it are already settled.
  filed.icp_no = "京ICP备00000000号-1A";
  EXPECT_EQ(release_todos(filed)[0], "ICP 已填：核对 TapTap 后台「ICP 核准信息」的包名／主体／核准号与包内一致");
}

TEST(ReleaseAudit, TheShippedProgramPasses) {
  const PackedFiles pack;
  std::vector<std::string> modules;
  // The module list is checked by name because the audit alone would not notice a lost screen: as
  // the empty pack shows, a missing settings_screen gives no finding.
  pack.collect_gd(SCRIPTS_FOLDER, modules);
  for (const char* m : {":/src/main", ":/src/screens/settings_screen", ":/src/verifier"})
    EXPECT_NE(std::find(modules.begin(), modules.end(), m), modules.end()) << m;
  // The audit's own text is among those it scans, and holds none of its patterns whole.
  EXPECT_NE(pack.read_src(":/src/verifier").find("Findings check_release("), std::string::npos);
  EXPECT_EQ(check_release(pack, ReleaseFacts::shipped()), Findings{});
}

}  // namespace yc::test
