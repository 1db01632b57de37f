#include "platform/platform.h"

namespace yc {

bool Platform::java_call(const char* class_path, const char* ctor, const char* method) {
  // The bridge classes have one constructor, which takes nothing: `ctor` names it.
  BridgeMade made = make_bridge(class_path);
  if (!made.bridge) return false;
  made.bridge->call_void(method);
  return true;
}

Platform& desktop_platform() {
  static Platform p;
  return p;
}

}  // namespace yc
