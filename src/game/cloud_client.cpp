/*
 * Runs one cloud operation at a time over the bridge and follows it by polling. The public calls
 * go through _run(), which refuses while busy, resets the shared state in _start() and then makes
 * the bridge call. The timer feeds tick(), which calls _poll(); that reads the phase, code and
 * message, and on the first "ok" or "err" finishes the operation named in _op and stops the timer.
 * An upload first packs the local files into a bundle on disk; a download arrives as a file that
 * _apply_download() checks and restores.
 */
#include "game/cloud_client.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "game/cloud_bundle.h"
#include "game/game_state.h"
#include "game/game_state_save.h"
#include "game/profile.h"
#include "platform/platform.h"
#include "util/clock.h"
#include "util/file_io.h"
#include "util/fmt.h"
#include "util/json.h"
#include "util/log.h"
#include "util/paths.h"
#include "util/poll_timer.h"
#include "util/text.h"
#include "version.h"

namespace yc {
namespace {

constexpr const char* NO_LOCAL_SAVE = "本机还没有存档，先在设置里存一次档再上传";
constexpr const char* UNPACK_FAILED = "云端存档解压失败，本机进度未改动";
constexpr const char* NOTHING_USABLE = "云端存档里没有可用的进度文件";
constexpr const char* MEMBER_DAMAGED = "云端存档里的 %s 有损，未恢复，本机进度未改动";
// The 20 seconds in this text repeat TIMEOUT_SEC, so the two have to change together.
constexpr const char* TIMED_OUT =
    "云端操作超时（20 秒无响应）：检查网络，并确认已在 TapTap 开发者中心开启「云存档服务」；开启后可点「重试连接」。";
constexpr const char* UPLOAD_ERR_SUFFIX = "（若该云端存档已被删除，请先点「云端列表」刷新，再重新上传）";
constexpr const char* UUID_GONE = "云端已无本机记录的存档，下次「上传进度」会重新创建。";
constexpr const char* NOT_KEPT = "本机存档无法先行备份，云端存档未恢复，本机进度未改动";
constexpr const char* WRITE_FAILED = "云端存档写不进本机，本机进度未改动";
constexpr const char* LOAD_FAILED = "云端存档载入失败，本机进度已放回原样";
// Shown when put_back() fails. The two names repeat LOCAL_BAK and LOCAL_PROFILE_BAK, since they
// are where the player finds the old files.
constexpr const char* HALF_WRITTEN =
    "云端存档只写进了一半，也没能放回原样；覆盖前的存档留在 save.json.precloud 与 profile.json.precloud";

QString file_in_data(const char* name) { return util::data_path(QString::fromUtf8(name)); }
QString absolute(const char* name) { return QFileInfo(file_in_data(name)).absoluteFilePath(); }

// Keeps empty fields: "1||x" gives "1", "" and "x", and an empty text gives one empty field. The
// result therefore has at least one element, and f[0] can be read without a size check.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t at = s.find(sep, from);
    out.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return out;
    from = at + 1;
  }
}

// Whole numbers of a bridge answer; a field that is no number reads as 0.
int64_t number(const std::string& field) { return util::parse_int(field, 0); }

// The bytes read back from a written file are the bytes meant.
util::WriteOptions exact(const QByteArray& bytes) {
  // The check holds its own copy of the bytes, so the options stay valid after the caller's array
  // is gone.
  util::WriteOptions o;
  o.verify = [bytes](const QByteArray& back) { return back == bytes; };
  return o;
}

}  // namespace

CloudClient::CloudClient(Platform& platform, GameState& game, Profile& profile) : _game(game), _profile(profile) {
  // Made before the early returns, because timer() and the destructor use it without a bridge too.
  // The interval is 0.25 * 1000 = 250 ms.
  _timer = new util::PollTimer(int(POLL_SEC * 1000), [this](double dt) { tick(dt); });
  if (!platform.is_android()) return;
  BridgeMade made = platform.make_bridge(BRIDGE);
  if (!made.bridge) return;
  _bridge = std::move(made.bridge);
  _bridge->call_void("csinit");
}

CloudClient::~CloudClient() { delete _timer; }

std::string CloudClient::account() const {
  if (!_bridge) return "未接入";
  // The answer is read as "1|name" when logged in; an empty name is shown as a general word for
  // player.
  const std::vector<std::string> f = split(_bridge->call_text("lgstate").toStdString(), '|');
  if (f.size() >= 2 && f[0] == "1") return util::fmt("已登录 TapTap：%s", f[1].empty() ? std::string("玩家") : f[1]);
  return "未登录 TapTap（云存档需要登录后才可用）";
}

std::string CloudClient::diag() const {
  if (!_bridge) return "未接入（非 Android 或桥接不可用）";
  std::vector<std::string> hits;
  for (const std::string& line : split(_bridge->call_text("logtail").toStdString(), '\n'))
    for (const char* word : {"云存档", "云端", "Tap", "reinit"})
      if (line.find(word) != std::string::npos) {
        // The break keeps a line that holds two of the words from being listed twice.
        hits.push_back(line);
        break;
      }
  if (hits.empty()) return "（暂无云存档相关日志）";
  // Keeps the last eight hits: of 11, the first 3 are dropped.
  if (hits.size() > 8) hits.erase(hits.begin(), hits.end() - 8);
  return util::join(hits, "\n");
}

void CloudClient::_set_polling(bool on) {
  _polling = on;
  if (on)
    _timer->start();
  else
    _timer->stop();
}

// Clearing _handled is what lets _poll() act on the next "ok" or "err"; both counters restart so
// that no time from an earlier operation counts towards this one's timeout.
void CloudClient::_start(const char* op, const char* busy_msg) {
  _phase = "busy";
  _msg = busy_msg;
  _op = op;
  _handled = false;
  _busy_sec = 0;
  _acc = 0;
  _set_polling(true);
}

bool CloudClient::upload(const std::string& summary) {
  // Asked before the bundle is made, although _run() asks again, so that a refused upload does not
  // replace the bundle file while another operation is running.
  if (!_can_start()) return false;
  if (!_make_bundle()) {
    _phase = "err";
    _msg = NO_LOCAL_SAVE;
    return false;
  }
  Json extra = Json::object();
  extra["game"] = "砚川行记";
  extra["version"] = VERSION;
  extra["time"] = util::game_clock().local_stamp();
  // The saved id goes first and is empty when none is remembered.
  return _run("upload", "正在上传存档……", "csupload",
              {QString::fromStdString(_saved_uuid()), SLOT_NAME, QString::fromStdString(summary),
               QString::fromStdString(extra.dump()), 0, absolute(BUNDLE), ""});
}

bool CloudClient::_run(const char* op, const char* busy_msg, const char* method, const BridgeArgs& args) {
  if (!_can_start()) return false;
  // The state is set before the bridge is called, so the operation is already marked busy when the
  // call is made.
  _start(op, busy_msg);
  _bridge->call_void(method, args);
  return true;
}

bool CloudClient::refresh() { return _run("list", "正在读取云端存档……", "csliststart"); }

bool CloudClient::download(const std::string& uuid, const std::string& file_id) {
  // Refused before _run(), so the phase and message of the last operation stay as they were.
  if (uuid.empty()) return false;
  return _run("download", "正在下载云端存档……", "csdownload",
              {QString::fromStdString(uuid), QString::fromStdString(file_id), absolute(RECV)});
}

bool CloudClient::login() { return _run("login", "正在登录 TapTap……", "lglogin"); }

bool CloudClient::retry() { return _run("retry", "正在重新连接云存档……", "csretry"); }

bool CloudClient::remove(const std::string& uuid) {
  if (uuid.empty()) return false;
  return _run("delete", "正在删除云端存档……", "csdelete", {QString::fromStdString(uuid)});
}

void CloudClient::tick(double dt) {
  if (!_polling || !_bridge) return;
  // Time is gathered until a full POLL_SEC has passed and the excess is dropped: ticks of 0.1 s
  // poll on the third, at 0.3 s, and start again from 0.
  _acc += dt;
  if (_acc < POLL_SEC) return;
  _acc = 0;
  _poll();
}

void CloudClient::_poll() {
  if (_phase == "busy") {
    // Counted by polls, whatever the time between them.
    _busy_sec += POLL_SEC;
    // With 0.25 added per poll, the 80th busy poll reaches 20.0 and ends the operation without
    // asking the bridge again. Setting _handled and clearing _op closes it on this side, and a new
    // one may start.
    if (_busy_sec >= TIMEOUT_SEC) {
      _phase = "err";
      _code = -1;
      _msg = TIMED_OUT;
      _op.clear();
      _handled = true;
      _set_polling(false);
      return;
    }
  } else {
    _busy_sec = 0;
  }
  const std::vector<std::string> f = split(_bridge->call_text("csstate").toStdString(), '|');
  // An answer with too few fields changes nothing; the phase stays as it was and the next poll
  // asks again.
  if (f.size() < 3) return;
  _phase = f[0];
  _code = int(number(f[1]));
  _msg = f[2];
  if (_phase == "ok" && !_handled) {
    // Marked first, so the outcome is acted on once. _op is cleared only after the branches below
    // have read it.
    _handled = true;
    const std::string uuid = _bridge->call_text("csuuid").toStdString();
    if (!uuid.empty()) _write_uuid(uuid);
    if (_op == "list") {
      // The new list has to be in place before _heal_uuid(), which looks for the saved id in it.
      _list = _parse_list(_bridge->call_text("cslist").toStdString());
      _heal_uuid();
    } else if (_op == "download") {
      // This sets the phase and message itself, so a download the bridge calls "ok" can still end
      // as "err" when the restore fails.
      _apply_download();
    }
    _op.clear();
  } else if (_phase == "err" && !_handled) {
    _handled = true;
    // The hint about a deleted cloud save is added only when the upload was sent with a remembered
    // id.
    if (_op == "upload" && !_saved_uuid().empty()) _msg += UPLOAD_ERR_SUFFIX;
    _op.clear();
  }
  if (_handled) _set_polling(false);
}

std::vector<CloudEntry> CloudClient::_parse_list(const std::string& text) {
  std::vector<CloudEntry> out;
  for (const std::string& line : split(text, '\n')) {
    if (util::trim(line).empty()) continue;
    const std::vector<std::string> f = split(line, '\t');
    // Seven tab-separated fields are needed: four texts, then playtime, size and time as numbers.
    // A shorter line is skipped and further fields are ignored.
    if (f.size() < 7) continue;
    out.push_back({f[0], f[1], f[2], f[3], number(f[4]), number(f[5]), number(f[6])});
  }
  return out;
}

// Brings the remembered id in line with the fresh list. An id no longer listed is forgotten; with
// none remembered, an entry bearing SLOT_NAME is adopted, the last one if several do. An id that
// is still listed stays. Forgetting and adopting never happen in one pass, so after a forgotten id
// a slot entry is taken up by the next listing at the earliest.
void CloudClient::_heal_uuid() {
  const std::string saved = _saved_uuid();
  const CloudEntry* mine = nullptr;
  const CloudEntry* slot = nullptr;
  for (const CloudEntry& e : _list) {
    if (!saved.empty() && e.uuid == saved) mine = &e;
    if (e.name == SLOT_NAME) slot = &e;
  }
  if (!saved.empty() && !mine) {
    _clear_uuid();
    _phase = "ok";
    _msg = UUID_GONE;
  } else if (saved.empty() && slot) {
    _write_uuid(slot->uuid);
  }
}

std::string CloudClient::_saved_uuid() {
  std::optional<QByteArray> bytes = util::read_file(file_in_data(CLOUD_META), 64 * 1024);
  if (!bytes) return "";
  // Parsing without exceptions gives a discarded value for broken text; that is no object, so a
  // damaged file reads as no id.
  const Json j = Json::parse(bytes->constData(), bytes->constData() + bytes->size(), nullptr, false);
  if (!j.is_object()) return "";
  return util::get_str(j, "uuid");
}

void CloudClient::_write_uuid(const std::string& uuid) {
  Json j = Json::object();
  j["uuid"] = uuid;
  j["name"] = SLOT_NAME;
  const QByteArray bytes = QByteArray::fromStdString(j.dump());
  // When it cannot be written the id is simply not remembered.
  util::write_file_safely(file_in_data(CLOUD_META), bytes, exact(bytes));
}

void CloudClient::_clear_uuid() { QFile::remove(file_in_data(CLOUD_META)); }

std::optional<QByteArray> CloudClient::_bundle_bytes() {
  std::vector<cloud::Member> members;
  for (const char* name : {GameState::SAVE_PATH, Profile::PATH}) {
    const QString path = file_in_data(name);
    if (!QFileInfo::exists(path)) continue;
    std::optional<QByteArray> bytes = util::read_file(path);
    // A file that exists but cannot be read stops the bundle, rather than leaving an archive that
    // quietly lacks it. A file that does not exist is just left out.
    if (!bytes) return std::nullopt;
    members.push_back({name, *bytes});
  }
  // Tested before meta.txt is added, since that member alone is no save.
  if (members.empty()) return std::nullopt;
  const std::string meta =
      util::fmt("《砚川行记》云存档\n版本 %s\n导出 %s\n", VERSION, util::game_clock().local_stamp());
  members.push_back({"meta.txt", QByteArray::fromStdString(meta)});
  return cloud::make_zip(members);
}

bool CloudClient::_make_bundle() {
  std::optional<QByteArray> zip = _bundle_bytes();
  if (!zip) return false;
  // Made anew each time: the old bundle is replaced whole.
  return util::write_file_safely(file_in_data(BUNDLE), *zip, exact(*zip));
}

namespace {
// A local file a restore replaces, with its bytes as they were and the copy kept of them.
struct LocalFile {
  LocalFile(const char* n, const char* a) : name(n), aside(a) {}
  const char* name;
  const char* aside;
  // Decides how put_back() undoes a write: the old bytes are written again, or the new file is
  // removed where there was none.
  bool existed = false;
  QByteArray before;
  bool kept = false;
  // Set only once the restore has replaced the file; put_back() clears it again for each file it
  // brings back.
  bool written = false;
};

// Puts back every file the restore had written, as it was before; false when one cannot be.
bool put_back(std::vector<LocalFile>& files) {
  bool all = true;
  for (LocalFile& f : files) {
    if (!f.written) continue;
    const QString path = file_in_data(f.name);
    const bool ok = f.existed ? util::write_file_safely(path, f.before, exact(f.before)) : QFile::remove(path);
    if (ok) f.written = false;
    // The loop goes on after a failure, so one file that cannot be put back does not keep the
    // other from being tried.
    all = all && ok;
  }
  return all;
}

// What the restore replaced and which copies it kept, in the player's words.
std::string restored_text(const std::vector<LocalFile>& files) {
  // Relies on the order in which _apply_download() builds the list: the save first, the profile
  // second.
  const bool save = files[0].written, prof = files[1].written;
  std::vector<std::string> kept;
  for (const LocalFile& f : files)
    if (f.kept) kept.emplace_back(f.aside);
  // At least one file was written by the time this is called, so when it is not the save it is the
  // profile.
  const std::string what = save && prof ? "进度与档案" : save ? "进度" : "档案";
  if (kept.empty()) return util::fmt("已从云端恢复%s（本机原先没有存档，无需备份）", what);
  return util::fmt("已从云端恢复%s（覆盖前已备份到 %s）", what, util::join(kept, "、"));
}
}  // namespace

// The received archive replaces the local files only when every member it brings would load
// clean, and then all of them or none: the local save and profile are kept aside first, and a
// write that fails puts back what was already written.
void CloudClient::_apply_download() {
  const auto fail = [this](std::string msg) {
    _phase = "err";
    _msg = std::move(msg);
  };
  // The archive itself is bounded by what its two members may hold, with room for its directory.
  std::optional<QByteArray> archive = util::read_file(file_in_data(RECV), 2 * MEMBER_MAX + 1024 * 1024);
  // The limit passed to the read comes to 2 * 4 MiB + 1 MiB = 9 MiB. Up to the copies made further
  // down, a failure leaves every local file untouched.
  if (!archive) return fail(UNPACK_FAILED);
  const cloud::Unpacked got = cloud::read_members(*archive, {GameState::SAVE_PATH, Profile::PATH}, MEMBER_MAX);
  if (!got.opened || got.too_large) return fail(UNPACK_FAILED);
  if (got.members.empty()) return fail(NOTHING_USABLE);
  // Both members are tested before anything is written. One that is absent is no fault: an archive
  // with only a save restores only the save.
  if (auto it = got.members.find(GameState::SAVE_PATH);
      it != got.members.end() && !_game.saving().would_load(it->second, "云端存档 save.json"))
    return fail(util::fmt(MEMBER_DAMAGED, GameState::SAVE_PATH));
  if (auto it = got.members.find(Profile::PATH); it != got.members.end() && !_profile.would_take(it->second))
    return fail(util::fmt(MEMBER_DAMAGED, Profile::PATH));

  std::vector<LocalFile> files = {{GameState::SAVE_PATH, LOCAL_BAK}, {Profile::PATH, LOCAL_PROFILE_BAK}};
  // Both files are copied aside before either is replaced, even one the archive does not bring, so
  // a failed copy can still stop the restore with the live files unchanged.
  for (LocalFile& f : files) {
    const QString path = file_in_data(f.name);
    f.existed = QFileInfo::exists(path);
    if (!f.existed) continue;
    std::optional<QByteArray> bytes = util::read_file(path);
    if (!bytes || !util::write_file_safely(file_in_data(f.aside), *bytes, exact(*bytes))) {
      util::log_line(util::fmt("[CLOUD] 覆盖前无法备份本机的 %s，未恢复", f.name));
      return fail(NOT_KEPT);
    }
    f.before = std::move(*bytes);
    f.kept = true;
  }
  for (LocalFile& f : files) {
    auto it = got.members.find(f.name);
    if (it == got.members.end()) continue;
    // Written whole through the funnel, without rotating the backup.
    if (util::write_file_safely(file_in_data(f.name), it->second, exact(it->second))) {
      f.written = true;
      continue;
    }
    util::log_line(util::fmt("[CLOUD] 云端的 %s 写不进本机，已写入的文件放回原样", f.name));
    // If the first write fails, nothing is marked written and put_back() has nothing to do; if the
    // second fails, the first file is undone.
    return fail(put_back(files) ? WRITE_FAILED : HALF_WRITTEN);
  }
  // The profile first: loading the run settles the profile (idle time, achievements) and saves
  // it, which would write the profile still in memory over the restored file.
  _profile.load_profile();
  // Both services reload; only a save this restore wrote can make the run's load fail here.
  if (!_game.load_game() && files[0].written) {
    // The old files go back before the reload, so that memory again matches the disk; the profile
    // is loaded ahead of the run here for the same reason as above.
    const bool back = put_back(files);
    _profile.load_profile();
    _game.load_game();
    return fail(back ? LOAD_FAILED : HALF_WRITTEN);
  }
  _phase = "ok";
  _msg = restored_text(files);
}

}  // namespace yc
