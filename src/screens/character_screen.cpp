/*
 * Shows the hero's state on one scrolling page and offers the breakthrough and the secluded day.
 * The build makes the labels, bars and buttons section by section and keeps pointers to those that
 * change; a refresh then writes the current values into them instead of making the page anew. One
 * reading of the realm's progress feeds both the breakthrough card and the experience bar, so the
 * two agree within a refresh. The gear row goes through kept rows, keyed by slot, and a tap there
 * leads to the bag tab. Both buttons hand the decision to the game's rules and show the answer as
 * a toast.
 */
#include "screens/character_screen.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QScrollArea>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_daily.h"
#include "game/game_state_growth.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "shell/root_view.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc {
using kit::qs;
using util::get_bool;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_num;
using util::get_str;

namespace {

// The full-width space, as wide as one Chinese character, set on both sides of the bar in the
// breakthrough text.
const QString IDEO_SPACE = QStringLiteral("\u3000");

// The palette key of a quality word.
std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  // The separator goes before each part but the first, so no parts give an empty string and "甲",
  // "乙" with "、" give "甲、乙".
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

// The first character of a name that shows, for the seal: no invisible mark a name may carry.
QString seal_char(const std::string& name) {
  for (const std::string& ch : util::cp_split(name)) {
    const char32_t c = util::to_u32(ch).front();
    // The category is asked of the whole code point, so a character beyond the 16-bit range is
    // judged as one and not as two surrogates. A name that opens with the zero-width space U+200B,
    // a format character, is sealed with the character after it.
    const QChar::Category cat = QChar::category(c);
    if (cat != QChar::Other_Control && cat != QChar::Other_Format && cat != QChar::Separator_Space) return qs(ch);
  }
  // Reached when the name is empty or holds nothing but marks and spaces that do not show.
  return QStringLiteral("无");
}

// The key is the slot's field in the run's "equip" map and also names its row and card; the name
// is the word shown to the player.
struct Slot {
  const char* key;
  const char* name;
};
constexpr Slot SLOTS[] = {{"weapon", "武器"}, {"armor", "护甲"}, {"trinket", "饰品"}};

}  // namespace

CharacterScreen::CharacterScreen(RootView* m) : ScreenView(m, QStringLiteral("character"), false) {}

void CharacterScreen::build() {
  Ui& k = main->kit();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  QScrollArea* page = k.scroll();
  page->setObjectName(QStringLiteral("CharPage"));
  outer->addWidget(page);
  QWidget* inner = k.margin(16);
  kit::add(page, inner);
  QWidget* v = k.vbox(12);
  v->setObjectName(QStringLiteral("CharCol"));
  kit::add(inner, v);
  // The stretch takes up spare height below the column, so a short page keeps its sections at the
  // top.
  static_cast<QBoxLayout*>(inner->layout())->addStretch(1);

  _build_head(v);
  _build_exp(v);
  _build_break(v);
  _build_sheet(v);
  k.wire_button_feedback(this);
  // This comes last because the refresh writes into widgets that the four builders above have just
  // made.
  refresh();
}

// The seal keeps the first character of the name the hero had when the page was made.
void CharacterScreen::_build_head(QWidget* v) {
  Ui& k = main->kit();
  const GameState& g = main->game();
  QWidget* head = k.hbox(16);
  const std::string name = get_str(get_map(g.run_state(), "player"), "name", "无名");
  QFrame* seal = k.seal(seal_char(name), 36);
  seal->setObjectName(QStringLiteral("CharSeal"));
  // The glyph is taken from the hero's name, so it is drawn as written and never read as rich
  // text.
  Ui::seal_glyph(seal)->setTextFormat(Qt::PlainText);
  kit::add(head, seal);
  QWidget* lines = k.vbox(4);
  _name = plain_text(k.label(QString(), 32, "text", true));
  _name->setObjectName(QStringLiteral("CharName"));
  _realm = plain_text(k.label(QString(), 22, "secondary"), true);
  _realm->setObjectName(QStringLiteral("CharRealm"));
  kit::add(lines, _name);
  kit::add(lines, _realm);
  kit::add(head, lines, 1);
  kit::add(v, head);
}

void CharacterScreen::_build_exp(QWidget* v) {
  Ui& k = main->kit();
  QFrame* card = k.card();
  card->setObjectName(QStringLiteral("ExpCard"));
  QWidget* col = k.margin(14);
  static_cast<QBoxLayout*>(card->layout())->addWidget(col);
  QWidget* row = k.hbox(10);
  kit::add(row, k.label(QStringLiteral("修为"), 24, "text", true));
  kit::add(row, k.spacer(0, false), 1);
  _exp_nums = plain_text(k.label(QString(), 20, "text_dim"));
  _exp_nums->setObjectName(QStringLiteral("ExpNums"));
  kit::add(row, _exp_nums);
  kit::add(col, row);
  // The bar starts at zero and gets its real share in the refresh that closes the build.
  _exp_bar = k.bar_value(0.0, k.c("gold"), 22);
  _exp_bar->setObjectName(QStringLiteral("ExpBar"));
  kit::add(col, k.spacer(6));
  kit::add(col, _exp_bar);
  kit::add(v, card);
}

void CharacterScreen::_build_break(QWidget* v) {
  Ui& k = main->kit();
  const GameState& g = main->game();
  QFrame* card = k.card();
  card->setObjectName(QStringLiteral("BreakCard"));
  QWidget* col = k.margin(14);
  static_cast<QBoxLayout*>(card->layout())->addWidget(col);
  static_cast<QBoxLayout*>(col->layout())->setSpacing(8);
  _break_head = plain_text(k.label(QString(), 26, "accent", true), true);
  _break_head->setObjectName(QStringLiteral("BreakHead"));
  _break_text = plain_text(k.label(QString(), 21, "text"), true);
  _break_text->setObjectName(QStringLiteral("BreakText"));
  _break_where = plain_text(k.label(QString(), 20, "text_dim"), true);
  _break_where->setObjectName(QStringLiteral("BreakWhere"));
  kit::add(col, _break_head);
  kit::add(col, _break_text);
  kit::add(col, _break_where);
  QWidget* row = k.hbox(14);
  _break_btn = k.button(
      QStringLiteral("破 境"), [this] { _on_break(); }, "accent", 26);
  _break_btn->setObjectName(QStringLiteral("BreakBtn"));
  // The action point prices in this tooltip and the next are read while the page is being made; a
  // refresh does not write them again.
  _break_btn->setToolTip(qs(util::fmt("耗 %d 点行动点，与心中那个自己过一场；赢了即刻破境",
                                      g.ap_price("breakthrough"))));
  _seclude_btn = k.button(
      QStringLiteral("闭 关"), [this] { _on_seclude(); }, "ink", 26);
  _seclude_btn->setObjectName(QStringLiteral("SecludeBtn"));
  _seclude_btn->setToolTip(qs(util::fmt("耗 %d 点行动点，静坐一日，修为与气血内力皆有回补", g.ap_price("seclude"))));
  kit::add(row, _break_btn, 1);
  kit::add(row, _seclude_btn, 1);
  kit::add(col, k.spacer(4));
  kit::add(col, row);
  kit::add(v, card);
}

// Attributes, passives and the worn pieces.
void CharacterScreen::_build_sheet(QWidget* v) {
  Ui& k = main->kit();
  kit::add(v, k.label(QStringLiteral("属性"), 26, "text", true));
  // The grid stays empty here. The first _refresh_attrs makes its cells, which is why the layout
  // set on this widget has to be a QGridLayout.
  _attrs = new QWidget;
  _attrs->setObjectName(QStringLiteral("Attrs"));
  auto* grid = new QGridLayout(_attrs);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(10);
  kit::add(v, _attrs);
  _passives = plain_text(k.label(QString(), 21, "secondary"), true);
  _passives->setObjectName(QStringLiteral("Passives"));
  kit::add(v, _passives);
  kit::add(v, k.divider());
  kit::add(v, k.label(QStringLiteral("装备"), 26, "text", true));
  _equip = k.hbox(10);
  _equip->setObjectName(QStringLiteral("EquipRow"));
  _equip_rows.attach(_equip);
  kit::add(v, _equip);
  kit::add(v, plain_text(k.label(QStringLiteral("点击装备栏可在背包中更换。"), 20, "text_dim"), true));
}

void CharacterScreen::refresh() {
  // The name label is the sign that the page has been built; without it there is nothing to write
  // to.
  if (!_name) return;
  const GameState& g = main->game();
  // With no run under way the page keeps the values it last showed.
  if (!g.has_run()) return;
  const Json& player = get_map(g.run_state(), "player");
  _name->setText(qs(util::fmt("%s · %s", util::isolate(get_str(player, "name")), get_str(player, "origin"))));
  _realm->setText(qs(util::fmt("境界：%s（等级 %d / 上限 %d）", g.growth().realm_name(), g.level(),
                               g.growth().realm_cap())));
  const Json prog = g.growth().realm_progress();
  _refresh_break(prog);
  _refresh_exp(prog);
  _refresh_attrs();
  _refresh_passives();
  _refresh_equip();
}

void CharacterScreen::_refresh_break(const Json& prog) {
  const GameState& g = main->game();
  const std::string next = get_str(prog, "next");
  // No next realm means the hero stands at the top. The card then says so, hides the line on
  // materials and locks the button, and nothing below applies.
  if (next.empty()) {
    _break_where->hide();
    _break_head->setText(QStringLiteral("破境：已至此界巅峰"));
    _break_text->setText(QStringLiteral("往上再无名号可求，唯余自证。"));
    _break_btn->setText(QStringLiteral("无 境 可 破"));
    _break_btn->setEnabled(false);
    return;
  }
  _break_head->setText(qs(util::fmt("破境：%s → %s", get_str(prog, "realm"), next)));
  std::vector<std::string> mats, short_of;
  // Each material goes into the list of needs, and one that falls short goes into a second list
  // with the places to find it. Having 1 of 3 gives "名 1/3（缺）" in the first and "名 → 甲；乙" in the
  // second, 名 being the material's name, or its id if it has none.
  for (const Json& m : get_list(prog, "mats")) {
    const bool ok = get_bool(m, "ok");
    const std::string name = get_str(m, "name", get_str(m, "id"));
    mats.push_back(util::fmt("%s %d/%d%s", name, get_int(m, "have"), get_int(m, "need"), ok ? "" : "（缺）"));
    if (ok) continue;
    const std::vector<std::string> src = g.material_sources(get_str(m, "id"));
    short_of.push_back(util::fmt("%s → %s", name,
                                 src.empty() ? std::string("暂无固定出处，各方行商偶有携带") : join(src, "；")));
  }
  // The game's own verdict decides, not the list of materials above, so the button can stay locked
  // with every material in hand; the reason then closes the text line.
  const bool can = get_bool(prog, "can");
  const QString tail = can ? QStringLiteral("材料已备，可与心魔一战") : qs(get_str(prog, "why"));
  _break_text->setText(qs(util::fmt("所需：%s", mats.empty() ? std::string("无") : join(mats, "、"))) + IDEO_SPACE +
                       QStringLiteral("｜") + IDEO_SPACE + tail);
  // With nothing missing the old text is left in the label, which the next line hides.
  if (!short_of.empty()) _break_where->setText(QStringLiteral("何处可得：") + qs(join(short_of, "\u3000")));
  _break_where->setVisible(!short_of.empty());
  _break_btn->setEnabled(can);
  _break_btn->setText(can ? QStringLiteral("破 境") : QStringLiteral("尚 未 具 足"));
}

void CharacterScreen::_refresh_exp(const Json& prog) {
  Ui& k = main->kit();
  const GameState& g = main->game();
  // A full bar is shown as such while there is a realm to break into. At the top realm next is
  // empty, and the plain count below is shown even if the progress says full.
  if (get_bool(prog, "full") && !get_str(prog, "next").empty()) {
    k.set_bar(_exp_bar, 1.0, k.c("gold"));
    _exp_nums->setText(qs(util::fmt("%d · 已满", g.growth().exp())));
    return;
  }
  // The floor of 1 keeps the division defined when no further experience is asked for. With 30 of
  // 120 the bar stands at 0.25; the label prints the unfloored figure.
  const int64_t need = std::max<int64_t>(1, g.growth().exp_next());
  k.set_bar(_exp_bar, double(g.growth().exp()) / double(need), k.c("gold"));
  _exp_nums->setText(qs(util::fmt("%d/%d", g.growth().exp(), g.growth().exp_next())));
}

void CharacterScreen::_refresh_attrs() {
  Ui& k = main->kit();
  const GameState& g = main->game();
  auto* grid = static_cast<QGridLayout*>(_attrs->layout());
  struct Attr {
    const char* name;
    std::string value;
    const char* key;
  };
  // The order here is the order of the cells in the grid and of _attr_vals, since the values are
  // matched to their labels by index alone. The dodge is a fraction, so 0.15 reads "15%".
  const Attr attrs[] = {{"气血", util::fmt("%d/%d", g.hp(), g.max_hp()), "accent"},
                        {"内力", util::fmt("%d/%d", g.mp(), g.max_mp()), "secondary"},
                        {"攻击", util::fmt("%d", g.atk()), "text"},
                        {"防御", util::fmt("%d", g.def_val()), "text"},
                        {"速度", util::fmt("%d", g.spd()), "text"},
                        {"闪避", util::fmt("%.0f%%", g.dodge_pct() * 100.0), "text"}};
  // The cells are made once; a refresh writes their values.
  if (_attr_vals.empty()) {
    int i = 0;
    for (const Attr& a : attrs) {
      QFrame* cell = k.panel();
      auto* row = new QHBoxLayout(cell);
      row->setContentsMargins(14, 10, 14, 10);
      row->addWidget(k.label(QString::fromUtf8(a.name), 22, "text_dim"));
      row->addStretch(1);
      kit::Label* val = k.label(QString(), 24, a.key, true);
      val->setObjectName(QStringLiteral("Attr_") + QString::fromUtf8(a.name));
      row->addWidget(val);
      // Two cells to a row: index 3, 防御, lands in row 1, column 1, counted from zero.
      grid->addWidget(cell, i / 2, i % 2);
      _attr_vals.push_back(val);
      ++i;
    }
  }
  for (size_t i = 0; i < _attr_vals.size(); ++i) _attr_vals[i]->setText(qs(attrs[i].value));
}

void CharacterScreen::_refresh_passives() {
  const Json p = main->game().passives();
  std::vector<std::string> parts;
  // Room for all seven up front: GCC 12 misreads the list growing between two pushes as an overrun.
  parts.reserve(7);
  // A passive the hero lacks reads as zero and is left out, here and in the lines below, so the
  // list names just what is at work.
  if (get_int(p, "mp_regen") > 0) parts.push_back(util::fmt("每回合回内力 %d", get_int(p, "mp_regen")));
  // The shares are kept as fractions and shown as whole percents: 0.2 becomes "+20%".
  if (get_num(p, "atk_pct") > 0) parts.push_back(util::fmt("攻击 +%.0f%%", get_num(p, "atk_pct") * 100.0));
  if (get_num(p, "dmg_reduce") > 0) parts.push_back(util::fmt("减伤 %.0f%%", get_num(p, "dmg_reduce") * 100.0));
  if (get_num(p, "dodge") > 0) parts.push_back(util::fmt("闪避 +%.0f%%", get_num(p, "dodge") * 100.0));
  if (get_num(p, "spd_pct") > 0) parts.push_back(util::fmt("速度 +%.0f%%", get_num(p, "spd_pct") * 100.0));
  // The travel bonus is stored as a negative number. Its sign is turned because the text brings
  // its own minus: -2 reads "旅行行动力 -2" and not "--2".
  if (get_int(p, "travel") < 0) parts.push_back(util::fmt("旅行行动力 -%d", -get_int(p, "travel")));
  if (get_bool(p, "last_stand")) parts.push_back("受致命伤可守住一口气");
  _passives->setText(qs(util::fmt("被动：%s", parts.empty() ? std::string("无") : join(parts, "、"))));
}

void CharacterScreen::_refresh_equip() {
  Ui& k = main->kit();
  const GameState& g = main->game();
  const Json& equip = get_map(g.run_state(), "equip");
  _equip_rows.begin(k.current());
  for (const Slot& s : SLOTS) {
    const std::string id = get_str(equip, s.key);
    // The worn item's id is the row's mark of change, so putting on another piece in the bag
    // changes this slot's card and leaves the other slots' marks as they were.
    _equip_rows.put(s.key, id, [&] {
      QFrame* card = k.card();
      card->setObjectName(QStringLiteral("Slot_") + QString::fromLatin1(s.key));
      QWidget* col = k.margin(12);
      static_cast<QBoxLayout*>(col->layout())->setSpacing(4);
      static_cast<QBoxLayout*>(card->layout())->addWidget(col);
      kit::add(col, k.label(QString::fromUtf8(s.name), 20, "text_dim"));
      const Json& row = main->data().item(id);
      // An id that the catalogue has no row for is shown as an empty slot, just like no id at all.
      if (id.empty() || row.empty()) {
        kit::add(col, k.label(QStringLiteral("（空）"), 22, "text_dim"));
      } else {
        const std::string q = get_str(row, "quality");
        kit::add(col, plain_text(k.label(qs(get_str(row, "name", id)), 24, quality_key(q), true), true));
        kit::add(col, plain_text(k.label(qs(q), 18, quality_key(q))));
      }
      // Gear is not changed on this page. The tap opens the bag, where the use button puts a piece
      // on.
      k.tap_card(card, [this] { main->show_tab(QStringLiteral("bag")); });
      kit::add(_equip, card, 1);
    });
  }
  _equip_rows.end();
}

void CharacterScreen::_on_break() {
  GameState& g = main->game();
  Ui& k = main->kit();
  // The gong sounds before the rules are asked, so a refused attempt is heard as the gong followed
  // by the error sound.
  k.play("gong");
  const OpResult r = g.growth().start_breakthrough();
  if (!op_succeeded(r)) {
    main->show_toast(qs(get_str(r, "reason", "此时无法破境。")), QStringLiteral("error"));
    k.play("error");
    return;
  }
  // Success brings just the toast here. Neither this handler nor _on_seclude calls refresh itself.
  main->show_toast(QStringLiteral("心魔既起，破境之战开始。"), QStringLiteral("success"));
}

void CharacterScreen::_on_seclude() {
  GameState& g = main->game();
  const OpResult r = g.daily().seclude();
  if (!op_succeeded(r)) {
    // A refusal shows the reason and the hint joined by a dash; nothing else on the page is
    // touched.
    main->show_toast(qs(util::fmt("%s——%s", get_str(r, "reason", "行动力不足"), get_str(r, "hint"))),
                     QStringLiteral("error"));
    return;
  }
  main->show_toast(qs(util::fmt("闭关结束，修为 +%d", get_int(r, "exp"))), QStringLiteral("ok"));
}

}  // namespace yc
