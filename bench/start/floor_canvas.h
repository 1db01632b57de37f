#pragma once
// The floor of a still screen: the game's window drawn the cheapest way this stack allows. One
// opaque widget holds a picture of everything that does not move (the background, the weather
// layers' tint and darkened edge), the game's own particle set is stepped by one 60 Hz timer, and
// a particle repaints only when its device pixel changed, and then only the pixels it left and
// reached. Every blit and fill covers at most BAND rows: Qt's raster engine hands a taller one
// under a complex clip to its thread pool, which costs more than the blit.
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "fx/env_layer.h"

namespace yc::floor {

constexpr int BAND = 64;

// A particle's picture at device scale with its opacity baked in, and the pixel of it where the
// particle's point lies.
struct Sprite {
  QImage img;
  QPoint origin;
};
Sprite particle_sprite(const EnvParticle& q, double k);

// One weather layer's share of the tint and its darkened edge (ten strips a side), as the game's
// layer lays them over the canvas's device rectangle `dev`, filled only inside `only`.
struct Shade {
  QColor tint;
  QColor strips[10];
  QRectF rects[40];
  QRectF inner;
};
Shade layer_shade(const QRectF& dev, QSizeF layout, std::string_view weather, std::string_view phase, bool back);
void paint_shade(QPainter& p, const Shade& s, const QRect& only);

// Copies part of an image to the same place of the painter's device, BAND rows at a time.
void blit(QPainter& p, const QImage& img, const QRect& r);

// The window size: "WxH" as the first argument, else YC_FLOOR_SIZE, else 540x960.
QSize window_size(int argc, char** argv);
// Whether an argument was given (a word after the size).
bool has_arg(int argc, char** argv, const char* word);

// The game's particles of a weather, stepped as its layers step them, over a still picture.
class StillCanvas : public QWidget {
 public:
  // `mid`: an item of the subclass's own moves between the back particles and the front layer.
  StillCanvas(std::string weather, std::string phase, QColor bg, bool mid = false);

 protected:
  // An item between the back particles and the front layer (the map's pulse): moved once a
  // frame, painted inside a band of the window.
  virtual void step_mid(double t, int frame);
  virtual void paint_mid(QPainter& p, const QRect& band);
  // Called after the device geometry changed.
  virtual void laid_out() {}
  double k() const { return _k; }
  const QRectF& dev() const { return _dev; }

  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void timerEvent(QTimerEvent* e) override;

 private:
  void _layout();
  void _step(double dt);
  // Marks a device rectangle for this frame's repaint.
  void _dirty(const QRect& r);
  // Hands the frame's rectangles to Qt: a few as they are; many snapped to a grid and merged
  // along its rows, so that the repaint and the window flush see a region of a
  // few hundred rectangles at most instead of thousands of slivers.
  void _flush_dirty();
  QRect _device_rect(size_t i) const;

  std::string _weather, _phase;
  QColor _bg;
  bool _mid;
  double _k = 0.5;
  QSizeF _canvas;
  QRectF _dev;
  double _t = 0;
  int _frame = 0;
  std::vector<EnvParticle> _parts;
  std::vector<Sprite> _sprites;
  // Where each particle's sprite was last painted, in device pixels.
  std::vector<QRect> _drawn;
  // Everything below the back particles; the front layer's shade too when nothing lies between.
  QImage _under;
  bool _front_live = false;
  Shade _front;
  std::vector<QRect> _frame_dirty;
  // Per row of the grid, which of its columns are dirty (scratch of _flush_dirty).
  std::vector<std::vector<bool>> _grid;
  // Per band of BAND rows, the particles whose sprite reaches into it (scratch of paintEvent).
  std::vector<std::vector<int>> _in_band;
  QBasicTimer _timer;
  QElapsedTimer _clock;
};

}  // namespace yc::floor
