#pragma once
// The frame and the pieces the side-system overlays share: a head row with a seal, a title and
// the way back, a row of page tabs, and one card holding a scrolling list that each page fills
// with section heads, paragraphs and row cards.
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "util/json.h"

class QFrame;
class QScrollArea;
class QWidget;

namespace yc {
class Ui;
namespace kit {
class Button;
class Label;
}  // namespace kit

namespace side {

// The least width of the scrolling list on the 1080 canvas.
constexpr int LIST_MIN_W = 996;

struct Frame {
  QWidget* head = nullptr;
  kit::Label* title = nullptr;
  kit::Button* back = nullptr;
  QWidget* tab_row = nullptr;
  std::vector<kit::Button*> tabs;
  QScrollArea* scroll = nullptr;
  QWidget* list = nullptr;  // the column the pages fill
};

// Lays the frame into `host` (which gets a fresh layout): seal and title with "归 来" calling
// `back`; one tab button per name calling `on_tab` with its index (none when `names` is empty).
Frame build_frame(Ui& k, QWidget* host, const QString& seal, const QString& title, std::function<void()> back,
                  const QStringList& names, std::function<void(int)> on_tab);

// Marks the tab in force: its button speaks in the accent kind, the others in ink.
void mark_tab(const Frame& f, int index);

// Marks the whole visible list for repainting after a rebuild: the rectangles of the removed
// rows alone, scaled down to the window, can leave a stale line of the old page behind.
void repaint(QScrollArea* scroll);

// A bold heading in a palette colour followed by a thin rule of that colour across the line.
QWidget* section(Ui& k, QWidget* list, const QString& text, std::string_view colour = "accent", int size = 26);
// A wrapped plain-text paragraph.
kit::Label* para(Ui& k, QWidget* into, const QString& text, std::string_view colour = "text_dim", int size = 22);
// A row card appended to `list`; answers its inner column.
QWidget* row_card(Ui& k, QWidget* list, int spacing = 8, QFrame** card = nullptr);
// A row of widgets: the left label stretches, the right one keeps its width.
QWidget* head_row(Ui& k, QWidget* into, kit::Label* left, kit::Label* right = nullptr);
// A button that keeps the width its text asks for.
kit::Button* fixed_button(Ui& k, const QString& text, std::function<void()> cb, std::string_view kind = "ink",
                          int size = 22);

// What a page made from the run and the profile reads, as one text: both of them, less the run's
// record of the screens and places the quests have seen visited, which no page shows, and the
// profile's idle clock, which moves on by itself (the idle page reads what it pays instead).
std::string page_look(const Json& run, const Json& profile);

// The refusal toast of an operation: its reason (or `fallback`), "：" and its hint.
QString refusal(const Json& result, const char* fallback);

}  // namespace side
}  // namespace yc
