// The side systems played once each through the rules engine's own operations — companions,
// the home, the pet, the codex, the daily challenge, the endless trial, the achievement kinds —
// and the references between their tables. The second half of the 江南 chapter audit.
#include <algorithm>
#include <cstdint>
#include <set>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_codex.h"
#include "game/game_state_companions.h"
#include "game/game_state_home.h"
#include "game/game_state_pet.h"
#include "game/game_state_trials.h"
#include "rules/op_result.h"
#include "selfcheck/audit_story.h"
#include "selfcheck/audits.h"
#include "selfcheck/check_support.h"
#include "util/fmt.h"

namespace yc::selfcheck {
using util::fmt;
using util::get_bool;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_num;
using util::get_str;

namespace {

constexpr const char* COMPANION = "a_qiao";
constexpr const char* COMPANION_FLAG = "comp_aqiao";
// Help from a companion is treated as a matter of chance, so one roll without effect proves
// nothing; the finding comes only when all 300 give neither damage nor healing.
constexpr int ASSIST_ROLLS = 300;
constexpr int64_t UPGRADE_MONEY = 5000;
constexpr int64_t UPGRADE_MATERIAL = 5;
const char* const ROOMS[] = {"shufang", "danfang", "yanwu", "majiu"};
constexpr int64_t ROOM_MATERIAL = 4;
constexpr const char* STUDY = "shufang";
constexpr int64_t STUDY_EXP = 100;
constexpr int64_t PET_LEVEL = 5;
constexpr const char* PET = "xuetuan";
constexpr const char* SECOND_PET = "molin";
constexpr const char* PET_FOOD = "zizhu";
constexpr int64_t PET_FOOD_GIVEN = 5;
// Must stay a food the pet refuses, since the probe expects this feeding to fail.
constexpr const char* WRONG_FOOD = "yunjin";
constexpr const char* CODEX_FOE = "jiang_raider";
constexpr int64_t ENDLESS_LEVEL = 20;
constexpr int64_t ENDLESS_FLOOR = 5;

// The kinds whose progress the rules engine measures: an achievement of any other kind never unlocks.
const std::set<std::string, std::less<>> ACHIEVEMENT_KINDS = {
    "win",    "art",       "realm", "explore_nodes", "custom",    "choice",      "ending", "daily",
    "signin", "companion", "home",  "pet",           "challenge", "endless_max", "codex",  "jiang",
};

std::string reason_of(const OpResult& r) { return get_str(r, "reason"); }

// The order is the test: recruiting must fail before the flag is set and succeed after it. A
// failed step does not stop the probe, so one broken recruitment can bring several findings.
void companions(GameState& game, Findings& out) {
  const Data& data = game.data();
  if (game.companions().companion_pool().size() != data.table("COMPANIONS").size())
    out.emplace_back("伙伴列表条数与数据不符");
  if (op_succeeded(game.companions().companion_recruit(COMPANION))) out.emplace_back("未拿到「船上交情」就招到了阿乔");
  set_flag(game, COMPANION_FLAG, 1);
  const OpResult joined = game.companions().companion_recruit(COMPANION);
  if (!op_succeeded(joined)) out.push_back(fmt("条件满足时招不到阿乔：%s", reason_of(joined)));
  if (get_str(game.run_state(), "companion") != COMPANION) out.emplace_back("招到伙伴后没有自动随行");
  bool helped = false;
  for (int i = 0; i < ASSIST_ROLLS; ++i) {
    const Json roll = game.companions().companion_assist();
    helped = helped || get_int(roll, "dmg") > 0 || get_int(roll, "heal") > 0;
  }
  if (!helped) out.emplace_back("伙伴助战三百回合一次都没出手");
  // Money and material are both supplied first, so a refused upgrade points at the rule and not at
  // an empty purse.
  set_player_field(game, "money", UPGRADE_MONEY);
  game.add_item(get_str(data.table("COMPANION_UP"), "mat"), UPGRADE_MATERIAL);
  const OpResult up = game.companions().companion_upgrade(COMPANION);
  if (!op_succeeded(up)) out.push_back(fmt("材料银两齐备却升不了伙伴：%s", reason_of(up)));
  // Expects exactly 2, which relies on the companion having joined at level 1 in this run.
  if (game.companions().companion_lv(COMPANION) != 2) out.emplace_back("伙伴升阶后等级没变");
}

// No money is set here: the study is paid for from what companions() left in the purse, so that
// probe has to run earlier on the same run.
void home(GameState& game, Findings& out) {
  for (const char* room : ROOMS) {
    const Json cost = game.home().home_cost(room);
    if (cost.empty() || get_int(cost, "money") <= 0) out.push_back(fmt("别院「%s」的造价异常", room));
    // Material is handed out for each room with a cost, though only the study is built below.
    if (!cost.empty()) game.add_item(get_str(cost, "mat"), ROOM_MATERIAL);
  }
  const OpResult built = game.home().home_build(STUDY);
  if (!op_succeeded(built)) out.push_back(fmt("别院书房建不起来：%s", reason_of(built)));
  // An exact total of 1 holds only if the run had no rooms before this build.
  if (game.home().home_total() != 1) out.emplace_back("别院营建后总级数没变");
  if (game.home().home_bonus("exp") <= 0) out.emplace_back("别院书房建好了却不给修为加成");
  const int64_t level = game.level();
  game.gain_exp(STUDY_EXP);
  // Either sign of growth will do, because a level gain may use up the experience: ending on 0
  // experience but one level higher still passes.
  if (get_int(util::get_map(game.run_state(), "player"), "exp") <= 0 && game.level() <= level)
    out.emplace_back("书房建好后修为不涨");
}

void pet(GameState& game, Findings& out) {
  set_player_field(game, "level", PET_LEVEL);
  game.add_item(PET_FOOD, PET_FOOD_GIVEN);
  // Read before the pet joins, as the baseline for the last check. Reading it later would already
  // include the pet's passive, and the comparison would fail.
  const double dodge = get_num(game.passives(), "dodge");
  const OpResult got = game.pet().pet_get(PET);
  if (!op_succeeded(got)) out.push_back(fmt("条件满足时领不到灵兽：%s", reason_of(got)));
  // This refusal is only meaningful while the first pet is held, so it has to follow the
  // successful request.
  if (op_succeeded(game.pet().pet_get(SECOND_PET))) out.emplace_back("同时领了两只灵兽");
  if (op_succeeded(game.pet().pet_feed(WRONG_FOOD))) out.emplace_back("灵兽吃错了东西也照样涨饱食");
  // With no pet row there is no food to try; the missing pet was reported above.
  const Json& pets = game.data().table("PETS");
  if (!pets.empty()) {
    // The food is taken from the first row of the pet table, while the bag was filled with
    // PET_FOOD. The order of that table therefore matters to this step.
    const OpResult fed = game.pet().pet_feed(get_str(pets[0], "feed"));
    if (!op_succeeded(fed)) out.push_back(fmt("喂对了也喂不进去：%s", reason_of(fed)));
  }
  if (get_num(game.passives(), "dodge") <= dodge) out.emplace_back("灵兽的被动没算进属性里");
}

// Noting the same foe twice must give a count of exactly 2, so nothing earlier in the run may have
// noted it. The collected total is only required not to fall.
void codex(GameState& game, Findings& out) {
  const int64_t before = game.codex().codex_count();
  game.codex().codex_note("enemy", CODEX_FOE);
  game.codex().codex_note("enemy", CODEX_FOE);
  if (game.codex().codex_enemy_count(CODEX_FOE) != 2) out.emplace_back("图鉴没有累计交手次数");
  if (game.codex().codex_count() < before) out.emplace_back("图鉴收录数不增反减");
  for (const Json& section : get_list(game.data().table("CODEX"), "sections")) {
    const std::string name = util::to_text(section);
    const Json rows = game.codex().codex_list(name);
    if (!rows.is_array() || rows.empty()) {
      out.push_back(fmt("图鉴「%s」段一条都没有", name));
      continue;
    }
    for (const Json& row : rows)
      if (get_str(row, "name").empty() || get_str(row, "tip").empty())
        out.push_back(fmt("图鉴「%s」段有条目缺名字或出处", name));
  }
}

// Starts its own run, so that a challenge finished earlier cannot make the "done" check fail.
void challenge(GameState& game, Findings& out) {
  throwaway_run(game, "挑战侠");
  const Json st = game.trials().challenge_state();
  // The row is read out of st, so st has to outlive it.
  const Json& row = get_map(st, "row");
  if (row.empty()) {
    out.emplace_back("今日挑战取不到模板");
    return;
  }
  if (game.data().enemy(get_str(row, "enemy")).empty())
    out.push_back(fmt("今日挑战「%s」的敌人模板不存在", get_str(row, "id")));
  if (get_bool(st, "done")) out.emplace_back("新档的今日挑战一上来就是完成态");
}

// Compares the foe at the starting wave with the one at wave 5, then clears one wave from the
// start. The level is set before the first foe is made, so that only the wave differs between the
// two.
void endless(GameState& game, Findings& out) {
  throwaway_run(game, "无尽侠");
  set_player_field(game, "level", ENDLESS_LEVEL);
  const Json first = game.trials().endless_enemy();
  const int64_t start = game.trials().endless_wave();
  Json& trial = rules::obj_member(game.run_state(), "endless");
  trial["wave"] = ENDLESS_FLOOR;
  const Json deeper = game.trials().endless_enemy();
  if (get_int(deeper, "hp") <= get_int(first, "hp")) out.emplace_back("无尽试炼的敌人没有随层数变强");
  if (get_int(deeper, "atk") <= get_int(first, "atk")) out.emplace_back("无尽试炼的敌人攻击没有随层数变强");
  // The wave goes back before the advance because the checks below count from start: from wave 1,
  // clearing must lead to wave 2 with a best of at least 1.
  rules::obj_member(game.run_state(), "endless")["wave"] = start;
  // Read right before the advance, so that the difference can only come from clearing the wave.
  const int64_t money = game.player_money();
  game.trials().endless_advance();
  if (game.player_money() <= money) out.emplace_back("无尽试炼过关没有结算奖励");
  if (game.trials().endless_wave() != start + 1) out.emplace_back("无尽试炼过关后没有推进层数");
  if (game.trials().endless_best() < start) out.emplace_back("无尽试炼最好成绩没记录");
}

void achievement_kinds(GameState& game, Findings& out) {
  throwaway_run(game, "成就侠");
  for (const Json& a : game.data().table("ACHIEVEMENTS")) {
    const std::string kind = get_str(a, "kind");
    if (!ACHIEVEMENT_KINDS.count(kind))
      out.push_back(fmt("成就 %s 的 kind「%s」没有判定口径，永远不会解锁", get_str(a, "id"), kind));
  }
}

// Reads only the tables and needs no run, so its place among the probes does not matter.
void cross_references(const Data& data, Findings& out) {
  for (const Json& ch : data.table("CHALLENGES")) {
    const std::string id = get_str(ch, "id");
    if (data.enemy(get_str(ch, "enemy")).empty())
      out.push_back(fmt("每日挑战 %s 指向不存在的敌人 %s", id, get_str(ch, "enemy")));
    // The item is optional for a challenge; it is looked up only when the row has the key.
    if (ch.contains("item") && data.item(get_str(ch, "item")).empty())
      out.push_back(fmt("每日挑战 %s 的奖励物品 %s 不存在", id, get_str(ch, "item")));
  }
  if (data.enemy(get_str(data.table("ENDLESS"), "base")).empty()) out.emplace_back("无尽试炼的基准敌人不存在");
  for (const Json& c : data.table("COMPANIONS"))
    for (const Json& clause : get_list(c, "cond")) {
      // Only flag clauses can be checked against the places that set flags; other conditions are
      // passed over.
      if (!clause.is_array() || clause.size() < 2 || clause[0] != "flag" || !clause[1].is_string()) continue;
      const std::string flag = clause[1].get<std::string>();
      if (!audit_flag_set_somewhere(data, flag))
        out.push_back(fmt("伙伴 %s 的招募条件引用了从未设过的 flag「%s」", get_str(c, "id"), flag));
    }
  for (const Json& room : get_list(data.table("HOME"), "rooms")) {
    // A room names one material for its base cost and one for the added cost, and both must exist.
    const bool known = !data.item(get_str(get_map(room, "base"), "mat")).empty() &&
                       !data.item(get_str(get_map(room, "add"), "mat")).empty();
    if (!known) out.push_back(fmt("别院「%s」用了不存在的建材", get_str(room, "id")));
  }
  for (const Json& p : data.table("PETS"))
    if (data.item(get_str(p, "feed")).empty()) out.push_back(fmt("灵兽「%s」的食物不存在", get_str(p, "name")));
}

}  // namespace

// The first probes share one run and build on each other's leftovers, from companions through
// codex; the later ones that need a run start their own. The game is left on a new run, without
// the level, wave and money the probes set.
Findings audit_side_systems(GameState& game) {
  Findings out;
  throwaway_run(game, "江南侠");
  companions(game, out);
  home(game, out);
  pet(game, out);
  codex(game, out);
  challenge(game, out);
  endless(game, out);
  achievement_kinds(game, out);
  cross_references(game.data(), out);
  throwaway_run(game, "收尾");
  return out;
}

}  // namespace yc::selfcheck
