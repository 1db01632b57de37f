/*
 * Builds one page of sample widgets under the current theme, for looking over the kit's controls
 * side by side. Each helper makes a section and adds it to the same column, so the calls in
 * build_gallery set the order of the sections. The content is fixed sample text and values, while
 * colours and fonts are asked of the Ui passed in.
 */
#include "kit/gallery.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QSlider>

#include "kit/ui.h"
#include "kit/widgets.h"

namespace yc::kit {

namespace {

// The theme's seal, name and a line of prose.
void add_heading(Ui& ui, QWidget* col) {
  QWidget* head = ui.hbox(16);
  add(head, ui.seal(QString::fromStdString(ui.colors().icon)));
  QWidget* titles = ui.vbox(4);
  add(titles,
      ui.label(QStringLiteral("砚川行记 · %1").arg(QString::fromStdString(ui.colors().name)), 44, "primary", true));
  add(titles, ui.label(QStringLiteral("青州城外，细雨初歇，江湖路远。"), 24, "text_dim"));
  add(head, titles, 1);
  add(col, head);
  add(col, ui.divider());
}

// The palette's text colours, and seals beside a status line.
void add_swatches(Ui& ui, QWidget* col) {
  QWidget* keys = ui.hbox(10);
  const std::pair<const char*, const char*> swatches[] = {
      {"text", "正文"}, {"text_dim", "淡墨"}, {"secondary", "苍翠"}, {"accent", "朱砂"},
      {"gold", "赤金"}, {"error", "血色"},    {"success", "青竹"}};
  // The key picks the theme colour and the word is its visible sample, so each word appears in the
  // colour it stands for. The words are plain char literals and need decoding from UTF-8.
  for (const auto& [key, word] : swatches)
    add(keys, ui.label(QString::fromUtf8(word), 20, key, false, Qt::AlignCenter));
  add(col, keys);

  QWidget* stamps = ui.hbox(12);
  add(stamps, ui.seal(QStringLiteral("昼"), 26));
  add(stamps, ui.seal(QStringLiteral("雨"), 26, "text_dim", "surface"));
  add(stamps, ui.seal(QStringLiteral("得"), 26, "text", "gold"));
  add(stamps, ui.label(QStringLiteral("第 三 日 · 清明 · 行动 5/8"), 24), 1);
  add(col, stamps);
}

// Buttons in each of their states, and bars of value.
void add_controls(Ui& ui, QWidget* col) {
  QWidget* buttons = ui.hbox(12);
  add(buttons, ui.button(QStringLiteral("出 行"), {}));
  add(buttons, ui.button(QStringLiteral("确 认"), {}, "accent"));
  Button* off = ui.button(QStringLiteral("力 竭"), {});
  // The disabled and pressed looks are set by hand, so both can be seen without any input.
  off->setEnabled(false);
  add(buttons, off);
  Button* down = ui.button(QStringLiteral("按 下"), {});
  down->setDown(true);
  add(buttons, down);
  add(col, buttons);

  QWidget* bars = ui.vbox(8);
  add(bars, ui.bar_value(0.72, ui.c("error")));
  add(bars, ui.bar_value(0.35, ui.c("secondary"), 18));
  // The first two values lie between 0 and 1; this one is above 1, to show how a bar treats a
  // value past that range.
  add(bars, ui.bar_value(1.4, ui.c("gold"), 12, false));
  add(col, bars);
}

// A slider and a text field, as the settings and the title's form use them.
void add_inputs(Ui& ui, QWidget* col) {
  // Made without a parent, as is the text field below, unlike the widgets obtained from the Ui.
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setRange(0, 100);
  slider->setValue(70);
  slider->setMinimumHeight(56);
  add(col, slider);
  auto* field = new QLineEdit(QStringLiteral("沈青崖"));
  field->setFont(ui.font(28));
  add(col, field);
}

// A scrolling list of tappable cards.
void add_card_list(Ui& ui, QWidget* col) {
  QScrollArea* sc = ui.scroll();
  QWidget* list = ui.vbox(10);
  // Eight cards, titled 1 to 8, give the scroll area a list long enough to be worth scrolling.
  for (int i = 0; i < 8; ++i) {
    QFrame* card = ui.card();
    QWidget* in = ui.margin(16);
    QWidget* row = ui.vbox(4);
    add(row, ui.label(QStringLiteral("江湖传闻 其%1").arg(i + 1), 26, "primary", true));
    Label* body =
        ui.label(QStringLiteral("渡口的老艄公说，昨夜有人踏水而过，衣不沾湿，身后跟着一盏孤灯。"), 20, "text_dim");
    // The sentence is much longer than the title, so this label is the page's sample of wrapped
    // text.
    body->set_wrap(true);
    add(row, body);
    add(in, row);
    add(card, in);
    // The card gets an empty handler: it is here to show the tappable card, not to lead anywhere.
    ui.tap_card(card, {});
    add(list, card);
  }
  // The list goes into the scroll area only once it is filled, and the scroll area then joins the
  // column.
  add(sc, list);
  add(col, sc, 1);
}

}  // namespace

QWidget* build_gallery(Ui& ui) {
  QWidget* page = ui.margin(24);
  QWidget* col = ui.vbox(14);
  add(page, col);
  add_heading(ui, col);
  add_swatches(ui, col);
  add_controls(ui, col);
  add_inputs(ui, col);
  add_card_list(ui, col);
  QFrame* panel = ui.panel();
  // The panel holds nothing, so the minimum height keeps it from shrinking out of sight.
  panel->setMinimumHeight(40);
  add(col, panel);
  add(col, ui.spacer(8));
  return page;
}

}  // namespace yc::kit
