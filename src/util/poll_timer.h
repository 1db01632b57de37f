#pragma once
// The clock of a service that polls on its own schedule (the real-name gate, the play-time watch,
// the cloud-save client): a timer at the poll's own interval that runs only while started, and
// stands still while the application is suspended. Each tick hands on one interval as the time
// passed, so a return from the background does not count the time away.
#include <QObject>
#include <QTimer>

#include <functional>

namespace yc::util {

class PollTimer : public QObject {
  Q_OBJECT

 public:
  // Calls `tick` with the interval in seconds every `interval_ms` while started.
  PollTimer(int interval_ms, std::function<void(double)> tick, QObject* parent = nullptr);
  void start();
  void stop();
  // Started (it may stand still for the moment while the application is suspended).
  bool started() const { return _started; }
  bool running() const { return _timer.isActive(); }

 public Q_SLOTS:
  // The application's state changed (connected to the graphical application's notification).
  void on_app_state(Qt::ApplicationState state);

 private:
  QTimer _timer;
  std::function<void(double)> _tick;
  bool _started = false;
  bool _suspended = false;
};

}  // namespace yc::util
