/*
 * Checks the quest table against the catalogue, then plays the opening quests on a GameState. The
 * table part tests each row by itself and after that the main chains; the play part begins a new
 * run, which replaces the one in memory. check_quests puts the table findings first and plays the
 * opening even when the table has faults.
 */
#include "selfcheck/checks_quests.h"
#include "game/game_state_quests.h"

#include <algorithm>
#include <set>

#include "util/fmt.h"

namespace yc::selfcheck {
using util::fmt;
using util::get_list;
using util::get_str;

namespace {
// The most quests one walk along a main chain follows.
constexpr size_t CHAIN_WALK_LIMIT = 64;

bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

void check_rows(const Data& d, Findings& out) {
  std::set<std::string> seen;
  for (const Json& q : d.table("QUESTS")) {
    const std::string id = get_str(q, "id");
    if (!seen.insert(id).second) out.push_back(fmt("任务：id 重复 %s", id));
    if (get_str(q, "kind").empty()) out.push_back(fmt("任务：%s 缺少 kind", id));
    const Json& stages = get_list(q, "stages");
    if (stages.empty()) out.push_back(fmt("任务：%s 没有阶段", id));
    for (const Json& st : stages) {
      const std::string kind = get_str(st, "kind"), target = get_str(st, "target");
      if (!contains(quest_stage_kinds(), kind)) out.push_back(fmt("任务：%s 阶段 kind 非法「%s」", id, kind));
      // The kind decides where the target is looked up: a node for arrive, an enemy for win, an
      // NPC for talk. The word any is accepted for the last two only; targets of other kinds are
      // not looked up here.
      if (kind == "arrive" && d.node(target).empty()) out.push_back(fmt("任务：%s 目标节点不存在「%s」", id, target));
      if (kind == "win" && target != "any" && d.enemy(target).empty())
        out.push_back(fmt("任务：%s 目标敌人不存在「%s」", id, target));
      if (kind == "talk" && target != "any" && d.npc(target).empty())
        out.push_back(fmt("任务：%s 目标 NPC 不存在「%s」", id, target));
    }
    const std::string node = get_str(q, "node"), next = get_str(q, "next");
    // Both links are optional: an empty one is passed over.
    if (!node.empty() && d.node(node).empty()) out.push_back(fmt("任务：%s 关联节点不存在「%s」", id, node));
    if (!next.empty() && d.quest(next).empty()) out.push_back(fmt("任务：%s 的 next 不存在「%s」", id, next));
  }
}

// Each main chain, walked from its head along `next` (into later chains too): a loop, and every
// main quest of the chain that the walk does not reach.
void check_chains(const Data& d, Findings& out) {
  std::vector<std::string> chains;
  for (const Json& q : d.table("QUESTS"))
    if (get_str(q, "kind") == "主线" && !contains(chains, get_str(q, "chain"))) chains.push_back(get_str(q, "chain"));
  for (const auto& chain : chains) {
    std::string id;
    for (const Json& q : d.table("QUESTS"))
      if (get_str(q, "kind") == "主线" && get_str(q, "chain") == chain) {
        // The first row of the chain in table order is taken as its head, so moving rows can
        // change what the walk reaches.
        id = get_str(q, "id");
        break;
      }
    std::set<std::string> walked;
    while (walked.size() < CHAIN_WALK_LIMIT) {
      // An id met again means a loop: with A to B to A, the third insert fails.
      if (!walked.insert(id).second) {
        out.push_back(fmt("任务链「%s」的 next 成环（%s）", chain, id));
        break;
      }
      // An unknown quest has no next, so the walk ends there; check_rows reports the bad link.
      id = get_str(d.quest(id), "next");
      if (id.empty()) break;
    }
    // A quest placed before the head in the order of next is reported here too.
    for (const Json& q : d.table("QUESTS"))
      if (get_str(q, "kind") == "主线" && get_str(q, "chain") == chain && !walked.count(get_str(q, "id")))
        out.push_back(fmt("任务链「%s」断了：沿 next 走不到「%s」", chain, get_str(q, "id")));
  }
}
}  // namespace

const std::vector<std::string>& quest_stage_kinds() {
  static const std::vector<std::string> k = {"tab", "overlay", "arrive", "win", "talk", "explore", "flag", "event"};
  return k;
}

Findings check_quest_table(const Data& d) {
  Findings out;
  const size_t n = d.table("QUESTS").size();
  if (n < 10) out.push_back(fmt("任务：数量不足（%d）", static_cast<int64_t>(n)));
  check_rows(d, out);
  check_chains(d, out);
  return out;
}

Findings check_quest_start(GameState& game) {
  Findings out;
  game.new_game("任务推演", "剑客");
  game.quests().quest_tick();
  if (game.quests().quest_active_list().empty()) out.emplace_back("任务：开局没有自动接取任何任务");
  // Noted before the objective is reported, so that the reward shows as a difference.
  const int64_t money = game.player_money();
  // Opening the martial-arts tab reports this objective; the upkeep after `changed` moves it on.
  game.quests().quest_check("tab", "martial");
  game.quests().quest_tick();
  if (!game.quests().quest_done("t1_arts")) out.emplace_back("任务：t1_arts「字为武」打开武学后未完成");
  if (game.player_money() <= money) out.emplace_back("任务：完成后奖励银两未到账");
  // Taken or already done both count as handed over.
  if (!game.quests().quest_done("t2_map") && !game.quests().quest_taken("t2_map"))
    out.emplace_back("任务：后续任务 t2_map 未接续");
  return out;
}

Findings check_quests(GameState& game) {
  Findings out = check_quest_table(game.data());
  Findings start = check_quest_start(game);
  out.insert(out.end(), start.begin(), start.end());
  return out;
}

}  // namespace yc::selfcheck
