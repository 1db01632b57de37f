/*
 * Runs the identity check as a state machine driven by time. `_begin` finishes at once off
 * Android; otherwise it makes the bridge, shows the log panel if an earlier run looks hung, and
 * starts the SDK. From then on `tick` feeds `_poll`, which reads one record from the bridge,
 * issues the check and waits for a result code or a positive probe. Endings and panels set
 * `_settled` and stop polling; `_start_sdk`, `_close_log` and `_retry` clear it and poll again.
 * Callbacks must be set before `_begin`, which can already call them.
 */
#include "shell/tap_gate.h"

#include <QRegularExpression>

#include <QRandomGenerator>
#include <QStringList>

#include "platform/platform.h"
#include "util/clock.h"
#include "util/file_io.h"
#include "util/fmt.h"
#include "util/paths.h"
#include "util/text.h"

namespace yc {
namespace {

const QString TITLE = QStringLiteral("实名认证与防沉迷");
const QString BODY_START = QStringLiteral("正在校验实名与防沉迷……");
const QString FOOT = QStringLiteral(
    "依据《关于进一步严格管理切实防止未成年人沉迷网络游戏的通知》，未满 18 周岁的玩家仅在周五、周六、周日及法定节假日 "
    "20:00—21:00 可游玩 1 小时。");
const QString BODY_ISSUED = QStringLiteral("请在给出的窗口中填写本人真实姓名与身份证号。\n认证通过后即可进入江湖。");
const QString BODY_CHECKING =
    QStringLiteral("请在给出的窗口中填写本人真实姓名与身份证号。\n正在与实名系统核对，通过后自动进入江湖……");

const GateButton QUIT{QStringLiteral("退出游戏"), GateAction::Quit};
const GateButton REAUTH{QStringLiteral("重新认证"), GateAction::Retry};

// The fields of a bridge answer joined by "|".
QStringList fields(const QString& answer) { return answer.split(QLatin1Char('|')); }

int number(const QString& field, int def) { return int(util::parse_int(field.toStdString(), def)); }

// These are init error numbers; 1000 and 1001 mean something else as result codes in
// `_end_on_code`.
QString init_text(int ierr) {
  if (ierr == 1001) return QStringLiteral("应用信息与开发者中心配置不一致（包名或签名）");
  if (ierr == 1000) return QStringLiteral("初始化参数非法");
  return QStringLiteral("SDK 初始化失败");
}

// The last `n` characters (code points) of a text.
QString tail(const QString& text, int n) {
  // Counted in code points so that a surrogate pair is not cut in half: with n = 2, "ab证" has
  // length 3 and is sliced from 1, giving "b证".
  const std::string utf8 = text.toStdString();
  const size_t len = util::cp_len(utf8);
  if (len <= size_t(n)) return text;
  return QString::fromStdString(util::cp_slice(utf8, len - size_t(n)));
}

}  // namespace

TapGateFlow::TapGateFlow(Platform& platform) : _platform(platform) { _view = {TITLE, BODY_START, FOOT, false, {}, {}}; }

TapGateFlow::~TapGateFlow() = default;

// An init that entered the main thread but logged neither a return nor an exception counts as
// hung, and FATAL is enough by itself. Without a DIAGSHOWN mark the whole text is judged.
bool TapGateFlow::_diag_needed(const QString& logtail) {
  const qsizetype cut = logtail.lastIndexOf(QStringLiteral("DIAGSHOWN"));
  const QString part = cut < 0 ? logtail : logtail.mid(cut);
  if (part.contains(QStringLiteral("FATAL"))) return true;
  return part.contains(QStringLiteral("init 进入主线程")) && !part.contains(QStringLiteral("TapTapSdk.init 返回")) &&
         !part.contains(QStringLiteral("init 异常"));
}

QString TapGateFlow::_load_uid() {
  const QString path = util::data_path(QString::fromLatin1(UID_PATH));
  // Only an id of the form the game writes is kept: random bytes, a NUL or an oversized file
  // are replaced by a new one.
  static const QRegularExpression FORM(QStringLiteral("^qvrn-[0-9]{1,20}-[0-9]{1,6}$"));
  if (std::optional<QByteArray> got = util::read_file(path, 4096)) {
    const QString kept = QString::fromUtf8(got->trimmed());
    if (FORM.match(kept).hasMatch()) return kept;
  }
  // Seconds plus a number from 0 to 999999, such as qvrn-1700000000-42, fits FORM. The two must
  // change together, or the stored id would be replaced at each start.
  const QString uid = QString::fromStdString(util::fmt("qvrn-%lld-%d", (long long)util::game_clock().unix_now(),
                                                       int(QRandomGenerator::global()->bounded(1000000))));
  // A file that cannot be written gives a new id at the next start too.
  util::write_file_safely(path, uid.toUtf8());
  return uid;
}

void TapGateFlow::_changed() {
  if (changed) changed();
}

// Only a real change is reported, so the listener never gets two starts or two stops in a row.
void TapGateFlow::_set_polling(bool on) {
  if (_polling == on) return;
  _polling = on;
  if (polling_changed) polling_changed(on);
}

void TapGateFlow::_mark(const QString& text) {
  if (_bridge) _bridge->call_void("markd", {text});
}

void TapGateFlow::_begin() {
  if (!_platform.is_android()) {
    _finish();
    return;
  }
  _uid = _load_uid();
  _make_bridge_and_go();
}

void TapGateFlow::_make_bridge_and_go() {
  BridgeMade made = _platform.make_bridge(BRIDGE);
  if (!made.bridge) {
    _hard_fail(made.fault == BridgeMade::Fault::NoInstance
                   ? QStringLiteral("桥接实例化失败，无法完成实名认证。")
                   : QStringLiteral("本机 Java 桥接不可用，无法完成实名认证。"));
    return;
  }
  _bridge = std::move(made.bridge);
  // The log is read before `sdkinit`, so the verdict rests on earlier runs and not on lines this
  // start would add.
  const QString log = _bridge->call_text("logtail");
  if (_diag_needed(log)) {
    _show_diag(log);
    return;
  }
  _start_sdk();
}

void TapGateFlow::_start_sdk() {
  _bridge->call_void("sdkinit");
  // The diagnosis panel leaves `_settled` set, and `_finish` does nothing while it is.
  _settled = false;
  _set_polling(true);
}

void TapGateFlow::tick(double dt) {
  if (!_polling || !_bridge) return;
  _acc += dt;
  _elapsed += dt;
  if (_acc < POLL) return;
  // The remainder is dropped: with steps of 0.25 s, the second brings `_acc` to 0.5, polls, and
  // counting restarts from 0. `_elapsed` keeps the full sum.
  _acc = 0;
  _poll();
}

void TapGateFlow::_poll() {
  // The fields are state, result code, init error, message and an optional ready flag. An empty
  // answer splits into fewer than four and is skipped.
  const QStringList rec = fields(_bridge->call_text("poll"));
  if (rec.size() < 4) return;
  // A field that is no number reads as the value that changes nothing: state 0, no result yet.
  const int st = number(rec[0], 0);
  const int code = number(rec[1], -1);
  const int ierr = number(rec[2], 0);
  const QString& msg = rec[3];
  const int ready = rec.size() > 4 ? number(rec[4], 0) : 0;
  _last_code = code;
  if (st == -1) {
    _hard_fail(QStringLiteral("运行环境不可用：") + msg);
    return;
  }
  if (st == 3) {
    _hard_fail(init_text(ierr) + QStringLiteral("（错误码 ") + QString::number(ierr) + QStringLiteral("）"));
    return;
  }
  // Waits for ready = 1, but no longer than READY_GRACE: a four-field record counts as ready 0 and
  // is issued at the first poll with 10 s elapsed. The return leaves the result to the next poll,
  // since this record predates the request.
  if (!_issued && (ready == 1 || _elapsed >= READY_GRACE)) {
    _issue(ready);
    return;
  }
  if (_end_on_code(code)) return;
  if (_issued && code < 0 && _probe_playable()) return;
  if (_issued && _elapsed > WAIT_VIEW_SEC && !_wait_view) _show_wait_view();
}

bool TapGateFlow::_end_on_code(int code) {
  switch (code) {
    case 500:
      _finish();
      return true;
    case 1200:
      _block(QStringLiteral("数据请求失败：应用信息错误或网络异常，请检查网络后重试。"), true);
      return true;
    case 1000:
      _block(QStringLiteral("防沉迷认证凭证无效，请重新认证。"), true);
      return true;
    case 1001:
      _block(QStringLiteral("你选择了切换账号，请重新认证。"), true);
      return true;
    case 9002:
      _block(QStringLiteral("实名认证未完成：窗口被关闭，无法进入游戏。"), true);
      return true;
    case 1100:
      // Of the blocks, this one alone offers no new attempt.
      _block(QStringLiteral("很抱歉，你未达到本应用设定的可玩年龄。"), false);
      return true;
    default:
      return false;
  }
}

bool TapGateFlow::_probe_playable() {
  // With polls about 400 ms apart, those at 400, 800 and 1200 ms after a probe are turned away and
  // the one at 1600 ms asks again.
  const int64_t now = util::game_clock().mono_ms();
  if (now - _last_probe < PROBE_MS) return false;
  _last_probe = now;
  if (_bridge->call_int("playable", {}, 0) == 1) {
    _mark(QStringLiteral("按状态放行：认证已完成（用时 %1 秒）").arg(int64_t(_elapsed)));
    _finish();
    return true;
  }
  // Done once per flow, so a later probe cannot overwrite the wait view's text.
  if (!_hint) {
    _hint = true;
    _view.body = BODY_CHECKING;
    _changed();
  }
  return false;
}

void TapGateFlow::_issue(int ready) {
  // Set before the call, so no later poll issues again; only `_retry` clears it.
  _issued = true;
  _mark(QStringLiteral("发起认证：ready=%1 用时 %2 秒").arg(ready == 1 ? 1 : 0).arg(int64_t(_elapsed)));
  if (_bridge->call_int("startgate", {_uid}, -1) < 0) {
    // Polled again because the record `_poll` holds was read before the call.
    const QStringList fresh = fields(_bridge->call_text("poll"));
    _hard_fail(QStringLiteral("发不起实名认证：") + (fresh.size() >= 4 ? fresh[3] : QString()));
    return;
  }
  _view.body = BODY_ISSUED;
  _view.buttons.clear();
  _changed();
}

// Leaves polling on and `_settled` clear, so a result can still let the player in or block while
// this text is up.
void TapGateFlow::_show_wait_view() {
  _wait_view = true;
  _view.body = QStringLiteral("正在等待实名结果……\n") + _bridge->call_text("diag") +
               QStringLiteral("\n若认证窗口已关闭，可点「重新认证」。");
  _view.buttons = {{QStringLiteral("诊断日志"), GateAction::OpenLog}, REAUTH, QUIT};
  _changed();
}

void TapGateFlow::_block(const QString& msg, bool retryable) {
  _settled = true;
  _set_polling(false);
  _view.body = msg;
  _view.buttons = retryable ? std::vector<GateButton>{REAUTH, QUIT} : std::vector<GateButton>{QUIT};
  _changed();
}

// Without a bridge the log is left out. With one, the mark is written before the log is read, so
// the tail can include it.
void TapGateFlow::_hard_fail(const QString& msg) {
  _settled = true;
  _set_polling(false);
  QString body = msg + QStringLiteral("\n（如反复出现，请把这段话和下面的记录一起告诉开发者）");
  if (_bridge) {
    _mark(QStringLiteral("HARDFAIL ") + msg);
    body += QStringLiteral("\n\n诊断记录（末尾）：\n") + tail(_bridge->call_text("logtail"), LOG_TAIL);
  }
  _view.body = body;
  _view.buttons = {{QStringLiteral("重试"), GateAction::Retry}, QUIT};
  _changed();
}

void TapGateFlow::_show_panel(const QString& title, const QString& body, const QString& foot, const QString& text,
                              std::vector<GateButton> buttons) {
  // Polling stops while a panel is up, since a poll could replace its text and buttons.
  _settled = true;
  _set_polling(false);
  _view.title = title;
  _view.body = body;
  _view.foot = foot;
  _view.panel = true;
  _view.panel_text = text;
  _view.buttons = std::move(buttons);
  _changed();
}

void TapGateFlow::_show_diag(const QString& log) {
  // The next start judges only what the log gains after this.
  _mark(QStringLiteral("DIAGSHOWN"));
  _show_panel(QStringLiteral("上次运行诊断"),
              QStringLiteral("上次运行没能走完。把下面这段拍下来发给开发者，就能定位到具体是哪一步。"),
              QStringLiteral("从下往上看：日志停在哪一句，问题就在那句之后。"), log,
              {{QStringLiteral("继续启动"), GateAction::Continue}, QUIT});
}

// Needs a bridge: the button leading here is offered only by `_show_wait_view`, which runs from a
// poll.
void TapGateFlow::_open_log() {
  const QString text =
      _bridge->call_text("logtail") + QStringLiteral("\n\n—— SDK 自身日志（末尾）——\n") + _bridge->call_text("logcat");
  _show_panel(QStringLiteral("诊断日志"), QStringLiteral("这是本机记录下来的运行日志。截图发给开发者即可。"),
              QStringLiteral("从下往上看：最后停在哪一句，问题就在那句之后。"), text,
              {{QStringLiteral("返回"), GateAction::CloseLog}, QUIT});
}

void TapGateFlow::_remove_panel() {
  _view.panel = false;
  _view.panel_text.clear();
  _view.title = TITLE;
  _view.foot = FOOT;
}

void TapGateFlow::_continue_diag() {
  _remove_panel();
  _view.body = BODY_START;
  _view.buttons.clear();
  _changed();
  _start_sdk();
}

void TapGateFlow::_close_log() {
  _remove_panel();
  // `_elapsed` is kept and is already past WAIT_VIEW_SEC, so with this flag clear the next poll
  // that settles nothing brings back the wait view's body and buttons.
  _wait_view = false;
  _changed();
  _settled = false;
  _set_polling(true);
}

void TapGateFlow::_retry() {
  if (!_bridge) {
    // No bridge could be made: try to make it again and begin anew; the failure view comes
    // back, with its way out, when it still cannot be had.
    _view.body = BODY_START;
    _view.buttons.clear();
    _changed();
    _make_bridge_and_go();
    return;
  }
  _bridge->call_void("reinit");
  _settled = false;
  _issued = false;
  _wait_view = false;
  // Gives the new attempt its own 10 s of grace and 25 s before the wait view.
  _elapsed = 0;
  _acc = 0;
  _view.body = QStringLiteral("正在重新认证……");
  _view.buttons.clear();
  _changed();
  _set_polling(true);
}

void TapGateFlow::_finish() {
  if (_settled) return;
  _settled = true;
  _set_polling(false);
  // `_retry` clears `_settled` but not `_done_sent`, so a flow reports at most once.
  if (_done_sent) return;
  _done_sent = true;
  if (gate_done) gate_done(true);
}

void TapGateFlow::_on_focus_in() {
  if (_polling && _issued && _last_code < 0) _mark(QStringLiteral("回到前台，等待认证结果"));
}

void TapGateFlow::press(GateAction action) {
  switch (action) {
    case GateAction::Quit:
      if (quit) quit();
      return;
    case GateAction::Retry:
      _retry();
      return;
    case GateAction::Continue:
      _continue_diag();
      return;
    case GateAction::OpenLog:
      _open_log();
      return;
    case GateAction::CloseLog:
      _close_log();
      return;
  }
}

}  // namespace yc
