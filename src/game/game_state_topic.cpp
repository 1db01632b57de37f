/*
 * Gives the topics their shared way back to the facade: notifications, the rules context and the
 * passives are forwarded to it, so topics keep no copies of their own. Two helpers add a sequence
 * of steps, one closing a finished action and one paying a cost in money and material.
 */
#include "game/game_state_topic.h"

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_actions.h"
#include "rules/labels.h"
#include "rules/run.h"
#include "util/fmt.h"

namespace yc::topic {
using util::fmt;
using util::get_int;
using util::get_str;

// Only references are kept, so the facade and its run must outlive the topic, and game.data() must
// be usable by now.
Topic::Topic(GameState& game, Json& run) : _game(game), _data(game.data()), _run(run) {}

void Topic::toast(std::string_view text, std::string_view kind) { _game._toast(text, kind); }

void Topic::changed() { _game._changed(); }

bool Topic::in_action() const { return _game.actions().in_action(); }

rules::Run Topic::rules_run() { return _game._rules(); }

rules::PassiveSources Topic::passive_sources() const { return _game._passive_sources(); }

// The save comes last, so it includes whatever the achievement check changed.
void Topic::side_done(const std::string& line, const std::string& toast_text, bool achievements) {
  _game.add_log(line);
  toast(toast_text, "ok");
  changed();
  if (achievements) _game.achv_check();
  _game.save();
}

// Both stocks are checked before either is touched, so a refusal costs nothing. For a price of 20
// and 3 of a material, having 20 money but 2 pieces leaves both as they were.
OpResult Topic::pay_cost(const Json& cost) {
  const int64_t price = get_int(cost, "money");
  const std::string mat = get_str(cost, "mat");
  const int64_t n = get_int(cost, "n");
  if (_game.player_money() < price) return op_refuse("银两不足", fmt("需要 %d 两", price));
  if (_game.count_item(mat) < n)
    return op_refuse("材料不足", fmt("需要「%s」×%d", rules::name_or_id(_data.item(mat), mat), n));
  _game.add_money(-price);
  _game.add_item(mat, -n);
  return Json::object();
}

}  // namespace yc::topic
