#pragma once
// The home tab "江湖": where the player stands, what can be done here, who is about, the threads
// of the story, the street around, the run's log and the standing of the world.
#include <QPointer>
#include <QString>
#include <vector>

#include "shell/screen_view.h"

class QAbstractButton;
class QScrollArea;

namespace yc {
class Data;
namespace kit {
class BarValue;
class Button;
class Label;
}  // namespace kit

class HomeScreen : public HomeView {
  Q_OBJECT
 public:
  explicit HomeScreen(RootView* main);
  void build() override;
  bool offers_refresh() const override { return true; }
  void refresh() override;
  QAbstractButton* map_btn() const override { return _map_btn; }

  void refresh_world();
  void refresh_log();

  // The words for the sky at a weather and a phase of the day (the home card and the map's scene).
  static std::string weather_flavor(const Data& d, const std::string& weather, const std::string& phase);
  // The two ambience lines for a weather and a phase of the day; they show at every place, so they
  // name no street, eaves or shop.
  static QStringList ambience(const std::string& weather, const std::string& phase);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void _hold_card();
  void _fit_log();
  // The parts of the page, top to bottom, as `build` lays them.
  void _build_place_card(QWidget* v);
  void _build_actions(QWidget* v);
  void _build_lines(QWidget* v);
  void _build_log(QWidget* v);
  void _refresh_env();
  void _refresh_people();
  QString _quest_line() const;
  QString _clue_line() const;
  void _on_explore();
  void _on_rest();
  void _on_inn();

  QPointer<QAbstractButton> _map_btn;
  kit::Button* _badge_btn = nullptr;
  kit::Button* _inn_btn = nullptr;
  QWidget* _card = nullptr;
  QWidget* _seal_holder = nullptr;
  kit::Label* _title = nullptr;
  kit::Label* _danger = nullptr;
  kit::Label* _desc = nullptr;
  kit::Label* _weather = nullptr;
  kit::Label* _term = nullptr;
  QWidget* _people = nullptr;
  kit::Label* _quest = nullptr;
  kit::Label* _clue = nullptr;
  QWidget* _env = nullptr;
  kit::Label* _day = nullptr;
  QScrollArea* _page = nullptr;
  QWidget* _log_panel = nullptr;
  QScrollArea* _log_scroll = nullptr;
  bool _log_at_end = true;
  kit::Label* _log = nullptr;
  QWidget* _meters = nullptr;
  struct MeterRow {
    kit::Label* label;
    kit::BarValue* bar;
  };
  std::vector<MeterRow> _meter_rows;
  KeptRows _people_rows;
  QString _env_key;
  QString _seal_key;
};

}  // namespace yc
