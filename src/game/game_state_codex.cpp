// The codex: counts of what the run has gained, beaten, used and met, listed in six sections with
// masked rows for what is still to find.
#include "game/game_state_codex.h"

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/profile.h"
#include "rules/run.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::topic {
using util::fmt;
using util::get_int;
using util::get_map;
using util::get_str;
using util::size_of;

namespace {

// Tallies sightings in the run's `codex` map, section by section and id by id, and turns them into
// rows for display. codex_note is the writer, and the other methods read. The listing goes through
// a catalogue table rather than the tallies, so entries still to find get a row too, under this
// masked name. Arts come from the run's own records, people from the game's acquaintance check and
// endings from the profile, so those sections don't depend on codex_note.
constexpr const char* MASKED = "？？？";

}  // namespace

void Codex::codex_note(std::string_view section, std::string_view id) {
  if (!has_run() || id.empty()) return;
  Json& codex = rules::obj_member(state(), "codex");
  // The `item` and `enemy` maps are made on the first note of whatever section; the noted
  // section's reference is taken last, once both are in place.
  rules::obj_member(codex, "item");
  rules::obj_member(codex, "enemy");
  Json& sec = rules::obj_member(codex, section);
  const std::string key(id);
  sec[key] = util::sat_add(get_int(sec, key), 1);
}

int64_t Codex::codex_enemy_count(std::string_view enemy_id) const {
  return get_int(get_map(get_map(state(), "codex"), "enemy"), enemy_id);
}

bool Codex::codex_item_seen(std::string_view item_id) const {
  return get_int(get_map(get_map(state(), "codex"), "item"), item_id) > 0;
}

// Counts different entries, not tallies: an item noted seven times adds one. With 3 arts, 1
// created art, 5 people, 10 items, 4 foes, 2 links and 1 ending the total is 26. Without a run it
// is 0, even if the profile holds endings.
int64_t Codex::codex_count() const {
  if (!has_run()) return 0;
  const Json& codex = get_map(state(), "codex");
  int64_t n = size_of(util::at(state(), "arts")) + size_of(util::at(state(), "custom_arts")) +
              size_of(util::at(state(), "npc"));
  for (const char* section : {"item", "enemy", "vemo"}) n += size_of(util::at(codex, section));
  if (_game.ports().profile) n += _game.ports().profile->endings_count();
  return n;
}

// An unknown section name gives an empty list. The section names are compared literally, so
// callers must pass exactly these strings.
Json Codex::codex_list(std::string_view section) const {
  Json rows = Json::array();
  // Only the name is masked here; each branch decides what the tip may tell about an entry not yet
  // found.
  auto add = [&rows](bool got, const std::string& name, const std::string& tip) {
    rows.push_back(Json{{"name", got ? name : std::string(MASKED)}, {"got", got}, {"tip", tip}});
  };
  if (section == "武学") {
    const Json& arts = get_map(state(), "arts");
    for (const Json& a : _data.table("ARTS")) {
      // An art counts as found when its record is a map, the form learn_art writes. Created arts
      // get no row, as the rows come from the catalogue.
      const bool got = util::at(arts, get_str(a, "id")).is_object();
      const std::string unlock = get_str(a, "unlock");
      add(got, get_str(a, "name"), got ? fmt("字组「%s」·%s", get_str(a, "chars"), unlock) : unlock);
    }
  } else if (section == "物品") {
    // The source is shown whether or not the item was found, so it serves as a hint.
    for (const Json& it : _data.table("ITEMS"))
      add(codex_item_seen(get_str(it, "id")), get_str(it, "name"), get_str(it, "source"));
  } else if (section == "人物") {
    for (const Json& p : _data.table("NPCS")) {
      const bool got = _game.npc_known(get_str(p, "id"));
      add(got, get_str(p, "name"), got ? get_str(p, "title") : std::string("尚未结识"));
    }
  } else if (section == "敌人") {
    for (const Json& e : _data.table("ENEMIES")) {
      const int64_t wins = codex_enemy_count(get_str(e, "id"));
      add(wins > 0, get_str(e, "name"),
          wins > 0 ? fmt("交手 %d 次 · %s", wins, get_str(e, "desc")) : std::string("尚未交手"));
    }
  } else if (section == "结局") {
    for (const Json& end : _data.table("ENDINGS")) {
      // Without a profile the test stops at the null pointer and the ending stays masked.
      const bool got = _game.ports().profile && _game.ports().profile->ending_unlocked(get_str(end, "id"));
      add(got, get_str(end, "name"), got ? get_str(end, "cond") : get_str(end, "hint"));
    }
  } else if (section == "字理") {
    // Links are tallied under their name, not an id, so renaming one in the table would lose its
    // sightings.
    const Json& seen = get_map(get_map(state(), "codex"), "vemo");
    for (const Json& link : _data.table("VEMO")) {
      const std::string name = get_str(link, "name");
      const bool got = get_int(seen, name) > 0;
      add(got, fmt("【%s】", name),
          got ? fmt("%s → %s · %s", get_str(link, "from"), get_str(link, "to"), get_str(link, "line"))
              : std::string("相邻两字顺着字理走，自会见得"));
    }
  }
  return rows;
}

}  // namespace yc::topic
