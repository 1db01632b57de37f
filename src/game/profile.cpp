/*
 * Keeps a JSON record in `data`, loaded from disk at construction and written back by the claims
 * and unlocks that change it. Loading tries the main file, then the backup, then a blank record;
 * what it reads passes checks of size, nesting, known keys, field kinds and number ranges.
 * `_main_damaged` ties loading to saving: while it is set, a save does not rotate the main file
 * into the backup. Idle ticks change memory only, so their time reaches the disk with the next
 * save.
 */
#include "game/profile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

#include "catalogue/data.h"
#include "game/data_notices.h"
#include "util/clock.h"
#include "util/file_io.h"
#include "util/fmt.h"
#include "util/json_fill.h"
#include "util/log.h"
#include "util/paths.h"

namespace yc {
using util::fmt;
using util::get_int;
using util::get_map;
using util::get_num;
using util::get_str;

namespace {
constexpr int MAX_DEPTH = 32;
// Bound for the record's counters, far from overflow.
constexpr int64_t COUNT_MAX = 1'000'000'000'000;

// Bound for every number of a read record, whatever its field.
constexpr int64_t ANY_NUMBER_MAX = 1'000'000'000'000'000;

// The record's counts, beside the blank record they fill: each is held to [0, COUNT_MAX].
struct CountRange {
  const char* map;  // "" for a key of the record itself
  const char* key;
};
constexpr CountRange COUNTS[] = {{"signin", "streak"}, {"signin", "total"}, {"", "ngplus"}};

// Holds a read record's numbers to their ranges, so that the counts can grow without wrapping;
// true when one lay outside its range.
bool clamp_record(Json& rec) {
  // Two passes: the wide bound is applied to the numbers of the whole record, then the tighter one
  // to the listed counts.
  bool clamped = false;
  auto report = [&clamped](const std::string& path, const Json& was, int64_t kept) {
    clamped = true;
    util::log_line(fmt("[PROFILE] 字段「%s」数值越界（%s），已收回到 %d", path, util::to_text(was), kept));
  };
  util::clamp_numbers(rec, -ANY_NUMBER_MAX, ANY_NUMBER_MAX, report);
  for (const CountRange& r : COUNTS) {
    Json* holder = &rec;
    if (*r.map) {
      auto it = rec.find(r.map);
      if (it == rec.end() || !it->is_object()) continue;
      holder = &*it;
    }
    auto slot = holder->find(r.key);
    if (slot == holder->end() || !slot->is_number()) continue;
    const int64_t v = util::as_int(*slot);
    const int64_t kept = std::clamp<int64_t>(v, 0, COUNT_MAX);
    if (kept != v) report(*r.map ? std::string(r.map) + "." + r.key : std::string(r.key), *slot, kept);
    // A count in range but not stored as an integer is rewritten as one, without marking the
    // record as clamped.
    if (kept != v || !util::is_int(*slot)) *slot = kept;
  }
  return clamped;
}

// The record's own keys: an object that holds none of them is some other file, not a damaged record.
constexpr const char* RECORD_KEYS[] = {"endings", "achv", "signin", "idle", "ngplus"};

// One known key is enough, so a record that lost the others still goes on to be mended; an empty
// object is turned away.
bool looks_like_record(const Json& j) {
  if (!j.is_object()) return false;
  for (const char* k : RECORD_KEYS)
    if (j.contains(k)) return true;
  return false;
}

QString file_of(const char* name) { return util::data_path(QString::fromUtf8(name)); }

// Clamping before the addition keeps the result within 1 and COUNT_MAX: a stored -5 gives 1, and a
// count at the maximum stays there.
int64_t next_count(const Json& map, std::string_view key) {
  return std::clamp<int64_t>(get_int(map, key, 0), 0, COUNT_MAX - 1) + 1;
}
}  // namespace

// The timer starts only when an application object exists; without it idle time is still counted,
// since `idle_pending` ticks by itself.
Profile::Profile(const Data& catalogue, QObject* parent) : QObject(parent), _data(catalogue) {
  load_profile();
  _tick.setInterval(TICK_MS);
  connect(&_tick, &QTimer::timeout, this, &Profile::idle_tick);
  if (QCoreApplication::instance()) _tick.start();
}

std::string Profile::today_key() { return util::game_clock().date_key(); }

std::string Profile::yesterday_key() { return util::Clock::date_key_of(util::game_clock().unix_now() - 86400); }

Json Profile::blank_record() const {
  Json r = Json::object();
  r["version"] = VERSION;
  r["endings"] = Json::object();
  r["achv"] = Json::object();
  r["signin"] = Json{{"streak", 0}, {"last", ""}, {"total", 0}};
  // A `tick` of 0 means that no time has been marked yet, so the first tick adds nothing.
  r["idle"] = Json{{"accrued", 0.0}, {"tick", 0.0}};
  r["ngplus"] = 0;
  r["created"] = static_cast<double>(util::game_clock().unix_now());
  return r;
}

Profile::Read Profile::_read(const QString& path, const Json& blank, Json& out) const {
  auto bytes = util::read_file(path, MAX_BYTES);
  if (!bytes) return Read::Unusable;
  return _read_bytes(*bytes, blank, out);
}

// `out` is written only when the result is Damaged or Clean; on Unusable the caller's value stays
// as it was.
Profile::Read Profile::_read_bytes(const QByteArray& bytes, const Json& blank, Json& out) const {
  if (bytes.size() > MAX_BYTES ||
      util::json_nests_deeper_than(bytes.constData(), static_cast<size_t>(bytes.size()), MAX_DEPTH))
    return Read::Unusable;
  // With exceptions off, malformed text gives a discarded value, which is not an object and so
  // fails the next check.
  Json j = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
  if (!looks_like_record(j)) return Read::Unusable;
  // A record that lost a field is mended field by field, as a run is: its endings and counts stay.
  bool reset = !j.contains("idle");
  if (reset) util::log_line("[PROFILE] 档案缺少 idle 字段，已补默认值");
  util::fill_from_defaults(j, blank, [&reset](const std::string& key) {
    reset = true;
    util::log_line(fmt("[PROFILE] 字段「%s」类型异常，已重置为默认值", key));
  });
  if (clamp_record(j)) reset = true;
  out = std::move(j);
  return reset ? Read::Damaged : Read::Clean;
}

bool Profile::would_take(const QByteArray& bytes) const {
  Json rec;
  return _read_bytes(bytes, blank_record(), rec) == Read::Clean;
}

// A clean main file wins outright. Otherwise a clean backup is taken, and a repaired backup only
// when the main file gives nothing at all; when both are damaged but mendable, the main file is
// the one repaired.
void Profile::load_profile() {
  const Json blank = blank_record();
  const QString main = file_of(PATH), bak = file_of(BAK);
  _load_notice.clear();
  _main_damaged = false;
  const bool main_exists = QFileInfo::exists(main);
  Json rec, from_bak;
  const Read first = _read(main, blank, rec);
  if (first != Read::Clean) {
    const Read second = _read(bak, blank, from_bak);
    if (second == Read::Clean || (second == Read::Damaged && first == Read::Unusable)) {
      util::log_line("[PROFILE] 正式档案不可用，已从 .bak 恢复");
      rec = std::move(from_bak);
      // Once moved aside, the damaged file is no longer there to be rotated over the backup. The
      // flag is needed only when the move fails and the file stays in place.
      if (main_exists && !_keep_damaged_main(true)) _main_damaged = true;
      if (main_exists) _load_notice = PROFILE_NOTICE_FROM_BACKUP;
      if (second == Read::Damaged) {
        // The backup loaded only as a repair: its bytes are kept before a save rotates it away.
        if (util::keep_aside(bak, file_of(BAK_CORRUPT), false))
          util::log_line(fmt("[PROFILE] 备份档案也有损，已修补后载入，其原样留存为 %s",
                             file_of(BAK_CORRUPT).toStdString()));
        _load_notice = PROFILE_NOTICE_BACKUP_REPAIRED;
      }
    } else if (first == Read::Damaged) {
      util::log_line("[PROFILE] 正式档案部分损坏且无完好备份，已修补后载入，备份保留不动");
      _keep_damaged_main(false);
      // The damaged file was copied, not moved, so the flag must keep the next save from putting
      // it over the backup.
      _main_damaged = true;
      _load_notice = PROFILE_NOTICE_REPAIRED;
    } else {
      util::log_line("[PROFILE] 无可用档案，使用空档案（图鉴与签到从头开始）");
      rec = blank;
      // With no main file there is nothing to keep aside, and the blank record comes without a
      // notice.
      if (main_exists) {
        // The unreadable file is kept beside the blank record, and is not rotated into the backup.
        _keep_damaged_main(false);
        _main_damaged = true;
        _load_notice = PROFILE_NOTICE_BLANK;
      }
    }
  }
  data = std::move(rec);
  // Credits the time since the stored tick, which includes the time the program was closed.
  idle_tick();
}

bool Profile::_keep_damaged_main(bool move) {
  if (util::keep_aside(file_of(PATH), file_of(CORRUPT), move)) {
    util::log_line(fmt("[PROFILE] 损坏的正式档案已留存为 %s", file_of(CORRUPT).toStdString()));
    return true;
  }
  util::log_line("[PROFILE] 损坏的正式档案无法留存");
  return false;
}

// On failure `data` keeps its changes and `_main_damaged` its value, so a later save writes them
// and still spares the backup.
bool Profile::save_profile() {
  // The `replace` handler puts a replacement character for invalid UTF-8, where the default would
  // throw.
  const std::string text = data.dump(-1, ' ', false, Json::error_handler_t::replace);
  util::WriteOptions opts;
  if (!_main_damaged) opts.backup_path = file_of(BAK);
  opts.verify = [](const QByteArray& b) {
    return util::is_json_object_text(b.constData(), static_cast<size_t>(b.size()));
  };
  const util::BackedWrite w =
      util::write_with_backup(file_of(PATH), QByteArray(text.data(), static_cast<qsizetype>(text.size())), opts);
  if (!w.backup_error.empty()) util::log_line(fmt("[PROFILE] 档案备份轮换失败（继续写入）：%s", w.backup_error));
  if (w.ok) {
    // The main file is now a good one, so the next save may rotate it into the backup.
    _main_damaged = false;
    _set_pending(false);
    return true;
  }
  _set_pending(true);
  if (w.fault == util::WriteFault::ReadBack)
    util::log_line("[PROFILE] 档案回读校验不通过，保留原档案");
  else if (w.fault == util::WriteFault::Rename)
    util::log_line(fmt("[PROFILE] 档案替换失败：%s", w.error));
  else
    util::log_line(fmt("[PROFILE] 档案写入失败：%s", w.error));
  return false;
}

void Profile::_set_pending(bool pending) {
  // The signal goes out only when the state turns, not on every save.
  if (pending == _write_pending) return;
  _write_pending = pending;
  Q_EMIT save_mark_changed();
}

double Profile::_idle_cap_sec() const { return get_num(_data.table("IDLE"), "cap_hours", IDLE_CAP_HOURS) * HOUR; }

void Profile::idle_tick() { idle_tick_at(static_cast<double>(util::game_clock().unix_now())); }

// A value of the wrong kind is replaced by an empty object. The reference points into `data`, so
// it must not be held across a reload.
Json& Profile::_map(const char* key) {
  if (!data.is_object()) data = blank_record();
  Json& m = data[key];
  if (!m.is_object()) m = Json::object();
  return m;
}

void Profile::idle_tick_at(double now) {
  Json& idle = _map("idle");
  const double tick = get_num(idle, "tick", 0.0);
  double accrued = get_num(idle, "accrued", 0.0);
  // A clock set back adds nothing, but `tick` still moves to the new time, so counting resumes
  // from there. From tick 1000 to now 4600 adds 3600 seconds.
  if (tick > 0 && now >= tick) accrued += now - tick;
  idle["accrued"] = std::clamp(accrued, 0.0, _idle_cap_sec());
  idle["tick"] = now;
}

// Ticks first, so the amounts run up to this moment; that is why it is not const.
Json Profile::idle_pending() {
  idle_tick();
  const Json& rates = _data.table("IDLE");
  const double sec = get_num(get_map(data, "idle"), "accrued", 0.0);
  // Whole points from seconds directly, so that six minutes at 10 an hour give exactly 1.
  const int64_t exp = util::clamp_trunc(std::floor(sec * get_num(rates, "exp_per_hour", 10) / HOUR));
  const int64_t money = util::clamp_trunc(std::floor(sec * get_num(rates, "money_per_hour", 5) / HOUR));
  Json p = Json::object();
  p["sec"] = sec;
  p["hours"] = sec / HOUR;
  p["exp"] = exp;
  p["money"] = money;
  p["claimable"] = exp > 0 || money > 0;
  return p;
}

Json Profile::idle_claim() {
  Json p = idle_pending();
  // The whole time is cleared, including the part short of a point: at 10 an hour, 500 seconds
  // give 1 point and the other 140 seconds go too.
  _map("idle")["accrued"] = 0.0;
  save_profile();
  return p;
}

int Profile::_signin_days() const {
  const auto n = static_cast<int>(_data.table("SIGNIN").size());
  // An empty table counts as seven days, which also keeps the modulo in `signin_state` from
  // dividing by zero.
  return n > 0 ? n : 7;
}

int64_t Profile::_coming_streak() const {
  const Json& sg = get_map(data, "signin");
  // Held below COUNT_MAX so that the extra day cannot pass it.
  const int64_t streak = std::clamp<int64_t>(get_int(sg, "streak", 0), 0, COUNT_MAX - 1);
  const std::string last = get_str(sg, "last");
  if (last == today_key()) return streak;
  return last == yesterday_key() ? streak + 1 : 1;
}

Json Profile::signin_state() const {
  const Json& sg = get_map(data, "signin");
  const bool claimed_today = get_str(sg, "last") == today_key();
  Json s = Json::object();
  s["streak"] = get_int(sg, "streak", 0);
  s["last"] = get_str(sg, "last");
  s["total"] = get_int(sg, "total", 0);
  s["claimed_today"] = claimed_today;
  // The streak wraps round the table: with seven rows, streak 7 is day 7 and streak 8 is day 1
  // again. A streak of 0 is treated as 1.
  s["day"] = (std::max<int64_t>(_coming_streak(), 1) - 1) % _signin_days() + 1;
  s["can"] = !claimed_today;
  return s;
}

OpResult Profile::signin_claim() {
  Json st = signin_state();
  if (!util::get_bool(st, "can")) return op_refuse("今日已签到");
  const int64_t day = get_int(st, "day", 1);
  const Json& rows = _data.table("SIGNIN");
  // A day without a row gives an empty map; the claim is still recorded.
  const Json& row =
      day >= 1 && static_cast<size_t>(day) <= rows.size() ? rows[static_cast<size_t>(day - 1)] : util::empty_map();
  // Must be read before `last` becomes today, after which `_coming_streak` returns the stored
  // streak without the new day.
  const int64_t streak = _coming_streak();
  Json& sg = _map("signin");
  sg["total"] = next_count(sg, "total");
  sg["streak"] = streak;
  sg["last"] = today_key();
  save_profile();
  Json out = Json::object();
  out["day"] = day;
  out["row"] = row;
  out["streak"] = streak;
  out["label"] = get_str(row, "label");
  return op_ok(std::move(out));
}

// True means newly unlocked, whether or not the save succeeded; an empty or known id changes
// nothing and writes nothing.
bool Profile::unlock_ending(const std::string& id) {
  if (id.empty() || ending_unlocked(id)) return false;
  _map("endings")[id] = true;
  save_profile();
  return true;
}

// Presence decides, not the value: whatever non-null entry is stored under the id counts as
// unlocked.
bool Profile::ending_unlocked(std::string_view id) const { return !util::at(get_map(data, "endings"), id).is_null(); }

int Profile::endings_count() const { return static_cast<int>(get_map(data, "endings").size()); }

bool Profile::ngplus_available() const { return endings_count() > 0; }

bool Profile::achv_has(std::string_view id) const { return !util::at(get_map(data, "achv"), id).is_null(); }

int Profile::achv_count() const { return static_cast<int>(get_map(data, "achv").size()); }

bool Profile::achv_unlock(const std::string& id) {
  if (id.empty() || achv_has(id)) return false;
  // The value is the UTC date of the unlock.
  _map("achv")[id] = today_key();
  save_profile();
  return true;
}

void Profile::ngplus_enter() {
  // `ngplus` sits at the top of the record, so `_map` does not serve here and its check on `data`
  // is made directly.
  if (!data.is_object()) data = blank_record();
  data["ngplus"] = next_count(data, "ngplus");
  save_profile();
}

}  // namespace yc
