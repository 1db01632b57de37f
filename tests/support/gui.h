#pragma once
// Shared helpers of the interface-kit tests: one kit for the whole test program, a window with
// a canvas, and waits that let timers and animations run.
#include <QBackingStore>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "audio/sound_port.h"
#include "kit/canvas_view.h"
#include "kit/ui.h"
#include "platform/platform.h"

// Texts in test messages as text rather than as a list of UTF-16 units.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace yc::test::gui {

// Records every effect sound asked for.
class SoundLog : public yc::SoundPort {
 public:
  void persist_settings() override {}
  void play_sfx(std::string_view name) override { played.emplace_back(name); }
  int count(std::string_view name) const {
    int n = 0;
    for (const auto& p : played) n += p == name;
    return n;
  }
  std::vector<std::string> played;
};

// Records every vibration asked for.
class FakePlatform : public yc::Platform {
 public:
  bool is_android() const override { return true; }
  void vibrate(int ms) override { buzzes.push_back(ms); }
  std::vector<int> buzzes;
};

inline FakePlatform& platform() {
  static FakePlatform p;
  return p;
}

inline SoundLog& sounds() {
  static SoundLog s;
  return s;
}

// The kit in its starting state: default theme, effects on, sounds recorded afresh.
inline yc::Ui& ui() {
  static yc::Ui* u = [] {
    auto* made = new yc::Ui(QStringList{});
    made->set_sound(&sounds());
    made->set_platform(&platform());
    return made;
  }();
  return *u;
}

inline yc::Ui& fresh_ui() {
  yc::Ui& u = ui();
  u.apply_theme("shuimo");
  u.set_dur_scale(1.0);
  sounds().played.clear();
  platform().buzzes.clear();
  return u;
}

inline void wait_ms(int ms) {
  QElapsedTimer t;
  t.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  } while (t.elapsed() < ms);
}

// How long a wait for a state gives up after. It bounds a failure only: a test that passes never
// waits that long, and a machine busy enough to stall the test for seconds still passes.
inline constexpr int WAIT_LIMIT_MS = 20000;

// Waits until the condition holds or the time is up; says whether it held. Tests wait for the
// state they read rather than for a length of time, which a busy machine may not keep.
template <typename Pred>
bool wait_until(Pred pred, int timeout_ms = WAIT_LIMIT_MS) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > timeout_ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Lets queued work (layout, deferred deletes, queued shows) run.
inline void settle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

// A shown canvas window of the given window size, themed by the kit.
inline std::unique_ptr<yc::kit::CanvasView> view(int w = 540, int h = 960) {
  auto v = std::make_unique<yc::kit::CanvasView>();
  ui().attach(v.get());
  v->resize(w, h);
  v->show();
  settle();
  return v;
}

// What a composed window holds now beside a fresh paint of it by the scene's own path (the
// view's moving layers are taken away for that): the largest difference of a channel, 255 when
// the sizes differ.
inline int drift_from_scene(yc::kit::CanvasView& v) {
  QWidget* port = v.viewport();
  const QImage kept =
      static_cast<QImage*>(port->backingStore()->paintDevice())->copy(QRect(port->mapTo(&v, QPoint()), port->size()));
  v.set_moving_layers(nullptr, nullptr, nullptr, nullptr);
  const QImage fresh = port->grab().toImage().convertToFormat(kept.format());
  if (kept.size() != fresh.size()) return 255;
  int worst = 0;
  for (int y = 0; y < kept.height(); ++y)
    for (int x = 0; x < kept.width(); ++x) {
      const QRgb a = kept.pixel(x, y), b = fresh.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                        std::abs(qBlue(a) - qBlue(b))});
    }
  return worst;
}

// Fills a widget over the whole canvas root with a layout.
inline QWidget* fill_root(yc::kit::CanvasView& v, QWidget* content) {
  content->setParent(v.root());
  content->setGeometry(v.root()->rect());
  content->show();
  settle();
  return content;
}

}  // namespace yc::test::gui
