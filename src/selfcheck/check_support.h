#pragma once
// Small helpers that the play checks share: reading and writing single run fields the way the
// checks stage their cases, and the guard that keeps file damage inside the scratch folder.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

#include "util/json.h"

namespace yc {
class Data;
class GameState;
}  // namespace yc

namespace yc::selfcheck {

// True when the data folder in use is a folder of its own, not the player's: checks that
// damage or remove files run only then.
bool in_scratch_folder();
// Writes the bytes over the file as they are (no temporary file, no backup); false when the
// file cannot be opened for writing.
bool write_plain(const QString& path, const QByteArray& bytes);

// A field of the run's player map, and writing one.
const Json& player_field(const GameState& game, std::string_view key);
void set_player_field(GameState& game, std::string_view key, Json value);
// A top-level field of the run, written as a check stages a case.
void set_run_field(GameState& game, std::string_view key, Json value);
void set_flag(GameState& game, std::string_view name, Json value);

// Whether some shop lists the item among its goods.
bool sold_in_a_shop(const Data& d, std::string_view item_id);
// An item's name, or its id when the row has none.
std::string item_name_or_id(const Data& d, std::string_view item_id);
// Element i of a list entry (an effect, a material pair), or null.
const Json& entry_at(const Json& entry, size_t i);

// The packaged source text of one of the program's modules by its name ("main",
// "services/GameState", "screens/title_screen" ...); "" when the program packs no such module.
std::string read_src(std::string_view module);

}  // namespace yc::selfcheck
