/*
 * Registers the screen checks with the runner under fixed string names, each wrapped so that the
 * plain QObject root is cast to the RootView the check takes. The runner finds a check by that
 * string alone, so a name changed here must change in its mode lists as well.
 */
#include "selfcheck/screens/screen_checks.h"

#include "selfcheck/selfcheck.h"
#include "shell/root_view.h"

namespace yc::selfcheck::screens {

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
  sc.add_root_check("_check_fx", on_view(&check_fx));
  sc.add_root_check("_check_repeat_combat", on_view(&check_repeat_combat));
  sc.add_root_check("_check_main_path", on_view(&check_main_path));
  sc.add_root_check("_check_breakthrough", on_view(&check_breakthrough));
  sc.add_root_check("_check_modal", on_view(&check_modal));
  // Without a RootView this one returns a finding, where the checks wrapped by on_view return an
  // empty list.
  sc.add_root_check("_check_terms_modal", [](QObject* root) {
    auto* view = qobject_cast<RootView*>(root);
    return view ? check_terms_modal(*view) : Findings{"main 缺少 show_terms_modal()：协议弹窗无法被自检覆盖"};
  });
  sc.add_root_check("_check_narrow_text", on_view(&check_narrow_text));
  sc.add_root_check("_check_growth_narrow", on_view(&check_growth_narrow));
}

}  // namespace yc::selfcheck::screens
