// The tap diagnosis and page tour (--probe): where taps at the title's, the navigation's and
// the home page's buttons land, then a picture of every page, into the capture folder.
#include <QAbstractButton>
#include <QElapsedTimer>
#include <memory>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/profile.h"
#include "screens/combat_screen.h"
#include "screens/growth_screen.h"
#include "screens/map_screen.h"
#include "screens/suit_screen.h"
#include "selfcheck/screens/dev_steps.h"
#include "selfcheck/screens/harness.h"
#include "shell/root_view.h"
#include "util/clock.h"
#include "util/fmt.h"

namespace yc::selfcheck::screens::dev {

namespace {

QString yes_no(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// Both corners are converted, not just the position, so the size is in window units too: at a
// half-size window, 200 by 100 on the canvas becomes 100 by 50.
QRectF window_rect(const RootView& v, const QWidget* w) {
  const QRectF r = rect_of(w);
  return QRectF(v.canvas_to_window(r.topLeft()), v.canvas_to_window(r.bottomRight()));
}

// The first button below the view, in tree order, whose label holds the text.
QAbstractButton* _find_button(const QWidget* view, const QString& text) {
  for (QAbstractButton* b : _collect_buttons(view))
    if (b->text().contains(text)) return b;
  return nullptr;
}

// Every widget a tap at the canvas point would pass through, bottom first (both layer trees).
std::vector<QWidget*> hit_chain(const RootView& v, QPointF p) {
  std::vector<QWidget*> hits;
  for (const QWidget* root : hit_tree(&v).roots) _collect_hits(root, p, hits);
  return hits;
}

void _report_point(const RootView& v, const QString& tag, const QWidget* w) {
  if (!w) {
    say(QStringLiteral("[%1] 未找到控件").arg(tag));
    return;
  }
  // The hit test works in canvas coordinates, but the centre and rectangles printed are in window
  // coordinates. The chain runs from bottom to top, so the last line printed names the topmost
  // widget under the point.
  const std::vector<QWidget*> chain = hit_chain(v, rect_of(w).center());
  const QPointF centre = window_rect(v, w).center();
  say(QStringLiteral("[%1] 中心=QPointF(%2, %3) size=%4 命中链(%5层):")
          .arg(tag)
          .arg(centre.x())
          .arg(centre.y())
          .arg(size_text(w->size()))
          .arg(chain.size()));
  for (const QWidget* h : chain)
    say(QStringLiteral("    命中 %1 [%2 filter=%3] rect=%4")
            .arg(node_path(h), QString::fromUtf8(h->metaObject()->className()))
            .arg(pointer_mode(h))
            .arg(rect_text(window_rect(v, h))));
}

void report_layer(const QString& name, const QWidget* w) {
  // Layers come straight from the view's accessors and may be null; such a layer still gets its
  // line, which keeps the list at full length.
  if (!w) {
    say(QStringLiteral("  [层] <null>"));
    return;
  }
  say(QStringLiteral("  [层] %1 class=%2 filter=%3 size=%4 visible=%5")
          .arg(name, QString::fromUtf8(w->metaObject()->className()))
          .arg(pointer_mode(w))
          .arg(size_text(w->size()), yes_no(shown(w))));
}

QString overlay_name(const RootView& v) {
  return v.cur_overlay() ? v.cur_overlay()->objectName() : QStringLiteral("无");
}

void header(const RootView& v) {
  say(QStringLiteral("=== 输入命中诊断 ==="));
  say(QStringLiteral("窗口=%1 视口=%2").arg(size_text(v.size()), size_text(v.canvas_size())));
  say(QStringLiteral("可视区=%1 根size=%2").arg(size_text(v.canvas_size()), size_text(v.root()->size())));
  const std::pair<const char*, const QWidget*> layers[] = {{"overlay", v.overlay()},
                                                           {"chrome", v.chrome()},
                                                           {"content", v.content()},
                                                           {"tutorial", v.tut_layer()},
                                                           {"nav", v.nav()},
                                                           {"main", v.screen(QStringLiteral("main"))},
                                                           {"title", v.screen(QStringLiteral("title"))}};
  for (const auto& [name, w] : layers) report_layer(w ? w->objectName() : QString::fromLatin1(name), w);
}

// Reports the button and, when there is one, taps it; answers whether it tapped.
bool report_and_tap(RootView& v, const QString& tag, QAbstractButton* b) {
  // The report has to come before the tap: the tap can change the screen, and the chain would then
  // describe what came after it. A missing button is reported as not found and not tapped.
  _report_point(v, tag, b);
  if (b) _click_button(&v, b);
  return b != nullptr;
}

void tap_checks(DevScript& s, RootView& v) {
  // The steps run after this function has returned, so the flag lives on the heap, shared by the
  // lambdas. One flag serves all three checks, because each tapping step overwrites it before the
  // next condition reads it.
  auto tapped = std::make_shared<bool>(false);
  s.then([&v, tapped] {
    *tapped = report_and_tap(v, QStringLiteral("标题·新建按钮"),
                             _find_button(v.screen(QStringLiteral("title")), QStringLiteral("新 墨")));
  });
  // Without a button there was no tap, so both the waiting and the line about its result are
  // skipped.
  s.when([tapped] { return *tapped; }).frames(2).then([&v] {
    say(QStringLiteral("  点击后：cur_tab=%1 标题可见=%2").arg(v.cur_tab(), yes_no(showing(v, "title"))));
  });
  s.end();
  // Starts a run whatever the title's button did, so the navigation and home page checks don't
  // depend on that first tap.
  s.then([&v] { new_run(v, "沈孤鸿", "剑客"); }).frames(2);
  s.then([&v, tapped] {
    *tapped = report_and_tap(v, QStringLiteral("导航·武学"), v.nav_btn(QStringLiteral("martial")));
  });
  s.when([tapped] { return *tapped; }).frames(1).then([&v] {
    say(QStringLiteral("  点击后：cur_tab=%1").arg(v.cur_tab()));
  });
  s.end();
  // Goes back to the home page, where the map button checked next is found. The block is skipped
  // when the navigation has no main button.
  s.when([&v] { return v.nav_btn(QStringLiteral("main")) != nullptr; });
  s.then([&v] { _click_button(&v, v.nav_btn(QStringLiteral("main"))); }).frames(2);
  s.then([&v] { say(QStringLiteral("  切回江湖：cur_tab=%1").arg(v.cur_tab())); });
  s.end();
  s.then([&v, tapped] {
    *tapped =
        report_and_tap(v, QStringLiteral("江湖·舆图按钮"), v.home_screen() ? v.home_screen()->map_btn() : nullptr);
  });
  s.when([tapped] { return *tapped; }).frames(2).then([&v] {
    say(QStringLiteral("  点击后：cur_overlay=%1").arg(overlay_name(v)));
  });
  s.end();
}

void page_shots(DevScript& s, RootView& v, const QString& dir) {
  for (const char* tab : {"main", "martial", "bag", "character", "sect"}) {
    // The tab's id is captured as a pointer to a string literal, which is still valid when the
    // step runs. The wait of 0.35 seconds lets the page settle before its picture.
    s.then([&v, tab] { v.show_tab(QString::fromLatin1(tab)); }).frames(1).wait(0.35);
    s.then([&v, dir, tab] { capture(v, dir, QString::fromLatin1(tab) + QStringLiteral(".png")); });
  }
  // Holds a copy of the profile's data, taken before the steps below overwrite parts of it and put
  // back after the ending's picture. A new step that alters the profile belongs between those two
  // points.
  auto kept = std::make_shared<Json>();
  s.then([&v, kept] {
    *kept = v.profile().data;
    v.open_growth();
  });
  // The screen is looked up afresh at each step instead of being kept from the start. If it is not
  // there the tab change is skipped, but the picture is still taken.
  auto growth = [&v] { return qobject_cast<GrowthScreen*>(v.screen(QStringLiteral("growth"))); };
  static const std::pair<const char*, const char*> growth_pages[] = {
      {"挂机", "idle"}, {"每日", "daily"}, {"签到", "signin"}, {"成就", "achv"}, {"传承", "legacy"}};
  for (const auto& [page, name] : growth_pages) {
    s.then([&v, growth, page, name] {
      // Empties the endings and achievements just before the legacy page is opened. That page is
      // last in the table, so the achievements page has already been pictured with the profile's
      // own entries.
      if (QLatin1String(name) == QLatin1String("legacy"))
        for (const char* key : {"endings", "achv"}) v.profile().data[key] = Json::object();
      if (GrowthScreen* g = growth()) g->_on_tab(QString::fromUtf8(page));
    });
    s.wait(0.45).then([&v, dir, name] { capture(v, dir, QStringLiteral("growth_%1.png").arg(QLatin1String(name))); });
  }
  s.then([&v] { v.SuitScreen_open(); });
  static const std::pair<const char*, const char*> suit_pages[] = {{"伙伴", "comp"},      {"别院", "home"},
                                                                   {"灵兽", "pet"},       {"图鉴", "codex"},
                                                                   {"挑战", "challenge"}, {"无尽", "endless"}};
  for (const auto& [page, name] : suit_pages) {
    s.then([&v, page] {
      if (auto* ss = qobject_cast<SuitScreen*>(v.screen(QStringLiteral("suit")))) ss->_on_tab(QString::fromUtf8(page));
    });
    s.wait(0.45).then([&v, dir, name] { capture(v, dir, QStringLiteral("suit_%1.png").arg(QLatin1String(name))); });
  }
  s.then([&v] {
    Json& d = v.profile().data;
    // Puts the last idle tick 3 * 3600 = 10800 seconds, three hours, in the past with nothing
    // accrued. The shown mark is then cleared and main opened last, so that the page comes up with
    // idle time to offer and the popup not yet counted as shown.
    d["idle"] = Json{{"accrued", 0.0}, {"tick", double(util::game_clock().unix_now() - 3 * 3600)}};
    d["signin"] = Json{{"streak", 0}, {"last", ""}, {"total", 0}};
    v.set_idle_shown(false);
    v.show_tab(QStringLiteral("main"));
  });
  s.wait(0.5).then([&v, dir] {
    capture(v, dir, QStringLiteral("idle_popup.png"));
    v.close_overlay();
    show_ending(v);
  });
  s.frames(2).then([&v, dir, kept] {
    capture(v, dir, QStringLiteral("ending.png"));
    // Takes the idle popup down if it is still there, then puts the copied data back. Saving at
    // once makes the stored profile match it again, whatever was saved during the tour.
    if (v.idle_popup()) v.pop_modal(v.idle_popup());
    v.profile().data = *kept;
    v.profile().save_profile();
  });
}

MapScreen* map_screen(RootView& v) { return qobject_cast<MapScreen*>(v.screen(QStringLiteral("map"))); }

void overlay_shots(DevScript& s, RootView& v, const QString& dir) {
  s.then([&v] { v.open_map(); }).wait(0.5);
  // Each step pictures what the step before opened and then switches to the next view, so the wait
  // between them is the time that view has to settle. The map is put back on its region tab before
  // the quest list opens.
  s.then([&v, dir] {
    capture(v, dir, QStringLiteral("map.png"));
    if (MapScreen* m = map_screen(v)) m->_on_tab(QStringLiteral("world"));
  });
  s.wait(0.4).then([&v, dir] {
    capture(v, dir, QStringLiteral("map_world.png"));
    if (MapScreen* m = map_screen(v)) m->_on_tab(QStringLiteral("region"));
  });
  s.wait(0.3).then([&v] { v.open_quest(); }).wait(0.5);
  s.then([&v, dir] { capture(v, dir, QStringLiteral("quest.png")); });
}

CombatScreen* combat_shown(RootView& v) {
  auto* cs = qobject_cast<CombatScreen*>(v.screen(QStringLiteral("combat")));
  // A combat screen that exists but is not the current overlay counts as absent, so the steps of
  // the fight do nothing once it has been closed.
  return cs && v.cur_overlay() == cs ? cs : nullptr;
}

// The fight against a bandit played by auto-battle, waited on for at most a minute.
void fight_shot(DevScript& s, RootView& v, const QString& dir) {
  constexpr qint64 GIVE_UP_MS = 60000;
  // Shared by the steps that start, test and read it. It starts when auto-battle is switched on,
  // so the 2.2 seconds of opening before that are not in the time reported.
  auto clock = std::make_shared<QElapsedTimer>();
  s.then([&v] { v.game().start_combat(Json("bandit"), Json::object()); }).wait(2.2);
  s.then([&v, clock] {
    if (CombatScreen* cs = combat_shown(v)) cs->_toggle_auto();
    clock->start();
  });
  // Waiting goes on while the fight is on screen, not ended and under 60000 ms, with a test every
  // half second; a fight that ends between two tests is therefore reported slightly long. The
  // limit is real elapsed time, which the scale for waits does not stretch.
  s.poll(
      [&v, clock] {
        CombatScreen* cs = combat_shown(v);
        return cs && !cs->ended() && clock->elapsed() < GIVE_UP_MS;
      },
      0.5);
  s.then([&v, clock] {
    // After giving up at the minute this prints 打完=false; if the fight is no longer on screen it
    // prints nothing.
    if (CombatScreen* cs = combat_shown(v))
      say(QString::fromStdString(util::fmt("[COMBAT] 打完=%s 回合=%d 用时=%.1f秒", cs->ended() ? "true" : "false",
                                           cs->turn_count(), clock->elapsed() / 1000.0)));
  });
  s.wait(0.4).then([&v, dir] { capture(v, dir, QStringLiteral("combat.png")); });
}

}  // namespace

// The order of the tests matters: a plain QWidget that is transparent to the mouse gives 2, not 1.
// The class comparison is exact, so a button or other Qt subclass without a mask gives 0, while a
// masked widget of whatever class gives 1.
int pointer_mode(const QWidget* w) {
  if (w->testAttribute(Qt::WA_TransparentForMouseEvents)) return 2;
  if (!w->mask().isEmpty() || w->metaObject() == &QWidget::staticMetaObject) return 1;
  return 0;
}

void add_probe(DevScript& s, RootView& v) {
  const QString dir = folder();
  // The tally is cleared at once, while the steps are still being queued, and so before the first
  // picture can be taken.
  count_shots();
  fit_window(s, v, QSize(1080, 1920), 3);
  s.frames(2).then([&v] { header(v); });
  tap_checks(s, v);
  page_shots(s, v, dir);
  overlay_shots(s, v, dir);
  fight_shot(s, v, dir);
  s.then([&v] { v.show_tab(QStringLiteral("main")); }).wait(0.3);
  // The martial page has to be showing before the next step, since open_creation does nothing
  // otherwise.
  s.then([&v] { v.show_tab(QStringLiteral("martial")); }).wait(0.4);
  s.then([&v] { open_creation(v); }).wait(0.6);
  s.then([&v, dir] {
    capture(v, dir, QStringLiteral("create.png"));
    // Must stay the last step: it reports the tally and quits, so a picture queued after it would
    // not be counted.
    end_shots(v);
  });
}

}  // namespace yc::selfcheck::screens::dev
