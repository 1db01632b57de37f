#pragma once
// A full-window weather and time-of-day layer; the root view puts one behind the screens and one
// in front of them. This one keeps the run's weather and phase and draws nothing yet.
#include <QGraphicsObject>
#include <QSizeF>
#include <string>
#include <string_view>

namespace yc {

class EnvLayer : public QGraphicsObject {
  Q_OBJECT

 public:
  explicit EnvLayer(bool back, QGraphicsItem* parent = nullptr);
  QRectF boundingRect() const override { return QRectF(QPointF(), _size); }
  void paint(QPainter* p, const QStyleOptionGraphicsItem* opt, QWidget* w) override {}

  bool layer_back() const { return _back; }
  void set_layout_size(QSizeF s);
  // Stores the pair when either differs; the same pair again does nothing.
  void set_env(std::string_view weather, std::string_view phase);
  const std::string& weather_id() const { return _weather; }
  const std::string& phase_id() const { return _phase; }
  int env_changes() const { return _changes; }

 private:
  bool _back;
  QSizeF _size{1080, 1920};
  std::string _weather = "sunny";
  std::string _phase = "day";
  int _changes = 0;
};

}  // namespace yc
