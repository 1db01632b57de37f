#pragma once
// The map overlay "舆图": the route graphs of the region and of the world, a text view of the
// place where the player stands, and the card of one selected place with the journey there and
// the things that can be done here.
#include <QString>
#include <string>
#include <vector>

#include "shell/screen_view.h"

class QAbstractButton;
class QFrame;
class QScrollArea;
class QVBoxLayout;

namespace yc {
class Graph;
namespace kit {
class Button;
class Label;
}  // namespace kit

class MapScreen : public ScreenView {
  Q_OBJECT
 public:
  explicit MapScreen(RootView* main);
  void build() override;
  bool offers_refresh() const override { return true; }
  void refresh() override;

  void refresh_scene();
  void refresh_info();
  void select_node(const std::string& id);
  Q_INVOKABLE void _on_tab(const QString& tab);

  const std::string& selected_node() const { return selected; }
  // The title "舆图" at the left of the top row and "归 来" at its right leave its middle free.
  double lane_in_header() const override { return HEADER_ENDS; }
  static constexpr double HEADER_ENDS = 190;
  const QString& tab() const { return _tab; }
  Graph* region_graph() const { return graph; }
  Graph* world_graph() const { return world_view; }
  QScrollArea* world_scroll() const { return _world_scroll; }
  kit::Button* go() const { return go_btn; }
  // The rumour text of a place: the names of its pool's events that may open now.
  QString _pool_text(const std::string& node_id) const;

  // The information card's fixed height for an overlay of that height.
  static constexpr int CARD_MIN_H = 440;
  static constexpr int CARD_MAX_H = 620;
  static int card_height(double overlay_h);
  // The least height of the world view: what a tall phone gives it, so that the four regions keep
  // room for names of a finger's height. A squatter window scrolls it under the finger.
  static constexpr int WORLD_MIN_H = 1120;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void _fit_card();
  void _on_go();
  void _travel_to(const std::string& id);
  void _on_inn(bool full);
  void _on_buy(const std::string& item);
  void _on_meditate();
  void _on_rumor();
  void _on_explore();
  void _build_head(QVBoxLayout* outer);
  void _build_views(QVBoxLayout* outer);
  void _build_info_card(QVBoxLayout* outer);
  void _refresh_actions();
  QWidget* _action_row();
  void _add_place_actions(const std::string& cur);
  void _add_stall(int64_t money);
  void _add_crossings(const std::string& cur);
  void _add_time_actions();
  void _sync_graphs();
  // Scrolls the world view so that the current place stands in the middle of what shows.
  void _centre_world_on_place();

  std::string selected;
  // The place the player stood at when the card was last filled.
  std::string _seen_pos;
  QString _tab = QStringLiteral("region");
  bool _shop_open = false;
  Graph* graph = nullptr;
  Graph* world_view = nullptr;
  QScrollArea* _world_scroll = nullptr;
  QWidget* scene = nullptr;
  QWidget* scene_col = nullptr;
  kit::Button* tabs[3] = {nullptr, nullptr, nullptr};
  kit::Label* _name = nullptr;
  kit::Label* _tag = nullptr;
  kit::Label* _desc = nullptr;
  kit::Label* _rumor = nullptr;
  kit::Button* go_btn = nullptr;
  kit::Button* _explore_btn = nullptr;
  QWidget* _actions = nullptr;
  QFrame* _card = nullptr;
  KeptRows _action_rows;
  std::vector<kit::Label*> _scene_lines;
  std::string _graph_key;
};

}  // namespace yc
