// Moving over the map one road at a time, exploring the place where the player stands, and
// resting. Each act costs action points; a journey also pays the ferry, plays the arrival
// checks, opens the place's due event or rolls a road event (fog, the mountain road, the frontier's
// roads), and otherwise says why all is quiet.
#include "game/game_state_travel.h"
#include "game/game_state_events.h"
#include "game/game_state_story.h"

#include <algorithm>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_companions.h"
#include "game/game_state_hints.h"
#include "game/game_state_home.h"
#include "game/game_state_pet.h"
#include "game/game_state_quests.h"
#include "rules/labels.h"
#include "rules/run.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::topic {
using util::fmt;
using util::get_int;
using util::get_map;
using util::get_str;

namespace {
// Charged on any journey that starts or ends at the ferry, and once only, since water_fare joins
// the two cases with an "or".
constexpr int64_t FERRY_FARE = 5;
constexpr const char* FERRY = "ferry";
constexpr const char* FOG_EVENT = "r4_fog_lost";
constexpr const char* AMBUSH_EVENT = "r1_road_ambush";
constexpr const char* AMBUSH_ROAD = "road";
constexpr double FOG_ODDS = 0.5;
constexpr double AMBUSH_ODDS = 0.4;
// Journeys between two places of the frontier sometimes meet one of its road events; each is
// played once, the first of them still open in this order.
constexpr const char* FRONTIER = "塞北";
constexpr const char* FRONTIER_ROAD_EVENTS[] = {"sbr1_wind", "sbr5_sandstorm", "sbr6_caravan"};
constexpr double FRONTIER_ROAD_ODDS = 0.35;
}  // namespace

// Roads run both ways, so a row matches in either order. The result refers into the table, or to
// the shared empty map when no road joins the two places.
const Json& Travel::edge_between(std::string_view a, std::string_view b) const {
  for (const Json& e : _data.table("EDGES")) {
    const std::string ea = get_str(e, "a"), eb = get_str(e, "b");
    if ((ea == a && eb == b) || (ea == b && eb == a)) return e;
  }
  return util::empty_map();
}

int64_t Travel::travel_cost(std::string_view dest) const { return _travel_cost_base(dest); }

// Returns -1 when there is no road or its secret is still unknown, otherwise at least 1. A price
// of 3 with savings of 1 and 2 would come to 0 and is raised to 1, so no journey is free.
int64_t Travel::_travel_cost_base(std::string_view dest) const {
  const std::string pos = get_str(state(), "pos");
  const Json& road = edge_between(pos, dest);
  if (road.empty()) return -1;
  const std::string key = get_str(road, "hidden");
  // A hidden road names a key, and it opens once that key is true in the run's map_secrets.
  if (!key.empty() && !util::get_bool(get_map(state(), "map_secrets"), key)) return -1;
  const int64_t base = _game.ap_price(_game.node_region(pos) != _game.node_region(dest) ? "travel_far" : "travel_near");
  return std::max<int64_t>(1, base - _game.home().home_travel_save() - _game.companions().companion_travel_save());
}

int64_t Travel::water_fare(std::string_view dest) const {
  return (get_str(state(), "pos") == FERRY || dest == FERRY) ? FERRY_FARE : 0;
}

// Asks the same questions about road, points and fare as travel() but changes nothing and gives no
// reason.
bool Travel::can_travel(std::string_view dest) const {
  if (!has_run() || dest == get_str(state(), "pos")) return false;
  const int64_t cost = travel_cost(dest);
  if (cost <= 0 || !_game.ap_ok(cost)) return false;
  return _game.player_money() >= water_fare(dest);
}

// Points and fare are both checked before either is spent, so a refused journey costs nothing. The
// returned event is a road event for the caller to open, or empty when there is none or when an
// event of the place has already been opened.
OpResult Travel::travel(std::string_view dest_id) {
  if (!has_run()) return op_refuse("尚未开局");
  const std::string dest(dest_id);
  _game.resolve_downed();
  const int64_t cost = travel_cost(dest);
  if (cost < 0) return op_refuse("路径未通");
  if (!_game.ap_ok(cost)) return op_refuse("行动力不足", _game.ap_hint());
  const int64_t fare = water_fare(dest);
  if (_game.player_money() < fare) return op_refuse(fmt("雇船的银两不够（需 %d 文）", fare));

  if (fare > 0) {
    _game.add_money(-fare);
    _game.add_log(fmt("你在渡口雇了条小船，船资 %d 文。", fare));
  }
  // Remembered before the position is overwritten, because the road event below needs both ends of
  // the journey.
  _origin = get_str(state(), "pos");
  _game.spend_ap(cost);
  state()["pos"] = dest;
  rules::obj_member(state(), "explored")[dest] = true;
  _game.track("travel");
  _game.add_log(fmt("你动身前往%s。", rules::name_or_id(_data.node(dest), dest)));
  _game.pet().pet_travel();

  // These checks run after the position, the explored mark and the tracking are written, so they
  // judge the run as it stands on arrival.
  _game.story().echoes_check();
  _game.story().bonds_check();
  _game.story().case_check();
  changed();
  _game.quests().quest_check("arrive", dest);
  // Saved before events and hints are tried, so the hint lines logged below come after this save.
  _game.autosave(fmt("抵达%s", dest));

  // Whatever else happens here, a region whose story waits on a step elsewhere says so.
  const std::string opening = opening_hint(dest);
  if (!opening.empty()) _game.add_log(opening);
  if (_game.events().try_auto_event(dest)) return op_ok({{"event", Json::object()}});
  if (const Json& ev = _road_event(_origin, dest); !ev.empty()) return op_ok({{"event", ev}});
  // The idle hint is left out when the opening hint has been logged, so the player gets at most
  // one explanation.
  const std::string hint = opening.empty() ? idle_hint(dest) : std::string();
  if (!hint.empty()) _game.add_log(hint);
  return op_ok({{"event", Json::object()}});
}

// Tries fog, then the mountain road, then the frontier. In fog on the way to "road", fog comes up
// with 0.5, the ambush with 0.5 × 0.4 = 0.2, and neither with 0.3.
const Json& Travel::_road_event(std::string_view from, std::string_view dest) {
  const char* fixed = nullptr;
  // The roll is made only in fog, and a failed roll still lets the ambush have its chance.
  if (get_str(state(), "weather") == "fog" && _game.rng().randf() < FOG_ODDS)
    fixed = FOG_EVENT;
  else if (dest == AMBUSH_ROAD && _game.rng().randf() < AMBUSH_ODDS)
    fixed = AMBUSH_EVENT;
  if (fixed) {
    const Json& ev = _data.event(fixed);
    // Once a fixed event has been picked the search ends here: if event_ok refuses it, the journey
    // has no road event and the frontier list is not tried.
    return _game.events().event_ok(ev) ? ev : util::empty_map();
  }
  // Both ends must lie in the frontier, so entering or leaving it never draws from this list.
  if (_game.node_region(from) != FRONTIER || _game.node_region(dest) != FRONTIER) return util::empty_map();
  if (!(_game.rng().randf() < FRONTIER_ROAD_ODDS)) return util::empty_map();
  for (const char* id : FRONTIER_ROAD_EVENTS)
    if (const Json& ev = _data.event(id); _game.events().event_ok(ev)) return ev;
  return util::empty_map();
}

int64_t Travel::node_probed(std::string_view node_id) const {
  return get_int(get_map(state(), "probe_count"), node_id);
}

// Makes the same choice as explore(), so the price shown is the price paid: a count of 0 is a new
// place, and anything above it is a repeat.
int64_t Travel::explore_cost() const {
  return _game.ap_price(node_probed(get_str(state(), "pos")) > 0 ? "explore_again" : "explore_new");
}

OpResult Travel::explore() {
  if (!has_run()) return op_refuse("尚未开局");
  _game.resolve_downed();
  const std::string pos = get_str(state(), "pos");
  // Chosen before the count goes up below; read afterwards, even a first visit would be charged as
  // a repeat.
  const char* action = node_probed(pos) > 0 ? "explore_again" : "explore_new";
  if (!_game.ap_can(action)) return op_refuse("行动力不足", _game.ap_hint());
  _game.ap_pay(action);
  _game.pet().pet_travel();
  rules::obj_member(state(), "probe_count")[pos] = util::sat_add(node_probed(pos), 1);
  _game.track("explore");
  changed();
  _game.quests().quest_check("explore", pos);

  // Looked up after the quest check, so the list reflects whatever that check changed in the run.
  const Json found = _game.events().eligible_events(pos, true);
  if (found.empty()) {
    _game.add_log(fmt("你在%s四处转了转，并无异闻。", rules::name_or_id(_data.node(pos), pos)));
    return op_ok({{"event", Json::object()}});
  }
  for (const Json& ev : found) {
    // Passes over events opened today, unless they carry a "chance" field; those may come up again
    // the same day. The first event left in list order is taken.
    if (util::at(ev, "chance").is_null() && _game.events().opened_today(ev)) continue;
    return op_ok({{"event", ev}});
  }
  // Reached only when every candidate has no chance field and was opened today; one of them is
  // then repeated at random. The list is not empty here, so the index is valid.
  return op_ok({{"event", found[_game.rng().below(static_cast<uint32_t>(found.size()))]}});
}

// Gives up silently when there is no run or the points are short, so a caller that owes the player
// a reason must ask ap_can first, as inn_stay does.
void Travel::rest() {
  if (!has_run()) return;
  _game.resolve_downed();
  if (!_game.ap_can("rest")) return;
  _game.ap_pay("rest");
  _game.track("rest");
  _game.heal_pct(30);
  _game.add_log("你寻了处背风处打坐，略作调息。");
  changed();
}

// Falls back to meditating when a rest cannot be paid for. "waited" is set only if that succeeds,
// so the caller can tell it from a real rest.
OpResult Travel::rest_or_wait() {
  if (_game.ap_can("rest")) {
    rest();
    return op_ok();
  }
  OpResult r = _game.meditate();
  if (op_succeeded(r)) r["waited"] = true;
  return r;
}

// Takes the action points but no money; the charge for the room is made in Sects::inn_stay.
void Travel::inn_rest() {
  if (!has_run()) return;
  _game.resolve_downed();
  if (!_game.ap_can("inn")) return;
  _game.ap_pay("inn");
  _game.restore_hp(_game.max_hp());
  _game.restore_mp(_game.max_mp());
  _game.add_log("悦来客栈的被褥虽旧，却睡得安稳。气血尽复。");
  changed();
}

namespace {
// Searching backwards from position 0 can match only at the very start, so this is a prefix test
// on the chain's name.
bool is_main_line(const Json& ev) { return get_str(ev, "chain").rfind("主线", 0) == 0; }
}  // namespace

// The first main-line event of the region in table order decides alone. If it has been played, is
// blocked by its flags or has its requirements met, the result is empty; only an unmet requirement
// yields the text of its gate.
std::string Travel::region_opening_gate(std::string_view region) const {
  for (const Json& ev : _data.table("EVENTS")) {
    if (!is_main_line(ev) || _game.node_region(get_str(ev, "node")) != region) continue;
    if (util::get_bool(ev, "once") && _game.flag_val("_once_" + get_str(ev, "id")) != 0) return {};
    if (!_game.flag_not_ok(util::at(ev, "flag_not")) || _game.cond_ok(util::at(ev, "flag_req"))) return {};
    return _game.hints().gate_of(ev);
  }
  return {};
}

std::string Travel::opening_hint(std::string_view node_id) const {
  const std::string region = _game.node_region(node_id);
  for (const Json& ev : _data.table("EVENTS")) {
    if (!is_main_line(ev) || _game.node_region(get_str(ev, "node")) != region) continue;
    // Only the place of the region's first main-line event gives the hint; anywhere else in the
    // region the search stops with nothing.
    if (get_str(ev, "node") != node_id) return {};
    const std::string gate = region_opening_gate(region);
    return gate.empty() ? std::string() : fmt("（%s的正事还没开头：得先%s，再回这里。）", region, gate);
  }
  return {};
}

// Explains why a place is quiet. A wrong phase or weather is reported at once, while an unmet
// requirement is only remembered, so a later event that waits merely for night is mentioned in
// preference to an earlier one that is gated.
std::string Travel::idle_hint(std::string_view node_id) const {
  std::string gate;
  const std::string phase = get_str(state(), "phase"), weather = get_str(state(), "weather");
  for (const Json& ev : _data.table("EVENTS")) {
    if (get_str(ev, "node") != node_id) continue;
    if (_game.events().opened_today(ev)) continue;
    if (util::get_bool(ev, "once") && _game.flag_val("_once_" + get_str(ev, "id")) != 0) continue;
    if (!_game.cond_ok(util::at(ev, "flag_req"))) {
      // Only the first gate in table order is kept, so the hint names a single next step.
      if (gate.empty()) gate = _game.hints().gate_of(ev);
      continue;
    }
    if (!_game.flag_not_ok(util::at(ev, "flag_not"))) continue;
    const std::string want_phase = get_str(ev, "phase");
    if (!want_phase.empty() && want_phase != phase) {
      // By "mid" the night phase of this day is already over, so the general wording would wrongly
      // suggest waiting a little longer.
      if (want_phase == "night" && phase == "mid")
        return "（此处要到夜晚才有动静——眼下已是子时，今日夜晚已过，明日早点来。）";
      return fmt("（此处要到%s才有动静，眼下是%s。）", rules::name_or_id(_data.phase(want_phase), want_phase),
                 rules::name_or_id(_data.phase(phase), phase));
    }
    const std::string want_weather = get_str(ev, "weather");
    // Reached only when the phase fits, so an event that lacks both is explained by its phase
    // first.
    if (!want_weather.empty() && want_weather != weather)
      return fmt("（此处要等%s才有动静，眼下是%s。）", rules::name_or_id(_data.weather(want_weather), want_weather),
                 rules::name_or_id(_data.weather(weather), weather));
  }
  if (!gate.empty()) return fmt("（此地另有旧事没了结，得先%s。）", gate);
  return {};
}

}  // namespace yc::topic
