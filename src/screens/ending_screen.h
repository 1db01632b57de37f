#pragma once
#include <QPointer>
// The ending overlay: the ending's stamp, name and subtitle, its epilogue typed out at its own
// pace, the run summed up in one line, a pointer toward endings not yet seen, the new-game-plus
// notice the first time an ending is reached, and the way on (continue the run or the title).
#include <QString>
#include <QTimer>
#include <vector>

#include "shell/screen_view.h"

class QBoxLayout;

namespace yc {
namespace kit {
class Label;
}

class EndingScreen : public EndingView {
  Q_OBJECT
 public:
  // Pauses of the typing, in seconds, whatever the effect-duration scale.
  static constexpr double CHAR_GAP = 0.05;
  static constexpr double STOP_GAP = 0.12;
  static constexpr int WASH_D = 700;
  static constexpr int EPILOGUE_W = 700;
  static constexpr int EPILOGUE_MIN_H = 420;
  static constexpr int NOTE_MIN_W = 660;

  explicit EndingScreen(RootView* main);
  void display(const Json& ending) override;
  void build() override;

  // The whole epilogue as typed (every line followed by two line breaks) and what shows of it now.
  const QString& full_text() const { return _full; }
  QString typed_text() const;
  bool typing() const { return _typer.isActive(); }
  // The run summed up as the screen shows it.
  static QString stats_line(const Json& state);
  // The pause after a character before the next one appears.
  static double gap_after(char32_t ch);
  kit::Label* ngplus_note() const { return _ngplus; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void _build_head(QBoxLayout* col);
  void _build_epilogue(QBoxLayout* col);
  void _build_buttons(QBoxLayout* col);
  void _build_notes(QBoxLayout* col);
  void _type_next();
  void _on_continue();

  Json _ending;
  QString _full;
  std::vector<char32_t> _chars;
  size_t _pos = 0;
  QTimer _typer;
  kit::Label* _epilogue = nullptr;
  kit::Label* _ngplus = nullptr;
  QWidget* _wash_anchor = nullptr;
};

}  // namespace yc
