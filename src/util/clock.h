#pragma once
// The one source of time: Unix seconds, the UTC date key, local date-time text and a
// monotonic millisecond counter. Tests set it; everything else reads it through game_clock().
#include <cstdint>
#include <optional>
#include <string>

namespace yc::util {

class Clock {
 public:
  int64_t unix_now() const;
  // "%04d-%02d-%02d" of the current time in UTC (every daily rule turns at 00:00 UTC).
  std::string date_key() const;
  static std::string date_key_of(int64_t unix_seconds);
  // "%04d-%02d-%02d %02d:%02d:%02d" in the device's local time.
  std::string local_datetime_text() const;
  // The same with the letter T between date and time, as the files record it.
  std::string local_stamp() const;
  int64_t mono_ms() const;

  // Test control: pin the wall clock (and move it), shift the monotonic counter.
  void set_unix(int64_t t) { _fixed = t; }
  void advance(int64_t seconds) {
    if (_fixed)
      *_fixed += seconds;
    else
      _offset += seconds;
  }
  void advance_ms(int64_t ms) {
    if (_mono_fixed)
      *_mono_fixed += ms;
    else
      _mono_offset += ms;
  }
  // Stops the monotonic counter at `ms`; only advance_ms moves it then.
  void pin_mono(int64_t ms) { _mono_fixed = ms; }
  void reset() {
    _fixed.reset();
    _offset = 0;
    _mono_offset = 0;
    _mono_fixed.reset();
  }

 private:
  std::optional<int64_t> _fixed;
  int64_t _offset = 0;
  int64_t _mono_offset = 0;
  std::optional<int64_t> _mono_fixed;
};

Clock& game_clock();

}  // namespace yc::util
