#pragma once
// The checks of the chronicle layer: the echo and verdict tables against the map and against
// the flag values the game can write, the chronicle's record, and the clue case and retold
// tales played headlessly. Both return their findings in order and print nothing.
#include <functional>
#include <string>
#include <string_view>

#include "selfcheck/selfcheck_modes.h"

namespace yc {
class GameState;
}

namespace yc::selfcheck {

// The two source texts the flag-value probes search, each read when asked: the catalogue's
// (its packaged tables) and the rules engine's (its packaged code). "" when not packaged.
struct SourceTexts {
  std::function<std::string()> data;
  std::function<std::string()> code;
};
// The texts of this build: every packaged table under ":/data/" in name order, and the
// packaged source text of the module services/GameState.
SourceTexts packaged_texts();

// A flag entry of `flag` in the catalogue's text: `"flag", "F"` (blanks around the comma).
bool flag_entry_in(std::string_view text, std::string_view flag);
// A flag entry of `flag` with the text value `value`: `"flag", "F", "V"`.
bool flag_value_in(std::string_view text, std::string_view flag, std::string_view value);
// A write of the text value to the flag in the rules engine's text, in one of the forms the
// flag audit knows (`flags["F"] = "V"`, `set_flag("F", "V")` ...).
bool flag_write_in(std::string_view text, std::string_view flag, std::string_view value);
// The probes on the live texts, reading them at every call.
bool flag_in_data(const SourceTexts& src, std::string_view flag, std::string_view value);
bool flag_in_code(const SourceTexts& src, std::string_view flag, std::string_view value);

// The echo and verdict tables, the chronicle's empty start, de-duplication and cap, world
// shifts, the echo told on entering 江南, the bond entry, action-point prices and the mute
// setting's round trip through the sound settings file (by the run's sound service). Leaves
// the run 剧情 (tutorial done) in memory and the settings' `muted` as it found it.
Findings check_chronicle(GameState& game, const SourceTexts& src);

// The clue table and the case tables, the retold blocks against the values their outcome flag
// can take, the tale events, then the case and the tales played. Leaves the run 现场自检 in
// memory: c3 "join", l_end "burn", no j_end, baiju_ready 1, at the inn at midnight.
Findings check_chain(GameState& game, const SourceTexts& src);

}  // namespace yc::selfcheck
