#pragma once
// The ink-wash loading layer: it covers its parent, swallows every press while it stands and
// draws three ink blots that bloom and fade over the theme's background.
#include <QColor>
#include <QWidget>
#include <array>

namespace yc::kit {

class InkLayer : public QWidget {
  Q_OBJECT

 public:
  InkLayer(QWidget* parent, const QColor& bg, const QColor& ink);
  // Blot i (0..2) at a scale about its centre and an opacity.
  void set_blot(int i, qreal scale, qreal opacity);
  qreal blot_scale(int i) const { return _blots[size_t(i)].scale; }
  qreal blot_opacity(int i) const { return _blots[size_t(i)].opacity; }
  // Where the blots stand: centred across, at 42 % of the height.
  QPointF blot_centre() const { return QPointF(width() / 2.0, height() * 0.42); }
  // Lays the text and the notice out for the layer's size.
  void place_children();

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  struct Blot {
    qreal scale = 1.6, opacity = 0.0;
  };
  QColor _bg, _ink;
  std::array<Blot, 3> _blots;
};

}  // namespace yc::kit
