/*
 * Lists the martial arts of one type, shows the selected one in detail, and runs the panel in
 * which the player joins characters into a new art. refresh is the centre: it orders the entries,
 * makes the first cards, keeps or replaces the selection, and then fills the detail. Scrolling
 * near the end raises the number of cards and refreshes again. The panel keeps its choice in
 * _combo, and each change goes through _update_preview. Confirming checks the choice again,
 * creates the art in the game, closes the panel and refreshes the list.
 */
#include "screens/martial_screen.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_arts.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "rules/player_text.h"
#include "screens/screen_helpers.h"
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

// These strings are compared directly with the type stored on each art, so they must match the
// catalogue exactly. They also label the type buttons and end their object names.
const char* const TYPES[] = {"外功", "内功", "轻功"};
constexpr int COMBO_MAX = 4;
// The lines the preview of a new move may take: its figures and the words on its characters.
constexpr int PREVIEW_LINES = 4;
using screen::ERR;

void set_kind(QAbstractButton* b, const char* kind) { kit::restyle(b, "kind", QString::fromLatin1(kind)); }

}  // namespace

MartialScreen::MartialScreen(RootView* m) : ScreenView(m, QStringLiteral("martial"), false) {}

// Lays out the type buttons, the scrolling list, the detail below it and the button that opens the
// creation panel. The closing refresh fills the list and wires any cards it makes, so the feedback
// wired just before it needs to cover only the fixed buttons.
void MartialScreen::build() {
  Ui& k = main->kit();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 16, 16, 16);
  outer->setSpacing(10);
  outer->addWidget(k.label(QStringLiteral("武学"), 34, "text", true));
  QWidget* types = k.hbox(10);
  for (const char* t : TYPES) {
    // Each button carries its type by value, and _type_btns is keyed by the same string, which
    // lets refresh light the one that equals _type.
    const QString type = QString::fromUtf8(t);
    kit::Button* b = k.button(
        type, [this, type] { set_type(type); }, "ink", 22);
    b->setObjectName(QStringLiteral("ArtType_") + type);
    _type_btns.insert(type, b);
    kit::add(types, b, 1);
  }
  outer->addWidget(types);
  outer->addWidget(k.divider());

  QFrame* card = k.card();
  card->setObjectName(QStringLiteral("ArtListCard"));
  QScrollArea* sc = k.scroll();
  sc->setObjectName(QStringLiteral("ArtScroll"));
  _scroll = sc;
  // A change of value means the player scrolled. A change of range means the contents or the view
  // were resized, which is how a list too short to scroll still gets more cards.
  connect(sc->verticalScrollBar(), &QScrollBar::valueChanged, this, &MartialScreen::_on_scrolled);
  connect(sc->verticalScrollBar(), &QScrollBar::rangeChanged, this, &MartialScreen::_on_scrolled);
  lay(card)->addWidget(sc);
  QWidget* pad = k.margin(10);
  kit::add(sc, pad);
  _list = k.vbox(10);
  _list->setObjectName(QStringLiteral("ArtList"));
  kit::add(pad, _list);
  _empty = k.label(QStringLiteral("此门暂无武学，去江湖中寻觅吧。"), 22, "text_dim");
  _empty->hide();
  // The note for an empty list lives in the same box as the cards and goes in before any of them;
  // refresh shows it only when the type has no entries.
  kit::add(_list, _empty);
  _rows.attach(_list, 1);
  lay(pad)->addStretch(1);
  outer->addWidget(card, 1);

  _detail = k.vbox(8);
  _detail->setObjectName(QStringLiteral("ArtDetail"));
  _detail_rows.attach(_detail);
  outer->addWidget(_detail);
  kit::Button* create = k.button(
      QStringLiteral("＋ 自创招式 · 字为武"), [this] { _on_create(); }, "accent", 26);
  create->setObjectName(QStringLiteral("CreateArtBtn"));
  outer->addWidget(create, 0, Qt::AlignHCenter);
  k.wire_button_feedback(this);
  refresh();
}

// The card count goes back to its starting figure, so a long list scrolled under one type does not
// make the next one build as many cards at once. The selection is left to refresh, which replaces
// it if the new type lacks it.
void MartialScreen::set_type(const QString& type) {
  _type = type;
  _cards_made = CARDS_AHEAD;
  refresh();
}

// Within two screens of the end of what is made, the next few cards are made; a list that does
// not fill its view asks again once laid out, until it does or every card stands.
void MartialScreen::_on_scrolled() {
  // Stops when every card is made, before the scroll area exists, or while the screen is hidden,
  // so no cards are built for a list that is out of sight.
  if (!_cards_left || !_scroll || isHidden()) return;
  const QScrollBar* bar = _scroll->verticalScrollBar();
  // With a maximum of 3000, a viewport of 800 and a lead of two screens, nothing is made until the
  // value reaches 1400. When the list does not fill its view the maximum is 0, the threshold is
  // negative, and the test lets the next cards through.
  if (bar->value() < bar->maximum() - CARDS_LEAD_SCREENS * _scroll->viewport()->height()) return;
  _cards_made += CARDS_STEP;
  // New cards usually change the scroll range, which calls this function again, so the list grows
  // step by step until the end is far enough away or no cards are left.
  refresh();
}

// Learned catalogue arts, then the player's own, then the arts still to be found.
std::vector<MartialScreen::Entry> MartialScreen::_entries() const {
  // The entries hold pointers into the catalogue and the run rather than copies. They must be used
  // before either changes, which is why refresh collects them anew each time and does not store
  // them.
  const GameState& g = main->game();
  const std::string type = _type.toStdString();
  const Json& arts = get_map(g.run_state(), "arts");
  std::vector<Entry> learned, custom, unknown;
  // A catalogue art counts as learned when its id is a key in the run's arts. Within each group
  // the catalogue's order is kept.
  for (const Json& a : main->data().table("ARTS")) {
    if (get_str(a, "type") != type) continue;
    (arts.contains(get_str(a, "id")) ? learned : unknown).push_back({&a, arts.contains(get_str(a, "id")), false});
  }
  // Custom arts are always marked as learned. One without a type is listed under 外功, and an entry
  // that is not an object is skipped.
  for (const Json& a : get_list(g.run_state(), "custom_arts"))
    if (a.is_object() && get_str(a, "type", "外功") == type) custom.push_back({&a, true, true});
  std::vector<Entry> out = std::move(learned);
  out.insert(out.end(), custom.begin(), custom.end());
  out.insert(out.end(), unknown.begin(), unknown.end());
  return out;
}

// Can be called before build, when there is no list yet, and without a run, when the type buttons
// are still lit correctly but the cards stay as they are.
void MartialScreen::refresh() {
  if (!_list) return;
  for (auto it = _type_btns.begin(); it != _type_btns.end(); ++it)
    set_kind(it.value(), it.key() == _type ? "accent" : "ink");
  if (!main->game().has_run()) return;
  const std::vector<Entry> entries = _entries();
  bool kept = false;
  _rows.begin(main->kit().current());
  // Caps the cards at the number allowed so far. With 40 entries and 12 allowed, 12 are made and
  // _cards_left is true, so scrolling can ask for more; with 8 entries all are made and it is
  // false.
  const size_t made = std::min(entries.size(), size_t(_cards_made));
  _cards_left = made < entries.size();
  for (size_t i = 0; i < made; ++i)
    _rows.put(get_str(*entries[i].art, "id"), _look(entries[i]), [&] { kit::add(_list, _art_card(entries[i])); });
  // The search covers all the entries and not just those with cards, so a selected art further
  // down the list is not lost when only the first few are made.
  for (const Entry& e : entries) kept |= get_str(*e.art, "id") == _selected;
  if (_rows.end()) main->kit().wire_button_feedback(_list);
  _empty->setVisible(entries.empty());
  // No entries means no selection. Otherwise a selection that is not in this list gives way to the
  // first entry, so the detail always belongs to the type on show.
  if (entries.empty())
    _selected.clear();
  else if (!kept)
    _selected = get_str(*entries.front().art, "id");
  // Comes last because it reads _selected, which has only now been settled.
  _refresh_detail();
}

// What an art's card shows beyond the catalogue: whether it is known, and its level and practice
// (a custom art is all the player's own).
std::string MartialScreen::_look(const Entry& e) const {
  // A catalogue art's progress lies in the run under its id, while a custom art carries its own. A
  // learned art at level 3 with practice 40 gives 1|0|3|40| and an unknown one 0|0|1|0|, as
  // missing progress reads as level 1 and practice 0.
  const std::string id = get_str(*e.art, "id");
  const Json& prog = e.custom ? *e.art : get_map(get_map(main->game().run_state(), "arts"), id);
  return util::fmt("%d|%d|%d|%d|", e.learned, e.custom, get_int(prog, "level", 1), get_int(prog, "pro", 0)) +
         (e.custom ? e.art->dump() : std::string());
}

// Builds one card from left to right: the seal, the name with the characters, and the progress. An
// art not yet learned gives away its quality and the number of its characters, but neither its
// name nor the characters themselves.
QWidget* MartialScreen::_art_card(const Entry& e) {
  Ui& k = main->kit();
  const Json& a = *e.art;
  const std::string id = get_str(a, "id");
  const std::string chars = get_str(a, "chars");
  const std::string q = get_str(a, "quality");
  QFrame* card = k.card();
  card->setObjectName(QStringLiteral("Art_") + qs(id));
  QWidget* row = k.hbox(14);
  row->layout()->setContentsMargins(12, 12, 12, 12);
  lay(card)->addWidget(row);
  // Slices by character and not by byte, since one Chinese character takes several bytes in UTF-8
  // and a byte slice would cut it apart.
  kit::add(row, k.seal(e.learned ? qs(util::cp_slice(chars, 0, 1)) : QStringLiteral("？"), 30));

  QWidget* mid = k.vbox(6);
  QWidget* name_row = k.hbox(8);
  if (e.learned)
    kit::add(name_row, plain_text(k.label(qs(get_str(a, "name")), 26, "text", true)));
  else
    kit::add(name_row, k.label(QStringLiteral("未识之招"), 26, "text_dim", true));
  kit::add(name_row, k.label(QStringLiteral("·"), 18, "text_dim"));
  kit::add(name_row, k.label(qs(q), 18, quality_key(q)));
  lay(name_row)->addStretch(1);
  kit::add(mid, name_row);
  if (e.learned) {
    QWidget* chips = k.hbox(6);
    bool first = true;
    // The plus sign goes before every character but the first, so three characters make five
    // labels and none trails at the end.
    for (const std::string& ch : util::cp_split(chars)) {
      if (!first) kit::add(chips, k.label(QStringLiteral("+"), 18, "text_dim"));
      first = false;
      kit::Label* chip = k.label(qs(ch), 22, "accent", true, Qt::AlignCenter);
      chip->setFixedSize(Ui::fs(40), Ui::fs(40));
      kit::add(chips, chip);
    }
    lay(chips)->addStretch(1);
    kit::add(mid, chips);
  } else {
    kit::add(mid,
             k.label(qs(util::fmt("%d 字成招 · 字合未明，须自江湖中寻得传承", util::cp_len(chars))), 18, "text_dim"));
  }
  kit::add(row, mid, 1);

  QWidget* right = k.vbox(4);
  if (e.learned) {
    // Reads level and practice from the same places and with the same defaults as _look. The two
    // must agree, or a card could show figures that its look string does not reflect.
    const Json& prog = e.custom ? a : get_map(get_map(main->game().run_state(), "arts"), id);
    kit::add(right, k.label(qs(util::fmt("等级 %d", get_int(prog, "level", 1))), 20, "gold", true, Qt::AlignRight));
    kit::add(right,
             k.label(qs(util::fmt("熟练 %d/100", get_int(prog, "pro", 0))), 16, "text_dim", false, Qt::AlignRight));
  } else {
    kit::add(right, k.label(QStringLiteral("未识"), 20, "text_dim", true, Qt::AlignRight));
  }
  kit::add(row, right);
  // A tap changes only the selection and the detail; the list's cards do not show which one is
  // selected, so they need no refresh. The id is copied because the entry is gone by the time of
  // the tap.
  k.tap_card(card, [this, id] {
    _selected = id;
    _refresh_detail();
  });
  return card;
}

// Looks the selected id up in the catalogue first and among the player's own arts only if it is
// not there. With nothing selected, or an id found in neither, no detail card is put.
void MartialScreen::_refresh_detail() {
  Ui& k = main->kit();
  const GameState& g = main->game();
  _detail_rows.begin(k.current());
  Json art = _selected.empty() ? Json::object() : main->data().art(_selected);
  bool custom = false;
  if (art.empty() && !_selected.empty())
    for (const Json& a : get_list(g.run_state(), "custom_arts"))
      if (get_str(a, "id") == _selected) {
        art = a;
        custom = true;
      }
  if (!art.empty()) {
    const bool learned = custom || get_map(g.run_state(), "arts").contains(_selected);
    // A catalogue art's text is fixed, so whether it is learned is all that can change this card,
    // level and practice not being shown on it. A custom art adds its whole record.
    _detail_rows.put(_selected, util::fmt("%d|", learned) + (custom ? art.dump() : std::string()),
                     [&] { kit::add(_detail, _detail_card(art, learned)); });
  }
  // Runs even when no card was put, closing what begin opened. Its result is not needed, because
  // the detail card holds labels and no buttons to wire.
  _detail_rows.end();
}

// Shows the full record of a learned art. For any other it keeps back the name, the characters and
// the figures, and shows their number, the type, the quality and the way to learn it.
QWidget* MartialScreen::_detail_card(const Json& art, bool learned) {
  Ui& k = main->kit();
  const std::string type = get_str(art, "type");
  const std::string q = get_str(art, "quality");
  const std::string chars = get_str(art, "chars");

  QFrame* card = k.card();
  card->setObjectName(QStringLiteral("ArtDetailCard"));
  QWidget* col = k.margin(14);
  lay(col)->setSpacing(6);
  lay(card)->addWidget(col);
  QWidget* head = k.hbox(10);
  const std::string title = learned ? util::isolate(get_str(art, "name")) : std::string("未识之招");
  kit::add(head, plain_text(k.label(qs(util::fmt("%s · %s", title, type)), 26, learned ? "text" : "text_dim", true)));
  kit::add(head, k.label(qs(q), 20, quality_key(q)));
  lay(head)->addStretch(1);
  kit::add(col, head);
  // Captures the column and the kit by reference, so it serves only while this function runs.
  // Lines appear in the order of the calls.
  auto line = [&](const std::string& text, int size, const char* key) {
    kit::add(col, plain_text(k.label(qs(text), size, key), true));
  };
  if (learned) {
    std::string joined;
    for (const std::string& ch : util::cp_split(chars)) joined += (joined.empty() ? "" : " + ") + ch;
    line(util::fmt("字合：%s   系数 %.2f", joined, get_num(art, "coeff")), 22, "secondary");
    // Inner force and cooldown are added for 外功 alone; for the other types the addition is empty
    // and the line ends with the effect.
    const std::string extra =
        type == "外功" ? util::fmt("   内力 %d · 冷却 %d", get_int(art, "cost"), get_int(art, "cd")) : std::string();
    line(util::fmt("效果：%s%s", get_str(art, "effect"), extra), 22, "accent");
    line(get_str(art, "desc"), 22, "text_dim");
  } else {
    line(util::fmt("%d 字成招 · 尚未习得", util::cp_len(chars)), 22, "secondary");
    line("字合与威力，须待习得后方能参透。", 22, "text_dim");
  }
  // Stands outside the branches, so an art still to be found also tells how it can be learned.
  line(util::fmt("习得途径：%s", get_str(art, "unlock")), 20, "text_dim");
  return card;
}

// ---- the creation panel ----

void MartialScreen::_on_create() {
  Ui& k = main->kit();
  // A panel left open is closed first, so there is never more than one and the member pointers
  // always belong to the one on show.
  if (_panel) _close_panel();
  QColor shade = k.c("bg");
  shade.setAlphaF(0.92f);
  QWidget* panel = RootView::backdrop(shade);
  panel->setObjectName(QStringLiteral("CreateModal"));
  auto* outer = new QVBoxLayout(panel);
  outer->setContentsMargins(20, 20, 20, 20);
  // The card hangs from a fixed top, placed once: a preview that appears never moves the grid.
  auto* top = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
  outer->addItem(top);
  QWidget* holder = k.hbox(0);
  holder->setObjectName(QStringLiteral("CreateHolder"));
  outer->addWidget(holder);
  outer->addStretch(1);
  lay(holder)->addStretch(1);
  QFrame* card = k.card();
  card->setObjectName(QStringLiteral("CreatePanel"));
  card->setMinimumWidth(880);
  kit::add(holder, card);
  lay(holder)->addStretch(1);
  QWidget* pad = k.margin(20);
  lay(card)->addWidget(pad);
  QWidget* col = k.vbox(10);
  kit::add(pad, col);

  // The old choice is dropped here and not on closing, and the button map must be empty before
  // _build_char_grid fills it with the new buttons.
  _combo.clear();
  _char_btns.clear();
  _build_create_texts(col);
  _build_char_grid(col);
  _build_name_row(col);

  _panel = panel;
  main->push_modal(panel);
  // Measured after push_modal, as the panel's height is read for the calculation. The 40 is the
  // top and bottom margin of 20 each. A panel 1920 high with a card of 1400 leaves 480, so the
  // card starts 240 lower; a card taller than the room gives a negative figure, which becomes 0.
  const int spare = panel->height() - 40 - card->sizeHint().height();
  top->changeSize(0, std::max(0, spare / 2), QSizePolicy::Minimum, QSizePolicy::Fixed);
  // A spacer that changes size does not tell its layout, so the layout has to be invalidated and
  // then activated for the new position to take effect.
  outer->invalidate();
  outer->activate();
}

// The panel's heading, its cost, and the lines that follow the choice: the note, the chosen
// characters and the preview.
void MartialScreen::_build_create_texts(QWidget* col) {
  Ui& k = main->kit();
  // Adds a centred line and returns its label, so that the lines which change later can be kept in
  // members. They belong to the panel, and _close_panel clears the pointers to them.
  auto centred = [&](const QString& text, int size, const char* key, bool bold = false) {
    kit::Label* l = plain_text(k.label(text, size, key, bold, Qt::AlignCenter), true);
    kit::add(col, l);
    return l;
  };
  centred(QStringLiteral("自创招式 · 字为武，意为招"), 30, "text", true);
  centred(QStringLiteral("选取 2~4 字组合成招；同字重复可强化，内力消耗亦增。"), 20, "text_dim");
  // What a new art costs: its action points, each of which lets an hour of the day go by.
  const int64_t price = main->game().ap_price("create_art");
  // The same figure fills both places, one hour for each point: a price of 2 reads as two points
  // and two hours.
  centred(qs(util::fmt("定招耗行动点 %d，天色随之走过 %d 个时辰。", price, price)), 20, "text_dim")
      ->setObjectName(QStringLiteral("CreateCost"));
  _info = centred(QString(), 20, "accent");
  _info->setObjectName(QStringLiteral("CreateInfo"));
  _combo_label = centred(QStringLiteral("（尚未选字）"), 26, "gold", true);
  _combo_label->setObjectName(QStringLiteral("CreateCombo"));
  _preview = centred(QString(), 22, "text");
  _preview->setObjectName(QStringLiteral("CreatePreview"));
  // Room for the fullest lines they show, so that their text comes and goes in place.
  const int line = _preview->fontMetrics().lineSpacing();
  // The preview's height is fixed at four lines, so with a line spacing of 30 it takes 120 whether
  // empty or full. The other two labels get only a minimum of one line and may grow.
  _preview->setFixedHeight(PREVIEW_LINES * line);
  _info->setMinimumHeight(_info->fontMetrics().lineSpacing());
  _combo_label->setMinimumHeight(_combo_label->fontMetrics().lineSpacing());
}

// One button per catalogue character, six to a row.
void MartialScreen::_build_char_grid(QWidget* col) {
  Ui& k = main->kit();
  QWidget* grid_host = new QWidget;
  auto* grid = new QGridLayout(grid_host);
  grid->setContentsMargins(0, 6, 0, 6);
  grid->setSpacing(12);
  int i = 0;
  for (const Json& c : main->data().table("CHARS")) {
    const QString ch = qs(get_str(c, "ch"));
    // An entry without a character is skipped before the counter moves, so it leaves no hole in
    // the grid.
    if (ch.isEmpty()) continue;
    kit::Button* b = k.button(
        ch, [this, ch] { _on_char(ch); }, "ink", 30);
    b->setObjectName(QStringLiteral("Zi_") + ch);
    b->setMinimumSize(110, 90);
    // Equal columns whatever the ticks on a character: the grid never reflows under the finger.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    _char_btns.insert(ch, b);
    // Quotient and remainder give row and column: the eighth button has index 7 and goes to row 1,
    // column 1, both counted from 0.
    grid->addWidget(b, i / 6, i % 6);
    ++i;
  }
  // Equal stretch, together with the ignored width hints of the buttons, is what gives all six
  // columns the same width.
  for (int c = 0; c < 6; ++c) grid->setColumnStretch(c, 1);
  kit::add(col, grid_host);
}

// The name field, and the buttons that create, take back a character or close.
void MartialScreen::_build_name_row(QWidget* col) {
  Ui& k = main->kit();
  _name_field = new QLineEdit;
  _name_field->setObjectName(QStringLiteral("ArtNameField"));
  _name_field->setPlaceholderText(QStringLiteral("为你的招式命名（可留空，自动取名）"));
  // The field itself stops the typing at the limit that the rules set for an art's name, so a
  // longer name cannot be entered here.
  _name_field->setMaxLength(int(rules::ART_NAME_CHARS));
  _name_field->setFont(k.font(28));
  _name_field->setMinimumWidth(720);
  _name_field->setMinimumHeight(80);
  QWidget* name_row = k.hbox(0);
  lay(name_row)->addStretch(1);
  // Stretches of 1, 4 and 1 centre the field and give it about two thirds of the row, though never
  // less than its minimum width.
  kit::add(name_row, _name_field, 4);
  lay(name_row)->addStretch(1);
  kit::add(col, name_row);

  QWidget* btns = k.hbox(16);
  lay(btns)->addStretch(1);
  kit::Button* ok = k.button(
      QStringLiteral("定 招"), [this] { _on_confirm(); }, "accent", 26);
  ok->setObjectName(QStringLiteral("CreateOk"));
  kit::Button* undo = k.button(
      QStringLiteral("退 字"), [this] { _on_back_char(); }, "ink", 26);
  undo->setObjectName(QStringLiteral("CreateUndo"));
  kit::Button* cancel = k.button(
      QStringLiteral("罢了"), [this] { _close_panel(); }, "ink", 26);
  cancel->setObjectName(QStringLiteral("CreateCancel"));
  for (kit::Button* b : {ok, undo, cancel}) {
    b->setMinimumSize(200, 84);
    kit::add(btns, b);
  }
  lay(btns)->addStretch(1);
  kit::add(col, btns);
}

// Clears the members before the panel is popped, so that nothing reached from pop_modal finds a
// pointer to a widget on its way out. A second call finds _panel null and returns at once.
void MartialScreen::_close_panel() {
  if (!_panel) return;
  QWidget* p = _panel;
  _panel = nullptr;
  _combo_label = _preview = _info = nullptr;
  _name_field = nullptr;
  _char_btns.clear();
  main->pop_modal(p);
}

void MartialScreen::_on_char(const QString& ch) {
  if (!_panel) return;
  // The check comes before the character is added, so a fourth is accepted and a fifth refused
  // with a toast. The same character may be chosen again and counts each time.
  if (_combo.size() >= COMBO_MAX) {
    main->show_toast(QStringLiteral("四字已是极致。"), QStringLiteral("info"));
    return;
  }
  _combo += ch;
  _update_preview();
}

// Takes back the character chosen last.
void MartialScreen::_on_back_char() {
  if (!_panel || _combo.isEmpty()) return;
  // Only the last character goes, even if the same one was also chosen earlier; the update then
  // removes one of its ticks.
  _combo.chop(1);
  _update_preview();
}

// Works everything out from _combo again, so it serves both for adding and for taking back. No
// character shows the hint, one shows just itself, and from two on the game is asked what the
// combination makes.
void MartialScreen::_update_preview() {
  const GameState& g = main->game();
  // The label is rebuilt from the map's key and not from the button's present text, so ticks never
  // pile up: a character chosen twice shows two, and one taken back completely shows none.
  for (auto it = _char_btns.begin(); it != _char_btns.end(); ++it)
    it.value()->setText(it.key() + QString(QStringLiteral("✓")).repeated(int(_combo.count(it.key()))));
  if (_combo.isEmpty()) {
    _combo_label->setText(QStringLiteral("（尚未选字）"));
    _preview->clear();
    _info->clear();
    return;
  }
  if (_combo.size() == 1) {
    _combo_label->setText(_combo);
    _preview->clear();
    _info->clear();
    return;
  }
  QStringList parts;
  for (const QChar c : _combo) parts << QString(c);
  _combo_label->setText(parts.join(QStringLiteral(" + ")));
  const std::string chars = _combo.toStdString();
  const Json r = g.arts().resolve_combo(chars);
  // A combination that already belongs to an art shows that art and returns, since no figures for
  // a new move apply.
  if (get_bool(r, "known")) {
    const Json& art = util::at(r, "art");
    _preview->setText(qs(util::fmt("已识招式：「%s」—— %s（系数 %.2f）", util::isolate(get_str(art, "name")),
                                   get_str(art, "effect"), get_num(art, "coeff"))));
    _info->setText(QStringLiteral("此字合已有传承，无需命名。"));
    return;
  }
  _preview->setText(qs(util::fmt("新招雏形：系数 %.2f · 内力 %d · 冷却 %d\n%s", get_num(r, "coeff"), get_int(r, "cost"),
                                 get_int(r, "cd"), g.arts().zi_fx_text(chars))));
  const int64_t len = _combo.size();
  // The figures of a new move are shown even when its length is still locked, with the note
  // beneath saying so. _on_confirm is what actually refuses it.
  _info->setText(g.arts().combo_unlocked(len) ? QString()
                                              : qs(util::fmt("（%d 字组合尚未解锁：四字需「无字天书」或传承）", len)));
}

// Checks the length, the unlocking and the existing arts in that order, and each refusal leaves
// the panel open with the characters and the name still in it.
void MartialScreen::_on_confirm() {
  if (!_panel) return;
  GameState& g = main->game();
  Ui& k = main->kit();
  // Returns nothing, which allows a refusal to be written as a single return statement in this
  // function, itself without a result.
  auto refuse = [&](const QString& text, const char* kind = "error") {
    main->show_toast(text, QString::fromLatin1(kind));
    k.play("error");
  };
  const int64_t len = _combo.size();
  if (len < 2) return refuse(QStringLiteral("至少二字成招。"));
  if (!g.arts().combo_unlocked(len)) return refuse(QStringLiteral("该字数的组合尚未解锁。"));
  const std::string chars = _combo.toStdString();
  // Asked again here instead of relying on the preview, so the decision rests on the combination
  // as it stands at the moment of confirming.
  const Json r = g.arts().resolve_combo(chars);
  if (get_bool(r, "known"))
    return refuse(QStringLiteral("此字合已有传承：「%1」。").arg(kit::player_html(get_str(util::at(r, "art"), "name"))),
                  "info");
  QString name = _name_field->text().trimmed();
  // A field left empty or holding only spaces gets a name made of a fixed beginning and the chosen
  // characters.
  if (name.isEmpty()) name = QStringLiteral("无名·") + _combo;
  // Creation can still fail in the game; the panel then stays open for another try.
  if (!g.arts().create_custom(chars, name.toStdString())) return refuse(QStringLiteral("未能成招，请重试。"));
  k.play("break");
  main->show_toast(QStringLiteral("自创武学「%1」成！").arg(kit::player_html(name.toStdString())),
                   QStringLiteral("success"));
  // The panel closes before the list is refreshed, and only after a success. The toast above is
  // built from a copy of the name, as closing clears the pointer to the field.
  _close_panel();
  refresh();
}

}  // namespace yc
