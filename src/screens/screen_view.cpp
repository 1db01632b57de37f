/*
 * Names each screen's widget by kind and id, such as Ov_quest or Scr_sect, and makes its
 * background translucent.
 */
#include "screens/screen_view.h"

namespace yc {

ScreenView::ScreenView(RootView* main_view, const QString& id, bool overlay)
    : main(main_view), _id(id), _overlay(overlay) {
  setObjectName((overlay ? QStringLiteral("Ov_") : QStringLiteral("Scr_")) + id);
  setAttribute(Qt::WA_TranslucentBackground);
}

}  // namespace yc
