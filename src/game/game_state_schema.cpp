// The shape of a run: the schema that fills old saves, and the run a new game starts with.
#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_save.h"
#include "game/profile.h"
#include "rules/player_text.h"
#include "util/clock.h"

namespace yc {

namespace {
Json parse(const char* text) { return Json::parse(text); }
}  // namespace

Json GameState::default_state() const {
  // Parsed once, on the first call. A key added here also reaches older saves through `migrate`,
  // and the kind of its value matters, since a saved value of the wrong kind is replaced. A new
  // number field that needs bounds also needs a row in `_number_ranges`.
  static const Json schema = parse(R"({
    "player": {"name": "侠客", "origin": "剑客", "level": 1, "exp": 0, "hp": 120, "mp": 60, "money": 50,
               "realm_idx": 0},
    "equip": {"weapon": "", "armor": "", "trinket": "", "manual": ""},
    "inventory": {},
    "arts": {},
    "custom_arts": [],
    "flags": {},
    "world": {"demon": 50, "court": 40, "sect": 50, "peace": 60, "fame": 30},
    "world_base": {},
    "npc": {},
    "sect": "",
    "contrib": 0,
    "day": 1,
    "phase": "day",
    "weather": "sunny",
    "term": "qingming",
    "ap": 30,
    "reserve": 0,
    "ap_ts": 0.0,
    "ap_date": "",
    "created_date": "",
    "daily": {},
    "counters": {},
    "probe_count": {},
    "pos": "qingzhou",
    "explored": {"qingzhou": true},
    "map_secrets": {},
    "plot": 0,
    "combo_unlock": {"len2": true, "len3": true, "len4": false},
    "companion": "",
    "companions": {},
    "home": {"shufang": 0, "danfang": 0, "yanwu": 0, "majiu": 0, "lodge": {}, "home_ev": {}, "daily_date": "",
             "rest_date": ""},
    "pet": {"id": "", "lv": 1, "full": 60, "exp": 0},
    "codex": {"item": {}, "enemy": {}},
    "challenge": {"date": "", "id": "", "done": false},
    "endless": {"wave": 1, "best": 0},
    "log": [],
    "chron": [],
    "entered": {},
    "tutorial": 0,
    "tutorial_done": false,
    "quests": {},
    "tracked": "",
    "last_event": "",
    "last_event_day": 0,
    "quest_credit": {},
    "stats": {"choices": 0, "fights": 0, "kills": 0},
    "ended": false
  })");
  // Works on a copy, so callers may change the result freely. The starting `ap` comes from the
  // rules on each call, and the schema's 30 is overwritten even when the rules give no `start`.
  Json s = schema;
  s["ap"] = util::get_int(_ap_rules(), "start", 30);
  return s;
}

// None of these keys is in `default_state`. An operation that adds another key outside the schema
// needs it listed here as well. `ending_id`, for one, is read by `load_game` when a run has ended.
bool topic::Save::is_late_key(const std::string& key) {
  return key == "welfare_date" || key == "sect_day" || key == "ending_id";
}

std::vector<topic::Save::NumberRange> topic::Save::_number_ranges() const {
  const Json& ap = _data.table("AP");
  const auto realms = static_cast<int64_t>(_data.table("REALMS").size());
  return {
      {"player", "level", 1, 999},
      {"player", "exp", 0, GameState::NUMBER_MAX},
      {"player", "hp", 0, GameState::NUMBER_MAX},
      {"player", "mp", 0, GameState::NUMBER_MAX},
      {"player", "money", 0, GameState::MONEY_MAX},
      {"player", "realm_idx", 0, realms > 0 ? realms - 1 : GameState::NUMBER_MAX},
      {"", "ap", 0, util::get_int(ap, "cap", 60)},
      {"", "reserve", 0, util::get_int(ap, "reserve_cap", 30)},
      {"", "contrib", 0, GameState::NUMBER_MAX},
      {"", "day", 1, GameState::NUMBER_MAX},
      {"", "plot", 0, GameState::NUMBER_MAX},
      {"", "tutorial", 0, GameState::NUMBER_MAX},
      {"", "last_event_day", 0, GameState::NUMBER_MAX},
      {"world", "demon", 0, 100},
      {"world", "court", 0, 100},
      {"world", "sect", 0, 100},
      {"world", "peace", 0, 100},
      {"world", "fame", 0, 100},
      {"home", "shufang", 0, 999},
      {"home", "danfang", 0, 999},
      {"home", "yanwu", 0, 999},
      {"home", "majiu", 0, 999},
      {"pet", "lv", 1, 999},
      {"pet", "full", 0, GameState::NUMBER_MAX},
      {"pet", "exp", 0, GameState::NUMBER_MAX},
      {"endless", "wave", 1, GameState::NUMBER_MAX},
      {"endless", "best", 0, GameState::NUMBER_MAX},
      {"stats", "choices", 0, GameState::NUMBER_MAX},
      {"stats", "fights", 0, GameState::NUMBER_MAX},
      {"stats", "kills", 0, GameState::NUMBER_MAX},
  };
}

// Builds the run and returns it without touching the one in memory. It starts from the schema, so
// only what differs for a new hero is set here.
Json GameState::_new_run(const std::string& pname, const std::string& origin) const {
  Json run = default_state();
  // Unlike a schema-filled run, a new one starts without this key.
  run.erase("quest_credit");
  Json& player = run["player"];
  std::string name = pname;
  // The name is trimmed to the rules in place, so the emptiness test must come after it; an empty
  // result keeps the schema's name.
  rules::hold_player_text(name, rules::HERO_NAME_CHARS);
  if (!name.empty()) player["name"] = name;
  // Stored as given. A value that matches neither branch below gets the outfit of the last one,
  // which is also where the schema's own origin lands.
  player["origin"] = origin;

  Json inventory = Json::object();
  inventory["huiqi"] = 1;
  inventory["jinchuang"] = 1;
  std::vector<std::string> arts = {"lipi", "youshen", "hunzhen", "taxue"};
  if (origin == "刀客") {
    player["money"] = 40;
    inventory["tiedao"] = 1;
    // Replaces the whole list: `youshen` goes and `dianxue` comes, so the count stays at four. The
    // next branch appends instead and ends with five.
    arts = {"lipi", "hunzhen", "taxue", "dianxue"};
  } else if (origin == "游侠") {
    player["money"] = 60;
    inventory["huiqi"] = 3;
    arts.push_back("lingbo");
  } else {
    player["money"] = 50;
    inventory["qingfeng"] = 1;
  }
  run["inventory"] = std::move(inventory);
  Json known = Json::object();
  for (const auto& id : arts) known[id] = Json{{"level", 1}, {"pro", 0}};
  run["arts"] = std::move(known);

  run["explored"] = Json{{"qingzhou", true}};
  run["ap"] = util::get_int(_ap_rules(), "start", 30);
  run["reserve"] = 0;
  // Read once, so both dates agree even if midnight passes during the call.
  const std::string today = Profile::today_key();
  run["ap_date"] = today;
  run["created_date"] = today;
  // Kept as a double to match the 0.0 in the schema.
  run["ap_ts"] = static_cast<double>(util::game_clock().unix_now());
  // Matches the schema's first `day`, so a new run starts with no days since the last event, where
  // the schema's 0 would make it one.
  run["last_event_day"] = 1;
  return run;
}

}  // namespace yc
