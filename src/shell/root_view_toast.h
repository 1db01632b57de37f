#pragma once
// The toast line: one centred rich-text line on an opaque pill, in a lane of its own that no screen
// lays anything into (below the top bar on a tab, above an overlay), that fades in, holds and fades
// out. It takes no input. Its sequence runs on the game clock, so tests step it.
#include <QColor>
#include <QGraphicsObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <string>

class QTextDocument;

namespace yc {

class Ui;

class ToastLine : public QGraphicsObject {
  Q_OBJECT

 public:
  static constexpr double FADE_IN = 0.2;
  static constexpr double FADE_OUT = 0.4;
  // The lane's height; the pill stands inside it with this much room above and below.
  static constexpr double HEIGHT = 64;
  static constexpr double PILL_MARGIN = 4;

  explicit ToastLine(Ui& kit, QGraphicsItem* parent = nullptr);
  QRectF boundingRect() const override;
  void paint(QPainter* p, const QStyleOptionGraphicsItem* opt, QWidget* w) override;

  // At most this many toasts wait behind a held notice; past it the oldest ordinary one is dropped.
  static constexpr size_t QUEUE_MAX = 8;

  struct Toast {
    QString text;
    QColor colour;
    double hold_s = 3.0;
    std::string sfx;    // the sound it plays when it shows ("" for none)
    bool held = false;  // a notice the player must see: what comes after it waits its turn
  };

  // Replaces whatever is shown and starts a fresh sequence with that hold, unless a held notice
  // is on the line or toasts already wait behind one: then it waits its turn.
  void post(Toast t);
  // Brings the opacity up to the clock; once a sequence is over, shows the next waiting toast
  // or hides the line.
  void advance();
  bool running() const { return _running; }
  size_t waiting() const { return _queue.size(); }
  const QString& text() const { return _text; }
  QColor colour() const { return _colour; }
  double hold() const { return _hold; }
  void set_width(qreal w);
  // Room kept free at the lane's right end (for the item cards that share the lane).
  void set_right_reserve(qreal px);
  // The pill as it is drawn for the text shown, in the line's own coordinates (empty when idle).
  QRectF pill_rect() const;
  // Opacity of a sequence `t` seconds in, or a negative value once it is over.
  static double opacity_at(double t, double hold);

 private:
  void _show(Toast t);
  // Lays the text out for the lane and answers the pill around it.
  QRectF _lay_out(QTextDocument& doc) const;

  Ui& _kit;
  std::deque<Toast> _queue;
  bool _held = false;
  QString _text;
  QColor _colour;
  double _hold = 0;
  int64_t _start_ms = 0;
  bool _running = false;
  qreal _width = 1080;
  qreal _reserve = 0;
};

}  // namespace yc
