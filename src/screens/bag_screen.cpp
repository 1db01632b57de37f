/*
 * Fills a scrolling list of item cards above a detail area and keeps both in step with the run's
 * inventory. The build lays out the frame and ends with a refresh, which fills the two halves from
 * the game state. A tap on a card stores that item's id in _selected, the one piece of state the
 * halves share, and redraws just the detail. The buttons there pass _selected to the game's item
 * rules, report the outcome as a toast and, unless a sale was refused, refresh the page.
 */
#include "screens/bag_screen.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <algorithm>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_items.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "shell/root_view.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc {
using kit::qs;
using util::get_int;
using util::get_map;
using util::get_str;

// The id "bag" is the word the character screen hands to show_tab when a gear card is tapped, so
// the two have to stay equal.
BagScreen::BagScreen(RootView* m) : ScreenView(m, QStringLiteral("bag"), false) {}

void BagScreen::build() {
  Ui& k = main->kit();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 16, 16, 16);
  outer->setSpacing(10);
  outer->addWidget(k.label(QStringLiteral("背包"), 34, "text", true));
  outer->addWidget(k.divider());
  QFrame* card = k.card();
  card->setObjectName(QStringLiteral("BagListCard"));
  QScrollArea* sc = k.scroll();
  sc->setObjectName(QStringLiteral("BagScroll"));
  lay(card)->addWidget(sc);
  QWidget* pad = k.margin(10);
  kit::add(sc, pad);
  _list = k.vbox(10);
  _list->setObjectName(QStringLiteral("BagList"));
  kit::add(pad, _list);
  _empty = k.label(QStringLiteral("行囊空空，江湖路远。"), 22, "text_dim");
  _empty->hide();
  kit::add(_list, _empty);
  // The empty line already stands first in the list, and the 1 leaves that place to it, so item
  // cards come after it.
  _rows.attach(_list, 1);
  lay(pad)->addStretch(1);
  outer->addWidget(card, 1);
  _detail = k.vbox(8);
  _detail->setObjectName(QStringLiteral("BagDetail"));
  _detail_rows.attach(_detail);
  outer->addWidget(_detail);
  k.wire_button_feedback(this);
  refresh();
}

void BagScreen::select(const std::string& id) {
  _selected = id;
  _refresh_detail();
}

void BagScreen::refresh() {
  // Before the build there is no list to fill, and a refresh asked for that early does nothing.
  if (!_list) return;
  _refresh_list();
  _refresh_detail();
}

void BagScreen::_refresh_list() {
  Ui& k = main->kit();
  const GameState& g = main->game();
  std::vector<Held> held;
  const Json& inv = get_map(g.run_state(), "inventory");
  for (auto it = inv.begin(); it != inv.end(); ++it) {
    const Json& row = main->data().item(it.key());
    const int64_t n = g.count_item(it.key());
    // An id the catalogue has no row for, or one whose count has dropped to zero, gets no card, so
    // a leftover inventory key does not show.
    if (row.empty() || n <= 0) continue;
    held.push_back({it.key(), &row, n});
  }
  // By type, in code order of the type word (丹药, 材料, 秘籍, 装备); the held order within a type.
  std::stable_sort(held.begin(), held.end(), [](const Held& a, const Held& b) {
    // QString compares by UTF-16 code unit and not by the reader's locale, which fixes the order:
    // 丹 is 4E39, 材 6750, 秘 79D8 and 装 88C5. A new type word falls wherever its first character's
    // code puts it.
    return qs(get_str(*a.row, "type")) < qs(get_str(*b.row, "type"));
  });
  _empty->setVisible(held.empty());
  _rows.begin(k.current());
  // The count goes in beside the id because it is the one thing on the card that play can change;
  // the rest comes from the item's catalogue row.
  for (const Held& h : held) _rows.put(h.id, std::to_string(h.count), [&] { kit::add(_list, _card(h)); });
  _rows.end();
}

QWidget* BagScreen::_card(const Held& h) {
  Ui& k = main->kit();
  const Json& row = *h.row;
  const std::string name = get_str(row, "name", h.id);
  const std::string q = get_str(row, "quality");
  QFrame* card = k.card();
  card->setObjectName(QStringLiteral("Item_") + qs(h.id));
  QWidget* r = k.hbox(14);
  r->layout()->setContentsMargins(12, 12, 12, 12);
  lay(card)->addWidget(r);
  kit::add(r, k.seal(qs(util::cp_slice(name, 0, 1)), 28));
  QWidget* mid = k.vbox(4);
  QWidget* top = k.hbox(8);
  kit::add(top, plain_text(k.label(qs(name), 26, "text", true)));
  kit::add(top, k.label(qs(q), 18, quality_key(q)));
  lay(top)->addStretch(1);
  kit::add(mid, top);
  kit::add(mid,
           plain_text(k.label(qs(util::fmt("【%s】%s", get_str(row, "type"), get_str(row, "source"))), 18, "text_dim"),
                      true));
  kit::add(r, mid, 1);
  kit::add(r, k.label(qs(util::fmt("×%d", h.count)), 24, "gold", true, Qt::AlignRight | Qt::AlignVCenter));
  // The tap handler outlives this refresh, while h belongs to a list that ends with it, so the
  // handler holds its own copy of the id.
  const std::string id = h.id;
  k.tap_card(card, [this, id] { select(id); });
  return card;
}

void BagScreen::_refresh_detail() {
  if (!_detail) return;
  Ui& k = main->kit();
  const GameState& g = main->game();
  _detail_rows.begin(k.current());
  // The chosen id may no longer be carried, for instance after the last piece was used, since
  // _on_use leaves _selected alone. The hint then takes the card's place.
  if (_selected.empty() || !g.has_item(_selected)) {
    _detail_rows.put("", std::string(),
                     [&] { kit::add(_detail, k.label(QStringLiteral("点击物品查看详情。"), 22, "text_dim")); });
    _detail_rows.end();
    return;
  }
  const Json& row = main->data().item(_selected);
  std::string src = util::fmt("来源：%s    售价：%d 两", get_str(row, "source"), g.items().sale_price(_selected));
  if (get_str(row, "type") == "材料") {
    const std::vector<std::string> where = g.material_sources(_selected);
    if (!where.empty()) {
      std::string joined;
      for (const std::string& w : where) joined += (joined.empty() ? "" : "；") + w;
      src += "\n可在：" + joined;
    }
  }
  // The finished text serves as the row's mark of change too, so a new price or a new place to
  // find the material counts as a change. Two places A and B end it with "可在：A；B".
  _detail_rows.put(_selected, src, [&] { kit::add(_detail, _detail_card(row, src)); });
  _detail_rows.end();
}

QWidget* BagScreen::_detail_card(const Json& row, const std::string& src) {
  Ui& k = main->kit();
  const std::string q = get_str(row, "quality");
  QFrame* card = k.card();
  card->setObjectName(QStringLiteral("BagDetailCard"));
  QWidget* col = k.margin(14);
  lay(col)->setSpacing(6);
  lay(card)->addWidget(col);
  QWidget* head = k.hbox(10);
  kit::add(head, plain_text(k.label(qs(get_str(row, "name", _selected)), 28, "text", true)));
  kit::add(head, k.label(qs(q), 20, quality_key(q)));
  lay(head)->addStretch(1);
  kit::add(col, head);
  kit::add(col, plain_text(k.label(qs(get_str(row, "desc")), 22, "text_dim"), true));
  kit::Label* src_line = plain_text(k.label(qs(src), 20, "text_dim"), true);
  src_line->setObjectName(QStringLiteral("BagSource"));
  kit::add(col, src_line);
  QWidget* btns = k.hbox(14);
  const bool gear = get_str(row, "type") == "装备";
  kit::Button* use = k.button(
      gear ? QStringLiteral("装 备") : QStringLiteral("使 用"), [this] { _on_use(); }, "accent", 24);
  use->setObjectName(QStringLiteral("BagUse"));
  kit::Button* sell = k.button(
      QStringLiteral("售 出"), [this] { _on_sell(); }, "ink", 24);
  sell->setObjectName(QStringLiteral("BagSell"));
  kit::add(btns, use, 1);
  kit::add(btns, sell, 1);
  kit::add(col, btns);
  k.wire_button_feedback(card);
  return card;
}

void BagScreen::_on_use() {
  if (_selected.empty()) return;
  const OpResult r = main->game().items().use_from_bag(_selected);
  if (!op_succeeded(r)) {
    main->show_toast(qs(get_str(r, "reason", "此物眼下用不上。")), QStringLiteral("error"));
    main->kit().play("error");
  } else {
    main->show_toast(qs(get_str(r, "text")), QStringLiteral("success"));
  }
  // A refused use refreshes as well; a refused sale below returns early and leaves the page as it
  // was.
  refresh();
}

void BagScreen::_on_sell() {
  if (_selected.empty()) return;
  GameState& g = main->game();
  // The name is looked up before the sale for the toast, with the id standing in when the row has
  // no name.
  const std::string name = get_str(main->data().item(_selected), "name", _selected);
  const OpResult r = g.items().sell_item(_selected);
  if (!op_succeeded(r)) {
    main->show_toast(qs(get_str(r, "reason")), QStringLiteral("error"));
    return;
  }
  main->kit().play("money");
  main->show_toast(qs(util::fmt("售出「%s」，得银 %d 两。", name, get_int(r, "price"))), QStringLiteral("success"));
  // The choice is dropped once the last piece is sold. With 3 held and one sold, the item stays
  // chosen and the next tap on the button sells another.
  if (!g.has_item(_selected)) _selected.clear();
  refresh();
}

}  // namespace yc
