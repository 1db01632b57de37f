#pragma once
// The checks that drive the live root view, as the self-check runner calls them by name.
#include <QPointer>

#include "selfcheck/selfcheck_modes.h"

namespace yc {
class RootView;
}

namespace yc::selfcheck {
class SelfCheck;
}

namespace yc::selfcheck::screens {

// Registers every screen check; each is given the root view (or none, and then returns nothing).
void register_screen_checks(SelfCheck& sc);

// Waits that many frames; answers whether the view is still there to resume on.
bool wait_on(const QPointer<RootView>& view, int frames);

Findings check_ui(RootView& root);
Findings check_input(RootView& root);
Findings check_touch(RootView& root);
Findings check_fit(RootView& root);
Findings check_fx(RootView& root);
Findings check_repeat_combat(RootView& root);
Findings check_breakthrough(RootView& root);
Findings check_main_path(RootView& root);
Findings check_modal(RootView& root);
Findings check_terms_modal(RootView& root);
Findings check_narrow_text(RootView& root);
Findings check_growth_narrow(RootView& root);

}  // namespace yc::selfcheck::screens
