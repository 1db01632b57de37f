#pragma once
// The tab "门派": without a sect, every sect to join; in one, the contribution, the sect's card,
// the steward's retelling of the latest regional outcome, the contribution shop and the task.
#include <string>

#include "shell/screen_view.h"

namespace yc {

class SectScreen : public ScreenView {
  Q_OBJECT
 public:
  explicit SectScreen(RootView* main);
  void build() override;
  bool offers_refresh() const override { return true; }
  void refresh() override;

 private:
  void _build_join_page();
  void _build_member_page(const std::string& sect_id);
  void _add_head(int64_t points);
  void _add_info(const Json& sect);
  void _add_gossip(const Json& told);
  void _add_shop(const Json& sect);
  void _add_task(const Json& sect);
  void _on_join(const std::string& sect_id);
  void _on_leave();
  void _on_buy(const std::string& item_id);
  void _on_task();

  QWidget* _box = nullptr;
  KeptRows _rows;
};

}  // namespace yc
