/*
 * Holds the common ground of the screens: placing a new screen under its host, emptying pages and
 * boxes, and refilling a list while keeping the rows that have not changed. Such a refill runs
 * begin(), one put() per row in the wanted order, then end(). put() moves a matching row from
 * _rows to _next or makes it anew; end() drops what is left in _rows, takes _next over and brings
 * the layout into that order.
 */
#include "shell/screen_view.h"

#include <QBoxLayout>
#include <QFrame>

#include "kit/ui.h"
#include "kit/widgets.h"
#include "shell/root_view.h"

namespace yc {

ScreenView::ScreenView(RootView* main_view, const QString& id, bool overlay)
    : main(main_view), _id(id), _overlay(overlay) {
  setObjectName((overlay ? QStringLiteral("Ov_") : QStringLiteral("Scr_")) + id);
  setAttribute(Qt::WA_TranslucentBackground);
  // In its host from the start: a screen that builds its contents as it is made then takes the
  // view's style and fonts once, instead of laying every label out again when it is moved there.
  if (QWidget* host = main ? (overlay ? main->overlay() : main->content()) : nullptr) {
    setParent(host);
    hide();
  }
}

void clear_page(QWidget* host) {
  for (QWidget* w : host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
  }
  // Qt does not install a second layout on a widget that has one, so the old one must go before a
  // rebuild.
  delete host->layout();
}

void clear_page_now(QWidget* host) {
  for (QWidget* w : host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete w;
  delete host->layout();
}

kit::Label* plain_text(kit::Label* l, bool wrap) {
  l->setTextFormat(Qt::PlainText);
  if (wrap) l->set_wrap(true);
  return l;
}

void clear_box(QWidget* box) {
  for (QWidget* w : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
  }
  // takeAt() hands over ownership of each item, hence the delete; the layout itself stays for the
  // next fill.
  auto* l = box->layout();
  while (l && l->count() > 0) delete l->takeAt(0);
}

void KeptRows::begin(const std::string& theme) {
  _next.clear();
  _changed = false;
  if (theme != _theme) {
    // The prefix makes the stored look differ from the one put() is given, so the row is made
    // afresh under the new theme.
    for (Row& r : _rows) r.look.insert(0, 1, '\x01');
    _theme = theme;
  }
}

// The returned reference points into _next, so use it before the next put(), which may move the
// rows in memory.
const std::vector<QWidget*>& KeptRows::put(const std::string& key, const std::string& look,
                                           const std::function<void()>& make) {
  for (auto it = _rows.begin(); it != _rows.end(); ++it) {
    if (it->key != key) continue;
    if (it->look == look) {
      _next.push_back(std::move(*it));
      _rows.erase(it);
      return _next.back().widgets;
    }
    _drop(*it);
    _rows.erase(it);
    break;
  }
  QLayout* l = _box->layout();
  // Counted after a changed row's old widgets have left. `make` must append to the end of the
  // layout, as only widgets from this index on are recorded as the row's.
  const int before = l->count();
  make();
  Row row{key, look, {}};
  for (int i = before; i < l->count(); ++i)
    if (QWidget* w = l->itemAt(i)->widget()) row.widgets.push_back(w);
  _next.push_back(std::move(row));
  _changed = true;
  return _next.back().widgets;
}

bool KeptRows::end() {
  for (Row& r : _rows) {
    _drop(r);
    _changed = true;
  }
  _rows = std::move(_next);
  _next.clear();
  auto* l = qobject_cast<QBoxLayout*>(_box->layout());
  int at = _first;
  for (const Row& r : _rows)
    for (QWidget* w : r.widgets) {
      const int now = l ? l->indexOf(w) : at;
      if (now != at && now >= 0) {
        // removeWidget() discards stretch and alignment, so both are read first. With A, B, C put
        // as C, A, B, only C moves, from 2 to 0; A and B then already stand at 1 and 2.
        const int stretch = l->stretch(now);
        const Qt::Alignment align = l->itemAt(now)->alignment();
        l->removeWidget(w);
        l->insertWidget(at, w, stretch, align);
        _changed = true;
      }
      ++at;
    }
  // The box's children stand in the rows' order too, as they did when a refill made them all.
  if (_changed)
    for (const Row& r : _rows)
      for (QWidget* w : r.widgets) w->raise();
  return _changed;
}

void KeptRows::clear() {
  for (Row& r : _rows) _drop(r);
  _rows.clear();
  _next.clear();
}

// Deletion is deferred because the refill may have been started by a button inside the row.
void KeptRows::_drop(Row& row) {
  for (QWidget* w : row.widgets) {
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
  }
  row.widgets.clear();
}

QBoxLayout* lay(QWidget* box) { return static_cast<QBoxLayout*>(box->layout()); }

const char* quality_key(const std::string& quality) {
  if (quality == "普通") return "text_dim";
  if (quality == "精良") return "success";
  if (quality == "稀有") return "secondary";
  if (quality == "绝世") return "gold";
  return "text";
}

QVBoxLayout* card_column(Ui& k, QWidget* host, int margin, int below_stretch, QFrame** card_out) {
  auto* outer = new QVBoxLayout(host);
  outer->setContentsMargins(margin, margin, margin, margin);
  // Spare height is shared 1 : below_stretch, so a value of 3 leaves a quarter of it above the
  // card.
  outer->addStretch(1);
  QFrame* card = k.card();
  outer->addWidget(card);
  outer->addStretch(below_stretch);
  auto* col = new QVBoxLayout;
  col->setContentsMargins(36, 32, 36, 32);
  col->setSpacing(16);
  static_cast<QBoxLayout*>(card->layout())->addLayout(col);
  if (card_out) *card_out = card;
  return col;
}

}  // namespace yc
