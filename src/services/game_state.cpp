/*
 * Starts a run, does the bookkeeping a started or loaded run needs, and keeps the run's log.
 * new_game fills `state` before on_session_start, since the bookkeeping there leaves early without
 * a run; the save comes after it so that the file holds its results. The constructor ties the
 * single-shot timer to flush_pending_autosave, which writes an autosave that was held back.
 */
#include "services/game_state.h"

#include "services/data.h"
#include "services/profile.h"
#include "util/clock.h"

namespace yc {
using util::get_map;
using util::get_str;

const std::map<std::string, int, std::less<>> GameState::COND_ARITY = {
    {"flag", 3},  {"flag_lt", 3}, {"not_flag", 3}, {"item", 3},  {"favor", 3}, {"money", 2}, {"level", 2},
    {"sect", 2},  {"weather", 2}, {"phase", 2},    {"term", 2},  {"node", 2},  {"plot", 2},  {"or", 2},
    {"not", 2}};

GameState::GameState(const Data& data, QObject* parent) : QObject(parent), _data(data) {
  const auto& clock = util::game_clock();
  _rng.seed_with(static_cast<uint64_t>(clock.unix_now()) * 1000003ULL ^ static_cast<uint64_t>(clock.mono_ms()));
  data_warnings = report_content(_data);
  _autosave_timer.setSingleShot(true);
  connect(&_autosave_timer, &QTimer::timeout, this, &GameState::flush_pending_autosave);
}

GameState::~GameState() = default;

void GameState::_toast(std::string_view text, std::string_view kind) {
  Q_EMIT toast(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
               QString::fromUtf8(kind.data(), static_cast<qsizetype>(kind.size())));
}

const Json& GameState::_ap_rules() const { return _data.table("AP"); }

void GameState::new_game(const std::string& pname, const std::string& origin) {
  state = _new_run(pname, origin);
  started = true;
  on_session_start();
  add_log("你踏入青州城。江湖的风，已经吹到你的衣角。");
  quest_tick();
  save();
  Q_EMIT changed();
}

void GameState::on_session_start() {
  if (has_run() && pet_owned()) {
    const int64_t today = util::game_clock().unix_now() / 86400;
    const int64_t last = util::get_int(get_map(state, "pet"), "last_day", 0);
    // Days are whole UTC days, and a last_day of 0 means none was recorded, so nothing is taken.
    // From day 20000 to day 20003 pet_decay gets 3; a clock set back takes nothing.
    if (last > 0 && today > last) pet_decay(today - last);
    state["pet"]["last_day"] = today;
  }
  if (!has_run()) return;
  if (_profile) _profile->idle_tick();
  refresh_ap();
  daily_ensure();
  achv_check();
  // A copy of the standings as the session begins, so later changes to `world` leave it as it was.
  state["world_base"] = get_map(state, "world");
  Json entered = Json::object();
  entered[node_region(get_str(state, "pos"))] = true;
  state["entered"] = std::move(entered);
}

std::string GameState::node_region(std::string_view node_id) const {
  std::string region = get_str(_data.node(node_id), "region");
  return region.empty() ? std::string("青州") : region;
}

void GameState::add_log(const std::string& line) {
  if (!has_run()) return;
  if (!util::at(state, "log").is_array()) state["log"] = Json::array();
  Json& log = state["log"];
  log.push_back(line);
  // With 121 lines the erased range ends one past the first, so just the oldest line goes.
  if (log.size() > static_cast<size_t>(LOG_CAP)) log.erase(log.begin(), log.end() - LOG_CAP);
  Q_EMIT log_added(QString::fromStdString(line));
}

}  // namespace yc
