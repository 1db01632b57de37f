#pragma once
// The combat overlay: draws one fight of the core's fight engine and drives it with the
// window's frames. It shows the foes' cards, the speed bars, the battle log, the player's card,
// the move buttons and the auto, flee and meditate buttons; it plays the fight's sounds, floats
// its numbers and bursts its move names, and hands a won, lost or fled fight to the root view.
// The clock keeps running while the overlay is hidden, and stands only while the player's move
// is awaited.
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "game/fight_game.h"
#include "kit/widgets.h"
#include "rules/fight.h"
#include "shell/screen_view.h"
#include "util/rng.h"

class QScrollArea;

class QGridLayout;

namespace yc {
namespace kit {
class BarValue;
class Button;
class FxItem;
class FxText;
class Label;
}  // namespace kit

class CombatScreen : public CombatView, private rules::FightEvents {
  Q_OBJECT

 public:
  // Lines of the battle log kept on screen (the fight keeps them all).
  static constexpr int LOG_SHOWN = 200;
  explicit CombatScreen(RootView* main);
  ~CombatScreen() override;

  // ---- the screen interface ----
  void start(const Json& enemies, const Json& ctx) override;
  void build() override;
  bool ended() const override { return _fight.ended(); }
  const Json& context() const override { return _fight.ctx(); }
  void end_as_flight() override;
  bool take_cancel() override;

  // ---- what the self-check and the tests read and drive ----
  rules::Fight& fight() { return _fight; }
  const rules::Fight& fight() const { return _fight; }
  std::vector<rules::Fighter>& enemies() { return _fight.enemies(); }
  rules::Fighter& player() { return _fight.player(); }
  bool active() const { return _fight.active(); }
  bool busy() const { return _fight.busy(); }
  bool awaiting_player() const { return _fight.awaiting_player(); }
  // Auto battle is on (`auto` itself is a keyword of the language).
  bool auto_on() const { return _fight.auto_on(); }
  bool fleeing() const { return _fight.fleeing(); }
  int64_t turn_count() const { return _fight.turn_count(); }
  const std::map<std::string, int64_t>& cd() const { return _fight.cd(); }
  bool dying_shown() const { return _fight.dying_shown(); }
  int64_t meditate_left() const { return _fight.meditate_left(); }
  int64_t meditate_mp_cost() const { return _fight.meditate_mp_cost(); }
  int64_t meditate_heal_amount() const { return _fight.meditate_heal_amount(); }
  double flee_chance() const { return _fight.flee_chance(); }
  bool can_flee() const { return _fight.can_flee(); }
  // The fill of the player's speed bar as shown (full while the fight waits on the player).
  double player_speed_shown() const;
  // The player's vitals as the card shows them.
  QString player_hp_shown() const;
  // The battle log as shown (rich text).
  kit::Label* log_rt() const { return _log; }
  kit::Button* auto_btn() const { return _auto_btn; }
  kit::Button* flee_btn() const { return _flee_btn; }
  kit::Button* meditate_btn() const { return _med_btn; }
  // The move buttons, "平砍" first.
  const std::vector<QPointer<kit::Button>>& move_btns() const { return _move_btns; }

  std::vector<rules::Move> _move_list() const { return _fight.move_list(); }
  void refresh_actions();
  static std::string _move_caption(const rules::Move& m, int64_t cd);
  int _columns_for_moves() const;
  static constexpr int MOVE_GAP = 12;
  static constexpr int MOVE_PAD = 56;
  void _on_move(const rules::Move& m);
  void _do_move(const rules::Move& m, std::function<void()> done = {});
  void _toggle_auto();
  void _on_flee();
  void _on_meditate();
  void _finish(bool won);
  // Redraws the bars, numbers and status chips, then runs the near-death check.
  void _update_bars();
  void refresh_status_row(int who);
  void add_log(const std::string& line);
  // A floating number over a fighter's HP bar (rules::PLAYER or a foe's index); none without a bar.
  kit::FxText* _float_damage(int who, int64_t amount, bool crit, bool heavy = false);
  kit::FxText* _float_heal(int who, int64_t amount);
  kit::FxItem* _move_burst(const QString& label);
  void _check_dying() { _fight.check_dying(); }

 private:
  struct FoeView {
    QPointer<kit::BarValue> hp_bar, speed_bar;
    QPointer<kit::Label> hp_text;
    QPointer<QWidget> chips;
    QString chip_sig;
  };

  // ---- fight events ----
  void log(const std::string& line) override;
  void bars() override;
  void speed() override;
  void floated(int who, int64_t amount, rules::FloatKind kind) override;
  void burst(const std::string& label) override;
  void sfx(std::string_view id) override;
  void actions() override;
  void dying() override;
  void handed_off(rules::HandOff outcome) override;

  void _clear();
  void _redraw_bars();
  QWidget* _build_foes();
  QWidget* _build_speed();
  QWidget* _build_log();
  QWidget* _build_player();
  QWidget* _build_buttons();
  void _on_frame(double dt);
  void _hold_clock();
  kit::BarValue* _hp_bar_of(int who) const;
  void _chips(QWidget* row, QString& sig, const rules::Fighter& f);
  void _scroll_log_later();

  rules::GameFightRules _rules;
  util::Rng _look_rng;
  rules::RngDice _dice;
  rules::Fight _fight;
  bool _holding = false;
  int _log_token = 0;
  QStringList _log_lines;

  std::vector<FoeView> _foes;
  FoeView _me;
  QPointer<kit::BarValue> _mp_bar;
  QPointer<QWidget> _player_card;
  QPointer<kit::Label> _mp_text;
  QPointer<kit::Label> _log;
  QPointer<QScrollArea> _log_scroll;
  QPointer<QWidget> _moves_box;
  QGridLayout* _moves_grid = nullptr;
  // Columns of the move grid, chosen once a fight so that every move's longest caption fits.
  int _move_cols = 0;
  std::vector<QPointer<kit::Button>> _move_btns;
  QPointer<kit::Button> _auto_btn, _flee_btn, _med_btn;
};

}  // namespace yc
