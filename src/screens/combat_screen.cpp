/*
 * Runs one fight as a two-way exchange between the fight engine and a page of widgets. start()
 * loads the fighters, builds the page from them and begins taking frames, and each frame taken
 * advances the fight until it needs no more ticks. Presses on the buttons go to the fight, which
 * answers through the event methods, and those redraw bars, chips and buttons from the fight's
 * present state. Cards and enemies are matched by index, so the page must be built after the fight
 * is loaded. Because _clear() drops the old widgets and their bookkeeping together, build() can be
 * run again.
 */
#include "screens/combat_screen.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "game/game_state.h"
#include "game/game_state_actions.h"
#include "game/game_state_growth.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "shell/root_view.h"
#include "util/clock.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc {
using kit::qs;
using rules::Fighter;
using rules::PLAYER;

namespace {

// A button caption shows an ampersand as itself, never as a shortcut mark.
QString caption(const QString& s) {
  // Qt reads a single ampersand in a button's text as a shortcut mark, so "A&B" is passed on as
  // "A&&B" and drawn as "A&B".
  QString out = s;
  return out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

kit::Label* plain(Ui& k, const QString& text, int size, std::string_view key, bool bold = false,
                  Qt::Alignment align = Qt::AlignLeft) {
  // The label starts empty and gets its text only once the format is plain, so a name holding
  // something like <b> is shown as typed and not read as markup.
  kit::Label* l = k.label(QString(), size, key, bold, align);
  l->setTextFormat(Qt::PlainText);
  l->setText(text);
  return l;
}

// A named card and its column, with the column's margins (sides : top and bottom) and spacing.
QBoxLayout* named_card(Ui& k, const char* name, int side, int ends, int spacing, QFrame** out) {
  // The cast below relies on a card coming with a box layout already set. The card goes back
  // through out, while the returned column is what callers fill.
  QFrame* card = k.card();
  card->setObjectName(QString::fromLatin1(name));
  auto* lay = static_cast<QBoxLayout*>(card->layout());
  lay->setContentsMargins(side, ends, side, ends);
  lay->setSpacing(spacing);
  *out = card;
  return lay;
}

// Share of a bar to fill, kept within 0 and 1. 30 of 120 gives 0.25, a negative value gives 0, and
// a maximum of 0 is taken as 1 so that nothing is divided by zero.
double frac(int64_t v, int64_t max) { return std::clamp(double(v) / double(std::max<int64_t>(1, max)), 0.0, 1.0); }

QString numbers(int64_t v, int64_t max) { return qs(util::fmt("%d/%d", v, max)); }

}  // namespace

// The fight is built from _rules and _dice, so both must stay declared before it in the class. The
// dice draw from the game's own generator, while _look_rng has a separate seed: the scatter of a
// burst's letters takes no numbers from the run's sequence.
CombatScreen::CombatScreen(RootView* m)
    : CombatView(m, QStringLiteral("combat"), true),
      _rules(m->game()),
      _look_rng(util::game_clock().mono_ms() ^ 0x9e3779b97f4a7c15ULL),
      _dice(m->game().rng()),
      _fight(_rules, _dice, this) {
  connect(m, &kit::CanvasView::frame, this, &CombatScreen::_on_frame);
  // Bars are handed their colours at each set_bar call, so a new theme reaches them only when they
  // are set again.
  connect(&m->kit(), &Ui::theme_changed, this, [this] {
    _redraw_bars();
    speed();
  });
}

// Detaches the screen from the fight before the members are destroyed, so no event can reach a
// half-destroyed screen.
CombatScreen::~CombatScreen() { _fight.set_events(nullptr); }

// The order matters: build() reads the enemies and the player out of the fight, so the fight is
// loaded first, and frames are taken only once there is a page to draw on.
void CombatScreen::start(const Json& enemies, const Json& ctx) {
  _fight.start(enemies, ctx);
  build();
  _hold_clock();
}

// The flag pairs each hold_frames with one release_frames. Calling this again while frames are
// held does nothing.
void CombatScreen::_hold_clock() {
  if (_holding) return;
  _holding = true;
  main->hold_frames(this);
}

// The frame signal stays connected for the screen's whole life, so frames that come while the
// clock is not held are dropped here. A gap of 2 seconds moves the fight by 0.1. Once the fight
// needs no more ticks the hold is given up, and start() takes it again.
void CombatScreen::_on_frame(double dt) {
  if (!_holding) return;
  // A long stall (the window in the background) is not taken as one leap of the bars.
  _fight.tick(std::min(dt, 0.1));
  if (!_fight.needs_ticks()) {
    _holding = false;
    main->release_frames(this);
  }
}

// The grid is a raw pointer and does not turn null with its widget as the QPointers do, so it is
// reset by hand. A column count of 0 makes the next refresh_actions() measure the captions again,
// and the raised token turns log scrolls still waiting on a timer into no-ops.
void CombatScreen::_clear() {
  clear_page(this);
  _foes.clear();
  _me = FoeView{};
  _move_btns.clear();
  _moves_grid = nullptr;
  _move_cols = 0;
  _log_lines.clear();
  ++_log_token;
}

// The foes' cards come before the speed card, which stores its bars in the _foes entries made
// there. The log has the only stretch and takes the spare height. The fight is opened last, when
// the widgets its events write to exist.
void CombatScreen::build() {
  _clear();
  auto* col = new QVBoxLayout(this);
  // Room above the foes' cards for the numbers that rise over their bars.
  col->setContentsMargins(28, 130, 28, 24);
  col->setSpacing(14);
  col->addWidget(_build_foes());
  col->addWidget(_build_speed());
  col->addWidget(_build_log(), 1);
  col->addWidget(_build_player());
  col->addWidget(_build_buttons());
  _fight.open();
}

// One FoeView is added for each enemy in the fight's order, so an index named by a fight event
// finds its card directly. The chip row keeps a height of 30 even when empty, so the card does not
// jump as statuses come and go.
QWidget* CombatScreen::_build_foes() {
  Ui& k = main->kit();
  QWidget* row = k.hbox(12);
  row->setObjectName(QStringLiteral("CombatFoes"));
  for (const Fighter& e : _fight.enemies()) {
    QFrame* card = nullptr;
    QBoxLayout* lay = named_card(k, "FoeCard", 14, 12, 6, &card);
    kit::Label* name = plain(k, qs(e.name), 24, "primary", true, Qt::AlignCenter);
    name->set_wrap(true);
    lay->addWidget(name);
    FoeView v;
    v.hp_bar = k.bar_value(frac(e.hp, e.max_hp), k.c("error"), 20);
    lay->addWidget(v.hp_bar);
    v.hp_text = k.label(numbers(e.hp, e.max_hp), 18, "text_dim", false, Qt::AlignCenter);
    lay->addWidget(v.hp_text);
    v.chips = k.hbox(6);
    v.chips->setMinimumHeight(30);
    lay->addWidget(v.chips);
    lay->addWidget(k.label(qs(util::fmt("攻%d 防%d 速%d", e.atk, e.def, e.spd)), 18, "text_dim", false,
                           Qt::AlignCenter));
    kit::add(row, card, 1);
    _foes.push_back(v);
  }
  return row;
}

QWidget* CombatScreen::_build_speed() {
  Ui& k = main->kit();
  QFrame* card = nullptr;
  QBoxLayout* lay = named_card(k, "CombatSpeed", 18, 12, 8, &card);
  // Makes one name and bar row and returns the bar for the caller to keep. The fixed name width
  // lets all the bars start at the same place.
  auto line = [&](const QString& name, std::string_view key, const QColor& colour) {
    QWidget* row = k.hbox(14);
    kit::Label* l = plain(k, name, 20, key);
    l->setFixedWidth(240);
    kit::add(row, l);
    kit::BarValue* bar = k.bar_value(0.0, colour, 14);
    kit::add(row, bar, 1);
    lay->addWidget(row);
    return bar;
  };
  for (size_t i = 0; i < _fight.enemies().size(); ++i)
    _foes[i].speed_bar = line(qs(_fight.enemies()[i].name), "text_dim", k.c("text_dim"));
  _me.speed_bar = line(qs(_fight.player().name), "primary", k.c("gold"));
  return card;
}

QWidget* CombatScreen::_build_log() {
  Ui& k = main->kit();
  QFrame* card = nullptr;
  QBoxLayout* lay = named_card(k, "CombatLogCard", 18, 14, 0, &card);
  _log_scroll = k.scroll();
  _log = k.rich(QString(), 22, "text");
  _log->setObjectName(QStringLiteral("CombatLog"));
  kit::add(_log_scroll, _log);
  lay->addWidget(_log_scroll);
  return card;
}

QWidget* CombatScreen::_build_player() {
  Ui& k = main->kit();
  QFrame* card = nullptr;
  QBoxLayout* lay = named_card(k, "CombatPlayer", 22, 16, 10, &card);
  _player_card = card;
  QWidget* head = k.hbox(12);
  const Fighter& p = _fight.player();
  kit::add(head, plain(k, qs(util::fmt("%s（%s）", util::isolate(p.name), main->game().growth().realm_name())), 26,
                       "primary", true));
  _me.chips = k.hbox(6);
  _me.chips->setMinimumHeight(30);
  kit::add(head, _me.chips, 1);
  lay->addWidget(head);
  // The bar and text are passed by reference because the two vitals live in different places:
  // health in _me, inner force in fields of the screen. The full bar and empty number are
  // placeholders until _redraw_bars() sets them.
  auto vital = [&](const QString& label, const QColor& colour, QPointer<kit::BarValue>& bar,
                   QPointer<kit::Label>& text) {
    QWidget* row = k.hbox(14);
    kit::Label* l = k.label(label, 22, "text");
    l->setFixedWidth(90);
    kit::add(row, l);
    bar = k.bar_value(1.0, colour, 22);
    kit::add(row, bar, 1);
    text = k.label(QString(), 20, "text_dim", false, Qt::AlignRight);
    text->setFixedWidth(200);
    kit::add(row, text);
    lay->addWidget(row);
  };
  vital(QStringLiteral("气血"), k.c("error"), _me.hp_bar, _me.hp_text);
  vital(QStringLiteral("内力"), k.c("secondary"), _mp_bar, _mp_text);
  return card;
}

// Only the frame of the controls is made here. The move grid stays empty and the three lower
// buttons stay disabled until refresh_actions() reads the fight's state.
QWidget* CombatScreen::_build_buttons() {
  Ui& k = main->kit();
  QWidget* box = k.vbox(16);
  _moves_box = new QWidget;
  _moves_box->setObjectName(QStringLiteral("CombatMoves"));
  _moves_grid = new QGridLayout(_moves_box);
  _moves_grid->setContentsMargins(0, 0, 0, 0);
  _moves_grid->setSpacing(MOVE_GAP);
  kit::add(box, _moves_box);
  QWidget* row = k.hbox(16);
  _auto_btn = k.button(
      QStringLiteral("自动战斗"), [this] { _toggle_auto(); }, "ink", 24);
  _auto_btn->setObjectName(QStringLiteral("CombatAuto"));
  _flee_btn = k.button(
      QStringLiteral("退走"), [this] { _on_flee(); }, "ink", 24);
  _flee_btn->setObjectName(QStringLiteral("CombatFlee"));
  _flee_btn->setToolTip(QStringLiteral("临阵脱身：耗 1 点行动力与 1 点江湖声望"));
  _med_btn = k.button(
      QStringLiteral("调息"), [this] { _on_meditate(); }, "ink", 24);
  _med_btn->setObjectName(QStringLiteral("CombatMeditate"));
  _med_btn->setToolTip(QStringLiteral("凝神调息：耗 30% 内力换回气血，但这一轮不再出手"));
  for (kit::Button* b : {_auto_btn.data(), _flee_btn.data(), _med_btn.data()}) {
    b->setMinimumHeight(84);
    b->setEnabled(false);
    kit::add(row, b, 1);
  }
  kit::add(box, row);
  return box;
}

// A move's caption: its name and cost, and its cooldown while one runs.
std::string CombatScreen::_move_caption(const rules::Move& m, int64_t cd) {
  // A cost of 12 with a cooldown of 2 ends the caption in "·12(CD2)"; at 0 the bracket is left
  // out.
  std::string text = util::fmt("%s·%d", util::isolate(m.label), m.cost);
  if (cd > 0) text += util::fmt("(CD%d)", cd);
  return text;
}

// As many equal columns as the longest caption a move can show (with its whole cooldown) allows:
// the buttons keep their places and sizes while cooldowns come and go.
int CombatScreen::_columns_for_moves() const {
  const QFontMetrics fm(main->kit().font(24));
  int need = fm.horizontalAdvance(QStringLiteral("平砍"));
  for (const rules::Move& m : _fight.move_list())
    need = std::max(need, fm.horizontalAdvance(qs(_move_caption(m, std::max<int64_t>(m.cd, 0)))));
  need += MOVE_PAD;
  // The canvas is 1080 wide at every window size; the column has the overlay's side margins off it.
  const int width = 1080 - 2 * 28;
  // The extra one is the basic strike, which refresh_actions() adds ahead of the listed moves. It
  // also keeps the upper bound below at 1 or more when there are no moves.
  const int buttons = int(_fight.move_list().size()) + 1;
  // n columns need n widths and n - 1 gaps, so adding one gap to both sides gives the count by a
  // plain division. With a need of 256 it is 1036 / 268, which is 3 columns; a caption too wide
  // for the page still gets 1, and there are at most 4.
  return std::clamp((width + MOVE_GAP) / (need + MOVE_GAP), 1, std::min(4, buttons));
}

// Rebuilds the move buttons from scratch and sets the three lower buttons from the fight's state.
// Without a grid there is no page yet and nothing to update.
void CombatScreen::refresh_actions() {
  if (!_moves_grid) return;
  Ui& k = main->kit();
  // A button may be the one whose press is being answered: it goes once that press is over.
  for (QPointer<kit::Button>& b : _move_btns)
    if (b) {
      // Taken out of the grid and hidden at once, so the new buttons can have the cells while the
      // old ones wait to be deleted.
      _moves_grid->removeWidget(b);
      b->hide();
      b->deleteLater();
    }
  _move_btns.clear();
  // Measured once and then kept until _clear(), so a running cooldown cannot change the layout in
  // mid-fight.
  if (_move_cols <= 0) _move_cols = _columns_for_moves();
  for (int c = 0; c < _move_cols; ++c) _moves_grid->setColumnStretch(c, 1);
  auto add = [&](const QString& text, const rules::Move& m, bool enabled) {
    // The handler holds its own copy of the move, so a press does not depend on the list the
    // button was made from.
    kit::Button* b = k.button(
        caption(text), [this, m] { _on_move(m); }, "ink", 24);
    b->setObjectName(QStringLiteral("Move_") + qs(m.id));
    // With its width hint ignored, a long caption cannot widen its column, and the equal stretches
    // above decide the widths.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    b->setFixedHeight(84);
    b->setEnabled(enabled);
    const int i = int(_move_btns.size());
    // Cells fill row by row: with 3 columns the fifth button, i = 4, lands in row 1, column 1.
    _moves_grid->addWidget(b, i / _move_cols, i % _move_cols);
    _move_btns.emplace_back(b);
  };
  add(QStringLiteral("平砍"), rules::Move::basic(0.85), _fight.manual_turn());
  for (const rules::Move& m : _fight.move_list()) {
    // A move with no entry in the cooldown map counts as having none running.
    const auto it = _fight.cd().find(m.id);
    add(qs(_move_caption(m, it == _fight.cd().end() ? 0 : it->second)), m, _fight.move_ready(m));
  }
  _moves_box->updateGeometry();

  const bool running = _fight.active() && !_fight.ended();
  _auto_btn->setText(_fight.auto_on() ? QStringLiteral("自动战斗·开") : QStringLiteral("自动战斗"));
  _auto_btn->setEnabled(running);
  // The caption and the enabled state come from different questions: a fight that can be fled may
  // still have the button disabled for the moment.
  _flee_btn->setText(_fight.can_flee() ? QStringLiteral("退走") : QStringLiteral("无路可退"));
  _flee_btn->setEnabled(_fight.flee_open());
  const int64_t left = _fight.meditate_left();
  _med_btn->setText(left > 0 ? qs(util::fmt("调息(%d)", left)) : QStringLiteral("调息·尽"));
  // Needs the player's own turn, no flight under way, a use left and enough inner force for the
  // cost.
  _med_btn->setEnabled(_fight.manual_turn() && !_fight.fleeing() && left > 0 &&
                       _fight.player().mp >= _fight.meditate_mp_cost());
  // Run at every refresh, because the move buttons above are new widgets each time.
  k.wire_button_feedback(this);
}

// These pass straight to the fight, which decides whether and how to act; the screen changes no
// fight state of its own here.
void CombatScreen::_on_move(const rules::Move& m) { _fight.on_move(m); }
void CombatScreen::_do_move(const rules::Move& m, std::function<void()> done) { _fight.do_move(m, std::move(done)); }
void CombatScreen::_toggle_auto() { _fight.toggle_auto(); }
void CombatScreen::_on_flee() { _fight.on_flee(); }
void CombatScreen::_on_meditate() { _fight.on_meditate(); }
void CombatScreen::_finish(bool won) { _fight.finish(won); }
void CombatScreen::end_as_flight() { _fight.end_as_flight(); }

// A hidden screen or an inactive fight leaves the cancel untaken; otherwise the fight's answer is
// returned.
bool CombatScreen::take_cancel() {
  if (!isVisible() || !_fight.active()) return false;
  return _fight.on_cancel();
}

// PLAYER is tested ahead of the range check, so it need not be a valid index. An index with no
// card gives null, on which the floating numbers give up quietly.
kit::BarValue* CombatScreen::_hp_bar_of(int who) const {
  if (who == PLAYER) return _me.hp_bar;
  if (who < 0 || size_t(who) >= _foes.size()) return nullptr;
  return _foes[size_t(who)].hp_bar;
}

// The bars event calls _redraw_bars() alone, so only this path adds the near-death check to a
// redraw.
void CombatScreen::_update_bars() {
  _redraw_bars();
  _fight.check_dying();
}

void CombatScreen::_redraw_bars() {
  // The player's bars and texts are made together in build(), so this one pointer stands for them
  // all.
  if (!_me.hp_bar) return;
  Ui& k = main->kit();
  const Fighter& p = _fight.player();
  // A finishing blow may carry the fight's count below nothing; the card never shows less than 0.
  const int64_t hp = std::max<int64_t>(0, p.hp);
  k.set_bar(_me.hp_bar, frac(hp, p.max_hp), k.c("error"));
  _me.hp_text->setText(numbers(hp, p.max_hp));
  k.set_bar(_mp_bar, frac(p.mp, p.max_mp), k.c("secondary"));
  _mp_text->setText(numbers(p.mp, p.max_mp));
  // Both lengths are checked because start() loads the new enemies before build() replaces the old
  // cards, so the lists can differ for a while.
  for (size_t i = 0; i < _foes.size() && i < _fight.enemies().size(); ++i) {
    const Fighter& e = _fight.enemies()[i];
    const int64_t foe_hp = std::max<int64_t>(0, e.hp);
    k.set_bar(_foes[i].hp_bar, frac(foe_hp, e.max_hp), k.c("error"));
    _foes[i].hp_text->setText(numbers(foe_hp, e.max_hp));
  }
  refresh_status_row(PLAYER);
  for (size_t i = 0; i < _foes.size(); ++i) refresh_status_row(int(i));
}

void CombatScreen::refresh_status_row(int who) {
  if (who == PLAYER) {
    _chips(_me.chips, _me.chip_sig, _fight.player());
  } else if (who >= 0 && size_t(who) < _foes.size() && size_t(who) < _fight.enemies().size()) {
    FoeView& v = _foes[size_t(who)];
    _chips(v.chips, v.chip_sig, _fight.enemies()[size_t(who)]);
  }
}

// Rebuilds the chips only when the set of running statuses changes. The signature lists the keys
// with a count above 0, so poison going from 3 to 2 leaves the row alone, while going from 1 to 0
// rebuilds it.
void CombatScreen::_chips(QWidget* row, QString& sig, const Fighter& f) {
  if (!row) return;
  QString now;
  for (const auto& [key, n] : f.statuses)
    if (n > 0) now += qs(key) + QLatin1Char(' ');
  if (now == sig) return;
  sig = now;
  for (QWidget* w : row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    w->hide();
    w->deleteLater();
  }
  struct Chip {
    const char* key;
    const char* text;
    const char* colour;
    const char* tip;
  };
  // Caption, colour and hint for the known status keys. An empty hint means the chip gets no
  // tooltip.
  static constexpr Chip CHIPS[] = {
      {"weaken", "破绽", "text", "受伤加深"},        {"seal", "封穴", "text", "无法施展武学"},
      {"stun", "眩晕", "text", "跳过一回合"},        {"poison", "中毒", "secondary", "每回合损失气血"},
      {"break_atk", "破招", "gold", "出招威力下降"}, {"inner", "内伤", "error", ""},
  };
  Ui& k = main->kit();
  for (const auto& [key, n] : f.statuses) {
    if (n <= 0) continue;
    const Chip* c = nullptr;
    for (const Chip& cand : CHIPS)
      if (key == cand.key) c = &cand;
    // A status missing from the table still gets a chip, with its raw key as the caption and the
    // ordinary text colour.
    kit::Label* chip = plain(k, c ? QString::fromUtf8(c->text) : qs(key), 18, c ? c->colour : "text");
    chip->setObjectName(QStringLiteral("Chip_") + qs(key));
    if (c && *c->tip) chip->setToolTip(QString::fromUtf8(c->tip));
    kit::add(row, chip);
  }
  if (auto* lay = qobject_cast<QBoxLayout*>(row->layout())) lay->addStretch(1);
}

// ---- fight events ----

void CombatScreen::bars() { _redraw_bars(); }

// Each fighter's bar counts up to BAR_FULL, so half of that fills half the width.
void CombatScreen::speed() {
  Ui& k = main->kit();
  for (size_t i = 0; i < _foes.size() && i < _fight.enemies().size(); ++i)
    k.set_bar(_foes[i].speed_bar, _fight.enemies()[i].bar / rules::Fight::BAR_FULL, k.c("text_dim"));
  k.set_bar(_me.speed_bar, player_speed_shown(), k.c("gold"));
}

// The player's bar is spent as the turn begins; while the fight waits on the player it shows
// full, the mark of the player's own turn.
double CombatScreen::player_speed_shown() const {
  return _fight.awaiting_player() ? 1.0 : _fight.player().bar / rules::Fight::BAR_FULL;
}

QString CombatScreen::player_hp_shown() const { return _me.hp_text ? _me.hp_text->text() : QString(); }

// The speed bars are redrawn too, since the player's bar shows 1.0 as long as the player's move is
// awaited.
void CombatScreen::actions() {
  refresh_actions();
  speed();
}

void CombatScreen::sfx(std::string_view id) { main->kit().play(id); }

void CombatScreen::handed_off(rules::HandOff outcome) {
  // Taken as a copy, so the context stays whole even if a handler below changes the fight.
  const Json ctx = _fight.ctx();
  switch (outcome) {
    case rules::HandOff::won:
    case rules::HandOff::lost:
      main->on_combat_closed(outcome == rules::HandOff::won, ctx);
      break;
    case rules::HandOff::fled:
      main->on_combat_fled(ctx);
      break;
    // A released fight has no result to report: the overlay is hidden and closed first, and only
    // then is the game told that the fight was dropped.
    case rules::HandOff::released:
      hide();
      main->close_overlay();
      main->game().actions().fight_dropped();
      break;
  }
}

}  // namespace yc
