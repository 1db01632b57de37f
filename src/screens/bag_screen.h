#pragma once
// The tab "背包": what the hero carries, sorted by type, the chosen item's detail with where
// more can be had, and using, putting on or selling it.
#include <string>

#include "shell/screen_view.h"

namespace yc {
namespace kit {
class Label;
}

class BagScreen : public ScreenView {
  Q_OBJECT
 public:
  explicit BagScreen(RootView* main);
  void build() override;
  bool offers_refresh() const override { return true; }
  void refresh() override;

  const std::string& selected_id() const { return _selected; }
  void select(const std::string& id);

 private:
  // One kind of thing carried and how many.
  struct Held {
    std::string id;
    const Json* row;
    int64_t count;
  };
  QWidget* _card(const Held& h);
  QWidget* _detail_card(const Json& row, const std::string& src);
  void _refresh_list();
  void _refresh_detail();
  void _on_use();
  void _on_sell();

  std::string _selected;
  QWidget* _list = nullptr;
  QWidget* _detail = nullptr;
  kit::Label* _empty = nullptr;
  KeptRows _rows;
  KeptRows _detail_rows;
};

}  // namespace yc
