#pragma once
// The context a rule works in: the run state it changes, the catalogue it reads, the random
// engine, the notifications it raises and the seams through which systems built elsewhere
// answer it. GameState owns all of these and hands them in; tests build them from a few
// lines of JSON.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "util/json.h"

namespace yc {
class Data;
namespace util {
class Rng;
}

namespace rules {

// Notifications a rule raises after it has changed the run; every member may stay empty.
struct Notifier {
  std::function<void()> changed;
  std::function<void(const std::string& text, const std::string& kind)> toast;
  std::function<void(int64_t level)> leveled_up;
  std::function<void(const std::string& realm_name)> realm_broken;
  std::function<void(int64_t delta_ap, int64_t delta_reserve)> ap_changed;
  std::function<void(const std::string& line)> log_added;
  // Throttled save after an ordinary operation, and the full save after a large change.
  std::function<void(const std::string& tag)> autosave;
  std::function<void()> save;

  void emit_changed() const {
    if (changed) changed();
  }
  void emit_toast(const std::string& text, const std::string& kind) const {
    if (toast) toast(text, kind);
  }
  void emit_leveled_up(int64_t level) const {
    if (leveled_up) leveled_up(level);
  }
  void emit_realm_broken(const std::string& name) const {
    if (realm_broken) realm_broken(name);
  }
  void emit_ap_changed(int64_t d_ap, int64_t d_reserve) const {
    if (ap_changed) ap_changed(d_ap, d_reserve);
  }
  void emit_log_added(const std::string& line) const {
    if (log_added) log_added(line);
  }
  void request_autosave(const std::string& tag) const {
    if (autosave) autosave(tag);
  }
  void request_save() const {
    if (save) save();
  }
};

// What the active companion, the lodgers at home and the spirit pet add to the passives.
struct PassiveSources {
  Json companion_passive = Json::object();  // the active companion's `passive` map
  int64_t lodged = 0;                       // companions lodged at home
  Json lodge_perk = Json::object();         // per lodger: {hp_regen, mp_regen}
  Json pet_bonus = Json::object();          // the pet row's `bonus` map, empty without a pet
  int64_t pet_level = 0;
  bool pet_hungry = false;
};

// Answers of systems that live outside these rules (home, companions, pet, fights).
struct Seams {
  std::function<double(std::string_view kind)> home_bonus;
  std::function<PassiveSources()> passive_sources;
  std::function<void(const Json& enemies, const Json& ctx)> start_combat;

  double bonus(std::string_view kind) const { return home_bonus ? home_bonus(kind) : 0.0; }
  PassiveSources sources() const { return passive_sources ? passive_sources() : PassiveSources{}; }
};

// Flag names already warned about for holding a text where a number was read; the service
// keeps it for the life of the process.
using FlagMemo = std::set<std::string, std::less<>>;

struct Run {
  Json& state;
  const Data& data;
  util::Rng& rng;
  const Notifier& notify;
  const Seams& seams;
  FlagMemo& warned_flags;
  bool& pending_downed;  // a knock-out waits to be settled (kept by the service, not saved)

  bool has_run() const { return state.is_object() && !state.empty(); }
};

// A member of an object made a map (or a list) when it is missing or of another kind.
Json& obj_member(Json& j, std::string_view key);
Json& list_member(Json& j, std::string_view key);
// The player map of the run, created when missing, and one of its fields set.
Json& player_of(Json& state);
void set_player(Json& state, std::string_view key, Json value);

}  // namespace rules
}  // namespace yc
