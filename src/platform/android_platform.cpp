/*
 * Answers the platform's questions on a phone by JNI calls that start from the application's
 * context. A query gives up at the first object that is not valid or the first Java exception,
 * which is cleared, and returns what it has so far. Nothing is cached: asking for the safe area
 * and then the window size reads the display twice. Bridges are made by JniBridge, which gets
 * app_class as its way to find the class.
 */
#include "platform/android_platform.h"

#include <QCoreApplication>
#include <QJniEnvironment>
#include <QJniObject>

#include "platform/jni_bridge.h"

namespace yc {
namespace {

QJniObject app_context() { return QJniObject(QNativeInterface::QAndroidApplication::context()); }

// A class of the game through the application's class loader: FindClass from a native thread
// would see only the system's classes.
jclass app_class(JNIEnv* env, const char* class_path) {
  QJniObject context = app_context();
  if (!context.isValid()) return nullptr;
  QJniObject loader = context.callObjectMethod("getClassLoader", "()Ljava/lang/ClassLoader;");
  if (jni_clear_exception(env) || !loader.isValid()) return nullptr;
  jstring name = jni_new_string(env, QString::fromUtf8(class_path));
  if (!name) return nullptr;
  QJniObject cls = loader.callObjectMethod("loadClass", "(Ljava/lang/String;)Ljava/lang/Class;", name);
  env->DeleteLocalRef(name);
  if (jni_clear_exception(env) || !cls.isValid()) return nullptr;
  // The QJniObject drops its own reference when it goes out of scope, so the caller gets a
  // separate local one, which JniBridge::make deletes.
  return static_cast<jclass>(env->NewLocalRef(cls.object()));
}

// The activity's window insets and decor size, in screen pixels.
struct Display {
  QRect safe;
  QSize window;
};

// The answer fills in stages: with no usable decor size both fields stay empty, while a failure at
// the insets still leaves the window size set.
Display read_display() {
  QJniEnvironment env;
  Display d;
  QJniObject context = app_context();
  if (!context.isValid()) return d;
  QJniObject window = context.callObjectMethod("getWindow", "()Landroid/view/Window;");
  QJniObject decor = window.isValid() ? window.callObjectMethod("getDecorView", "()Landroid/view/View;") : QJniObject();
  if (env.checkAndClearExceptions() || !decor.isValid()) return d;
  const int w = decor.callMethod<jint>("getWidth");
  const int h = decor.callMethod<jint>("getHeight");
  if (env.checkAndClearExceptions() || w <= 0 || h <= 0) return d;
  d.window = QSize(w, h);
  QJniObject insets = decor.callObjectMethod("getRootWindowInsets", "()Landroid/view/WindowInsets;");
  if (env.checkAndClearExceptions() || !insets.isValid()) return d;
  const int left = insets.callMethod<jint>("getSystemWindowInsetLeft");
  const int top = insets.callMethod<jint>("getSystemWindowInsetTop");
  const int right = insets.callMethod<jint>("getSystemWindowInsetRight");
  const int bottom = insets.callMethod<jint>("getSystemWindowInsetBottom");
  if (env.checkAndClearExceptions()) return d;
  // A decor of 1080 by 2400 with insets of 90 at the top and 60 at the bottom gives (0, 90, 1080,
  // 2250). The clamp keeps insets larger than the window from making a negative size.
  d.safe = QRect(left, top, std::max(0, w - left - right), std::max(0, h - top - bottom));
  return d;
}

class AndroidPlatform : public Platform {
 public:
  bool is_android() const override { return true; }

  void vibrate(int ms) override {
    if (ms <= 0) return;
    QJniEnvironment env;
    QJniObject context = app_context();
    if (!context.isValid()) return;
    jstring name = jni_new_string(env.jniEnv(), QStringLiteral("vibrator"));
    if (!name) return;
    QJniObject vibrator = context.callObjectMethod("getSystemService", "(Ljava/lang/String;)Ljava/lang/Object;", name);
    env->DeleteLocalRef(name);
    if (env.checkAndClearExceptions() || !vibrator.isValid()) return;
    // The signature asks for a Java long, and the arguments travel as C varargs, so the int must
    // be widened to jlong here.
    vibrator.callMethod<void>("vibrate", "(J)V", jlong(ms));
    env.checkAndClearExceptions();
  }

  QRect safe_area() const override { return read_display().safe; }
  QSize window_size() const override { return read_display().window; }

  BridgeMade make_bridge(const char* class_path) override {
    return JniBridge::make(QJniEnvironment::javaVM(), app_class, class_path);
  }
};

}  // namespace

Platform& android_platform() {
  static AndroidPlatform p;
  return p;
}

}  // namespace yc
