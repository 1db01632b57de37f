#pragma once
// How the root view makes its screens: an id and a maker per screen, in the order the root
// view creates and refreshes them. The registry itself is handed in by main.
#include <functional>
#include <vector>

namespace yc {

class RootView;
class ScreenView;

struct ScreenEntry {
  const char* id;
  std::function<ScreenView*(RootView*)> make;
};

using ScreenRegistry = std::vector<ScreenEntry>;

}  // namespace yc
