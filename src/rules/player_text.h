#pragma once
// The texts a player gives the run (the hero's name, the names of the arts they create): how
// long the forms let them be, and holding a text read back from a file to that length.
#include <cstddef>
#include <string>

#include "util/json.h"

namespace yc::rules {

// The longest hero's name the new-game form takes, in characters.
inline constexpr size_t HERO_NAME_CHARS = 8;
// The longest name the art-creation panel takes, in characters.
inline constexpr size_t ART_NAME_CHARS = 10;

// Drops the control characters of `text` (NUL, BEL, ESC …) and cuts it to at most
// `max_code_points` code points, between two user-perceived characters (never inside an emoji
// sequence). True when it changed anything.
bool hold_player_text(std::string& text, size_t max_code_points);

// Holds the hero's name and every created art's name of a run read from a file to what the
// forms allow, with a "[SAVE]" line for each one cut. True when any was cut.
bool hold_run_texts(Json& run);

}  // namespace yc::rules
