/*
 * Gives the checks direct access to a run's state, simple catalogue lookups, packed source texts
 * and raw file writes. The setters change the given game in place, so a check that needs the old
 * state must keep it itself. in_scratch_folder only answers a question; write_plain does not
 * consult it, so callers have to ask first.
 */
#include "selfcheck/check_support.h"

#include <QFile>
#include <QFileInfo>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "rules/run.h"
#include "util/paths.h"

namespace yc::selfcheck {

bool in_scratch_folder() {
  const QString dir = util::data_dir(), player = util::player_data_dir();
  if (dir.isEmpty()) return false;
  // Comparing absolute paths needs neither folder to exist, whereas the canonical form below is
  // empty for a missing one.
  if (QFileInfo(dir).absoluteFilePath() == QFileInfo(player).absoluteFilePath()) return false;
  // The same folder reached by another path (a link) is still the player's.
  const QString a = QFileInfo(dir).canonicalFilePath(), b = QFileInfo(player).canonicalFilePath();
  // An empty canonical path means the data folder does not exist, which counts as no scratch
  // folder.
  return !a.isEmpty() && a != b;
}

bool write_plain(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // A short write also yields false, and by then the old contents are already gone.
  return f.write(bytes) == bytes.size();
}

bool sold_in_a_shop(const Data& d, std::string_view item_id) {
  for (const Json& shop : d.table("SHOPS"))
    for (const Json& g : util::get_list(shop, "goods"))
      if (util::to_text(g) == item_id) return true;
  return false;
}

std::string item_name_or_id(const Data& d, std::string_view item_id) {
  const std::string n = util::get_str(d.item(item_id), "name");
  return n.empty() ? std::string(item_id) : n;
}

// Returns a reference into the entry, so the result must not outlive it.
const Json& entry_at(const Json& entry, size_t i) {
  return entry.is_array() && i < entry.size() ? entry[i] : util::null_json();
}

const Json& player_field(const GameState& game, std::string_view key) {
  return util::at(util::get_map(game.run_state(), "player"), key);
}

void set_player_field(GameState& game, std::string_view key, Json value) {
  rules::set_player(game.run_state(), key, std::move(value));
}

void set_run_field(GameState& game, std::string_view key, Json value) {
  // A run state that is not an object is replaced by an empty one before the field is written.
  if (!game.run_state().is_object()) game.run_state() = Json::object();
  game.run_state()[std::string(key)] = std::move(value);
}

void set_flag(GameState& game, std::string_view name, Json value) {
  rules::obj_member(game.run_state(), "flags")[std::string(name)] = std::move(value);
}

}  // namespace yc::selfcheck

namespace yc::selfcheck {

std::string read_src(std::string_view module) {
  // Module names are the program's own; nothing outside the packed texts is reachable by them.
  if (module.empty() || module.find("..") != std::string_view::npos) return {};
  QFile f(QStringLiteral(":/src/") + QString::fromUtf8(module.data(), qsizetype(module.size())));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = f.readAll();
  return std::string(bytes.constData(), size_t(bytes.size()));
}

}  // namespace yc::selfcheck
