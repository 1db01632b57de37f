// Holding a text the player gave to the length its form allows, and a run read from a file to
// those lengths.
#include <gtest/gtest.h>

#include "text_cases.h"

#include "rules/player_text.h"
#include "util/log.h"
#include "util/text.h"

namespace yc::test {

namespace {
using yc::test::times;
}  // namespace

// hold_player_text edits the string in place and returns true when it changed anything, so a text
// that only loses control characters also counts as cut.
TEST(PlayerText, IsHeldByCodePointsWithoutItsNuls) {
  const std::string wide = "𠀀";  // four bytes
  // A cut moves back to the start of the character it would split. The family emoji is five code
  // points after six characters; a limit of 8 falls inside it, so the whole emoji goes and six
  // characters remain. The flag and the e with its combining mark are dropped the same way. A
  // joiner inside an emoji that fits is kept.
  struct Case {
    const char* what;
    std::string text;
    size_t max;
    std::string want;
    bool cut;
  } cases[] = {
      {"short", "沈砚", 8, "沈砚", false},
      {"exactly the length", "一二三四五六七八", 8, "一二三四五六七八", false},
      {"one over", "一二三四五六七八九", 8, "一二三四五六七八", true},
      {"four-byte characters", times(wide, 10), 8, times(wide, 8), true},
      {"NULs", std::string("沈\0砚\0", 8), 8, "沈砚", true},
      {"ten megabytes", std::string(10 * 1024 * 1024, 'a'), 10, "aaaaaaaaaa", true},
      {"BEL, ESC, DEL and a C1 control", "沈\a砚\x1b[31m\x7f\u0085", 8, "沈砚[31m", true},
      {"a family emoji across the cut", "一二三四五六\U0001F468\u200D\U0001F469\u200D\U0001F467", 8, "一二三四五六",
       true},
      {"a flag across the cut", "一二三四五六七\U0001F1E8\U0001F1F3", 8, "一二三四五六七", true},
      {"a combining mark after the cut", "一二三四五六七八e\u0301", 9, "一二三四五六七八", true},
      {"an emoji within the length", "沈\U0001F468\u200D\U0001F469砚", 8, "沈\U0001F468\u200D\U0001F469砚", false},
  };
  // The case is copied because the call rewrites its text.
  for (Case c : cases) {
    EXPECT_EQ(rules::hold_player_text(c.text, c.max), c.cut) << c.what;
    EXPECT_EQ(c.text, c.want) << c.what;
  }
}

TEST(PlayerText, ARunsNamesAreHeldAndEachCutIsLogged) {
  // The list also holds an art without a name and a plain number; both must pass through without
  // an error or a log line.
  Json run = Json::parse(R"({"player": {"name": "一二三四五六七八九十", "origin": "剑客"},
                             "custom_arts": [{"id": "custom_0", "name": "破风"}, {"id": "custom_1"}, 3]})");
  run["custom_arts"].push_back(Json{{"id", "custom_3"}, {"name", std::string(5 * 1024 * 1024, 'x')}});
  // The length 7 is given because a plain literal would end at the NUL: 3 + 1 + 3 bytes.
  run["custom_arts"].push_back(Json{{"id", "custom_4"}, {"name", std::string("蓄\0锋", 7)}});
  run["custom_arts"].push_back(Json{{"id", "custom_5"}, {"name", "回\a风\x1b"}});
  util::LogCapture cap;
  EXPECT_TRUE(rules::hold_run_texts(run));
  EXPECT_EQ(run["player"]["name"], "一二三四五六七八");
  EXPECT_EQ(run["custom_arts"][0]["name"], "破风");
  EXPECT_FALSE(run["custom_arts"][1].contains("name"));
  EXPECT_EQ(run["custom_arts"][3]["name"], std::string(rules::ART_NAME_CHARS, 'x'));
  EXPECT_EQ(run["custom_arts"][4]["name"], "蓄锋");
  EXPECT_EQ(run["custom_arts"][5]["name"], "回风");
  // Each line names the field by its path and list index, and a length is reported as it was
  // before the cut.
  EXPECT_EQ(cap.lines(), (std::vector<std::string>{
                             "[SAVE] 字段「player.name」过长（10 字），已截到 8 字",
                             "[SAVE] 字段「custom_arts.3.name」过长（5242880 字），已截到 10 字",
                             "[SAVE] 字段「custom_arts.4.name」含空字符，已去掉",
                             "[SAVE] 字段「custom_arts.5.name」含控制字符，已去掉",
                         }));

  // A second pass over the held run finds nothing to change, so it returns false and logs nothing.
  util::LogCapture again;
  EXPECT_FALSE(rules::hold_run_texts(run));
  EXPECT_TRUE(again.lines().empty());
}

}  // namespace yc::test
