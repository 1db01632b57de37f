/*
 * Sends diagnostic lines to one replaceable sink, or to standard error when none is set; report
 * lines bypass the sink.
 */
#include "util/log.h"

#include <cstdio>

namespace yc::util {
namespace {
LogSink& sink() {
  static LogSink s;
  return s;
}
}  // namespace

void log_line(std::string_view line) {
  if (sink()) {
    sink()(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void report_line(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

LogSink set_log_sink(LogSink s) {
  LogSink prev = std::move(sink());
  sink() = std::move(s);
  return prev;
}

LogCapture::LogCapture() {
  // The sink holds `this`, so captures must end in reverse order of their creation, each restoring
  // the sink it found.
  _prev = set_log_sink([this](std::string_view l) { _lines.emplace_back(l); });
}

LogCapture::~LogCapture() { set_log_sink(std::move(_prev)); }

bool LogCapture::contains(std::string_view needle) const {
  for (const auto& l : _lines)
    if (l.find(needle) != std::string::npos) return true;
  return false;
}

}  // namespace yc::util
