#pragma once
// A development view of the platform gates on the desktop: the real-name gate or the play-time
// block over a scripted phone, brought to one of its views (option "--gatedemo=<view>"). It
// exists only in a desktop build: a phone's build knows no such option, so it never opens a
// way past the gate there.
#include <QStringList>

#include <memory>

namespace yc {

class RootView;
class Ui;

class GateDemo {
 public:
  // The view named on the command line ("wait", "fail", "log", "diag", "block"), or nothing.
  static std::unique_ptr<GateDemo> from_args(const QStringList& args);
  // Whether the command line names one; the view then works in a scratch folder, as the
  // developer modes that play a run do, so the player id it makes never lands in the player's.
  static bool asked(const QStringList& args);
  ~GateDemo();
  // Puts it up over the started root view.
  void show(RootView& view, Ui& ui);

 private:
  struct Parts;
  explicit GateDemo(QString scene);
  QString _scene;
  std::unique_ptr<Parts> _p;
};

}  // namespace yc
