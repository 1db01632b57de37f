// The player's actions, one call each, and their upkeep, run once in `_after`; the outermost
// action emits the one `changed` as it ends.
#include "game/game_state_actions.h"

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_combat.h"
#include "game/game_state_events.h"
#include "game/game_state_quests.h"
#include "game/game_state_story.h"
#include "game/game_state_travel.h"
#include "util/fmt.h"

namespace yc::topic {
using util::get_str;

namespace {

// The guide's row (by id) each action completes; with a target, only there.
struct GuideTrigger {
  std::string_view trigger, target, row;
};
// An empty target matches any target. The row must also be the guide's current one, so a fight won
// while the guide stands at "nav" moves nothing.
constexpr GuideTrigger GUIDE_TRIGGERS[] = {
    {"tab", "main", "nav"}, {"event_left", "", "event"}, {"fight_won", "", "combat"}, {"tab", "martial", "martial"}};

}  // namespace

// The report borrows the text of `tab`, which must outlive the `_after` call. The title and an
// empty tab give an empty report, which earns no credit and no guide step.
Actions::Report Actions::_tab_report(std::string_view tab) {
  if (tab.empty() || tab == "title") return {};
  return {"tab", tab, "tab"};
}

// An inner action takes the depth from 2 to 1 and leaves the mark standing; the outer one reaches
// 0 and emits. The mark is cleared before the signal, so it cannot carry over into an action that
// a listener starts.
Actions::ActionScope::~ActionScope() {
  if (--a._act_depth > 0 || !a._act_changed) return;
  a._act_changed = false;
  a._act_emitting = true;
  Q_EMIT a._game.changed();
  a._act_emitting = false;
}

// Emissions by `ActionScope` are passed over because `_after` has already ticked the quests; a
// `changed` raised outside an action gets its tick here.
QMetaObject::Connection Actions::wire_quest_upkeep(QObject* ctx) {
  return QObject::connect(&_game, &GameState::changed, ctx ? ctx : &_game, [this] {
    if (!_act_emitting) _game.quests().quest_tick();
  });
}

// An empty view means there is no step to complete: no run, tutorial done, or a step outside the
// table. Otherwise the view points into the catalogue's own string.
std::string_view Actions::_guide_row() const {
  if (!has_run() || _game.tutorial_done()) return {};
  const Json& rows = _data.table("TUTORIAL");
  const int64_t step = _game.tutorial_current();
  if (step < 0 || step >= static_cast<int64_t>(rows.size())) return {};
  const Json& id = util::at(rows[static_cast<size_t>(step)], "id");
  return id.is_string() ? std::string_view(id.get_ref<const std::string&>()) : std::string_view();
}

// Stops at the first match, so one report advances the guide by at most one step.
void Actions::_guide_step(std::string_view trigger, std::string_view target) {
  const std::string_view row = _guide_row();
  for (const GuideTrigger& t : GUIDE_TRIGGERS)
    if (trigger == t.trigger && (t.target.empty() || t.target == target) && row == t.row) {
      _game.advance_tutorial();
      return;
    }
}

// Credits and guide steps take effect at once, even in a nested action, while the ending check and
// save tag wait for the outermost. A later non-empty tag replaces an earlier one. The tag is kept
// as a bare pointer, so pass a string literal, never null.
void Actions::_after(std::initializer_list<Report> reports, bool ending, const char* save_tag) {
  for (const Report& r : reports) {
    if (!r.kind.empty()) _game.quests()._quest_credit(r.kind, r.target);
    if (!r.guide.empty()) _guide_step(r.guide, r.target);
  }
  _act_ending = _act_ending || ending;
  if (*save_tag) _act_save_tag = save_tag;
  if (_act_depth > 1) return;
  // The quests move first, so that the ending check and the autosave both see their result.
  _game.quests()._quest_tick_now();
  if (_act_ending) _game.check_ending();
  _act_ending = false;
  const char* tag = _act_save_tag;
  _act_save_tag = "";
  if (*tag) _game.autosave(tag);
}

// `explore` reports itself; its tick waits for the upkeep.
OpResult Actions::explore_here() {
  ActionScope scope(*this);
  const OpResult r = _game.travel().explore();
  const Json& ev = util::at(r, "event");
  if (ev.is_object() && !ev.empty()) _game.events().open_event(ev);
  _after({});
  return r;
}

OpResult Actions::take_option(const Json& ev, size_t index) {
  ActionScope scope(*this);
  OpResult r = _game.events().choose_option(ev, index);
  _after({});
  // Chosen once the quests have moved on what the option set.
  if (op_succeeded(r) && get_str(r, "combat").empty()) r["next"] = _game.events().next_beat(ev);
  return r;
}

// `last` is a copy because the report holds only views, and the upkeep may change `state` while
// they are in use. With an empty `tab` both outcome marks stay false.
Outcome Actions::leave_event(const std::string& tab, bool done) {
  ActionScope scope(*this);
  _game.resolve_downed();
  const std::string last = get_str(state(), "last_event");
  _after({_tab_report(tab), {"event", last, "event_left"}}, done);
  return {!tab.empty(), !tab.empty()};
}

// The ending is looked at again once the quests have moved on the victory.
void Actions::fight_won(const Json& ctx) {
  ActionScope scope(*this);
  _game.combat().on_combat_win(ctx);
  _after({}, true);
}

// An ended run returns before the scope opens, so it gets no upkeep and no save. `settle_defeat`
// runs only for a lost fight.
Outcome Actions::close_fight(bool won, const Json& ctx, const std::string& tab) {
  if (util::get_bool(state(), "ended")) return {};
  ActionScope scope(*this);
  if (!won && _game.combat().settle_defeat(ctx) == Combat::Defeat::trial_failed) {
    // The player stays where they are, and no remembered overlay comes back.
    toast("心魔未破，气血折损，可再试。", "error");
    _after({_tab_report(tab)}, false, "破境未成");
    return {true, false, true};
  }
  if (!won) toast("力竭败走，气血大损。", "error");
  // The win is reported before the tab, so it can complete "combat" and the tab can then complete
  // the row that follows.
  _after({{"", "", won ? "fight_won" : ""}, _tab_report(tab)}, false, "战斗结束");
  return {true, true, !won};
}

Outcome Actions::fled(const std::string& tab) {
  if (util::get_bool(state(), "ended")) return {};
  ActionScope scope(*this);
  // Charged before the upkeep, so the autosave already contains the cost.
  _game.on_flee_cost();
  _after({_tab_report(tab)}, false, "退走");
  return {true, true};
}

void Actions::fight_dropped() {
  ActionScope scope(*this);
  _after({}, false, "战斗异常退出");
}

void Actions::entered(std::string_view kind, std::string_view id) {
  ActionScope scope(*this);
  _after({kind == "tab" ? _tab_report(id) : Report{kind, id, ""}});
}

void Actions::talk_to(const Json& npc, const std::string& first) {
  const std::string id = get_str(npc, "id");
  if (id.empty()) return;
  ActionScope scope(*this);
  _after({{"talk", id, ""}});
  const std::string name = get_str(npc, "name"), title = get_str(npc, "title");
  // Without a name the id stands in; without a title the line opens with 江湖中人. Still inside the
  // scope, so a change raised here joins the action's single signal.
  _game.story().chron_add("meet", name.empty() ? id : name,
                          util::fmt("%s。%s", title.empty() ? "江湖中人" : title, first));
}

void Actions::guide_home() {
  // Evaluation order matters: an event is tried only on the guide's "event" row, and the step is
  // passed only when none opened.
  if (_guide_row() == "event" && !_game.events().try_auto_event(get_str(state(), "pos"))) _game.advance_tutorial();
}

}  // namespace yc::topic
