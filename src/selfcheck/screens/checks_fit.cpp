// The window at seven phone sizes: a canvas of the screen's aspect, bars at the edges, the
// loading text on screen and centred, a usable home column; then bars that give way to a notch
// and a gesture bar.
#include <cmath>

#include "game/game_state.h"
#include "kit/ui.h"
#include "selfcheck/screens/harness.h"
#include "selfcheck/screens/screen_checks.h"
#include "selfcheck/selfcheck.h"
#include "shell/root_view.h"
#include "util/fmt.h"

namespace yc::selfcheck::screens {

namespace {

// Resizes the real window to the phone sizes in the table, lets frames pass so the layout settles,
// and appends findings for expectations the measured rectangles break. The entry point first
// starts a new run on the main tab with the duration scale at zero, then measures size by size,
// and ends at one fixed size where injected insets must push the bars inwards. The view can go
// away during a wait, so it is held by a QPointer and tested after waits before it is used again.
struct Size {
  int w, h;
};
constexpr Size SIZES[] = {{1080, 1920}, {1080, 2400}, {1080, 2160}, {1080, 2520},
                          {1440, 3120}, {720, 1280},  {1200, 1600}};

void measure(RootView& view, Size s, Findings& out) {
  const QSizeF canvas = view.canvas_size();
  const double cw = canvas.width(), ch = canvas.height();
  // Height over width, so the canvas may use other units than the screen: 1080×2400 wants 2.222,
  // and a canvas of 1080×1920 gives 1.778, far past the 0.02 allowed.
  const double want = double(s.h) / s.w, got = ch / cw;
  if (std::abs(got - want) > 0.02)
    out.push_back(util::fmt("适配：%d×%d 屏上画布为 %.0f×%.0f（比例 %.3f，屏比例 %.3f）——仍留边", s.w, s.h, cw, ch, got,
                            want));
  if (QWidget* top = view.top_bar()) {
    const QRectF r = rect_of(top);
    if (std::abs(r.top()) > 2) out.push_back(util::fmt("适配：%d×%d 屏上顶栏没贴顶（y=%.1f）", s.w, s.h, r.top()));
    if (std::abs(r.width() - cw) > 2)
      out.push_back(util::fmt("适配：%d×%d 屏上顶栏没铺满宽（%.1f / %.1f）", s.w, s.h, r.width(), cw));
  }
  QWidget* nav = view.nav();
  if (nav) {
    const double nb = rect_of(nav).bottom();
    if (std::abs(nb - ch) > 18)
      out.push_back(util::fmt("适配：%d×%d 屏上底部导航离屏底 %.0f px（应贴底）", s.w, s.h, ch - nb));
  }
  {
    // The loading layer is deleted again below, since the next size builds its own; the QPointer
    // covers its going away during the wait, and deleting null does nothing.
    QPointer<QWidget> ink = view.kit().ink_loading(view.modal_root());
    wait_frames(1);
    QWidget* text = ink ? ink->findChild<QWidget*>(QStringLiteral("InkText")) : nullptr;
    if (!text) {
      out.emplace_back("加载层：找不到「正在加载」文字节点");
    } else {
      const QRectF r = rect_of(text);
      // Clipping is tested before centring, so a size reports one or the other. On a canvas 1080
      // wide, a centre from 528 to 552 passes.
      if (r.left() < 0 || r.right() > cw + 1)
        out.push_back(util::fmt("加载层：%d×%d 屏上「正在加载」被裁到屏幕外（%.0f→%.0f，画布宽 %.0f）", s.w, s.h,
                                r.left(), r.right(), cw));
      else if (std::abs(r.center().x() - cw / 2) > 12)
        out.push_back(util::fmt("加载层：%d×%d 屏上「正在加载」没居中（中心 %.0f，画布中心 %.0f）", s.w, s.h,
                                r.center().x(), cw / 2));
    }
    delete ink.data();
    wait_frames(1);
  }
  ScreenView* home = nullptr;
  for (const auto& [id, screen] : view.tab_screens())
    if (id == QStringLiteral("main")) home = screen;
  QWidget* col = home ? home->findChild<QWidget*>(QStringLiteral("Col")) : nullptr;
  if (!col) return;
  const QRectF r = rect_of(col);
  if (r.height() < 240) out.push_back(util::fmt("适配：%d×%d 屏上正文区只剩 %.0f px 高", s.w, s.h, r.height()));
  if (nav && r.bottom() > rect_of(nav).top() + 2)
    out.push_back(util::fmt("适配：%d×%d 屏上正文区压到导航下面（%.0f > %.0f）", s.w, s.h, r.bottom(),
                            rect_of(nav).top()));
  if (r.left() < -1 || r.right() > cw + 1)
    out.push_back(util::fmt("适配：%d×%d 屏上正文区横向溢出（%.0f→%.0f，画布宽 %.0f）", s.w, s.h, r.left(), r.right(),
                            cw));
}

}  // namespace

Findings check_fit(RootView& root) {
  QPointer<RootView> view(&root);
  Findings out;
  QWidget* win = root.window();
  const QSize former = win->size();
  const double scale = root.kit().dur_scale();
  root.kit().set_dur_scale(0);
  root.game().new_game("适配侠", "剑客");
  root.show_tab(QStringLiteral("main"));
  if (!wait_on(view, 2)) return out;
  for (const Size& s : SIZES) {
    win->resize(s.w, s.h);
    if (!wait_on(view, 2)) return out;
    measure(*view, s, out);
    // measure() waits for frames itself, so the view it was given may be gone by now.
    if (!view) return out;
  }
  win->resize(1080, 2400);
  if (!wait_on(view, 1)) return out;
  view->set_safe_override(60, 30);
  view->apply_safe_insets();
  if (!wait_on(view, 1)) return out;
  if (QWidget* top = view->top_bar(); top && rect_of(top).top() < 55)
    out.push_back(util::fmt("刘海：注入 60px 上安全区后顶栏没让开（y=%.1f）", rect_of(top).top()));
  // The window is 2400 high here, so a bottom inset of 30 should leave the bar ending near 2370;
  // up to 2375 passes.
  if (QWidget* nav = view->nav(); nav && rect_of(nav).bottom() > 2400 - 25)
    out.push_back(util::fmt("手势条：注入 30px 下安全区后导航没让开（底 %.1f）", rect_of(nav).bottom()));
  view->set_safe_override(-1, -1);
  view->apply_safe_insets();
  win->resize(former);
  if (!wait_on(view, 1)) return out;
  view->kit().set_dur_scale(scale);
  return out;
}

}  // namespace yc::selfcheck::screens
