#pragma once
// The rules engine: the one owner of the run (`state`), the player's preferences (`settings`)
// and the random engine. Operations change the run and then report through the signals; they
// never touch a widget and never throw. Screens read `state`, `settings` and `started` directly.
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/op_result.h"
#include "services/settings.h"
#include "util/file_io.h"
#include "util/json.h"
#include "util/rng.h"

namespace yc {

class Data;
class Profile;
class SoundPort;

class GameState : public QObject {
  Q_OBJECT
 public:
  static constexpr int SAVE_VERSION = 4;
  static constexpr int64_t MONEY_MAX = 99999999;
  static constexpr int64_t AUTOSAVE_GAP_MS = 800;
  static constexpr int LOG_CAP = 120;
  // A save file larger than this, or nested deeper, is damaged or foreign and is not read.
  static constexpr qint64 SAVE_MAX_BYTES = 16 * 1024 * 1024;
  static constexpr int SAVE_MAX_DEPTH = 64;
  static constexpr const char* SAVE_PATH = "save.json";
  static constexpr const char* SAVE_TMP = "save.json.tmp";
  static constexpr const char* SAVE_BAK = "save.json.bak";
  // Where an unreadable main save is moved once the backup has stood in for it.
  static constexpr const char* SAVE_CORRUPT = "save.json.corrupt";
  // Least length of each condition kind, the kind included.
  static const std::map<std::string, int, std::less<>> COND_ARITY;

  // Seeds the random engine from the clock and runs the start-up content report.
  explicit GameState(const Data& data, QObject* parent = nullptr);
  ~GameState() override;

  Json state = Json::object();
  Json settings = default_settings();
  bool started = false;
  std::string last_load_error;
  bool last_load_recovered = false;
  std::vector<std::string> data_warnings;
  bool pending_downed = false;

  // True while a run is in memory (`state` holds one).
  bool has_run() const { return state.is_object() && !state.empty(); }
  const Data& data() const { return _data; }
  util::Rng& rng() { return _rng; }
  void seed(uint64_t s) { _rng.seed_with(s); }
  void set_profile(Profile* profile) { _profile = profile; }
  Profile* profile() const { return _profile; }
  void set_sound(SoundPort* sound) { _sound = sound; }

  // Starts a fresh run for the hero `pname` of `origin` ("剑客", "刀客", "游侠"; any other text
  // plays as 剑客 and is kept as given), saves it and emits `changed`.
  void new_game(const std::string& pname, const std::string& origin);
  // Bookkeeping whenever a run is started or loaded: pet hunger, idle time, action points,
  // daily tasks, achievements, the world's base line and the regions entered.
  void on_session_start();

  // The region of a place: its `region`, or 青州 when it has none or does not exist.
  std::string node_region(std::string_view node_id) const;
  // Appends a line to the run's log (the newest LOG_CAP kept) and emits `log_added`.
  void add_log(const std::string& line);

  // Saving and loading.
  bool save();
  bool load_game();
  // True when a save or its backup lies in the data folder.
  bool has_save() const;
  void wipe_save();
  void autosave(const std::string& tag = {});
  // Writes the autosave that the throttle held back, once its window has passed.
  void flush_pending_autosave();
  bool autosave_pending() const { return _autosave_pending; }
  Json default_state() const;
  Json _migrate(Json& data);
  void _deep_fill(Json& target, const Json& defaults);
  static QString save_file(const char* name);
  // Test hook passed to the file writer: returning false stops the save after that step.
  void set_save_step_hook(std::function<bool(util::WriteStep)> hook) { _save_step_hook = std::move(hook); }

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

 private:
  void _toast(std::string_view text, std::string_view kind);
  Json _new_run(const std::string& pname, const std::string& origin) const;
  Json _read_save_file(const QString& path) const;
  void _clamp_ranges(Json& run);
  bool _set_aside_main();
  void _arm_autosave_timer(int64_t since_ms);
  const Json& _ap_rules() const;

  // Upkeep owned by the rules of other topics; each keeps to the smallest safe body here.
  bool pet_owned() const;
  void pet_decay(int64_t days);
  void refresh_ap();
  void daily_ensure();
  void achv_check();
  void quest_tick();
  void clamp_vitals();

  const Data& _data;
  Profile* _profile = nullptr;
  SoundPort* _sound = nullptr;
  util::Rng _rng;
  int64_t _autosave_ms = 0;
  bool _autosave_pending = false;
  // The main save could not be read at the last load: the next save must not rotate it into the backup.
  bool _main_damaged = false;
  std::string _autosave_tag;
  QTimer _autosave_timer;
  std::function<bool(util::WriteStep)> _save_step_hook;
  std::set<std::string> _flag_warned;
};

}  // namespace yc
