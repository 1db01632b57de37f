// The event audits: every event can fire and stands in its place's pool, every event and
// option is well formed, and every option's effects really show in the run state.
#include <algorithm>
#include <set>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_events.h"
#include "game/game_state_quests.h"
#include "game/game_state_story.h"
#include "rules/effects.h"
#include "rules/run.h"
#include "selfcheck/audit_cond.h"
#include "selfcheck/audits.h"
#include "selfcheck/check_support.h"
#include "selfcheck/snapshot.h"
#include "util/fmt.h"

namespace yc::selfcheck {
using util::as_int;
using util::at;
using util::fmt;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;
using util::to_text;

namespace {

constexpr int MIN_OPTIONS = 2, MAX_OPTIONS = 4;
// The landing runs stand at a level where every gain shows, with HP and MP nearly spent.
constexpr int LANDING_LEVEL = 5;
// What a standing reads before it was ever moved.
constexpr int64_t STANDING_DEFAULT = 50;
// How a flag that holds no value is written in the flag finding.
constexpr const char* UNSET_FLAG = "（未设置）";

// These two names are not looked up as places: audit_events skips the existence check for them and
// audit_event_triggerable the pool check.
bool special_node(const std::string& node) { return node == "travel" || node == "home"; }

// Called anew for each event or option, so that what was forced or applied for one does not decide
// the verdict on the next.
void fresh_run(GameState& game, const char* hero) {
  game.new_game(hero, "剑客");
  game.skip_tutorial();
}

// Forces the gate of one event in the current run and asks the rules whether it opens.
bool force_event(GameState& game, const Json& ev) {
  // The results of the single forcings are dropped on purpose: event_ok at the end gives the one
  // verdict that counts.
  const Json& req = at(ev, "flag_req");
  if (req.is_array())
    for (const Json& c : req) audit_set_cond_true(game, c);
  // Flags that flag_req mentions are kept when the flag_not names are cleared, since erasing them
  // would undo what was just forced. With a flag_req of [["flag","a",1]] and a flag_not of
  // [["a",2]], "a" stays at 1 and event_ok decides whether the two agree.
  Json mentioned = Json::object();
  audit_walk_cond(req, mentioned);
  Json& flags = rules::obj_member(game.run_state(), "flags");
  for (const std::string& name : audit_flag_not_keys(at(ev, "flag_not")))
    if (!mentioned.contains(name)) flags.erase(name);
  // Written after flag_req, so the event's own place wins over a "node" clause in it. A travel
  // event leaves the position as it is.
  const std::string node = get_str(ev, "node");
  if (node != "travel") set_run_field(game, "pos", node);
  // An empty gate leaves the run's value alone; a named one replaces whatever flag_req forced for
  // the same field.
  for (const char* gate : {"phase", "weather", "term"}) {
    const std::string want = get_str(ev, gate);
    if (!want.empty()) set_run_field(game, gate, want);
  }
  return game.events().event_ok(ev);
}

bool in_pool(const Data& d, const std::string& node, const std::string& id) {
  const Json& pool = get_list(d.node(node), "pool");
  return std::any_of(pool.begin(), pool.end(),
                     [&](const Json& e) { return e.is_string() && e.get<std::string>() == id; });
}

void audit_option_shape(const GameState& game, const Json& opt, const std::string& place, Findings& out) {
  if (get_str(opt, "text").empty()) out.push_back(fmt("%s 没有文案", place));
  const Json& cond = at(opt, "cond");
  if (!audit_cond_list(cond)) out.push_back(fmt("%s 的 cond 写法有问题：%s", place, to_text(cond)));
  for (const Json& e : get_list(opt, "effects")) {
    // Evaluated first because both checks below read e[0] as text, which would throw on another
    // type. One "combat" entry can yield both findings.
    const bool shaped = e.is_array() && !e.empty() && e[0].is_string();
    if (!shaped || !rules::effect_valid(game.data(), e[0].get<std::string>(), e))
      out.push_back(fmt("%s 含非法效果：%s", place, to_text(e)));
    if (shaped && e[0].get<std::string>() == "combat" && e.size() >= 2 && game.data().enemy(to_text(e[1])).empty())
      out.push_back(fmt("%s 触发的敌人「%s」不存在", place, to_text(e[1])));
  }
}

// A number of the snapshot, with the value an unknown key reads as.
int64_t snap(const Json& s, const std::string& key, int64_t def = 0) { return get_int(s, key, def); }

// The verdicts that compare one figure before and after: the entry's sign picks the way it must move.
std::string moved(int64_t sign, int64_t was, int64_t now, const std::string& gained, const std::string& lost) {
  // Standing still is a failure for either sign: sign 1 with 10 before and 10 after returns the
  // gained text. Sign 0 asks for no movement and passes whatever happened.
  if (sign > 0 && !(now > was)) return gained;
  if (sign < 0 && !(now < was)) return lost;
  return {};
}

// Reads the flag from the live run, not from the snapshots, so it must be called before the run is
// changed again. An integer operand is compared as a number, anything else by its written form.
std::string flag_verdict(const GameState& game, const Json& e, const std::string& place) {
  // The caller has measured the entry only against effect_arity; this guard keeps e[2] in range.
  if (e.size() < 3) return {};
  const std::string name = to_text(e[1]);
  const Json found = game.flag(name);
  const bool ok = util::is_int(e[2]) ? as_int(found) == as_int(e[2]) : to_text(found) == to_text(e[2]);
  if (ok) return {};
  return fmt("%s 的 flag「%s」没写进去（应为 %s，实际 %s）", place, name, to_text(e[2]),
             found.is_null() ? std::string(UNSET_FLAG) : to_text(found));
}

}  // namespace

// Takes the name from a plain text or from the first element of a list, and passes over entries of
// another shape. A value that is no list gives no names.
std::vector<std::string> audit_flag_not_keys(const Json& flag_not) {
  std::vector<std::string> out;
  if (!flag_not.is_array()) return out;
  for (const Json& e : flag_not) {
    if (e.is_string())
      out.push_back(e.get<std::string>());
    else if (e.is_array() && !e.empty())
      out.push_back(to_text(e[0]));
  }
  return out;
}

// Ids are compared in their written form. Rows without an id are skipped first, because at() would
// throw on them.
bool audit_in_table(const Data& data, std::string_view id, std::string_view table) {
  const Json& rows = data.table(table);
  return std::any_of(rows.begin(), rows.end(),
                     [&](const Json& r) { return r.is_object() && r.contains("id") && to_text(r.at("id")) == id; });
}

// Replaces the current run once per event, so the caller is left with the run forced for the last
// one.
Findings audit_event_triggerable(GameState& game) {
  Findings out;
  const Data& d = game.data();
  for (const Json& ev : d.table("EVENTS")) {
    fresh_run(game, "触发侠");
    const std::string id = get_str(ev, "id"), node = get_str(ev, "node");
    if (!force_event(game, ev)) {
      out.push_back(fmt("事件 %s（%s）的条件在游戏里凑不齐，永远触发不了", id, get_str(ev, "name")));
      // An event that cannot fire gets this one finding; its pool is not looked at.
      continue;
    }
    if (!node.empty() && !special_node(node) && !in_pool(d, node, id))
      out.push_back(fmt("事件 %s 挂在%s，但该节点的事件池里没有它，探索/抵达时抽不到", id, node));
  }
  return out;
}

// Works on the tables alone and starts no run, so its findings do not depend on the state the game
// is in.
Findings audit_events(GameState& game) {
  Findings out;
  const Data& d = game.data();
  for (const Json& ev : d.table("EVENTS")) {
    const std::string id = get_str(ev, "id"), node = get_str(ev, "node");
    if (!special_node(node) && d.node(node).empty())
      out.push_back(fmt("事件 %s 挂在了一个不存在的节点「%s」", id, node));
    // An empty phase or weather means the event has no such gate and is not looked up.
    const std::string phase = get_str(ev, "phase"), weather = get_str(ev, "weather");
    if (!phase.empty() && !audit_in_table(d, phase, "PHASES"))
      out.push_back(fmt("事件 %s 的 phase「%s」不是合法时辰", id, phase));
    if (!weather.empty() && !audit_in_table(d, weather, "WEATHER"))
      out.push_back(fmt("事件 %s 的 weather「%s」不是合法天气", id, weather));
    const Json& req = at(ev, "flag_req");
    if (!audit_cond_list(req)) out.push_back(fmt("事件 %s 的 flag_req 条件写法有问题：%s", id, to_text(req)));
    if (get_list(ev, "text").empty()) out.push_back(fmt("事件 %s 没有正文", id));
    const Json& options = get_list(ev, "options");
    const auto n = static_cast<int64_t>(options.size());
    // Both bounds are allowed counts. Options are still checked one by one when their number is
    // wrong.
    if (n < MIN_OPTIONS || n > MAX_OPTIONS) out.push_back(fmt("事件 %s 的选项数为 %d，应为 2-4 个", id, n));
    for (size_t i = 0; i < options.size(); ++i)
      audit_option_shape(game, options[i], fmt("事件 %s 第 %d 个选项", id, static_cast<int64_t>(i + 1)), out);
  }
  return out;
}

// Returns an empty text both when the effect landed and when there is nothing to judge. Some verbs
// are read from the two snapshots and others from the live run or the result, so game must still
// stand as apply_effects left it, and all three values must come from that same call.
std::string audit_effect_landed(const GameState& game, const Json& entry, const Json& before, const Json& after,
                                const Json& result, const std::string& place) {
  if (!entry.is_array() || entry.empty() || !entry[0].is_string()) return {};
  const std::string verb = entry[0].get<std::string>();
  const int need = effect_arity(verb);
  // Unknown or short entries pass silently here, as their form is the concern of
  // audit_option_shape.
  if (need == 0 || static_cast<int>(entry.size()) < need) return {};
  if (verb == "flag" || verb == "choice") return flag_verdict(game, entry, place);
  const std::string ref = to_text(entry[1]);
  // For verbs such as "money", "hp" and "plot" the second element is the number; "item", "favor"
  // and "world" name their target there and carry the number third.
  const int64_t n = as_int(entry[1]);
  // Reduces an amount to its direction: 7 gives 1, -3 gives -1 and 0 gives 0.
  auto sign = [](int64_t v) { return static_cast<int64_t>((v > 0) - (v < 0)); };
  if (verb == "plot") {
    const int64_t plot = get_int(game.run_state(), "plot");
    return plot == n ? std::string() : fmt("%s 的 plot 没生效（应为 %d，实际 %d）", place, n, plot);
  }
  if (verb == "world") {
    // The expected standing is held within 0 to 100 and compared exactly: one never moved before
    // starts at 50, so a change of 60 must end at 100, not 110.
    const int64_t want = std::clamp<int64_t>(snap(before, "w_" + ref, STANDING_DEFAULT) + as_int(entry[2]), 0, 100);
    const int64_t got = game.story().world(ref);
    return got == want ? std::string() : fmt("%s 的世界状态「%s」没生效（应为 %d，实际 %d）", place, ref, want, got);
  }
  if (verb == "quest") return game.quests().quest_taken(ref) ? std::string() : fmt("%s 没有接取任务「%s」", place, ref);
  if (verb == "quest_done")
    return game.quests().quest_done(ref) ? std::string() : fmt("%s 没有把任务「%s」标记完成", place, ref);
  if (verb == "learn")
    return get_map(game.run_state(), "arts").contains(ref) ? std::string() : fmt("%s 没有学会武学「%s」", place, ref);
  // The count before comes from the snapshot, where a missing key reads as 0, and the count after
  // from the live run. Only the direction is checked, not the amount.
  if (verb == "item")
    return moved(sign(as_int(entry[2])), snap(before, "i_" + ref), game.count_item(ref),
                 fmt("%s 没有拿到物品「%s」", place, ref), fmt("%s 没有扣掉物品「%s」", place, ref));
  if (verb == "money")
    return moved(sign(n), snap(before, "money"), snap(after, "money"), fmt("%s 没有增加银两", place),
                 fmt("%s 没有扣减银两", place));
  // Compares the total, which has to rise whatever number the entry holds.
  if (verb == "exp")
    return snap(after, "exp_total") > snap(before, "exp_total") ? std::string() : fmt("%s 没有获得经验", place);
  if (verb == "hp")
    return moved(sign(n), snap(before, "hp"), snap(after, "hp"), fmt("%s 没有回复气血", place),
                 fmt("%s 没有扣减气血", place));
  if (verb == "mp")
    return moved(sign(n), snap(before, "mp"), snap(after, "mp"), fmt("%s 没有回复内力", place),
                 fmt("%s 没有消耗内力", place));
  if (verb == "heal_pct")
    return snap(after, "hp") > snap(before, "hp") ? std::string() : fmt("%s 没有按比例回血", place);
  if (verb == "contrib")
    return snap(after, "contrib") > snap(before, "contrib") ? std::string() : fmt("%s 没有增加门派贡献", place);
  if (verb == "favor")
    return moved(sign(as_int(entry[2])), snap(before, "f_" + ref), game.favor(ref),
                 fmt("%s 没有增加对「%s」的好感", place, ref), fmt("%s 没有降低对「%s」的好感", place, ref));
  if (verb == "unlock_map")
    return util::get_bool(get_map(game.run_state(), "map_secrets"), ref) ? std::string()
                                                                         : fmt("%s 没有解锁路径「%s」", place, ref);
  if (verb == "unlock4")
    return util::get_bool(get_map(game.run_state(), "combo_unlock"), "len4") ? std::string()
                                                                             : fmt("%s 没有解锁四字绝学", place);
  // "combat" and "move" are judged by what apply_effects handed back, not by a change in the run.
  if (verb == "combat")
    return get_str(result, "combat") == ref ? std::string() : fmt("%s 没有把战斗敌将取出来（应为「%s」）", place, ref);
  if (verb == "move")
    return get_str(result, "move") == ref ? std::string() : fmt("%s 没有把移动目标取出来（应为「%s」）", place, ref);
  // A verb without a branch above gives no verdict, so a new verb goes unchecked until one is
  // added.
  return {};
}

Findings audit_option_results(GameState& game) {
  Findings out;
  for (const Json& ev : game.data().table("EVENTS")) {
    const Json& options = get_list(ev, "options");
    for (size_t i = 0; i < options.size(); ++i) {
      fresh_run(game, "验效侠");
      set_player_field(game, "level", LANDING_LEVEL);
      // Leaves room above for healing: at a full bar a gain could not raise the figure, and moved
      // would report it as lost.
      set_player_field(game, "hp", 1);
      set_player_field(game, "mp", 1);
      const std::string place = fmt("事件 %s 第 %d 个选项", get_str(ev, "id"), static_cast<int64_t>(i + 1));
      const Json& effects = at(options[i], "effects");
      // Taken after the fields above are set; otherwise the setup itself would count as movement.
      const Json before = audit_snapshot(game);
      const Json result = game.apply_effects(effects);
      const Json after = audit_snapshot(game);
      // The list was applied once as a whole, so each entry is held against the total change
      // between the snapshots and not against a step of its own.
      for (const Json& e : get_list(options[i], "effects")) {
        std::string verdict = audit_effect_landed(game, e, before, after, result, place);
        if (!verdict.empty()) out.push_back(std::move(verdict));
      }
    }
  }
  return out;
}

}  // namespace yc::selfcheck
