// The timed demonstration run for recording (--reel) and the timed tour of every screen
// (--autoplay).
#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_events.h"
#include "game/game_state_travel.h"
#include "screens/combat_screen.h"
#include "selfcheck/screens/dev_steps.h"
#include "shell/root_view.h"

namespace yc::selfcheck::screens::dev {

namespace {

// Gives the combat screen only while it is shown; a screen that exists but is hidden counts as no
// fight.
CombatScreen* shown_combat(RootView& v) {
  auto* cs = qobject_cast<CombatScreen*>(v.screen(QStringLiteral("combat")));
  return cs && showing(v, "combat") ? cs : nullptr;
}

// The first move of the shown fight's list, or auto-battle flipped when the list is empty.
void _reel_move(RootView& v) {
  CombatScreen* cs = shown_combat(v);
  if (!cs) return;
  const std::vector<rules::Move> moves = cs->_move_list();
  if (!moves.empty()) {
    cs->_on_move(moves.front());
  } else {
    cs->_toggle_auto();
  }
}

// The fight against 白骁, when no fight is showing.
void demo_fight(DevScript& s, RootView& v) {
  // The guard is tested when the script gets here, so a fight already started by the chosen option
  // of an event is kept, not replaced.
  s.when([&v] { return !showing(v, "combat"); }).then([&v] { start_demo_fight(v); }).end();
}

// Appends the closing steps shared by both tours. The quit comes after the last wait, so the title
// stays visible for `title_wait` seconds.
void end_on_title(DevScript& s, RootView& v, double ending_wait, double title_wait) {
  s.then([&v] { show_ending(v); }).wait(ending_wait);
  s.then([&v] { v.back_to_title(); }).wait(title_wait);
  s.then([&v] { v.quit(0); });
}

}  // namespace

// The waits add up to about 56 seconds at a scale of 1, the running time of the recording;
// changing any one of them shifts everything after it.
void add_reel(DevScript& s, RootView& v) {
  s.wait(0.4).then([&v] { new_run(v, "沈孤鸿", "剑客"); });
  s.then([&v] { v.game().events().open_event(v.data().event("m1_prologue")); }).wait(4.6);
  s.then([&v] { choose_first(v); }).wait(3.8);
  demo_fight(s, v);
  s.wait(2.0);
  for (int i = 0; i < 2; ++i) s.then([&v] { _reel_move(v); }).wait(3.0);
  // _reel_move() may already have switched auto-battle on when it found no moves. auto_on() acts
  // only when it is off, so it cannot flip it back as a second toggle would.
  s.then([&v] { auto_on(v); }).wait(14.0);
  s.then([&v] { v.show_tab(QStringLiteral("martial")); }).wait(3.6);
  s.then([&v] { open_creation(v); }).wait(3.8);
  s.then([&v] {
    close_creation(v);
    v.show_tab(QStringLiteral("character"));
  });
  s.wait(3.0).then([&v] { v.open_map(); }).wait(2.2);
  s.then([&v] { v.game().travel().travel("qingzhou"); }).wait(2.8);
  s.then([&v] {
    if (showing(v, "event")) v.close_event();
  });
  // The event overlay is checked again after the pause, since one may have come up after the first
  // check; then the way is clear for the suit screen.
  s.wait(0.6).then([&v] {
    if (showing(v, "event")) v.close_event();
    v.close_overlay();
    v.SuitScreen_open(QStringLiteral("伙伴"));
  });
  s.wait(2.6).then([&v] { v.SuitScreen_open(QStringLiteral("别院")); }).wait(2.6);
  end_on_title(s, v, 3.2, 1.2);
}

// The waits add up to 47 seconds at a scale of 1. Overlays are closed in the same step that opens
// the next screen, so no empty moment shows between them.
void add_autoplay(DevScript& s, RootView& v) {
  s.wait(1.0).then([&v] { new_run(v, "沈孤鸿", "剑客"); });
  static const std::pair<const char*, double> tabs[] = {
      {"main", 2.4}, {"martial", 2.4}, {"character", 2.2}, {"bag", 2.2}, {"sect", 2.2}};
  // Each step copies the `tab` pointer, which refers to a literal and so stays valid when the step
  // runs later. The ids are plain ASCII, so fromLatin1() is enough.
  for (const auto& [tab, secs] : tabs) s.then([&v, tab] { v.show_tab(QString::fromLatin1(tab)); }).wait(secs);
  s.then([&v] { v.show_tab(QStringLiteral("martial")); }).wait(0.6);
  s.then([&v] { open_creation(v); }).wait(3.0);
  s.then([&v] {
    close_creation(v);
    v.open_growth();
  });
  s.wait(2.6).then([&v] { v.SuitScreen_open(QStringLiteral("伙伴")); });
  s.wait(2.6).then([&v] { v.SuitScreen_open(QStringLiteral("别院")); });
  s.wait(2.6).then([&v] { v.open_map(); });
  s.wait(2.4).then([&v] {
    v.close_overlay();
    v.open_settings();
  });
  s.wait(2.0).then([&v] {
    v.close_overlay();
    v.open_help();
  });
  s.wait(2.2).then([&v] {
    v.close_overlay();
    v.game().events().open_event(v.data().event("m1_prologue"));
  });
  s.wait(3.2).then([&v] {
    if (showing(v, "event")) v.close_event();
  });
  demo_fight(s, v);
  s.wait(1.4).then([&v] { auto_on(v); }).wait(7.5);
  end_on_title(s, v, 3.0, 1.5);
}

}  // namespace yc::selfcheck::screens::dev
