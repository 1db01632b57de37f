#pragma once
// The tab "角色": the hero's sheet (realm, experience, the coming breakthrough and what it
// needs, attributes, passives, what is worn) and the two ways to grow from here, the trial
// against the inner demon and secluded training.
#include <QString>
#include <vector>

#include "shell/screen_view.h"

class QGridLayout;

namespace yc {
namespace kit {
class BarValue;
class Button;
class Label;
}  // namespace kit

class CharacterScreen : public ScreenView {
  Q_OBJECT
 public:
  explicit CharacterScreen(RootView* main);
  void build() override;
  bool offers_refresh() const override { return true; }
  void refresh() override;

  kit::Button* break_btn() const { return _break_btn; }
  kit::Button* seclude_btn() const { return _seclude_btn; }

 private:
  void _build_head(QWidget* v);
  void _build_exp(QWidget* v);
  void _build_break(QWidget* v);
  void _build_sheet(QWidget* v);
  void _refresh_break(const Json& prog);
  void _refresh_exp(const Json& prog);
  void _refresh_attrs();
  void _refresh_passives();
  void _refresh_equip();
  void _on_break();
  void _on_seclude();

  kit::Label* _name = nullptr;
  kit::Label* _realm = nullptr;
  kit::BarValue* _exp_bar = nullptr;
  kit::Label* _exp_nums = nullptr;
  kit::Label* _break_head = nullptr;
  kit::Label* _break_text = nullptr;
  kit::Label* _break_where = nullptr;
  kit::Button* _break_btn = nullptr;
  kit::Button* _seclude_btn = nullptr;
  QWidget* _attrs = nullptr;
  kit::Label* _passives = nullptr;
  QWidget* _equip = nullptr;
  std::vector<kit::Label*> _attr_vals;
  KeptRows _equip_rows;
};

}  // namespace yc
