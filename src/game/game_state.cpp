/*
 * Builds the rules engine and ties its topics together: they share the one `state` document, and
 * the rules report back through callbacks filled in by the constructor. A run begins in
 * `new_game`, which replaces `state`, does the session bookkeeping, ticks the quests once, saves
 * and then announces the change. Change notices go through `_changed`, which emits at once or
 * leaves a mark for the running action to emit as it ends. The other methods mostly forward to a
 * topic or read the place and flags out of `state`.
 */
#include "game/game_state.h"

#include "game/game_state_actions.h"
#include "game/game_state_arts.h"
#include "game/game_state_codex.h"
#include "game/game_state_combat.h"
#include "game/game_state_companions.h"
#include "game/game_state_daily.h"
#include "game/game_state_events.h"
#include "game/game_state_growth.h"
#include "game/game_state_hints.h"
#include "game/game_state_home.h"
#include "game/game_state_items.h"
#include "game/game_state_pet.h"
#include "game/game_state_quests.h"
#include "game/game_state_save.h"
#include "game/game_state_sects.h"
#include "game/game_state_story.h"
#include "game/game_state_travel.h"
#include "game/game_state_trials.h"

#include "catalogue/data.h"
#include "game/profile.h"
#include "rules/conditions.h"
#include "util/clock.h"

namespace yc {
using util::get_map;
using util::get_str;

// Members are built in the order the header declares them, so `state` and `_data` exist before a
// topic receives them, while `_rng`, `_notify` and `_seams` do not yet. A topic's constructor must
// therefore not draw, notify or use a seam.
GameState::GameState(const Data& data, QObject* parent)
    : QObject(parent),
      _data(data),
      _pet(std::make_unique<topic::Pet>(*this, state)),
      _travel(std::make_unique<topic::Travel>(*this, state)),
      _home(std::make_unique<topic::Home>(*this, state)),
      _items(std::make_unique<topic::Items>(*this, state)),
      _daily(std::make_unique<topic::Daily>(*this, state)),
      _trials(std::make_unique<topic::Trials>(*this, state)),
      _sects(std::make_unique<topic::Sects>(*this, state)),
      _companions(std::make_unique<topic::Companions>(*this, state)),
      _hints(std::make_unique<topic::Hints>(*this, state)),
      _quests(std::make_unique<topic::Quests>(*this, state)),
      _events(std::make_unique<topic::Events>(*this, state)),
      _story(std::make_unique<topic::Story>(*this, state)),
      _codex(std::make_unique<topic::Codex>(*this, state)),
      _combat(std::make_unique<topic::Combat>(*this, state)),
      _growth(std::make_unique<topic::Growth>(*this, state)),
      _arts(std::make_unique<topic::Arts>(*this, state)),
      _save(std::make_unique<topic::Save>(*this, state)),
      _actions(std::make_unique<topic::Actions>(*this, state)) {
  const auto& clock = util::game_clock();
  // The product is taken before the xor: 2 seconds and 5 milliseconds give 2000006 ^ 5 = 2000003.
  // Unsigned arithmetic lets a large product wrap instead of overflowing.
  _rng.seed_with(static_cast<uint64_t>(clock.unix_now()) * 1000003ULL ^ static_cast<uint64_t>(clock.mono_ms()));
  _data_warnings = report_content(_data);

  _notify.changed = [this] { _changed(); };
  _notify.toast = [this](const std::string& text, const std::string& kind) { _toast(text, kind); };
  _notify.leveled_up = [this](int64_t lv) { Q_EMIT leveled_up(static_cast<int>(lv)); };
  _notify.realm_broken = [this](const std::string& name) { Q_EMIT realm_broken(QString::fromStdString(name)); };
  _notify.ap_changed = [this](int64_t d_ap, int64_t d_res) {
    Q_EMIT ap_changed(static_cast<int>(d_ap), static_cast<int>(d_res));
  };
  _notify.log_added = [this](const std::string& line) { Q_EMIT log_added(QString::fromStdString(line)); };
  _notify.autosave = [this](const std::string& tag) { autosave(tag); };
  _notify.save = [this] { save(); };
  _seams.home_bonus = [this](std::string_view kind) { return _home->home_bonus(kind); };
  _seams.passive_sources = [this] { return _passive_sources(); };
  _seams.start_combat = [this](const Json& enemies, const Json& ctx) { start_combat(enemies, ctx); };
}

// Defaulted here, where the topic headers are included, because `unique_ptr` needs the complete
// types to delete them and the class header only forward-declares them.
GameState::~GameState() = default;

// Several changes inside an action leave a single mark, which the outermost `ActionScope` turns
// into one signal. Emitting directly there would show listeners a half-finished action.
void GameState::_changed() {
  if (_actions->in_action())
    _actions->_act_changed = true;
  else
    Q_EMIT changed();
}

// The length is passed along because a `string_view` need not end in a null character.
void GameState::_toast(std::string_view text, std::string_view kind) {
  Q_EMIT toast(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
               QString::fromUtf8(kind.data(), static_cast<qsizetype>(kind.size())));
}

const Json& GameState::_ap_rules() const { return _data.table("AP"); }

// The run is replaced first because each later step reads it, and `changed` comes last so that
// listeners see it complete. The answer of `save` is not used: a failed write leaves the run
// playable in memory.
void GameState::new_game(const std::string& pname, const std::string& origin) {
  state = _new_run(pname, origin);
  _save->started = true;
  on_session_start();
  add_log("你踏入青州城。江湖的风，已经吹到你的衣角。");
  // The full save below writes what the upkeep's own autosaves would.
  _save->_autosave_held = true;
  _quests->quest_tick();
  _save->_autosave_held = false;
  save();
  _changed();
}

void GameState::on_session_start() {
  _pet->on_session_start();
  _events->on_session_start();
  // The pet and event topics are told of the session even without a run; everything below reads or
  // writes one.
  if (!has_run()) return;
  if (_ports.profile) _ports.profile->idle_tick();
  refresh_ap();
  _daily->daily_ensure();
  _daily->achv_check();
  // Taken after the points and daily upkeep, so what those steps changed in `world` already
  // belongs to the base line.
  state["world_base"] = get_map(state, "world");
  // Starts again with just the current region: a run loaded in 江南 holds {"江南": true}, whatever it
  // had entered before.
  Json entered = Json::object();
  entered[node_region(get_str(state, "pos"))] = true;
  state["entered"] = std::move(entered);
}

void GameState::track(std::string_view kind, int64_t n) { _daily->track(kind, n); }

void GameState::achv_check() { _daily->achv_check(); }

void GameState::start_combat(const Json& enemies, const Json& ctx) { _combat->start_combat(enemies, ctx); }

std::string GameState::node_region(std::string_view node_id) const { return rules::node_region(_data, node_id); }

bool GameState::in_jiang() const { return has_run() && node_region(get_str(state, "pos")) == "江南"; }

// Counts which keys are present, not their values or order: `j1_done` and `j3_done` alone give 2.
// The range is 0 to 5.
int64_t GameState::jiang_stage() const {
  const Json& flags = get_map(state, "flags");
  int64_t n = 0;
  for (const char* f : {"j1_done", "j2_done", "j3_done", "j4_done", "j_end"})
    if (flags.contains(f)) ++n;
  return n;
}

}  // namespace yc
