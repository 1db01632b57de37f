#pragma once
// Saving and loading: where the save files lie, and the keys a read run may hold beyond the
// schema.
#include <QString>

#include <string>

#include "game/game_state_topic.h"

namespace yc::topic {

class Save : public Topic {
 public:
  Save(GameState& game, Json& run) : Topic(game, run) {}

  // The path of a save file (GameState::SAVE_PATH, SAVE_BAK …) in the data folder.
  static QString save_file(const char* name);
  // Keys that operations add to a run when first needed; a save may hold them though the
  // schema leaves them out.
  static bool is_late_key(const std::string& key);
};

}  // namespace yc::topic
