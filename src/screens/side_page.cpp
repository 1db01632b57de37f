/*
 * Assembles the common layout of the side pages from kit widgets and turns game data into two
 * kinds of text. build_frame() fills a host and returns a Frame of pointers; a page then appends
 * section(), para() and row_card() pieces to the frame's list, and mark_tab() colours the tab in
 * force. The widgets live in Qt's parent tree, so the pointers handed back are for access, not for
 * deletion. page_look() yields a text for comparing states, and refusal() one for a toast.
 */
#include "screens/side_page.h"

#include <QBoxLayout>
#include <QFrame>
#include <QScrollArea>

#include "kit/ui.h"
#include "kit/widgets.h"
#include "shell/screen_view.h"

namespace yc::side {
using kit::qs;

namespace {}  // namespace

// No tab is marked yet when this returns; the caller does that with mark_tab(). The host must not
// already have a layout.
Frame build_frame(Ui& k, QWidget* host, const QString& seal, const QString& title, std::function<void()> back,
                  const QStringList& names, std::function<void(int)> on_tab) {
  Frame f;
  auto* outer = new QVBoxLayout(host);
  outer->setContentsMargins(16, 16, 16, 16);
  outer->setSpacing(12);

  f.head = k.hbox(12);
  f.head->setObjectName(QStringLiteral("Head"));
  kit::add(f.head, k.seal(seal, 36));
  f.title = k.label(title, 34, "text", true);
  kit::add(f.head, f.title);
  lay(f.head)->addStretch(1);
  f.back = k.button(QStringLiteral("归 来"), std::move(back), "accent", 22);
  f.back->setObjectName(QStringLiteral("Back"));
  f.back->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  kit::add(f.head, f.back);
  outer->addWidget(f.head);

  // Without names, tab_row stays null and tabs stays empty, which mark_tab() accepts.
  if (!names.isEmpty()) {
    f.tab_row = k.hbox(8);
    f.tab_row->setObjectName(QStringLiteral("Tabs"));
    for (int i = 0; i < names.size(); ++i) {
      kit::Button* b = k.button(
          names[i], [on_tab, i] { on_tab(i); }, "ink", 22);
      b->setObjectName(QStringLiteral("Tab_") + names[i]);
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      // The tabs share the row's width, but none may shrink below what its caption needs.
      b->setMinimumWidth(b->sizeHint().width());
      kit::add(f.tab_row, b, 1);
      f.tabs.push_back(b);
    }
    outer->addWidget(f.tab_row);
  }
  outer->addWidget(k.divider());

  QFrame* card = k.card();
  card->setObjectName(QStringLiteral("ListPanel"));
  QWidget* pad = k.margin(14);
  pad->setObjectName(QStringLiteral("Pad"));
  lay(card)->addWidget(pad);
  f.scroll = k.scroll();
  f.scroll->setObjectName(QStringLiteral("ListScroll"));
  kit::add(pad, f.scroll, 1);
  f.list = k.vbox(10);
  f.list->setObjectName(QStringLiteral("ListBox"));
  f.list->setMinimumWidth(LIST_MIN_W);
  kit::add(f.scroll, f.list);
  // The stretch gives the list card all the height that the head, tabs and divider leave over.
  outer->addWidget(card, 1);
  return f;
}

// An index outside the tabs, such as -1, leaves every button in ink.
void mark_tab(const Frame& f, int index) {
  for (size_t i = 0; i < f.tabs.size(); ++i)
    kit::restyle(f.tabs[i], "kind", static_cast<int>(i) == index ? QStringLiteral("accent") : QStringLiteral("ink"));
}

void repaint(QScrollArea* scroll) {
  // A scroll area's contents are painted within its viewport, so that is the widget to update. The
  // call only schedules the painting, and a null scroll is ignored.
  if (scroll) scroll->viewport()->update();
}

QWidget* section(Ui& k, QWidget* list, const QString& text, std::string_view colour, int size) {
  QWidget* row = k.hbox(10);
  row->setObjectName(QStringLiteral("Section"));
  kit::Label* l = k.label(text, size, colour, true);
  // The heading takes no more than its text needs, leaving the rest of the line to the rule.
  l->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  kit::add(row, l);
  QColor c = k.c(colour);
  c.setAlphaF(0.45);
  auto* rule = new kit::Fill(c, 1);
  rule->setFixedHeight(2);
  rule->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  lay(row)->addWidget(rule, 1, Qt::AlignVCenter);
  kit::add(list, row);
  return row;
}

kit::Label* para(Ui& k, QWidget* into, const QString& text, std::string_view colour, int size) {
  kit::Label* l = plain_text(k.label(text, size, colour), true);
  kit::add(into, l);
  return l;
}

// Nests card, margin and body, and returns the body, because that is where content goes. The card
// itself is available through card_out, which may be null. Its Maximum height policy keeps a short
// card from stretching to fill spare room in the list.
QWidget* row_card(Ui& k, QWidget* list, int spacing, QFrame** card_out) {
  QFrame* card = k.card();
  card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
  QWidget* inner = k.margin(14);
  inner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  lay(card)->addWidget(inner);
  QWidget* body = k.vbox(spacing);
  body->setObjectName(QStringLiteral("Body"));
  kit::add(inner, body);
  kit::add(list, card);
  if (card_out) *card_out = card;
  return body;
}

QWidget* head_row(Ui& k, QWidget* into, kit::Label* left, kit::Label* right) {
  QWidget* row = k.hbox(10);
  kit::add(row, left, 1);
  // Without a right label, the left one has the whole row.
  if (right) {
    right->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    lay(row)->addWidget(right, 0, Qt::AlignRight | Qt::AlignVCenter);
  }
  kit::add(into, row);
  return row;
}

kit::Button* fixed_button(Ui& k, const QString& text, std::function<void()> cb, std::string_view kind, int size) {
  kit::Button* b = k.button(text, std::move(cb), kind, size);
  b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return b;
}

// Equal texts mean that nothing these pages read has changed. A run of day 3 plus quest_credit and
// a profile of gold 5 plus idle give "day=3", a line break, "|gold=5" and a line break. Anything
// that is not an object adds nothing, so two nulls give "|". Another field that changes by itself
// would have to be left out here too, or the text would differ each time.
std::string page_look(const Json& run, const Json& profile) {
  std::string out;
  if (run.is_object())
    for (auto it = run.begin(); it != run.end(); ++it)
      if (it.key() != "quest_credit") out += it.key() + "=" + it.value().dump() + "\n";
  out += "|";
  if (profile.is_object())
    for (auto it = profile.begin(); it != profile.end(); ++it)
      if (it.key() != "idle") out += it.key() + "=" + it.value().dump() + "\n";
  return out;
}

QString refusal(const Json& result, const char* fallback) {
  std::string reason = util::get_str(result, "reason");
  // The fallback must not be null when the result carries no reason, since it is assigned to a
  // std::string.
  if (reason.empty()) reason = fallback;
  return qs(reason + "：" + util::get_str(result, "hint"));
}

}  // namespace yc::side
