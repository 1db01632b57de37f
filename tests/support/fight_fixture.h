#pragma once
// A fight over scripted rules: the player's figures set by the test, a dice that hands out the
// draws it is given (then a quiet default that triggers nothing), and a record of everything
// the fight shows and hands over.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <tuple>
#include <vector>

#include "rules/fight.h"

namespace yc::test {

class ScriptedDice : public rules::FightDice {
 public:
  std::deque<double> q;
  // A draw of 0.99: no critical hit, no dodge, no effect, the spread near its top.
  double fallback = 0.99;
  int drawn = 0;
  double roll() override {
    ++drawn;
    if (q.empty()) return fallback;
    const double v = q.front();
    q.pop_front();
    return v;
  }
  void script(std::initializer_list<double> v) { q.assign(v.begin(), v.end()); }
};

class ScriptedRules : public rules::FightRules {
 public:
  std::string name = "沈砚";
  int64_t hp_ = 200, mp_ = 100, max_hp_ = 200, max_mp_ = 100;
  int64_t atk_ = 20, def_ = 6, spd_ = 10, level_ = 3;
  double dodge_ = 0.05, escape_ = 0.0;
  rules::FightPassives pas;
  std::vector<rules::Move> mv;
  rules::Assist assist;

  // What the fight did to the run.
  int64_t run_hp = -1, run_mp = -1;
  int wins = 0;
  bool revive = false;
  int64_t pill = 0;
  std::vector<std::string> codex;

  std::string player_name() override { return name; }
  int64_t hp() override { return hp_; }
  int64_t mp() override { return mp_; }
  int64_t max_hp() override { return max_hp_; }
  int64_t max_mp() override { return max_mp_; }
  int64_t atk() override { return atk_; }
  int64_t def_val() override { return def_; }
  int64_t spd() override { return spd_; }
  double dodge_pct() override { return dodge_; }
  int64_t level() override { return level_; }
  rules::FightPassives passives() override { return pas; }
  double escape_bonus() override { return escape_; }
  std::vector<rules::Move> moves() override { return mv; }
  rules::Assist companion_assist() override { return assist; }
  void codex_note(std::string_view section, std::string_view id) override {
    codex.push_back(std::string(section) + ":" + std::string(id));
  }
  std::string zi_desc(std::string_view ch) override { return ch == "劈" ? "破甲" : "连击"; }
  std::string fx_brief(const Json& fx) override { return fx.contains("hits") ? "连击" : ""; }
  void write_vitals(int64_t hp, int64_t mp) override {
    run_hp = hp;
    run_mp = mp;
  }
  void on_win(const Json&) override { ++wins; }
  bool revive_ready() override { return revive; }
  int64_t pills() override { return pill; }
  void take_pill() override { --pill; }
  void clear_revive() override { revive = false; }
  void set_run_hp(int64_t hp) override { run_hp = hp; }
};

class FightRecord : public rules::FightEvents {
 public:
  std::vector<std::tuple<int, int64_t, rules::FloatKind>> floats;
  std::vector<rules::HandOff> handed;
  std::vector<std::string> sounds, bursts;
  int dying_cues = 0;
  void floated(int who, int64_t amount, rules::FloatKind kind) override { floats.emplace_back(who, amount, kind); }
  void burst(const std::string& label) override { bursts.push_back(label); }
  void sfx(std::string_view id) override { sounds.emplace_back(id); }
  void dying() override { ++dying_cues; }
  void handed_off(rules::HandOff h) override { handed.push_back(h); }
};

// A foe's record as the rules engine hands it over.
inline Json foe(const char* name, int64_t hp, int64_t atk = 12, int64_t def = 3, int64_t spd = 10) {
  return Json{{"name", name}, {"hp", hp}, {"max_hp", hp}, {"atk", atk}, {"def", def}, {"spd", spd}};
}

// A move from a few figures and an effect record.
inline rules::Move move(const char* id, double coeff, Json fx = Json::object(), int64_t cost = 0, int64_t cd = 0,
                        const char* chars = "") {
  return rules::Move::from_art(
      Json{{"id", id}, {"name", id}, {"chars", chars}, {"cost", cost}, {"cd", cd}, {"coeff", coeff}, {"fx", fx}}, id);
}

class FightWorld : public ::testing::Test {
 protected:
  ScriptedRules rules;
  ScriptedDice dice;
  FightRecord rec;
  rules::Fight fight{rules, dice, &rec};

  void begin(const Json& enemies, const Json& ctx = Json{{"type", "event"}}) {
    fight.start(enemies, ctx);
    fight.open();
  }
  // Steps the clock in frames of `dt` until `done` holds or `seconds` have passed.
  template <typename Pred>
  bool run_until(Pred done, double seconds = 60.0, double dt = 1.0 / 60.0) {
    for (double t = 0; t < seconds; t += dt) {
      if (done()) return true;
      fight.tick(dt);
    }
    return done();
  }
  // Runs the clock until the player's own turn waits for a move.
  bool to_player_turn(double seconds = 30.0) {
    return run_until([this] { return fight.manual_turn(); }, seconds);
  }
  bool logged(const std::string& line) const {
    for (const std::string& l : fight.log())
      if (l == line) return true;
    return false;
  }
  int count_logged(const std::string& line) const {
    int n = 0;
    for (const std::string& l : fight.log()) n += l == line;
    return n;
  }
  rules::Fighter& enemy(size_t i = 0) { return fight.enemies()[i]; }
};

}  // namespace yc::test
