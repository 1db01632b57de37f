// The yardstick of the start-up benchmark: a bare Qt Widgets window at the game's size, timed to
// its first frame by the same preloaded frame clock as the game.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget w;
  w.setWindowTitle(QStringLiteral("bare"));
  w.resize(540, 960);
  w.show();
  return app.exec();
}
