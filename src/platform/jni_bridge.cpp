/*
 * Makes one Java object and calls its methods by name. JniBridge::make finds the class through the
 * resolver, constructs the object and keeps both as global references. The public calls go through
 * _call, which gets the thread's environment, looks up the method id by name and signature,
 * converts the arguments, calls and clears what was thrown. Since _env attaches a detached thread
 * on demand, callers need no JNI setup of their own.
 */
#include "platform/jni_bridge.h"

#include <vector>

namespace yc {

namespace {

// The environment's out-parameter of AttachCurrentThread as this jni.h declares it: the JDK's
// header takes void**, Android's takes JNIEnv**. The cast is then either the JDK's own form or
// no change at all.
template <class Member>
struct AttachOut;
// Matches the type of the member function pointer and picks out its first parameter, so one cast
// compiles against either header.
template <class R, class VM, class Out, class Args>
struct AttachOut<R (VM::*)(Out, Args)> {
  using type = Out;
};

jint attach_current_thread(JavaVM* vm, JNIEnv** env) {
  using Out = AttachOut<decltype(&JavaVM::AttachCurrentThread)>::type;
  return vm->AttachCurrentThread(reinterpret_cast<Out>(env), nullptr);
}

}  // namespace

bool jni_clear_exception(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

QString jni_to_qstring(JNIEnv* env, jstring s) {
  if (!s) return {};
  const jsize n = env->GetStringLength(s);
  // These are UTF-16 units with no promised terminator, so the length is passed along with them,
  // and they must be released after the copy.
  const jchar* chars = env->GetStringChars(s, nullptr);
  if (!chars) {
    jni_clear_exception(env);
    return {};
  }
  QString out(reinterpret_cast<const QChar*>(chars), n);
  env->ReleaseStringChars(s, chars);
  return out;
}

jstring jni_new_string(JNIEnv* env, const QString& s) {
  // The length counts UTF-16 units, so a NUL inside the text survives and a character beyond the
  // basic plane counts as two.
  jstring out = env->NewString(reinterpret_cast<const jchar*>(s.utf16()), jsize(s.size()));
  if (jni_clear_exception(env)) {
    if (out) env->DeleteLocalRef(out);
    return nullptr;
  }
  return out;
}

jclass jni_find_class(JNIEnv* env, const char* class_path) {
  // FindClass wants slashes: "a.b.C" is looked up as "a/b/C".
  std::string slashed = class_path;
  for (char& c : slashed)
    if (c == '.') c = '/';
  jclass cls = env->FindClass(slashed.c_str());
  if (jni_clear_exception(env)) {
    if (cls) env->DeleteLocalRef(cls);
    return nullptr;
  }
  return cls;
}

BridgeMade JniBridge::make(JavaVM* vm, const JniClassResolver& resolve, const char* class_path) {
  BridgeMade made;
  if (!vm || !resolve) return made;
  JNIEnv* env = nullptr;
  // A detached thread is attached here; any other GetEnv failure leaves env null and is caught by
  // the next check.
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_EDETACHED &&
      attach_current_thread(vm, &env) != JNI_OK)
    return made;
  if (!env) return made;
  jclass local_cls = resolve(env, class_path);
  jni_clear_exception(env);
  if (!local_cls) return made;
  // The fault starts as NoClass; once the class is found, each early return below reports
  // NoInstance instead.
  made.fault = BridgeMade::Fault::NoInstance;
  jmethodID ctor = env->GetMethodID(local_cls, "<init>", "()V");
  jobject local_obj = nullptr;
  if (jni_clear_exception(env)) ctor = nullptr;
  if (ctor) {
    local_obj = env->NewObject(local_cls, ctor);
    if (jni_clear_exception(env) && local_obj) {
      env->DeleteLocalRef(local_obj);
      local_obj = nullptr;
    }
  }
  if (!local_obj) {
    env->DeleteLocalRef(local_cls);
    return made;
  }
  // Local references hold only on this thread and for a limited time, while the bridge keeps its
  // class and object until it is destroyed.
  auto cls = static_cast<jclass>(env->NewGlobalRef(local_cls));
  jobject obj = env->NewGlobalRef(local_obj);
  env->DeleteLocalRef(local_obj);
  env->DeleteLocalRef(local_cls);
  if (!cls || !obj) {
    if (cls) env->DeleteGlobalRef(cls);
    if (obj) env->DeleteGlobalRef(obj);
    return made;
  }
  made.bridge.reset(new JniBridge(vm, cls, obj));
  made.fault = BridgeMade::Fault::None;
  return made;
}

// Global references can be deleted only through an environment, so destroying the bridge may
// attach the current thread.
JniBridge::~JniBridge() {
  JNIEnv* env = _env();
  if (!env) return;
  env->DeleteGlobalRef(_obj);
  env->DeleteGlobalRef(_cls);
}

JNIEnv* JniBridge::_env() const {
  JNIEnv* env = nullptr;
  const jint got = _vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (got == JNI_EDETACHED && attach_current_thread(_vm, &env) != JNI_OK) return nullptr;
  return env;
}

// The id is looked up by a signature built from the argument kinds: a text and a number answering
// an integer give "(Ljava/lang/String;I)I". With the name in front this is also the cache key,
// which keeps overloads apart.
jmethodID JniBridge::_method(JNIEnv* env, const char* name, const BridgeArgs& args, Ret ret) {
  std::string sig = "(";
  for (const BridgeArg& a : args) sig += a.is_text ? "Ljava/lang/String;" : "I";
  sig += ret == Ret::Text ? ")Ljava/lang/String;" : ret == Ret::Int ? ")I" : ")V";
  const std::string key = std::string(name) + sig;
  if (auto it = _ids.find(key); it != _ids.end()) return it->second;
  jmethodID id = env->GetMethodID(_cls, name, sig.c_str());
  // A method the class does not offer throws NoSuchMethodError here.
  if (jni_clear_exception(env)) id = nullptr;
  // A null id is stored too, so a missing method throws and is cleared once, and later calls find
  // the null in the map.
  _ids[key] = id;
  return id;
}

bool JniBridge::_call(const char* method, const BridgeArgs& args, Ret ret, jvalue* result) {
  JNIEnv* env = _env();
  if (!env) return false;
  jmethodID id = _method(env, method, args, ret);
  if (!id) return false;
  std::vector<jvalue> values(args.size());
  std::vector<jstring> texts;
  bool made = true;
  for (size_t i = 0; i < args.size(); ++i) {
    if (!args[i].is_text) {
      values[i].i = args[i].number;
      continue;
    }
    jstring s = jni_new_string(env, args[i].text);
    // The loop goes on after a failure; the call is then skipped, but the texts already made are
    // still released below.
    if (!s) made = false;
    texts.push_back(s);
    values[i].l = s;
  }
  bool ok = made;
  if (made) {
    switch (ret) {
      case Ret::Text:
        result->l = env->CallObjectMethodA(_obj, id, values.data());
        break;
      case Ret::Int:
        result->i = env->CallIntMethodA(_obj, id, values.data());
        break;
      case Ret::Void:
        env->CallVoidMethodA(_obj, id, values.data());
        break;
    }
    if (jni_clear_exception(env)) {
      ok = false;
      if (ret == Ret::Text && result->l) env->DeleteLocalRef(result->l);
    }
  }
  for (jstring s : texts)
    if (s) env->DeleteLocalRef(s);
  return ok;
}

QString JniBridge::call_text(const char* method, const BridgeArgs& args) {
  jvalue r{};
  r.l = nullptr;
  if (!_call(method, args, Ret::Text, &r)) return {};
  // The returned string is a local reference that _call leaves to its caller, so it is converted
  // and deleted here.
  JNIEnv* env = _env();
  auto s = static_cast<jstring>(r.l);
  QString out = jni_to_qstring(env, s);
  if (s) env->DeleteLocalRef(s);
  return out;
}

int JniBridge::call_int(const char* method, const BridgeArgs& args, int failure) {
  jvalue r{};
  return _call(method, args, Ret::Int, &r) ? int(r.i) : failure;
}

void JniBridge::call_void(const char* method, const BridgeArgs& args) {
  // Nothing is written to it for a void method; _call just needs somewhere to point.
  jvalue r{};
  _call(method, args, Ret::Void, &r);
}

bool JniBridge::offers_int(const char* method) {
  JNIEnv* env = _env();
  return env && _method(env, method, {}, Ret::Int) != nullptr;
}

}  // namespace yc
