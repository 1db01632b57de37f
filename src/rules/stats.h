#pragma once
// The player's fighting figures, computed afresh on every request from the level, the realm
// factors, the equipment and the passive bonuses; and the vitals: money within its ceiling,
// HP and MP, the knock-out that waits when HP reaches 0 outside a fight, and fleeing's price.
#include <cstdint>
#include <map>
#include <string>

#include "rules/run.h"
#include "util/json.h"

namespace yc::rules {

inline constexpr int64_t MONEY_MAX = 99999999;
// Bound of every other count the rules keep (experience, contribution, tallies …): far above any
// run and far from overflow. A read run is held to it too, so what the rules write always loads.
inline constexpr int64_t COUNT_MAX = 1'000'000'000'000;

// The sum of passive bonuses from arts, custom arts, equipment, companion, lodgers and pet.
struct Passives {
  int64_t mp_regen = 0;
  int64_t hp_regen = 0;
  double atk_pct = 0.0;
  double dmg_reduce = 0.0;
  double mp_max = 0.0;
  double spd_pct = 0.0;
  double dodge = 0.0;
  int64_t travel = 0;
  double mp_on_hit = 0.0;
  bool last_stand = false;
  std::map<std::string, double> art_bonus;

  Json to_json() const;
};

Passives passives(const Json& state, const Data& data, const PassiveSources& src);
Passives passives(const Run& run);

// The travel total of the known arts as a saving (the negated sum of their `travel`, at least 0),
// as the character page shows it; a journey's price does not read it.
int64_t art_travel_saving(const Json& state, const Data& data);

int64_t max_hp(const Json& state, const Data& data);
int64_t max_mp(const Json& state, const Data& data, const Passives& p);
int64_t max_mp(const Run& run);
int64_t atk(const Json& state, const Data& data, const Passives& p);
int64_t def_val(const Json& state, const Data& data);
int64_t spd(const Json& state, const Passives& p);
double dodge_pct(const Json& state, const Passives& p);

int64_t hp(const Json& state);
int64_t mp(const Json& state);
int64_t player_money(const Json& state);

void add_money(Json& state, int64_t n);
void restore_hp(Run& run, int64_t n);
void restore_mp(Run& run, int64_t n);
void heal_pct(Run& run, double pct);
void clamp_vitals(Run& run);
bool is_downed(const Run& run);
bool resolve_downed(Run& run);
void on_flee_cost(Run& run);

}  // namespace yc::rules
