// The bridge's JNI side on a real JVM, against a Java stand-in of the bridge class. The JVM runs
// with -Xcheck:jni, and every message it prints is collected: a missed exception check or a
// local reference left behind shows there, and fails the test.
#include <gtest/gtest.h>

#include <jni.h>

#include <QString>
#include <QStringList>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "platform/jni_bridge.h"

namespace {

// Runs the bridge against a live JVM and fails a test for anything the JVM prints meanwhile.
// `main` starts the JVM with `collect` as its print hook, then runs the tests. The `Java` fixture
// drops earlier output, makes a bridge and clears the recorded calls before each test, and looks
// at the output again afterwards. The tests script answers on the Java side, call through the
// bridge, and read back both the answers and the record of calls. The JVM may print from threads
// of its own, so the collected text is touched only under this mutex.
std::mutex jvm_text_mutex;
std::string jvm_text;

// Everything the JVM prints comes here instead of to the terminal.
jint JNICALL collect(FILE*, const char* format, va_list args) {
  char buf[4096];
  // Longer messages are cut to 4095 characters plus the ending NUL, while `n` is still the full
  // length, which is what a vfprintf replacement is expected to return.
  const int n = std::vsnprintf(buf, sizeof buf, format, args);
  std::lock_guard<std::mutex> lock(jvm_text_mutex);
  jvm_text += buf;
  std::fputs(buf, stderr);
  return n;
}

// Reads and empties the text under one lock, so a message arriving at that moment lands either in
// this result or in the next one.
std::string take_jvm_text() {
  std::lock_guard<std::mutex> lock(jvm_text_mutex);
  return std::exchange(jvm_text, {});
}

// A process can create one JVM: it is made once, before the tests, and kept until exit.
JavaVM* the_vm = nullptr;

// Needs `the_vm` to be set, which `main` does before any test runs.
yc::BridgeMade make(const char* path = yc::TAP_BRIDGE_CLASS) {
  return yc::JniBridge::make(the_vm, yc::jni_find_class, path);
}

struct Java : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(the_vm);
    // Throws away what was printed before this test, such as at JVM start, so `TearDown` judges
    // this test alone.
    take_jvm_text();
    yc::BridgeMade m = make();
    ASSERT_TRUE(m.bridge);
    b = std::move(m.bridge);
    // The Java side keeps its state across bridges, so calls recorded by an earlier test must be
    // dropped here.
    b->call_void("forget");
  }
  void TearDown() override { EXPECT_EQ(take_jvm_text(), "") << "the JVM warned"; }
  // The recorded calls, oldest first, one to a line, each as the method name and its arguments
  // joined by |.
  QString calls() { return b->call_text("calls"); }
  std::unique_ptr<yc::Bridge> b;
};

}  // namespace

// The two faults tell apart a class that cannot be found and one that is found but cannot be
// constructed.
TEST_F(Java, AMissingClassOrConstructorGivesNoBridge) {
  yc::BridgeMade none = make("com.quorvane.NoSuchBridge");
  EXPECT_FALSE(none.bridge);
  EXPECT_EQ(none.fault, yc::BridgeMade::Fault::NoClass);
  // An interface is found but has no constructor.
  yc::BridgeMade iface = make("java.lang.Runnable");
  EXPECT_FALSE(iface.bridge);
  EXPECT_EQ(iface.fault, yc::BridgeMade::Fault::NoInstance);
}

TEST_F(Java, EveryCallOfTheProtocolReachesTheClass) {
  using yc::BridgeArgs;
  // `script` sets the answer a method will give. The answers outlast the `forget` below, which
  // clears only the record, so the comparison at the end starts at `csinit`.
  b->call_void("script", {"lgstate", "1|沈孤鸿"});
  b->call_void("script", {"cslist", "u1\tf1\tquorvane_main\t第 3 日\t0\t1024\t1700000000"});
  b->call_void("script", {"csstate", "ok|0|完成"});
  b->call_void("script", {"csuuid", "u1"});
  b->call_void("script", {"logcat", "sdk: ready"});
  b->call_void("script", {"poll", "0|-1|0||1"});
  b->call_void("script", {"startgate", "7"});
  b->call_void("script", {"playable", "1"});
  b->call_void("script", {"diag", "等待中"});
  b->call_void("forget");

  b->call_void("csinit");
  EXPECT_EQ(b->call_text("lgstate"), QStringLiteral("1|沈孤鸿"));
  b->call_void("lglogin");
  b->call_void("csupload", BridgeArgs{"", "quorvane_main", "第 3 日 · 初窥门径 · 5 级", "{\"game\":\"砚川行记\"}", 0,
                                      "/data/cloud_bundle.zip", ""});
  b->call_void("csliststart");
  EXPECT_EQ(b->call_text("cslist"), QStringLiteral("u1\tf1\tquorvane_main\t第 3 日\t0\t1024\t1700000000"));
  b->call_void("csdownload", {"u1", "f1", "/data/cloud_recv.zip"});
  b->call_void("csdelete", {"u1"});
  b->call_void("csretry");
  EXPECT_EQ(b->call_text("csstate"), QStringLiteral("ok|0|完成"));
  EXPECT_EQ(b->call_text("csuuid"), QStringLiteral("u1"));
  b->call_void("markd", {"发起认证"});
  // Only the end is compared, as the log may hold earlier lines before this one.
  EXPECT_TRUE(b->call_text("logtail").endsWith(QStringLiteral("发起认证")));
  EXPECT_EQ(b->call_text("logcat"), QStringLiteral("sdk: ready"));
  b->call_void("sdkinit");
  EXPECT_EQ(b->call_text("poll"), QStringLiteral("0|-1|0||1"));
  // The answer was scripted as the text 7 and arrives as a number. The last argument is what a
  // failed call would return, so it is chosen to differ from the scripted answer.
  EXPECT_EQ(b->call_int("startgate", {"qvrn-1-2"}, -1), 7);
  EXPECT_EQ(b->call_int("playable", {}, 0), 1);
  EXPECT_EQ(b->call_text("diag"), QStringLiteral("等待中"));
  b->call_void("reinit");
  b->call_void("checkupdate");

  const QStringList seen = calls().split(QLatin1Char('\n'));
  // The whole list is compared, so a call that is missing, doubled or out of order fails as well
  // as one with wrong arguments.
  const QStringList want = {
      QStringLiteral("csinit"),
      QStringLiteral("lgstate"),
      QStringLiteral("lglogin"),
      QStringLiteral(
          "csupload||quorvane_main|第 3 日 · 初窥门径 · 5 级|{\"game\":\"砚川行记\"}|0|/data/cloud_bundle.zip|"),
      QStringLiteral("csliststart"),
      QStringLiteral("cslist"),
      QStringLiteral("csdownload|u1|f1|/data/cloud_recv.zip"),
      QStringLiteral("csdelete|u1"),
      QStringLiteral("csretry"),
      QStringLiteral("csstate"),
      QStringLiteral("csuuid"),
      QStringLiteral("markd|发起认证"),
      QStringLiteral("logtail"),
      QStringLiteral("logcat"),
      QStringLiteral("sdkinit"),
      QStringLiteral("poll"),
      QStringLiteral("startgate|qvrn-1-2"),
      QStringLiteral("playable"),
      QStringLiteral("diag"),
      QStringLiteral("reinit"),
      QStringLiteral("checkupdate")};
  EXPECT_EQ(seen, want);
}

TEST_F(Java, TextsComeBackByteForByte) {
  // Chinese, a character beyond the Basic Multilingual Plane (U+20BB7, 𠮷), and a NUL inside:
  // all three would be changed by JNI's modified UTF-8.
  const std::string cases[] = {"砚川行记：沈孤鸿", "\xF0\xA0\xAE\xB7 吉祥", std::string("a\0b", 3), ""};
  for (const std::string& utf8 : cases) {
    // The length is passed explicitly: without it the text would end at the NUL, and "a\0b" would
    // be tested as "a".
    const QString in = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    const QString out = b->call_text("echo", {in});
    EXPECT_EQ(out.toUtf8().toStdString(), utf8);
  }
  // Four UTF-8 bytes, one character, but two UTF-16 units, which is what Java counts as length.
  EXPECT_EQ(b->call_int("length", {QString::fromUtf8("\xF0\xA0\xAE\xB7")}, -1), 2) << "one surrogate pair";
}

// A Java exception that stayed pending would spoil the next JNI call. The final 3 shows that it
// was cleared after a text, a number and a void call alike.
TEST_F(Java, AThrowingCallAnswersNothingAndTheNextCallWorks) {
  EXPECT_EQ(b->call_text("boom"), QString());
  b->call_void("script", {"startgate", "!throw"});
  EXPECT_EQ(b->call_int("startgate", {"qvrn-1-2"}, -1), -1);
  b->call_void("script", {"csinit", "!throw"});
  b->call_void("csinit");
  b->call_void("script", {"startgate", "3"});
  EXPECT_EQ(b->call_int("startgate", {"qvrn-1-2"}, -1), 3);
}

// A method is matched by name and argument types, so `markd` with a number finds nothing and
// leaves no trace in the record.
TEST_F(Java, MissingMethodsAreNotOffered) {
  EXPECT_FALSE(b->offers_int("remain"));
  EXPECT_TRUE(b->offers_int("playable"));
  EXPECT_EQ(b->call_int("remain", {}, -1), -1);
  EXPECT_EQ(b->call_text("nosuchmethod"), QString());
  b->call_void("markd", {7});  // markd takes a text, not a number
  EXPECT_FALSE(calls().contains(QStringLiteral("markd")));
}

// What one bridge writes the other reads, so the state belongs to the Java class and not to an
// instance.
TEST_F(Java, InstancesShareOneState) {
  yc::BridgeMade other = make();
  ASSERT_TRUE(other.bridge);
  other.bridge->call_void("markd", {"回到前台，等待认证结果"});
  EXPECT_TRUE(b->call_text("logtail").endsWith(QStringLiteral("回到前台，等待认证结果")));
}

// The thread is native, so no return to Java ever frees its local references: even one left by
// each call would pile up until -Xcheck:jni complains and `TearDown` fails.
TEST_F(Java, TenThousandPollsLeaveNoReferenceBehind) {
  b->call_void("script", {"poll", "0|-1|0|等待|0"});
  for (int i = 0; i < 10000; ++i) {
    ASSERT_EQ(b->call_text("poll"), QStringLiteral("0|-1|0|等待|0"));
    b->call_int("playable", {}, 0);
    // Keeps the record short: it is cleared every 100 rounds, instead of growing to 20000 entries.
    if (i % 100 == 0) b->call_void("forget");
  }
  // Scripted answers outlive this test's bridge, so the one set above is replaced.
  b->call_void("script", {"poll", ""});
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The option below points into this string, so it must live until the JVM has been created.
  std::string class_path = std::string("-Djava.class.path=") + YC_BRIDGE_JAR;
  JavaVMOption options[3];
  options[0].optionString = const_cast<char*>(class_path.c_str());
  options[1].optionString = const_cast<char*>("-Xcheck:jni");
  options[2].optionString = const_cast<char*>("vfprintf");
  // The JVM takes the hook as an untyped pointer, so the compiler does not check that `collect`
  // has the signature of vfprintf.
  options[2].extraInfo = reinterpret_cast<void*>(&collect);
  JavaVMInitArgs init{};
  init.version = JNI_VERSION_1_8;
  init.nOptions = 3;
  init.options = options;
  // An option the JVM does not know makes creation fail, rather than letting the tests run without
  // it.
  init.ignoreUnrecognized = JNI_FALSE;
  JNIEnv* env = nullptr;
  if (JNI_CreateJavaVM(&the_vm, reinterpret_cast<void**>(&env), &init) != JNI_OK) {
    std::fprintf(stderr, "jni_bridge_tests: the JVM could not be created\n");
    return 1;
  }
  const int rc = RUN_ALL_TESTS();
  // The JVM stays until the process ends: a process cannot create a second one.
  return rc;
}
