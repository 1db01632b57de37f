#pragma once
// The daily rhythm of a run: activity counters, the tasks drawn for each UTC day and paid as
// soon as their counter has moved far enough, achievements kept in the profile and paid into
// the run that first meets them, the sign-in and idle rewards, and secluded training. Their
// records are the run's `counters` and `daily` maps.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/game_state_topic.h"

namespace yc::topic {

class Daily : public Topic {
 public:
  Daily(GameState& game, Json& run) : Topic(game, run) {}

  void track(std::string_view kind, int64_t n = 1);
  void track_max(std::string_view kind, int64_t n);
  int64_t counter(std::string_view kind) const;
  void daily_ensure();
  Json daily_list();
  int64_t daily_done_count();
  void daily_progress(std::string_view kind);
  void grant_daily(const Json& row);
  std::string daily_tip();
  int64_t seclude_cost() const;
  OpResult seclude();
  int64_t achv_progress(const Json& a) const;
  bool achv_met(const Json& a) const;
  void achv_check();
  void grant_achv(const Json& a);
  void grant_signin(const Json& row);
  // The idle popup's claim: pays `exp` and `money` (a negative figure as none) through
  // `grant_idle`, autosaves with the tag "挂机" and answers what was paid after the home's
  // bonus (experience, money); pays nothing without a run.
  std::pair<int64_t, int64_t> grant_idle_claim(int64_t exp, int64_t money);
  // Pays an idle reward, writing the figures raised by the home back into `p`.
  void grant_idle(Json& p);
};

}  // namespace yc::topic
