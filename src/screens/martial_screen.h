#pragma once
// The tab "武学": the arts of one type at a time (known ones first, the rest as veiled cards),
// the chosen art's detail, and the panel in which the player composes an art of their own from
// two to four characters, with the move the characters would make shown while composing.
#include <QMap>
#include <QPointer>
#include <QString>

#include "shell/screen_view.h"

class QLineEdit;
class QScrollArea;

namespace yc {
namespace kit {
class Button;
class Label;
}  // namespace kit

class MartialScreen : public ScreenView {
  Q_OBJECT
 public:
  explicit MartialScreen(RootView* main);
  void build() override;
  bool offers_refresh() const override { return true; }
  void refresh() override;

  // Builds the creation panel afresh and pushes it.
  void _on_create();
  void set_type(const QString& type);
  const QString& current_type() const { return _type; }
  const std::string& selected_id() const { return _selected; }
  QWidget* create_panel() const { return _panel; }
  const QString& combo() const { return _combo; }

 private:
  // An art as the list shows it; the row stands in the catalogue or the run (read within one refresh).
  struct Entry {
    const Json* art = nullptr;
    bool learned = false;
    bool custom = false;
  };
  std::vector<Entry> _entries() const;
  QWidget* _art_card(const Entry& e);
  std::string _look(const Entry& e) const;
  void _refresh_detail();
  void _on_scrolled();
  QWidget* _detail_card(const Json& art, bool learned);
  void _build_create_texts(QWidget* col);
  void _build_char_grid(QWidget* col);
  void _build_name_row(QWidget* col);
  void _on_char(const QString& ch);
  void _on_back_char();
  void _update_preview();
  void _on_confirm();
  void _close_panel();

  QString _type = QStringLiteral("外功");
  std::string _selected;
  QWidget* _list = nullptr;
  QScrollArea* _scroll = nullptr;
  QWidget* _detail = nullptr;
  QMap<QString, kit::Button*> _type_btns;
  kit::Label* _empty = nullptr;
  KeptRows _rows;
  KeptRows _detail_rows;
  // The cards are made as they come into view (a run may hold hundreds of arts of its own): this
  // many at an opening or a change of type, then a few more each time the list is scrolled within
  // two screens of the last one made. A step taken during a drag costs its frame a share for the
  // list laid out and painted again and a share for each card, so the steps are small and come
  // early, before the finger reaches the end.
  static constexpr int CARDS_AHEAD = 24;
  static constexpr int CARDS_STEP = 6;
  static constexpr int CARDS_LEAD_SCREENS = 2;
  int _cards_made = CARDS_AHEAD;
  bool _cards_left = false;

  // The creation panel of this opening (none while closed).
  QPointer<QWidget> _panel;
  QString _combo;
  kit::Label* _combo_label = nullptr;
  kit::Label* _preview = nullptr;
  kit::Label* _info = nullptr;
  QLineEdit* _name_field = nullptr;
  QMap<QString, kit::Button*> _char_btns;
};

}  // namespace yc
