#include "rules/effects.h"

#include "catalogue/data.h"
#include "rules/story_memory.h"
#include "util/fmt.h"

namespace yc::core {
using util::fmt;
using util::to_text;

int effect_arity(std::string_view verb) {
  for (const auto& [v, n] : EFFECT_ARITY)
    if (v == verb) return n;
  return 0;
}

bool effect_shaped(const Json& entry) { return entry.is_array() && !entry.empty() && entry[0].is_string(); }

namespace {
bool is_world_key(std::string_view key) {
  for (const auto& w : WORLD_KEYS)
    if (w.key == key) return true;
  return false;
}
}  // namespace

std::string effect_problem(const Data& data, const Json& entry) {
  const std::string verb = entry[0].get<std::string>();
  const int need = effect_arity(verb);
  if (need == 0) return fmt("[EFFECT] 未知效果运算符「%s」，已跳过：%s", verb, to_text(entry));
  const int have = static_cast<int>(entry.size());
  if (have < need) return fmt("[EFFECT]「%s」参数不足（需要 %d 个，实际 %d 个），已跳过：%s", verb, need, have, to_text(entry));
  if (have < 2) return {};
  const std::string ref = to_text(entry[1]);
  if (verb == "item" && data.item(ref).empty()) return fmt("[EFFECT] 物品「%s」不存在，已跳过该效果", ref);
  if (verb == "learn" && data.art(ref).empty()) return fmt("[EFFECT] 武学「%s」不存在，已跳过该效果", ref);
  if ((verb == "combat" || verb == "escape") && data.enemy(ref).empty())
    return fmt("[EFFECT] 敌人「%s」不存在，已跳过该效果", ref);
  if (verb == "move" && data.node(ref).empty()) return fmt("[EFFECT] 地图节点「%s」不存在，已跳过该效果", ref);
  if ((verb == "quest" || verb == "quest_done") && data.quest(ref).empty())
    return fmt("[EFFECT] 任务「%s」不存在，已跳过该效果", ref);
  if (verb == "favor" && data.npc(ref).empty()) return fmt("[EFFECT] NPC「%s」不存在，已跳过该效果", ref);
  if (verb == "world" && !is_world_key(ref)) return fmt("[EFFECT] 世界状态键「%s」非法，已跳过该效果", ref);
  if (verb == "unlock_map" && ref.empty()) return "[EFFECT] unlock_map 目标为空，已跳过";
  return {};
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

}  // namespace yc::core
