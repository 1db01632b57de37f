#pragma once
// The rules operations the root view calls on the player's behalf, gathered in one place. Each
// member starts with the least body that keeps a run sound, reading and writing through the
// rules engine; the topic's own operation takes its place as it lands, and tests put in
// recorders.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "util/json.h"

namespace yc {

class GameState;

struct ShellRules {
  // Quest progress: report what the player did (kind "tab", "overlay", "event", "talk"), then upkeep.
  std::function<void(const std::string& kind, const std::string& id)> quest_check;
  std::function<void()> quest_tick;
  // Settles a knock-out left pending by an event.
  std::function<void()> resolve_downed;
  // The price of leaving a fight: one action point, a little fame, a log line.
  std::function<void()> on_flee_cost;
  std::function<int64_t()> max_hp;
  std::function<int64_t()> max_mp;
  std::function<int64_t()> ap;
  std::function<int64_t()> ap_max;
  std::function<int64_t()> ap_reserve;
  // Tutorial: the current step (0..5), whether it is done, and moving it on.
  std::function<int()> tutorial_current;
  std::function<bool()> tutorial_done;
  std::function<void()> advance_tutorial;
  std::function<void()> skip_tutorial;
  // Opens the first eligible event at a place; false when none opened.
  std::function<bool(const std::string& node)> try_auto_event;
  std::function<int64_t(const std::string& npc)> favor;
  std::function<bool(const std::string& npc)> npc_known;
  std::function<void(const std::string& kind, const std::string& title, const std::string& text)> chron_add;
  // Pays idle training into the run; answers what was granted (experience, money).
  std::function<std::pair<int64_t, int64_t>(int64_t exp, int64_t money)> grant_idle;
  std::function<void(const std::string& name, const std::string& origin)> new_game_plus;
  // Upkeep when the application comes back from the background.
  std::function<void()> refresh_ap;
  std::function<void()> daily_ensure;
};

// The rules as the rules engine offers them today.
ShellRules default_shell_rules(GameState& game);

}  // namespace yc
