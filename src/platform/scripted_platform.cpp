/*
 * Plays the Java side from a script. Every ScriptedBridge call goes through _take, which records
 * it in the ScriptedJava that all bridges of one platform share, picks the next answer and runs
 * the hook. The bridges keep a reference to that state, so the platform must outlive them.
 */
#include "platform/scripted_platform.h"

#include "util/text.h"

namespace yc {

void ScriptedJava::answer(const std::string& method, std::vector<QString> answers) {
  _answers[method] = std::move(answers);
}

QString ScriptedJava::next(const std::string& method) {
  auto it = _answers.find(method);
  if (it == _answers.end() || it->second.empty()) return {};
  QString a = it->second.front();
  // Answers "1" and "2" are read as 1, 2, 2, 2: the last is never removed.
  if (it->second.size() > 1) it->second.erase(it->second.begin());
  return a;
}

int ScriptedJava::count(const std::string& method) const {
  int n = 0;
  for (const BridgeCall& c : calls) n += c.method == method;
  return n;
}

std::vector<BridgeCall> ScriptedJava::calls_of(const std::string& method) const {
  std::vector<BridgeCall> out;
  for (const BridgeCall& c : calls)
    if (c.method == method) out.push_back(c);
  return out;
}

bool ScriptedBridge::_take(const char* method, const BridgeArgs& args, QString* answer) {
  // An absent method leaves no trace: it is not logged, uses up no answer and does not run the
  // hook.
  if (_java.absent.count(method)) return false;
  BridgeCall call{method, {}};
  for (const BridgeArg& a : args) call.args << (a.is_text ? a.text : QString::number(a.number));
  _java.calls.push_back(call);
  const std::string m = method;
  if (m == "markd" && !call.args.isEmpty()) _java.log << call.args.front();
  QString a = _java.next(m);
  if (m == "logtail" && a.isEmpty()) a = _java.log.join(QLatin1Char('\n'));
  // The answer is already taken, so a hook that scripts new ones affects the next call. It also
  // runs for calls that are about to fail as thrown.
  if (_java.on_call) _java.on_call(call);
  if (a == QLatin1String(ScriptedJava::THROW)) return false;
  if (answer) *answer = a;
  return true;
}

QString ScriptedBridge::call_text(const char* method, const BridgeArgs& args) {
  QString a;
  return _take(method, args, &a) ? a : QString();
}

int ScriptedBridge::call_int(const char* method, const BridgeArgs& args, int failure) {
  QString a;
  if (!_take(method, args, &a)) return failure;
  if (a.isEmpty()) return 0;
  return int(util::parse_int(a.toStdString(), failure));
}

void ScriptedBridge::call_void(const char* method, const BridgeArgs& args) { _take(method, args, nullptr); }

bool ScriptedBridge::offers_int(const char* method) { return !_java.absent.count(method); }

BridgeMade ScriptedPlatform::make_bridge(const char* class_path) {
  BridgeMade made;
  // The fault is left at its default, NoClass.
  if (java.no_class || std::string(class_path) != TAP_BRIDGE_CLASS) return made;
  if (java.no_instance) {
    made.fault = BridgeMade::Fault::NoInstance;
    return made;
  }
  ++java.instances;
  made.bridge = std::make_unique<ScriptedBridge>(java);
  made.fault = BridgeMade::Fault::None;
  return made;
}

bool ScriptedPlatform::java_call(const char* class_path, const char* ctor, const char* method) {
  // The constructor's name is kept only in this record. The base method then comes back through
  // make_bridge above, so the instance is counted and the method is logged as a bridge call too.
  calls.push_back(std::string(class_path) + "/" + ctor + "." + method);
  return Platform::java_call(class_path, ctor, method);
}

}  // namespace yc
