// Builds the process-wide services in their fixed order, then the window, then runs the loop.
#include <QApplication>

#include "services/data.h"
#include "services/platform.h"
#include "services/services.h"
#include "services/ui.h"
#include "ui/canvas_view.h"
#include "version.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(yc::APP_NAME));
  QApplication::setApplicationVersion(QString::fromUtf8(yc::VERSION));

  // Services is handed only the raw pointer, so this local has to hold the data until main
  // returns.
  auto data = yc::Data::load();
  yc::Services::install_data(data.get());
  yc::report_content(*data);

  yc::Ui ui(QApplication::arguments());
  ui.set_platform(&yc::desktop_platform());
  yc::Services::install_ui(&ui);

  yc::ui::CanvasView view;
  ui.attach(&view);
  ui.apply_theme("shuimo");
  view.set_background(ui.c("bg"));
  view.show();
  int rc = app.exec();
  // Both pointers are withdrawn while the objects still live, since the locals are destroyed
  // afterwards in reverse order: view, ui, data, app.
  yc::Services::install_ui(nullptr);
  yc::Services::install_data(nullptr);
  return rc;
}
