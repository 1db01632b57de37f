/*
 * Pairs each screen's id with a function that creates it, so that a caller can make every screen
 * from one list without knowing the classes. Listing the entries creates no screen; that happens
 * when an entry's function is called with the root view.
 */
#include "screens/screen_registry.h"

#include "screens/bag_screen.h"
#include "screens/character_screen.h"
#include "screens/chronicle_screen.h"
#include "screens/combat_screen.h"
#include "screens/ending_screen.h"
#include "screens/event_screen.h"
#include "screens/growth_screen.h"
#include "screens/help_screen.h"
#include "screens/home_screen.h"
#include "screens/map_screen.h"
#include "screens/martial_screen.h"
#include "screens/quest_screen.h"
#include "screens/sect_screen.h"
#include "screens/settings_screen.h"
#include "screens/suit_screen.h"
#include "screens/title_screen.h"

namespace yc {

// The list is built at the first call and shared by later ones, so the returned reference stays
// valid until the program shuts down.
const std::vector<ScreenEntry>& screen_entries() {
  // The return type is written out because each lambda would otherwise return a pointer to its own
  // class, and the entries need one common signature. Each call makes a new screen.
  static const std::vector<ScreenEntry> entries = {
      {"title", [](RootView* m) -> ScreenView* { return new TitleScreen(m); }},
      {"main", [](RootView* m) -> ScreenView* { return new HomeScreen(m); }},
      {"martial", [](RootView* m) -> ScreenView* { return new MartialScreen(m); }},
      {"character", [](RootView* m) -> ScreenView* { return new CharacterScreen(m); }},
      {"bag", [](RootView* m) -> ScreenView* { return new BagScreen(m); }},
      {"sect", [](RootView* m) -> ScreenView* { return new SectScreen(m); }},
      {"event", [](RootView* m) -> ScreenView* { return new EventScreen(m); }},
      {"combat", [](RootView* m) -> ScreenView* { return new CombatScreen(m); }},
      {"map", [](RootView* m) -> ScreenView* { return new MapScreen(m); }},
      {"growth", [](RootView* m) -> ScreenView* { return new GrowthScreen(m); }},
      {"suit", [](RootView* m) -> ScreenView* { return new SuitScreen(m); }},
      {"settings", [](RootView* m) -> ScreenView* { return new SettingsScreen(m); }},
      {"help", [](RootView* m) -> ScreenView* { return new HelpScreen(m); }},
      {"ending", [](RootView* m) -> ScreenView* { return new EndingScreen(m); }},
      {"chronicle", [](RootView* m) -> ScreenView* { return new ChronicleScreen(m); }},
      {"quest", [](RootView* m) -> ScreenView* { return new QuestScreen(m); }},
  };
  return entries;
}

}  // namespace yc
