// The floor of a screen standing still under rain by night: the 132 streaks of the front weather
// layer over a picture with both layers' tint and darkened edge baked in.
//   yc_floor_rain [WxH]
#include <QApplication>

#include "floor_canvas.h"
#include "kit/ui.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  yc::Ui ui(QStringList{});
  yc::floor::StillCanvas w("rain", "night", ui.c("bg"));
  w.resize(yc::floor::window_size(argc, argv));
  w.show();
  return app.exec();
}
