// Builds the process-wide services in their fixed order, then the root view, then runs the loop.
#include <QApplication>

#include "root_view.h"
#include "services/audio_sys.h"
#include "services/data.h"
#include "services/services.h"
#include "services/settings.h"
#include "version.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(yc::APP_NAME));
  QApplication::setApplicationVersion(QString::fromUtf8(yc::VERSION));

  auto data = yc::Data::load();
  yc::Services::install_data(data.get());
  yc::report_content(*data);

  // Until the run state holds the settings, the sound service works on a map of its own here.
  yc::Json settings = yc::default_settings();
  yc::AudioSys audio;
  audio.attach_settings(&settings);
  yc::Services::install_audio(&audio);
  audio.init();
  audio.set_bgm("jianghu");
  audio.load_settings();

  yc::RootView view;
  view.show();
  int rc = app.exec();
  yc::Services::install_audio(nullptr);
  yc::Services::install_data(nullptr);
  return rc;
}
