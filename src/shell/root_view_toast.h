#pragma once
// The toast line: one centred rich-text line at the top of the window, on an opaque pill, that fades in, holds
// and fades out. It takes no input. Its sequence runs on the game clock, so tests step it.
#include <QColor>
#include <QGraphicsObject>
#include <QString>
#include <cstdint>

namespace yc {

class Ui;

class ToastLine : public QGraphicsObject {
  Q_OBJECT

 public:
  static constexpr double FADE_IN = 0.2;
  static constexpr double FADE_OUT = 0.4;
  // Over the top bar, below any notch: it never covers the title or the place card beneath.
  static constexpr double TOP = 10;

  explicit ToastLine(Ui& kit, QGraphicsItem* parent = nullptr);
  QRectF boundingRect() const override;
  void paint(QPainter* p, const QStyleOptionGraphicsItem* opt, QWidget* w) override;

  // Replaces whatever is shown and starts a fresh sequence with that hold.
  void present(const QString& text, const QColor& colour, double hold_s);
  // Brings the opacity up to the clock; hides the line once its sequence is over.
  void advance();
  bool running() const { return _running; }
  const QString& text() const { return _text; }
  QColor colour() const { return _colour; }
  double hold() const { return _hold; }
  void set_width(qreal w);
  // Opacity of a sequence `t` seconds in, or a negative value once it is over.
  static double opacity_at(double t, double hold);

 private:
  Ui& _kit;
  QString _text;
  QColor _colour;
  double _hold = 0;
  int64_t _start_ms = 0;
  bool _running = false;
  qreal _width = 1080;
};

}  // namespace yc
