// The floor of the map by night in the sun: the current place's dot pulsing over a still picture,
// between the sun motes of the back weather layer and the front layer's tint and edge. The dot is
// drawn as the map draws it, pre-rendered once for each eighth of a device pixel of its radius,
// and moved on every other frame (the map's own pulse runs at 30 Hz).
//   yc_floor_map [WxH]
#include <QApplication>
#include <QPainter>
#include <cmath>
#include <map>

#include "floor_canvas.h"
#include "kit/ui.h"

namespace {

// The map's numbers: the dot's radius at a fit of one, its pulse and the ring and pennant around.
constexpr double RADIUS = 15.0, PULSE = 7.0, REACH = RADIUS + 7 + 9 + 3;
const QPointF PLACE(420, 860);

class MapFloor : public yc::floor::StillCanvas {
 public:
  explicit MapFloor(yc::Ui& ui)
      : StillCanvas("sunny", "night", ui.c("bg"), true), _accent(ui.c("accent")), _pennant(ui.c("success")) {
    _clock.start();
  }

 protected:
  void laid_out() override {
    _frames.clear();
    _centre = dev().topLeft() + PLACE * k();
    const int half = int(std::ceil(REACH * k())) + 2;
    _rect = QRect(QPoint(int(std::floor(_centre.x())), int(std::floor(_centre.y()))) - QPoint(half, half),
                  QSize(2 * half, 2 * half));
  }
  void step_mid(double, int frame) override {
    if (frame % 2) return;
    // 0 → 1 in one second and back in the next, eased like a sine.
    const double t = std::fmod(_clock.elapsed() / 1000.0, 2.0), u = t < 1.0 ? t : 2.0 - t;
    const int key = int(std::lround((1.0 - std::cos(M_PI * u)) / 2.0 * PULSE * k() * 8));
    if (key == _key) return;
    _key = key;
    update(_rect);
  }
  void paint_mid(QPainter& p, const QRect& band) override {
    const QRect part = _rect & band;
    if (!part.isEmpty()) p.drawImage(part.topLeft(), _frame(_key), part.translated(-_rect.topLeft()));
  }

 private:
  const QImage& _frame(int key) {
    auto it = _frames.find(key);
    if (it != _frames.end()) return it->second;
    QImage img(_rect.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(_centre - QPointF(_rect.topLeft()));
    p.scale(k(), k());
    const double r = RADIUS + key / (8 * k());
    p.setPen(Qt::NoPen);
    p.setBrush(_accent);
    p.drawEllipse(QPointF(), r, r);
    p.drawEllipse(QPointF(), r - 4, r - 4);
    QColor ring = _accent;
    ring.setAlphaF(0.6f);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ring, 2));
    p.drawEllipse(QPointF(), r + 6, r + 6);
    p.setPen(Qt::NoPen);
    p.setBrush(_pennant);
    const QPointF tri[3] = {{r + 9, -18}, {r + 9, -2}, {r - 5, -10}};
    p.drawPolygon(tri, 3);
    p.end();
    return _frames.emplace(key, std::move(img)).first->second;
  }

  QColor _accent, _pennant;
  QElapsedTimer _clock;
  QPointF _centre;
  QRect _rect;
  int _key = -1;
  std::map<int, QImage> _frames;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  yc::Ui ui(QStringList{});
  MapFloor w(ui);
  w.resize(yc::floor::window_size(argc, argv));
  w.show();
  return app.exec();
}
