#pragma once
// Screens whose full versions are still being made. Each stands in with the same entry points,
// shows a short notice in the game's voice and lets the player leave again.
#include <QAbstractButton>
#include <QPointer>
#include <QString>

#include "shell/screen_view.h"

class QVBoxLayout;

namespace yc {

// A tab or overlay that shows a heading and a notice (and, for overlays, a close button).
class NoticeScreen : public ScreenView {
  Q_OBJECT
 public:
  NoticeScreen(RootView* main, const char* id, bool overlay, bool builds_self = false);
  void build() override;
};

class SuitPlaceholder : public SuitView {
  Q_OBJECT
 public:
  explicit SuitPlaceholder(RootView* main);
  void build() override;
  void _on_tab(const QString& page) override { _page = page; }
  const QString& page() const { return _page; }

 private:
  QString _page;
};

}  // namespace yc
