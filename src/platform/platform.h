#pragma once
// The device services that only a phone offers (vibration, the safe area of a notched screen,
// the bridge to the game's own Java class that reaches the store platform).
// The desktop build answers with nothing: no vibration, no insets, no bridge; tests use the
// scripted fake (scripted_platform.h).
#include <QRect>
#include <QSize>

#include "platform/bridge.h"

namespace yc {

class Platform {
 public:
  virtual ~Platform() = default;
  virtual bool is_android() const { return false; }
  // Vibrates the device for `ms` milliseconds.
  virtual void vibrate(int ms) {}
  // The display's safe area in screen pixels, and the window size it is measured against;
  // an empty rectangle when the display reports none.
  virtual QRect safe_area() const { return {}; }
  virtual QSize window_size() const { return {}; }
  // Looks the class up by its dotted path and makes an instance with its constructor that takes
  // nothing. Each caller makes its own; all instances share the Java side's state.
  virtual BridgeMade make_bridge(const char* class_path) { return {}; }
  // Calls a method (no arguments, result ignored) on a new instance of one of the game's own
  // Java classes, made with its constructor `ctor`; false when the class or the instance
  // cannot be had.
  virtual bool java_call(const char* class_path, const char* ctor, const char* method);
};

// The desktop answer, shared by the whole process.
Platform& desktop_platform();

}  // namespace yc
