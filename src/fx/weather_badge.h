#pragma once
// The top bar's weather badge: the glyph of the run's weather and a small moving mark beside it
// (falling streaks, flakes, drifting dashes, gusts, or a pulsing sun). While nothing of the
// content lies over the badge, the moving mark is drawn by a small item of the canvas scene just
// above the content, so that its motion never refreshes the content's cached picture; otherwise
// the badge draws the mark itself.
#include <QFont>
#include <QGraphicsObject>
#include <QPointer>
#include <QWidget>
#include <array>
#include <string>
#include <string_view>

namespace yc {

class Ui;
class WeatherBadge;
namespace kit {
class CanvasView;
class CoverProbe;
}  // namespace kit

// The badge's moving mark in the canvas scene, over the badge's own rectangle.
class WeatherMark : public QGraphicsObject {
  Q_OBJECT

 public:
  explicit WeatherMark(const WeatherBadge& badge);
  QRectF boundingRect() const override { return QRectF(QPointF(), _size); }
  void set_size(QSizeF s);
  void paint(QPainter* p, const QStyleOptionGraphicsItem* opt, QWidget* w) override;

 private:
  const WeatherBadge& _badge;
  QSizeF _size;
};

class WeatherBadge : public QWidget {
  Q_OBJECT

 public:
  static constexpr int GLYPH_SIZE = 24;
  static constexpr double MAX_STEP = 0.05;

  // A frozen badge draws its state and moves only when stepped from outside.
  WeatherBadge(Ui& kit, bool frozen = false, QWidget* parent = nullptr);
  ~WeatherBadge() override;
  // The glyph of a weather id, "晴" for any id it does not know.
  static QString mark_of(std::string_view weather);
  void set_weather(std::string_view weather);
  const std::string& weather_id() const { return _weather; }
  QString mark() const { return mark_of(_weather); }
  bool frozen() const { return _frozen; }
  // Moves the mark on by dt seconds (at most MAX_STEP) and repaints it when that moves any of its
  // parts by a device pixel or changes a shade: most frames it stands as it was.
  void step(double dt);
  double time() const { return _t; }
  QSize sizeHint() const override;
  // Whether the mark is drawn by its scene item at present.
  bool mark_in_scene() const { return _item && _item->isVisible(); }
  // Draws the mark in the badge's own coordinates.
  void paint_mark(QPainter& p) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  // The mark's item stands only while the badge itself is shown (an overlay hides the top bar).
  void hideEvent(QHideEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void _paint_mark(QPainter& p, QPointF o) const;
  // What the mark looks like at time t on a window of scale k: its parts' places in device pixels
  // and their shades.
  std::array<int, 8> _look(double t, double k) const;
  QPointF _mark_origin() const { return {_glyph_w + 4, height() / 2.0}; }
  // Measures the glyph of the weather in force; the glyph's face never changes.
  void _measure();
  // Puts the scene item over the badge while nothing covers it, or hands the mark back.
  void _place_mark(kit::CanvasView* view);

  Ui& _kit;
  bool _frozen;
  double _t = 0;
  // The time the mark is drawn at, and how it looked then.
  double _shown_t = 0;
  std::array<int, 8> _shown{};
  std::string _weather = "sunny";
  QPointer<WeatherMark> _item;
  // The glyph's face at its size, and the glyph's width in it.
  QFont _glyph_font;
  double _glyph_w = 0;
  kit::CoverProbe* _cover = nullptr;
};

}  // namespace yc
