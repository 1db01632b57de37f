#pragma once
// The part of the start that needs neither the window system nor the player's files, begun on
// threads of its own before the application object is made, so that it is done by the time the
// start reaches it: the content is read and merged, and the font library reads its
// configuration. It prints nothing meanwhile: the content's lines are said when the content is
// taken, where the start has always said them.
#include <exception>
#include <memory>
#include <thread>

class QThread;

namespace yc {

class Data;

class StartAhead {
 public:
  StartAhead();
  // Waits for the threads; the lines of content never taken are not said.
  ~StartAhead();
  StartAhead(const StartAhead&) = delete;
  StartAhead& operator=(const StartAhead&) = delete;

  // Waits for the content, says the lines its load kept and hands it over; once only. A load
  // that failed throws here, on the caller's thread, as `Data::load` would have.
  std::unique_ptr<Data> take_data();

 private:
  QThread* _caller;  // the start's own thread, known to Qt before the others begin
  std::unique_ptr<Data> _data;
  std::exception_ptr _failed;
  std::thread _content;
  std::thread _fonts;
};

}  // namespace yc
