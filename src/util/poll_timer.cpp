#include "util/poll_timer.h"

#include <QCoreApplication>
#include <QMetaMethod>

namespace yc::util {

PollTimer::PollTimer(int interval_ms, std::function<void(double)> tick, QObject* parent)
    : QObject(parent), _tick(std::move(tick)) {
  _timer.setInterval(interval_ms);
  _timer.setTimerType(Qt::PreciseTimer);
  connect(&_timer, &QTimer::timeout, this, [this] {
    if (_tick) _tick(_timer.interval() / 1000.0);
  });
  // The application's state is a signal of the graphical application; a headless one has none.
  QCoreApplication* app = QCoreApplication::instance();
  if (app && app->metaObject()->indexOfSignal("applicationStateChanged(Qt::ApplicationState)") >= 0)
    connect(app, SIGNAL(applicationStateChanged(Qt::ApplicationState)), this, SLOT(on_app_state(Qt::ApplicationState)));
}

void PollTimer::start() {
  _started = true;
  if (!_suspended && !_timer.isActive()) _timer.start();
}

void PollTimer::stop() {
  _started = false;
  _timer.stop();
}

void PollTimer::on_app_state(Qt::ApplicationState state) {
  _suspended = state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden;
  if (_suspended) _timer.stop();
  // Started afresh: the part of an interval that had run before the pause is not counted.
  else if (_started && !_timer.isActive())
    _timer.start();
}

}  // namespace yc::util
