#pragma once
// Levels along the experience curve under the cap of the cultivation realm, the realm factors
// that multiply the base figures, and the breakthrough: its status, the inner-demon trial and
// the completion of a won trial.
#include <cstdint>
#include <string>
#include <string_view>

#include "rules/run.h"
#include "util/json.h"

namespace yc::rules {

// Experience that fills level `level`: 60 + 30n + 4n² with n = level - 1 (at least 0).
int64_t exp_to_fill(int64_t level);

int64_t level(const Json& state);
int64_t exp(const Json& state);
int64_t exp_next(const Json& state);

int64_t realm_of_level(const Data& data, int64_t lv);
// The larger of the stored realm and the realm the level implies, within the table.
int64_t realm_idx(const Json& state, const Data& data);
const Json& realm(const Json& state, const Data& data);
const Json& realm_next(const Json& state, const Data& data);
std::string realm_name(const Json& state, const Data& data);
int64_t realm_cap(const Json& state, const Data& data);
// The product of (1 + bonus of `kind`) over the realms up to the current one.
double realm_bonus(const Json& state, const Data& data, std::string_view kind);

Json realm_progress(const Json& state, const Data& data);
Json can_break_through(const Json& state, const Data& data);

// Adds experience (raised by the home's bonus; never below zero in all) and levels up while
// the realm's cap allows.
void gain_exp(Run& run, int64_t n);

Json start_breakthrough(Run& run);
// The inner demon of the trial, built from the player's figures at the moment of the call.
Json mirror_enemy(const Json& state, const Data& data, const PassiveSources& src);
void complete_breakthrough(Run& run);
// The victory settlement of a won trial: the realm rises, then banked experience fills levels.
void breakthrough_won(Run& run);

}  // namespace yc::rules
