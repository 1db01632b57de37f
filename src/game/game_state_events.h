#pragma once
// Story events: which may fire now and in what order, the one handed over on arrival and after
// a choice, opening it, and the player's choice of an option. The event opened last is the run's
// `last_event`; the events played today are this process's own memory (not saved).
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "game/game_state_topic.h"

namespace yc::topic {

class Events : public Topic {
 public:
  Events(GameState& game, Json& run) : Topic(game, run) {}

  bool event_ok(const Json& ev) const;
  // Whether the event was opened today: it is not handed over again the same day.
  bool opened_today(const Json& ev) const;
  // The events of a place that may fire now, chance events rolled (half as likely again when
  // exploring), fixed events first, each group in table order.
  Json eligible_events(std::string_view node_id, bool exploring = false);
  // The event that follows `ev` at its place once an option is taken (none after a scene at home).
  Json next_beat(const Json& ev);
  void open_event(const Json& ev);
  bool try_auto_event(std::string_view node_id);
  // Whether an option of an event can be taken now, and why not: its condition, then the price
  // of a fight it asks for against the points in hand. A query: it changes nothing.
  struct OptionGate {
    bool ok = true;
    std::string note;    // what the overlay writes after a shut option's text
    std::string reason;  // the refusal of taking it anyway
    std::string hint;    // what the player can do about it, "" when nothing
  };
  OptionGate option_gate(const Json& option) const;
  // The player takes an option of an open event: refused as `option_gate` refuses it (nothing
  // is applied then); otherwise counts the choice, applies the effects, records the choice in
  // the chronicle, carries out a move or a walk back, and answers the effect result with `ok`.
  OpResult choose_option(const Json& ev, size_t index);
  // Pays and starts the fight that a chosen option's result asks for.
  OpResult start_choice_fight(const Json& result);
  // At a run's start or load: no event was played yet.
  void on_session_start() { _played_today.clear(); }

 private:
  // Events opened on the day `_played_day`: none of them comes back as a follow-on beat.
  std::set<std::string> _played_today;
  int64_t _played_day = 0;
};

}  // namespace yc::topic
