// Endings: turning a region's outcome flag into the ending shown once per run, continuing the
// run afterwards with a pointer to the next story, and the new game plus that inherits part of
// the previous run.
#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_save.h"
#include "game/game_state_story.h"
#include "game/profile.h"
#include "rules/conditions.h"
#include "rules/endings.h"
#include "rules/labels.h"
#include "rules/run.h"
#include "util/fmt.h"
#include "util/log.h"
#include "util/text.h"

namespace yc {
using util::fmt;
using util::get_int;
using util::get_map;
using util::get_str;

namespace {
// Shared by the choice of ending and the hint for the next story, so both judge this flag the same
// way.
bool aman_together(const GameState& gs) { return rules::flag_text(gs.flag("s_aman_way")) == "together"; }
}  // namespace

// Shows at most one ending per call, the first in table order that is due. While "ended" is set
// nothing more is shown; after `continue_after_ending` clears it, a later call can reach another
// region's outcome.
void GameState::check_ending() {
  if (!has_run() || util::get_bool(state, "ended")) return;
  for (const rules::OutcomeFlag& of : rules::OUTCOME_FLAGS) {
    // A null value means the region has no outcome yet; a true shown flag means its ending was
    // already given in this run.
    const Json value = flag(of.flag);
    if (value.is_null() || util::as_bool(flag(of.shown))) continue;
    const std::string id =
        rules::ending_for(of.flag, rules::flag_text(value), _story->world("demon"), aman_together(*this));
    const Json& row = _data.ending(id);
    if (row.empty()) {
      // The insert succeeds only the first time an id is met, so repeated checks log it once. The
      // shown flag stays unset, so the outcome remains due, and the loop goes on to other regions.
      if (_ending_warned.insert(id).second)
        util::log_line(fmt("[ENDING] 结局「%s」不在结局表里，暂不展示（%s = %s）", id, of.flag,
                           rules::flag_text(value)));
      continue;
    }
    // The marks are set before the save and the signal, so both the saved run and the listeners
    // find the run already ended.
    rules::obj_member(state, "flags")[std::string(of.shown)] = true;
    state["ended"] = true;
    state["ending_id"] = id;
    if (_ports.profile) _ports.profile->unlock_ending(id);
    std::string text = get_str(row, "text");
    if (text.empty()) text = get_str(row, "desc");
    _story->chron_add("ending", rules::name_or_id(row, id), util::cp_slice(text, 0, 80));
    achv_check();
    save();
    Q_EMIT ending_reached(row);
    return;
  }
}

void GameState::continue_after_ending() {
  if (!has_run() || !util::get_bool(state, "ended")) return;
  // The shown flag is left in place, which keeps the same ending from coming back at the next
  // check.
  state["ended"] = false;
  state["ending_id"] = "";
  add_log("—— 这一章到此。你收拾行装，江湖仍在脚下。");
  const std::string hint = ending_next_hint();
  if (!hint.empty()) add_log(hint);
  save();
  _changed();
}

std::string GameState::ending_next_hint() const {
  rules::ShownRegions shown;
  shown.q = util::as_bool(flag("_end_q_shown"));
  shown.j = util::as_bool(flag("_end_j_shown"));
  shown.l = util::as_bool(flag("_end_l_shown"));
  shown.s = util::as_bool(flag("_end_s_shown"));
  return rules::next_story_hint(shown, aman_together(*this));
}

// Tries the main save, then the backup; a file that reads empty or does not migrate to a filled
// object is passed over. With neither usable the answer is an empty object, and nothing is
// inherited.
Json GameState::_stored_run() {
  for (const char* name : {SAVE_PATH, SAVE_BAK}) {
    Json doc = _save->_read_save_file(topic::Save::save_file(name));
    if (doc.empty()) continue;
    Json run = _save->migrate(doc);
    if (run.is_object() && !run.empty()) return run;
  }
  return Json::object();
}

void GameState::new_game_plus(const std::string& pname, const std::string& origin) {
  // This local shares its name with the namespace, yet `rules::` below still finds the namespace,
  // because lookup before `::` ignores variables.
  const Json& rules = _data.table("NGPLUS");
  // Copied by value, and the arts are picked from it before `new_game` starts another run in
  // `state`.
  const Json previous = has_run() ? state : _stored_run();
  const auto kept = rules::inherited_arts(get_map(previous, "arts"), _data, get_int(rules, "arts_max", 3));

  if (_ports.profile) _ports.profile->ngplus_enter();
  new_game(pname, origin);

  Json arts = Json::object();
  std::vector<std::string> names;
  for (const auto& [id, progress] : kept) {
    arts[id] = progress;
    names.push_back(rules::name_or_id(_data.art(id), id));
  }
  // Replaces the whole map, so arts given by `new_game` itself do not remain beside the inherited
  // ones.
  state["arts"] = std::move(arts);
  const int64_t money = get_int(rules, "money", 200);
  add_money(money);
  // An entry is an id with an optional count: ["x", 3] gives three, ["x"] gives one.
  for (const Json& it : util::get_list(rules, "items"))
    if (it.is_array() && !it.empty()) add_item(util::to_text(it[0]), it.size() > 1 ? util::as_int(it[1]) : 1);
  add_log(fmt("新游戏+：你带着上一世的领悟重回青州（保留 %s、银两 +%d）。",
              names.empty() ? "无" : util::join(names, "、"), money));
  _toast("新游戏+ 已开局", "ok");
  save();
  _changed();
}

}  // namespace yc
