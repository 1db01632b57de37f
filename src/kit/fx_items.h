#pragma once
// Passive effect items drawn over the canvas: they take no input, stand only while the widget
// they belong to is shown, and go when it goes.
#include <QColor>
#include <QFont>
#include <QGraphicsObject>
#include <QPointer>

namespace yc::kit {

class FxItem : public QGraphicsObject {
  Q_OBJECT

 public:
  explicit FxItem(QSizeF size = {}, QGraphicsItem* parent = nullptr);
  QRectF boundingRect() const override { return QRectF(QPointF(), _size); }
  void paint(QPainter* p, const QStyleOptionGraphicsItem* opt, QWidget* w) override;
  QSizeF size() const { return _size; }
  void set_size(QSizeF s);
  // Places the item at a point of the widget (its own coordinates) on the canvas of the
  // widget's view, and ties its visibility and life to the widget.
  void anchor_to(QWidget* w, QPointF local = {});
  QWidget* anchor() const { return _anchor; }
  // A named item drawn as part of this one, at any depth.
  QGraphicsObject* part(const QString& name) const;

 protected:
  virtual void draw(QPainter* p) {}
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  QSizeF _size;
  QPointer<QWidget> _anchor;
};

// A line of text in a box, with the label shadow of the theme.
class FxText : public FxItem {
  Q_OBJECT

 public:
  FxText(const QString& text, const QFont& font, const QColor& color, QSizeF box = {},
         Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop, QGraphicsItem* parent = nullptr);
  const QString& text() const { return _text; }
  const QFont& font() const { return _font; }
  QColor color() const { return _color; }
  // A new font (a box sized to the text grows or shrinks with it) or colour.
  void set_font(const QFont& f);
  void set_color(const QColor& c);

 protected:
  void draw(QPainter* p) override;

 private:
  void _fit_box();
  QString _text;
  QFont _font;
  QColor _color;
  Qt::Alignment _align;
  bool _auto_box = false;
};

// A filled round patch (ink blots, the breakthrough wash).
class FxRound : public FxItem {
  Q_OBJECT

 public:
  FxRound(QSizeF size, const QColor& fill, QGraphicsItem* parent = nullptr);

 protected:
  void draw(QPainter* p) override;

 private:
  QColor _fill;
};

// The gained-item card: a gold-rimmed card holding a stamp and one line of text.
class FxCard : public FxItem {
  Q_OBJECT

 public:
  struct Look {
    QColor surface, gold, text;
    QFont stamp_font, text_font;
    qreal stamp_side;
  };
  FxCard(const QString& text, qreal width, const Look& look, QGraphicsItem* parent = nullptr);
  const QString& text() const { return _text; }

 protected:
  void draw(QPainter* p) override;

 private:
  QString _text;
  Look _look;
};

}  // namespace yc::kit
