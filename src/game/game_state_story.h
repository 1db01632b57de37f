#pragma once
// The run's memory: the log's recent lines, the chronicle, the world standings, clues and the
// case they close, retellings, echoes and bonds. The rules live in rules/story_memory; this topic
// runs them over the run (`log`, `chronicle`, `world`, `world_base`, `clues` and the flags).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state_topic.h"

namespace yc::topic {

class Story : public Topic {
 public:
  Story(GameState& game, Json& run) : Topic(game, run) {}

  std::vector<std::string> recent_log(int64_t n = 8) const;
  void chron_add(std::string_view kind, std::string_view title, std::string_view text);
  Json chron_list(std::string_view kind = "", size_t most = SIZE_MAX) const;
  int64_t chron_count(std::string_view kind = "") const;
  static std::string chron_kind_name(std::string_view kind);
  int64_t world(std::string_view key) const;
  void set_world(std::string_view key, int64_t value);
  static std::string world_name(std::string_view key);
  int64_t world_base(std::string_view key);
  int64_t world_delta(std::string_view key);
  std::string world_band(std::string_view key) const;
  std::vector<std::string> clues_got() const;
  int64_t clues_count() const;
  bool clue_got(std::string_view clue_id) const;
  void case_check();
  Json retold_latest() const;
  void echoes_check();
  void bonds_check();
  // What the talk panel shows of a person's secret: the secret itself once favour is high enough
  // (and it goes into the chronicle), hearsay once they are met and rumours run, else "".
  std::string hear_secret(const Json& npc);
};

}  // namespace yc::topic
