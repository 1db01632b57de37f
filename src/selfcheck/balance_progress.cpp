// The progression checks of the balance audit: the experience curve and levelling pace, every
// foe's strength at its design level, and the realms with their materials and trials.
#include <algorithm>
#include <string>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_combat.h"
#include "game/game_state_growth.h"
#include "selfcheck/balance.h"
#include "selfcheck/check_support.h"
#include "util/fmt.h"

namespace yc::selfcheck {
using util::fmt;
using util::get_int;
using util::get_list;
using util::get_num;
using util::get_str;

namespace {
// The level the curve is followed to, and the late game's level.
constexpr int64_t CURVE_TOP = 40;
// The pace is measured every third level from the first task level up to the curve's top.
constexpr int64_t PACE_FIRST = 2;
constexpr int64_t PACE_STEP = 3;
// Counts of fights for one level-up; both ends are allowed, so 2 and 8 pass while 1 and 9 are
// reported.
constexpr int64_t PACE_MIN_FIGHTS = 2;
constexpr int64_t PACE_MAX_FIGHTS = 8;

// A band of rounds and of loss, bounds inclusive.
struct Band {
  double rounds_lo, rounds_hi, loss_lo, loss_hi;
};
// Losses here are fractions of health, so 0.08 to 0.45 means 8% to 45%; the messages multiply by
// 100 for display.
constexpr Band NORMAL_BAND = {3, 9, 0.08, 0.45};
constexpr Band BOSS_BAND = {6, 18, 0.25, 0.85};
constexpr Band TRIAL_BAND = {4, 14, 0.15, 0.85};
// The late game has lower bounds only: a reference fight at the curve's top is reported for being
// too short or too painless here, not for being too hard.
constexpr double LATE_MIN_ROUNDS = 4;
constexpr double LATE_MIN_LOSS = 0.15;
// The foe met far below its level, and the factor it must at least be pressed down to.
constexpr const char* FLOOR_FOE = "wuming_jian";
constexpr double FLOOR_MAX_SCALE = 0.9;
// A breakthrough material costs at most this many fights' money at its trial level.
constexpr int64_t MAT_MAX_FIGHTS = 8;
// A realm without a cap, and the level a trial is taken at in such a realm.
constexpr int64_t NO_CAP = 999;

void band_findings(int64_t level, const Json& est, const Band& b, Findings& out) {
  const std::string name = get_str(est, "name");
  const double rounds = get_num(est, "rounds");
  const double loss = get_num(est, "loss");
  if (rounds < b.rounds_lo || rounds > b.rounds_hi)
    out.push_back(fmt("强度失配：%d 级打「%s」需 %.0f 回合（目标 %.0f~%.0f）——%s", level, name, rounds, b.rounds_lo,
                      b.rounds_hi, rounds > b.rounds_hi ? "太肉" : "太脆"));
  if (loss < b.loss_lo || loss > b.loss_hi)
    out.push_back(fmt("损耗失配：%d 级打「%s」掉血 %.0f%%（目标 %.0f%%~%.0f%%）", level, name, loss * 100.0,
                      b.loss_lo * 100.0, b.loss_hi * 100.0));
}

// Checks each [id, count] pair of the realm twice over: first that the player can find the
// material (sold, with a source in the game and in the item's own text), then that it is
// affordable at the trial level.
void material_findings(GameState& game, const Json& realm, Findings& out) {
  const Data& d = game.data();
  const std::string realm_name = get_str(realm, "name");
  const int64_t trial = get_int(realm, "trial", 1);
  for (const Json& m : get_list(realm, "mats")) {
    const std::string id = util::to_text(entry_at(m, 0));
    const int64_t count = util::as_int(entry_at(m, 1));
    const Json& item = d.item(id);
    // Without an item row there is no price, name or source to judge, so the remaining checks are
    // skipped for this pair only.
    if (item.empty()) {
      out.push_back(fmt("境界 %s 的破境材料「%s」不在物品表里", realm_name, id));
      continue;
    }
    const std::string name = item_name_or_id(d, id);
    if (!sold_in_a_shop(d, id))
      out.push_back(fmt("破境材料「%s」没有任何商铺出售，玩家可能卡在 %s 无法破境", name, realm_name));
    if (game.material_sources(id).empty())
      out.push_back(fmt("破境材料「%s」说不出任何出处（角色界面会只显示「缺」，玩家只能瞎找）", name));
    if (get_str(item, "source").empty())
      out.push_back(fmt("破境材料「%s」的物品说明里没有出处，与界面提示不一致", name));
    // A realm row without "trial" is priced at level 1 because of the default above; an explicit 0
    // or less skips the price check but keeps the findings on sources.
    if (trial <= 0 || count <= 0) continue;
    const Json est = bal_reference_fight(game, trial);
    if (est.empty()) continue;
    // Income is raised to at least 1 because it divides the cost in the message. With an income of
    // 50, a price of 120 and a count of 4, the cost 480 exceeds 8 * 50 = 400 and is reported as
    // about 10 fights.
    const int64_t income = std::max<int64_t>(1, get_int(est, "money"));
    const int64_t cost = get_int(item, "price") * count;
    if (cost > MAT_MAX_FIGHTS * income)
      out.push_back(fmt("破境太贵：%d 级时凑齐「%s×%d」需 %d 文（约 %.0f 场差事的收入）", trial, name, count, cost,
                        static_cast<double>(cost) / static_cast<double>(income)));
  }
}

// Estimates the breakthrough fight against the foe from mirror_enemy. A realm whose trial is
// missing or not positive has no such fight and is left out.
void trial_findings(GameState& game, const Json& realm, Findings& out) {
  const int64_t trial = get_int(realm, "trial", 0);
  if (trial <= 0) return;
  const int64_t cap = get_int(realm, "cap", NO_CAP);
  // The level is written before the foe is fetched and the fight estimated, so keep this order. A
  // capped realm is fought at its cap, an uncapped one at its trial level.
  set_player_field(game, "level", cap >= NO_CAP ? trial : cap);
  const Json est = bal_estimate(game, game.growth().mirror_enemy());
  const double rounds = get_num(est, "rounds");
  const double loss = get_num(est, "loss");
  if (rounds < TRIAL_BAND.rounds_lo || rounds > TRIAL_BAND.rounds_hi)
    out.push_back(fmt("破境之战失衡：%d 级对心魔需 %.0f 回合（目标 4~14）——%s", trial, rounds,
                      rounds > TRIAL_BAND.rounds_hi ? "太难" : "太易"));
  if (loss < TRIAL_BAND.loss_lo || loss > TRIAL_BAND.loss_hi)
    out.push_back(fmt("破境之战损耗异常：%d 级对心魔掉血 %.0f%%", trial, loss * 100.0));
}
}  // namespace

// Walks the curve twice: once over every level to see that the experience needed rises strictly,
// then over every third level to see how many reference fights one level-up takes.
Findings bal_exp_curve(GameState& game) {
  Findings out;
  const BalBak bak = bal_begin(game);
  // Starting from 0 makes level 1 need a positive amount too.
  int64_t prev = 0;
  for (int64_t lv = 1; lv <= CURVE_TOP; ++lv) {
    set_player_field(game, "level", lv);
    const int64_t need = game.growth().exp_next();
    if (need <= prev) out.push_back(fmt("修为曲线未递增：%d 级需 %d，不高于上一级的 %d", lv, need, prev));
    prev = need;
  }
  for (int64_t lv = PACE_FIRST; lv <= CURVE_TOP; lv += PACE_STEP) {
    const Json est = bal_reference_fight(game, lv);
    const int64_t foe_exp = get_int(est, "exp");
    // A level without a foe, or whose foe gives no experience, has no pace to measure; the test
    // also keeps the division below from dividing by zero.
    if (est.empty() || foe_exp <= 0) continue;
    // No level is set in this loop, so this reading relies on the reference fight having left the
    // player at lv.
    const int64_t need = game.growth().exp_next();
    // Rounds up, since a part of a fight is still a fight: a need of 100 with 30 per foe gives
    // (100 + 29) / 30 = 4.
    const int64_t fights = (need + foe_exp - 1) / foe_exp;
    if (fights < PACE_MIN_FIGHTS || fights > PACE_MAX_FIGHTS)
      out.push_back(fmt("升级节奏失衡：%d 级升一级要打 %d 场「%s」（目标 2~8 场；该敌经验 %d，升级需 %d）", lv, fights,
                        get_str(est, "name"), foe_exp, need));
  }
  bal_end(game, bak);
  return out;
}

// Fights each foe at its own design level and holds it to the boss or normal band, then tests two
// ends of the curve: a reference fight at the top level, and one strong foe met at level 1.
Findings bal_enemy_curve(GameState& game) {
  Findings out;
  const BalBak bak = bal_begin(game);
  for (const Json& row : game.data().table("ENEMIES")) {
    const std::string id = get_str(row, "id");
    const int64_t lv = get_int(row, "lv", 0);
    if (lv <= 0) {
      out.push_back(fmt("敌人 %s 缺设计等级 lv，无法核对强度曲线", id));
      continue;
    }
    const Json est = bal_fight(game, lv, id);
    if (est.empty()) {
      out.push_back(fmt("敌人 %s 取不到实例", id));
      continue;
    }
    band_findings(lv, est, util::get_bool(row, "boss") ? BOSS_BAND : NORMAL_BAND, out);
  }
  const Json late = bal_reference_fight(game, CURVE_TOP);
  if (!late.empty()) {
    const std::string name = get_str(late, "name");
    if (get_num(late, "rounds") < LATE_MIN_ROUNDS)
      out.push_back(fmt("后期失衡：40 级打「%s」只要 %.0f 回合，一招带走，后期会无聊", name, get_num(late, "rounds")));
    if (get_num(late, "loss") < LATE_MIN_LOSS)
      out.push_back(fmt("后期失衡：40 级打「%s」只掉 %.0f%% 血，缺少张力", name, get_num(late, "loss") * 100.0));
  }
  // The fights above were staged at other levels, so level 1 is set again before the foe is
  // scaled.
  set_player_field(game, "level", 1);
  const Json floor = game.combat().enemy_for(FLOOR_FOE);
  // A missing foe is shown as -1.00 in the finding, which tells it apart from a foe that was
  // scaled too little.
  const double scale = floor.empty() ? -1.0 : get_num(floor, "scale", 0.0);
  if (floor.empty() || scale > FLOOR_MAX_SCALE)
    out.push_back(fmt("缩放下限失效：1 级玩家遇到「无名剑客」应被压到 0.8 倍左右，实际 %.2f", scale));
  bal_end(game, bak);
  return out;
}

// Goes through the realms in table order, checking that caps rise and then each realm's materials
// and trial. Those helpers may change the player's level, so the whole walk sits between bal_begin
// and bal_end; an early return added here would skip the latter.
Findings bal_realm(GameState& game) {
  Findings out;
  const BalBak bak = bal_begin(game);
  const Json& realms = game.data().table("REALMS");
  int64_t prev_cap = -1;
  for (size_t i = 0; i < realms.size(); ++i) {
    const Json& realm = realms[i];
    const int64_t cap = get_int(realm, "cap", NO_CAP);
    // The last realm is exempt from the rising rule. With caps 10, 20, 20 and a final realm, the
    // third is reported because 20 is not above 20.
    if (i + 1 < realms.size() && cap <= prev_cap)
      out.push_back(fmt("境界上限未递增：第 %d 层上限 %d 不高于上一层 %d", static_cast<int64_t>(i), cap, prev_cap));
    prev_cap = cap;
    material_findings(game, realm, out);
    trial_findings(game, realm, out);
  }
  bal_end(game, bak);
  return out;
}

}  // namespace yc::selfcheck
