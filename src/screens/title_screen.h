#pragma once
// The title: the game's name, the main menu (a new game with a name and an origin, continuing
// the saved run, a new game plus, the help reference, the settings), the version line and the
// two regulatory notices. It holds no rules: it asks the rules engine to start or load a run
// and the root view to enter play.
#include <QLineEdit>
#include <QPointer>
#include <QString>

#include "shell/screen_view.h"

class QBoxLayout;
class QFrame;
class QScrollArea;
class QVBoxLayout;

namespace yc {
namespace kit {
class Button;
class Label;
}  // namespace kit

class TitleScreen : public ScreenView {
  Q_OBJECT

 public:
  explicit TitleScreen(RootView* main);

  void build() override;
  void shown() override;

  void _on_new();
  void _on_load();
  void _on_ngplus();
  void _show_ngplus_confirm();
  void _on_ngplus_confirm();
  void _on_ngplus_cancel();
  void _on_origin(const QString& origin);
  void _on_start(QLineEdit* field);
  void _on_help();
  void _on_settings();

  kit::Button* b_load() const { return _b_load; }
  kit::Button* b_ng() const { return _b_ng; }
  QFrame* name_panel() const { return _name_panel; }
  QFrame* ngplus_panel() const { return _ngplus_panel; }
  QLineEdit* name_field() const { return _name_field; }
  bool ngplus() const { return _ngplus; }
  const QString& origin() const { return _origin; }
  // The hint under a menu button ("" when it has none).
  QString load_hint() const;
  QString ng_hint() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  // The menu of five buttons, with the hint lines under continuing and new game plus.
  void _build_menu(QBoxLayout* col);
  void _refresh_buttons();
  void _set_hint(kit::Button* b, kit::Label* line, const QString& hint);
  void _begin(const std::string& name);
  QVBoxLayout* _clear_panel(QFrame* panel);
  void _reveal(QWidget* panel);

  kit::Label* _title = nullptr;
  QScrollArea* _scroll = nullptr;
  kit::Button* _b_load = nullptr;
  kit::Button* _b_ng = nullptr;
  kit::Label* _load_hint = nullptr;
  kit::Label* _ng_hint = nullptr;
  QFrame* _name_panel = nullptr;
  QFrame* _ngplus_panel = nullptr;
  QPointer<QLineEdit> _name_field;
  bool _ngplus = false;
  QString _origin = QStringLiteral("剑客");
};

}  // namespace yc
