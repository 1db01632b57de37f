/*
 * Shows the opening menu and leads the player into a new game, a loaded save or a new game plus.
 * build makes two hidden panels under the menu, which are refilled on each opening, and opening
 * one hides the other. A new game runs from _on_new through name and origin to _on_start and
 * _begin. New game plus raises _ngplus, asks for confirmation and joins the same path, where the
 * flag picks the wording, the overwrite question and the start call. _refresh_buttons sets the
 * load and new-game-plus buttons from the save and the profile.
 */
#include "screens/title_screen.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollArea>
#include <QTimer>

#include "audio/sound_port.h"
#include "catalogue/data.h"
#include "game/compliance.h"
#include "game/game_state.h"
#include "game/profile.h"
#include "kit/canvas_view.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "rules/player_text.h"
#include "shell/root_view.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc {
namespace {

// These hints are plain UTF-8 bytes, so they go through QString::fromUtf8 wherever they are shown.
const char* const NO_SAVE = "暂无存档";
const char* const NGPLUS_LOCKED = "通关任意一个结局后开启";
const char* const NGPLUS_OPEN = "继承最强3门武学(熟练度折半)+200两+续命丹；将覆盖当前存档，境界/任务/抉择全部重来";

// origin is the value that is stored, built into the button's object name and handed to the new
// game, while text is only what the button shows. Rewording text is a matter of display; changing
// origin changes what the game receives.
struct OriginChoice {
  const char* origin;
  const char* text;
};
constexpr OriginChoice ORIGINS[] = {
    {"剑客", "剑客 · 剑谱入门"}, {"刀客", "刀客 · 蛮力破局"}, {"游侠", "游侠 · 身法灵便"}};

kit::Label* wrapped(Ui& k, const QString& text, int size, std::string_view key, Qt::Alignment align = Qt::AlignLeft) {
  kit::Label* l = k.label(text, size, key, false, align);
  l->set_wrap(true);
  return l;
}

// The version line and the two regulatory notices at the foot of the menu.
void add_notices(Ui& k, QBoxLayout* col) {
  col->addSpacing(40);
  col->addWidget(k.label(QString::fromStdString(util::fmt("V%s · 事件驱动 · 字组合武学 · 十一结局", yc::VERSION)), 18,
                         "text_dim", false, Qt::AlignCenter));
  col->addWidget(k.label(QString::fromUtf8(Compliance::AGE_TIP), 18, "text_dim", false, Qt::AlignCenter));
  col->addWidget(wrapped(k, QString::fromUtf8(Compliance::HEALTH_TIP), 16, "text_dim", Qt::AlignCenter));
}

}  // namespace

TitleScreen::TitleScreen(RootView* m) : ScreenView(m, QStringLiteral("title"), false) {
  // The ink wash behind the page changes down the window: a dragged page is painted afresh.
  setProperty(kit::CanvasView::VARIED_BACKDROP, true);
  build();
}

// Lays out the page once. The menu has to be made before the closing _refresh_buttons call, which
// writes straight to its buttons and hint lines.
void TitleScreen::build() {
  Ui& k = main->kit();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  QScrollArea* sc = k.scroll();
  sc->setObjectName(QStringLiteral("TitleScroll"));
  outer->addWidget(sc);
  _scroll = sc;
  QWidget* page = k.vbox(0);
  kit::add(sc, page);
  auto* col = static_cast<QBoxLayout*>(page->layout());
  col->setContentsMargins(90, 60, 90, 60);
  col->setSpacing(14);
  // Spare height is shared one part above the title and two parts below the panels: 300 spare
  // pixels become 100 and 200.
  col->addStretch(1);
  _title = k.label(QStringLiteral("砚 川 行 记"), 80, "primary", true, Qt::AlignCenter);
  col->addWidget(_title);
  col->addWidget(k.label(QStringLiteral("—— 文字武侠 · 江湖奇谭 ——"), 26, "secondary", false, Qt::AlignCenter));
  col->addSpacing(10);
  col->addWidget(k.label(QStringLiteral("字为武，意为招。一念之间，江湖沉浮。"), 24, "text_dim", false,
                         Qt::AlignCenter));
  col->addSpacing(56);

  _build_menu(col);
  add_notices(k, col);

  // Both panels start empty and hidden; _clear_panel prepares them for content when they are
  // opened.
  _name_panel = k.card();
  _name_panel->setObjectName(QStringLiteral("NamePanel"));
  _name_panel->hide();
  col->addWidget(_name_panel);
  _ngplus_panel = k.card();
  _ngplus_panel->setObjectName(QStringLiteral("NgPlusPanel"));
  _ngplus_panel->hide();
  col->addWidget(_ngplus_panel);
  col->addStretch(2);
  _refresh_buttons();
}

// Buttons and hint lines enter the column in the order of the calls, so each hint must be made
// right after the button it explains.
void TitleScreen::_build_menu(QBoxLayout* col) {
  Ui& k = main->kit();
  auto menu = [&](const QString& text, std::function<void()> cb, const char* name) {
    kit::Button* b = k.button(text, std::move(cb), "ink", 30);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(104);
    col->addWidget(b);
    return b;
  };
  auto hint_line = [&]() {
    // A hint longer than the page wraps rather than losing both its ends.
    kit::Label* l = wrapped(k, QString(), 18, "text_dim", Qt::AlignCenter);
    // An empty line stays hidden and takes no room in the column until _set_hint gives it text.
    l->hide();
    col->addWidget(l);
    return l;
  };
  kit::Button* b_new = menu(
      QStringLiteral("新 墨 · 初入江湖"), [this] { _on_new(); }, "TitleNew");
  // The menu helper makes its buttons in the ink kind; the new game alone is then turned to the
  // accent.
  b_new->setProperty("kind", QStringLiteral("accent"));
  _b_load = menu(
      QStringLiteral("续 墨 · 重拾旧梦"), [this] { _on_load(); }, "TitleLoad");
  _load_hint = hint_line();
  _b_ng = menu(
      QStringLiteral("重 墨 · 新游戏+"), [this] { _on_ngplus(); }, "TitleNgPlus");
  _ng_hint = hint_line();
  menu(
      QStringLiteral("知 墨 · 江湖图鉴"), [this] { _on_help(); }, "TitleHelp");
  menu(
      QStringLiteral("砚 台 · 设置"), [this] { _on_settings(); }, "TitleSettings");
}

void TitleScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // mapTo gives the title's place in this widget's coordinates, so the wash follows the title when
  // the page scrolls, 60 pixels below its centre. Without a title it sits at 0.26 of the height,
  // which is 208 in a window 800 high.
  const QPointF centre(width() / 2.0, _title ? _title->mapTo(this, _title->rect().center()).y() + 60 : height() * 0.26);
  const qreal r = width() * 0.46;
  QColor ink = main->kit().c("text");
  // Three stops fade the text colour from 10% opacity at the centre, through 4% at seven tenths of
  // the radius, to nothing at the rim, so the circle shows no edge. In a window 1000 wide the
  // radius is 460.
  QRadialGradient wash(centre, r);
  ink.setAlphaF(0.10f);
  wash.setColorAt(0.0, ink);
  ink.setAlphaF(0.04f);
  wash.setColorAt(0.7, ink);
  ink.setAlphaF(0.0f);
  wash.setColorAt(1.0, ink);
  p.setPen(Qt::NoPen);
  p.setBrush(wash);
  p.drawEllipse(centre, r, r);
}

// The save or the profile may have changed while another screen was up, so the buttons are set
// again when this one is shown.
void TitleScreen::shown() { _refresh_buttons(); }

// Writes one hint to both the tooltip and the line beneath the button, and hides the line when the
// hint is empty. load_hint and ng_hint read the tooltip back, so setting a hint through here keeps
// them in step with what is on the page.
void TitleScreen::_set_hint(kit::Button* b, kit::Label* line, const QString& hint) {
  b->setToolTip(hint);
  line->setText(hint);
  line->setVisible(!hint.isEmpty());
}

QString TitleScreen::load_hint() const { return _b_load->toolTip(); }
QString TitleScreen::ng_hint() const { return _b_ng->toolTip(); }

// The load button needs a hint only when there is no save. New game plus carries one in both
// states: how to open it, or what it brings and overwrites.
void TitleScreen::_refresh_buttons() {
  const bool has_save = main->game().has_save();
  _b_load->setEnabled(has_save);
  _set_hint(_b_load, _load_hint, has_save ? QString() : QString::fromUtf8(NO_SAVE));
  const bool ng = main->profile().ngplus_available();
  _b_ng->setEnabled(ng);
  _set_hint(_b_ng, _ng_hint, QString::fromUtf8(ng ? NGPLUS_OPEN : NGPLUS_LOCKED));
}

// Empties a panel and returns a fresh column for its next content. Starting over on each opening
// lets the wording and fields follow the current _ngplus.
QVBoxLayout* TitleScreen::_clear_panel(QFrame* panel) {
  // deleteLater frees a widget only once control is back in the event loop, so the old ones are
  // detached at once. Left in place, they could be found by a search on object name, as in
  // _on_origin, instead of the new buttons.
  for (QWidget* w : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
  }
  auto* lay = static_cast<QBoxLayout*>(panel->layout());
  // takeAt hands over ownership, so each item is deleted here. The column added by an earlier
  // opening comes out this way too, as a nested layout.
  while (QLayoutItem* it = lay->takeAt(0)) {
    if (QLayout* inner = it->layout())
      delete inner;
    else
      delete it;
  }
  auto* col = new QVBoxLayout;
  col->setContentsMargins(32, 28, 32, 28);
  col->setSpacing(16);
  lay->addLayout(col);
  return col;
}

// Works as a toggle: a second press closes the open name panel. _on_ngplus_confirm enters here as
// well and needs the panel to be hidden at that point.
void TitleScreen::_on_new() {
  if (!_name_panel->isHidden()) {
    _name_panel->hide();
    return;
  }
  _ngplus_panel->hide();
  Ui& k = main->kit();
  QVBoxLayout* col = _clear_panel(_name_panel);
  col->addWidget(k.label(_ngplus ? QStringLiteral("重入江湖，如何称呼？") : QStringLiteral("江湖新人，如何称呼？"), 28,
                         "primary", true, Qt::AlignCenter));
  if (_ngplus)
    col->addWidget(wrapped(k,
                           QStringLiteral("新游戏+：继承上一世最强3门武学（熟练度折半）、200两、1颗续命丹；"
                                          "境界与抉择全部重来。"),
                           20, "gold"));
  auto* field = new QLineEdit;
  field->setObjectName(QStringLiteral("NameField"));
  // Uses the length limit from the rules, so the field stops further typing at that point.
  field->setMaxLength(int(rules::HERO_NAME_CHARS));
  field->setPlaceholderText(QStringLiteral("输入姓名（如：沈孤鸿）"));
  field->setFont(k.font(26));
  field->setMinimumHeight(84);
  col->addWidget(field);
  _name_field = field;
  col->addWidget(k.label(QStringLiteral("出身"), 22, "secondary", true));
  QWidget* row = k.hbox(10);
  for (const OriginChoice& o : ORIGINS) {
    const QString origin = QString::fromUtf8(o.origin);
    kit::Button* b = k.button(
        QString::fromUtf8(o.text), [this, origin] { _on_origin(origin); }, "ink", 20);
    b->setObjectName(QStringLiteral("Origin_") + origin);
    b->setMinimumHeight(80);
    kit::add(row, b, 1);
  }
  col->addWidget(row);
  // Must follow the loop, because it finds the buttons by name to mark the chosen one. Passing the
  // stored value keeps an earlier choice when the panel is reopened.
  _on_origin(_origin);
  kit::Button* start = k.button(
      QStringLiteral("入 江 湖"), [this, field] { _on_start(field); }, "accent", 28);
  start->setObjectName(QStringLiteral("TitleStart"));
  start->setMinimumHeight(96);
  col->addWidget(start);
  // Enter in the field clicks the start button, so both ways go through the same check in
  // _on_start.
  connect(field, &QLineEdit::returnPressed, start, &QAbstractButton::click);
  main->kit().wire_button_feedback(_name_panel);
  _name_panel->show();
  _reveal(_name_panel);
}

// Scrolls an opened panel into view once it has been laid out.
void TitleScreen::_reveal(QWidget* panel) {
  // A zero timer fires on a later turn of the event loop. By then the panel may have been
  // destroyed or closed, hence the guarded pointer and the hidden test; with this as the context,
  // the call is dropped if the screen itself is gone.
  QTimer::singleShot(0, this, [this, panel = QPointer<QWidget>(panel)] {
    if (panel && !panel->isHidden()) _scroll->ensureWidgetVisible(panel, 0, 24);
  });
}

// The flag is raised before the player has agreed. Cancelling lowers it again; confirming keeps it
// for _on_new and _begin.
void TitleScreen::_on_ngplus() {
  _ngplus = true;
  _show_ngplus_confirm();
}

void TitleScreen::_show_ngplus_confirm() {
  // If the name panel stayed open, confirming would close it instead of opening it, since _on_new
  // toggles.
  _name_panel->hide();
  Ui& k = main->kit();
  QVBoxLayout* col = _clear_panel(_ngplus_panel);
  col->addWidget(k.label(QStringLiteral("重 墨 · 新游戏+"), 30, "primary", true, Qt::AlignCenter));
  const char* lines[] = {"◆ 继承（从上一世带来）：",
                         "· 熟练度最高的 3 门武学（熟练度折半）",
                         "· 200 两银子",
                         "· 1 颗续命丹",
                         "◆ 全部重来：",
                         "· 等级、境界、修为、物品（除续命丹）",
                         "· 任务进度、抉择、Flag、世界大势",
                         "· 已解锁的结局保留在图鉴中，不受影响"};
  for (const char* line : lines) {
    // A leading ◆ marks a heading and picks the secondary colour; the other lines are body text.
    const bool head = QString::fromUtf8(line).startsWith(QStringLiteral("◆"));
    col->addWidget(wrapped(k, QString::fromUtf8(line), 20, head ? "secondary" : "text"));
  }
  col->addWidget(wrapped(k,
                         QStringLiteral("⚠ 当前存档将被覆盖。若还想继续这一局，请点「取消」后选「续 墨 · 重拾旧梦」。"),
                         20, "error"));
  QWidget* row = k.hbox(12);
  kit::Button* ok = k.button(
      QStringLiteral("确认重入"), [this] { _on_ngplus_confirm(); }, "accent", 24);
  ok->setObjectName(QStringLiteral("NgPlusConfirm"));
  kit::Button* cancel = k.button(
      QStringLiteral("取消"), [this] { _on_ngplus_cancel(); }, "ink", 24);
  cancel->setObjectName(QStringLiteral("NgPlusCancel"));
  kit::add(row, ok, 1);
  kit::add(row, cancel, 1);
  col->addWidget(row);
  main->kit().wire_button_feedback(_ngplus_panel);
  _ngplus_panel->show();
  _reveal(_ngplus_panel);
}

void TitleScreen::_on_ngplus_confirm() {
  _ngplus_panel->hide();
  _on_new();
}

void TitleScreen::_on_ngplus_cancel() {
  _ngplus = false;
  _ngplus_panel->hide();
}

// The chosen origin stays marked, in the accent's frame, until another is chosen.
void TitleScreen::_on_origin(const QString& origin) {
  _origin = origin;
  // The choice is stored before this test, so it holds even with no panel to mark.
  if (!_name_panel) return;
  for (const OriginChoice& o : ORIGINS) {
    auto* b = _name_panel->findChild<QAbstractButton*>(QStringLiteral("Origin_") + QString::fromUtf8(o.origin));
    if (!b) continue;
    const bool on = _origin == QString::fromUtf8(o.origin);
    // The label is rebuilt from the table's text each time, so repeated clicks do not pile up ▸
    // marks and a button no longer chosen loses its own.
    b->setText(on ? QStringLiteral("▸ ") + QString::fromUtf8(o.text) : QString::fromUtf8(o.text));
    kit::restyle(b, "kind", on ? QStringLiteral("accent") : QStringLiteral("ink"));
  }
}

void TitleScreen::_on_start(QLineEdit* field) {
  // Blanks at both ends are cut first, so a name made of spaces alone counts as empty and is
  // turned away.
  const std::string name = field ? field->text().trimmed().toStdString() : std::string();
  if (name.empty()) {
    main->show_toast(QStringLiteral("请先写下你的名字。"), QStringLiteral("error"));
    main->kit().play("error");
    return;
  }
  // A plain new game over a save asks first; a new game plus has warned in its confirmation.
  if (!_ngplus && main->game().has_save()) {
    // Nothing starts until the first choice is pressed. _on_start has returned by then, so the
    // callback holds its own copy of name.
    main->build_modal(QStringLiteral("另起新墨？"),
                      QStringLiteral("此处已有一卷旧档。另起新墨，旧档便被覆盖，再也寻不回来。"),
                      {{QStringLiteral("覆盖旧档，入江湖"),
                        [this, name] {
                          main->drop_modal();
                          _begin(name);
                        },
                        QStringLiteral("accent")},
                       {QStringLiteral("再想想"), [this] { main->drop_modal(); }, QStringLiteral("ink")}});
    return;
  }
  _begin(name);
}

// The run is created before the game screen is entered. enter_game gets false for a run made here,
// while _on_load passes true.
void TitleScreen::_begin(const std::string& name) {
  main->kit().play("gong");
  const std::string origin = _origin.toStdString();
  if (_ngplus)
    main->game().new_game_plus(name, origin);
  else
    main->game().new_game(name, origin);
  _name_panel->hide();
  main->enter_game(false);
}

// An enabled button means only that a save was there when it was last checked, so load_game can
// still fail. A failure keeps the player on the title screen with a sound and a message.
void TitleScreen::_on_load() {
  GameState& g = main->game();
  if (g.load_game()) {
    main->enter_game(true);
    return;
  }
  main->kit().play("error");
  // A missing or corrupt save disables the button and says why beneath it, as another press would
  // not help. Other errors leave it enabled for a retry.
  if (g.last_load_error() == "missing") {
    _b_load->setEnabled(false);
    _set_hint(_b_load, _load_hint, QString::fromUtf8(NO_SAVE));
    main->show_toast(QStringLiteral("没有找到存档。"), QStringLiteral("error"));
  } else if (g.last_load_error() == "corrupt") {
    _b_load->setEnabled(false);
    _set_hint(_b_load, _load_hint, QStringLiteral("存档已损坏"));
    main->show_toast(QStringLiteral("存档已损坏，无法读取。可开新档覆盖旧档，或在设置中删除存档。"),
                     QStringLiteral("error"));
  } else {
    main->show_toast(QStringLiteral("读档失败，请重试。"), QStringLiteral("error"));
  }
}

void TitleScreen::_on_help() { main->open_help(); }

void TitleScreen::_on_settings() { main->open_settings(); }

}  // namespace yc
