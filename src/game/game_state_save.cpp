// Saving and loading the run: the atomic write with its backup, the loader with its fallback
// to the backup, and the throttled autosave with its trailing write.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "audio/sound_port.h"
#include "catalogue/data.h"
#include "game/data_notices.h"
#include "game/game_state.h"
#include "game/game_state_save.h"
#include "game/profile.h"
#include "util/clock.h"
#include "util/file_io.h"
#include "util/fmt.h"
#include "util/json_fill.h"
#include "util/log.h"
#include "util/paths.h"
#include "version.h"

namespace yc {
using util::fmt;

namespace {
std::string path_text(const QString& p) { return QDir::toNativeSeparators(p).toStdString(); }

// Invalid UTF-8 is replaced in the output instead of making the dump throw. `GameState::save`
// needs that: the run sits inside the document while this runs, so an exception here would leave
// `state` emptied.
std::string dump_compact(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

bool parses_to_object(const QByteArray& bytes) {
  return util::is_json_object_text(bytes.constData(), static_cast<size_t>(bytes.size()));
}
}  // namespace

QString topic::Save::save_file(const char* name) { return util::data_path(QString::fromUtf8(name)); }

bool GameState::save() {
  // Without a run this returns false directly, not through `_save_failed`, so neither a toast nor
  // the unsaved mark results.
  if (!has_run()) {
    util::log_line("[SAVE] 尚未开局，没有可写的存档");
    return false;
  }
  // The run is moved into the document for the dump and straight back, so it is never copied.
  Json doc = Json::object();
  doc["save_version"] = SAVE_VERSION;
  doc["content_version"] = VERSION;
  doc["saved_at"] = util::game_clock().local_stamp();
  doc["state"] = std::move(state);
  doc["settings"] = _settings;
  const std::string text = dump_compact(doc);
  // The run must be back in `state` before the first early return below, or a refused save would
  // cost the player the run in memory.
  state = std::move(doc["state"]);

  // Checked before any file is touched. The loader refuses files above the same limit, so a larger
  // save could never be read again; a text of exactly the limit passes both checks.
  if (static_cast<qint64>(text.size()) > SAVE_MAX_BYTES) {
    util::log_line(fmt("[SAVE] 存档体积超出上限（%d 字节），保留原存档不动", static_cast<int64_t>(text.size())));
    return _save_failed(SAVE_FAILED_SIZE);
  }

  util::WriteOptions opts;
  // With the main file marked as damaged no backup path is given, so the good backup stays. The
  // first save that succeeds clears the mark, and the one after it rotates again.
  if (!_save->_main_damaged) opts.backup_path = topic::Save::save_file(SAVE_BAK);
  opts.verify = parses_to_object;
  opts.after_step = _save->_save_step_hook;
  const util::BackedWrite w =
      util::write_with_backup(topic::Save::save_file(SAVE_PATH),
                              QByteArray(text.data(), static_cast<qsizetype>(text.size())), opts);
  // A failed rotation is only logged; whether the save counts as failed is decided by `w.ok`
  // alone.
  if (!w.backup_error.empty()) util::log_line(fmt("[SAVE] 备份轮换失败（继续尝试写入）：%s", w.backup_error));
  if (!w.ok) {
    switch (w.fault) {
      case util::WriteFault::ReadBack:
        util::log_line("[SAVE] 临时档回读校验不通过，保留原存档不动");
        return _save_failed(SAVE_FAILED_CHECK);
      case util::WriteFault::Rename:
        util::log_line(fmt("[SAVE] 存档替换失败：%s", w.error));
        return _save_failed(SAVE_FAILED_REPLACE);
      case util::WriteFault::Stopped:
        util::log_line(fmt("[SAVE] 存档写入中断：%s", w.error));
        return _save_failed(SAVE_FAILED_WRITE);
      default:
        util::log_line(fmt("[SAVE] 临时档写入失败：%s", w.error));
        return _save_failed(SAVE_FAILED_WRITE);
    }
  }
  // Reached only after a successful write. The new file already holds what a held-back autosave
  // would have written, so that autosave and its timer are dropped. `_autosave_ms` stays, so the
  // throttle still counts from the last autosave.
  _save->_main_damaged = false;
  _save->_autosave_pending = false;
  _save->_autosave_timer.stop();
  if (_ports.sound) _ports.sound->persist_settings();
  // Taken before the run's mark is cleared and the profile is written, because the signal compares
  // the combined state before and after. If the run had failed earlier and the profile still
  // cannot be written, `unsaved()` goes from true to true and nothing is emitted.
  const bool was_unsaved = _save->unsaved();
  _save->_run_unsaved = false;
  // A profile whose last write failed goes along with the run's next save.
  if (_ports.profile && _ports.profile->write_pending()) _ports.profile->save_profile();
  if (was_unsaved != _save->unsaved()) Q_EMIT save_mark_changed();
  return true;
}

// Answers false in every case so that `save` can return it directly. Each failure shows its toast,
// but in a row of failures only the first sets the mark and emits the signal.
bool GameState::_save_failed(const char* toast_text) {
  _toast(toast_text, "error");
  if (!_save->_run_unsaved) {
    _save->_run_unsaved = true;
    Q_EMIT save_mark_changed();
  }
  return false;
}

bool topic::Save::unsaved() const {
  return _run_unsaved || (_game.ports().profile && _game.ports().profile->write_pending());
}

// An empty object stands for every failure, a missing file included; `_read_save` tests for it
// with `empty()`. The size is asked of the file system first, so an oversized file is refused
// before it is read into memory.
Json topic::Save::_read_save_file(const QString& path) const {
  QFileInfo info(path);
  if (!info.exists()) return Json::object();
  if (info.size() > GameState::SAVE_MAX_BYTES) {
    util::log_line(fmt("[SAVE] 存档体积异常（%d 字节），按损坏处理：%s", static_cast<int64_t>(info.size()),
                       path_text(path)));
    return Json::object();
  }
  auto bytes = util::read_file(path, GameState::SAVE_MAX_BYTES);
  if (!bytes) {
    util::log_line(fmt("[SAVE] 存档无法打开：%s", path_text(path)));
    return Json::object();
  }
  return _parse_save(*bytes, path_text(path));
}

Json topic::Save::_parse_save(const QByteArray& bytes, const std::string& where) const {
  // Repeated here because `would_load` hands over bytes that never passed through
  // `_read_save_file`.
  if (bytes.size() > GameState::SAVE_MAX_BYTES) {
    util::log_line(fmt("[SAVE] 存档体积异常（%d 字节），按损坏处理：%s", static_cast<int64_t>(bytes.size()), where));
    return Json::object();
  }
  // The nesting is measured on the raw text, so a document that is too deep is refused before a
  // tree is built from it.
  if (util::json_nests_deeper_than(bytes.constData(), static_cast<size_t>(bytes.size()), GameState::SAVE_MAX_DEPTH)) {
    util::log_line(fmt("[SAVE] 存档层级过深，按损坏处理：%s", where));
    return Json::object();
  }
  // With exceptions switched off, malformed text gives a discarded value, which the next check
  // catches.
  Json doc = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    util::log_line(fmt("[SAVE] 存档不是合法 JSON：%s", where));
    return Json::object();
  }
  // A bare run without the envelope is accepted too: {"player": …, "pos": …} becomes {"state":
  // {"player": …, "pos": …}}. Such a document carries no separate `settings`.
  if (!doc.contains("state") && (doc.contains("player") || doc.contains("pos"))) {
    Json wrapped = Json::object();
    wrapped["state"] = std::move(doc);
    return wrapped;
  }
  if (!util::at(doc, "state").is_object()) {
    util::log_line(fmt("[SAVE] 存档缺少 state 或类型不对：%s", where));
    return Json::object();
  }
  return doc;
}

// Stricter than `load_game`: a run that needs a repair answers false here, while `load_game` may
// still take it when no clean file exists.
bool topic::Save::would_load(const QByteArray& bytes, const std::string& where) {
  Json doc = _parse_save(bytes, where);
  if (doc.empty()) return false;
  bool damaged = false;
  const Json run = migrate(doc, &damaged);
  return run.is_object() && !run.empty() && !damaged;
}

// Keeps the damaged main file as save.json.corrupt before anything replaces it: moved when the
// backup stands in (so the next save does not rotate it over the good backup), copied otherwise.
bool topic::Save::_keep_damaged_main(bool move) {
  const QString main = save_file(GameState::SAVE_PATH), aside = save_file(GameState::SAVE_CORRUPT);
  // No main file counts as success, since the next save then has nothing damaged to rotate over
  // the backup.
  if (!QFileInfo::exists(main)) return true;
  if (util::keep_aside(main, aside, move)) {
    util::log_line(fmt("[SAVE] 损坏的正式档已留存为 %s", path_text(aside)));
    return true;
  }
  util::log_line(fmt("[SAVE] 损坏的正式档无法留存，下次存档不再轮换备份：%s", path_text(main)));
  return false;
}

topic::Save::SaveRead topic::Save::_read_save(const QString& path, bool exists) {
  SaveRead r;
  if (!exists) return r;
  r.doc = _read_save_file(path);
  r.read = !r.doc.empty();
  // `migrate` takes the run out of the document, so `read` is settled first. The rest of the
  // document stays in `doc`, where `load_game` later finds the settings.
  if (r.read) r.run = migrate(r.doc, &r.damaged);
  return r;
}

// A file that reads but loads only as a repair is damaged: a clean backup stands in for it,
// and it is loaded itself only when no file loads clean.
topic::Save::SaveSource topic::Save::_choose_save(SaveRead& first, bool bak_exists, SaveRead& chosen) {
  // The order of preference is clean main, clean backup, repaired main, repaired backup. If both
  // files load only as repairs, the condition on the backup fails because `first` is usable, and
  // the main file is taken.
  if (first.usable() && !first.damaged) {
    chosen = std::move(first);
    return SaveSource::main;
  }
  SaveRead second = _read_save(save_file(GameState::SAVE_BAK), bak_exists);
  if (second.usable() && (!second.damaged || !first.usable())) {
    const bool repaired = second.damaged;
    chosen = std::move(second);
    return repaired ? SaveSource::backup_repaired : SaveSource::backup;
  }
  if (first.usable()) {
    chosen = std::move(first);
    return SaveSource::repaired;
  }
  _last_load_error = "corrupt";
  // Copied, not moved: the main file stays in place, so a failed load does not itself make
  // `has_save` turn false.
  _keep_damaged_main(false);
  // Tells two failures apart: at least one file parsed as a save document but gave no usable run,
  // or neither could be read at all.
  if (first.read || second.read) {
    util::log_line("[SAVE] 存档结构非法，拒绝载入");
    toast(SAVE_NOTICE_BAD_SHAPE, "error");
  } else {
    util::log_line("[SAVE] 存档损坏且无可用备份");
    toast(SAVE_NOTICE_UNREADABLE, "error");
  }
  return SaveSource::none;
}

// Tells the player when the backup stood in or the main file was repaired, and keeps the
// backup from being rotated over by a damaged main file.
void topic::Save::_note_recovery(SaveSource source, bool main_exists) {
  _main_damaged = false;
  if (source == SaveSource::backup || source == SaveSource::backup_repaired) {
    _last_load_recovered = true;
    if (main_exists) {
      util::log_line("[SAVE] 正式档损坏，已从备份恢复");
      // If the move succeeds, no main file is left to rotate and the next save may use the backup
      // path again. If it fails, the damaged file is still there and the mark protects the backup.
      _main_damaged = !_keep_damaged_main(true);
    } else {
      util::log_line("[SAVE] 正式档缺失，已从备份恢复");
    }
    if (source == SaveSource::backup) return toast(SAVE_NOTICE_FROM_BACKUP, "error");
    // The backup itself loaded only as a repair: its bytes are kept before any save rotates it.
    const QString bak = save_file(GameState::SAVE_BAK), aside = save_file(GameState::SAVE_BAK_CORRUPT);
    if (util::keep_aside(bak, aside, false))
      util::log_line(fmt("[SAVE] 备份也有损，已修补后载入，其原样留存为 %s", path_text(aside)));
    else
      util::log_line("[SAVE] 备份也有损，已修补后载入，但其原样无法留存");
    toast(SAVE_NOTICE_BACKUP_REPAIRED, "error");
  } else if (source == SaveSource::repaired) {
    // The backup is kept as it is: the first save of the repaired run does not rotate over it,
    // and the damaged original stays beside it.
    util::log_line("[SAVE] 正式档部分损坏且无完好备份，已修补后载入，备份保留不动");
    _keep_damaged_main(false);
    // Set whatever the copy's outcome, because the damaged main file remains in place either way.
    _main_damaged = true;
    toast(SAVE_NOTICE_REPAIRED, "error");
  }
}

bool topic::Save::_pick_save(SaveRead& chosen) {
  _last_load_error.clear();
  _last_load_recovered = false;
  const QString main = save_file(GameState::SAVE_PATH), bak = save_file(GameState::SAVE_BAK);
  // Existence is noted before anything is moved, so `_note_recovery` can still tell a damaged main
  // file from a missing one.
  const bool main_exists = QFileInfo::exists(main), bak_exists = QFileInfo::exists(bak);
  if (!main_exists && !bak_exists) {
    _last_load_error = "missing";
    return false;
  }
  SaveRead first = _read_save(main, main_exists);
  const SaveSource source = _choose_save(first, bak_exists, chosen);
  if (source == SaveSource::none) return false;
  _note_recovery(source, main_exists);
  return true;
}

bool GameState::load_game() {
  topic::Save::SaveRead chosen;
  // A failed load returns before the run, the settings or the autosave marks change.
  if (!_save->_pick_save(chosen)) return false;
  state = std::move(chosen.run);
  merge_settings(_settings, util::at(chosen.doc, "settings"));
  _save->started = true;
  // A held-back autosave belongs to the run just replaced, so it is dropped.
  _save->_autosave_pending = false;
  _save->_autosave_timer.stop();
  clamp_vitals();
  on_session_start();
  if (_ports.sound) _ports.sound->apply_settings();
  // A finished run shows its ending again if the catalogue still knows the id. Otherwise `ended`
  // is cleared, so the run can go on instead of being stuck at an ending that cannot be shown.
  if (util::get_bool(state, "ended")) {
    const std::string ending_id = util::get_str(state, "ending_id");
    const Json& ending = _data.ending(ending_id);
    if (!ending_id.empty() && !ending.empty()) {
      Q_EMIT ending_reached(ending);
    } else {
      state["ended"] = false;
      add_log("—— 前情到此。江湖仍在脚下，接着走。");
    }
  }
  _changed();
  return true;
}

const std::string& GameState::last_load_error() const { return _save->_last_load_error; }

bool GameState::started() const { return _save->started; }
bool GameState::last_load_recovered() const { return _save->_last_load_recovered; }

// The backup alone is enough, because `_pick_save` can load from it when the main file is missing.
bool GameState::has_save() const {
  return QFileInfo::exists(topic::Save::save_file(SAVE_PATH)) || QFileInfo::exists(topic::Save::save_file(SAVE_BAK));
}

void GameState::wipe_save() {
  // Dropped before the files go, or the timer could write a new save after the wipe.
  _save->_autosave_pending = false;
  _save->_autosave_timer.stop();
  _save->_main_damaged = false;
  for (const char* name : {SAVE_PATH, SAVE_BAK, SAVE_TMP, SAVE_CORRUPT, SAVE_BAK_CORRUPT})
    QFile::remove(topic::Save::save_file(name));
  QFile::remove(topic::Save::save_file(SAVE_BAK_CORRUPT) + QStringLiteral(".1"));
  QFile::remove(topic::Save::save_file(SAVE_BAK) + QStringLiteral(".tmp"));
  QFile::remove(topic::Save::save_file(SAVE_CORRUPT) + QStringLiteral(".1"));
}

topic::Save::Save(GameState& game, Json& run) : Topic(game, run) {
  _autosave_timer.setSingleShot(true);
  // The timer itself is the context object, as this class is no QObject; the connection ends with
  // the timer, which is a member and cannot outlive `this`.
  QObject::connect(&_autosave_timer, &QTimer::timeout, &_autosave_timer, [this] { flush_pending_autosave(); });
}

void topic::Save::_arm_autosave_timer(int64_t since_ms) {
  const int64_t gap = GameState::AUTOSAVE_GAP_MS;
  // Waits for the rest of the window: with a gap of 3000 ms and 1200 ms gone, 1800 ms. The lower
  // bound keeps the delay at 1 ms or more.
  _autosave_timer.start(static_cast<int>(std::clamp<int64_t>(gap - since_ms, 1, gap)));
}

void GameState::autosave(const std::string& tag) {
  if (!_save->started || _save->_autosave_held) return;
  const int64_t now = util::game_clock().mono_ms();
  const int64_t since = now - _save->_autosave_ms;
  if (since < AUTOSAVE_GAP_MS) {
    _save->_autosave_pending = true;
    _save->_autosave_tag = tag;
    // A running timer is not restarted, so a steady stream of calls cannot keep pushing the write
    // back. Only the latest tag is kept.
    if (!_save->_autosave_timer.isActive()) _save->_arm_autosave_timer(since);
    return;
  }
  // Stamped before the write and whatever its result, so a failing save is not tried again on
  // every call within the window.
  _save->_autosave_ms = now;
  if (save()) util::report_line(fmt("[AUTOSAVE] %s", tag));
}

void topic::Save::defer_autosave(bool on) {
  if (on == _autosave_deferred) return;
  _autosave_deferred = on;
  // A timer that fired during the deferral returned without writing and left the pending mark set,
  // so the flush must be called here.
  if (!on) flush_pending_autosave();
}

void topic::Save::flush_pending_autosave() {
  if (!_autosave_pending || _autosave_deferred) return;
  // Once the run is off, its held-back autosave is discarded rather than kept for the next run.
  if (!started) {
    _autosave_pending = false;
    return;
  }
  const int64_t since = util::game_clock().mono_ms() - _autosave_ms;
  // Ending a deferral can bring the flush here early; the timer is then set for what remains of
  // the window.
  if (since < GameState::AUTOSAVE_GAP_MS) {
    _arm_autosave_timer(since);
    return;
  }
  _autosave_pending = false;
  _game.autosave(std::string(_autosave_tag));
}

}  // namespace yc
