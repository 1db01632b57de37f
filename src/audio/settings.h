#pragma once
// The player's preferences: saved with the run and copied to the sound settings file.
// Only the five known keys are ever taken in, each only with the kind of its default.
#include "util/json.h"

namespace yc {

// {"theme": "shuimo", "music": 0.7, "sfx": 0.7, "ambient": 0.7, "muted": false}
Json default_settings();
bool is_theme_id(std::string_view id);
// Copies into `settings` every key of `incoming` that `settings` already holds and that is
// valid: volumes numbers clamped to 0..1, `muted` a boolean, `theme` one of the four themes.
// Returns the number of keys taken.
int merge_settings(Json& settings, const Json& incoming);

}  // namespace yc
