#include "selfcheck/screens/screen_checks.h"

#include "selfcheck/selfcheck.h"
#include "shell/root_view.h"

namespace yc::verify::screens {

namespace {
SelfCheck::RootCheck on_view(Findings (*check)(RootView&)) {
  return [check](QObject* root) {
    auto* view = qobject_cast<RootView*>(root);
    return view ? check(*view) : Findings{};
  };
}
}  // namespace

void register_screen_checks(SelfCheck& sc) {
  sc.add_root_check("_check_ui", on_view(&check_ui));
  sc.add_root_check("_check_input", on_view(&check_input));
  sc.add_root_check("_check_touch", on_view(&check_touch));
  sc.add_root_check("_check_fit", on_view(&check_fit));
}

}  // namespace yc::verify::screens
