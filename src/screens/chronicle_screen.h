#pragma once
// The chronicle: the world's standings and their drift since play began, the old case's clues,
// and the entries the run has written, newest first, by kind. It only reads the run.
#include <QString>

#include "shell/screen_view.h"

class QScrollArea;

namespace yc {
namespace kit {
class Button;
class Label;
}  // namespace kit

class ChronicleScreen : public ScreenView {
  Q_OBJECT
 public:
  explicit ChronicleScreen(RootView* main);
  void build() override;
  bool offers_refresh() const override { return true; }
  void refresh() override;
  void _on_tab(const QString& kind);

  const QString& filter() const { return _filter; }
  QWidget* list_box() const { return _list; }

 private:
  void _build_head();
  void _build_tabs();
  void _add_world();
  void _add_clues();
  void _add_entry(const Json& e);
  // Makes the next entries once the list is scrolled near the end of those made.
  void _on_scrolled();
  QWidget* _list = nullptr;
  // Entries are made as they come into view: a few screens' worth at the opening and on a tab,
  // more as the list nears the end of those made, so that a long chronicle opens as fast as a
  // short one.
  static constexpr int ENTRIES_AHEAD = 24;
  int _entries_made = ENTRIES_AHEAD;
  bool _entries_left = false;
  KeptRows _rows;
  QScrollArea* _scroll = nullptr;
  kit::Label* _state_line = nullptr;
  QString _filter = QStringLiteral("all");
};

}  // namespace yc
