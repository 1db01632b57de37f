#pragma once
// The growth overlay: idle training, the day's tasks, the seven-day sign-in, achievements with
// the collection of arts, and the endings walked with the new-game-plus legacy. The two claims
// made by hand (idle income, sign-in) go through the profile first, then the run pays.
#include <QString>
#include <QStringList>

#include "screens/side_page.h"
#include "shell/screen_view.h"

namespace yc {

class GrowthScreen : public ScreenView {
  Q_OBJECT
 public:
  static const QStringList& TABS();

  explicit GrowthScreen(RootView* main);
  void build() override;
  bool offers_refresh() const override { return true; }
  void refresh() override;
  Q_INVOKABLE void _on_tab(const QString& tab);

  const QString& tab() const { return _tab; }
  QWidget* list_box() const { return _f.list; }

  void _on_idle_claim();
  void _on_signin_claim();

 private:
  void _page_idle();
  void _page_daily();
  void _page_signin();
  void _page_achv();
  void _page_legacy();
  side::Frame _f;
  KeptRows _rows;
  QString _tab = QStringLiteral("挂机");
};

}  // namespace yc
