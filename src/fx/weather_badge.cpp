#include "fx/weather_badge.h"

#include <QVBoxLayout>

#include "kit/ui.h"
#include "kit/widgets.h"

namespace yc {

WeatherBadge::WeatherBadge(Ui& kit, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("WeatherBadge"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setMinimumSize(34, 44);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  _glyph = kit.label(mark(), 24, "secondary", true, Qt::AlignCenter);
  lay->addWidget(_glyph);
}

QString WeatherBadge::mark_of(std::string_view weather) {
  if (weather == "rain") return QStringLiteral("雨");
  if (weather == "snow") return QStringLiteral("雪");
  if (weather == "fog") return QStringLiteral("雾");
  if (weather == "wind") return QStringLiteral("风");
  return QStringLiteral("晴");
}

void WeatherBadge::set_weather(std::string_view weather) {
  if (weather == _weather) return;
  _weather = std::string(weather);
  _glyph->setText(mark());
}

}  // namespace yc
