/*
 * Builder calls append steps to a flat list, and run() walks that list by index on single-shot
 * timers. A step that waits hands _later() the index to resume at and the run's token, so nothing
 * blocks between steps. A new run() or a stop() changes _token, and timers set earlier then find
 * no match and do nothing.
 */
#include "selfcheck/screens/dev_script.h"

#include <QTimer>

#include <cmath>

namespace yc::selfcheck::screens {

DevScript& DevScript::then(std::function<void()> act) {
  _steps.push_back({Step::Act, std::move(act), {}, 0, 0, 0});
  return *this;
}

DevScript& DevScript::wait(double seconds) {
  _steps.push_back({Step::Wait, {}, {}, seconds, 0, 0});
  return *this;
}

DevScript& DevScript::frames(int n) {
  _steps.push_back({Step::Frames, {}, {}, 0, n, 0});
  return *this;
}

DevScript& DevScript::when(std::function<bool()> guard) {
  _open.push_back(_steps.size());
  _steps.push_back({Step::When, {}, std::move(guard), 0, 0, 0});
  return *this;
}

// Gives the innermost open guard the index of the End step added next. With a guard at 0 and one
// action at 1, jump becomes 2, and a failed guard goes on at 3.
DevScript& DevScript::end() {
  if (_open.empty()) return *this;
  _steps[_open.back()].jump = _steps.size();
  _open.pop_back();
  _steps.push_back({Step::End, {}, {}, 0, 0, 0});
  return *this;
}

DevScript& DevScript::poll(std::function<bool()> keep_waiting, double every) {
  _steps.push_back({Step::Poll, {}, std::move(keep_waiting), every, 0, 0});
  return *this;
}

void DevScript::run(QObject* view, double seconds_scale) {
  _view = view;
  _scale = seconds_scale;
  _running = true;
  _finished = false;
  _later(0, 0, ++_token);
}

void DevScript::_later(int ms, size_t at, int token) {
  if (!_view) return;
  QTimer::singleShot(ms, this, [this, at, token] { _resume(at, token); });
}

// Runs steps from `at` until one has to wait; the wait resumes at the step after it.
void DevScript::_resume(size_t at, int token) {
  while (token == _token && _view && at < _steps.size()) {
    const Step& s = _steps[at];
    switch (s.kind) {
      case Step::Act:
        s.act();
        ++at;
        break;
      case Step::Wait:
        _later(int(std::lround(s.seconds * _scale * 1000)), at + 1, token);
        return;
      case Step::Frames:
        _later(s.count * FRAME_MS, at + 1, token);
        return;
      case Step::When:
        at = s.test() ? at + 1 : s.jump + 1;
        break;
      case Step::End:
        ++at;
        break;
      case Step::Poll:
        if (!s.test()) {
          ++at;
          break;
        }
        // The index stays on the poll, so the condition is tested again after the wait.
        _later(int(std::lround(s.seconds * _scale * 1000)), at, token);
        return;
    }
  }
  // An action may have stopped the script or ended the view, so leaving the loop does not prove
  // that the steps ran out.
  if (token != _token || !_view) return;
  _running = false;
  _finished = true;
}

}  // namespace yc::selfcheck::screens
