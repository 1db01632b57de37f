/*
 * Checks how consent to the game's terms is stored, read back and withdrawn, and that the bundled
 * texts hold the passages they must. Tests that touch the record first create a ScratchFolder,
 * which points the data directory at a temporary folder for as long as it lives, so the record's
 * path has to be asked for while it exists. The text checks need no folder.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "game/compliance.h"
#include "util/clock.h"
#include "util/json.h"
#include "util/paths.h"

namespace yc::test {

namespace {
struct ScratchFolder {
  QTemporaryDir dir;
  ScratchFolder() { util::set_data_dir_override(dir.path()); }
  ~ScratchFolder() { util::clear_data_dir_override(); }
  void write(const char* text) {
    // WriteOnly truncates, so each call replaces the previous record whole instead of adding to
    // it.
    QFile f(Compliance::terms_path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
};
}  // namespace

TEST(Compliance, RecordReadsAsAcceptedOnlyWhenItSaysSo) {
  ScratchFolder s;
  EXPECT_FALSE(Compliance::accepted());
  struct Case {
    const char* text;
    bool want;
  } cases[] = {{R"({"accepted": false})", false},
               {R"([true])", false},
               {"not json", false},
               {R"({"accepted": 1})", false},
               {R"({"accepted": true, "version": "1.0.0", "at": "2020-01-01T00:00:00"})", true}};
  for (auto c : cases) {
    s.write(c.text);
    EXPECT_EQ(Compliance::accepted(), c.want) << c.text;
  }
}

TEST(Compliance, AcceptWritesTheRecordAndRevokeRemovesIt) {
  ScratchFolder s;
  util::game_clock().set_unix(1798761600);
  ASSERT_TRUE(Compliance::accept());
  util::game_clock().reset();
  EXPECT_TRUE(Compliance::accepted());
  QFile f(Compliance::terms_path());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  Json rec = Json::parse(f.readAll().toStdString());
  EXPECT_EQ(rec["version"], "4.1.26");
  std::string at = rec["at"];
  // Nineteen characters is yyyy-MM-ddTHH:mm:ss: ten for the date, the T at index 10 and eight for
  // the time, with no zone suffix. The digits are not compared, so the test does not depend on the
  // machine's time zone.
  ASSERT_EQ(at.size(), 19u);
  EXPECT_EQ(at[10], 'T');
  EXPECT_EQ(at[4], '-');
  Compliance::revoke();
  EXPECT_FALSE(Compliance::accepted());
}

TEST(Compliance, TextsCarryWhatTheReleaseNeeds) {
  const std::string& s = Compliance::SUMMARY();
  for (const char* w : {"适龄", "隐私", "防沉迷", "网络访问", "云存档", "安装应用", "一、关于本游戏", "八、你的选择",
                        "运营主体：石砚坊工作室", "「同意并进入」", "「不同意，退出」"})
    EXPECT_NE(s.find(w), std::string::npos) << w;
  EXPECT_TRUE(Compliance::is_placeholder(Compliance::ICP_NO));
  for (const char* v : {Compliance::OPERATOR, Compliance::CONTACT, Compliance::POLICY_URL})
    EXPECT_FALSE(Compliance::is_placeholder(v));
  EXPECT_EQ(std::string(Compliance::HEALTH_TIP).rfind("抵制不良游戏", 0), 0u);
}

}  // namespace yc::test
