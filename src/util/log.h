#pragma once
// Diagnostics: tagged lines ("[SAVE] ...") on standard error, and report lines on standard
// output. Tests may capture the diagnostic lines.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace yc::util {

void log_line(std::string_view line);     // standard error, flushed
void report_line(std::string_view line);  // standard output, flushed

// Installs a sink that receives every diagnostic line instead of standard error; an empty
// function restores standard error. Returns the previous sink.
using LogSink = std::function<void(std::string_view)>;
LogSink set_log_sink(LogSink sink);

// Captures the diagnostic lines written while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<std::string>& lines() const { return _lines; }
  bool contains(std::string_view needle) const;

 private:
  std::vector<std::string> _lines;
  LogSink _prev;
};

}  // namespace yc::util
