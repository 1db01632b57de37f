#pragma once
// The rules engine: the one owner of the run (`state`), the player's preferences (`settings`)
// and the random engine. Operations change the run and then report through the signals; they
// never touch a widget and never throw. Screens read `state`, `settings` and `started` directly.
#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/settings.h"
#include "catalogue/verbs.h"
#include "rules/op_result.h"
#include "rules/run.h"
#include "rules/stats.h"
#include "rules/story_memory.h"
#include "util/json.h"
#include "util/rng.h"

namespace yc {

class Data;
class Profile;
class SoundPort;
namespace topic {
class Topic;
class Travel;
class Home;
class Items;
class Daily;
class Trials;
class Sects;
class Companions;
class Pet;
class Hints;
class Quests;
class Events;
class Story;
class Codex;
class Combat;
class Growth;
class Arts;
class Save;
class Actions;
}  // namespace topic

class GameState : public QObject {
  Q_OBJECT
  // A topic raises the facade's `changed` through `_changed`, held to one per action.
  friend class topic::Topic;

 public:
  static constexpr int SAVE_VERSION = 4;
  static constexpr int64_t MONEY_MAX = rules::MONEY_MAX;
  // Bound for a read number without a range of its own: far above any run, far from overflow.
  static constexpr int64_t NUMBER_MAX = rules::COUNT_MAX;
  // Bound for every number of a read run, whatever its field (time stamps in milliseconds fit).
  static constexpr int64_t ANY_NUMBER_MAX = 1'000'000'000'000'000;
  static constexpr int64_t AUTOSAVE_GAP_MS = 800;
  // No rule raises an art's level; proficiency and favour are held by the rules that add to them.
  static constexpr int64_t ART_LEVEL_MAX = 1;
  static constexpr int64_t ART_PRO_MAX = 100;
  static constexpr int64_t FAVOR_MAX = 100;
  static constexpr int LOG_CAP = static_cast<int>(rules::LOG_CAP);
  static constexpr int CHRON_CAP = static_cast<int>(rules::CHRON_CAP);
  // A save file larger than this, or nested deeper, is damaged or foreign and is not read.
  static constexpr qint64 SAVE_MAX_BYTES = 16 * 1024 * 1024;
  static constexpr int SAVE_MAX_DEPTH = 64;
  static constexpr const char* SAVE_PATH = "save.json";
  static constexpr const char* SAVE_TMP = "save.json.tmp";
  static constexpr const char* SAVE_BAK = "save.json.bak";
  // Where an unreadable main save is moved once the backup has stood in for it.
  static constexpr const char* SAVE_CORRUPT = "save.json.corrupt";
  // Where a damaged backup's bytes are kept when it loads repaired in place of the main save.
  static constexpr const char* SAVE_BAK_CORRUPT = "save.json.bak.corrupt";
  // Least length of each condition kind, the kind included: the catalogue's table itself.
  static constexpr const auto& COND_ARITY = ::yc::COND_ARITY;

  // Seeds the random engine from the clock and runs the start-up content report.
  explicit GameState(const Data& data, QObject* parent = nullptr);
  ~GameState() override;

  // The run (one JSON document, saved as the save file's `state`) and the player's preferences.
  Json& run_state() { return state; }
  const Json& run_state() const { return state; }
  Json& settings() { return _settings; }
  const Json& settings() const { return _settings; }
  // True once a run was started or loaded; the return to the title clears it (saving() sets it).
  bool started() const;
  // The outcome of the last load: "", "missing" or "corrupt", and whether a backup or a repair
  // stood in for the main save (saving() clears it).
  const std::string& last_load_error() const;
  bool last_load_recovered() const;
  // What the start-up content report found (the root view tells the player their number).
  const std::vector<std::string>& data_warnings() const { return _data_warnings; }

  // True while a run is in memory (`state` holds one).
  bool has_run() const { return state.is_object() && !state.empty(); }
  const Data& data() const { return _data; }
  // The random engine every rule draws from, seeded from the clock (the self-check seeds it).
  util::Rng& rng() { return _rng; }
  // What the app plugs in once the services exist: the player's profile (achievements, endings,
  // idle time, the save mark) and the sound the settings are applied to and kept by. Either is
  // absent in tests, and both are unplugged before the services go away.
  struct Ports {
    Profile* profile = nullptr;
    SoundPort* sound = nullptr;
  };
  Ports& ports() { return _ports; }
  const Ports& ports() const { return _ports; }

  // Starts a fresh run for the hero `pname` of `origin` ("剑客", "刀客", "游侠"; any other text
  // plays as 剑客 and is kept as given), saves it and emits `changed`.
  void new_game(const std::string& pname, const std::string& origin);
  // Bookkeeping whenever a run is started or loaded: pet hunger, idle time, action points,
  // daily tasks, achievements, the world's base line and the regions entered.
  void on_session_start();

  // The region of a place: its `region`, or 青州 when it has none or does not exist.
  std::string node_region(std::string_view node_id) const;
  // Whether the player stands in 江南, and how far its story has come (its closed chapters).
  bool in_jiang() const;
  int64_t jiang_stage() const;

  // Conditions, story flags and people.
  bool cond_ok(const Json& cond) const;
  bool cond_ok_single(const Json& clause) const;
  // The stored value of a flag, null when unset.
  Json flag(std::string_view name) const;
  int64_t flag_val(std::string_view name, int64_t def = 0) const;
  bool flag_not_ok(const Json& list) const;
  int64_t favor(std::string_view npc_id) const;
  int64_t hate(std::string_view npc_id) const;
  bool npc_known(std::string_view npc_id) const;
  void add_favor(std::string_view npc_id, int64_t n);
  void mark_known(std::string_view npc_id);

  // Appends a line to the run's log (the newest LOG_CAP kept) and emits `log_added`: the upkeep
  // of every topic. The rest of the run's memory is story().
  void add_log(const std::string& line);

  // Action points and the world clock. The checks read the points the run holds; the points
  // that came back since the run's stamp are counted only by `refresh_ap`, at a run's start or
  // load and on the return from the background, never by a check or a payment.
  int64_t ap() const;
  int64_t ap_max() const;
  int64_t ap_cap() const;
  int64_t ap_reserve() const;
  int64_t ap_price(std::string_view action) const;
  double ap_discount() const;
  bool ap_use_reserve(std::string_view action) const;
  bool ap_can(std::string_view action) const;
  bool ap_ok(int64_t n) const;
  bool ap_pay(std::string_view action);
  void spend_ap(int64_t n);
  // Points added to the pool; the overflow goes to the reserve.
  int64_t ap_gain(int64_t n, std::string_view why = "");
  void refresh_ap();
  int64_t ap_next_minutes() const;
  bool early_days() const;
  std::string ap_hint() const;
  int64_t combat_price(const Json& ctx, std::string_view enemy_id = "") const;
  bool pay_combat(const Json& ctx, std::string_view enemy_id = "");
  OpResult rumor();
  OpResult sect_welfare();
  OpResult meditate();
  static std::string phase_next(std::string_view phase);
  void roll_weather();
  void update_term();
  std::string weather_name() const;
  std::string term_name() const;
  std::string phase_name() const;

  // Levels, realms and the breakthrough (growth()): the level every topic reads, the experience
  // every topic pays, and the breakthrough's steps.
  int64_t level() const;
  void gain_exp(int64_t n);
  int64_t exp_next() const;
  int64_t realm_cap() const;
  const Json& realm_next() const;
  OpResult start_breakthrough();

  // Passives, derived statistics and vitals.
  Json passives() const;
  int64_t max_hp() const;
  int64_t max_mp() const;
  int64_t atk() const;
  int64_t def_val() const;
  int64_t spd() const;
  double dodge_pct() const;
  int64_t hp() const;
  int64_t mp() const;
  int64_t player_money() const;
  void add_money(int64_t n);
  void restore_hp(int64_t n);
  void restore_mp(int64_t n);
  void heal_pct(double pct);
  void clamp_vitals();
  bool is_downed() const { return pending_downed; }
  bool resolve_downed();
  void on_flee_cost();

  // People on the map, talk and the tutorial.
  bool npc_at_node(std::string_view npc_id) const;
  std::vector<std::string> talk(std::string_view npc_id);
  int64_t tutorial_current() const;
  bool tutorial_done() const;
  void advance_tutorial();
  void skip_tutorial();

  // Counts an activity of the player, and pays the achievements that have been met: the daily
  // topic's upkeep, which every topic calls after its operations.
  void track(std::string_view kind, int64_t n = 1);
  void achv_check();

  // The topics: each owns the rules of its slice of `state` (game/game_state_<topic>.h).
  topic::Pet& pet() { return *_pet; }
  const topic::Pet& pet() const { return *_pet; }
  topic::Travel& travel() { return *_travel; }
  const topic::Travel& travel() const { return *_travel; }
  // The hint engine only reads the run, so it is reached const.
  const topic::Hints& hints() const { return *_hints; }
  topic::Quests& quests() { return *_quests; }
  const topic::Quests& quests() const { return *_quests; }
  topic::Events& events() { return *_events; }
  const topic::Events& events() const { return *_events; }
  topic::Story& story() { return *_story; }
  const topic::Story& story() const { return *_story; }
  topic::Codex& codex() { return *_codex; }
  const topic::Codex& codex() const { return *_codex; }
  topic::Combat& combat() { return *_combat; }
  const topic::Combat& combat() const { return *_combat; }
  topic::Growth& growth() { return *_growth; }
  const topic::Growth& growth() const { return *_growth; }
  topic::Arts& arts() { return *_arts; }
  const topic::Arts& arts() const { return *_arts; }
  topic::Home& home() { return *_home; }
  const topic::Home& home() const { return *_home; }
  topic::Items& items() { return *_items; }
  const topic::Items& items() const { return *_items; }
  topic::Daily& daily() { return *_daily; }
  const topic::Daily& daily() const { return *_daily; }
  topic::Trials& trials() { return *_trials; }
  const topic::Trials& trials() const { return *_trials; }
  topic::Sects& sects() { return *_sects; }
  const topic::Sects& sects() const { return *_sects; }
  topic::Companions& companions() { return *_companions; }
  const topic::Companions& companions() const { return *_companions; }
  // The player's actions, one call each, with the upkeep that closes them and `changed`.
  topic::Actions& actions() { return *_actions; }
  const topic::Actions& actions() const { return *_actions; }

  // Saving and loading; the marks and the reading and choosing of save files are saving().
  topic::Save& saving() { return *_save; }
  const topic::Save& saving() const { return *_save; }
  bool save();
  bool load_game();
  // True when a save or its backup lies in the data folder.
  bool has_save() const;
  void wipe_save();
  void autosave(const std::string& tag = {});
  // The schema a read save is filled from (saving().migrate).
  Json default_state() const;

  // The bag.
  int64_t count_item(std::string_view item_id) const;
  bool has_item(std::string_view item_id) const;
  // Adds `n` of an item (takes away when negative); a gain is noted in the codex and announced.
  void add_item(std::string_view item_id, int64_t n = 1);
  std::vector<std::string> material_sources(std::string_view item_id) const;

  // Effects of choices and rewards; the arts they teach are arts().
  Json apply_effects(const Json& effects);

  // Starts a fight (combat()): the rules' seam and every topic that asks for one call it.
  void start_combat(const Json& enemies, const Json& ctx = Json::object());

  // Endings and new game plus.
  void check_ending();
  void continue_after_ending();
  std::string ending_next_hint() const;
  void new_game_plus(const std::string& pname, const std::string& origin);

 Q_SIGNALS:
  void changed();
  void event_opened(const yc::Json& ev);
  void combat_started(const yc::Json& enemies, const yc::Json& ctx);
  void ending_reached(const yc::Json& ending);
  void toast(const QString& text, const QString& kind);
  void tutorial_step(int step);
  void item_gained(const QString& item_id, int count);
  void leveled_up(int level);
  void realm_broken(const QString& realm_name);
  void ap_changed(int delta_ap, int delta_reserve);
  void log_added(const QString& line);
  void save_mark_changed();

 private:
  void _apply_effect(const Json& entry, Json& result);
  // The verbs of an effect list by group: money and goods; growth; the flow of the event; the story.
  void _effect_purse(const std::string& verb, const Json& e, const std::string& ref, Json& result);
  void _effect_growth(const std::string& verb, const Json& e, const std::string& ref);
  void _effect_flow(const std::string& verb, const Json& e, const std::string& ref, Json& result);
  void _effect_story(const std::string& verb, const Json& e, const std::string& ref, Json& result);
  // Adds to the purse and answers what actually moved (the purse is capped and never negative).
  int64_t _money_change(int64_t n);
  void _note_clue(std::string_view clue_id);
  // The run a new game plus inherits from when none is in memory: the stored save, not started.
  Json _stored_run();

  std::set<std::string, std::less<>> _ending_warned;

 private:
  void _toast(std::string_view text, std::string_view kind);
  Json _new_run(const std::string& pname, const std::string& origin) const;
  // Tells the player a save failed and marks the run unsaved; answers false.
  bool _save_failed(const char* toast_text);
  const Json& _ap_rules() const;
  // The context the rules work in, over this service's run, catalogue, engine and notifications.
  rules::Run _rules();
  rules::PassiveSources _passive_sources() const;
  rules::Passives _passives() const;

  // Steps of the breakthrough and loading that only this service calls.
  void _complete_breakthrough();

  // Ends the tutorial: marks it done, pays TUTORIAL_REWARD and logs its end line.
  void _finish_tutorial(bool skipped);

  // `changed`, held to one while a player action runs (actions()).
  void _changed();
  Json _settings = default_settings();
  std::vector<std::string> _data_warnings;
  Json state = Json::object();
  bool pending_downed = false;

  const Data& _data;
  std::unique_ptr<topic::Pet> _pet;
  std::unique_ptr<topic::Travel> _travel;
  std::unique_ptr<topic::Home> _home;
  std::unique_ptr<topic::Items> _items;
  std::unique_ptr<topic::Daily> _daily;
  std::unique_ptr<topic::Trials> _trials;
  std::unique_ptr<topic::Sects> _sects;
  std::unique_ptr<topic::Companions> _companions;
  std::unique_ptr<topic::Hints> _hints;
  std::unique_ptr<topic::Quests> _quests;
  std::unique_ptr<topic::Events> _events;
  std::unique_ptr<topic::Story> _story;
  std::unique_ptr<topic::Codex> _codex;
  std::unique_ptr<topic::Combat> _combat;
  std::unique_ptr<topic::Growth> _growth;
  std::unique_ptr<topic::Arts> _arts;
  std::unique_ptr<topic::Save> _save;
  std::unique_ptr<topic::Actions> _actions;
  Ports _ports;
  util::Rng _rng;
  mutable rules::FlagMemo _flag_warned;
  rules::Notifier _notify;
  rules::Seams _seams;
};

}  // namespace yc
