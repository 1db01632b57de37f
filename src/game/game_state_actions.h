#pragma once
// The player's actions, one call each: the rules' part, then the upkeep once (`_after`); a nested
// action joins the outer one. The upkeep credits the quests with each report, takes the guide's
// step, ticks the quests, looks at the ending and autosaves; the outermost action emits the one
// `changed` as it ends.
#include <QMetaObject>
#include <QObject>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "game/game_actions.h"
#include "game/game_state_topic.h"

namespace yc::topic {

class Actions : public Topic {
  // The facade's `_changed` holds `changed` to one per action by these marks.
  friend class yc::GameState;

 public:
  Actions(GameState& game, Json& run) : Topic(game, run) {}

  // Explores here and opens the event found: `explore`'s answer.
  OpResult explore_here();
  // `choose_option`'s answer with the next beat as "next" (none when a fight follows).
  OpResult take_option(const Json& ev, size_t index);
  // The event overlay closed onto `tab` ("" for none); `done` after its last beat.
  Outcome leave_event(const std::string& tab, bool done);
  void fight_won(const Json& ctx);
  Outcome close_fight(bool won, const Json& ctx, const std::string& tab);
  Outcome fled(const std::string& tab);
  void fight_dropped();
  // The player came to a tab or overlay, or past a beat of the event `id` ("event").
  void entered(std::string_view kind, std::string_view id);
  void talk_to(const Json& npc, const std::string& first);
  // The guide's event step on the home tab: the place's first event, else the step passes.
  void guide_home();

  // Runs the quest upkeep after every `changed` that no action's upkeep has answered already,
  // for as long as `ctx` lives (the facade when none is given).
  QMetaObject::Connection wire_quest_upkeep(QObject* ctx = nullptr);
  // True while a player action runs; its upkeep comes once, as it ends.
  bool in_action() const { return _act_depth > 0; }

 private:
  // An action's upkeep: each report's credit (kind "" none) and the guide's step it completes
  // ("tab" for the tab `target`), then, outermost only, the tick, ending, autosave.
  struct Report {
    std::string_view kind;
    std::string_view target;
    std::string_view guide;
  };
  void _after(std::initializer_list<Report> reports, bool ending = false, const char* save_tag = "");
  static Report _tab_report(std::string_view tab);
  void _guide_step(std::string_view trigger, std::string_view target);
  std::string_view _guide_row() const;
  struct ActionScope {
    explicit ActionScope(Actions& a) : a(a) { ++a._act_depth; }
    ~ActionScope();
    Actions& a;
  };
  int _act_depth = 0;
  bool _act_changed = false;
  bool _act_ending = false;
  // The action's own `changed` is out: the quest upkeep wired to it has run.
  bool _act_emitting = false;
  const char* _act_save_tag = "";
};

}  // namespace yc::topic
