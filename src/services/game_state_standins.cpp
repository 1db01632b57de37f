// The bag, learning an art, codex sightings, the home's and the southern story's tallies and
// the two rests, in the smallest sound form that the side systems call; the rules of the bag,
// effects, travel, the home and the codex replace these bodies with their own.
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

int64_t GameState::count_item(std::string_view item_id) const { return get_int(get_map(state, "inventory"), item_id); }

bool GameState::has_item(std::string_view item_id) const { return count_item(item_id) > 0; }

void GameState::add_item(std::string_view item_id, int64_t n) {
  if (!has_run()) return;
  if (n > 0) codex_note("item", item_id);
  if (item_id.empty() || n == 0) return;
  const std::string id(item_id);
  Json& inv = core::obj_member(state, "inventory");
  const int64_t left = get_int(inv, id) + n;
  if (left <= 0) inv.erase(id);
  else inv[id] = left;
  if (n > 0) Q_EMIT item_gained(QString::fromStdString(id), static_cast<int>(n));
}

void GameState::learn_art(std::string_view art_id) {
  if (!has_run()) return;
  const Json& row = _data.art(art_id);
  if (row.empty()) return;
  const std::string id(art_id);
  const std::string name = get_str(row, "name", id);
  Json& arts = core::obj_member(state, "arts");
  auto known = arts.find(id);
  if (known != arts.end() && known->is_object()) {
    (*known)["pro"] = std::min<int64_t>(100, get_int(*known, "pro") + 25);
    add_log(util::fmt("「%s」熟练度提升。", name));
  } else {
    arts[id] = Json{{"level", 1}, {"pro", 0}};
    add_log(util::fmt("习得武学「%s」！", name));
    achv_check();
  }
  Q_EMIT changed();
}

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

void GameState::rest() {
  if (!has_run()) return;
  resolve_downed();
  if (!ap_can("rest") || !ap_pay("rest")) return;
  track("rest");
  heal_pct(30.0);
  add_log("你寻了处背风处打坐，略作调息。");
  Q_EMIT changed();
}

void GameState::inn_rest() {
  if (!has_run()) return;
  resolve_downed();
  if (!ap_can("inn") || !ap_pay("inn")) return;
  core::set_player(state, "hp", max_hp());
  core::set_player(state, "mp", max_mp());
  add_log("悦来客栈的被褥虽旧，却睡得安稳。气血尽复。");
  Q_EMIT changed();
}

}  // namespace yc
