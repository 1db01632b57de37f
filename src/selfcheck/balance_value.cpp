// The value checks of the balance audit: outer arts against their inner force, the money of
// fights against what it buys, and story events' rewards by tier.
#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_growth.h"
#include "game/game_state_sects.h"
#include "game/game_state_travel.h"
#include "selfcheck/audits.h"
#include "selfcheck/balance.h"
#include "selfcheck/check_support.h"
#include "util/fmt.h"
#include "util/log.h"
#include "util/text.h"

namespace yc::selfcheck {
using util::fmt;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_num;
using util::get_str;

namespace {
// The fight's plain strike: no inner force, this coefficient; every blow after a move's first
// deals this share of its coefficient too.
constexpr double PLAIN_STRIKE = 0.85;
constexpr double FOLLOW_BLOW = 0.85;
// Splits the outer arts by name length: arts of four glyphs or more form the upper tier, and
// shorter ones the lower.
constexpr int64_t FOUR_GLYPHS = 4;
// A three-glyph art may match the four-glyph tier's best within this margin.
constexpr double TIER_MARGIN = 0.001;
// One art dominates another only by at least this much power.
constexpr double DOMINANCE_MARGIN = 0.05;
// One of these keys on one art of the type is enough; the lists are alternatives, not
// requirements.
constexpr const char* INNER_KEYS[] = {"mp_regen", "hp_regen", "dmg_reduce", "mp_max"};
constexpr const char* LIGHT_KEYS[] = {"spd_pct", "dodge", "travel", "escape"};

constexpr int64_t INCOME_LEVELS[] = {3, 8, 14, 22, 33, 40};
constexpr int64_t EARLY_LEVELS[] = {3, 5};
constexpr int64_t LATE_LEVEL = 40;
constexpr int64_t INN_MAX_FIGHTS = 4;
constexpr int64_t EARLY_MAT_MAX_FIGHTS = 6;
// The dearest good on sale should cost between 0.4 and 4 late fights: above that the player is too
// poor, below it money has nothing to go to.
constexpr double LATE_MAX_FIGHTS = 4.0;
constexpr double LATE_MIN_FIGHTS = 0.4;
constexpr const char* SINK_TYPES[] = {"丹药", "秘籍", "材料", "装备"};
constexpr const char* FERRY_NODE = "ferry";

// The reward tiers from rarest to commonest, and the key choices with their thresholds.
constexpr const char* TIERS[] = {"隐藏", "主线", "支线", "随机"};
constexpr const char* KEY_CHOICES[] = {"m3_blade_evidence", "m5_final_duel",      "s3_bandit_choice",
                                       "h1_rain_temple",    "h2_midautumn_ferry", "z5_longmen"};
// A key choice is reported only when it fails both thresholds, so rich experience makes up for
// little money and the other way round.
constexpr double KEY_MONEY_SHARE = 0.9;
constexpr int64_t KEY_MIN_EXP = 40;

// The figures of one outer art that the comparisons below need; power is the result of
// bal_art_power, with all blows of the move counted in.
struct OuterArt {
  std::string name;
  int64_t len, cost, cd;
  double power;
};

std::vector<OuterArt> outer_arts(const Data& d) {
  std::vector<OuterArt> out;
  for (const Json& a : d.table("ARTS"))
    if (get_str(a, "type") == "外功")
      out.push_back({get_str(a, "name"), get_int(a, "len"), get_int(a, "cost"), get_int(a, "cd"), bal_art_power(a)});
  return out;
}

// Looks only for the presence of a key in an art's effects, not at its value, so a key set to 0
// counts as well. Both key lists must hold exactly four names to fit the array parameter.
bool has_any_key(const Data& d, const char* type, const char* const (&keys)[4]) {
  for (const Json& a : d.table("ARTS")) {
    if (get_str(a, "type") != type) continue;
    const Json& fx = get_map(a, "fx");
    for (const char* k : keys)
      if (fx.contains(k)) return true;
  }
  return false;
}

// Takes the list by value because it sorts it, leaving the caller's table order alone for the
// other checks.
void cost_order_findings(std::vector<OuterArt> arts, Findings& out) {
  std::stable_sort(arts.begin(), arts.end(), [](const OuterArt& a, const OuterArt& b) { return a.cost < b.cost; });
  for (size_t i = 1; i < arts.size(); ++i) {
    const OuterArt& dear = arts[i];
    const OuterArt& cheap = arts[i - 1];
    // Only neighbours in cost order are compared, and equal costs are passed over. For cost/power
    // pairs 10/1.0, 20/1.5 and 30/1.2, only the third is reported, against the second, although it
    // still beats the first.
    if (dear.cost > cheap.cost && dear.power < cheap.power)
      out.push_back(fmt("高耗高伤被破坏：「%s」（耗 %d、单发 %.2f）比更便宜的「%s」（耗 %d、单发 %.2f）还弱", dear.name,
                        dear.cost, dear.power, cheap.name, cheap.cost, cheap.power));
  }
}

void tier_findings(const std::vector<OuterArt>& arts, Findings& out) {
  std::vector<const OuterArt*> four, three;
  for (const OuterArt& a : arts) (a.len >= FOUR_GLYPHS ? four : three).push_back(&a);
  // Both tiers must have an art: the maxima below start from four.front(), which does not exist in
  // an empty list.
  if (four.empty() || three.empty()) {
    out.push_back(fmt("字组合档位不全：%d 字 %d 门、%d 字 %d 门", FOUR_GLYPHS, static_cast<int64_t>(four.size()),
                      int64_t{3}, static_cast<int64_t>(three.size())));
    return;
  }
  // Highest power and highest cost are sought separately and may come from different arts, so a
  // shorter art is measured against the tier's limits rather than against one rival.
  double p4 = four.front()->power;
  int64_t c4 = four.front()->cost;
  for (const OuterArt* a : four) {
    p4 = std::max(p4, a->power);
    c4 = std::max(c4, a->cost);
  }
  for (const OuterArt* a : three) {
    // The margin applies to power alone. With a best of 2.00, a power of 2.0005 passes and 2.01 is
    // reported; a cost need only be 1 higher to be reported.
    if (a->power > p4 + TIER_MARGIN)
      out.push_back(fmt("字组合倒挂：3 字「%s」单发 %.2f 竟高于 4 字绝学 %.2f", a->name, a->power, p4));
    if (a->cost > c4) out.push_back(fmt("字组合倒挂：3 字「%s」耗内 %d 竟高于 4 字绝学 %d", a->name, a->cost, c4));
  }
}

// Tests every ordered pair, since dominance has a direction and each art may be either the better
// or the worse one.
void dominance_findings(const std::vector<OuterArt>& arts, Findings& out) {
  for (size_t i = 0; i < arts.size(); ++i)
    for (size_t j = 0; j < arts.size(); ++j) {
      if (i == j) continue;
      const OuterArt& x = arts[i];
      const OuterArt& y = arts[j];
      // The power margin keeps two identical arts from being reported against each other. At equal
      // cost and cooldown, 1.50 against 1.45 or less is dominance, while 1.50 against 1.48 is not.
      if (x.cost <= y.cost && x.power >= y.power + DOMINANCE_MARGIN && x.cd <= y.cd)
        out.push_back(fmt("招式碾压：「%s」（耗 %d/CD%d/单发 %.2f）全面优于「%s」（耗 %d/CD%d/单发 %.2f）", x.name,
                          x.cost, x.cd, x.power, y.name, y.cost, y.cd, y.power));
    }
}

// Requires the money of a reference fight to rise strictly from one sampled level to the next. A
// level without a foe leaves prev as it was, so the following one is compared with the last level
// measured.
void income_findings(GameState& game, Findings& out) {
  int64_t prev = -1;
  for (int64_t lv : INCOME_LEVELS) {
    const Json est = bal_reference_fight(game, lv);
    if (est.empty()) continue;
    const int64_t money = get_int(est, "money");
    if (money <= prev)
      out.push_back(fmt("银两产出未随等级增长：%d 级一场「%s」只得 %d 文（上一档 %d 文）", lv, get_str(est, "name"),
                        money, prev));
    prev = money;
  }
}

// At each early level, measures the inn's price and the next realm's materials in fights' worth of
// money.
void early_findings(GameState& game, Findings& out) {
  const Data& d = game.data();
  const Json& realms = d.table("REALMS");
  for (int64_t lv : EARLY_LEVELS) {
    const Json est = bal_reference_fight(game, lv);
    if (est.empty()) continue;
    const int64_t m = std::max<int64_t>(1, get_int(est, "money"));
    const int64_t inn = game.sects().inn_money();
    if (inn > INN_MAX_FIGHTS * m)
      out.push_back(fmt("早期太穷：%d 级时住店 %d 文，需要打 %.0f 场才住得起（目标 ≤4 场）", lv, inn,
                        static_cast<double>(inn) / static_cast<double>(m)));
    // realm_of_level serves as an index into REALMS, so one more is the realm to break into; at
    // the last realm there is none and the materials are skipped.
    const size_t next = static_cast<size_t>(game.growth().realm_of_level(lv)) + 1;
    if (next >= realms.size()) continue;
    for (const Json& mat : get_list(realms[next], "mats")) {
      const std::string id = util::to_text(entry_at(mat, 0));
      const int64_t count = util::as_int(entry_at(mat, 1));
      const int64_t cost = get_int(d.item(id), "price") * count;
      // Each material is weighed alone, not the whole set. With 40 money a fight, a price of 60
      // and a count of 5, the cost 300 exceeds 6 * 40 = 240 and is reported.
      if (cost > EARLY_MAT_MAX_FIGHTS * m)
        out.push_back(fmt("早期太穷：%d 级时破境需「%s×%d」（%d 文），要打 %.0f 场（目标 ≤6 场）", lv,
                          item_name_or_id(d, id), count, cost, static_cast<double>(cost) / static_cast<double>(m)));
    }
  }
}

// Finds the dearest single good in the shops and compares its price with the money of one fight at
// level 40.
void late_findings(GameState& game, Findings& out) {
  const Data& d = game.data();
  const Json est = bal_reference_fight(game, LATE_LEVEL);
  if (est.empty()) return;
  const int64_t m40 = std::max<int64_t>(1, get_int(est, "money"));
  std::string top;
  int64_t price = 0;
  bool any = false;
  for (const Json& shop : d.table("SHOPS"))
    for (const Json& g : get_list(shop, "goods")) {
      const std::string id = util::to_text(g);
      const int64_t p = get_int(d.item(id), "price");
      // The flag lets the first good set the top even at price 0; after that only a strictly
      // higher price replaces it, so ties keep the earlier good.
      if (!any || p > price) {
        any = true;
        price = p;
        top = id;
      }
    }
  if (price <= 0) return;
  // With 500 money a fight, the dearest good must lie between 200 and 2000, both included.
  if (static_cast<double>(price) > LATE_MAX_FIGHTS * static_cast<double>(m40))
    out.push_back(fmt("后期太穷：最贵单件「%s」%d 文，40 级一场只挣 %d 文（目标 ≤4 场）", item_name_or_id(d, top),
                      price, m40));
  if (static_cast<double>(price) < LATE_MIN_FIGHTS * static_cast<double>(m40))
    out.push_back(fmt("后期太富：40 级一场挣 %d 文，最贵单件才 %d 文，银两无处可花", m40, price));
}

void sink_findings(const GameState& game, Findings& out) {
  const Data& d = game.data();
  // Gathers the types of goods on sale in all shops together, so it does not matter which shop
  // covers which type.
  std::set<std::string> sold;
  for (const Json& shop : d.table("SHOPS"))
    for (const Json& g : get_list(shop, "goods")) sold.insert(get_str(d.item(util::to_text(g)), "type"));
  for (const char* type : SINK_TYPES)
    if (!sold.count(type)) out.push_back(fmt("银两出口缺失：南市没有卖「%s」，这类花销没有去处", type));
  if (game.sects().inn_money() <= 0) out.emplace_back("银两出口缺失：客栈住店不要钱，恢复类花销没有去处");
  if (game.travel().water_fare(FERRY_NODE) <= 0) out.emplace_back("银两出口缺失：渡口不收船资，旅行类花销没有去处");
}

// The order of the tests decides when a chain holds several marks: hidden wins over random, and
// random over main. Whatever has none of the three, an empty chain included, counts as side.
std::string reward_tier(const std::string& chain) {
  if (chain.find("隐藏") != std::string::npos) return "隐藏";
  if (chain.find("随机") != std::string::npos) return "随机";
  if (chain.find("主线") != std::string::npos) return "主线";
  return "支线";
}

// The key choice's tier: random events are none of the key choices, so a chain is hidden,
// main or side.
std::string key_choice_tier(const std::string& chain) {
  if (chain.find("隐藏") != std::string::npos) return "隐藏";
  if (chain.find("主线") != std::string::npos) return "主线";
  return "支线";
}

double mean(const std::vector<int64_t>& v) {
  // An empty list gives 0 instead of dividing by zero, so a tier without rewards enters the
  // comparison as 0.
  if (v.empty()) return 0.0;
  return static_cast<double>(std::accumulate(v.begin(), v.end(), int64_t{0})) / static_cast<double>(v.size());
}

// Calls f(verb, amount) for every effect of at least two elements among the event's options.
template <typename F>
void each_amount(const Json& event, F&& f) {
  for (const Json& opt : get_list(event, "options"))
    for (const Json& e : get_list(opt, "effects"))
      if (e.is_array() && e.size() >= 2) f(util::to_text(e[0]), util::as_int(e[1]));
}
}  // namespace

// The first blow counts in full and each later one at FOLLOW_BLOW. A coefficient of 1.2 with 3
// hits gives 1.2 * (1 + 0.85 * 2) = 3.24; an art without "hits" has one blow and keeps its
// coefficient.
double bal_art_power(const Json& art) {
  const double c = get_num(art, "coeff");
  const int64_t hits = get_int(get_map(art, "fx"), "hits", 1);
  if (hits <= 0) return 0.0;
  return c * (1.0 + FOLLOW_BLOW * static_cast<double>(hits - 1));
}

// Reads the catalogue only and needs no game. The checks on the single art come first, then the
// comparisons over the same list, then whether inner and light arts offer anything at all.
Findings bal_arts(const Data& data, bool trace) {
  Findings out;
  const std::vector<OuterArt> arts = outer_arts(data);
  if (trace)
    for (const OuterArt& a : arts)
      util::report_line(fmt("[TRACE-ART] %s 耗 %d CD %d 单发 %.2f", a.name, a.cost, a.cd, a.power));
  if (static_cast<int64_t>(arts.size()) != OUTER_ART_COUNT)
    out.push_back(fmt("外功应为 22 门，实为 %d 门", static_cast<int64_t>(arts.size())));
  for (const OuterArt& a : arts)
    if (a.power <= PLAIN_STRIKE)
      out.push_back(fmt("武学失格：「%s」单发 %.2f 不高于平砍 %.2f，玩家没有理由花内力", a.name, a.power,
                        PLAIN_STRIKE));
  cost_order_findings(arts, out);
  tier_findings(arts, out);
  dominance_findings(arts, out);
  if (!has_any_key(data, "内功", INNER_KEYS)) out.emplace_back("内功无用：没有任何一门提供续航或护体效果");
  if (!has_any_key(data, "轻功", LIGHT_KEYS)) out.emplace_back("轻功无用：没有任何一门提供速度、闪避或赶路效果");
  return out;
}

// The helpers stage fights at several levels in the given game, so they all run between bal_begin
// and bal_end.
Findings bal_economy(GameState& game) {
  Findings out;
  const BalBak bak = bal_begin(game);
  income_findings(game, out);
  early_findings(game, out);
  late_findings(game, out);
  sink_findings(game, out);
  bal_end(game, bak);
  return out;
}

// Averages money and experience by tier over the events, then holds each key choice against the
// money average of its own tier; the averages must therefore be complete before the second loop.
Findings bal_rewards(const Data& data) {
  Findings out;
  std::map<std::string, std::vector<int64_t>> money, exp;
  for (const Json& ev : data.table("EVENTS")) {
    const std::string tier = reward_tier(get_str(ev, "chain"));
    // Each effect is one sample, so an event with three paying options weighs three times, and
    // negative amounts are averaged in as well.
    each_amount(ev, [&](const std::string& verb, int64_t amount) {
      if (verb == "money") money[tier].push_back(amount);
      if (verb == "exp") exp[tier].push_back(amount);
    });
  }
  std::map<std::string, double> money_avg;
  for (const char* t : TIERS) money_avg[t] = mean(money[t]);
  const double h = money_avg["隐藏"], m = money_avg["主线"], s = money_avg["支线"], r = money_avg["随机"];
  // Every step must fall strictly. Averages of 300, 200, 120 and 60 pass; 300, 200, 200 and 60 are
  // reported because main does not exceed side.
  if (!(h > m && m > s && s > r))
    out.push_back(fmt("事件奖励未分档：银两均值 隐藏 %.0f / 主线 %.0f / 支线 %.0f / 随机 %.0f，应逐级递减", h, m, s,
                      r));
  const double exp_hidden = mean(exp["隐藏"]), exp_random = mean(exp["随机"]);
  if (!(exp_hidden > exp_random))
    out.push_back(fmt("隐藏事件奖励不够丰厚：修为均值 隐藏 %.0f 未高于随机 %.0f", exp_hidden, exp_random));

  for (const char* id : KEY_CHOICES) {
    const Json& ev = data.event(id);
    if (ev.empty()) {
      out.push_back(fmt("关键抉择事件 %s 不存在", id));
      continue;
    }
    // The best money and the best experience are tracked apart and may come from different
    // options; starting from 0 keeps costs out of them.
    int64_t best_money = 0, best_exp = 0;
    each_amount(ev, [&](const std::string& verb, int64_t amount) {
      if (verb == "money") best_money = std::max(best_money, amount);
      if (verb == "exp") best_exp = std::max(best_exp, amount);
    });
    const double avg = money_avg[key_choice_tier(get_str(ev, "chain"))];
    // With a tier average of 200 the money bar is 180: a best of 150 money and 30 experience is
    // reported, while 150 money and 40 experience passes.
    if (static_cast<double>(best_money) < KEY_MONEY_SHARE * avg && best_exp < KEY_MIN_EXP)
      out.push_back(fmt("关键抉择回报不足：%s 最好的选项只给 %d 文 / %d 修为（同档均值 %.0f 文），缺少吸引力", id,
                        best_money, best_exp, avg));
  }
  return out;
}

}  // namespace yc::selfcheck
