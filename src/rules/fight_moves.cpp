// What happens inside a turn: the player's move hit by hit, the damage of one hit, the effects
// a hit leaves, the foe's strike with the guard and the dodge, and the companion's assist.
#include <algorithm>

#include "rules/fight.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::rules {
using util::fmt;

// A move under way: its targets (by index), where the hits have got to, and what runs after.
struct Fight::Play {
  Move m;
  double bonus = 0.0;
  std::vector<int> targets;
  size_t t = 0;
  // Counts hits on the current target only, and returns to 0 for the next one.
  int64_t hit = 0;
  std::function<void()> done;
};

bool Fight::move_ready(const Move& m) const {
  if (!manual_turn()) return false;
  if (m.id == "basic") return true;
  return _player.mp >= m.cost && !_cd.contains(m.id);
}

// Lack of inner force is not tested here: do_move refuses it with a log line, and the answer is
// still true.
bool Fight::on_move(const Move& m) {
  if (!manual_turn()) return false;
  if (m.id != "basic" && _cd.contains(m.id)) return false;
  do_move(m);
  return true;
}

// With bonuses of 0.10 and 0.05 for two characters, a move that writes the first twice and the
// second once gets 0.15.
double Fight::_char_bonus(const Move& m) const {
  if (_passives.art_bonus.empty() || m.chars.empty()) return 0.0;
  // A weapon that favours a character strengthens every move written with it, once per character.
  double bonus = 0.0;
  std::vector<std::string> seen;
  for (std::string& ch : util::cp_split(m.chars)) {
    if (std::find(seen.begin(), seen.end(), ch) != seen.end()) continue;
    if (auto it = _passives.art_bonus.find(ch); it != _passives.art_bonus.end()) bonus += it->second;
    seen.push_back(std::move(ch));
  }
  return bonus;
}

// Only tells and records: the log lines and the codex note change nothing in the damage.
void Fight::_narrate(const Move& m) {
  const MoveFx& f = m.f;
  if (!f.dominant.empty()) {
    std::string line = fmt("「%s」主字·%s", f.dominant, _rules.zi_desc(f.dominant));
    if (!f.subs.empty()) {
      std::vector<std::string> subs;
      for (const std::string& s : f.subs) subs.push_back(fmt("「%s」%s", s, _rules.zi_desc(s)));
      line += "　｜　副字 " + util::join(subs, "、");
    }
    add_log(fmt("字合：%s", line));
    const std::string brief = _rules.fx_brief(m.fx);
    if (!brief.empty()) add_log(fmt("此招：%s", brief));
  }
  for (const std::string& v : f.vemo) {
    add_log(fmt("【%s】字理应手，此招自多一层。", v));
    _rules.codex_note("vemo", v);
  }
}

// `done` runs on every way out, including a refusal for lack of inner force and a fight that ends
// early, so a caller can rely on it to go on.
void Fight::do_move(const Move& m, std::function<void()> done) {
  _awaiting = false;
  if (m.cost > _player.mp) {
    add_log(fmt("内力不足，无法施展「%s」。", util::isolate(m.label)));
    _busy = false;
    _ev->actions();
    if (done) done();
    return;
  }
  _player.mp -= m.cost;
  // Running cooldowns tick before this move's own is set, so a `cd` of 3 starts at the full 3.
  _tick_cooldowns();
  if (m.cd > 0) _cd[m.id] = m.cd;
  _narrate(m);
  _ev->burst(m.label);
  _sfx("sword");
  const int target = _first_alive();
  if (target < 0) {
    finish(true);
    if (done) done();
    return;
  }
  if (m.f.parry) {
    _parry = true;
    add_log(fmt("你摆出「%s」守势，静待破绽。", util::isolate(m.label)));
  }
  // The play outlives this call: each pause between hits holds a share of it until the next step.
  auto p = std::make_shared<Play>();
  p->m = m;
  p->bonus = _char_bonus(m);
  p->done = std::move(done);
  if (m.f.aoe) {
    // Targets are fixed as indexes when the move begins; one that falls before its turn is skipped
    // in _hit_step.
    for (size_t i = 0; i < _enemies.size(); ++i)
      if (_enemies[i].hp > 0) p->targets.push_back(static_cast<int>(i));
  } else {
    p->targets.push_back(target);
  }
  _hit_step(p);
}

// Lands one hit, then returns and leaves the rest to _after_hit, which calls back here. Two
// targets and two hits run as first, first, second, second, with a pause after each.
void Fight::_hit_step(const std::shared_ptr<Play>& p) {
  // A fight that ended while the move played out takes no further hits.
  if (_ended) {
    if (p->done) p->done();
    return;
  }
  while (p->t < p->targets.size()) {
    const int ti = p->targets[p->t];
    Fighter& t = _enemies[static_cast<size_t>(ti)];
    // Hits left over when a foe falls are dropped, not passed on to another foe.
    if (p->hit >= p->m.f.hits || t.hp <= 0) {
      ++p->t;
      p->hit = 0;
      continue;
    }
    const int64_t dmg = _deal_damage(p->m, p->bonus, t, static_cast<int>(p->hit), ti);
    _hit_effects(p->m, t);
    ++p->hit;
    _after(HIT_PAUSE, [this, p, ti, dmg] { _after_hit(p, ti, dmg); });
    return;
  }
  _move_done(p);
}

void Fight::_after_hit(const std::shared_ptr<Play>& p, int t, int64_t dmg) {
  if (p->m.f.has_lifesteal) {
    // The share is taken from the damage dealt, even where it exceeded the foe's remaining health:
    // 48 at 0.2 gives 9.
    const int64_t heal = util::clamp_trunc(static_cast<double>(dmg) * p->m.f.lifesteal);
    _player.hp = std::min(_player.max_hp, _player.hp + heal);
    _float(PLAYER, heal, FloatKind::heal);
    _update_bars();
  }
  if (p->m.f.has_mp_gain) {
    _player.mp = std::min(_player.max_mp, _player.mp + p->m.f.mp_gain);
    _ev->bars();
  }
  _hit_step(p);
}

// The living are counted twice because the companion's assist may fell the last foe after the move
// did not.
void Fight::_move_done(const std::shared_ptr<Play>& p) {
  if (!_any_alive()) {
    finish(true);
  } else {
    _assist();
    if (!_any_alive()) {
      finish(true);
    } else {
      _busy = false;
      _ev->actions();
    }
  }
  if (p->done) p->done();
}

// With attack 100, coefficient 1.2, a middle roll of 0.5 and defence 40 without pierce, the hit is
// 120 − 20 = 100. A weakened foe takes 125, and a critical hit on top makes 225.
int64_t Fight::_deal_damage(const Move& m, double bonus, Fighter& t, int hit, int who) {
  double coeff = m.coeff * (1.0 + bonus);
  // Later hits do not weaken further: the second and the third both strike at 0.85 of the full
  // coefficient.
  if (hit > 0) coeff *= 0.85;
  const bool crit = _dice.roll() < 0.05 + m.f.crit;
  const double r = _dice.roll();
  double raw = static_cast<double>(_player.atk) * coeff * (0.9 + 0.2 * r) -
               static_cast<double>(t.def) * (1.0 - m.f.pierce) * 0.5;
  // The floor comes before the multipliers, so defence cannot turn a weakened or critical hit into
  // healing.
  raw = std::max(1.0, raw);
  if (t.status("weaken") > 0) raw *= 1.25;
  if (crit) raw *= 1.8;
  const int64_t dmg = util::round_half_away(raw);
  t.hp -= dmg;
  _update_bars();
  if (crit) {
    _sfx("bell");
    _float(who, dmg, FloatKind::crit);
    add_log(fmt("暴击！「%s」对%s造成 %d 点伤害。", util::isolate(m.label), t.name, dmg));
  } else {
    _sfx("hit");
    _float(who, dmg, FloatKind::normal);
    add_log(fmt("「%s」击中%s，造成 %d 点伤害。", util::isolate(m.label), t.name, dmg));
  }
  return dmg;
}

// Runs after the hit's damage, so a weakness left by the first hit deepens the second, not the
// first. Dice are rolled only for effects the move carries.
void Fight::_hit_effects(const Move& m, Fighter& t) {
  const MoveFx& f = m.f;
  bool any = false;
  if (f.weaken && _dice.roll() < 0.3) {
    t.set_status("weaken", 2);
    add_log(fmt("%s露出破绽（受伤加深）。", t.name));
    any = true;
  }
  if (f.has_seal && _dice.roll() < f.seal) {
    t.set_status("seal", 2);
    add_log(fmt("%s被封住穴道，两回合内无法出招！", t.name));
    any = true;
  }
  if (f.has_stun && _dice.roll() < f.stun) {
    t.set_status("stun", 1);
    add_log(fmt("%s被震得昏沉，行动迟缓！", t.name));
    any = true;
  }
  if (f.has_slow && _dice.roll() < f.slow) {
    // Slowing builds on the current speed: 50 falls to 35, then to 24. It sets no status, so it
    // does not call for the bars.
    t.spd = util::clamp_trunc(static_cast<double>(t.spd) * 0.7);
    add_log(fmt("%s身法被缠住，速度大减！", t.name));
  }
  if (f.has_break && _dice.roll() < f.break_atk) {
    t.set_status("break_atk", 1);
    add_log(fmt("%s招式被破，气机受损！", t.name));
    any = true;
  }
  if (any) _ev->bars();
}

// The guard is tried first and the dodge second; either one spares the player the whole strike. A
// guard is spent on the first foe that strikes.
void Fight::_enemy_strike(int i) {
  Fighter& e = _enemies[static_cast<size_t>(i)];
  if (_parry) {
    _parry = false;
    add_log(fmt("你以守代攻，卸开%s的攻势并反击！", e.name));
    Move counter;
    counter.id = "counter";
    counter.name = counter.label = "反击";
    counter.coeff = 0.8;
    _deal_damage(counter, 0.0, e, 0, i);
    return;
  }
  if (_dice.roll() < _rules.dodge_pct()) {
    add_log(fmt("%s的攻势被你轻巧闪过。", e.name));
    _sfx("sword");
    return;
  }
  const double r = _dice.roll();
  // Attack 50 with a middle roll against defence 20 gives 50 − 10 = 40. The least is 2 here and 1
  // after the reductions.
  double dmg =
      static_cast<double>(std::max<int64_t>(2, util::round_half_away(static_cast<double>(e.atk) * (0.9 + 0.2 * r) -
                                                                     static_cast<double>(_rules.def_val()) * 0.5)));
  dmg *= 1.0 - _passives.dmg_reduce;
  if (_player.has("break_atk")) {
    dmg *= 0.7;
    _player.remove_status("break_atk");
  }
  // Spent only by a strike that lands; a guarded or dodged one leaves it in place.
  if (e.has("break_atk")) {
    dmg *= 0.7;
    e.remove_status("break_atk");
  }
  const int64_t hurt = std::max<int64_t>(1, util::round_half_away(dmg));
  _hurt_player(hurt);
  // Out of 200 health, a wound of 50 shows as heavy and one of 40 does not.
  const bool heavy = static_cast<double>(hurt) >= 0.22 * static_cast<double>(_player.max_hp);
  _float(PLAYER, hurt, heavy ? FloatKind::heavy : FloatKind::normal);
  _sfx("hit");
  add_log(fmt("%s挥击，你受到 %d 点伤害。", e.name, hurt));
  // `mp_on_hit` is the chance; the gain itself is a flat 12.
  if (_passives.mp_on_hit > 0 && _dice.roll() < _passives.mp_on_hit) {
    _player.mp = std::min(_player.max_mp, _player.mp + 12);
    add_log("你以守元功化去劲力，内力回涨。");
  }
  _update_bars();
  // finish(false) may revive the player, so reaching 0 does not always end the fight.
  if (_player.hp <= 0) finish(false);
}

// The blow ignores defence, criticals and weakness. A win is not declared here; _move_done looks
// again afterwards.
void Fight::_assist() {
  const Assist a = _rules.companion_assist();
  if (a.dmg > 0) {
    const int ti = _first_alive();
    if (ti >= 0) {
      Fighter& t = _enemies[static_cast<size_t>(ti)];
      t.hp -= a.dmg;
      _update_bars();
      _float(ti, a.dmg, FloatKind::normal);
      add_log(fmt("%s「%s」补了一手，%s再受 %d 点伤。", a.name, a.art, t.name, a.dmg));
      _sfx("hit");
    }
  }
  if (a.heal > 0) {
    _player.hp = std::min(_player.max_hp, _player.hp + a.heal);
    _update_bars();
    _float(PLAYER, a.heal, FloatKind::heal);
    add_log(fmt("%s「%s」护住你，气血回了 %d 点。", a.name, a.art, a.heal));
  }
}

}  // namespace yc::rules
