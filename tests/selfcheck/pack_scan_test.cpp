// The package-reference scan and the module listing over fixture folders, and the packaging
// settings of the shipped program: what the export presets let in is in the package, what it
// leaves out is not, and the Android manifest carries the version and the permissions the terms name.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <set>
#include <string>
#include <vector>

#include "pack_fixture.h"
#include "selfcheck/release_audit.h"
#include "version.h"

namespace yc::test {

using namespace yc::selfcheck;
using yc::test::PackFolder;

namespace {

// The closing part shared by the findings on left-out folders, kept in full because the findings
// are compared as whole strings.
const std::string EXCLUDED_TAIL =
    " 指向被导出排除的目录，包内没有这个文件，会让主脚本加载失败卡启动（请改用 QFile::exists 判断存在后再 QFile::open 的运行时加载）";

// The value of one `key="..."` line of the export presets, "" when there is none.
std::string presets_value(const std::string& presets, const std::string& key) {
  // The multiline option lets ^ and $ match at each line, so the key must start its line and the
  // closing quote must end it. The key goes into the pattern unescaped and should therefore hold
  // no special characters.
  const QRegularExpression re(QStringLiteral("^%1=\"([^\"]*)\"$").arg(QString::fromStdString(key)),
                              QRegularExpression::MultilineOption);
  // Only the first match counts. Without one, captured(1) is a null string, which becomes "".
  return re.match(QString::fromStdString(presets)).captured(1).toStdString();
}

}  // namespace

TEST(PackScan, ListsModulesDepthFirstInListingOrder) {
  PackFolder pack;
  pack.put(":/src/b", "b");
  pack.put(":/src/a/z", "z");
  pack.put(":/src/a/c/y", "y");
  pack.put(":/src/c", "c");
  pack.put(":/other/d", "d");
  // Filled beforehand to show that the listing appends and keeps what the caller already had.
  std::vector<std::string> out{":/kept"};
  pack.files().collect_gd(":/src", out);
  // The order is not that in which the files were put: the contents of a folder appear in the
  // place of that folder, so a/c/y and a/z come before b. The file under :/other lies outside the
  // starting folder.
  EXPECT_EQ(out, (std::vector<std::string>{":/kept", ":/src/a/c/y", ":/src/a/z", ":/src/b", ":/src/c"}));
  std::vector<std::string> none;
  pack.files().collect_gd(":/no_such", none);
  // A path that climbs out with ".." gives nothing, although :/other does hold a file.
  pack.files().collect_gd(":/src/../other", none);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(module_name(":/src/services/Ui"), "Ui");
}

TEST(PackScan, ReferencesIntoLeftOutFoldersOrToMissingFiles) {
  // The two rules are independent. A path into a left-out folder is reported even if the file
  // exists in the fixture, and a missing target is reported on its own, so the first case gives
  // two findings and the second one. A reference counts only when the literal follows the bracket
  // directly or after a blank and starts with ":/"; the report then quotes it without the blank.
  struct Case {
    const char* what;
    const char* module_text;
    Findings findings;
  } cases[] = {
      {"into a left-out folder, absent",
       "auto f = load(\":/tools/gen.json\");\n",
       {"打包依赖：:/src/m 中 load(\":/tools/gen.json\")" + EXCLUDED_TAIL,
        "打包依赖：:/src/m 中 load(\":/tools/gen.json\") 目标文件不存在"}},
      {"into a left-out folder, present in the fixture",
       "QFile::exists(\":/store/shot.png\");\n",
       {"打包依赖：:/src/m 中 QFile::exists(\":/store/shot.png\")" + EXCLUDED_TAIL}},
      {"to a packaged file and a packaged folder",
       "load_face(\":/assets/fonts/OFL.txt\"); QStringLiteral(\":/data\");\n",
       {}},
      {"to a missing file",
       "x = QIcon( \":/img/none.png\");\n",
       {"打包依赖：:/src/m 中 QIcon(\":/img/none.png\") 目标文件不存在"}},
      {"a path that is not a packaged path", "load(\"assets/fonts/OFL.txt\"); open(\"/tmp/x\"); tr(\"a:/b\");\n", {}},
      {"a literal that is not the first argument", "load(name, \":/tools/gen.json\");\n", {}},
      {"several references, each after the one before",
       "a(\":/data\"); b(\":/_rec/1\") + c(\":/missing\");\n",
       {"打包依赖：:/src/m 中 b(\":/_rec/1\")" + EXCLUDED_TAIL, "打包依赖：:/src/m 中 b(\":/_rec/1\") 目标文件不存在",
        "打包依赖：:/src/m 中 c(\":/missing\") 目标文件不存在"}},
  };
  for (const Case& c : cases) {
    // A new folder per case with the same files in it, so the module text is the only difference.
    // Here shot.png exists and gen.json does not, which is what sets the first two cases apart.
    PackFolder pack;
    pack.put(":/assets/fonts/OFL.txt", "licence");
    pack.make_folder(":/data");
    pack.put(":/store/shot.png", "png");
    pack.put(":/src/m", c.module_text);
    EXPECT_EQ(check_pack_refs(pack.files()), c.findings) << c.what;
  }
}

TEST(PackScan, AnUnclosedReferenceEndsItsModuleOnly) {
  // One text ends right after the bracket, the other lacks the closing quote. Neither gives a
  // finding for its own module, not even for the left-out folder named in the second, and the scan
  // must still go on to module b.
  for (const char* first : {"ok(\":/data\");\nload(", "load(\":/tools/gen.json);\n"}) {
    PackFolder pack;
    pack.make_folder(":/data");
    pack.put(":/src/a", first);
    pack.put(":/src/b", "load(\":/missing\");\n");
    EXPECT_EQ(check_pack_refs(pack.files()), Findings{"打包依赖：:/src/b 中 load(\":/missing\") 目标文件不存在"})
        << first;
  }
}

TEST(PackScan, AnEmptyOrMissingScriptsFolderGivesNothing) {
  PackFolder empty;
  EXPECT_EQ(check_pack_refs(empty.files()), Findings{});
  // The scan above ran without any :/src; now the folder is there but holds no module.
  empty.make_folder(":/src");
  EXPECT_EQ(check_pack_refs(empty.files()), Findings{});
}

TEST(PackScan, TheShippedPackageHoldsWhatItsSettingsSay) {
  // Made without a fixture folder, so the checks below look at the real package.
  const PackedFiles pack;
  EXPECT_EQ(check_pack_refs(pack), Findings{});
  const std::string presets = pack.read_src(EXPORT_PRESETS);
  ASSERT_FALSE(presets.empty());
  EXPECT_EQ(presets_version(presets), (std::pair<int, std::string>{VERSION_CODE, VERSION}));

  // Every pattern of the include filter names files that are in the package.
  const std::string include = presets_value(presets, "include_filter");
  // An empty filter would let the loop below pass without looking at a single pattern.
  ASSERT_FALSE(include.empty());
  for (const QString& pattern : QString::fromStdString(include).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString rel = pattern.trimmed();
    const int slash = int(rel.lastIndexOf(QLatin1Char('/')));
    const QDir folder(QStringLiteral(":/") + rel.left(slash));
    EXPECT_FALSE(folder.entryList({rel.mid(slash + 1)}, QDir::Files).isEmpty()) << rel.toStdString();
  }
  // A lower bound on the length, so that an empty or badly cut licence text fails as well as a
  // missing one.
  EXPECT_GE(pack.length(FONT_LICENCE), 1000);

  // The folders the export leaves out are the scan's, and none of them is in the package.
  std::vector<std::string> excluded;
  for (const QString& p : QString::fromStdString(presets_value(presets, "exclude_filter")).split(QLatin1Char(',')))
    excluded.push_back(":/" + p.trimmed().chopped(1).toStdString());
  // Compared as ordered lists: a folder added to the presets must be added to PACK_EXCLUDED at the
  // same position, or the scan and the export disagree.
  EXPECT_EQ(excluded, std::vector<std::string>(PACK_EXCLUDED.begin(), PACK_EXCLUDED.end()));
  for (const char* folder : PACK_EXCLUDED) EXPECT_FALSE(pack.exists(folder)) << folder;
}

TEST(PackScan, TheAndroidManifestCarriesTheVersionAndThreePermissions) {
  // Read from disk and not from the package. QStringLiteral requires the macro to expand to a
  // string literal.
  QFile f(QStringLiteral(YC_ANDROID_MANIFEST));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&f);
  std::set<std::string> permissions;
  std::string code, name;
  // atEnd() is also true after a parsing error, so broken XML ends the loop early; hasError() has
  // to be asked before the collected values mean anything.
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    // name() is the element name without a prefix, while the attributes are looked up by their
    // qualified name and need "android:" in front.
    if (xml.name() == QLatin1String("manifest")) {
      code = xml.attributes().value("android:versionCode").toString().toStdString();
      name = xml.attributes().value("android:versionName").toString().toStdString();
    } else if (xml.name() == QLatin1String("uses-permission")) {
      permissions.insert(xml.attributes().value("android:name").toString().toStdString());
    }
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(code, std::to_string(VERSION_CODE));
  EXPECT_EQ(name, VERSION);
  // Sets are compared, so order and repetition in the manifest do not matter, but one permission
  // too many fails just like one that is missing.
  EXPECT_EQ(permissions,
            (std::set<std::string>{"android.permission.INTERNET", "android.permission.ACCESS_NETWORK_STATE",
                                   "android.permission.REQUEST_INSTALL_PACKAGES"}));
}

}  // namespace yc::test
