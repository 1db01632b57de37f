#pragma once
// The self-check node: when the process is started with a self-check option it runs that mode's
// checks against the live services, prints the tagged report on standard output and quits with
// the mode's exit code. Checks are registered by name as they are built; a mode runs the ones
// it has, in its fixed order.
#include <QObject>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "selfcheck/selfcheck_modes.h"

namespace yc::selfcheck {

// Waits n frames (16 ms ticks with pending events processed); at the end of each frame what was
// given deleteLater is freed, even when the wait runs inside another event loop.
void wait_frames(int n);
// Waits that many milliseconds of real time, the same way.
void wait_ms(int ms);

class SelfCheck : public QObject {
  Q_OBJECT
 public:
  using Check = std::function<Findings()>;
  // Screen checks and audits are given the root view, or null when there is none.
  using RootCheck = std::function<Findings(QObject* root)>;

  explicit SelfCheck(std::vector<std::string> args, QObject* parent = nullptr);

  const Mode* mode() const { return _mode; }
  bool active() const { return _mode != nullptr; }
  // Whether the command-line user arguments hold that argument as a whole.
  bool has_arg(const std::string& arg) const { return std::find(_args.begin(), _args.end(), arg) != _args.end(); }

  void add_check(const std::string& name, Check c) { _checks[name] = std::move(c); }
  void add_root_check(const std::string& name, RootCheck c) { _root_checks[name] = std::move(c); }
  void set_release_todos(std::function<std::vector<std::string>()> f) { _todos = std::move(f); }
  void set_root_finder(std::function<QObject*()> f) { _find_root = std::move(f); }
  void set_quit(std::function<void(int)> f) { _quit = std::move(f); }
  // The "[VERIFY-INFO]" line's table sizes.
  void set_info_line(std::function<std::string()> f) { _info = std::move(f); }
  bool has_check(const std::string& name) const { return _checks.count(name) || _root_checks.count(name); }
  // Runs a registered check by name (nothing when this build lacks it; `ran` tells which).
  Findings run_named(const std::string& name, QObject* root, bool* ran = nullptr) { return run_check(name, root, ran); }
  // The deep quest audit's witness that it went through to its end: set as its very last step,
  // never reset for the life of the process.
  void mark_deep_quest_audit_done() { _deep_quest_audit_done = true; }
  bool deep_quest_audit_done() const { return _deep_quest_audit_done; }

  // Schedules the mode on the event loop (nothing when no option was given).
  void start();
  // Runs the mode now, printing as it goes; returns the exit code. Also quits through the quit hook.
  int run_now();

 private:
  Findings run_check(const std::string& name, QObject* root, bool* ran = nullptr);
  QObject* find_root(RootNeed need) const;
  int run_single();
  int run_fit();
  int run_verify();
  void print(const Report& r) const;

  std::vector<std::string> _args;
  const Mode* _mode = nullptr;
  std::map<std::string, Check> _checks;
  std::map<std::string, RootCheck> _root_checks;
  std::function<std::vector<std::string>()> _todos;
  std::function<QObject*()> _find_root;
  std::function<void(int)> _quit;
  std::function<std::string()> _info;
  bool _deep_quest_audit_done = false;
};

// Whether an object offers an invokable method of that name (any signature).
bool offers(const QObject* obj, const char* method);

}  // namespace yc::selfcheck
