#pragma once
// The top bar's weather badge: the glyph of the run's weather and a small moving mark beside it
// (falling streaks, flakes, drifting dashes, gusts, or a pulsing sun).
#include <QWidget>
#include <string>
#include <string_view>

namespace yc {

class Ui;

class WeatherBadge : public QWidget {
  Q_OBJECT

 public:
  static constexpr int GLYPH_SIZE = 24;
  static constexpr double MAX_STEP = 0.05;

  // A frozen badge draws its state and moves only when stepped from outside.
  WeatherBadge(Ui& kit, bool frozen = false, QWidget* parent = nullptr);
  // The glyph of a weather id, "晴" for any id it does not know.
  static QString mark_of(std::string_view weather);
  void set_weather(std::string_view weather);
  const std::string& weather_id() const { return _weather; }
  QString mark() const { return mark_of(_weather); }
  bool frozen() const { return _frozen; }
  // Moves the mark on by dt seconds (at most MAX_STEP) and repaints the badge.
  void step(double dt);
  double time() const { return _t; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void _paint_mark(QPainter& p, QPointF o) const;

  Ui& _kit;
  bool _frozen;
  double _t = 0;
  std::string _weather = "sunny";
};

}  // namespace yc
