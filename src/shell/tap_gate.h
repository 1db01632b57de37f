#pragma once
// The real-name and anti-addiction gate that stands before play on Android. Off Android, and
// until the platform's compliance service answers through the bridge, it lets the player in at once.
#include <functional>

class QWidget;

namespace yc {

class Platform;

class TapGate {
 public:
  // Puts the gate up over `parent` and calls `done` once with true when the player may play.
  static void open(QWidget* parent, Platform& platform, std::function<void(bool)> done);
};

}  // namespace yc
