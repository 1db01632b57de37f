/*
 * Serves time from one shared Clock: a pinned value replaces the system clock, and otherwise an
 * offset is added to it. The date key is computed in UTC, while the date-time texts use local
 * time.
 */
#include "util/clock.h"

#include <chrono>
#include <ctime>

#include "util/fmt.h"

namespace yc::util {

Clock& game_clock() {
  static Clock c;
  return c;
}

int64_t Clock::unix_now() const {
  if (_fixed) return *_fixed;
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() + _offset;
}

std::string Clock::date_key_of(int64_t t) {
  // Civil date from days since the epoch (proleptic Gregorian), independent of the C library's zone.
  int64_t days = t >= 0 ? t / 86400 : -((-t + 86399) / 86400);
  days += 719468;
  int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  int64_t doe = days - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // Years are counted from March here, so January and February fall in the next one: day 0 gives y
  // = 1969 and mp = 10, hence m = 1 and 1970.
  if (m <= 2) ++y;
  return fmt("%04d-%02d-%02d", y, m, d);
}

std::string Clock::date_key() const { return date_key_of(unix_now()); }

std::string Clock::local_datetime_text() const {
  std::time_t tt = static_cast<std::time_t>(unix_now());
  std::tm tm{};
  localtime_r(&tt, &tm);
  return fmt("%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
             tm.tm_sec);
}

std::string Clock::local_stamp() const {
  std::string t = local_datetime_text();
  if (t.size() > 10) t[10] = 'T';
  return t;
}

int64_t Clock::mono_ms() const {
  if (_mono_fixed) return *_mono_fixed;
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() + _mono_offset;
}

}  // namespace yc::util
