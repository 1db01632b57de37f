// Codex sightings and the home's and the southern story's tallies, in the smallest sound form
// that the side systems call; the rules of the home and the codex replace these bodies.
#include <algorithm>

#include "core/run.h"
#include "services/data.h"
#include "services/game_state.h"
#include "services/profile.h"
#include "util/fmt.h"

namespace yc {
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;

void GameState::codex_note(std::string_view section, std::string_view id) {
  if (!has_run() || id.empty()) return;
  Json& sec = core::obj_member(core::obj_member(state, "codex"), section);
  const std::string key(id);
  sec[key] = get_int(sec, key) + 1;
}

int64_t GameState::codex_count() const {
  if (!has_run()) return 0;
  auto size_of = [](const Json& v) { return static_cast<int64_t>(v.is_object() || v.is_array() ? v.size() : 0); };
  const Json& codex = get_map(state, "codex");
  int64_t n = size_of(util::at(state, "arts")) + size_of(util::at(state, "custom_arts")) +
              size_of(util::at(state, "npc"));
  for (const char* section : {"item", "enemy", "vemo"}) n += size_of(util::at(codex, section));
  if (_profile) n += _profile->endings_count();
  return n;
}

int64_t GameState::home_total() const {
  if (!has_run()) return 0;
  int64_t total = 0;
  const Json& home = get_map(state, "home");
  for (const Json& room : get_list(_data.table("HOME"), "rooms")) total += get_int(home, get_str(room, "id"));
  return total;
}

int64_t GameState::jiang_stage() const {
  const Json& flags = get_map(state, "flags");
  int64_t n = 0;
  for (const char* f : {"j1_done", "j2_done", "j3_done", "j4_done", "j_end"})
    if (flags.contains(f)) ++n;
  return n;
}

}  // namespace yc
