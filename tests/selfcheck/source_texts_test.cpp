// The self-check reads the program's own source texts by module name, wherever the files live;
// every file of the program is in the package, so that the release audit and the package scan
// read all of it.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <map>
#include <string>
#include <vector>

#include "pack_fixture.h"
#include "selfcheck/check_support.h"
#include "selfcheck/release_audit.h"

namespace yc::test {

using namespace yc::selfcheck;

namespace {

struct ModuleCase {
  const char* module;
  const char* holds;  // a piece of text the module must carry; "" for a module that is not packed
};

TEST(SourceTexts, ModulesAreReadByTheirNames) {
  const ModuleCase cases[] = {
      {"main", "compliance_gate()"},
      {"main", "int main(int argc"},
      {"services/GameState", "GameState::new_game"},
      {"services/Data", "Data::load"},
      {"services/Profile", "Profile::"},
      {"services/Ui", "apply_theme"},
      {"screens/title_screen", "TitleScreen::"},
      {"screens/map_screen", "MapScreen::"},
      {"screens/help_screen", "HelpScreen::"},
      {"fx/env_layer", "EnvLayer::"},
      {"selfcheck/screens/checks_touch", "check_touch("},
      {"platform/jni_bridge", "JniBridge::make"},
      {"screens/no_such_screen", ""},
      {"../services/GameState", ""},
      {"", ""},
  };
  for (const ModuleCase& c : cases) {
    const std::string text = yc::selfcheck::read_src(c.module);
    if (*c.holds == '\0') {
      EXPECT_TRUE(text.empty()) << c.module;
    } else {
      EXPECT_NE(text.find(c.holds), std::string::npos) << c.module << " lacks " << c.holds;
    }
  }
}

}  // namespace

// Every source file under src/ stands in exactly one packaged module, under its path.
TEST(SourceTexts, EveryFileOfTheProgramIsPackaged) {
  std::map<std::string, int> packed;
  std::vector<std::string> modules;
  PackedFiles().collect_gd(SCRIPTS_FOLDER, modules);
  // Each file begins with this line and its path in its module (the files' own section rules
  // are written the same way, with no path after them).
  const std::string mark = "// ---- src/";
  for (const std::string& m : modules) {
    const std::string text = PackedFiles().read_src(m);
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
      if (at == 0 || text[at - 1] == '\n') {
        const size_t path = at + std::string_view("// ---- ").size();
        ++packed[text.substr(path, text.find('\n', path) - path)];
      }
  }
  const QString src = QStringLiteral(YC_SOURCE_DIR "/src");
  QDirIterator it(src, {"*.h", "*.cpp", "*.h.in"}, QDir::Files, QDirIterator::Subdirectories);
  int files = 0;
  while (it.hasNext()) {
    const std::string rel = "src/" + QDir(src).relativeFilePath(it.next()).toStdString();
    ++files;
    EXPECT_EQ(packed[rel], 1) << rel;
  }
  EXPECT_GT(files, 100);
  for (const auto& [rel, n] : packed)
    EXPECT_TRUE(QFile::exists(QStringLiteral(YC_SOURCE_DIR "/") + QString::fromStdString(rel))) << rel;
}

// The shipped package copied into a folder, with a leftover update address planted in the help
// screen and a resource reference into a left-out folder in the weather layer: modules the scans
// did not read before, each found now.
TEST(SourceTexts, FaultsPlantedInAnyModuleAreFound) {
  yc::test::PackFolder copy;
  QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // The scans read the source texts, the presets and the licence; of the rest only presence counts.
    const bool text = path.startsWith(QStringLiteral(":/src/")) || path == QLatin1String(EXPORT_PRESETS) ||
                      path == QLatin1String(FONT_LICENCE);
    copy.put(path.toStdString(), text ? PackedFiles().read_src(path.toStdString()) : std::string());
  }
  const ReleaseFacts facts = ReleaseFacts::shipped();
  ASSERT_EQ(check_release(copy.files(), facts), Findings{});
  ASSERT_EQ(check_pack_refs(copy.files()), Findings{});

  const std::string help = ":/src/screens/help_screen", weather = ":/src/fx/env_layer";
  ASSERT_NE(PackedFiles().read_src(help).find("HelpScreen::"), std::string::npos);
  ASSERT_NE(PackedFiles().read_src(weather).find("EnvLayer::"), std::string::npos);
  const std::string url = "https://" + code_hosting_domain() + "/yanchuan/releases/latest";
  copy.put(help, PackedFiles().read_src(help) + "const char* LATEST = \"" + url + "\";\n");
  copy.put(weather, PackedFiles().read_src(weather) + "QFile frames(QStringLiteral(\":/tools/rain_frames.json\"));\n");
  EXPECT_EQ(check_release(copy.files(), facts),
            Findings{"help_screen 含自建版本检查残留「" + code_hosting_domain() + "」：与《单机游戏确认书》冲突"});
  const std::string where = "打包依赖：:/src/fx/env_layer 中 QStringLiteral(\":/tools/rain_frames.json\")";
  EXPECT_EQ(
      check_pack_refs(copy.files()),
      (Findings{
          where +
              " 指向被导出排除的目录，包内没有这个文件，会让主脚本加载失败卡启动（请改用 QFile::exists 判断存在后再 QFile::open 的运行时加载）",
          where + " 目标文件不存在"}));
}

}  // namespace yc::test
