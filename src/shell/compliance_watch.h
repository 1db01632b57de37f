#pragma once
// The play-time watch of a minor on a phone: once a minute it asks the bridge how much play time
// is left and, when time that had been left is used up, covers the whole game with a block whose
// only control quits. Off the phone, or without a bridge, it stays still for the whole process.
// The readings take the time as a parameter (`tick`); a timer of its own feeds them while it
// watches, and stands still while the application is suspended.
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

#include "platform/bridge.h"

class QWidget;

namespace yc {

class Platform;
class Ui;
namespace kit {
class CanvasView;
}
namespace util {
class PollTimer;
}

class ComplianceWatch : public QObject {
  Q_OBJECT

 public:
  static constexpr double CHECK_INTERVAL = 60.0;
  static constexpr const char* BRIDGE = TAP_BRIDGE_CLASS;

  // Makes the bridge and starts watching (on a phone with a bridge only).
  explicit ComplianceWatch(Platform& platform, QObject* parent = nullptr);
  ~ComplianceWatch() override;

  // Where the block goes and how the program ends; a block raised before this shows now.
  void attach(kit::CanvasView* view, Ui& ui, std::function<void(int)> quit);

  void tick(double dt);
  bool watching() const { return _bridge && !_banning; }
  bool banning() const { return _banning; }
  bool seen_playable() const { return _seen_playable; }
  QWidget* block() const { return _block; }
  util::PollTimer& timer() { return *_timer; }

 private:
  void _reading();
  void _ban();
  void _show_block();

  std::unique_ptr<Bridge> _bridge;
  util::PollTimer* _timer = nullptr;
  double _acc = 0;
  bool _seen_playable = false;
  bool _banning = false;
  QPointer<kit::CanvasView> _view;
  Ui* _ui = nullptr;
  std::function<void(int)> _quit;
  QPointer<QWidget> _block;
};

}  // namespace yc
