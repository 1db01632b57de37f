// Builds the process-wide services in their fixed order, then the root view, then runs the loop.
#include <QApplication>

#include "root_view.h"
#include "services/data.h"
#include "services/services.h"
#include "version.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(yc::APP_NAME));
  QApplication::setApplicationVersion(QString::fromUtf8(yc::VERSION));

  auto data = yc::Data::load();
  yc::Services::install_data(data.get());
  yc::report_content(*data);

  yc::RootView view;
  view.show();
  int rc = app.exec();
  yc::Services::install_data(nullptr);
  return rc;
}
