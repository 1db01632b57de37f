/*
 * Rules run against one JSON state held by the bench, and whatever they report is kept for a test
 * to read afterwards. The constructor binds each callback to a counter or list, run() builds a
 * rules::Run from the bench's members, and the small readers look into the state or the records.
 * The records grow until the test clears them.
 */
#pragma once
// A bench for the rules: a run state from a few lines of JSON over the shipped catalogue (or
// the shipped catalogue with fixture tables added), with everything the rules report recorded.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/data.h"
#include "catalogue_fixture.h"
#include "rules/run.h"
#include "util/json.h"
#include "util/rng.h"

namespace yc::test {

// The shipped tables with `extra` tables laid over them.
inline std::unique_ptr<Data> shipped_with(const Json& extra) {
  Json t = shipped().tables();
  // A table in `extra` replaces the whole shipped table of that name, not row by row: {"DAILIES":
  // []} leaves no daily rows. `t` is a copy, so the shared catalogue stays as it was.
  for (auto it = extra.begin(); it != extra.end(); ++it) t[it.key()] = it.value();
  util::LogCapture quiet;
  return Data::from_tables(std::move(t));
}

// A fresh run of a 剑客 at level 1 with the tutorial behind it, ready for `patch`.
inline Json run_state(const Json& patch = Json::object()) {
  Json s = Json::parse(R"({
    "player": {"name": "沈砚", "origin": "剑客", "level": 1, "exp": 0, "hp": 120, "mp": 60, "money": 50, "realm_idx": 0},
    "equip": {"weapon": "", "armor": "", "trinket": "", "manual": ""},
    "inventory": {"huiqi": 1, "jinchuang": 1, "qingfeng": 1},
    "arts": {"lipi": {"level": 1, "pro": 0}, "youshen": {"level": 1, "pro": 0},
             "hunzhen": {"level": 1, "pro": 0}, "taxue": {"level": 1, "pro": 0}},
    "custom_arts": [], "flags": {}, "npc": {}, "sect": "", "contrib": 0,
    "world": {"demon": 50, "court": 40, "sect": 50, "peace": 60, "fame": 30}, "world_base": {},
    "day": 1, "phase": "day", "weather": "sunny", "term": "qingming",
    "ap": 30, "reserve": 0, "ap_ts": 0.0, "ap_date": "", "created_date": "",
    "pos": "qingzhou", "explored": {"qingzhou": true}, "map_secrets": {}, "plot": 0,
    "log": [], "chron": [], "entered": {}, "tutorial": 5, "tutorial_done": true
  })");
  // Merge patch goes into nested objects, so {"player": {"level": 5}} keeps hp at 120. Arrays are
  // replaced whole, and a null removes its key.
  s.merge_patch(patch);
  return s;
}

struct Bench {
  // Held by reference: a catalogue made with shipped_with must be kept in a variable that outlives
  // the bench.
  const Data& data;
  Json state;
  // The fixed seed makes random draws repeat from one test run to the next.
  util::Rng rng{20240601};
  rules::Notifier notify;
  rules::Seams seams;
  rules::FlagMemo warned;
  bool downed = false;

  int changed = 0;
  int saves = 0;
  std::vector<std::pair<std::string, std::string>> toasts;
  std::vector<int64_t> levels;
  std::vector<std::string> realms;
  std::vector<std::pair<int64_t, int64_t>> ap_moves;
  std::vector<std::string> autosaves;
  std::vector<std::string> logged;
  std::vector<std::pair<Json, Json>> fights;

  explicit Bench(const Data& d = shipped(), Json s = run_state()) : data(d), state(std::move(s)) {
    notify.changed = [this] { ++changed; };
    notify.toast = [this](const std::string& t, const std::string& k) { toasts.emplace_back(t, k); };
    notify.leveled_up = [this](int64_t lv) { levels.push_back(lv); };
    notify.realm_broken = [this](const std::string& n) { realms.push_back(n); };
    notify.ap_changed = [this](int64_t a, int64_t r) { ap_moves.emplace_back(a, r); };
    notify.log_added = [this](const std::string& l) { logged.push_back(l); };
    notify.autosave = [this](const std::string& tag) { autosaves.push_back(tag); };
    notify.save = [this] { ++saves; };
    // The fight is only recorded, not played out.
    seams.start_combat = [this](const Json& e, const Json& c) { fights.emplace_back(e, c); };
  }
  // The callbacks capture `this`, so a copy's would still write into the first bench.
  Bench(const Bench&) = delete;

  rules::Run run() { return rules::Run{state, data, rng, notify, seams, warned, downed}; }
  int64_t player(const char* key) const { return util::get_int(util::get_map(state, "player"), key); }
  std::vector<std::string> log() const {
    std::vector<std::string> out;
    // An entry that is not a string becomes "", which keeps positions equal to those in the
    // state's log.
    for (const Json& l : util::get_list(state, "log")) out.push_back(l.is_string() ? l.get<std::string>() : "");
    return out;
  }
  // Looks for an exact match among lines reported through log_added, whereas log() reads the
  // state.
  bool logged_line(const std::string& line) const {
    for (const auto& l : logged)
      if (l == line) return true;
    return false;
  }
};

}  // namespace yc::test
