#pragma once
// Saving and loading: whether a run is on, the report of the last load, the autosave's throttle
// marks and the unsaved mark, and the reading of save files with the backup standing in for a
// damaged main save. The facade's save, load_game and autosave write these marks; load_game
// takes the run this topic chose. The signal `save_mark_changed` stays on the facade, because a
// topic is no QObject; the autosave's timer is this topic's.
#include <QByteArray>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/game_state_topic.h"
#include "util/file_io.h"

namespace yc::topic {

class Save : public Topic {
  friend class yc::GameState;

 public:
  Save(GameState& game, Json& run);

  // Marks a run as on (started or loaded) or off (the return to the title); GameState::started reads it.
  void set_started(bool on) { started = on; }
  void clear_load_report() {
    _last_load_error.clear();
    _last_load_recovered = false;
  }
  // True while the run's last save failed, or the profile's last write did: what is in memory
  // is not on disk. `save_mark_changed` tells when this turns.
  bool unsaved() const;
  bool autosave_pending() const { return _autosave_pending; }
  // While a list is dragged the held-back autosave waits: its flush to disk can stall one frame
  // by tens of milliseconds. It is written once the drag ends (at once if its window has passed).
  void defer_autosave(bool on);
  // Writes the autosave that the throttle held back, once its window has passed.
  void flush_pending_autosave();
  // Fills and repairs a read document's run from the schema (GameState::default_state) and
  // answers it, leaving the document's `state` empty; `damaged` (when given) tells whether the
  // run came without a hero or kept only by a repair. The run in memory is not touched.
  Json migrate(Json& data, bool* damaged = nullptr) const;
  // Whether these bytes, as the save file, would load clean: the checks of load_game (size,
  // depth, JSON object, a run that migrates without repair). Changes nothing.
  bool would_load(const QByteArray& bytes, const std::string& where);
  // Test hook passed to the file writer: returning false stops the save after that step.
  void set_save_step_hook(std::function<bool(util::WriteStep)> hook) { _save_step_hook = std::move(hook); }
  // The path of a save file (GameState::SAVE_PATH, SAVE_BAK …) in the data folder.
  static QString save_file(const char* name);
  // Keys that operations add to a run when first needed; a save may hold them though the
  // schema leaves them out.
  static bool is_late_key(const std::string& key);

 private:
  // One save file as read: the document, the run migrated from it, whether it read at all and
  // whether it loaded only as a repair.
  struct SaveRead {
    Json doc;
    Json run;
    bool read = false;
    bool damaged = false;
    bool usable() const { return run.is_object() && !run.empty(); }
  };
  enum class SaveSource { main, backup, backup_repaired, repaired, none };
  // A number field of the run and the range a read save is held to ("" map: a key of the run).
  struct NumberRange {
    const char* map;
    const char* key;
    int64_t lo;
    int64_t hi;
  };
  // The ranges of the schema's number fields, beside the schema itself.
  std::vector<NumberRange> _number_ranges() const;
  // Holds the run's numbers to their ranges; true when one lay outside.
  bool _clamp_ranges(Json& run) const;
  // Puts the run's references into the catalogue and its table-bound levels back to known
  // values; true when one was unknown or out of bounds.
  bool _hold_refs(Json& run) const;
  // Answers true when a value of the wrong kind had to be replaced.
  static bool _deep_fill(Json& target, const Json& defaults);
  // The file load_game takes: clears the load report, reads the main save, else lets the backup
  // stand in, and tells the player of a recovery. False when no file loads (the report says why).
  bool _pick_save(SaveRead& chosen);
  SaveRead _read_save(const QString& path, bool exists);
  SaveSource _choose_save(SaveRead& first, bool bak_exists, SaveRead& chosen);
  void _note_recovery(SaveSource source, bool main_exists);
  bool _keep_damaged_main(bool move);
  Json _read_save_file(const QString& path) const;
  // A save document from its bytes; an empty object when they are no save (`where` names them in the log).
  Json _parse_save(const QByteArray& bytes, const std::string& where) const;

  bool started = false;
  // The outcome of the last load: "", "missing" or "corrupt", and whether a backup or a repair
  // stood in for the main save.
  std::string _last_load_error;
  bool _last_load_recovered = false;
  int64_t _autosave_ms = 0;
  bool _autosave_pending = false;
  // Set while an operation that ends in a full save runs its upkeep: autosaves are not needed then.
  bool _autosave_held = false;
  bool _autosave_deferred = false;
  // The main save could not be read at the last load: the next save must not rotate it into the backup.
  bool _main_damaged = false;
  // The last save of the run failed.
  bool _run_unsaved = false;
  std::string _autosave_tag;
  std::function<bool(util::WriteStep)> _save_step_hook;
  // Fires when the throttle's window has passed for a held-back autosave.
  QTimer _autosave_timer;
  void _arm_autosave_timer(int64_t since_ms);
};

}  // namespace yc::topic
