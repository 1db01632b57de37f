// Bringing a read save up to the current run: defaults filled, wrong kinds reset, numbers
// held to their ranges, and the two story roads repaired.
#include <algorithm>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "util/fmt.h"
#include "util/json_fill.h"
#include "util/log.h"
#include "util/text.h"

namespace yc {
using util::fmt;

namespace {
// Bound for whole numbers without a range of their own: far above any run, far from overflow.
constexpr int64_t WHOLE_MAX = 1'000'000'000'000;

struct Range {
  const char* map;  // "" for a key of the run itself
  const char* key;
  int64_t lo;
  int64_t hi;
};

bool has_value(const Json& map, std::string_view key) { return !util::at(map, key).is_null(); }
}  // namespace

void GameState::_deep_fill(Json& target, const Json& defaults) {
  util::fill_from_defaults(target, defaults, [](const std::string& key) {
    util::log_line(fmt("[SAVE] 字段「%s」类型异常，已重置为默认结构", key));
  });
}

void GameState::_clamp_ranges(Json& run) {
  const Json& ap = _ap_rules();
  const auto realms = static_cast<int64_t>(_data.table("REALMS").size());
  const Range ranges[] = {
      {"player", "level", 1, 999},
      {"player", "exp", 0, WHOLE_MAX},
      {"player", "hp", 0, WHOLE_MAX},
      {"player", "mp", 0, WHOLE_MAX},
      {"player", "money", 0, MONEY_MAX},
      {"player", "realm_idx", 0, realms > 0 ? realms - 1 : WHOLE_MAX},
      {"", "ap", 0, util::get_int(ap, "cap", 60)},
      {"", "reserve", 0, util::get_int(ap, "reserve_cap", 30)},
      {"", "contrib", 0, WHOLE_MAX},
      {"", "day", 1, WHOLE_MAX},
      {"", "plot", 0, WHOLE_MAX},
      {"", "tutorial", 0, WHOLE_MAX},
      {"", "last_event_day", 0, WHOLE_MAX},
      {"world", "demon", 0, 100},
      {"world", "court", 0, 100},
      {"world", "sect", 0, 100},
      {"world", "peace", 0, 100},
      {"world", "fame", 0, 100},
  };
  for (const Range& r : ranges) {
    Json* holder = &run;
    if (*r.map) {
      auto it = run.find(r.map);
      if (it == run.end() || !it->is_object()) continue;
      holder = &*it;
    }
    auto slot = holder->find(r.key);
    if (slot == holder->end() || !slot->is_number()) continue;
    const int64_t v = util::as_int(*slot);
    const int64_t kept = std::clamp(v, r.lo, std::max(r.lo, r.hi));
    if (kept == v && util::is_int(*slot)) continue;
    if (kept != v) {
      const std::string name = *r.map ? std::string(r.map) + "." + r.key : std::string(r.key);
      util::log_line(fmt("[SAVE] 字段「%s」数值越界（%s），已收回到 %d", name, util::to_text(*slot), kept));
    }
    *slot = kept;
  }
}

Json GameState::_migrate(Json& data) {
  const int64_t saved_version = util::get_int(data, "save_version", 1);
  auto found = data.is_object() ? data.find("state") : data.end();
  if (!data.is_object() || found == data.end() || !found->is_object()) return Json::object();
  Json& run = *found;

  const Json schema = default_state();
  std::vector<std::string> missing;
  for (auto it = schema.begin(); it != schema.end(); ++it)
    if (!run.contains(it.key())) missing.push_back(it.key());
  _deep_fill(run, schema);
  if (!missing.empty())
    util::log_line(fmt("[SAVE] 旧档（结构 v%d，当前 v%d）缺少字段，已补默认值：%s", saved_version, SAVE_VERSION,
                       util::join(missing, ", ")));
  std::vector<std::string> unknown;
  for (auto it = run.begin(); it != run.end(); ++it)
    if (!schema.contains(it.key())) unknown.push_back(it.key());
  if (!unknown.empty())
    util::log_line(fmt("[SAVE] 存档含骨架未登记的字段（多半是忘了同步 default_state）：%s", util::join(unknown, ", ")));
  _clamp_ranges(run);

  Json& flags = run["flags"];
  Json& secrets = run["map_secrets"];
  if (has_value(flags, "j_end") || has_value(flags, "j5")) {
    if (!has_value(secrets, "zhongyuan_route")) {
      secrets["zhongyuan_route"] = true;
      util::log_line("[SAVE] 3.4.0 迁移：补出「zhongyuan_route」（洛阳来帖）");
    }
    flags["zhongyuan_route"] = 1;
  }
  if (has_value(flags, "l_end")) {
    if (!has_value(secrets, "saibei_route")) secrets["saibei_route"] = true;
    flags["saibei_route"] = 1;
  }
  Json out = std::move(run);
  run = Json::object();
  return out;
}

}  // namespace yc
