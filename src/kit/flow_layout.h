#pragma once
// A layout that lays its items in rows, left to right, starting a new row when the next item
// would pass the right edge; each row is centred.
#include <QLayout>
#include <QList>

namespace yc::kit {

class FlowLayout : public QLayout {
  Q_OBJECT

 public:
  explicit FlowLayout(QWidget* parent = nullptr, int h_spacing = 12, int v_spacing = 12);
  ~FlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(_items.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int _lay(const QRect& rect, bool apply) const;
  QList<QLayoutItem*> _items;
  int _h, _v;
};

}  // namespace yc::kit
