#pragma once
// Quests: the run's records, the lists the screens show, and the upkeep that moves them on. Their
// records are the run's `quests` and `quest_credit` maps and the mirror flags `qstage_`/`qdone_`.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state_topic.h"

namespace yc::topic {

class Quests : public Topic {
  // An action's upkeep credits its reports and ticks once, at its end.
  friend class Actions;

 public:
  Quests(GameState& game, Json& run) : Topic(game, run) {}

  // True while quests are being updated; reports and upkeep that arrive meanwhile return at once.
  bool is_quest_busy() const { return quest_busy; }
  void set_quest_busy(bool busy) { quest_busy = busy; }
  // The record {stage, done} of a taken quest, or an empty map.
  Json quest_rec(std::string_view quest_id) const;
  bool quest_taken(std::string_view quest_id) const;
  bool quest_done(std::string_view quest_id) const;
  int64_t quest_stage(std::string_view quest_id) const;
  // Whether a stage's objective holds already: its flag is set, the player stands at its place,
  // or it was reported before (never for the target "" or "any").
  bool quest_stage_met(const Json& stage) const;
  // Whether an objective was reported before (never for the target "" or "any").
  bool obj_credited(std::string_view kind, std::string_view target) const;
  // One summary per catalogue quest, in table order, with the hints of its current stage.
  Json quest_list() const;
  Json quest_active_list() const;
  Json quest_track() const;
  // The main-line step still open, nearest first: the first taken, unfinished main quest of
  // the player's region as "name：hint", else the step that opens the region's story, else the
  // first such quest of any region ("" when none).
  std::string main_line_step() const;
  std::vector<std::string> quest_target_nodes() const;
  bool quest_accept(std::string_view quest_id, bool silent = false);
  void quest_advance(std::string_view quest_id);
  void quest_check(std::string_view kind, std::string_view target);
  void quest_tick();
  void set_tracked(std::string_view quest_id);

 private:
  void _quest_credit(std::string_view kind, std::string_view target);
  void _quest_tick_now();
  // A taken quest of the catalogue is still open; a quest row's `need` holds (or, without one, its `auto`).
  bool _quest_open() const;
  bool _quest_need_ok(const Json& row) const;

  bool quest_busy = false;
};

}  // namespace yc::topic
