#pragma once
// The real-name and anti-addiction gate that stands between the accepted terms and play on a
// phone: it has the platform's compliance service check the player through the bridge, lets the
// player in when the check passes, blocks with a message when it fails, and shows the bridge's
// log when a start hangs. Off the phone it lets the player in at once.
//
// `TapGateFlow` is the gate's logic: it takes the time as a parameter (`tick`) and talks only to
// the bridge, so tests step it without a window. `TapGate` is its overlay, fed by a timer that
// runs only while the gate polls.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/bridge.h"

class QBoxLayout;
class QScrollArea;

namespace yc {

class Platform;
class Ui;
namespace kit {
class Label;
}
namespace util {
class PollTimer;
}

enum class GateAction { Retry, Quit, Continue, OpenLog, CloseLog };

struct GateButton {
  QString text;
  GateAction action;
  bool operator==(const GateButton&) const = default;
};

// What the overlay shows: the texts, the scrolling text of a panel (when one is up) and the buttons.
struct GateView {
  QString title, body, foot;
  bool panel = false;
  QString panel_text;
  std::vector<GateButton> buttons;
};

class TapGateFlow {
 public:
  static constexpr const char* UID_PATH = "tap_uid.txt";
  static constexpr double POLL = 0.4;
  static constexpr double READY_GRACE = 10.0;
  static constexpr const char* BRIDGE = TAP_BRIDGE_CLASS;
  static constexpr int64_t PROBE_MS = 1500;
  static constexpr double WAIT_VIEW_SEC = 25.0;
  static constexpr int LOG_TAIL = 420;

  explicit TapGateFlow(Platform& platform);
  ~TapGateFlow();

  // Notifications: the view changed; polling started or stopped; the player may play (at most
  // once, with true); the player chose to quit.
  std::function<void()> changed;
  std::function<void(bool)> polling_changed;
  std::function<void(bool)> gate_done;
  std::function<void()> quit;

  void _begin();
  // Frame time passed while polling runs.
  void tick(double dt);
  void press(GateAction action);
  void _on_focus_in();

  const GateView& view() const { return _view; }
  bool polling() const { return _polling; }
  bool settled() const { return _settled; }
  bool issued() const { return _issued; }
  bool wait_view() const { return _wait_view; }
  bool has_bridge() const { return bool(_bridge); }
  const QString& uid() const { return _uid; }
  double elapsed() const { return _elapsed; }

  // Whether the previous start hung, judged from the log after its last "DIAGSHOWN".
  static bool _diag_needed(const QString& logtail);
  // The local player id from the data folder, made and written when missing or blank.
  static QString _load_uid();

 private:
  void _make_bridge_and_go();
  void _start_sdk();
  void _set_polling(bool on);
  void _poll();
  // Ends the wait on a result code that settles it (the player let in, or blocked); answers
  // whether it did.
  bool _end_on_code(int code);
  // Asks the bridge, at most once every PROBE_MS, whether the player may play already, and lets
  // them in when so; an answer of not yet shows the checking text. Answers whether it let them in.
  bool _probe_playable();
  void _issue(int ready);
  void _block(const QString& msg, bool retryable);
  void _hard_fail(const QString& msg);
  void _show_panel(const QString& title, const QString& body, const QString& foot, const QString& text,
                   std::vector<GateButton> buttons);
  void _show_diag(const QString& log);
  void _open_log();
  void _continue_diag();
  void _close_log();
  void _show_wait_view();
  void _retry();
  void _finish();
  void _remove_panel();
  void _mark(const QString& text);
  void _changed();

  Platform& _platform;
  std::unique_ptr<Bridge> _bridge;
  QString _uid;
  double _acc = 0;
  double _elapsed = 0;
  bool _issued = false;
  bool _settled = false;
  bool _wait_view = false;
  bool _hint = false;
  int64_t _last_probe = 0;
  int _last_code = -1;
  bool _polling = false;
  bool _done_sent = false;
  GateView _view;
};

// The overlay: over everything its host holds, taking every touch.
class TapGate : public QWidget {
  Q_OBJECT

 public:
  // Builds the gate as the last child of `host`, connects `done` for one report and begins;
  // "退出游戏" calls `quit`.
  static TapGate* open(QWidget* host, Ui& ui, Platform& platform, std::function<void(bool)> done,
                       std::function<void()> quit);
  TapGateFlow& flow() { return *_flow; }
  util::PollTimer& timer() { return *_timer; }

 Q_SIGNALS:
  void gate_done(bool ok);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  TapGate(QWidget* host, Ui& ui, Platform& platform);
  void _build();
  void _render();

  Ui& _ui;
  std::unique_ptr<TapGateFlow> _flow;
  util::PollTimer* _timer = nullptr;
  kit::Label* _title = nullptr;
  kit::Label* _body = nullptr;
  kit::Label* _foot = nullptr;
  QBoxLayout* _column = nullptr;
  QWidget* _buttons = nullptr;
  QScrollArea* _panel = nullptr;
  std::vector<GateButton> _shown_buttons;
};

}  // namespace yc
