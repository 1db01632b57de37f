// The shape of a run: the schema that fills old saves, and the run a new game starts with.
#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/profile.h"
#include "util/clock.h"

namespace yc {

namespace {
Json parse(const char* text) { return Json::parse(text); }
}  // namespace

Json GameState::default_state() const {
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
  Json s = schema;
  s["ap"] = util::get_int(_ap_rules(), "start", 30);
  return s;
}

Json GameState::_new_run(const std::string& pname, const std::string& origin) const {
  Json run = default_state();
  run.erase("quest_credit");
  Json& player = run["player"];
  if (!pname.empty()) player["name"] = pname;
  player["origin"] = origin;

  Json inventory = Json::object();
  inventory["huiqi"] = 1;
  inventory["jinchuang"] = 1;
  std::vector<std::string> arts = {"lipi", "youshen", "hunzhen", "taxue"};
  if (origin == "刀客") {
    player["money"] = 40;
    inventory["tiedao"] = 1;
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
  const std::string today = Profile::today_key();
  run["ap_date"] = today;
  run["created_date"] = today;
  run["ap_ts"] = static_cast<double>(util::game_clock().unix_now());
  run["last_event_day"] = 1;
  return run;
}

}  // namespace yc
