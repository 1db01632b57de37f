#pragma once
// The quest log: the quests taken, by kind, open ones first; the first concrete next step as a
// banner; a tap on a quest makes it the tracked one.
#include <QString>

#include "screens/side_page.h"
#include "shell/screen_view.h"

namespace yc {

class QuestScreen : public ScreenView {
  Q_OBJECT
 public:
  explicit QuestScreen(RootView* main);
  void build() override;
  bool offers_refresh() const override { return true; }
  void refresh() override;
  void _on_filter(const QString& kind);

  const QString& filter() const { return _filter; }
  QWidget* list_box() const { return _f.list; }

 private:
  void _add_card(const Json& row, const std::string& tracked);
  side::Frame _f;
  KeptRows _rows;
  QString _filter = QStringLiteral("全部");
};

}  // namespace yc
