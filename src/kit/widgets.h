#pragma once
// The kit's own widget classes. Screens never make these directly: they ask `Ui` for them.
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>

#include <array>
#include <utility>

namespace yc::kit {

// The application style under the theme's sheet: the same look on every platform, and sliders
// that jump to the finger instead of stepping a page.
class KitStyle : public QProxyStyle {
  Q_OBJECT

 public:
  KitStyle();
  int styleHint(StyleHint hint, const QStyleOption* opt = nullptr, const QWidget* w = nullptr,
                QStyleHintReturn* ret = nullptr) const override;
};

// A text label whose colour comes from a palette key through the theme, drawn with the theme's
// soft drop shadow; `alpha` fades it without a graphics effect.
class Label : public QLabel {
  Q_OBJECT
  Q_PROPERTY(qreal alpha READ alpha WRITE set_alpha)

 public:
  explicit Label(const QString& text, QWidget* parent = nullptr);

  // The palette key the theme colours it by ("" once a fixed colour was set).
  QString color_key() const;
  void set_color_key(const QString& key);
  // A colour that wins over the key's colour until a key is set again.
  void set_fixed_color(const QColor& c);
  bool has_fixed_color() const { return _fixed.isValid(); }
  // The colour the text is drawn in now.
  QColor text_color() const;

  qreal alpha() const { return _alpha; }
  void set_alpha(qreal a);
  void set_wrap(bool on);

  // A wrapped label is asked its height for a width many times in one layout pass, and laying
  // its text out each time is what a long page costs; the last few answers are kept for as long
  // as what they depend on stays the same.
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  // What a wrapped text's height depends on besides the width.
  struct HeightKey {
    QString text;
    QFont font;
    QMargins margins;
    QSize min_size;
    int margin = 0;
    int indent = 0;
    int frame = 0;
    int align = 0;
    int format = 0;
    bool wrap = false;
    bool rtl = false;
    bool operator==(const HeightKey&) const = default;
  };
  void _restyle();
  QColor _fixed;
  qreal _alpha = 1.0;
  mutable HeightKey _height_key;
  mutable std::array<std::pair<int, int>, 4> _heights{};
  mutable int _heights_kept = 0;
  mutable int _heights_next = 0;
};

// A themed push button that can be squeezed about its centre (the press feedback).
class Button : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(qreal squeeze READ squeeze WRITE set_squeeze)

 public:
  explicit Button(const QString& text, QWidget* parent = nullptr);
  qreal squeeze() const { return _squeeze; }
  void set_squeeze(qreal s);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  qreal _squeeze = 1.0;
};

// A panel filled with one colour fixed when it was made, with rounded corners.
class Fill : public QFrame {
  Q_OBJECT

 public:
  Fill(const QColor& fill, qreal radius, QWidget* parent = nullptr);
  QColor fill() const { return _fill; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QColor _fill;
  qreal _radius;
};

// A horizontal rule in a colour fixed when it was made.
class Divider : public QWidget {
  Q_OBJECT

 public:
  explicit Divider(const QColor& c, QWidget* parent = nullptr);
  QColor color() const { return _color; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QColor _color;
};

// The fill of a value bar: a rectangle from the bar's left edge to a fraction of its width.
class BarFill : public QWidget {
  Q_OBJECT

 public:
  BarFill(double frac, const QColor& c, QWidget* bar);
  double fraction() const { return _frac; }
  QColor color() const { return _color; }
  // Moves the fill to a new fraction (clamped to 0..1), repainting only when it changed.
  void set_fraction(double frac);
  void fit();

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  double _frac;
  QColor _color;
};

// A value bar: a dark translucent track whose only child is its fill.
class BarValue : public QWidget {
  Q_OBJECT

 public:
  BarValue(int h, bool rounded, QWidget* parent = nullptr);
  int radius() const { return _radius; }
  // The fill in place now, if any.
  BarFill* fill() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  int _radius;
};

}  // namespace yc::kit
