#pragma once
// The device services that only a phone offers (vibration, the safe area of a notched screen,
// the bridge to the store platform's Java classes).
// The desktop build answers with nothing: no vibration, no insets, no bridge; tests use a
// scripted fake.
#include <QRect>
#include <QSize>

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
  // Calls a method (no arguments, result ignored) on a new instance of one of the game's own
  // Java classes through the platform's bridge; false when the class or the instance cannot be had.
  virtual bool java_call(const char* class_path, const char* ctor, const char* method) { return false; }
};

// The desktop answer, shared by the whole process.
Platform& desktop_platform();

}  // namespace yc
