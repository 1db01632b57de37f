/*
 * Lays the story's record over the game as a full page: a heading, tabs that filter by kind, and
 * one scrolling list. Each opening throws the former page away and builds a new one, while the
 * chosen filter lives on in _filter. A refresh decides by that filter which of the world block,
 * the clue block and the entries stand, and gives each a key and a text of what it shows, for the
 * kept rows to go by. Entries are made in batches: scrolling near the end raises _entries_made and
 * refreshes again until none are left. A tab change starts the count over.
 */
#include "screens/chronicle_screen.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <map>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_story.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "rules/story_memory.h"
#include "screens/side_page.h"
#include "shell/root_view.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc {
using kit::qs;
using util::fmt;
using util::get_int;
using util::get_str;

namespace {

// The kind is the filter word, the word the story counts entries by and the tail of the button's
// object name; the name is what the player reads.
struct Tab {
  const char* kind;
  const char* name;
};
constexpr Tab TABS[] = {{"all", "全部"},    {"world", "世势"}, {"choice", "抉择"}, {"meet", "相逢"},
                        {"secret", "秘闻"}, {"clue", "线索"},  {"echo", "回响"},   {"ending", "结局"}};
// The block and its mark of change in refresh both walk this list, so a key added here shows up in
// the two together.
constexpr const char* WORLD_KEYS[] = {"demon", "court", "sect", "peace", "fame"};

QString first_char(const std::string& s) {
  // An empty text yields "？", so a seal is not left blank.
  const QString q = qs(s);
  return q.isEmpty() ? QStringLiteral("？") : q.left(1);
}

}  // namespace

ChronicleScreen::ChronicleScreen(RootView* m) : ScreenView(m, QStringLiteral("chronicle"), true) {}

void ChronicleScreen::build() {
  // Only the root view's opener builds this page, never a widget on it, so the last opening's
  // page can go at once; what pointed into it is let go first.
  _scroll = nullptr;
  // A null list makes refresh return at once, and a null _scroll does the same for _on_scrolled,
  // so a call that arrives while the old page is being torn down touches no dead widget.
  _list = nullptr;
  _state_line = nullptr;
  clear_page_now(this);
  Ui& k = main->kit();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  QColor bg = k.c("bg");
  bg.setAlphaF(0.985);
  auto* back = new kit::Fill(bg, 0);
  // The name has to be set, and the panel placed in the page with its layout, before the two
  // builders below run: they find the column through findChild and this name.
  back->setObjectName(QStringLiteral("ChronBg"));
  outer->addWidget(back);
  auto* col = new QVBoxLayout(back);
  col->setContentsMargins(16, 16, 16, 16);
  col->setSpacing(12);
  _build_head();
  _build_tabs();
  col->addWidget(k.divider());
  _scroll = k.scroll();
  _scroll->setObjectName(QStringLiteral("ChronScroll"));
  _list = k.vbox(12);
  _list->setObjectName(QStringLiteral("ListBox"));
  // The list's rows stand before the stretch that closes it; the rows of the last opening went
  // with the page.
  lay(_list)->addStretch(1);
  _rows = KeptRows();
  _rows.attach(_list);
  kit::add(_scroll, _list);
  col->addWidget(_scroll, 1);
  // Each opening starts again from one batch, however far the last one had been scrolled.
  _entries_made = ENTRIES_AHEAD;
  QScrollBar* bar = _scroll->verticalScrollBar();
  // Both signals are needed: the value changes when the player scrolls, the range when the list is
  // laid out anew, even if it is too short to scroll. The bar belongs to this page's scroll area
  // and its connections end with it, so reopening does not double them.
  connect(bar, &QScrollBar::valueChanged, this, &ChronicleScreen::_on_scrolled);
  connect(bar, &QScrollBar::rangeChanged, this, &ChronicleScreen::_on_scrolled);
  mark_built();
  k.wire_button_feedback(this);
}

// The seal, the title over the state line, and the way back.
void ChronicleScreen::_build_head() {
  Ui& k = main->kit();
  auto* col = static_cast<QBoxLayout*>(findChild<kit::Fill*>(QStringLiteral("ChronBg"))->layout());
  QWidget* head = k.hbox(12);
  head->setObjectName(QStringLiteral("Head"));
  kit::add(head, k.seal(QStringLiteral("录"), 36));
  QWidget* titles = k.vbox(2);
  kit::add(titles, k.label(QStringLiteral("江湖见闻录"), 34, "text", true));
  _state_line = k.label(QString(), 20, "text_dim");
  _state_line->setObjectName(QStringLiteral("StateLine"));
  kit::add(titles, _state_line);
  kit::add(head, titles, 1);
  kit::Button* back = k.button(
      QStringLiteral("归 来"), [this] { main->close_overlay(); }, "accent", 22);
  back->setObjectName(QStringLiteral("Back"));
  back->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  kit::add(head, back);
  col->addWidget(head);
}

// Eight kind tabs in two rows of four; the counts are those of this opening.
void ChronicleScreen::_build_tabs() {
  Ui& k = main->kit();
  GameState& g = main->game();
  auto* col = static_cast<QBoxLayout*>(findChild<kit::Fill*>(QStringLiteral("ChronBg"))->layout());
  QWidget* rows = k.vbox(8);
  rows->setObjectName(QStringLiteral("Tabs"));
  QWidget* row = nullptr;
  int i = 0;
  for (const Tab& t : TABS) {
    // The counter is tested before it grows, so indexes 0 and 4 open a row: "all" to "meet" fill
    // the first and "secret" to "ending" the second.
    if (i++ % 4 == 0) {
      row = k.hbox(8);
      kit::add(rows, row);
    }
    const std::string kind = t.kind;
    std::string label = t.name;
    // Clues show found against total even at zero, as in "线索 0/12". The other kinds add their
    // number once they have an entry, and "all" carries none.
    if (kind == "clue")
      label = fmt("%s %d/%d", label, g.story().clues_count(), static_cast<int64_t>(main->data().table("CLUES").size()));
    else if (kind != "all" && g.story().chron_count(kind) > 0)
      label += fmt(" %d", g.story().chron_count(kind));
    // The handler keeps its own copy of the id, since the loop's strings are gone by the time of a
    // click.
    const QString id = qs(kind);
    kit::Button* b = k.button(
        qs(label), [this, id] { _on_tab(id); }, id == _filter ? "accent" : "ink", 22);
    b->setObjectName(QStringLiteral("ChronTab_") + id);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    kit::add(row, b, 1);
  }
  col->addWidget(rows);
}

void ChronicleScreen::_on_tab(const QString& kind) {
  _filter = kind;
  // The new filter begins with one batch; otherwise a long scroll under the old tab would have as
  // many entries made at once under the new one.
  _entries_made = ENTRIES_AHEAD;
  main->kit().play("page");
  for (const Tab& t : TABS) {
    // The tabs stay and are merely recoloured, so the button whose click is being handled is not
    // destroyed under it.
    if (auto* b = findChild<kit::Button*>(QStringLiteral("ChronTab_") + QLatin1String(t.kind)))
      kit::restyle(b, "kind", kind == QLatin1String(t.kind) ? QStringLiteral("accent") : QStringLiteral("ink"));
  }
  refresh();
}

void ChronicleScreen::refresh() {
  if (!_list) return;
  Ui& k = main->kit();
  GameState& g = main->game();
  _state_line->setText(qs(fmt("第 %d 日 · %s · %s", get_int(g.run_state(), "day", 1), g.weather_name(),
                              g.phase_name())));
  const std::string f = _filter.toStdString();
  _rows.begin(k.current());
  if (f == "all" || f == "world") {
    // All that the world block shows and that can change goes into this text. A value of 40, up 5,
    // with the band 甲 adds "40|5|甲|"; leave a shown value out and its change would go unnoticed.
    std::string look;
    for (const char* key : WORLD_KEYS)
      look += fmt("%d|%d|", g.story().world(key), g.story().world_delta(key)) + g.story().world_band(key) + "|";
    _rows.put("world", look, [&] { _add_world(); });
  }
  if (f == "all" || f == "clue") {
    // The clue block's mark: the count, a 1 while the case is still open, then one digit per clue
    // in table order. With the first and third of three found and the case open it reads
    // "2|1|101".
    std::string look = fmt("%d|%d|", g.story().clues_count(), int64_t(g.flag("baiju_done").is_null()));
    for (const Json& c : main->data().table("CLUES")) look += g.story().clue_got(get_str(c, "id")) ? "1" : "0";
    _rows.put("clues", look, [&] { _add_clues(); });
  }
  if (f != "clue") {
    // One more than is made tells whether more wait.
    const Json entries = g.story().chron_list(f == "all" ? "" : f, size_t(_entries_made) + 1);
    if (entries.empty())
      _rows.put("empty", std::string(), [&] {
        side::para(k, _list, QStringLiteral("这一页还空着。往江湖里多走几步——做过的事，自己会写上来。"))
            ->setObjectName(QStringLiteral("EmptyLine"));
      });
    // An entry is known by what it says; the same words twice are told apart by their turn.
    std::map<std::string, int> seen;
    // If 20 are to be made, 21 were asked for. When 21 come back, 20 are made and _entries_left is
    // true; when 20 or fewer come, all are made and it is false.
    const size_t made = std::min(entries.size(), size_t(_entries_made));
    _entries_left = made < entries.size();
    for (size_t i = 0; i < made; ++i) {
      const Json& e = entries[i];
      const std::string text = e.dump();
      // The count starts at 0, so two entries with the same text get the keys "…#0" and "…#1". The
      // mark of change stays empty because the key already holds the whole entry.
      _rows.put(text + "#" + std::to_string(seen[text]++), std::string(), [&] { _add_entry(e); });
    }
  } else {
    // The clue tab lists no entries, so scrolling there must not ask for more.
    _entries_left = false;
  }
  if (_rows.end()) side::repaint(_scroll);
}

// Within a screen of the end of what is made, the next entries are made; a list that does not
// fill its view asks again once laid out, until it does or every entry stands.
void ChronicleScreen::_on_scrolled() {
  // _entries_left also ends the chain in which a refresh changes the range and the range calls
  // back here.
  if (!_entries_left || !_scroll || isHidden()) return;
  const QScrollBar* bar = _scroll->verticalScrollBar();
  // With a maximum of 3000 and a view 800 high, nothing happens below 2200. A list shorter than
  // its view has a maximum of 0, and 0 is not below -800, so the next batch is made.
  if (bar->value() < bar->maximum() - _scroll->viewport()->height()) return;
  _entries_made += ENTRIES_AHEAD;
  refresh();
}

void ChronicleScreen::_add_world() {
  Ui& k = main->kit();
  GameState& g = main->game();
  QFrame* card = nullptr;
  QWidget* body = side::row_card(k, _list, 10, &card);
  card->setObjectName(QStringLiteral("WorldBlock"));
  kit::add(body, k.label(QStringLiteral("天下大势"), 26, "text", true));
  for (const char* key : WORLD_KEYS) {
    const int64_t v = g.story().world(key);
    const int64_t d = g.story().world_delta(key);
    QWidget* row = k.hbox(10);
    kit::Label* name = k.label(qs(topic::Story::world_name(key)), 22, "text_dim");
    // The least widths here and below, measured in the font's size, keep the figures and bars of
    // the rows in line.
    name->setMinimumWidth(Ui::fs(22) * 5);
    kit::add(row, name);
    kit::Label* val = k.label(QString::number(v), 22, d > 0 ? "accent" : d < 0 ? "success" : "text", true);
    val->setObjectName(QStringLiteral("World_") + QLatin1String(key));
    val->setMinimumWidth(Ui::fs(22) * 2);
    kit::add(row, val);
    // The arrow carries the sign, so a fall of 3 is turned positive and reads "↓3". With no change
    // the label is empty but still holds its width.
    kit::Label* delta = k.label(d > 0   ? qs(fmt("↑%d", d))
                                : d < 0 ? qs(fmt("↓%d", -d))
                                        : QString(),
                                20, d > 0 ? "accent" : "success");
    delta->setObjectName(QStringLiteral("Delta_") + QLatin1String(key));
    delta->setMinimumWidth(Ui::fs(20) * 2);
    kit::add(row, delta);
    // The bar takes a share from 0 to 1: a value of 65 fills 0.65 of it, and a value below 0 or
    // above 100 is held at the end.
    kit::BarValue* bar =
        k.bar_value(std::clamp(static_cast<double>(v) / 100.0, 0.0, 1.0), k.c(d > 0 ? "accent" : "border"), 16);
    kit::add(row, bar, 1);
    kit::add(body, row);
    if (const std::string band = g.story().world_band(key); !band.empty()) side::para(k, body, qs(band), "text", 20);
  }
  side::para(k, body, QStringLiteral("与你开局时相比的涨落。江湖不会告诉你哪样最好——只看你想留下什么。"), "text_dim",
             20);
}

void ChronicleScreen::_add_clues() {
  Ui& k = main->kit();
  GameState& g = main->game();
  const Json& clues = main->data().table("CLUES");
  const int64_t held = g.story().clues_count();
  const int64_t need = rules::case_need(main->data());
  QFrame* card = nullptr;
  QWidget* body = side::row_card(k, _list, 10, &card);
  card->setObjectName(QStringLiteral("ClueBlock"));
  kit::add(body,
           k.label(qs(fmt("白菊旧案 · 碎片 %d / %d", held, static_cast<int64_t>(clues.size()))), 26, "text", true));
  // Holding exactly the needed number is enough. With 3 held and 5 needed the line says that 2 are
  // missing.
  kit::Label* st = held >= need ? side::para(k, body, qs(fmt("已够 %d 片，找张客栈的桌子摊开看看。", need)), "success")
                                : side::para(k, body, qs(fmt("还差 %d 片，才拼得出那件事的全貌。", need - held)));
  st->setObjectName(QStringLiteral("CaseLine"));
  if (clues.empty())
    side::para(k, body, QStringLiteral("旧案的碎片还埋在更远的路上，眼下一片也寻不着。"), "text_dim", 20);
  for (const Json& c : clues) {
    // An unfound clue still shows its name and region, in the dim colour; its text is held back
    // and a general hint stands in its place.
    const bool got = g.story().clue_got(get_str(c, "id"));
    QWidget* row = k.hbox(12);
    QFrame* seal = k.seal(first_char(get_str(c, "name")), 22, "text", "surface");
    lay(row)->addWidget(seal, 0, Qt::AlignTop);
    QWidget* txt = k.vbox(4);
    kit::add(txt, plain_text(k.label(qs(get_str(c, "name") + " · " + get_str(c, "region")), 22,
                                     got ? "text" : "text_dim", true)));
    if (got)
      side::para(k, txt, qs(get_str(c, "text")), "text", 20);
    else
      side::para(k, txt, QStringLiteral("尚无下落。（线索散在四境的岔路上：主线必得一半，另一半得自己找。）"),
                 "text_dim", 20);
    kit::add(row, txt, 1);
    kit::add(body, row);
  }
  // The flag being set at all, whatever its value, adds the case's conclusion. The block's mark in
  // refresh includes this test, so the conclusion counts as a change.
  if (!g.flag("baiju_done").is_null()) {
    kit::add(body, k.label(QStringLiteral("并案 · 白菊旧案"), 24, "accent", true));
    const Json& lines = main->data().table("CASE_TEXT");
    if (lines.is_array())
      for (const Json& line : lines) side::para(k, body, qs(util::to_text(line)), "text");
  }
  kit::add(_list, k.divider());
}

void ChronicleScreen::_add_entry(const Json& e) {
  Ui& k = main->kit();
  const std::string kind = get_str(e, "k");
  const std::string kind_name = topic::Story::chron_kind_name(kind);
  QFrame* card = nullptr;
  QWidget* body = side::row_card(k, _list, 6, &card);
  card->setObjectName(QStringLiteral("Entry"));
  QWidget* row = k.hbox(12);
  // Choices and endings get a seal in the accent colour so that they stand out from the other
  // kinds.
  const bool loud = kind == "choice" || kind == "ending";
  lay(row)->addWidget(k.seal(first_char(kind_name), 22, loud ? "accent" : "text", loud ? "accent" : "surface"), 0,
                      Qt::AlignTop);
  QWidget* txt = k.vbox(4);
  kit::add(txt, plain_text(k.label(qs(get_str(e, "t")), 24, "text", true), true));
  std::string reg = get_str(e, "reg");
  // Tested by hand because the field may be present and yet empty, which a default for a missing
  // field would not cover.
  if (reg.empty()) reg = "江湖";
  kit::add(txt,
           plain_text(k.label(qs(fmt("第 %d 日 · 记于%s · %s", get_int(e, "d", 1), reg, kind_name)), 20, "text_dim")));
  side::para(k, txt, qs(get_str(e, "x")), "text", 22);
  kit::add(row, txt, 1);
  kit::add(body, row);
}

}  // namespace yc
