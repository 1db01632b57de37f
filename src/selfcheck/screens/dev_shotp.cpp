// The screenshot series of the companion stories, the chronicle and the weather looks
// (--shotp), into the capture folder's "partner".
#include <QObject>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_events.h"
#include "game/game_state_story.h"
#include "screens/chronicle_screen.h"
#include "screens/combat_screen.h"
#include "screens/event_screen.h"
#include "screens/suit_screen.h"
#include "selfcheck/screens/dev_steps.h"
#include "shell/root_view.h"

namespace yc::selfcheck::screens::dev {

namespace {

// The key only names the pictures; the three event ids are played in array order, numbered from 1.
struct Chain {
  const char* key;
  const char* events[3];
};
constexpr Chain CHAINS[] = {{"aqiao", {"cca_aqiao1", "cca_aqiao2", "cca_aqiao3"}},
                            {"su", {"ccb_su1", "ccb_su2", "ccb_su3"}},
                            {"lu", {"ccc_lu1", "ccc_lu2", "ccc_lu3"}},
                            {"liu", {"ccd_liu1", "ccd_liu2", "ccd_liu3"}},
                            {"tie", {"cce_tie1", "cce_tie2", "cce_tie3"}}};
constexpr const char* GATHERINGS[] = {"ccf_jiang3", "ccg_qz2", "cch_five"};

// With `late` set, the talk is opened with the companion's gate flag on; otherwise that flag is
// removed first.
struct IdleTalk {
  const char* companion;
  bool late;
};
constexpr IdleTalk IDLE_TALKS[] = {{"a_qiao", false}, {"a_qiao", true}, {"hui_ran", true}};

// The sample entries of the second run's chronicle, each in the chronicle's own voice.
struct Entry {
  const char* kind;
  const char* title;
  const char* text;
};
constexpr Entry ENTRIES[] = {{"choice", "茶馆里的旧账", "你选了「替赵掌柜扛下旧账」。银两 -30　赵掌柜好感 +5"},
                             {"choice", "地宫那一夜", "你选了「先救人，再追贼」。名望 +6　贼首趁乱走脱"},
                             {"meet", "赵掌柜", "青州茶馆的掌柜，账记得清，人情也记得清。"},
                             {"secret", "柳如烟", "她袖中那封信始终没有寄出，落款写着十年前的江南。"}};

// `file` is the picture's name without its extension, which weather_looks() adds.
struct Look {
  const char* weather;
  const char* phase;
  const char* file;
};
constexpr Look LOOKS[] = {{"rain", "day", "天候_雨_白天"}, {"rain", "mid", "天候_雨_子时"},
                          {"snow", "day", "天候_雪_白天"}, {"fog", "night", "天候_雾_夜"},
                          {"wind", "day", "天候_风_白天"}, {"sunny", "day", "天候_晴_白天"}};

// The literals hold Chinese text in UTF-8, so they have to be decoded as such before they become
// file names or origins of a QString.
QString qs(const char* s) { return QString::fromUtf8(s); }

bool has_event(const RootView& v, const char* id) { return !v.data().event(id).empty(); }

void open_event(RootView& v, const char* id) { v.game().events().open_event(v.data().event(id)); }

void close_event_if_shown(RootView& v) {
  if (showing(v, "event")) v.close_event();
}

// These four lookups give null when the screen does not exist or is of another class, so callers
// test the result each time, at the moment their step runs.
EventScreen* event_screen(RootView& v) { return qobject_cast<EventScreen*>(v.screen(QStringLiteral("event"))); }
CombatScreen* combat_screen(RootView& v) { return qobject_cast<CombatScreen*>(v.screen(QStringLiteral("combat"))); }
SuitScreen* suit_screen(RootView& v) { return qobject_cast<SuitScreen*>(v.screen(QStringLiteral("suit"))); }
ChronicleScreen* chronicle(RootView& v) {
  return qobject_cast<ChronicleScreen*>(v.screen(QStringLiteral("chronicle")));
}

// Appends one event of a chain: opened, first option chosen, then a fight if one came of it. The
// outer guard drops the whole block when the catalogue lacks the event. Up to three pictures
// result; for key "su" and n 2 they are su_2_起.png, su_2_落.png and su_2_战.png. The steps run after
// this function has returned, so `dir` and `stem` are captured by value, and `id` must point to
// storage that lasts, as the table's literals do.
void chain_event(DevScript& s, RootView& v, const QString& dir, const char* key, int n, const char* id) {
  const QString stem = QStringLiteral("%1_%2_").arg(qs(key)).arg(n);
  s.when([&v, id] { return has_event(v, id); });
  s.then([&v, id] { open_event(v, id); }).wait(1.6);
  s.then([&v, dir, stem] { capture(v, dir, stem + QStringLiteral("起.png")); });
  // If the overlay did not come up, the choice, its picture and the poll are passed over, but the
  // fight check and the closing step after them still run.
  s.when([&v] { return showing(v, "event"); });
  s.then([&v] { choose_first(v); }).wait(1.4);
  s.then([&v, dir, stem] { capture(v, dir, stem + QStringLiteral("落.png")); });
  // An option that asks for a fight hands it over after the overlay's pause.
  s.poll([&v] { return event_screen(v) && event_screen(v)->fight_due(); }, 0.1);
  s.end();
  // This test comes after the poll, because before the handover the combat screen would not be
  // showing yet and the fight would be missed.
  s.when([&v] { return showing(v, "combat"); }).wait(1.2);
  s.then([&v, dir, stem] {
    capture(v, dir, stem + QStringLiteral("战.png"));
    // The picture is taken first, and a fight that has already ended is not fled.
    if (CombatScreen* cs = combat_screen(v); cs && !cs->ended()) cs->_on_flee();
  });
  s.wait(1.0).end();
  // Outside both inner guards, so an event left open by any path is closed before the next one
  // opens.
  s.then([&v] { close_event_if_shown(v); }).wait(0.3);
  s.end();
}

// A shorter form of chain_event() with a single picture, such as 同席_cch_five.png. The capture and
// the choice share one step, in that order, so the picture shows the event with its options still
// unchosen.
void gathering(DevScript& s, RootView& v, const QString& dir, const char* id) {
  s.when([&v, id] { return has_event(v, id); });
  s.then([&v, id] { open_event(v, id); }).wait(1.6);
  s.then([&v, dir, id] {
    capture(v, dir, QStringLiteral("同席_%1.png").arg(qs(id)));
    choose_first(v);
  });
  s.wait(1.0).then([&v] { close_event_if_shown(v); });
  s.end();
}

// Sets the state for one talk, refreshes the suit screen, starts the talk and photographs it. It
// relies on the suit screen that add_shotp() opened earlier; without that screen the refresh and
// the talk are skipped, while the capture is still made.
void idle_talk(DevScript& s, RootView& v, const QString& dir, const IdleTalk& t) {
  s.then([&v, t] {
    const std::string gate = util::get_str(v.data().table("COMPANION_LATE_GATE"), t.companion);
    // A companion with no entry in the gate table has an empty gate, and then no flag is touched.
    if (!gate.empty()) {
      if (t.late) {
        set_flag(v, gate.c_str(), 1);
      } else if (v.game().run_state().contains("flags") && v.game().run_state()["flags"].is_object()) {
        v.game().run_state()["flags"].erase(gate);
      }
    }
    v.game().run_state()["weather"] = "sunny";
    v.game().run_state()["term"] = "midautumn";
    if (SuitScreen* ss = suit_screen(v)) ss->refresh();
  });
  s.wait(0.4).then([&v, t] {
    if (SuitScreen* ss = suit_screen(v)) ss->_on_comp_talk(t.companion);
  });
  s.wait(1.0).then([&v, dir, t] {
    capture(v, dir,
            QStringLiteral("闲话_%1_%2.png")
                .arg(qs(t.companion), t.late ? QStringLiteral("后") : QStringLiteral("前")));
    // Closes the talk's panels so that the next talk starts without them. findChildren() returns
    // its own list, so removing panels during the loop does not disturb the iteration.
    for (QWidget* panel : v.overlay()->findChildren<QWidget*>(QStringLiteral("TalkPanel"), Qt::FindDirectChildrenOnly))
      v.pop_modal(panel);
  });
  s.wait(0.4);
}

// Replaces the run used so far with a new one. new_game() has to come first, since everything
// below writes into the run it starts. The flag c3 and the position are in place before
// echoes_check() is called, and s_aqiao_close before bonds_check().
void second_run(RootView& v) {
  GameState& g = v.game();
  g.new_game("取图", "游侠");
  g.run_state()["tutorial_done"] = true;
  set_flag(v, "c3", "swap");
  g.run_state()["pos"] = "jiang_dock";
  g.story().echoes_check();
  g.apply_effects(Json::array({Json::array({"world", "demon", 12}), Json::array({"world", "peace", -9}),
                               Json::array({"world", "fame", 7})}));
  for (const Entry& e : ENTRIES) g.story().chron_add(e.kind, e.title, e.text);
  set_flag(v, "s_aqiao_close", 1);
  g.story().bonds_check();
}

// Each step photographs the page that the step before it opened and then moves on to the next,
// with a wait between them for the page to settle. Moving a capture behind the tab change in its
// step would put the wrong page under that file name.
void chronicle_pages(DevScript& s, RootView& v, const QString& dir) {
  s.then([&v] { v.open_chronicle(); }).wait(1.2);
  s.then([&v, dir] {
    capture(v, dir, QStringLiteral("见闻录_全部.png"));
    if (ChronicleScreen* c = chronicle(v)) c->_on_tab(QStringLiteral("world"));
  });
  s.wait(0.9).then([&v, dir] {
    capture(v, dir, QStringLiteral("见闻录_世势.png"));
    if (ChronicleScreen* c = chronicle(v)) c->_on_tab(QStringLiteral("choice"));
  });
  s.wait(0.9).then([&v, dir] {
    capture(v, dir, QStringLiteral("见闻录_抉择.png"));
    v.close_overlay();
  });
  s.wait(0.4).then([&v] {
    // The clue flags are set while the overlay is closed, and the chronicle is then opened afresh
    // with them in place.
    for (const char* clue : {"clue_q1", "clue_q2", "clue_j1", "clue_z1", "clue_b1", "clue_b2"}) set_flag(v, clue, 1);
    set_flag(v, "baiju_done", "spread");
    set_flag(v, "baiju_case", 1);
    v.open_chronicle();
  });
  s.wait(1.0).then([&v] {
    if (ChronicleScreen* c = chronicle(v)) c->_on_tab(QStringLiteral("clue"));
  });
  s.wait(1.0).then([&v, dir] {
    capture(v, dir, QStringLiteral("见闻录_线索.png"));
    v.close_overlay();
  });
  s.wait(0.4);
}

// Follows the same pattern as chronicle_pages(): capture the current page, prepare the state, open
// the next one. The sect and the flags are changed after the main page has been captured and
// before the sect tab is shown.
void pages(DevScript& s, RootView& v, const QString& dir) {
  s.then([&v] { v.show_tab(QStringLiteral("main")); }).wait(0.9);
  s.then([&v, dir] {
    capture(v, dir, QStringLiteral("江湖页_见闻录入口.png"));
    v.game().run_state()["sect"] = "sword";
    set_flag(v, "c3", "swap");
    if (v.game().run_state()["flags"].is_object())
      for (const char* f : {"j_end", "l_end"}) v.game().run_state()["flags"].erase(f);
    v.show_tab(QStringLiteral("sect"));
  });
  s.wait(1.0).then([&v, dir] {
    capture(v, dir, QStringLiteral("门派_执事闲谈.png"));
    v.open_settings();
  });
  s.wait(0.9).then([&v, dir] {
    capture(v, dir, QStringLiteral("设置页.png"));
    v.close_overlay();
  });
  s.wait(0.4);
}

// Both fields are written before sync_env(), so the view is brought up to date once, with the full
// pair.
void set_look(RootView& v, const char* weather, const char* phase) {
  v.game().run_state()["weather"] = weather;
  v.game().run_state()["phase"] = phase;
  v.sync_env();
}

void weather_looks(DevScript& s, RootView& v, const QString& dir) {
  s.then([&v] { v.show_tab(QStringLiteral("main")); });
  for (const Look& l : LOOKS) {
    // `l` is captured by value, so each step keeps its own look after the loop has moved on.
    s.then([&v, l] { set_look(v, l.weather, l.phase); });
    s.wait(0.55).then([&v, dir, l] { capture(v, dir, qs(l.file) + QStringLiteral(".png")); });
  }
  // Rain at night is set once here and serves two pictures, the fight and the event after it;
  // set_look() is not called again between them.
  s.then([&v] {
    set_look(v, "rain", "night");
    v.CombatScreen_start(Json::array({v.data().enemy("bandit")}), Json{{"type", "weather"}, {"enemy_id", "bandit"}});
  });
  s.wait(0.9).then([&v, dir] {
    capture(v, dir, QStringLiteral("天候_雨夜战斗.png"));
    v.close_overlay();
  });
  s.wait(0.5);
  s.when([&v] { return has_event(v, "m4_temple_list"); });
  // Opened through the view directly, not through open_event() as in the chains, and given 6
  // seconds before the capture instead of 1.6.
  s.then([&v] { v.EventScreen_open(v.data().event("m4_temple_list")); }).wait(6.0);
  s.then([&v, dir] {
    capture(v, dir, QStringLiteral("天候_雨夜事件.png"));
    v.close_overlay();
  });
  s.end();
}

}  // namespace

// Apart from the folder name and the picture count, which are dealt with at once, this only queues
// steps; nothing is shown until the script runs. The order matters: the flags are set before the
// chains, the suit screen is open on its companion tab before the idle talks, and the second run
// starts after the pictures of the first.
void add_shotp(DevScript& s, RootView& v, QSize size) {
  const QString dir = folder("partner");
  count_shots();
  fit_window(s, v, size, 2);
  // The sizes are read inside the step, so the line reports them after the window has been fitted.
  s.then([&v] { say(QStringLiteral("[SHOT] 窗口 %1 画布 %2").arg(size_wxh(v.size()), size_wxh(v.canvas_size()))); });
  s.then([&v] { new_run(v, "沈孤鸿", "剑客"); }).wait(0.4);
  s.then([&v] {
    for (const char* f : {"j1_done", "j2_done", "m4_done"}) set_flag(v, f, 1);
    set_flag(v, "c1", "leverage");
  });
  for (const Chain& c : CHAINS)
    for (int n = 1; n <= 3; ++n) chain_event(s, v, dir, c.key, n, c.events[n - 1]);
  for (const char* id : GATHERINGS) gathering(s, v, dir, id);
  s.then([&v] { v.open_quest(); }).wait(0.8);
  s.then([&v, dir] {
    capture(v, dir, QStringLiteral("任务.png"));
    v.SuitScreen_open();
  });
  s.wait(0.6).then([&v] {
    if (SuitScreen* ss = suit_screen(v)) ss->_on_tab(QStringLiteral("伙伴"));
  });
  s.wait(0.8).then([&v, dir] { capture(v, dir, QStringLiteral("伙伴.png")); });
  for (const IdleTalk& t : IDLE_TALKS) idle_talk(s, v, dir, t);
  s.then([&v] { second_run(v); }).wait(0.5);
  chronicle_pages(s, v, dir);
  pages(s, v, dir);
  weather_looks(s, v, dir);
  // Has to stay the last step, because it ends the program with a code that depends on the
  // pictures written.
  s.then([&v] { end_shots(v); });
}

}  // namespace yc::selfcheck::screens::dev
