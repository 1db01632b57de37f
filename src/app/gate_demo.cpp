/*
 * Turns one command-line option into a scene name and stages that scene over the live root view
 * with a scripted phone in place of a real one. The scripted answers are set first, then the gate
 * is opened on that phone and its flow is ticked by hand instead of waiting for real time. The
 * "block" scene goes further and runs a play-time watch of its own on the same phone. The object
 * must outlive the view's use of the phone, which it owns.
 */
#include "app/gate_demo.h"

#include <QCoreApplication>

#include "platform/scripted_platform.h"
#include "shell/compliance_watch.h"
#include "shell/root_view.h"
#include "shell/tap_gate.h"
#include "util/poll_timer.h"

namespace yc {

struct GateDemo::Parts {
  ScriptedPlatform phone;
  // Declared after the phone so that it is destroyed first: the watch is built on that phone.
  std::unique_ptr<ComplianceWatch> watch;
};

GateDemo::GateDemo(QString scene) : _scene(std::move(scene)), _p(std::make_unique<Parts>()) {}
// Defined here, where Parts is complete, because the unique_ptr must be able to delete it.
GateDemo::~GateDemo() = default;

bool GateDemo::asked(const QStringList& args) {
  for (const QString& a : args)
    if (a.startsWith(QStringLiteral("--gatedemo="))) return true;
  return false;
}

std::unique_ptr<GateDemo> GateDemo::from_args(const QStringList& args) {
  for (const QString& a : args)
    if (a.startsWith(QStringLiteral("--gatedemo="))) return std::unique_ptr<GateDemo>(new GateDemo(a.mid(11)));
  // The 11 characters cut off above are the length of "--gatedemo=", so "--gatedemo=log" yields
  // "log".
  return nullptr;
}

void GateDemo::show(RootView& view, Ui& ui) {
  ScriptedJava& java = _p->phone.java;
  _p->phone.android = true;
  java.log = QStringList{QStringLiteral("TapBridge 已创建"), QStringLiteral("init 进入主线程"),
                         QStringLiteral("TapTapSdk.init 返回"), QStringLiteral("云存档：csinit 完成")};
  java.answer("diag", {QStringLiteral("SDK 已就绪；认证窗口已拉起，尚无回调（code=-1）")});
  java.answer("logcat", {QStringLiteral("TapSDK: compliance startup\nTapSDK: waiting for callback")});
  const auto quit = [] { QCoreApplication::exit(0); };
  if (_scene == QLatin1String("diag")) java.log << QStringLiteral("DIAGSHOWN") << QStringLiteral("init 进入主线程");
  if (_scene == QLatin1String("fail"))
    java.answer("poll", {QStringLiteral("3|-1|1001|init failed")});
  else
    java.answer("poll", {QStringLiteral("0|-1|0|等待认证|1")});
  TapGate* gate = TapGate::open(view.modal_root(), ui, _p->phone, {}, quit);
  // Brought to its view at once, then left still.
  TapGateFlow& flow = gate->flow();
  // These are upper limits: the loop also ends as soon as the flow stops polling.
  const int polls = _scene == QLatin1String("fail") ? 1 : _scene == QLatin1String("diag") ? 0 : 65;
  for (int i = 0; i < polls && flow.polling(); ++i) flow.tick(TapGateFlow::POLL);
  if (_scene == QLatin1String("log")) flow.press(GateAction::OpenLog);
  gate->timer().stop();
  if (_scene == QLatin1String("block")) {
    view.show_toast(QStringLiteral("今日签到已领取"), QStringLiteral("info"));
    java.answer("remain", {QStringLiteral("5"), QStringLiteral("0")});
    _p->watch = std::make_unique<ComplianceWatch>(_p->phone);
    _p->watch->attach(&view, ui, [](int code) { QCoreApplication::exit(code); });
    _p->watch->tick(ComplianceWatch::CHECK_INTERVAL);
    _p->watch->tick(ComplianceWatch::CHECK_INTERVAL);
  }
}

}  // namespace yc
