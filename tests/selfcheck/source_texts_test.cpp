// The self-check reads the program's own source texts by module name, wherever the files live.
#include <gtest/gtest.h>

#include <string>

#include "selfcheck/check_support.h"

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
      {"screens/no_such_screen", ""},
      {"../services/GameState", ""},
      {"", ""},
  };
  for (const ModuleCase& c : cases) {
    const std::string text = yc::verify::read_src(c.module);
    if (*c.holds == '\0') {
      EXPECT_TRUE(text.empty()) << c.module;
    } else {
      EXPECT_NE(text.find(c.holds), std::string::npos) << c.module << " lacks " << c.holds;
    }
  }
}

}  // namespace
