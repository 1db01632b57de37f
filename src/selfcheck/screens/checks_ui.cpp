// The smoke pass over every screen, and the hit test of the shipped screens.
#include <QAbstractButton>
#include <QPointer>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_events.h"
#include "selfcheck/screens/harness.h"
#include "selfcheck/screens/screen_checks.h"
#include "selfcheck/selfcheck.h"
#include "shell/root_view.h"
#include "shell/screen_view.h"

namespace yc::selfcheck::screens {

namespace {
// Answers 无 rather than an empty name when no overlay is up, so check_map_button can compare the
// result with Ov_map and print it in its finding without a null test.
QString overlay_name(const RootView& view) {
  return view.cur_overlay() ? view.cur_overlay()->objectName() : QStringLiteral("无");
}
}  // namespace

// Running frames can destroy the root view, which sets the guarded pointer to null. A caller may
// touch the view again only after an answer of true; each check below stops at the first false.
bool wait_on(const QPointer<RootView>& view, int frames) {
  wait_frames(frames);
  return !view.isNull();
}

// Every return here gives an empty list: the pass records no finding of its own and only drives
// the screens, so trouble shows as a crash or a log entry, not as a line in the result.
Findings check_ui(RootView& root) {
  QPointer<RootView> view(&root);
  GameState& game = root.game();
  const Data& data = root.data();
  game.new_game("冒烟侠", "刀客");
  for (const char* tab : {"main", "martial", "character", "bag", "sect"}) {
    view->show_tab(QString::fromUtf8(tab));
    if (!wait_on(view, 1)) return {};
  }
  // The three openers share one signature, so pointers to members let one loop call them. Nothing
  // closes an overlay in between: each opens over what the one before left.
  for (void (RootView::*open)() : {&RootView::open_map, &RootView::open_settings, &RootView::open_help}) {
    (view->*open)();
    if (!wait_on(view, 1)) return {};
  }
  view->open_growth();
  if (!wait_on(view, 2)) return {};
  if (auto* es = qobject_cast<EventView*>(view->screen(QStringLiteral("event")))) {
    // The event screen gets a guard of its own because it may go away during a wait while the root
    // view lives on; the loop then ends and the pass continues with the fight.
    QPointer<EventView> event(es);
    for (const Json& ev : data.table("EVENTS")) {
      if (!event) break;
      event->open(ev);
      if (!wait_on(view, 2)) return {};
    }
  }
  view->CombatScreen_start(Json::array({data.enemy("bandit")}), Json{{"type", "test"}});
  if (!wait_on(view, 2)) return {};
  view->EndingScreen_show(data.ending("bingli"));
  if (!wait_on(view, 1)) return {};
  for (const char* theme : {"shuimo", "zhujian", "yexing", "zhusha"}) {
    view->apply_theme_global(QString::fromUtf8(theme));
    if (!wait_on(view, 1)) return {};
  }
  // The conversations run back to back with no frame between them, and an entry without an id is
  // passed as an empty string. The single frame comes after the last one.
  for (const Json& npc : data.table("NPCS")) game.talk(npc.value("id", std::string()));
  wait_frames(1);
  return {};
}

namespace {

// The hit test over each tab, the map, settings and help overlays, an event and a fight.
// Answers false when the root view went away on the way.
bool scan_screens(const QPointer<RootView>& view, GameState& game, const Data& data, Findings& out) {
  // Two frames pass before each hit test so that the tab just shown has been laid out. The
  // finding's label carries the tab's id, as in 界面·bag.
  for (const char* tab : {"title", "main", "martial", "character", "bag", "sect"}) {
    view->show_tab(QString::fromUtf8(tab));
    if (!wait_on(view, 2)) return false;
    _scan_hits(hit_tree(view), QStringLiteral("界面·") + QString::fromUtf8(tab), out);
  }
  view->show_tab(QStringLiteral("main"));
  if (!wait_on(view, 2)) return false;
  view->open_map();
  if (!wait_on(view, 2)) return false;
  _scan_hits(hit_tree(view), QStringLiteral("舆图"), out, true);
  view->open_settings();
  if (!wait_on(view, 2)) return false;
  _scan_hits(hit_tree(view), QStringLiteral("设置"), out);
  view->open_help();
  if (!wait_on(view, 2)) return false;
  _scan_hits(hit_tree(view), QStringLiteral("图鉴"), out);

  view->show_tab(QStringLiteral("main"));
  if (!wait_on(view, 1)) return false;
  // Opened through the game's events, not by calling the event screen as check_ui does. The event
  // is closed again before the fight starts, so the fight is not tested on top of it.
  game.events().open_event(data.event("m1_prologue"));
  if (!wait_on(view, 2)) return false;
  _scan_hits(hit_tree(view), QStringLiteral("事件"), out);
  view->close_event();
  if (!wait_on(view, 2)) return false;

  view->CombatScreen_start(Json::array({data.enemy("bandit")}), Json{{"type", "test"}});
  if (!wait_on(view, 2)) return false;
  _scan_hits(hit_tree(view), QStringLiteral("战斗"), out);
  // Ends the fight by reporting it closed, with true and an empty result, instead of playing it
  // out.
  view->on_combat_closed(true, Json::object());
  return wait_on(view, 1);
}

// Taps on the bottom navigation switch the tab. Answers false when the root view went away.
bool check_nav_taps(const QPointer<RootView>& view, Findings& out) {
  // Starting on main means that martial can become current only through the tap. If that tap fails
  // the tab is still main, so the second test passes and the failure is reported once.
  view->show_tab(QStringLiteral("main"));
  if (!wait_on(view, 2)) return false;
  _click_button(view, view->nav_btn(QStringLiteral("martial")));
  if (!wait_on(view, 1)) return false;
  if (view->cur_tab() != QStringLiteral("martial"))
    out.push_back(
        QStringLiteral("输入：点击底部导航「武学」后 cur_tab=%1（预期 martial）").arg(view->cur_tab()).toStdString());
  _click_button(view, view->nav_btn(QStringLiteral("main")));
  if (!wait_on(view, 2)) return false;
  if (view->cur_tab() != QStringLiteral("main"))
    out.push_back(
        QStringLiteral("输入：点击底部导航「江湖」后 cur_tab=%1（预期 main）").arg(view->cur_tab()).toStdString());
  return true;
}

// The home screen's map button lies below the top bar, and a tap on it opens the map.
void check_map_button(const QPointer<RootView>& view, Findings& out) {
  QAbstractButton* map_btn = view->home_screen() ? view->home_screen()->map_btn() : nullptr;
  if (!map_btn) {
    out.push_back("输入：江湖界面缺少「舆图·出行」按钮引用");
    return;
  }
  const QRectF r = kit::CanvasView::canvas_rect(map_btn);
  // Only the top edge is compared, in canvas units: a button at y=80 is reported, one at exactly
  // 96 passes. The tap below is tried in both cases.
  if (r.top() < 96)
    out.push_back(
        QStringLiteral("布局：江湖界面顶部按钮 y=%1，落在全局顶栏(0~96)内").arg(r.top(), 0, 'f', 0).toStdString());
  _click_button(view, map_btn);
  if (!wait_on(view, 2)) return;
  if (overlay_name(*view) != QStringLiteral("Ov_map"))
    out.push_back(
        QStringLiteral("输入：点击「舆图·出行」未打开舆图（cur_overlay=%1）").arg(overlay_name(*view)).toStdString());
}

}  // namespace

// When the root view goes away, the findings gathered so far are still returned. The order
// matters: the navigation check ends by going back to main, the page whose map button is tapped
// next.
Findings check_input(RootView& root) {
  QPointer<RootView> view(&root);
  GameState& game = root.game();
  const Data& data = root.data();
  Findings out;
  game.new_game("点击侠", "剑客");
  game.skip_tutorial();
  view->close_overlay();
  if (!wait_on(view, 1)) return out;
  if (!scan_screens(view, game, data, out)) return out;
  if (!check_nav_taps(view, out)) return out;
  check_map_button(view, out);
  return out;
}

}  // namespace yc::selfcheck::screens
