#pragma once
// The bridge over JNI: one instance of the Java class, held as global references with the
// method ids cached. Texts cross as UTF-16 (the modified UTF-8 of JNI differs from UTF-8 for
// NUL and for characters beyond the Basic Multilingual Plane); every local reference is
// released at once, since the main thread stays attached for the life of the process and
// nothing else would free them; a pending Java exception is checked and cleared after every
// call, which then answers nothing.
#include <jni.h>

#include <functional>
#include <map>
#include <string>

#include "platform/bridge.h"

namespace yc {

// Finds a class by its dotted path and answers a local reference, or null with no exception
// left pending. On Android it goes through the application's class loader (FindClass from a
// native thread sees only the system classes); on a desktop JVM FindClass does.
using JniClassResolver = std::function<jclass(JNIEnv* env, const char* class_path)>;

class JniBridge : public Bridge {
 public:
  static BridgeMade make(JavaVM* vm, const JniClassResolver& resolve, const char* class_path);
  ~JniBridge() override;
  JniBridge(const JniBridge&) = delete;
  JniBridge& operator=(const JniBridge&) = delete;

  QString call_text(const char* method, const BridgeArgs& args = {}) override;
  int call_int(const char* method, const BridgeArgs& args, int failure) override;
  void call_void(const char* method, const BridgeArgs& args = {}) override;
  bool offers_int(const char* method) override;

 private:
  JniBridge(JavaVM* vm, jclass cls, jobject obj) : _vm(vm), _cls(cls), _obj(obj) {}
  enum class Ret { Text, Int, Void };
  // The environment of this thread, attached when it was not.
  JNIEnv* _env() const;
  // The cached id of the method of that name and argument kinds; null when the class has none.
  jmethodID _method(JNIEnv* env, const char* name, const BridgeArgs& args, Ret ret);
  // Calls it; false when the method is missing, an argument could not be made, or it threw.
  bool _call(const char* method, const BridgeArgs& args, Ret ret, jvalue* result);

  JavaVM* _vm;
  jclass _cls;
  jobject _obj;
  std::map<std::string, jmethodID> _ids;
};

// Text conversions through UTF-16. Both answer nothing (an empty text, a null reference) when
// the JVM cannot make or give the characters; neither leaves an exception pending.
QString jni_to_qstring(JNIEnv* env, jstring s);
jstring jni_new_string(JNIEnv* env, const QString& s);

// The resolver of a desktop JVM: FindClass on the slashed path.
jclass jni_find_class(JNIEnv* env, const char* class_path);

// True, after clearing it, when an exception was pending.
bool jni_clear_exception(JNIEnv* env);

}  // namespace yc
