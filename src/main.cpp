// Builds the process-wide services in their fixed order, then the root view, then runs the loop.
#include <QApplication>

#include <memory>

#include "root_view.h"
#include "services/data.h"
#include "services/game_state.h"
#include "services/profile.h"
#include "services/services.h"
#include "version.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(yc::APP_NAME));
  QApplication::setApplicationVersion(QString::fromUtf8(yc::VERSION));

  auto data = yc::Data::load();
  yc::Services::install_data(data.get());
  auto game = std::make_unique<yc::GameState>(*data);
  yc::Services::install_game(game.get());
  auto profile = std::make_unique<yc::Profile>(*data);
  yc::Services::install_profile(profile.get());
  game->set_profile(profile.get());

  int rc = 0;
  {
    yc::RootView view;
    view.show();
    rc = app.exec();
  }
  game->set_profile(nullptr);
  yc::Services::install_profile(nullptr);
  yc::Services::install_game(nullptr);
  yc::Services::install_data(nullptr);
  return rc;
}
