#pragma once
// The cross-run record: endings reached, achievements unlocked, the seven-day sign-in, idle
// training time and new-game-plus starts, kept in profile.json beside the run. It computes
// rewards and never pays them: the rules engine does. Every daily rule turns at 00:00 UTC.
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "rules/op_result.h"
#include "util/json.h"

namespace yc {

class Data;

class Profile : public QObject {
  Q_OBJECT
 public:
  static constexpr int VERSION = 1;
  static constexpr int HOUR = 3600;
  static constexpr int TICK_MS = 60 * 1000;
  // The idle cap, in hours, when the catalogue names none.
  static constexpr int64_t IDLE_CAP_HOURS = 12;
  static constexpr qint64 MAX_BYTES = 4 * 1024 * 1024;
  static constexpr const char* PATH = "profile.json";
  static constexpr const char* TMP = "profile.json.tmp";
  static constexpr const char* BAK = "profile.json.bak";
  static constexpr const char* CORRUPT = "profile.json.corrupt";
  // A damaged backup's bytes, kept when it loads repaired in place of the main file.
  static constexpr const char* BAK_CORRUPT = "profile.json.bak.corrupt";

  // Loads the record and starts the one-minute idle tick.
  explicit Profile(const Data& data, QObject* parent = nullptr);

  // The record (`ProfileRecord`); some screens read it directly.
  Json data;

  static std::string today_key();
  static std::string yesterday_key();
  Json blank_record() const;

  void load_profile();
  // Whether these bytes, as the profile file, would load clean: the checks of load_profile (size,
  // depth, a record whose every field holds a value of its kind and range). Changes nothing.
  bool would_take(const QByteArray& bytes) const;
  // What the last load has to tell the player ("" when the record loaded clean); taking it clears it.
  std::string take_load_notice() { return std::exchange(_load_notice, {}); }
  bool save_profile();
  // The last write of the record failed: what is in memory waits for the next save.
  bool write_pending() const { return _write_pending; }

  void idle_tick();
  // The idle rule with the time given, so that callers and tests can step it.
  void idle_tick_at(double now);
  Json idle_pending();
  Json idle_claim();

  Json signin_state() const;
  OpResult signin_claim();

  bool unlock_ending(const std::string& id);
  bool ending_unlocked(std::string_view id) const;
  int endings_count() const;
  bool ngplus_available() const;
  bool achv_has(std::string_view id) const;
  int achv_count() const;
  bool achv_unlock(const std::string& id);
  void ngplus_enter();

 Q_SIGNALS:
  // `write_pending` turned.
  void save_mark_changed();

 private:
  enum class Read { Unusable, Damaged, Clean };
  // Reads one file into `out`, filled from the blank record and held to its ranges; a file that
  // loads only by replacing values of the wrong kind is damaged.
  Read _read(const QString& path, const Json& blank, Json& out) const;
  Read _read_bytes(const QByteArray& bytes, const Json& blank, Json& out) const;
  // Keeps the damaged main file as profile.json.corrupt: moved, or copied when it stays in place.
  bool _keep_damaged_main(bool move);
  double _idle_cap_sec() const;
  int _signin_days() const;
  // The streak the next claim gives: kept when claimed today, one more after yesterday, else 1.
  int64_t _coming_streak() const;
  // A map of the record, made whole first, for writing.
  Json& _map(const char* key);

  const Data& _data;
  QTimer _tick;
  std::string _load_notice;
  // The main file was damaged and is still in place: the next save leaves the backup alone.
  bool _main_damaged = false;
  bool _write_pending = false;
  void _set_pending(bool pending);
};

}  // namespace yc
