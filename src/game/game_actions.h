#pragma once
// What the view shows once a player action and its upkeep are done.
namespace yc {

struct Outcome {
  bool to_tab = false;      // show the tab the action was given
  bool restore = false;     // bring back the overlay the event or fight was opened over
  bool guard_taps = false;  // the next tap lands on nothing (after a lost fight)
};

}  // namespace yc
