#include "app/start_ahead.h"

#include <utility>

#include <QThread>

#include "catalogue/data.h"
#include "kit/font_system.h"

namespace yc {

// Qt takes the first thread that uses it for the application's main thread, and the content
// thread makes file objects: the caller's thread makes itself known before that thread starts.
StartAhead::StartAhead()
    : _caller(QThread::currentThread()),
      _content([this] {
        try {
          _data = Data::load_held();
        } catch (...) {
          _failed = std::current_exception();
        }
      }),
      _fonts(kit::prepare_font_system) {}

StartAhead::~StartAhead() {
  if (_content.joinable()) _content.join();
  if (_fonts.joinable()) _fonts.join();
}

std::unique_ptr<Data> StartAhead::take_data() {
  if (_content.joinable()) _content.join();
  if (_failed) std::rethrow_exception(std::exchange(_failed, nullptr));
  if (_data) _data->say_held_lines();
  return std::move(_data);
}

}  // namespace yc
