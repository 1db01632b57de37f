/*
 * Sets up a view on a fixed 1080 by 1920 scene, without frame or scroll bars, and opens it at half
 * that size.
 */
#include "root_view.h"

#include <QGraphicsScene>

namespace yc {

RootView::RootView(QWidget* parent) : QGraphicsView(parent) {
  auto* scene = new QGraphicsScene(this);
  scene->setSceneRect(0, 0, 1080, 1920);
  setScene(scene);
  setBackgroundBrush(QColor(0x1a, 0x1a, 0x1a));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWindowTitle(QStringLiteral("砚川行记"));
  resize(540, 960);
}

}  // namespace yc
