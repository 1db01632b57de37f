/*
 * Audits the packaged texts by string search, without parsing or running them. check_release reads
 * main and the export presets once, hands both texts to the steps that need them, and ends with
 * the findings of check_update_gate, which in turn ends with those of check_dup_operators. The
 * line-based steps rest on for_each_line, and func_body narrows a search to one function's
 * definition. Findings keep the order of the steps. release_todos stands apart: it looks at the
 * facts alone, and its list never comes back empty.
 */
#include "selfcheck/release_audit.h"

#include "game/compliance.h"
#include "util/fmt.h"
#include "util/text.h"
#include "version.h"

namespace yc::selfcheck {

namespace {

const std::string MAIN_MODULE = std::string(SCRIPTS_FOLDER) + "/main";
const std::string UPDATE_GATE = std::string(SCRIPTS_FOLDER) + "/update_gate";

std::string module_path(const char* module) { return std::string(SCRIPTS_FOLDER) + "/" + module; }

bool text_holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A line of the text with blanks (spaces, tabs, a carriage return) trimmed at both ends.
std::string trim_line(std::string_view line) { return std::string(util::trim(line)); }

// Calls f(line, number) for each line of the text, numbered from 1.
template <class F>
void for_each_line(const std::string& text, F f) {
  size_t start = 0;
  // The bound is inclusive, so a text that ends in a newline yields one last empty line: "a\n"
  // gives "a" as 1 and "" as 2, and an empty text gives one empty line. func_body counts its
  // offsets on exactly this split.
  for (int n = 1; start <= text.size(); ++n) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    f(std::string_view(text).substr(start, end - start), n);
    start = end + 1;
  }
}

// Step 1: the words the terms must hold.
void check_summary(const ReleaseFacts& facts, Findings& out) {
  for (const char* word : {"适龄", "隐私", "防沉迷", "网络访问", "云存档"})
    if (!text_holds(facts.summary, word)) out.push_back(std::string("协议正文缺少关键表述：") + word);
}

// Steps 2 and 3: the age notice and the health notice.
void check_tips(const ReleaseFacts& facts, Findings& out) {
  // The age notice must begin with its heading, while the health notice may hold its phrase at any
  // place.
  if (!util::starts_with(facts.age_tip, "适龄提示")) out.push_back("适龄提示格式不对：" + facts.age_tip);
  if (!text_holds(facts.health_tip, "抵制不良游戏")) out.emplace_back("健康游戏忠告内容不对");
}

// Step 4: the terms gate, the back request and the pause, as main writes them.
void check_main_logic(const std::string& main_text, Findings& out) {
  // Without main's text this step stays silent, whereas check_update_gate reports each of its
  // markers as missing from an empty text.
  if (main_text.empty()) return;
  for (const char* p : {"compliance_gate()", "Qt::Key_Back", "_on_android_back", "Qt::ApplicationSuspended"})
    if (!text_holds(main_text, p)) out.push_back(std::string("main 缺少上架必需逻辑：") + p);
}

// Step 5: English abbreviations left in the texts of the screens and the kit.
void check_abbreviations(const PackedFiles& pack, Findings& out) {
  for (const char* module :
       {"screens/character_screen", "screens/title_screen", "screens/bag_screen", "screens/martial_screen",
        "screens/map_screen", "screens/settings_screen", "screens/sect_screen", "services/Ui"}) {
    const std::string path = module_path(module);
    const std::string text = pack.read_src(path);
    if (text.empty()) continue;
    // The blank in " HP:" and " MP:" is part of the match, so "MaxHP:" is not reported. A token
    // counts once a module, however often it occurs, and comments in the module are searched like
    // the rest.
    for (const char* token : {"Lv.", " HP:", " MP:", "ATK:", "DEF:", "DPS:"})
      if (text_holds(text, token))
        out.push_back(util::fmt("%s 界面文案残留英文缩写「%s」，请改成中文", module_name(path), token));
  }
}

// Whether some line of the text holds both parts.
bool a_line_holds(const std::string& text, const std::string& a, const std::string& b) {
  // Both parts must share one line; a call whose argument is wrapped onto the next line does not
  // count.
  bool found = false;
  for_each_line(text, [&](std::string_view line, int) {
    if (line.find(a) != std::string_view::npos && line.find(b) != std::string_view::npos) found = true;
  });
  return found;
}

// Steps 6 to 8: the notices on the title, on the loading layer and the filing number in the
// settings. The kit may not know the game's texts, so the shell hands it the health notice
// (main) and its loading layer shows what it was handed (services/Ui).
void check_notices_shown(const PackedFiles& pack, const std::string& main_text, Findings& out) {
  const std::string title = pack.read_src(module_path("screens/title_screen"));
  if (!title.empty() && (!text_holds(title, "Compliance::AGE_TIP") || !text_holds(title, "Compliance::HEALTH_TIP")))
    out.emplace_back("title_screen 未在标题页展示适龄提示／健康游戏忠告");
  const std::string ui = pack.read_src(module_path("services/Ui"));
  // Needs both texts, since the notice passes from one to the other: main must hand it over and
  // Ui::ink_loading must use it. If the function is not defined in Ui, func_body gives "" and the
  // finding is made.
  if (!ui.empty() && !main_text.empty() &&
      (!a_line_holds(main_text, "set_health_tip(", "Compliance::HEALTH_TIP") ||
       !text_holds(func_body(ui, "Ui::ink_loading"), "_health_tip")))
    out.emplace_back("Ui 的开场加载层未展示健康游戏忠告");
  const std::string settings = pack.read_src(module_path("screens/settings_screen"));
  if (!settings.empty() && !text_holds(settings, "Compliance::ICP_NO"))
    out.emplace_back("settings_screen 未展示 ICP 核准编号（TapTap 要求 APP 内显著位置标明）");
}

// Steps 9 to 11: the licence is let into the package, is there and is whole.
void check_font_licence(const PackedFiles& pack, const std::string& presets, Findings& out) {
  if (!presets.empty() && !text_holds(presets, "assets/fonts/*.txt"))
    out.emplace_back("export_presets 的 include_filter 未放行 assets/fonts/*.txt：许可文件不会进包");
  if (!pack.exists(FONT_LICENCE)) {
    out.emplace_back("assets/fonts/OFL.txt 缺失：开源字体许可必须随包分发");
    // Stops here because length gives 0 for a missing file, which would add a second finding about
    // its size.
    return;
  }
  const int64_t bytes = pack.length(FONT_LICENCE);
  if (bytes < 1000) out.push_back(util::fmt("字体许可文件疑似不完整（%d 字节）", bytes));
}

// The start of a line that begins a definition: its return type, a blank and a qualified name
// right before the opening parenthesis ("QWidget* Ui::ink_loading("); the name, else "".
std::string_view defined_name(std::string_view line) {
  // Only a line that starts in the first column with a letter or underscore can begin a
  // definition; indented statements and closing braces drop out here.
  if (line.empty() || !(std::isalpha(static_cast<unsigned char>(line[0])) || line[0] == '_')) return {};
  const size_t paren = line.find('(');
  if (paren == std::string_view::npos) return {};
  size_t start = paren;
  auto name_char = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '~';
  };
  while (start > 0 && name_char(line[start - 1])) --start;
  const std::string_view name = line.substr(start, paren - start);
  // A name with nothing before it, such as a constructor's "RootView::RootView(", is not taken as
  // a definition, so func_body does not end a body there.
  if (start == 0 || name.find("::") == std::string_view::npos) return {};
  const std::string_view type = util::trim(line.substr(0, start));
  // These characters in front of the name mark an assignment, a call, a string or a comment rather
  // than a return type: "auto x = A::b(" is turned away by its "=".
  if (type.empty() || type.find_first_of("=;(){}\"/") != std::string_view::npos) return {};
  const char before = line[start - 1];
  if (before != ' ' && before != '*' && before != '&') return {};
  return name;
}

}  // namespace

ReleaseFacts ReleaseFacts::shipped() {
  // Filled by position, so the order must follow the fields of ReleaseFacts. Two strings swapped
  // here would still compile, and the audit would then test the wrong text.
  return {Compliance::SUMMARY(), Compliance::AGE_TIP,    Compliance::HEALTH_TIP, Compliance::OPERATOR,
          Compliance::CONTACT,   Compliance::POLICY_URL, Compliance::ICP_NO,     VERSION,
          VERSION_CODE};
}

std::string code_hosting_domain() { return std::string("git") + "hub.com"; }

std::string func_body(const std::string& text, const std::string& qualified_name) {
  // An end equal to text.size() doubles as "no following definition met yet".
  size_t begin = std::string::npos, end = text.size();
  size_t at = 0;
  for_each_line(text, [&](std::string_view line, int) {
    const size_t here = at;
    // Adds one for the newline that the split leaves out, keeping the offset on the start of the
    // next line.
    at += line.size() + 1;
    // A found end is at most here - 1, which lies below text.size(), so this test skips the lines
    // after the body and keeps the first end.
    if (end != text.size()) return;
    const std::string_view name = defined_name(line);
    if (name.empty()) return;
    if (begin == std::string::npos) {
      if (name == qualified_name) begin = here;
    } else {
      // Leaves out the newline before the next definition: in "void A::f() {\n}\nvoid B::g() {"
      // the second one starts at 16, so end is 15 and the body is "void A::f() {\n}".
      end = here > 0 ? here - 1 : 0;
    }
  });
  return begin == std::string::npos ? std::string() : text.substr(begin, end - begin);
}

Findings check_release(const PackedFiles& pack, const ReleaseFacts& facts) {
  Findings out;
  const std::string main_text = pack.read_src(MAIN_MODULE);
  const std::string presets = pack.read_src(EXPORT_PRESETS);
  check_summary(facts, out);
  check_tips(facts, out);
  check_main_logic(main_text, out);
  check_abbreviations(pack, out);
  check_notices_shown(pack, main_text, out);
  check_font_licence(pack, presets, out);
  Findings gate = check_update_gate(pack, facts, main_text, presets);
  out.insert(out.end(), gate.begin(), gate.end());
  return out;
}

std::pair<int, std::string> presets_version(const std::string& presets) {
  int code = -1;
  std::string name;
  // A later line of the same kind overwrites an earlier one, so the last preset in the text
  // decides.
  for_each_line(presets, [&](std::string_view raw, int) {
    const std::string line = trim_line(raw);
    if (util::starts_with(line, "version/code=")) {
      // Both keys, "version/code=" and "version/name=", are 13 characters long.
      code = int(util::parse_int(line.substr(13), 0));
    } else if (util::starts_with(line, "version/name=")) {
      name = line.substr(13);
      if (!name.empty() && name.front() == '"') name.erase(0, 1);
      if (!name.empty() && name.back() == '"') name.pop_back();
    }
  });
  return {code, name};
}

Findings check_update_gate(const PackedFiles& pack, const ReleaseFacts& facts, const std::string& main_text,
                           const std::string& presets) {
  Findings out;
  // Absent presets arrive as -1 and "", so they normally show up below as mismatches of both code
  // and name instead of being skipped.
  const auto [code, name] = presets_version(presets);
  if (code != facts.version_code)
    out.push_back(util::fmt("版本号不一致：Data.VERSION_CODE=%d 但 export_presets version/code=%d",
                            int64_t(facts.version_code), int64_t(code)));
  if (name != facts.version)
    out.push_back(util::fmt("版本名不一致：Data.VERSION=%s 但 export_presets version/name=%s", facts.version, name));
  // The limit itself is refused: 63 gives a finding, 64 does not.
  if (facts.version_code <= 63) out.emplace_back("Data.VERSION_CODE 应随版本递增（当前应 > 63）");
  for (const char* p : {"_update_check()", "checkupdate", "com.quorvane.TapBridge"})
    if (!text_holds(main_text, p)) out.push_back(std::string("main 未接入官方强制更新检查：") + p);
  // The search above accepts a marker at any place in main. This one and the next want the call
  // inside one function's body, which is what holds the order of the gates; a missing definition
  // is reported too.
  if (!text_holds(func_body(main_text, "RootView::_on_terms_ok"), "_tap_gate()"))
    out.emplace_back("main 门链顺序不对：同意协议后应先走实名/防沉迷门（_on_terms_ok 未调用 _tap_gate()）");
  if (!text_holds(func_body(main_text, "RootView::_on_tap_gate"), "_update_check()"))
    out.emplace_back("main 门链顺序不对：实名门通过后应调用 _update_check()");
  if (pack.exists(UPDATE_GATE)) out.emplace_back("update_gate 仍存在：自建版本检查会让《单机游戏确认书》变成虚假承诺");

  std::vector<std::string> listing;
  pack.collect_gd(SCRIPTS_FOLDER, listing);
  std::vector<std::pair<std::string, std::string>> modules;
  for (const auto& path : listing) {
    std::string text = pack.read_src(path);
    // Texts that are empty or could not be read are left out, so neither scan below sees them.
    if (!text.empty()) modules.emplace_back(path, std::move(text));
  }
  // Joined here, so that none stands whole in this module's own text.
  const std::string leftovers[] = {code_hosting_domain(), std::string("VERSION") + "_URLS"};
  for (const auto& [path, text] : modules)
    for (const auto& p : leftovers)
      if (text_holds(text, p))
        out.push_back(util::fmt("%s 含自建版本检查残留「%s」：与《单机游戏确认书》冲突", module_name(path), p));
  if (!text_holds(facts.summary, "安装应用"))
    out.emplace_back("隐私政策未披露「安装应用」权限：接入 TapTap 更新唤起后该权限会被并入安装包");
  Findings dup = check_dup_operators(modules);
  out.insert(out.end(), dup.begin(), dup.end());
  return out;
}

Findings check_dup_operators(const std::vector<std::pair<std::string, std::string>>& modules) {
  // Each joined from two halves, so that this module's own text holds none of them whole.
  const std::string patterns[] = {std::string("!=") + " !=", std::string("==") + " ==", std::string("<=") + " <=",
                                  std::string(">=") + " >=", std::string("!=") + "!="};
  Findings out;
  for (const auto& [path, text] : modules) {
    if (text.empty()) continue;
    const std::string name = module_name(path);
    for_each_line(text, [&](std::string_view raw, int n) {
      const std::string line = trim_line(raw);
      // Ends the work on this line only. A comment that follows code on the same line is still
      // searched.
      if (util::starts_with(line, "//")) return;
      // A line can give several findings, one for each pattern it holds.
      for (const auto& p : patterns)
        if (text_holds(line, p))
          out.push_back(util::fmt("%s:%d 疑似比较运算符笔误「%s」：%s", name, int64_t(n), p, line));
    });
  }
  return out;
}

std::vector<std::string> release_todos(const ReleaseFacts& facts) {
  std::vector<std::string> out;
  // Points into facts instead of copying; the pointers are used only within this call.
  const std::pair<const char*, const std::string*> named[] = {
      {"OPERATOR", &facts.operator_name}, {"CONTACT", &facts.contact}, {"POLICY_URL", &facts.policy_url}};
  for (const auto& [name, value] : named)
    if (Compliance::is_placeholder(value->c_str()))
      out.push_back(util::fmt("%s 仍是占位，需替换成真实信息（TapTap 提审要求与后台一致）", name));
  if (Compliance::is_placeholder(facts.icp_no.c_str()))
    out.emplace_back("ICP_NO 仍是占位：拿到 APP 核准编号后填入 Compliance（设置页会自动显示）");
  else
    out.emplace_back("ICP 已填：核对 TapTap 后台「ICP 核准信息」的包名／主体／核准号与包内一致");
  // Complements the loop above: a placeholder address is listed there, a real one here, so it
  // gives one entry either way. With the filing entry and the closing one, the list has three
  // entries when all values are real and five when all are placeholders.
  if (!Compliance::is_placeholder(facts.policy_url.c_str()))
    out.emplace_back("线下动作：把隐私政策链接与主体信息填入 TapTap 后台，并按《上架资质材料包》自证清单勾一遍");
  out.emplace_back(
      "实名认证／防沉迷：已接入 TapTap 合规认证 SDK（启动即实名+防沉迷校验）；提审前需在开发者中心配好包名与签名、"
      "开通合规认证，并在真机录一段接入证明视频");
  return out;
}

}  // namespace yc::selfcheck
