// The fight's records, its clock and the order of turns: the speed bars, the player's turn,
// the foes' turns, the statuses that tick at a turn's start and the stall watchdog.
#include "rules/fight.h"

#include <algorithm>

#include "util/fmt.h"
#include "util/rng.h"

namespace yc::rules {
using util::fmt;
using util::get_bool;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_num;
using util::get_str;

double RngDice::roll() { return _rng.randf(); }

MoveFx MoveFx::parse(const Json& fx) {
  MoveFx f;
  if (!fx.is_object()) return f;
  f.hits = get_int(fx, "hits", 1);
  f.aoe = get_bool(fx, "aoe");
  f.pierce = get_num(fx, "pierce");
  f.crit = get_num(fx, "crit");
  f.weaken = fx.contains("weaken");
  // Records that a key is present apart from its value, so an effect written with 0 still sets its
  // `has` flag.
  auto chance = [&fx](const char* key, bool& has, double& v) {
    has = fx.contains(key);
    v = get_num(fx, key);
  };
  chance("seal", f.has_seal, f.seal);
  chance("stun", f.has_stun, f.stun);
  chance("slow", f.has_slow, f.slow);
  chance("break_atk", f.has_break, f.break_atk);
  chance("lifesteal", f.has_lifesteal, f.lifesteal);
  f.has_mp_gain = fx.contains("mp_gain");
  f.mp_gain = get_int(fx, "mp_gain");
  f.parry = get_bool(fx, "parry");
  f.dominant = get_str(fx, "dominant");
  for (const Json& s : get_list(fx, "subs")) f.subs.push_back(util::to_text(s));
  for (const Json& v : get_list(fx, "vemo")) f.vemo.push_back(util::to_text(v));
  return f;
}

Move Move::from_art(const Json& art, const std::string& label) {
  Move m;
  m.id = get_str(art, "id");
  m.name = get_str(art, "name");
  m.label = label;
  m.chars = get_str(art, "chars");
  m.cost = get_int(art, "cost");
  m.cd = get_int(art, "cd");
  m.coeff = get_num(art, "coeff", 1.0);
  m.fx = get_map(art, "fx");
  // `f` is a snapshot of `fx`; changing `fx` afterwards needs another parse, or the two disagree.
  m.f = MoveFx::parse(m.fx);
  return m;
}

Move Move::basic(double coeff) {
  Move m;
  m.id = "basic";
  m.name = m.label = "平砍";
  m.coeff = coeff;
  return m;
}

Json Move::to_json() const {
  return Json{{"id", id},     {"name", name}, {"label", label}, {"chars", chars},
              {"cost", cost}, {"cd", cd},     {"coeff", coeff}, {"fx", fx}};
}

Fighter Fighter::from_enemy(const Json& e) {
  Fighter f;
  f.row = e.is_object() ? e : Json::object();
  f.name = get_str(f.row, "name");
  const bool has_hp = f.row.contains("hp");
  // Either figure stands in for the other: hp 120 alone gives 120/120, max_hp 80 alone gives
  // 80/80, and neither gives 1/1.
  f.max_hp = f.row.contains("max_hp") ? get_int(f.row, "max_hp") : (has_hp ? get_int(f.row, "hp") : 1);
  f.hp = has_hp ? get_int(f.row, "hp") : f.max_hp;
  f.atk = get_int(f.row, "atk", 10);
  f.def = get_int(f.row, "def", 0);
  f.spd = get_int(f.row, "spd", 8);
  f.boss = get_bool(f.row, "boss");
  f.poison = get_bool(f.row, "poison");
  return f;
}

bool Fighter::has(std::string_view key) const {
  // Presence alone counts here: a status run down to 0 stays in the list until remove_status, so
  // this can be true while status() returns 0.
  for (const auto& [k, n] : statuses)
    if (k == key) return true;
  return false;
}

int64_t Fighter::status(std::string_view key) const {
  for (const auto& [k, n] : statuses)
    if (k == key) return n;
  return 0;
}

void Fighter::set_status(std::string_view key, int64_t n) {
  for (auto& [k, v] : statuses)
    if (k == key) {
      v = n;
      return;
    }
  statuses.emplace_back(std::string(key), n);
}

void Fighter::remove_status(std::string_view key) {
  std::erase_if(statuses, [key](const auto& s) { return s.first == key; });
}

Fight::Fight(FightRules& rules, FightDice& dice, FightEvents* events)
    : _rules(rules), _dice(dice), _ev(events ? events : &_silent) {}

void Fight::start(const Json& enemies, const Json& ctx) {
  // A new token makes any step scheduled under the old one void. `_now` and `_seq` run on across
  // fights, since only their differences and order matter.
  ++_token;
  _waits.clear();
  _ctx = ctx.is_object() ? ctx : Json::object();
  _can_flee = get_str(_ctx, "type") != "main_boss";
  _ended = _busy = _awaiting = _fleeing = _auto = _dying_shown = _parry = _last_stand_used = false;
  _active = true;
  _turn_count = 0;
  _flee_turn = -1;
  _cd.clear();
  _watchdog = 0.0;
  _meditate_left = MEDITATE_MAX;
  _log.clear();
  _passives = _rules.passives();

  _enemies.clear();
  if (enemies.is_array())
    for (const Json& e : enemies) _enemies.push_back(Fighter::from_enemy(e));
  else if (enemies.is_object())
    _enemies.push_back(Fighter::from_enemy(enemies));

  // The fresh Fighter clears the bar and statuses left by the last fight. Vitals are copied in, so
  // damage touches this copy and not the run's own hp.
  _player = Fighter{};
  _player.is_player = true;
  _player.name = _rules.player_name();
  _player.hp = _rules.hp();
  _player.max_hp = _rules.max_hp();
  _player.mp = _rules.mp();
  _player.max_mp = _rules.max_mp();
  _player.atk = _rules.atk();
  _player.def = _rules.def_val();
  _player.spd = _rules.spd();
}

void Fight::open() {
  _meditate_left = MEDITATE_MAX;
  add_log("战斗开始！");
  _ev->actions();
  _update_bars();
  _ev->speed();
}

void Fight::add_log(const std::string& line) {
  _log.push_back(line);
  _ev->log(line);
}

void Fight::_after(double seconds, std::function<void()> fn) {
  // The sequence number breaks ties, so steps due at the same moment run in the order they were
  // scheduled.
  _waits.push_back(Wait{_now + std::max(0.0, seconds), _seq++, _token, std::move(fn)});
}

void Fight::_run_due() {
  // The list is searched afresh after each step, because a step may add waits or clear them all;
  // one added with no delay still runs in this call.
  for (;;) {
    auto next = _waits.end();
    for (auto it = _waits.begin(); it != _waits.end(); ++it)
      if (it->due <= _now &&
          (next == _waits.end() || it->due < next->due || (it->due == next->due && it->seq < next->seq)))
        next = it;
    if (next == _waits.end()) return;
    // Moved out and erased before it runs, so the step may change `_waits` without destroying
    // itself.
    Wait w = std::move(*next);
    _waits.erase(next);
    if (w.token == _token) w.fn();
  }
}

void Fight::tick(double dt) {
  if (dt < 0) dt = 0;
  _now += dt;
  // The bars move before due steps run, so a step that clears `_busy` lets them move again only
  // from the next tick.
  _clock(dt);
  _run_due();
}

int Fight::_first_alive() const {
  for (size_t i = 0; i < _enemies.size(); ++i)
    if (_enemies[i].hp > 0) return static_cast<int>(i);
  return -1;
}

void Fight::_clock(double dt) {
  if (!_active || _ended) return;
  // Tested ahead of `_busy`, so a foe killed by poison at its own turn start is noticed here on
  // the next tick. A fight started with no foes is won at once.
  if (!_any_alive()) {
    finish(true);
    return;
  }
  if (_busy) {
    // A manual turn may last as long as the player likes: neither the bars nor the watchdog
    // advance.
    if (_awaiting) return;
    _watchdog += dt;
    // Frees a fight left busy for more than 5 seconds in total, so the bars can fill again; steps
    // still waiting are not cancelled.
    if (_watchdog > WATCHDOG) {
      _watchdog = 0.0;
      _busy = false;
      add_log(STALL_LINE);
      _ev->actions();
    }
    return;
  }
  _watchdog = 0.0;
  int ready = -1;
  for (size_t i = 0; i < _enemies.size(); ++i) {
    Fighter& e = _enemies[i];
    if (e.hp <= 0) continue;
    // Speed 8 adds 8 * 50 = 400 a second, filling the bar of 1000 in 2.5 seconds.
    e.bar += static_cast<double>(e.spd) * dt * BAR_RATE;
    if (e.bar >= BAR_FULL && (ready < 0 || e.bar > _enemies[static_cast<size_t>(ready)].bar))
      ready = static_cast<int>(i);
  }
  _player.bar += static_cast<double>(_player.spd) * dt * BAR_RATE;
  const double ready_bar = ready >= 0 ? _enemies[static_cast<size_t>(ready)].bar : 0.0;
  // The player wins a tie with the fullest foe. One fighter acts per tick; others that are ready
  // keep their full bars and compete again once the fight is no longer busy. The actor's surplus
  // above 1000 is dropped.
  if (_player.bar >= BAR_FULL && _player.bar >= ready_bar) {
    _player.bar = 0.0;
    _ev->speed();
    _player_turn();
  } else if (ready >= 0) {
    _enemies[static_cast<size_t>(ready)].bar = 0.0;
    _ev->speed();
    _enemy_turn(ready);
  } else {
    _ev->speed();
  }
}

void Fight::_update_bars() {
  _ev->bars();
  check_dying();
}

void Fight::check_dying() {
  if (_dying_shown || _player.hp <= 0) return;
  // With max_hp 100 the cue comes at 24, not at 25.
  if (static_cast<double>(_player.hp) >= 0.25 * static_cast<double>(_player.max_hp)) return;
  _dying_shown = true;
  add_log("气血将尽，眼前发黑……");
  _sfx("error");
  _ev->dying();
}

void Fight::_float(int who, int64_t amount, FloatKind kind) { _ev->floated(who, amount, kind); }

void Fight::_tick_cooldowns() {
  for (auto it = _cd.begin(); it != _cd.end();) {
    // Erasing returns the next iterator, which keeps the loop valid; a cooldown of 1 is gone after
    // one pass.
    if (--it->second <= 0)
      it = _cd.erase(it);
    else
      ++it;
  }
}

void Fight::_hurt_player(int64_t dmg) {
  _player.hp -= dmg;
  // An inner art that guards the heart leaves one breath after the first fatal blow of a fight.
  if (_player.hp <= 0 && _passives.last_stand && !_last_stand_used) {
    _last_stand_used = true;
    _player.hp = 1;
    add_log("重伤之际，你死死护住心脉，硬是守住了一口气。");
  }
}

// Poison bites before its count drops, so a count of 3 hurts on three turns. Only the player's
// death ends the fight here; for a foe the caller must look at its hp.
bool Fight::_turn_statuses(Fighter& f) {
  const int64_t poison = f.status("poison");
  if (poison > 0) {
    // At level 5 the player loses 8 + 2 * 5 = 18, while a foe loses a flat 6.
    const int64_t dmg = f.is_player ? 8 + 2 * _rules.level() : 6;
    if (f.is_player)
      _hurt_player(dmg);
    else
      f.hp -= dmg;
    f.set_status("poison", poison - 1);
    int who = PLAYER;
    for (size_t i = 0; i < _enemies.size(); ++i)
      if (&_enemies[i] == &f) who = static_cast<int>(i);
    _float(who, dmg, FloatKind::normal);
    add_log(fmt("%s受毒气侵蚀，损失 %d 点气血。", f.name, dmg));
    _update_bars();
  }
  if (f.is_player && f.hp <= 0) {
    finish(false);
    return false;
  }
  for (const char* key : {"weaken", "break_atk"})
    if (const int64_t n = f.status(key); n > 0) f.set_status(key, n - 1);
  return true;
}

void Fight::_player_turn() {
  ++_turn_count;
  _passives = _rules.passives();
  if (_passives.mp_regen > 0) {
    const int64_t cap = _rules.max_mp();
    // The test against the cap keeps `min` from lowering an mp that already stands above it.
    if (_player.mp < cap) _player.mp = std::min(cap, _player.mp + _passives.mp_regen);
  }
  if (_passives.hp_regen > 0) {
    const int64_t cap = _rules.max_hp();
    if (_player.hp < cap) {
      _player.hp = std::min(cap, _player.hp + _passives.hp_regen);
      add_log(fmt("「守元归息」自成循环，你缓回 %d 点气血。", _passives.hp_regen));
    }
  }
  if (_turn_count == 1 && !_auto) add_log("轮到你出手——点下方招式；想省事就开「自动战斗」。");
  if (!_turn_statuses(_player) || _ended) return;
  // A stunned turn is spent without setting `_busy`, so the bars refill from the next tick, and
  // cooldowns still count down.
  if (const int64_t stun = _player.status("stun"); stun > 0) {
    add_log("你被震得头晕目眩，动弹不得。");
    _player.set_status("stun", stun - 1);
    _tick_cooldowns();
    _ev->actions();
    return;
  }
  if (_player.hp <= 0) return;
  if (_auto) {
    _auto_act();
    return;
  }
  // Both flags together hold the clock in `_clock` until the player has chosen.
  _busy = true;
  _awaiting = true;
  _ev->actions();
}

void Fight::_enemy_turn(int i) {
  // Stops the bars through the wind-up. Each early return below has to clear it, or the fight
  // would hang until the watchdog steps in.
  _busy = true;
  _awaiting = false;
  Fighter& e = _enemies[static_cast<size_t>(i)];
  _turn_statuses(e);
  if (e.hp <= 0) {
    _busy = false;
    return;
  }
  // Stun is spent before seal, so a foe under both loses the stunned turns first while its seal
  // count waits.
  if (const int64_t stun = e.status("stun"); stun > 0) {
    e.set_status("stun", stun - 1);
    add_log(fmt("%s动弹不得。", e.name));
    _busy = false;
    _ev->bars();
    return;
  }
  if (const int64_t seal = e.status("seal"); seal > 0) {
    e.set_status("seal", seal - 1);
    add_log(fmt("%s穴道被封，这一回合只能立在原地运气。", e.name));
    if (seal - 1 <= 0) e.remove_status("seal");
    _busy = false;
    _ev->bars();
    return;
  }
  if (_ended) {
    _busy = false;
    return;
  }
  // The index is captured rather than the reference, and `_busy` stays set until the delayed step
  // clears it.
  _after(WIND_UP, [this, i] { _enemy_after_wind_up(i); });
}

void Fight::_enemy_after_wind_up(int i) {
  Fighter& e = _enemies[static_cast<size_t>(i)];
  // A foe felled while it wound up strikes no more.
  if (_ended || e.hp <= 0) {
    _busy = false;
    return;
  }
  _enemy_strike(i);
  if (_ended) return;
  // The count is of the player's turns, so a boss acting twice between them meets the same count
  // twice. The die is drawn only when the first two tests hold, which matters to a scripted
  // sequence of rolls.
  if (e.boss && _turn_count % 3 == 0 && _dice.roll() < 0.6) {
    _sfx("whoosh");
    _player.set_status("poison", 3);
    add_log(fmt("%s张口喷出一蓬毒雾，你中了毒！", e.name));
    _ev->bars();
  }
  if (e.poison && !e.boss && _dice.roll() < 0.25) {
    // Raises the count to at least 2 without shortening a longer poison: 3 stays 3.
    _player.set_status("poison", std::max<int64_t>(_player.status("poison"), 2));
    add_log(fmt("%s的兵刃上淬了毒，你感到伤口发麻！", e.name));
    _ev->bars();
  }
  _busy = false;
}

}  // namespace yc::rules
