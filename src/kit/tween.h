#pragma once
// The one way the kit makes a property tween.
#include <QPropertyAnimation>
#include <algorithm>

namespace yc::kit {

inline QPropertyAnimation* tween(QObject* target, const char* prop, const QVariant& from, const QVariant& to, int ms,
                                 QEasingCurve curve = QEasingCurve::InOutSine, QObject* owner = nullptr) {
  auto* a = new QPropertyAnimation(target, prop, owner);
  a->setStartValue(from);
  a->setEndValue(to);
  a->setDuration(std::max(0, ms));
  a->setEasingCurve(curve);
  return a;
}

}  // namespace yc::kit
