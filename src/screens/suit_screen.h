#pragma once
// The 随身 overlay: six pages of the side systems that travel with the player: companions, the
// home compound, the spirit pet, the codex, the daily challenge and the endless trial. Every
// rule is the rules engine's; the pages show state, call the operations and toast the results.
#include <QString>
#include <QStringList>

#include <string>

#include "screens/side_page.h"
#include "shell/screen_view.h"

namespace yc {

class SuitScreen : public SuitView {
  Q_OBJECT
 public:
  static const QStringList& TABS();

  explicit SuitScreen(RootView* main);
  void build() override;
  bool offers_refresh() const override { return true; }
  void refresh() override;
  void _on_tab(const QString& tab) override;
  void _on_comp_talk(const std::string& cid);

  const QString& tab() const { return _tab; }
  QWidget* list_box() const { return _f.list; }

 private:
  // Companions and the home compound.
  void _page_companions();
  void _companion_card(const Json& c);
  void _page_home();
  void _home_lodgers();
  void _home_rooms();
  void _on_breakfast();
  void _on_home_event(const std::string& cid);
  // The pet, the codex, the daily challenge and the endless trial.
  void _page_pet();
  void _pet_card();
  void _page_codex();
  void _page_challenge();
  void _page_endless();
  QString _points_line() const;
  // Runs an operation: its refusal as an "error" toast, else `ok_toast` (when given); then redraws.
  void _act(const Json& result, const char* fallback, const QString& ok_toast = {});
  kit::Button* _button(QWidget* row, const QString& text, std::function<void()> cb, std::string_view kind = "ink");

  side::Frame _f;
  KeptRows _rows;
  QString _tab = QStringLiteral("伙伴");
};

}  // namespace yc
