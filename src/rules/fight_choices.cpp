// The player's choices besides moves and how a fight ends: auto battle, meditation, flight by
// button or by the cancel action, the revival pill, and the hand-over of a won, lost or fled
// fight after its pause.
#include <algorithm>

#include "rules/fight.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::rules {
using util::fmt;

namespace {
// Shared by the flee button and the cancel action, so both refuse in the same words.
constexpr const char* BOSS_REFUSAL = "白啸冷笑：「今日你我，只能有一个走出这破庙。」无路可退。";
}

// Switched on while the fight is waiting for the player, it acts at once, so the open turn does
// not need a further press.
void Fight::toggle_auto() {
  _auto = !_auto;
  add_log(_auto ? "已开启自动战斗，交由招式自己打。" : "已切回手动。");
  _ev->actions();
  if (_auto && _busy && _awaiting && !_ended) _auto_act();
}

// Meditation comes first, below 35% of full health: 34 of 100 qualifies (3400 < 3500), 35 does
// not. If it is not open, the blow is the affordable move off cooldown with the highest
// coefficient. The plain strike at 1.0 is the mark to beat, and a tie keeps the earlier move.
void Fight::_auto_act() {
  if (_meditate_left > 0 && _player.mp >= meditate_mp_cost() && _player.hp * 100 < _rules.max_hp() * 35 && meditate())
    return;
  Move best = Move::basic(1.0);
  const double atk = static_cast<double>(_rules.atk());
  double best_value = atk * 1.0;
  for (Move& m : _rules.moves()) {
    if (m.id == "basic" || m.cost > _player.mp || _cd.contains(m.id)) continue;
    const double v = atk * m.coeff;
    if (v > best_value) {
      best_value = v;
      best = std::move(m);
    }
  }
  do_move(best);
}

int64_t Fight::meditate_mp_cost() const {
  // The share is three tenths: rounded up in whole numbers, with no fraction error.
  const int64_t m = std::max<int64_t>(0, _rules.max_mp());
  // A maximum of 100 costs 30, one of 101 costs 31, and 0 costs nothing.
  return (m * 3 + 9) / 10;
}

int64_t Fight::meditate_heal_amount() const {
  const double share =
      std::min(MEDITATE_HP_BASE + 0.01 * static_cast<double>(_rules.passives().hp_regen), MEDITATE_HP_CAP);
  return util::round_half_away(static_cast<double>(_rules.max_hp()) * share);
}

// The player's own entry. The turn and flight checks stand here because auto battle calls
// meditate() directly.
bool Fight::on_meditate() {
  if (!manual_turn() || _fleeing) return false;
  return meditate();
}

// Both refusals come before anything is changed, so a failed try costs neither the turn nor a use.
bool Fight::meditate() {
  if (_meditate_left <= 0) {
    add_log("气息未匀，这一战已不能再调息。");
    return false;
  }
  const int64_t cost = meditate_mp_cost();
  if (_player.mp < cost) {
    add_log("内力不足，凝不住这一口气。");
    return false;
  }
  --_meditate_left;
  _awaiting = false;
  _player.mp -= cost;
  _tick_cooldowns();
  // The heal stops at the missing health: 40 at 90 of 100 gives 10. At full health it gives 0, yet
  // the use and the inner force are still spent.
  const int64_t gain = std::max<int64_t>(0, std::min(meditate_heal_amount(), _player.max_hp - _player.hp));
  _player.hp += gain;
  if (gain > 0) _float(PLAYER, gain, FloatKind::heal);
  _update_bars();
  add_log(fmt("你收招静立，凝神调息——气血回 %d 点，内力耗 %d 点。（本战还可调息 %d 次）", gain, cost, _meditate_left));
  _sfx("heal");
  _busy = false;
  _ev->actions();
  return true;
}

// Bonuses of 0.15 and 0.10 make 0.55; however large they grow, one try in ten still fails.
double Fight::flee_chance() const { return std::clamp(0.3 + _rules.dodge_pct() + _rules.escape_bonus(), 0.3, 0.9); }

// `_flee_turn` holds the turn of the last roll, which limits flight to one try per turn.
bool Fight::flee_open() const { return _active && manual_turn() && !_fleeing && _flee_turn != _turn_count; }

// True means the press was dealt with, even by a refusal. A boss's refusal does not use up the
// turn's try.
bool Fight::on_flee() {
  if (!flee_open()) return false;
  if (!_can_flee) {
    add_log(BOSS_REFUSAL);
    _sfx("error");
    return true;
  }
  _roll_flight();
  return true;
}

bool Fight::on_cancel() {
  if (!_active) return false;
  if (_ended) {
    _release();
    return true;
  }
  // The cancel action tries what the flee button would, and only when it would.
  if (!flee_open()) return false;
  if (!_can_flee) {
    add_log(BOSS_REFUSAL);
    return true;
  }
  _roll_flight();
  return true;
}

// Unlike the other endings, this one writes no health or inner force back to the run.
void Fight::_release() {
  _ended = _active = _busy = _awaiting = false;
  _waits.clear();
  add_log("（战况失据，你抽身退出了这场争斗。）");
  _ev->handed_off(HandOff::released);
}

// The turn is marked before the roll, so a failed try counts. Failure also gives the first living
// foe its strike.
void Fight::_roll_flight() {
  _fleeing = true;
  _flee_turn = _turn_count;
  _ev->actions();
  if (_dice.roll() < flee_chance()) {
    _flee_success();
    return;
  }
  add_log("你且战且退，却被对方缠住，走不脱！");
  _fleeing = false;
  _awaiting = false;
  const int first = _first_alive();
  if (first < 0) {
    finish(true);
    return;
  }
  _enemy_turn(first);
  _ev->actions();
}

void Fight::_flee_success() {
  _ended = true;
  _busy = _awaiting = _active = false;
  // Someone who got away is never written back with less than 1 health.
  _rules.write_vitals(std::max<int64_t>(1, _player.hp), std::max<int64_t>(0, _player.mp));
  add_log("你且战且退，凭身法脱出重围。");
  _sfx("page");
  _ev->actions();
  _after(FLEE_HAND_OFF, [this] { _ev->handed_off(HandOff::fled); });
}

// Ends the fight as fled with no roll, log line or hand-off event. A fight already closed is left
// alone, so its vitals are not written twice.
void Fight::end_as_flight() {
  if (_ended && !_active) return;
  _ended = true;
  _busy = _awaiting = _active = _fleeing = false;
  _waits.clear();
  ++_token;
  _rules.write_vitals(std::max<int64_t>(1, _player.hp), std::max<int64_t>(0, _player.mp));
  _ev->actions();
}

// The guard on `_ended` lets a fight be settled once, so a second call cannot pay out the win
// again.
void Fight::finish(bool won) {
  if (_ended) return;
  _ended = true;
  _busy = false;
  _active = false;
  const int64_t hp = std::max<int64_t>(0, _player.hp), mp = std::max<int64_t>(0, _player.mp);
  _rules.write_vitals(hp, mp);
  if (won) {
    if (hp <= 0) {
      _rules.write_vitals(1, mp);
      add_log("你勉力站住，只余一口气。");
    }
    _sfx("win");
    add_log("—— 胜 ——");
    _ev->actions();
    // The win is applied at once; only the hand-over waits for the pause.
    _rules.on_win(_ctx);
    _after(END_HAND_OFF, [this] { _ev->handed_off(HandOff::won); });
    return;
  }
  const bool ready = _rules.revive_ready();
  if (ready || _rules.pills() > 0) {
    // A revival already prepared is used before a pill is taken.
    if (!ready) _rules.take_pill();
    _rules.clear_revive();
    _player.hp = util::clamp_trunc(0.5 * static_cast<double>(_player.max_hp));
    _player.statuses.clear();
    _rules.set_run_hp(_player.hp);
    add_log("怀中的续命丹自行化开，你从鬼门关前被拉了回来。（耗去 1 粒）");
    // Lowering `_ended` again lets the fight go on, and lets a later finish() settle it.
    _ended = _busy = _awaiting = false;
    _active = true;
    _update_bars();
    _ev->actions();
    return;
  }
  _sfx("lose");
  add_log("—— 败 ——");
  _ev->actions();
  _after(END_HAND_OFF, [this] { _ev->handed_off(HandOff::lost); });
}

}  // namespace yc::rules
