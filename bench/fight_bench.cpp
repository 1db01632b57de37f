// Cost of one frame of the fight engine: five foes carrying every status, auto battle striking
// all of them with a move of every effect, the companion helping after each move.
#include <benchmark/benchmark.h>

#include "rules/fight.h"
#include "util/rng.h"

namespace {

using yc::Json;
using namespace yc::rules;

// Answers the engine's questions with constants instead of a live run, so the ticks touch no save
// or catalogue. The player's billion hit points and the foes' million million let one fight
// outlast a very large number of frames.
class BenchRules : public FightRules {
 public:
  std::string player_name() override { return "沈砚"; }
  int64_t hp() override { return 1'000'000'000; }
  int64_t mp() override { return 1'000'000; }
  int64_t max_hp() override { return 1'000'000'000; }
  int64_t max_mp() override { return 1'000'000; }
  int64_t atk() override { return 40; }
  int64_t def_val() override { return 12; }
  int64_t spd() override { return 14; }
  double dodge_pct() override { return 0.1; }
  int64_t level() override { return 12; }
  FightPassives passives() override {
    FightPassives p;
    p.mp_regen = 4;
    p.hp_regen = 6;
    p.dmg_reduce = 0.1;
    p.mp_on_hit = 0.2;
    return p;
  }
  std::vector<Move> moves() override {
    // One table holds all the effects, so a single move exercises the area, multi-hit, status,
    // drain and regain paths together.
    const Json fx = {{"aoe", true},      {"hits", 2},    {"pierce", 0.2},   {"crit", 0.1},
                     {"weaken", 0.25},   {"seal", 0.3},  {"stun", 0.2},     {"break_atk", 0.3},
                     {"lifesteal", 0.1}, {"mp_gain", 2}, {"vemo", {"乘势"}}};
    return {Move::from_art(Json{{"id", "wan"},
                                {"name", "万剑归宗"},
                                {"chars", "刺爆引绕"},
                                {"cost", 10},
                                {"cd", 0},
                                {"coeff", 2.2},
                                {"fx", fx}},
                           "万剑归宗")};
  }
  Assist companion_assist() override { return {"阿乔", "飞针", 5, 3}; }
  // The engine's reports back to a run end here: vitals, wins and pills change nothing, so hp()
  // and mp() keep returning the same numbers.
  void write_vitals(int64_t, int64_t) override {}
  void on_win(const Json&) override {}
  bool revive_ready() override { return false; }
  int64_t pills() override { return 0; }
  void take_pill() override {}
  void clear_revive() override {}
  void set_run_hp(int64_t) override {}
};

void BM_FightTick(benchmark::State& st) {
  BenchRules rules;
  // A fixed seed gives the dice the same sequence in each run, which keeps timings comparable.
  yc::util::Rng rng(20240601);
  RngDice dice(rng);
  Fight fight(rules, dice);
  Json foes = Json::array();
  // Speeds run from 9 to 13, all below the player's 14; foe 0 is the boss and foe 1 carries the
  // poison flag.
  for (int i = 0; i < 5; ++i)
    foes.push_back(Json{{"name", "影卫"},
                        {"hp", 1'000'000'000'000LL},
                        {"atk", 30},
                        {"def", 8},
                        {"spd", 9 + i},
                        {"boss", i == 0},
                        {"poison", i == 1}});
  fight.start(foes, Json{{"type", "event"}});
  fight.open();
  // Counts that never run out keep every status on for the whole run.
  const int64_t lasting = 1'000'000'000;
  // Needs the foes that start() was given, so it comes after it.
  for (Fighter& f : fight.enemies())
    for (const char* key : {"weaken", "seal", "stun", "poison", "break_atk", "inner"}) f.set_status(key, lasting);
  // This flips a state rather than setting it: a second call would undo it.
  fight.toggle_auto();
  for (auto _ : st) {
    // A fixed step makes sixty iterations one second of fight time, however long they really take.
    fight.tick(1.0 / 60.0);
    benchmark::ClobberMemory();
  }
  // A total over all iterations, not a rate, so it grows with the iteration count.
  st.counters["turns"] = static_cast<double>(fight.turn_count());
}
BENCHMARK(BM_FightTick);

}  // namespace
