// Overlay bounds, the terms modal at three sizes, and labels squeezed to one character a line.
#include <QAbstractButton>
#include <QLabel>

#include "catalogue/data.h"
#include "screens/growth_screen.h"
#include "selfcheck/screens/harness.h"
#include "selfcheck/screens/screen_checks.h"
#include "selfcheck/selfcheck.h"
#include "shell/root_view.h"
#include "util/fmt.h"

namespace yc::selfcheck::screens {

namespace {
// Searches the live screens for controls and text a player could not use: content outside the
// canvas, modal buttons too small, off screen or covered, and labels so narrow that they break
// after each character. The checks share one rhythm: open something, wait for frames, measure,
// then close it or go back to the main tab. Waits can destroy widgets, so views, modals and
// screens are held by QPointer and tested again before use. Both narrow-text checks pass their
// labels through one formatter, which quotes the width and the first ten characters.
std::string narrow_finding(const QString& where, const QLabel* l) {
  return QStringLiteral("显示：%1 文本宽仅 %2px（「%3…」）会逐字折行")
      .arg(where)
      .arg(double(l->width()), 0, 'f', 0)
      .arg(first_chars(l->text(), 10))
      .toStdString();
}
}  // namespace

Findings check_modal(RootView& root) {
  QPointer<RootView> view(&root);
  const Json& npcs = root.data().table("NPCS");
  if (!npcs.is_array() || npcs.empty()) return {};
  root.show_talk(npcs[0], {QStringLiteral("测试对话一行，用来看面板是否居中且不溢出。"),
                           QStringLiteral("关系：铁横江——铁刀门三当家，认钱不认人；白啸——青州暗桩之首，面青如铁。")});
  if (!wait_on(view, 2)) return {};
  Findings out;
  _scan_bounds(view->overlay(), view->canvas_size(), out);
  const QObjectList& kids = view->overlay()->children();
  // The newest child is last, so the walk goes backwards to the topmost widget, skipping plain
  // objects. It stops at once because popping may change the list being walked.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if ((*it)->isWidgetType()) {
      view->pop_modal(static_cast<QWidget*>(*it));
      break;
    }
  wait_on(view, 1);
  return out;
}

Findings check_terms_modal(RootView& root) {
  QPointer<RootView> view(&root);
  if (!offers(&root, "show_terms_modal")) return {"main 缺少 show_terms_modal()：协议弹窗无法被自检覆盖"};
  Findings out;
  QWidget* win = root.window();
  const QSize former = win->size();
  for (const QSize size : {QSize(1080, 2400), QSize(720, 1280), QSize(1080, 1920)}) {
    const int w = size.width(), h = size.height();
    win->resize(size);
    if (!wait_on(view, 2)) return out;
    QPointer<QWidget> modal = view->show_terms_modal();
    if (!wait_on(view, 2)) return out;
    if (!modal) {
      out.push_back(util::fmt("协议弹窗构建失败（%d×%d）", w, h));
      // A size that fails to build is reported and the next one still runs; the former window size
      // is put back after the loop.
      continue;
    }
    const QSizeF screen = view->canvas_size();
    const std::vector<QAbstractButton*> buttons = _collect_buttons(modal);
    if (buttons.size() < 2) out.push_back(util::fmt("协议弹窗按钮数异常：%d（%d×%d）", int(buttons.size()), w, h));
    for (QAbstractButton* b : buttons) {
      const QRectF r = rect_of(b);
      const std::string text = b->text().toStdString();
      // The tests run from coarse to fine, a failure skipping the rest: the centre of a tiny or
      // off-screen button says nothing about whether it is covered.
      if (r.width() < 4 || r.height() < 4) {
        out.push_back(util::fmt("协议弹窗按钮「%s」尺寸异常 %s（%d×%d）", text, rect_text(r).toStdString(), w, h));
        continue;
      }
      if (off_screen(r, screen, 1)) {
        out.push_back(util::fmt("协议弹窗按钮「%s」超出屏幕 rect=%s 画布=%s（%d×%d）：玩家点不到，进不了游戏", text,
                                rect_text(r).toStdString(), size_text(screen).toStdString(), w, h));
        continue;
      }
      QWidget* top = _top_hit(modal.data(), r.center());
      // The hit may be a child inside the button, so its parent chain is followed up to b instead
      // of comparing the two directly.
      if (!top || !_in_parent_chain(top, b))
        out.push_back(util::fmt("协议弹窗按钮「%s」中心被遮挡（命中 %s，%d×%d）", text,
                                top ? node_path(top).toStdString() : std::string("null"), w, h));
    }
    if (auto* body = modal->findChild<QWidget*>(QStringLiteral("Body")); body && !_has_scroll_ancestor(body))
      out.push_back(util::fmt("协议弹窗正文不在滚动容器内（%d×%d）：文案变长后按钮会被顶出屏幕", w, h));
    view->drop_modal();
    if (!wait_on(view, 1)) return out;
  }
  win->resize(former);
  wait_on(view, 1);
  return out;
}

Findings check_narrow_text(RootView& root) {
  QPointer<RootView> view(&root);
  Findings out;
  for (const char* id : {"main", "martial", "character", "bag", "sect"}) {
    const QString tab = QString::fromUtf8(id);
    ScreenView* screen = nullptr;
    for (const auto& [sid, s] : view->tab_screens())
      if (sid == tab) screen = s;
    if (!screen) continue;
    QPointer<ScreenView> guard(screen);
    view->show_tab(tab);
    if (!wait_on(view, 1)) return out;
    // Refreshing may rebuild the content, hence the second wait before widths are read and the new
    // test of the screen.
    view->refresh_all();
    if (!wait_on(view, 2)) return out;
    if (!guard) continue;
    for (const QLabel* l : narrow_labels(guard)) out.push_back(narrow_finding(node_path(l), l));
  }
  view->show_tab(QStringLiteral("main"));
  return out;
}

Findings check_growth_narrow(RootView& root) {
  QPointer<RootView> view(&root);
  QPointer<GrowthScreen> growth = qobject_cast<GrowthScreen*>(root.screen(QStringLiteral("growth")));
  if (!growth) return {"显示：江湖志界面未注册"};
  Findings out;
  view->open_growth();
  if (!wait_on(view, 1)) return out;
  for (const QString& page : GrowthScreen::TABS()) {
    if (!growth) break;
    growth->_on_tab(page);
    if (!wait_on(view, 2)) return out;
    // The wait may have removed the screen; leaving the loop still returns to the main tab.
    if (!growth) break;
    for (const QLabel* l : narrow_labels(growth)) out.push_back(narrow_finding(QStringLiteral("江湖志·") + page, l));
  }
  view->show_tab(QStringLiteral("main"));
  return out;
}

}  // namespace yc::selfcheck::screens
