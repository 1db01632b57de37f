// Bringing a read save up to the current run: defaults filled, wrong kinds reset, numbers
// held to their ranges, and the two story roads repaired.
#include <algorithm>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "rules/player_text.h"
#include "util/fmt.h"
#include "util/json_fill.h"
#include "util/log.h"
#include "util/text.h"

namespace yc {
using util::fmt;

namespace {
bool has_value(const Json& map, std::string_view key) { return !util::at(map, key).is_null(); }
}  // namespace

bool GameState::_deep_fill(Json& target, const Json& defaults) {
  bool reset = false;
  util::fill_from_defaults(target, defaults, [&reset](const std::string& key) {
    reset = true;
    util::log_line(fmt("[SAVE] 字段「%s」类型异常，已重置为默认结构", key));
  });
  return reset;
}

bool GameState::_clamp_ranges(Json& run) {
  // Every other number, in maps keyed by content (counts, flags, affinities …), is held far
  // from overflow first, so that the rules may add to any of them without wrapping.
  bool clamped = false;
  util::clamp_numbers(run, -ANY_NUMBER_MAX, ANY_NUMBER_MAX,
                      [&clamped](const std::string& path, const Json& was, int64_t kept) {
                        clamped = true;
                        util::log_line(fmt("[SAVE] 字段「%s」数值越界（%s），已收回到 %d", path, util::to_text(was), kept));
                      });
  for (const NumberRange& r : _number_ranges()) {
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
      clamped = true;
      const std::string name = *r.map ? std::string(r.map) + "." + r.key : std::string(r.key);
      util::log_line(fmt("[SAVE] 字段「%s」数值越界（%s），已收回到 %d", name, util::to_text(*slot), kept));
    }
    *slot = kept;
  }
  return clamped;
}

Json GameState::_migrate(Json& data, bool* damaged) {
  if (damaged) *damaged = false;
  const int64_t saved_version = util::get_int(data, "save_version", 1);
  auto found = data.is_object() ? data.find("state") : data.end();
  if (!data.is_object() || found == data.end() || !found->is_object()) return Json::object();
  Json& run = *found;
  // A run without its hero is not a partial save but a broken one: filling it would make a
  // stranger of the player.
  const Json& hero = util::at(run, "player");
  const bool heroless = !hero.is_object() || !util::at(hero, "name").is_string();
  if (heroless) util::log_line("[SAVE] 存档缺少主角（player）或类型不对，按损坏处理");

  const Json schema = default_state();
  std::vector<std::string> missing;
  for (auto it = schema.begin(); it != schema.end(); ++it)
    if (!run.contains(it.key())) missing.push_back(it.key());
  const bool reset = _deep_fill(run, schema);
  if (!missing.empty())
    util::log_line(fmt("[SAVE] 旧档（结构 v%d，当前 v%d）缺少字段，已补默认值：%s", saved_version, SAVE_VERSION,
                       util::join(missing, ", ")));
  std::vector<std::string> unknown;
  for (auto it = run.begin(); it != run.end(); ++it)
    if (!schema.contains(it.key()) && !is_late_key(it.key())) unknown.push_back(it.key());
  if (!unknown.empty())
    util::log_line(fmt("[SAVE] 存档含骨架未登记的字段（多半是忘了同步 default_state）：%s", util::join(unknown, ", ")));
  // A number held back from outside its range is damage too, as a value of the wrong kind is,
  // and so is a name longer than the forms allow.
  const bool clamped = _clamp_ranges(run);
  const bool cut = core::hold_run_texts(run);
  if (damaged) *damaged = heroless || reset || clamped || cut;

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
