/*
 * Checks entries of an effect list against the verb table and pulls two things out of such lists:
 * the entries that move the story and the fight they ask for. The shape is tested first, because
 * effect_problem reads entry[0] as a text without looking; the table then gives the least length
 * and the kind of name the first argument must be. effect_problem only returns its warning, while
 * effect_valid also logs it, so asked_fight can probe entries silently.
 */
#include "rules/effects.h"

#include "catalogue/data.h"
#include "rules/story_memory.h"
#include "util/fmt.h"
#include "util/log.h"

namespace yc::rules {
using util::fmt;
using util::to_text;

bool effect_shaped(const Json& entry) { return entry.is_array() && !entry.empty() && entry[0].is_string(); }

namespace {
bool is_world_key(std::string_view key) {
  for (const auto& w : WORLD_KEYS)
    if (w.key == key) return true;
  return false;
}

// The warning for a first argument that names nothing, or "" when it names what it should.
std::string dangling(const Data& data, Names what, const std::string& ref) {
  switch (what) {
    case Names::item:
      return data.item(ref).empty() ? fmt("[EFFECT] 物品「%s」不存在，已跳过该效果", ref) : "";
    case Names::art:
      return data.art(ref).empty() ? fmt("[EFFECT] 武学「%s」不存在，已跳过该效果", ref) : "";
    case Names::enemy:
      return data.enemy(ref).empty() ? fmt("[EFFECT] 敌人「%s」不存在，已跳过该效果", ref) : "";
    case Names::node:
      return data.node(ref).empty() ? fmt("[EFFECT] 地图节点「%s」不存在，已跳过该效果", ref) : "";
    case Names::quest:
      return data.quest(ref).empty() ? fmt("[EFFECT] 任务「%s」不存在，已跳过该效果", ref) : "";
    case Names::npc:
      return data.npc(ref).empty() ? fmt("[EFFECT] NPC「%s」不存在，已跳过该效果", ref) : "";
    case Names::world_key:
      return is_world_key(ref) ? "" : fmt("[EFFECT] 世界状态键「%s」非法，已跳过该效果", ref);
    case Names::map_key:
      return ref.empty() ? "[EFFECT] unlock_map 目标为空，已跳过" : "";
    // A verb whose first argument is of no kind listed above passes without a lookup.
    default:
      return "";
  }
}
}  // namespace

std::string effect_problem(const Data& data, const Json& entry) {
  const std::string verb = entry[0].get<std::string>();
  const EffectVerb* v = effect_verb(verb);
  if (!v) return fmt("[EFFECT] 未知效果运算符「%s」，已跳过：%s", verb, to_text(entry));
  const int have = static_cast<int>(entry.size());
  // The size includes the verb itself, so an arity of 3 means two arguments; elements beyond the
  // arity are let through.
  if (have < v->arity)
    return fmt("[EFFECT]「%s」参数不足（需要 %d 个，实际 %d 个），已跳过：%s", verb, v->arity, have, to_text(entry));
  // A verb standing alone has no first argument, and entry[1] must not be read past the end.
  if (have < 2) return {};
  return dangling(data, v->first, to_text(entry[1]));
}

bool effect_valid(const Data& data, std::string_view verb, const Json& entry) {
  if (!effect_shaped(entry) || entry[0].get_ref<const std::string&>() != verb) {
    util::log_line(fmt("[EFFECT] 效果写法非法，已跳过：%s", to_text(entry)));
    return false;
  }
  const std::string problem = effect_problem(data, entry);
  if (problem.empty()) return true;
  util::log_line(problem);
  return false;
}

Json story_entries(const Json& effects) {
  Json out = Json::array();
  if (!effects.is_array()) return out;
  for (const Json& e : effects) {
    const EffectVerb* v = effect_shaped(e) ? effect_verb(e[0].get<std::string>()) : nullptr;
    // A null `v` covers both a bad shape and an unknown verb, and must be tested before `bears` is
    // read.
    if (!v || v->bears == Bears::story) out.push_back(e);
  }
  return out;
}

AskedFight asked_fight(const Data& data, const Json& effects) {
  AskedFight fight;
  if (!effects.is_array()) return fight;
  for (const Json& e : effects) {
    if (!effect_shaped(e) || e[0].get<std::string>() != "combat" || !effect_problem(data, e).empty()) continue;
    fight.enemy = to_text(e[1]);
    if (e.size() >= 3) fight.type = to_text(e[2]);
  }
  return fight;
}

}  // namespace yc::rules
