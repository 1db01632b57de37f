#include "fx/env_layer.h"

namespace yc {

EnvLayer::EnvLayer(bool back, QGraphicsItem* parent) : QGraphicsObject(parent), _back(back) {
  setObjectName(back ? QStringLiteral("EnvBack") : QStringLiteral("EnvFront"));
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptHoverEvents(false);
}

void EnvLayer::set_layout_size(QSizeF s) {
  if (s == _size) return;
  prepareGeometryChange();
  _size = s;
}

void EnvLayer::set_env(std::string_view weather, std::string_view phase) {
  if (weather == _weather && phase == _phase) return;
  _weather = std::string(weather);
  _phase = std::string(phase);
  ++_changes;
  update();
}

}  // namespace yc
