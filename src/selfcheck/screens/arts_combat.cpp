#include "selfcheck/screens/arts_combat.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_arts.h"
#include "screens/combat_screen.h"
#include "selfcheck/audits.h"
#include "selfcheck/selfcheck.h"
#include "shell/root_view.h"
#include "util/fmt.h"

namespace yc::selfcheck::screens {
using util::fmt;
using util::get_str;

namespace {
constexpr const char* DUMMY = "baixiao";
constexpr int64_t DUMMY_HP = 99999;
constexpr int64_t PLENTY_MP = 9999;
// The player's turn is awaited for at most 40 × 0.2 s, a move's play as long; the auto
// stretch runs at most 12 × 0.25 s.
constexpr int TURN_STEP_MS = 200;
constexpr int TURN_TRIES = 40;
constexpr int AUTO_STEP_MS = 250;
constexpr int AUTO_TRIES = 12;

void wait_ms(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Checks `ready` and, while it is false, waits one step, at most `tries` times.
void wait_until(const std::function<bool()>& ready, int step_ms, int tries) {
  for (int i = 0; i < tries && !ready(); ++i) wait_ms(step_ms);
}

// Plays each outer art of the catalogue once on `cs`, each in its own turn, and checks that it
// goes into cooldown. Answers how many arts it took; `stopped` says the fight ended or closed
// before the last.
int64_t play_outer_arts(const QPointer<CombatScreen>& cs, const Data& d, Findings& out, bool& stopped) {
  int64_t taken = 0;
  for (const Json& art : d.table("ARTS")) {
    if (get_str(art, "type") != "外功") continue;
    ++taken;
    const std::string id = get_str(art, "id");
    wait_until([&cs] { return !cs || cs->awaiting_player() || cs->ended(); }, TURN_STEP_MS, TURN_TRIES);
    if (!cs || cs->ended()) {
      out.push_back(fmt("验招式时战斗提前结束（第 %d 门：%s）", taken, get_str(art, "name")));
      stopped = true;
      break;
    }
    cs->player().mp = PLENTY_MP;
    const std::vector<rules::Move> moves = cs->_move_list();
    const auto move = std::find_if(moves.begin(), moves.end(), [&id](const rules::Move& m) { return m.id == id; });
    if (move == moves.end()) {
      out.push_back(fmt("外功 %s（%s）没有出现在战斗招式栏里", id, get_str(art, "name")));
      continue;
    }
    // The flag outlives this loop should the play still be running when the wait gives up.
    auto played = std::make_shared<bool>(false);
    cs->_do_move(*move, [played] { *played = true; });
    wait_until([&cs, played] { return !cs || *played; }, TURN_STEP_MS, TURN_TRIES);
    if (!cs) {
      stopped = true;
      break;
    }
    if (!cs->cd().count(id)) out.push_back(fmt("外功 %s 释放后没有进入冷却，说明招式没真正打出去", id));
    wait_frames(1);
  }
  return taken;
}

// Lets the fight run on auto for a while, then closes it as a won fight that was fled.
void close_on_auto(const QPointer<CombatScreen>& cs) {
  cs->fight().set_auto(true);
  cs->refresh_actions();
  wait_until([&cs] { return !cs || cs->ended(); }, AUTO_STEP_MS, AUTO_TRIES);
  if (!cs) return;
  cs->fight().set_fleeing(true);
  cs->_finish(true);
  wait_frames(1);
}
}  // namespace

Findings audit_arts_combat(RootView& root, GameState& game) {
  Findings out;
  const Data& d = game.data();
  game.new_game("招式侠", "剑客");
  game.skip_tutorial();
  for (const Json& a : d.table("ARTS")) game.arts().learn_art(get_str(a, "id"));

  root.CombatScreen_start(Json::array({d.enemy(DUMMY)}), Json{{"type", "test"}, {"enemy_id", DUMMY}});
  wait_frames(2);
  QPointer<CombatScreen> cs = qobject_cast<CombatScreen*>(root.screen(QStringLiteral("combat")));
  if (!cs || cs->enemies().empty()) {
    out.push_back(fmt("可主动释放的外功应有 22 门，实际验了 %d 门", int64_t{0}));
    return out;
  }
  cs->enemies()[0].hp = cs->enemies()[0].max_hp = DUMMY_HP;
  const int64_t start_hp = cs->enemies()[0].hp;

  bool stopped = false;
  const int64_t taken = play_outer_arts(cs, d, out, stopped);
  // A loop that stopped early counts short whatever art it stopped at.
  if (taken != OUTER_ART_COUNT || stopped) out.push_back(fmt("可主动释放的外功应有 22 门，实际验了 %d 门", taken));
  if (!cs) return out;
  if (cs->enemies().empty() || cs->enemies()[0].hp >= start_hp)
    out.emplace_back("22 门外功逐门放了一遍，对手气血一点没掉（招式打不出伤害）");
  close_on_auto(cs);
  return out;
}

void register_arts_combat(SelfCheck& sc, GameState& game) {
  sc.add_root_check("_audit_arts_combat", [&game](QObject* root) {
    auto* view = qobject_cast<RootView*>(root);
    return view ? audit_arts_combat(*view, game) : Findings{};
  });
}

}  // namespace yc::selfcheck::screens
