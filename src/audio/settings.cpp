/*
 * Supplies the starting preferences and filters outside JSON into an existing map, so that a value
 * of the wrong kind never replaces one already held.
 */
#include "audio/settings.h"

#include <algorithm>

namespace yc {

Json default_settings() {
  Json s = Json::object();
  s["theme"] = "shuimo";
  s["music"] = 0.7;
  s["sfx"] = 0.7;
  s["ambient"] = 0.7;
  s["muted"] = false;
  return s;
}

bool is_theme_id(std::string_view id) { return id == "shuimo" || id == "zhujian" || id == "yexing" || id == "zhusha"; }

int merge_settings(Json& settings, const Json& incoming) {
  if (!settings.is_object() || !incoming.is_object()) return 0;
  int taken = 0;
  for (auto it = incoming.begin(); it != incoming.end(); ++it) {
    const std::string& k = it.key();
    const Json& v = it.value();
    // A known key that `settings` lacks is skipped too, so a merge never adds keys.
    if (!settings.contains(k)) continue;
    if (k == "theme") {
      if (!v.is_string() || !is_theme_id(v.get<std::string>())) continue;
      settings[k] = v;
    } else if (k == "muted") {
      if (!v.is_boolean()) continue;
      settings[k] = v;
    } else if (k == "music" || k == "sfx" || k == "ambient") {
      if (!v.is_number()) continue;
      double d = v.get<double>();
      // Clamp would return NaN unchanged; skipping it keeps the old level.
      if (d != d) continue;  // NaN
      // An integer 3 is stored as 1.0.
      settings[k] = std::clamp(d, 0.0, 1.0);
    } else {
      continue;
    }
    ++taken;
  }
  return taken;
}

}  // namespace yc
