#pragma once
// The sixteen screens in the order the root view creates and refreshes them. Each entry makes
// its screen; a screen still in the making is a placeholder that shows a short notice.
#include "shell/screen_entry.h"

namespace yc {

const ScreenRegistry& screen_entries();

}  // namespace yc
