#pragma once
// Action points and the world clock: prices and payment with the reserve, regeneration from
// the run's time stamp with the daily bonuses, the phases, days, weather and solar terms that
// spent points pass, the price of fights, and the small map actions that live with them
// (gathering rumours, meditating, the sect's daily welfare).
#include <cstdint>
#include <string>
#include <string_view>

#include "rules/op_result.h"
#include "rules/run.h"
#include "util/json.h"

namespace yc::rules {

// The pacing constants of `AP`, with their shipped values where the table lacks a key.
struct ApRules {
  int64_t start = 30, cap = 60, per_min = 20, offline_hours = 20, reserve_cap = 30;
  int64_t early_days = 3, early_daily = 20, login_daily = 10;
  int64_t level_up = 10, realm_break = 20, sect_welfare = 10;
  int64_t step_seconds() const { return per_min * 60; }
};
ApRules ap_rules(const Data& data);

int64_t ap(const Json& state);
int64_t ap_reserve(const Json& state);
int64_t ap_max(const Data& data);

double ap_discount(const Json& state);
int64_t ap_price(const Json& state, const Data& data, std::string_view action);
bool ap_use_reserve(const Data& data, std::string_view action);
bool ap_can(const Json& state, const Data& data, std::string_view action);
bool ap_ok(const Json& state, int64_t n);

bool ap_pay(Run& run, std::string_view action);
void spend_ap(Run& run, int64_t n);
// Adds points to the pool, the overflow to the reserve; answers the points added to the pool.
int64_t ap_gain(Run& run, int64_t n, std::string_view why = "");
// Regeneration up to `now` (Unix seconds) and the first-refresh bonuses of the day `today`.
void refresh_ap(Run& run, int64_t now, std::string_view today);
int64_t ap_next_minutes(const Json& state, const Data& data, int64_t now);
bool early_days(const Json& state, const Data& data, std::string_view today);
std::string ap_hint(const Json& state, const Data& data, int64_t now);

int64_t combat_price(const Json& state, const Data& data, const Json& ctx, std::string_view enemy_id = "");
bool pay_combat(Run& run, const Json& ctx, std::string_view enemy_id = "");

Json rumor(Run& run, int64_t now);
Json sect_welfare(Run& run, std::string_view today);
Json meditate(Run& run, int64_t now);

std::string phase_next(std::string_view phase);
// The weather whose running weight first exceeds `r` (0 <= r < weather_weight_total(term)).
std::string weather_for_roll(int64_t r, std::string_view term);
int64_t weather_weight_total(std::string_view term);
void roll_weather(Run& run);
void update_term(Run& run);
// Phases passed by points spent from the pool: every return to "day" starts a new day.
void pass_phases(Run& run, int64_t points);

std::string weather_name(const Json& state, const Data& data);
std::string term_name(const Json& state, const Data& data);
std::string phase_name(const Json& state, const Data& data);

}  // namespace yc::rules
