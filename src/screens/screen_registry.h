#pragma once
// The sixteen screens in the order the root view creates and refreshes them. Each entry makes
// its screen; a screen still in the making is a placeholder that shows a short notice.
#include <functional>
#include <vector>

namespace yc {

class RootView;
class ScreenView;

struct ScreenEntry {
  const char* id;
  std::function<ScreenView*(RootView*)> make;
};

const std::vector<ScreenEntry>& screen_entries();

}  // namespace yc
