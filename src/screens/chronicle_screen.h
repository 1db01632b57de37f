#pragma once
// The chronicle: the world's standings and their drift since play began, the old case's clues,
// and the entries the run has written, newest first, by kind. It only reads the run.
#include <QString>

#include "shell/screen_view.h"

class QScrollArea;

namespace yc {
namespace ui {
class Button;
class Label;
}  // namespace ui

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
  QWidget* _list = nullptr;
  KeptRows _rows;
  QScrollArea* _scroll = nullptr;
  ui::Label* _state_line = nullptr;
  QString _filter = QStringLiteral("all");
};

}  // namespace yc
