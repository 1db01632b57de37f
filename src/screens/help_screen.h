#pragma once
// The reference overlay "江湖图鉴": how arts are composed from characters, and, straight from the
// catalogue, the twelve characters, every art, the weathers, the solar terms, the phases of the
// day and the endings. Built anew at every opening; it changes nothing in the run.
#include <QString>
#include <functional>

#include "shell/screen_view.h"
#include "util/json.h"

class QBoxLayout;

namespace yc {

class HelpScreen : public ScreenView {
  Q_OBJECT
 public:
  static constexpr int CONTENT_MIN_W = 996;

  explicit HelpScreen(RootView* main);
  void build() override;
  void build_content();
  void section(const QString& title);

  // The line of one weather row: name, description, travel change, encounter wording, fight text.
  static QString weather_line(const Json& row);
  static const char* encounter_word(double mod);
  // The palette key a quality's text takes.
  static std::string_view quality_key(std::string_view quality);

 private:
  void _fixed_lines(const char* const* lines, int n);
  void _chars();
  void _arts();
  void _list(const char* table, const std::function<QString(const Json&)>& line);
  void _endings();

  QBoxLayout* _col = nullptr;
};

}  // namespace yc
