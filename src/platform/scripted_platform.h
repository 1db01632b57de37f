#pragma once
// The scripted stand-in of a phone for tests and development: canned answers per bridge
// method, a log of every call, and one state shared by all the bridge instances it makes, as
// the real bridge's instances share theirs.
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace yc {

// One call as the Java side saw it: the method and its arguments as text.
struct BridgeCall {
  std::string method;
  QStringList args;
};

// The Java side's shared state.
class ScriptedJava {
 public:
  // The answer that makes a call fail as a throwing Java method does.
  static constexpr const char* THROW = "!throw";

  // Answers of a method, taken in turn; the last one stays. Integer methods read theirs as a
  // number (an unscripted one as 0; a text that is no number reads as the failure value).
  void answer(const std::string& method, std::vector<QString> answers);
  // The next answer of a method; empty when none is scripted.
  QString next(const std::string& method);
  int count(const std::string& method) const;
  std::vector<BridgeCall> calls_of(const std::string& method) const;

  std::vector<BridgeCall> calls;
  // The log: `markd` appends a line; `logtail` answers the lines joined by line breaks unless
  // answers are scripted for it.
  QStringList log;
  // Methods the class does not offer.
  std::set<std::string> absent;
  bool no_class = false;
  bool no_instance = false;
  int instances = 0;
  // Runs after each call is logged (a test may change the state, write a file ...).
  std::function<void(const BridgeCall&)> on_call;

 private:
  std::map<std::string, std::vector<QString>> _answers;
};

class ScriptedBridge : public Bridge {
 public:
  explicit ScriptedBridge(ScriptedJava& java) : _java(java) {}
  QString call_text(const char* method, const BridgeArgs& args = {}) override;
  int call_int(const char* method, const BridgeArgs& args, int failure) override;
  void call_void(const char* method, const BridgeArgs& args = {}) override;
  bool offers_int(const char* method) override;

 private:
  // Logs the call; false when the method is absent or scripted to throw.
  bool _take(const char* method, const BridgeArgs& args, QString* answer);
  ScriptedJava& _java;
};

class ScriptedPlatform : public Platform {
 public:
  bool android = false;
  ScriptedJava java;
  // Every java_call as "class/ctor.method".
  std::vector<std::string> calls;
  std::vector<int> vibrations;
  QRect safe;
  QSize window;

  bool is_android() const override { return android; }
  void vibrate(int ms) override { vibrations.push_back(ms); }
  QRect safe_area() const override { return safe; }
  QSize window_size() const override { return window; }
  BridgeMade make_bridge(const char* class_path) override;
  bool java_call(const char* class_path, const char* ctor, const char* method) override;
};

}  // namespace yc
