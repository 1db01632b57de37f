#pragma once
// The 50-row list that the drag benchmarks scroll under the rain, built with the game's own
// builders: a page holding one scroll area.
#include <QFrame>
#include <QLayout>
#include <QScrollArea>

#include "kit/ui.h"
#include "kit/widgets.h"

namespace yc::bench {

inline QWidget* drag_list_page(Ui& ui) {
  QWidget* page = ui.vbox(0);
  QScrollArea* list = ui.scroll();
  QWidget* rows = ui.vbox(10);
  for (int i = 0; i < 50; ++i) {
    QFrame* card = ui.card();
    QWidget* in = ui.margin(16);
    QWidget* row = ui.vbox(4);
    row->layout()->addWidget(ui.label(QStringLiteral("江湖传闻 其%1").arg(i + 1), 26, "primary", true));
    auto* body =
        ui.label(QStringLiteral("渡口的老艄公说，昨夜有人踏水而过，衣不沾湿，身后跟着一盏孤灯。"), 20, "text_dim");
    body->set_wrap(true);
    row->layout()->addWidget(body);
    in->layout()->addWidget(row);
    card->layout()->addWidget(in);
    ui.tap_card(card, {});
    rows->layout()->addWidget(card);
  }
  list->setWidget(rows);
  page->layout()->addWidget(list);
  return page;
}

}  // namespace yc::bench
