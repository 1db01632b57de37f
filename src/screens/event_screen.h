#pragma once
// The event overlay: plays one story event at a time. It types the prose out with its pauses,
// lists every option (one whose condition fails, or whose fight cannot be paid for, disabled
// with its hint), hands the chosen option to the rules engine, shows what came of it, hands a
// requested fight over after a pause, and then leads on to the next beat of the place or
// closes. Which event opens, what an option does and which beat follows are the rules engine's;
// the overlay owns the presentation, the order of the steps, the pauses and the chain limit.
#include <QPointer>
#include <QString>
#include <vector>

#include "kit/widgets.h"
#include "shell/screen_view.h"

class QFrame;

namespace yc {
namespace kit {
class Button;
class Label;
}  // namespace kit

class EventScreen : public EventView {
  Q_OBJECT

 public:
  // Follow-on beats after the first: a chain shows at most seven beats in a row.
  static constexpr int CHAIN_MAX = 6;
  explicit EventScreen(RootView* main);

  void open(const Json& ev) override;
  void build() override;
  void drop_pending_fight() override;
  // Closes the overlay; `done` after its last beat.
  void close(bool done = false);
  void _on_option(const Json& option, int index);
  void _advance();

  // ---- what the self-check and the tests read and set ----
  const Json& ev() const { return _ev; }
  kit::Button* _hold_btn() const { return _hold; }
  const Json& _next_ev() const { return _next; }
  void set_next_ev(const Json& next) { _next = next; }
  int chain_depth() const { return _depth; }
  // The chosen option asked for a fight that the overlay hands over after its pause.
  bool fight_due() const { return _fight_token == _step_token; }
  bool chosen() const { return _chosen; }
  // The prose as typed so far (plain text) and the result card's text.
  const QString& prose_typed() const { return _typed; }
  kit::Label* prose() const { return _prose; }
  kit::Label* result() const { return _result; }
  // A result line that takes something away (a fall in a number, a thing lost, a wager lost);
  // the result card draws it in the error colour, the rest in the card's own.
  static bool is_loss(const QString& line);
  QFrame* result_card() const { return _card; }
  const std::vector<QPointer<kit::Button>>& option_btns() const { return _options; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void _clear();
  void _start_typing();
  void _type_step(int token);
  void _set_prose(const QString& plain);
  void _show_options();
  void _show_result(const Json& result, const QString& option_text);
  void _show_hold();
  void _begin_fight(const Json& result);

  Json _ev = Json::object();
  Json _next = Json::object();
  bool _chosen = false;
  bool _left = false;
  int _depth = 0;
  int _type_token = 0;
  // Raised whenever a pending step (a fight, an advance, a beat) must not run any more.
  int _step_token = 0;
  int _fight_token = -1;
  QString _full;
  QString _typed;
  int _pos = 0;

  QPointer<kit::Label> _prose;
  QPointer<QWidget> _options_box;
  std::vector<QPointer<kit::Button>> _options;
  QPointer<QFrame> _card;
  QPointer<kit::Label> _result;
  QPointer<QWidget> _hold_row;
  QPointer<kit::Button> _hold;
};

}  // namespace yc
