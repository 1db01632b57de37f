#pragma once
// The game's window: a portrait canvas in the default theme's background colour.
#include <QGraphicsView>

namespace yc {

class RootView : public QGraphicsView {
  Q_OBJECT
 public:
  explicit RootView(QWidget* parent = nullptr);
};

}  // namespace yc
