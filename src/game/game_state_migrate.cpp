// Bringing a read save up to the current run: defaults filled, wrong kinds reset, numbers
// held to their ranges, and the two story roads repaired.
#include <algorithm>
#include <functional>
#include <utility>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_save.h"
#include "rules/player_text.h"
#include "rules/run.h"
#include "rules/story_memory.h"
#include "util/fmt.h"
#include "util/json_fill.h"
#include "util/log.h"
#include "util/text.h"

namespace yc {
using util::fmt;

namespace {
bool has_value(const Json& map, std::string_view key) { return !util::at(map, key).is_null(); }

// Holds the number under `key` of `holder` to [lo, hi] (a fraction becomes its whole part);
// true when it lay outside.
bool hold_number(Json& holder, const std::string& key, int64_t lo, int64_t hi, const std::string& name) {
  auto slot = holder.find(key);
  if (slot == holder.end() || !slot->is_number()) return false;
  const int64_t v = util::as_int(*slot);
  const int64_t kept = std::clamp(v, lo, std::max(lo, hi));
  if (kept == v && util::is_int(*slot)) return false;
  if (kept != v) util::log_line(fmt("[SAVE] 字段「%s」数值越界（%s），已收回到 %d", name, util::to_text(*slot), kept));
  *slot = kept;
  return kept != v;
}

// A list past its cap holds what no rule wrote: it is cut to its newest entries at once; true
// when one was.
bool trim_lists(Json& run) {
  bool over_cap = false;
  for (const auto& [key, cap] : {std::pair<const char*, size_t>{"log", rules::LOG_CAP}, {"chron", rules::CHRON_CAP}}) {
    auto list = run.find(key);
    if (list == run.end()) continue;
    const size_t cut_off = rules::trim_oldest(*list, cap);
    if (cut_off == 0) continue;
    over_cap = true;
    util::log_line(fmt("[SAVE] 字段「%s」超出上限 %d 条，已去掉最早的 %d 条", key, static_cast<int64_t>(cap),
                       static_cast<int64_t>(cut_off)));
  }
  return over_cap;
}

// Replaces a text naming what the catalogue does not know (or no text at all) by `known`; true
// when it did.
bool hold_ref(Json& holder, const std::string& key, const std::function<bool(const std::string&)>& exists,
              const std::string& known, const std::string& name) {
  auto slot = holder.find(key);
  if (slot == holder.end()) return false;
  if (slot->is_string() && exists(slot->get<std::string>())) return false;
  util::log_line(fmt("[SAVE] 字段「%s」的值（%s）无从查起，已改为「%s」", name, util::to_text(*slot), known));
  *slot = known;
  return true;
}
}  // namespace

// A read run's references into the catalogue and the levels bound by its tables: a place, sect,
// gear or companion the catalogue lacks, and a level past its table's top, are damage as a value
// of the wrong kind is. Each is put back to a value the rules know.
bool topic::Save::_hold_refs(Json& run) const {
  bool held = false;
  // An id names a row of its table; a catalogue without that table (a test's few rows) knows
  // nothing to hold it to.
  using Lookup = const Json& (Data::*)(std::string_view) const;
  const auto known_in = [this](const char* table, Lookup lookup, bool none_ok) {
    return [this, table, lookup, none_ok](const std::string& id) {
      return (none_ok && id.empty()) || _data.table(table).empty() || !(_data.*lookup)(id).empty();
    };
  };
  held |= hold_ref(run, "pos", known_in("NODES", &Data::node, false), "qingzhou", "pos");
  held |= hold_ref(run, "sect", known_in("SECTS", &Data::sect, true), "", "sect");
  Json& equip = rules::obj_member(run, "equip");
  for (const char* slot : {"weapon", "armor", "trinket", "manual"})
    held |= hold_ref(equip, slot, known_in("ITEMS", &Data::item, true), "", std::string("equip.") + slot);

  Json& companions = rules::obj_member(run, "companions");
  const int64_t top = util::get_int(_data.table("COMPANION_UP"), "max", 5);
  for (auto it = companions.begin(); it != companions.end();) {
    if ((!_data.table("COMPANIONS").empty() && _data.companion(it.key()).empty()) || !it->is_object()) {
      util::log_line(fmt("[SAVE] 同伴记录「%s」无从查起，已除去", it.key()));
      it = companions.erase(it);
      held = true;
      continue;
    }
    held |= hold_number(*it, "lv", 1, top, "companions." + it.key() + ".lv");
    ++it;
  }
  held |= hold_ref(
      run, "companion", [&companions](const std::string& id) { return id.empty() || companions.contains(id); }, "",
      "companion");

  Json& arts = rules::obj_member(run, "arts");
  for (auto it = arts.begin(); it != arts.end(); ++it) {
    if (!it->is_object()) continue;
    held |= hold_number(*it, "level", 1, GameState::ART_LEVEL_MAX, "arts." + it.key() + ".level");
    held |= hold_number(*it, "pro", 0, GameState::ART_PRO_MAX, "arts." + it.key() + ".pro");
  }
  Json& npcs = rules::obj_member(run, "npc");
  for (auto it = npcs.begin(); it != npcs.end(); ++it)
    if (it->is_object())
      held |= hold_number(*it, "favor", -GameState::FAVOR_MAX, GameState::FAVOR_MAX, "npc." + it.key() + ".favor");
  Json& quests = rules::obj_member(run, "quests");
  for (auto it = quests.begin(); it != quests.end(); ++it) {
    const Json& row = _data.quest(it.key());
    if (row.empty() || !it->is_object()) continue;
    const auto stages = static_cast<int64_t>(util::get_list(row, "stages").size());
    const std::string name = "quests." + it.key();
    held |= hold_number(*it, "stage", 0, stages, name + ".stage");
    auto done = it->find("done");
    if (done != it->end() && !done->is_boolean()) {
      const bool finished = util::get_int(*it, "stage") >= stages;
      util::log_line(fmt("[SAVE] 字段「%s.done」的值（%s）无从查起，已改为 %s", name, util::to_text(*done),
                         finished ? "true" : "false"));
      *done = finished;
      held = true;
    }
  }
  return held;
}

bool topic::Save::_deep_fill(Json& target, const Json& defaults) {
  bool reset = false;
  util::fill_from_defaults(target, defaults, [&reset](const std::string& key) {
    reset = true;
    util::log_line(fmt("[SAVE] 字段「%s」类型异常，已重置为默认结构", key));
  });
  return reset;
}

bool topic::Save::_clamp_ranges(Json& run) const {
  // Every other number, in maps keyed by content (counts, flags, affinities …), is held far
  // from overflow first, so that the rules may add to any of them without wrapping.
  bool clamped = false;
  util::clamp_numbers(run, -GameState::ANY_NUMBER_MAX, GameState::ANY_NUMBER_MAX,
                      [&clamped](const std::string& path, const Json& was, int64_t kept) {
                        clamped = true;
                        util::log_line(fmt("[SAVE] 字段「%s」数值越界（%s），已收回到 %d", path, util::to_text(was),
                                           kept));
                      });
  for (const NumberRange& r : _number_ranges()) {
    Json* holder = &run;
    if (*r.map) {
      auto it = run.find(r.map);
      if (it == run.end() || !it->is_object()) continue;
      holder = &*it;
    }
    const std::string name = *r.map ? std::string(r.map) + "." + r.key : std::string(r.key);
    clamped |= hold_number(*holder, r.key, r.lo, r.hi, name);
  }
  return clamped;
}

Json topic::Save::migrate(Json& data, bool* damaged) const {
  if (damaged) *damaged = false;
  const int64_t saved_version = util::get_int(data, "save_version", 1);
  auto found = data.is_object() ? data.find("state") : data.end();
  if (!data.is_object() || found == data.end() || !found->is_object()) return Json::object();
  Json& run = *found;
  // A run without its hero is not a partial save but a broken one: filling it would make a
  // stranger of the player.
  const Json& hero = util::at(run, "player");
  const bool heroless = !hero.is_object() || !util::at(hero, "name").is_string();
  if (heroless) util::log_line("[SAVE] 存档缺少主角（player）或类型不对，按损坏处理");

  const Json schema = _game.default_state();
  std::vector<std::string> missing;
  for (auto it = schema.begin(); it != schema.end(); ++it)
    if (!run.contains(it.key())) missing.push_back(it.key());
  const bool reset = _deep_fill(run, schema);
  if (!missing.empty())
    util::log_line(fmt("[SAVE] 旧档（结构 v%d，当前 v%d）缺少字段，已补默认值：%s", saved_version,
                       GameState::SAVE_VERSION, util::join(missing, ", ")));
  std::vector<std::string> unknown;
  for (auto it = run.begin(); it != run.end(); ++it)
    if (!schema.contains(it.key()) && !is_late_key(it.key())) unknown.push_back(it.key());
  if (!unknown.empty())
    util::log_line(fmt("[SAVE] 存档含骨架未登记的字段（多半是忘了同步 default_state）：%s", util::join(unknown, ", ")));
  // A number held back from outside its range is damage too, as a value of the wrong kind is,
  // and so is a name longer than the forms allow.
  const bool clamped = _clamp_ranges(run);
  const bool unknown_refs = _hold_refs(run);
  const bool over_cap = trim_lists(run);
  const bool cut = rules::hold_run_texts(run);
  if (damaged) *damaged = heroless || reset || clamped || unknown_refs || over_cap || cut;

  Json& flags = run["flags"];
  Json& secrets = run["map_secrets"];
  if (has_value(flags, "j_end") || has_value(flags, "j5")) {
    if (!has_value(secrets, "zhongyuan_route")) {
      secrets["zhongyuan_route"] = true;
      util::log_line("[SAVE] 3.4.0 迁移：补出「zhongyuan_route」（洛阳来帖）");
    }
    flags["zhongyuan_route"] = 1;
  }
  if (has_value(flags, "l_end")) {
    if (!has_value(secrets, "saibei_route")) secrets["saibei_route"] = true;
    flags["saibei_route"] = 1;
  }
  Json out = std::move(run);
  run = Json::object();
  return out;
}

}  // namespace yc
