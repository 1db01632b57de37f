#pragma once
// One of every builder of the kit on one page, for a quick look at a theme.
class QWidget;

namespace yc {
class Ui;
namespace kit {

// Builds the page; the caller places it (it fills whatever it is given).
QWidget* build_gallery(Ui& ui);

}  // namespace kit
}  // namespace yc
