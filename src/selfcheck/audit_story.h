#pragma once
// What the story audits share: their throw-away runs, and the ending the rules engine decided
// while an audit made its calls, learnt as a player's screen learns it: from the
// `ending_reached` notification.
#include <QObject>

#include <string>

#include "game/game_state.h"
#include "util/json.h"

namespace yc::selfcheck {

// A fresh run of the hero with the origin "剑客", its tutorial ended at once.
inline void throwaway_run(GameState& game, const char* hero) {
  game.new_game(hero, "剑客");
  game.skip_tutorial();
}

inline bool run_ended(const GameState& game) { return util::get_bool(game.run_state(), "ended"); }

class EndingWatch {
 public:
  explicit EndingWatch(GameState& game)
      : _conn(QObject::connect(&game, &GameState::ending_reached,
                               [this](const Json& row) { _id = util::get_str(row, "id"); })) {}
  ~EndingWatch() { QObject::disconnect(_conn); }
  EndingWatch(const EndingWatch&) = delete;
  EndingWatch& operator=(const EndingWatch&) = delete;

  // The id of the ending reported since the last take, "" when none was; and forgets it.
  std::string take() {
    std::string id;
    id.swap(_id);
    return id;
  }

 private:
  std::string _id;
  QMetaObject::Connection _conn;
};

}  // namespace yc::selfcheck
