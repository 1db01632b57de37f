#pragma once
// The base of GameState's topics. A topic owns the rules of its slice of the one run state
// (`GameState`'s `state`), and reaches the run, the catalogue and the other topics through the
// facade that owns it. What a topic holds itself is never saved: caches, and marks of the
// session, such as the save's marks, the action under way, the quests' guard against nested
// ticks, the events played today and the start of a journey.
#include <string>
#include <string_view>

#include "rules/op_result.h"
#include "util/json.h"

namespace yc {

class Data;
class GameState;

namespace rules {
struct Run;
struct PassiveSources;
}  // namespace rules

namespace topic {

class Topic {
 public:
  Topic(const Topic&) = delete;
  Topic& operator=(const Topic&) = delete;

 protected:
  Topic(GameState& game, Json& run);
  ~Topic() = default;

  Json& state() { return _run; }
  const Json& state() const { return _run; }
  bool has_run() const { return _run.is_object() && !_run.empty(); }
  void toast(std::string_view text, std::string_view kind);
  // The facade's `changed`: one for a whole player action, however many topics it moves.
  void changed();
  // True while a player action runs; its upkeep comes once, as it ends.
  bool in_action() const;
  // The rules' context over the facade's run, catalogue, engine and notifications.
  rules::Run rules_run();
  // What the active companion, the lodgers at home and the spirit pet add to the passives.
  rules::PassiveSources passive_sources() const;
  // The close of a companion, home or pet action: its log line, an "ok" toast, `changed`, the
  // achievements where they may have moved, and the full save.
  void side_done(const std::string& line, const std::string& toast_text, bool achievements = true);
  // Pays a cost {money, mat, n}; the refusal when money or material falls short, else an empty map.
  OpResult pay_cost(const Json& cost);

  GameState& _game;
  const Data& _data;

 private:
  Json& _run;
};

}  // namespace topic
}  // namespace yc
