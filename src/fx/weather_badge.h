#pragma once
// The top bar's weather badge: the glyph of the run's weather.
#include <QWidget>
#include <string>
#include <string_view>

namespace yc {

class Ui;
namespace ui {
class Label;
}

class WeatherBadge : public QWidget {
  Q_OBJECT

 public:
  WeatherBadge(Ui& kit, QWidget* parent = nullptr);
  // The glyph of a weather id, "晴" for any id it does not know.
  static QString mark_of(std::string_view weather);
  void set_weather(std::string_view weather);
  const std::string& weather_id() const { return _weather; }
  QString mark() const { return mark_of(_weather); }

 private:
  std::string _weather = "sunny";
  ui::Label* _glyph;
};

}  // namespace yc
