#pragma once
// One fight on real-time speed bars, as a headless engine. The screen feeds it the frame's
// duration through `tick`; every pause of the fight (the foe's wind-up, the beat between hits,
// the wait before a result is handed over) runs on the engine's own clock, so tests step a
// whole fight without a window or a wall clock. The rules engine's side (derived statistics,
// the moves, the companion's help, the pay of a win, the revival pill) comes in through
// `FightRules`; randomness through `FightDice`; what the screen shows goes out through
// `FightEvents`. Fighters are held by index, and every pending step carries the token of the
// fight that scheduled it, so nothing of one fight ever acts on the next.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/json.h"

namespace yc {
namespace util {
class Rng;
}

namespace rules {

// What a move does beyond its raw damage, read once from its `fx` record.
struct MoveFx {
  int64_t hits = 1;
  bool aoe = false;
  double pierce = 0.0;
  double crit = 0.0;
  bool weaken = false;
  bool has_seal = false, has_stun = false, has_slow = false, has_break = false;
  double seal = 0.0, stun = 0.0, slow = 0.0, break_atk = 0.0;
  bool has_lifesteal = false, has_mp_gain = false;
  double lifesteal = 0.0;
  int64_t mp_gain = 0;
  bool parry = false;
  std::string dominant;
  std::vector<std::string> subs;
  std::vector<std::string> vemo;

  static MoveFx parse(const Json& fx);
};

// A move the player can play: a learned art (after its principle links), a custom art, the
// basic strike or the guard's counter.
struct Move {
  std::string id, name, label, chars;
  int64_t cost = 0;
  int64_t cd = 0;
  double coeff = 1.0;
  Json fx = Json::object();
  MoveFx f;

  // A move from an art row; `label` is what the log and the burst call it.
  static Move from_art(const Json& art, const std::string& label);
  // "平砍": 0.85 from its button, 1.0 when auto battle strikes.
  static Move basic(double coeff);
  Json to_json() const;
};

// One combatant of the fight.
struct Fighter {
  std::string name;
  int64_t hp = 0, max_hp = 1;
  int64_t atk = 10, def = 0, spd = 8;
  int64_t mp = 0, max_mp = 0;
  double bar = 0.0;
  // Status key to remaining count, in the order they were first put on.
  std::vector<std::pair<std::string, int64_t>> statuses;
  bool is_player = false;
  bool boss = false, poison = false;
  // The rest of the foe's record, as it was handed in.
  Json row = Json::object();

  static Fighter from_enemy(const Json& e);
  bool alive() const { return hp > 0; }
  bool has(std::string_view key) const;
  int64_t status(std::string_view key) const;
  // Puts a status on with a fresh count (a status already on keeps its place in the order).
  void set_status(std::string_view key, int64_t n);
  void remove_status(std::string_view key);
};

// The player's side of the rules, as the rules engine answers them.
struct FightPassives {
  int64_t mp_regen = 0, hp_regen = 0;
  double dmg_reduce = 0.0, mp_on_hit = 0.0;
  bool last_stand = false;
  std::map<std::string, double> art_bonus;
};

struct Assist {
  std::string name, art;
  int64_t dmg = 0, heal = 0;
};

class FightRules {
 public:
  virtual ~FightRules() = default;
  virtual std::string player_name() = 0;
  virtual int64_t hp() = 0;
  virtual int64_t mp() = 0;
  virtual int64_t max_hp() = 0;
  virtual int64_t max_mp() = 0;
  virtual int64_t atk() = 0;
  virtual int64_t def_val() = 0;
  virtual int64_t spd() = 0;
  virtual double dodge_pct() = 0;
  virtual int64_t level() = 0;
  virtual FightPassives passives() = 0;
  // The share that light arts add to a flight's chance.
  virtual double escape_bonus() { return 0.0; }
  // The learned outer arts, then the custom arts, each with its principle links.
  virtual std::vector<Move> moves() = 0;
  virtual Assist companion_assist() { return {}; }
  virtual void codex_note(std::string_view section, std::string_view id) {}
  virtual std::string zi_desc(std::string_view ch) { return {}; }
  virtual std::string fx_brief(const Json& fx) { return {}; }
  // The end of the fight: vitals back into the run, the pay of a win, the revival pill.
  virtual void write_vitals(int64_t hp, int64_t mp) = 0;
  virtual void on_win(const Json& ctx) = 0;
  virtual bool revive_ready() = 0;
  virtual int64_t pills() = 0;
  virtual void take_pill() = 0;
  virtual void clear_revive() = 0;
  virtual void set_run_hp(int64_t hp) = 0;
};

// Uniform draws in [0, 1); a chance c holds when the draw is below c.
class FightDice {
 public:
  virtual ~FightDice() = default;
  virtual double roll() = 0;
};

// Draws from the game's random engine.
class RngDice : public FightDice {
 public:
  explicit RngDice(util::Rng& rng) : _rng(rng) {}
  double roll() override;

 private:
  util::Rng& _rng;
};

enum class FloatKind { normal, crit, heavy, heal };
enum class HandOff { won, lost, fled, released };

// Who a floating number belongs to: an enemy's index, or PLAYER.
inline constexpr int PLAYER = -1;

class FightEvents {
 public:
  virtual ~FightEvents() = default;
  virtual void log(const std::string& line) {}
  // HP and MP changed (bars, numbers and status chips are due a redraw).
  virtual void bars() {}
  // The speed bars moved.
  virtual void speed() {}
  virtual void floated(int who, int64_t amount, FloatKind kind) {}
  virtual void burst(const std::string& label) {}
  virtual void sfx(std::string_view id) {}
  // The move, flee and meditate buttons are due a rebuild.
  virtual void actions() {}
  virtual void dying() {}
  virtual void handed_off(HandOff outcome) {}
};

class Fight {
 public:
  static constexpr int64_t MEDITATE_MAX = 2;
  static constexpr double MEDITATE_MP_PCT = 0.3;
  static constexpr double MEDITATE_HP_BASE = 0.15;
  static constexpr double MEDITATE_HP_CAP = 0.35;
  static constexpr double BAR_FULL = 1000.0;
  static constexpr double BAR_RATE = 50.0;
  static constexpr double WIND_UP = 0.4;
  static constexpr double HIT_PAUSE = 0.35;
  static constexpr double FLEE_HAND_OFF = 0.8;
  static constexpr double END_HAND_OFF = 1.4;
  static constexpr double WATCHDOG = 5.0;
  static constexpr const char* STALL_LINE = "（气机一滞，战况重新发动。）";

  Fight(FightRules& rules, FightDice& dice, FightEvents* events = nullptr);
  void set_events(FightEvents* e) { _ev = e ? e : &_silent; }

  // Sets a fight up from the foes' records (copied; the caller's list stays as it was) and its
  // context; anything pending from an earlier fight is dropped.
  void start(const Json& enemies, const Json& ctx);
  // Opens the fight once its view stands: the meditations, the first log line, buttons and bars.
  void open();
  // One frame of `dt` seconds: the engine's clock, the steps due, then the speed bars.
  void tick(double dt);
  // Whether ticking can still change anything (a running fight or a step waiting to run).
  bool needs_ticks() const { return (_active && !_ended) || !_waits.empty(); }

  // ---- the player's choices ----
  // A move button: plays the move only while the fight waits for a manual move.
  bool on_move(const Move& m);
  // Plays a move for the player; `done` runs once it and its after-steps are over.
  void do_move(const Move& m, std::function<void()> done = {});
  void toggle_auto();
  bool on_meditate();
  // One meditation; false (with its log line) when none is left or the inner force is short.
  bool meditate();
  bool on_flee();
  // The cancel action; true when it acted (a stuck fight released, a flight tried).
  bool on_cancel();
  // Whether the flee button acts now: the player's own turn, auto battle off, no roll under way.
  bool flee_open() const;
  // The fight's end, won or lost; nothing when it has ended already.
  void finish(bool won);
  // Stops the fight as a successful flight does (vitals written back, hp at least 1) without
  // reporting or paying anything afterwards.
  void end_as_flight();
  void check_dying();
  void add_log(const std::string& line);

  // ---- figures ----
  std::vector<Move> move_list() const { return _rules.moves(); }
  int64_t meditate_mp_cost() const;
  int64_t meditate_heal_amount() const;
  double flee_chance() const;
  bool can_flee() const { return _can_flee; }
  // Whether a listed move's button would act now (inner force, cooldown, the player's turn).
  bool move_ready(const Move& m) const;
  bool manual_turn() const { return _busy && _awaiting && !_auto && !_ended; }

  // ---- state ----
  const Json& ctx() const { return _ctx; }
  Fighter& player() { return _player; }
  const Fighter& player() const { return _player; }
  std::vector<Fighter>& enemies() { return _enemies; }
  const std::vector<Fighter>& enemies() const { return _enemies; }
  bool active() const { return _active; }
  bool ended() const { return _ended; }
  bool busy() const { return _busy; }
  bool awaiting_player() const { return _awaiting; }
  bool auto_on() const { return _auto; }
  bool fleeing() const { return _fleeing; }
  int64_t turn_count() const { return _turn_count; }
  const std::map<std::string, int64_t>& cd() const { return _cd; }
  bool player_parry() const { return _parry; }
  double busy_guard() const { return _watchdog; }
  int64_t meditate_left() const { return _meditate_left; }
  bool dying_shown() const { return _dying_shown; }
  // Lets the near-death cue be shown again (the self-check probes it twice in one fight).
  void set_dying_shown(bool shown) { _dying_shown = shown; }
  const std::vector<std::string>& log() const { return _log; }
  double now() const { return _now; }
  uint64_t token() const { return _token; }
  // Direct settings for the self-check and the tests.
  void set_active(bool on) { _active = on; }
  void set_ended(bool on) { _ended = on; }
  void set_busy(bool on) { _busy = on; }
  void set_auto(bool on) { _auto = on; }
  void set_fleeing(bool on) { _fleeing = on; }

 private:
  struct Wait {
    double due;
    uint64_t seq;
    uint64_t token;
    std::function<void()> fn;
  };
  struct Play;

  void _after(double seconds, std::function<void()> fn);
  void _run_due();
  void _clock(double dt);
  int _first_alive() const;
  bool _any_alive() const { return _first_alive() >= 0; }
  void _update_bars();
  void _float(int who, int64_t amount, FloatKind kind);
  void _sfx(std::string_view id) { _ev->sfx(id); }

  void _player_turn();
  void _enemy_turn(int i);
  void _enemy_after_wind_up(int i);
  // Turn-start statuses; false when the fight ended there.
  bool _turn_statuses(Fighter& f);
  void _tick_cooldowns();
  void _hurt_player(int64_t dmg);

  void _narrate(const Move& m);
  void _hit_step(const std::shared_ptr<Play>& p);
  void _after_hit(const std::shared_ptr<Play>& p, int t, int64_t dmg);
  void _move_done(const std::shared_ptr<Play>& p);
  int64_t _deal_damage(const Move& m, double bonus, Fighter& t, int hit, int who);
  void _hit_effects(const Move& m, Fighter& t);
  void _enemy_strike(int i);
  void _assist();
  double _char_bonus(const Move& m) const;

  void _auto_act();
  void _roll_flight();
  void _flee_success();
  void _release();

  FightRules& _rules;
  FightDice& _dice;
  FightEvents _silent;
  FightEvents* _ev;

  Json _ctx = Json::object();
  Fighter _player;
  std::vector<Fighter> _enemies;
  bool _can_flee = true;
  bool _active = false, _ended = false, _busy = false, _awaiting = false;
  bool _auto = false, _fleeing = false, _parry = false, _dying_shown = false;
  bool _last_stand_used = false;
  int64_t _turn_count = 0;
  int64_t _flee_turn = -1;
  int64_t _meditate_left = MEDITATE_MAX;
  std::map<std::string, int64_t> _cd;
  double _watchdog = 0.0;
  FightPassives _passives;
  std::vector<std::string> _log;

  double _now = 0.0;
  uint64_t _token = 0;
  uint64_t _seq = 0;
  std::vector<Wait> _waits;
};

}  // namespace rules
}  // namespace yc
