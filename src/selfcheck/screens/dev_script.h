#pragma once
// A developer mode's sequence: steps, waits of real seconds and frames, guarded blocks and
// polls, run one after another on single-shot timers with the root view as their context.
// Built in full before it runs; a block whose guard fails is passed over and the rest goes on.
// The sequence is the context of its timers, and every resume checks the run's token, so that
// stopping it, or the sequence or the view going, leaves nothing pending.
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

namespace yc::selfcheck::screens {

class DevScript : public QObject {
 public:
  // A sequence that runs is made a child of the view it runs on, so that it goes with the view.
  explicit DevScript(QObject* parent = nullptr) : QObject(parent) {}

  // A frame wait: one tick of the window's frame clock, pending events processed between.
  static constexpr int FRAME_MS = 16;

  DevScript& then(std::function<void()> act);
  DevScript& wait(double seconds);
  DevScript& frames(int n);
  // The steps up to the matching `end` run only when `guard` holds at that moment.
  DevScript& when(std::function<bool()> guard);
  DevScript& end();
  // Waits `every` seconds at a time for as long as `keep_waiting` holds.
  DevScript& poll(std::function<bool()> keep_waiting, double every);

  // Runs the steps while `view` lives; `seconds_scale` stretches every wait of seconds (1 in
  // the game; tests shorten the waits). Returns at once.
  void run(QObject* view, double seconds_scale = 1.0);
  void stop() { ++_token; }
  bool running() const { return _running; }
  bool finished() const { return _finished; }

 private:
  struct Step {
    enum Kind { Act, Wait, Frames, When, End, Poll } kind;
    std::function<void()> act;
    std::function<bool()> test;
    double seconds = 0;
    int count = 0;
    size_t jump = 0;  // a guard's matching end
  };
  void _resume(size_t at, int token);
  void _later(int ms, size_t at, int token);

  std::vector<Step> _steps;
  std::vector<size_t> _open;
  QPointer<QObject> _view;
  double _scale = 1.0;
  int _token = 0;
  bool _running = false;
  bool _finished = false;
};

}  // namespace yc::selfcheck::screens
