/*
 * Shows one of two pages, depending on whether the run's "sect" is empty: a grid of sects to join,
 * or the member's page with points, sect details, gossip, shop and task. Refresh reads the game
 * state and offers keyed rows, each with a string describing what it shows and a function that
 * builds it. Button handlers pass the action to the game's sect rules and report refusals as
 * toasts. Joining, leaving and buying end in a refresh, which also switches between the two pages.
 */
#include "screens/sect_screen.h"
#include "screens/screen_helpers.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QScrollArea>
#include <utility>
#include <vector>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_sects.h"
#include "game/game_state_story.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "shell/root_view.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc {
using kit::qs;
using util::get_int;
using util::get_list;
using util::get_str;

namespace {

// Only an exact "正派" gets the success colour; any other stance, an empty one included, is gold.
const char* stance_key(const std::string& stance) { return stance == "正派" ? "success" : "gold"; }

using screen::ERR;
using screen::OK;

}  // namespace

SectScreen::SectScreen(RootView* m) : ScreenView(m, QStringLiteral("sect"), false) {}

void SectScreen::build() {
  Ui& k = main->kit();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  QScrollArea* page = k.scroll();
  page->setObjectName(QStringLiteral("SectPage"));
  outer->addWidget(page);
  QWidget* inner = k.margin(16);
  kit::add(page, inner);
  QWidget* v = k.vbox(10);
  kit::add(inner, v);
  // The stretch comes after the content column, so spare height collects below it and a short page
  // stays at the top.
  lay(inner)->addStretch(1);
  kit::add(v, k.label(QStringLiteral("门派"), 34, "text", true));
  kit::add(v, k.divider());
  _box = k.vbox(12);
  _box->setObjectName(QStringLiteral("SectBox"));
  _rows.attach(_box);
  kit::add(v, _box);
  // Must come last: refresh returns at once while the box is null, and its rows need the box
  // attached.
  refresh();
}

void SectScreen::refresh() {
  if (!_box) return;
  const GameState& g = main->game();
  _rows.begin(main->kit().current());
  // With no run there is no sect to read, so no row is put between begin and end.
  if (g.has_run()) {
    const std::string sect = get_str(g.run_state(), "sect");
    if (sect.empty())
      _rows.put("join", std::string(), [this] { _build_join_page(); });
    else
      _build_member_page(sect);
  }
  if (_rows.end()) main->kit().wire_button_feedback(_box);
}

// Every sect of the catalogue, two to a row, each with its stance, its foe and a way in.
void SectScreen::_build_join_page() {
  Ui& k = main->kit();
  const Data& d = main->data();
  kit::add(_box, k.label(QStringLiteral("你行走江湖，尚未拜入任何门派。"), 22, "text_dim"));
  auto* grid_host = new QWidget;
  grid_host->setObjectName(QStringLiteral("SectGrid"));
  auto* grid = new QGridLayout(grid_host);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(12);
  int i = 0;
  for (const Json& s : d.table("SECTS")) {
    // The id serves as the card's and button's object name, as the argument for joining, and as
    // the shown name when the catalogue gives none.
    const std::string id = get_str(s, "id");
    const std::string stance = get_str(s, "stance");
    QFrame* card = k.card();
    card->setObjectName(QStringLiteral("SectCard_") + qs(id));
    QWidget* col = k.margin(14);
    lay(col)->setSpacing(6);
    lay(card)->addWidget(col);
    kit::add(col, plain_text(k.label(qs(get_str(s, "name", id)), 26, "text", true), true));
    std::string line = util::fmt("【%s】", stance);
    const std::string foe = get_str(s, "hostile");
    if (!foe.empty()) line += util::fmt(" 敌：%s", get_str(d.sect(foe), "name", foe));
    kit::add(col, plain_text(k.label(qs(line), 20, stance_key(stance)), true));
    // Takes up spare height above the button, so the buttons of two cards side by side line up
    // even if one text wraps to more lines.
    lay(col)->addStretch(1);
    kit::Button* join = k.button(
        QStringLiteral("拜 入"), [this, id] { _on_join(id); }, "accent", 22);
    join->setObjectName(QStringLiteral("Join_") + qs(id));
    kit::add(col, join);
    // Two columns filled row by row: the fifth sect has i = 4 and lands in row 2, column 0, both
    // counted from zero.
    grid->addWidget(card, i / 2, i % 2);
    ++i;
  }
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  kit::add(_box, grid_host);
}

void SectScreen::_build_member_page(const std::string& sect_id) {
  const GameState& g = main->game();
  const Data& d = main->data();
  const int64_t points = get_int(g.run_state(), "contrib");
  // Put before the sect is looked up, so a member whose sect id has no catalogue entry still sees
  // the points and the button to leave. The builders here capture locals by reference and so may
  // only run before put returns.
  _rows.put("head", std::to_string(points), [&] { _add_head(points); });
  const Json& s = d.sect(sect_id);
  if (s.empty()) return;
  _rows.put("info_" + sect_id, std::string(), [&] { _add_info(s); });
  const Json told = g.story().retold_latest();
  if (!get_str(told, "text").empty()) _rows.put("gossip", told.dump(), [&] { _add_gossip(told); });
  // The points are part of the string, so spending or earning them changes it and the buy buttons
  // can be set anew.
  _rows.put("shop", sect_id + "|" + std::to_string(points), [&] { _add_shop(s); });
  _add_task(s);
}

void SectScreen::_add_head(int64_t points) {
  Ui& k = main->kit();
  QWidget* head = k.hbox(10);
  kit::Label* contrib = k.label(qs(util::fmt("贡献：%d", points)), 26, "gold", true);
  contrib->setObjectName(QStringLiteral("SectContrib"));
  kit::add(head, contrib);
  // The spacer takes the stretch and pushes the button for leaving to the right edge; the fixed
  // size policy below keeps the button from growing.
  kit::add(head, k.spacer(0, false), 1);
  kit::Button* leave = k.button(
      QStringLiteral("退出门派"), [this] { _on_leave(); }, "ink", 22);
  leave->setObjectName(QStringLiteral("SectLeave"));
  leave->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  kit::add(head, leave);
  kit::add(_box, head);
}

void SectScreen::_add_info(const Json& s) {
  Ui& k = main->kit();
  const Data& d = main->data();
  const std::string sect_id = get_str(s, "id");
  QFrame* card = k.card();
  card->setObjectName(QStringLiteral("SectInfo"));
  QWidget* row = k.hbox(14);
  row->layout()->setContentsMargins(14, 14, 14, 14);
  lay(card)->addWidget(row);
  const std::string name = get_str(s, "name", sect_id);
  QWidget* seal_col = k.vbox(0);
  // The seal bears the first character of the name, cut by character because a Chinese one takes
  // several bytes in UTF-8.
  kit::add(seal_col, k.seal(qs(util::cp_slice(name, 0, 1)), 34));
  // Holds the seal at the top when the text column beside it is taller.
  lay(seal_col)->addStretch(1);
  kit::add(row, seal_col);
  QWidget* col = k.vbox(6);
  const std::string stance = get_str(s, "stance");
  QWidget* name_row = k.hbox(10);
  kit::add(name_row, plain_text(k.label(qs(name), 28, "text", true)));
  kit::add(name_row, k.label(qs(util::fmt("【%s】", stance)), 20, stance_key(stance)));
  lay(name_row)->addStretch(1);
  kit::add(col, name_row);
  kit::add(col, plain_text(k.label(qs(get_str(s, "desc")), 21, "text_dim"), true));
  kit::add(col, plain_text(k.label(qs(util::fmt("关系：%s", get_str(s, "relations"))), 21, "accent"), true));
  const std::string foe = get_str(s, "hostile");
  if (!foe.empty())
    kit::add(col, plain_text(k.label(qs(util::fmt("敌对：%s", get_str(d.sect(foe), "name", foe))), 21, "error"), true));
  kit::add(row, col, 1);
  kit::add(_box, card);
}

// The steward's retelling of the latest regional outcome; nothing until a region has one.
void SectScreen::_add_gossip(const Json& told) {
  Ui& k = main->kit();
  const std::string text = get_str(told, "text");
  QFrame* card = k.card();
  card->setObjectName(QStringLiteral("SectGossip"));
  QWidget* col = k.margin(14);
  lay(col)->setSpacing(6);
  lay(card)->addWidget(col);
  kit::add(col, plain_text(k.label(qs(util::fmt("执事闲谈 · %s", get_str(told, "region"))), 22, "text_dim", true)));
  kit::add(col, plain_text(k.label(qs(text), 22, "text"), true));
  kit::add(_box, card);
}

void SectScreen::_add_shop(const Json& sect) {
  Ui& k = main->kit();
  const Data& d = main->data();
  const topic::Sects& sects = main->game().sects();
  QFrame* card = k.card();
  card->setObjectName(QStringLiteral("SectShop"));
  QWidget* col = k.margin(14);
  lay(col)->setSpacing(8);
  lay(card)->addWidget(col);
  kit::add(col, k.label(QStringLiteral("贡献商店"), 26, "text", true));
  for (const Json& r : get_list(sect, "shop")) {
    const std::string id = get_str(r, "item");
    const Json& item = d.item(id);
    const std::string q = get_str(item, "quality");
    const int64_t price = get_int(r, "contrib");
    QWidget* row = k.hbox(12);
    kit::add(row,
             plain_text(k.label(qs(util::fmt("%s（%s）", get_str(item, "name", id), q)), 22, quality_key(q)), true), 1);
    kit::add(row, k.label(qs(util::fmt("贡献 %d", price)), 22, "gold", true));
    kit::Button* buy = k.button(
        QStringLiteral("兑换"), [this, id] { _on_buy(id); }, "ink", 22);
    buy->setObjectName(QStringLiteral("SectBuy_") + qs(id));
    // The same gate is asked again when the button is pressed. Here it only decides whether the
    // button can be pressed at all.
    buy->setEnabled(op_succeeded(sects.sect_buy_gate(id)));
    kit::add(row, buy);
    kit::add(col, row);
  }
  kit::add(_box, card);
}

// Collects all the card's lines before putting the row, so that one list gives both the string
// that describes the card and the labels drawn on it.
void SectScreen::_add_task(const Json& sect) {
  GameState& g = main->game();
  const Data& d = main->data();
  const std::string sid = get_str(sect, "id");
  const Json task = g.sects().sect_task(sid);
  // The card's lines with their colours; the hint's line is named.
  std::vector<std::pair<std::string, const char*>> lines;
  if (task.empty()) {
    lines.emplace_back("目下无差事可接。", "text_dim");
    // The level is named only if it lies above the player's: with a first task at level 10 and a
    // player at 7 the line appears, at 10 or more it does not.
    const int64_t first = g.sects().sect_task_first_level(sid);
    if (first > g.level()) lines.emplace_back(util::fmt("（修为到 %d 级，执事便有差事派下。）", first), "secondary");
  } else {
    lines.emplace_back(util::fmt("当前差事：%s（%d 级起）", get_str(task, "desc"), get_int(task, "min_level", 1)),
                       "text_dim");
    const std::string drop = get_str(task, "drop");
    lines.emplace_back(util::fmt("报酬：贡献 %d、银两 %d、另给「%s」×1", get_int(task, "contrib"),
                                 get_int(task, "money"), get_str(d.item(drop), "name", drop)),
                       "gold");
  }
  const bool again = g.flag_val(sid + "_task_done") != 0;
  if (again) lines.emplace_back("（此差事一日可做十次：头三次照旧，其后递减）", "secondary");
  const bool ok = g.sects().sect_task_ok();
  // Taken just before the hint is added, since one to three lines may stand above it. The builder
  // finds the hint's label by this index.
  const size_t hint_at = lines.size();
  lines.emplace_back(g.sects().sect_task_hint(), ok ? "gold" : "text_dim");
  if (!task.empty()) {
    const std::string key = topic::Sects::sect_task_ap_key(task);
    lines.emplace_back(util::fmt("这趟差事耗行动点 %d 点。", g.ap_price(key)), "text_dim");
  }
  // The three flags come first because they decide the button's text and whether it is enabled,
  // which the lines alone need not show. A first task that is ready starts with "0|1|0|". Anything
  // new drawn on the card must be added here too.
  std::string look = util::fmt("%d|%d|%d", again, ok, task.empty());
  for (const auto& [text, key] : lines) look += std::string("|") + key + "|" + text;
  _rows.put("task", look, [&] {
    Ui& k = main->kit();
    QFrame* card = k.card();
    card->setObjectName(QStringLiteral("SectTask"));
    QWidget* col = k.margin(14);
    lay(col)->setSpacing(8);
    lay(card)->addWidget(col);
    kit::add(col, k.label(QStringLiteral("门派任务"), 26, "text", true));
    for (size_t i = 0; i < lines.size(); ++i) {
      kit::Label* l = plain_text(k.label(qs(lines[i].first), 21, lines[i].second), true);
      if (i == hint_at) l->setObjectName(QStringLiteral("SectTaskHint"));
      kit::add(col, l);
    }
    kit::Button* go = k.button(
        again ? QStringLiteral("再 接 此 差 事") : QStringLiteral("接 下 差 事"), [this] { _on_task(); }, "accent", 24);
    go->setObjectName(QStringLiteral("SectTaskBtn"));
    // Both conditions are needed: a task must exist and the rules must allow it now.
    go->setEnabled(ok && !task.empty());
    kit::add(col, go);
    kit::add(_box, card);
  });
}

void SectScreen::_on_join(const std::string& sect_id) {
  GameState& g = main->game();
  // The gong sounds before the outcome is known, so it is heard on a refusal too.
  main->kit().play("gong");
  if (!g.sects().join_sect(sect_id)) {
    main->show_toast(QStringLiteral("已有门派在身。"), ERR);
    return;
  }
  // The name is read from the game state after joining, when the new sect is in place.
  main->show_toast(qs(util::fmt("拜入%s门下，贡献商店开启。", g.sects().sect_name())), OK);
  refresh();
}

void SectScreen::_on_leave() {
  main->game().sects().leave_sect();
  // The run no longer has a sect to show, so this refresh brings up the page for joining.
  refresh();
}

void SectScreen::_on_buy(const std::string& item_id) {
  Ui& k = main->kit();
  k.play("money");
  // The gate is asked before buying, so its reason describes the state the player pressed the
  // button in. The purchase is tried only if the gate passes, because || stops at the first true
  // side.
  const OpResult gate = main->game().sects().sect_buy_gate(item_id);
  if (!op_succeeded(gate) || !main->game().sects().buy_from_sect(item_id)) {
    main->show_toast(qs(get_str(gate, "reason")), ERR);
    k.play("error");
    return;
  }
  main->show_toast(QStringLiteral("兑换成功。"), OK);
  // Brings the points in the heading and the shop up to date after the purchase.
  refresh();
}

void SectScreen::_on_task() {
  // On success nothing more is done here, neither toast nor refresh. On failure the toast gives
  // the reason from the result, or a general line that there is no task when it has none.
  const OpResult r = main->game().sects().sect_task_start();
  if (!op_succeeded(r)) {
    main->show_toast(qs(get_str(r, "reason", "门中暂无差事。")), ERR);
    main->kit().play("error");
  }
}

}  // namespace yc
