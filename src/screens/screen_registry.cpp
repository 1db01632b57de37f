#include "screens/screen_registry.h"

#include "screens/combat_screen.h"
#include "screens/ending_screen.h"
#include "screens/event_screen.h"
#include "screens/help_screen.h"
#include "screens/home_screen.h"
#include "screens/map_screen.h"
#include "screens/placeholder_screens.h"
#include "screens/settings_screen.h"
#include "screens/title_screen.h"

namespace yc {

const std::vector<ScreenEntry>& screen_entries() {
  static const std::vector<ScreenEntry> entries = {
      {"title", [](RootView* m) -> ScreenView* { return new TitleScreen(m); }},
      {"main", [](RootView* m) -> ScreenView* { return new HomeScreen(m); }},
      {"martial", [](RootView* m) -> ScreenView* { return new NoticeScreen(m, "martial", false); }},
      {"character", [](RootView* m) -> ScreenView* { return new NoticeScreen(m, "character", false); }},
      {"bag", [](RootView* m) -> ScreenView* { return new NoticeScreen(m, "bag", false); }},
      {"sect", [](RootView* m) -> ScreenView* { return new NoticeScreen(m, "sect", false); }},
      {"event", [](RootView* m) -> ScreenView* { return new EventScreen(m); }},
      {"combat", [](RootView* m) -> ScreenView* { return new CombatScreen(m); }},
      {"map", [](RootView* m) -> ScreenView* { return new MapScreen(m); }},
      {"growth", [](RootView* m) -> ScreenView* { return new NoticeScreen(m, "growth", true); }},
      {"suit", [](RootView* m) -> ScreenView* { return new SuitPlaceholder(m); }},
      {"settings", [](RootView* m) -> ScreenView* { return new SettingsScreen(m); }},
      {"help", [](RootView* m) -> ScreenView* { return new HelpScreen(m); }},
      {"ending", [](RootView* m) -> ScreenView* { return new EndingScreen(m); }},
      {"chronicle", [](RootView* m) -> ScreenView* { return new NoticeScreen(m, "chronicle", true); }},
      {"quest", [](RootView* m) -> ScreenView* { return new NoticeScreen(m, "quest", true); }},
  };
  return entries;
}

}  // namespace yc
