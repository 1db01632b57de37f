// What each player action sets going after the rules have done their part: the quest credits
// it gives (in order), the guide's steps it takes, the autosaves it writes with their tags, and
// how often the run announces a change and the shown screens are brought up to date. The table
// holds today's answers, action by action, so that moving the upkeep from one layer to another
// is seen to keep them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/game_state_save.h"
#include "kit/widgets.h"
#include "root_fixture.h"
#include "screens/combat_screen.h"
#include "screens/event_screen.h"
#include "screens/map_screen.h"

namespace yc::test {

using shell::Shell;
using yc::Json;

namespace upkeep_ledger {

// 青州 and the inn with none of the shipped events, and two fixed scenes of our own at 青州: a
// first one whose answer either pays (and lets the second follow as the next beat) or calls a
// fight, and the second, which closes the chain.
std::unique_ptr<yc::Data> ledger_catalogue() {
  return shell::catalogue_edited([](Json& t) {
    Json kept = Json::array();
    for (const Json& ev : t["EVENTS"]) {
      const std::string node = yc::util::get_str(ev, "node");
      if (node != "qingzhou" && node != "inn") kept.push_back(ev);
    }
    kept.push_back(
        Json::parse(R"({"once": true, "id": "ledger_tea", "name": "茶摊闲话", "chain": "账目", "node": "qingzhou",
      "phase": "", "weather": "", "term": "", "flag_req": [], "flag_not": [],
      "text": ["茶摊的老汉把一碗粗茶推到你面前。"],
      "options": [{"text": "喝了这碗茶", "cond": [], "effects": [["money", 10], ["flag", "ledger_a", 1]]},
                  {"text": "与邻桌的泼皮动手", "cond": [], "effects": [["combat", "bandit"]]}]})"));
    kept.push_back(
        Json::parse(R"({"once": true, "id": "ledger_after", "name": "茶后", "chain": "账目", "node": "qingzhou",
      "phase": "", "weather": "", "term": "", "flag_req": [["flag", "ledger_a", 1]], "flag_not": [],
      "text": ["老汉收了碗，冲你点点头。"],
      "options": [{"text": "道一声谢", "cond": [], "effects": [["exp", 5]]}]})"));
    t["EVENTS"] = kept;
  });
}

// What one action set going.
struct Ledger {
  std::vector<std::string> credits;  // quest-credit keys the action added, in order
  std::vector<int> tutorial;         // the guide's steps announced
  std::string autosaves;             // the "[AUTOSAVE] …" lines written, the trailing one included
  int changed = 0;
  int refreshes = 0;
};

std::vector<std::string> credit_keys(const yc::GameState& g) {
  std::vector<std::string> out;
  const Json& c = yc::util::at(g.run_state(), "quest_credit");
  if (c.is_object())
    for (auto it = c.begin(); it != c.end(); ++it) out.push_back(it.key());
  return out;
}

std::string autosave_lines(const std::string& out) {
  std::string kept;
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(at, end - at);
    if (line.rfind("[AUTOSAVE]", 0) == 0) kept += line + "\n";
    at = end + 1;
  }
  return kept;
}

// Runs `act` and reads what it set going. The autosave window is made to have passed before
// the action, and the trailing save it held back is written after it, so that every tag shows.
Ledger record(Shell& s, const std::function<void()>& act) {
  Ledger l;
  gui::settle();
  auto& clock = yc::util::game_clock();
  clock.advance_ms(5000);
  const std::vector<std::string> before = credit_keys(*s.game);
  QObject ctx;
  QObject::connect(s.game.get(), &yc::GameState::changed, &ctx, [&] { ++l.changed; });
  QObject::connect(s.game.get(), &yc::GameState::tutorial_step, &ctx, [&](int step) { l.tutorial.push_back(step); });
  QObject::connect(s.view.get(), &yc::RootView::refreshed, &ctx, [&] { ++l.refreshes; });
  testing::internal::CaptureStdout();
  act();
  gui::settle();
  clock.advance_ms(5000);
  s.game->saving().flush_pending_autosave();
  gui::settle();
  l.autosaves = autosave_lines(testing::internal::GetCapturedStdout());
  const std::set<std::string> old(before.begin(), before.end());
  for (const std::string& k : credit_keys(*s.game))
    if (!old.count(k)) l.credits.push_back(k);
  return l;
}

// The ledger in one line, for a failure's message.
std::string describe(const Ledger& l) {
  std::string out = "credits:";
  for (const std::string& c : l.credits) out += " " + c;
  out += " | guide:";
  for (int t : l.tutorial) out += " " + std::to_string(t);
  out += " | " + l.autosaves + "| changed " + std::to_string(l.changed) + ", refreshes " + std::to_string(l.refreshes);
  return out;
}

yc::EventScreen* event_screen(Shell& s) {
  return qobject_cast<yc::EventScreen*>(s.view->screen(QStringLiteral("event")));
}
yc::CombatScreen* combat_screen(Shell& s) {
  return qobject_cast<yc::CombatScreen*>(s.view->screen(QStringLiteral("combat")));
}

// Waits, a frame at a time, until `done` holds (bounded).
void until(const std::function<bool()>& done, int frames = 600) {
  for (int i = 0; i < frames && !done(); ++i) {
    QTest::qWait(2);
    gui::settle();
  }
}

// Taps the event's option `i` once its options have been typed out.
void tap_option(Shell& s, int i) {
  yc::EventScreen* ev = event_screen(s);
  until([&] { return ev->option_btns().size() > size_t(i) && ev->option_btns()[size_t(i)]; });
  ASSERT_GT(ev->option_btns().size(), size_t(i));
  s.tap(ev->option_btns()[size_t(i)]);
}

// Taps 继续 or 了然 once the result card offers it.
void tap_hold(Shell& s) {
  yc::EventScreen* ev = event_screen(s);
  until([&] { return ev->_hold_btn() != nullptr; });
  ASSERT_TRUE(ev->_hold_btn());
  s.tap(ev->_hold_btn());
}

// Steps the fight's own clock until the combat overlay has handed back (bounded).
void fight_until_handed_back(Shell& s) {
  yc::CombatScreen* c = combat_screen(s);
  for (int i = 0; i < 60 * 60 && s.view->cur_overlay() == c; ++i) {
    c->fight().tick(1.0 / 60);
    QCoreApplication::processEvents();
  }
  gui::settle();
}

void start_bandit_fight(Shell& s) {
  s.game->start_combat(Json::array({"bandit"}), Json{{"type", "event"}, {"enemy_id", "bandit"}});
  gui::settle();
}

// A run past the guide, by day at 青州 with the two scenes waiting, the home tab in front.
void playing(Shell& s) {
  s.new_run();
  s.game->skip_tutorial();
  s.game->rng().seed_with(7);
  s.game->run_state()["pos"] = "qingzhou";
  s.game->run_state()["phase"] = "day";
  s.view->show_tab(QStringLiteral("main"));
  gui::settle();
}

// A run whose guide stands at `step`.
void at_guide_step(Shell& s, int step) {
  s.new_run();
  s.game->rng().seed_with(7);
  s.game->run_state()["pos"] = "qingzhou";
  s.game->run_state()["phase"] = "day";
  s.game->run_state()["tutorial"] = step;
  gui::settle();
}

struct Row {
  const char* action;
  std::function<void(Shell&)> before;  // brings the run to the moment of the action
  std::function<void(Shell&)> act;     // the action, as the player does it
  std::vector<std::string> credits;
  std::vector<int> tutorial;
  const char* autosaves;
  int changed;
  int refreshes;
};

// The moments the actions start from, each built on the one before it as a player gets there.
void event_open(Shell& s) {
  playing(s);
  s.tap(s.button(QStringLiteral("探索")));
  ASSERT_EQ(yc::util::get_str(event_screen(s)->ev(), "id"), "ledger_tea");
}
void answered(Shell& s) {
  event_open(s);
  tap_option(s, 0);
}
void second_beat_answered(Shell& s) {
  answered(s);
  tap_hold(s);
  ASSERT_EQ(yc::util::get_str(event_screen(s)->ev(), "id"), "ledger_after");
  tap_option(s, 0);
}
void in_fight(Shell& s) {
  playing(s);
  start_bandit_fight(s);
  ASSERT_EQ(s.view->cur_overlay(), combat_screen(s));
}
void in_trial(Shell& s) {
  playing(s);
  s.game->run_state()["player"]["level"] = s.game->realm_cap();
  s.game->run_state()["player"]["exp"] = s.game->exp_next();
  for (const Json& m : yc::util::get_list(s.game->realm_next(), "mats"))
    s.game->add_item(yc::util::to_text(m[0]), m.size() > 1 ? yc::util::as_int(m[1]) : 1);
  ASSERT_TRUE(yc::op_succeeded(s.game->start_breakthrough()));
  gui::settle();
  ASSERT_EQ(s.view->cur_overlay(), combat_screen(s));
}

void end_fight(Shell& s, bool won) {
  combat_screen(s)->_finish(won);
  fight_until_handed_back(s);
}
// Taps 逃 on the player's turns until the flight succeeds (bounded).
void flee(Shell& s) {
  yc::CombatScreen* c = combat_screen(s);
  for (int tries = 0; tries < 40 && s.view->cur_overlay() == c; ++tries) {
    for (int i = 0; i < 60 * 20 && !c->awaiting_player() && s.view->cur_overlay() == c; ++i) {
      c->fight().tick(1.0 / 60);
      QCoreApplication::processEvents();
    }
    if (s.view->cur_overlay() != c) break;
    s.game->run_state()["player"]["hp"] = s.game->max_hp();
    s.tap(c->flee_btn());
    fight_until_handed_back(s);
  }
}
// Back over the event, as the phone's key or Esc gives it: the overlay asks first.
void event_open_and_back(Shell& s) {
  event_open(s);
  s.view->on_android_back();
  gui::settle();
  ASSERT_TRUE(s.button(QStringLiteral("暂且离开")));
}
void talk_to_first(Shell& s) {
  QWidget* people = s.find<QWidget>(QStringLiteral("People"));
  ASSERT_TRUE(people);
  for (QAbstractButton* b : people->findChildren<QAbstractButton*>())
    if (b->isVisible() && b->objectName().startsWith(QStringLiteral("Npc_"))) {
      s.tap(b);
      return;
    }
  FAIL() << "nobody about";
}

void on_map(Shell& s) {
  playing(s);
  s.view->open_map();
  gui::settle();
}
void guide_nav(Shell& s) {
  at_guide_step(s, 1);
  s.view->show_tab(QStringLiteral("character"));
  gui::settle();
}
// The guide's event step opens the first scene by itself on the home tab; both beats answered.
void guide_event_answered(Shell& s) {
  at_guide_step(s, 2);
  s.view->show_tab(QStringLiteral("main"));
  gui::settle();
  ASSERT_EQ(yc::util::get_str(event_screen(s)->ev(), "id"), "ledger_tea");
  tap_option(s, 0);
  tap_hold(s);
  tap_option(s, 0);
}
void guide_fight(Shell& s) {
  at_guide_step(s, 3);
  s.view->show_tab(QStringLiteral("main"));
  gui::settle();
  start_bandit_fight(s);
}
void guide_arts(Shell& s) {
  at_guide_step(s, 4);
  s.view->show_tab(QStringLiteral("main"));
  gui::settle();
}

// The answers. The credits, the guide's steps and the autosaves are what the game does and
// stay; each action's upkeep runs once, so it announces at most one change and the view is
// brought up to date once. A fight's end is two moments: the victory, settled as the last blow
// falls, and the hand-back to the page a moment later, each with its own change and refresh.
const std::vector<Row>& rows() {
  const auto tap_nav = [](const char* id) {
    return [id](Shell& s) { s.tap(s.view->nav_btn(QString::fromLatin1(id))); };
  };
  const auto win = [](Shell& s) { end_fight(s, true); };
  const auto lose = [](Shell& s) { end_fight(s, false); };
  const char* fight_saves = "[AUTOSAVE] 战斗胜利\n[AUTOSAVE] 战斗结束\n";
  const char* first_quest_saves = "[AUTOSAVE] 接取任务 t2_map\n[AUTOSAVE] 完成任务 t1_arts\n";
  static const std::vector<Row> list = {
      {"explore from home",
       playing,
       [](Shell& s) { s.tap(s.button(QStringLiteral("探索"))); },
       {"explore:qingzhou", "overlay:event"},
       {},
       "",
       1,
       1},
      {"explore from the map",
       on_map,
       [](Shell& s) { s.tap(s.find<QAbstractButton>(QStringLiteral("MapExplore"))); },
       {"explore:qingzhou", "overlay:event"},
       {},
       "",
       1,
       1},
      {"an option", event_open, [](Shell& s) { tap_option(s, 0); }, {}, {}, "", 1, 1},
      {"继续", answered, tap_hold, {"event:ledger_tea"}, {}, "", 0, 0},
      {"了然", second_beat_answered, tap_hold, {"event:ledger_after"}, {}, "", 0, 1},
      {"Back and 暂且离开",
       event_open_and_back,
       [](Shell& s) { s.tap(s.button(QStringLiteral("暂且离开"))); },
       {"event:ledger_tea"},
       {},
       "",
       0,
       1},
      {"a fight won", in_fight, win, {"win:bandit"}, {}, fight_saves, 1, 2},
      {"a fight lost", in_fight, lose, {}, {}, "[AUTOSAVE] 战斗结束\n", 0, 1},
      {"a trial lost", in_trial, lose, {}, {}, "[AUTOSAVE] 破境未成\n", 0, 1},
      {"a flight", in_fight, flee, {}, {}, "[AUTOSAVE] 退走\n", 1, 1},
      {"a tab switch", playing, tap_nav("martial"), {"tab:martial"}, {}, first_quest_saves, 1, 1},
      {"a talk", playing, talk_to_first, {"talk:liu"}, {}, "", 0, 1},
      {"the guide's nav step", guide_nav, tap_nav("main"), {"tab:main", "overlay:event"}, {2}, "", 1, 1},
      {"the guide's event step", guide_event_answered, tap_hold, {"event:ledger_after"}, {3}, "", 1, 1},
      {"the guide's fight step", guide_fight, win, {"win:bandit"}, {4}, fight_saves, 2, 2},
      {"the guide's arts step", guide_arts, tap_nav("martial"), {"tab:martial"}, {5}, first_quest_saves, 1, 1},
  };
  return list;
}

}  // namespace upkeep_ledger

using namespace upkeep_ledger;

TEST(UpkeepLedger, EachActionSetsGoingWhatItDidBefore) {
  const auto data = ledger_catalogue();
  for (const Row& r : rows()) {
    SCOPED_TRACE(r.action);
    shell::Options opt;
    opt.data = data.get();
    Shell s(opt);
    // Short but real pauses: the event overlay then waits for its 继续 and 了然 as in play.
    gui::ui().set_dur_scale(0.01);
    yc::util::game_clock().pin_mono(1'000'000);
    r.before(s);
    const Ledger l = record(s, [&] { r.act(s); });
    SCOPED_TRACE(describe(l));
    EXPECT_EQ(l.credits, r.credits);
    EXPECT_EQ(l.tutorial, r.tutorial);
    EXPECT_EQ(l.autosaves, r.autosaves);
    EXPECT_EQ(l.changed, r.changed);
    EXPECT_EQ(l.refreshes, r.refreshes);
  }
}

}  // namespace yc::test
