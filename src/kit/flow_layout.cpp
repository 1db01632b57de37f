/*
 * One routine, _lay, both measures and places the rows, so the height reported for a width agrees
 * with what setGeometry then does at that width. The layout owns its items until takeAt hands them
 * out.
 */
#include "kit/flow_layout.h"

#include <QWidget>
#include <algorithm>

namespace yc::kit {

FlowLayout::FlowLayout(QWidget* parent, int h_spacing, int v_spacing) : QLayout(parent), _h(h_spacing), _v(v_spacing) {
  setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { _items.append(item); }

// Null past the end is how callers walking a QLayout know to stop.
QLayoutItem* FlowLayout::itemAt(int index) const {
  return index >= 0 && index < _items.size() ? _items.at(index) : nullptr;
}

// Ownership passes to the caller; the destructor relies on the null for an empty list to end its
// loop.
QLayoutItem* FlowLayout::takeAt(int index) {
  return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const { return _lay(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
  QSize s;
  // Room for the widest and the tallest single item, not for a whole row.
  for (const QLayoutItem* item : _items) s = s.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const { return minimumSize(); }

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  _lay(rect, true);
}

int FlowLayout::_lay(const QRect& rect, bool apply) const {
  const QMargins m = contentsMargins();
  const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
  int y = area.y();
  int i = 0;
  const int n = int(_items.size());
  while (i < n) {
    // Gather one row, then centre it.
    int row_w = 0, row_h = 0, j = i;
    for (; j < n; ++j) {
      const QSize s = _items[j]->sizeHint();
      const int w = row_w == 0 ? s.width() : row_w + _h + s.width();
      // The first item is always accepted, even if wider than the area, so each pass advances. In
      // width 100 with spacing 12, three items of 40 give 40, 92, then 144: the third wraps and
      // the row starts at x 4.
      if (row_w > 0 && w > area.width()) break;
      row_w = w;
      row_h = std::max(row_h, s.height());
    }
    if (apply) {
      int x = area.x() + std::max(0, (area.width() - row_w) / 2);
      for (int k = i; k < j; ++k) {
        const QSize s = _items[k]->sizeHint();
        _items[k]->setGeometry(QRect(QPoint(x, y + (row_h - s.height()) / 2), s));
        x += s.width() + _h;
      }
    }
    // Spacing goes between rows only, not after the last.
    y += row_h + (j < n ? _v : 0);
    i = j;
  }
  return y - rect.y() + m.bottom();
}

}  // namespace yc::kit
