// The floor of the title (sunny by day) and, given "night", of the home tab (sunny by night): the
// 28 sun motes of the back weather layer over the background with both layers' tint and
// darkened edge, drawn as cheaply as Qt Widgets allows.
//   yc_floor_title [WxH] [night]
#include <QApplication>

#include "floor_canvas.h"
#include "kit/ui.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  yc::Ui ui(QStringList{});
  yc::floor::StillCanvas w("sunny", yc::floor::has_arg(argc, argv, "night") ? "night" : "day", ui.c("bg"));
  w.resize(yc::floor::window_size(argc, argv));
  w.show();
  return app.exec();
}
