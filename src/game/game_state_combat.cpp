// Fights as the rules engine sees them: foes scaled to the player's level, the start that
// hands foes and context to the combat overlay, the pay of a victory by its context, and the
// settlement of a loss.
#include "game/game_state_combat.h"

#include <algorithm>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_codex.h"
#include "game/game_state_growth.h"
#include "game/game_state_quests.h"
#include "game/game_state_sects.h"
#include "game/game_state_trials.h"
#include "game/profile.h"
#include "rules/conditions.h"
#include "rules/foes.h"
#include "rules/labels.h"
#include "rules/run.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::topic {
using util::fmt;
using util::get_int;
using util::get_map;
using util::get_str;

namespace {
// What a won fight may leave behind, by the foe of its context.
struct Drop {
  // A row with one foe leaves the second slot empty; _roll_drops turns away an empty id so that it
  // can't match that slot.
  std::string_view foes[2];
  // Weighed against one random roll per matching row, so a foe named in two rows would get two
  // independent rolls.
  double chance;
  std::string_view item;
  std::string_view line;
};
const Drop DROPS[] = {
    {{"bandit", "bandit_chief"}, 0.3, "jinchuang", "拾得「金疮药」×1。"},
    {{"beast"}, 0.55, "xuantie", "拾得「玄铁」×1。"},
    {{"baixiao"}, 1.0, "xuming", "白啸身侧搜得「续命丹」×1。"},
    {{"mojiao_thug"}, 0.6, "xuantie", "爪牙身上掉下一块「玄铁」。"},
    {{"mojiao_elder", "wuming_jian"}, 0.8, "yuntie", "在他行囊里翻出一枚「陨铁碎片」。"},
};

// A lost fight leaves this share of each maximum; a lost trial leaves each maximum divided by
// the other, cut toward zero. The knocked-out player wakes in the rescue place.
constexpr double DEFEAT_VITALS_SHARE = 0.3;
constexpr int64_t TRIAL_VITALS_DIVISOR = 2;
constexpr const char* RESCUE_NODE = "qingzhou";
}  // namespace

// Scales afresh on every call, so the result follows the player's level at that moment, and the
// catalogue row is left as it is.
Json Combat::enemy_for(std::string_view enemy_id) const {
  return rules::scale_foe(_data.enemy(enemy_id), _game.level());
}

void Combat::start_combat(const Json& enemies, const Json& ctx) {
  _game.resolve_downed();
  Json foes = Json::array();
  auto add = [&](const Json& e) {
    // An id is looked up and scaled to the player's level, while a ready map is taken as it
    // stands, without scaling. Anything else becomes an empty map and is dropped.
    Json foe = e.is_string() ? enemy_for(e.get_ref<const std::string&>()) : (e.is_object() ? e : Json::object());
    if (foe.empty()) return;
    // A ready foe may give only its current health: `hp` 80 without `max_hp` gets a maximum of 80,
    // and with neither the maximum is 1.
    if (!foe.contains("max_hp")) foe["max_hp"] = get_int(foe, "hp", 1);
    foes.push_back(std::move(foe));
  };
  if (enemies.is_array())
    for (const Json& e : enemies) add(e);
  else
    add(enemies);
  // With no usable foe nothing is counted, logged or signalled.
  if (foes.empty()) return;

  // Only the tally needs a run; the fight itself starts without one.
  if (has_run()) {
    Json& stats = rules::obj_member(state(), "stats");
    stats["fights"] = util::sat_add(get_int(stats, "fights"), 1);
  }
  std::vector<std::string> names;
  for (const Json& f : foes) names.push_back(get_str(f, "name"));
  _game.add_log(fmt("战斗开始：%s", util::join(names, "、")));
  // Goes out last, so a directly connected slot already finds the fight counted and logged. A
  // context that is not a map becomes an empty one, since the settling methods read keys such as
  // `type` from it.
  Q_EMIT _game.combat_started(foes, ctx.is_object() ? ctx : Json::object());
}

void Combat::on_combat_win(const Json& ctx) {
  if (!has_run()) return;
  const std::string type = get_str(ctx, "type");
  const std::string foe_id = get_str(ctx, "enemy_id");
  // The foe is scaled before any experience is paid, so a level gained from this win does not
  // change its own reward. An empty or unknown id skips the kill, the pay and the drops.
  const Json foe = foe_id.empty() ? Json::object() : enemy_for(foe_id);
  if (!foe.empty()) {
    Json& stats = rules::obj_member(state(), "stats");
    stats["kills"] = util::sat_add(get_int(stats, "kills"), 1);
    _game.codex().codex_note("enemy", foe_id);
    _game.track("win");
    // A challenge is paid from its own row in _pay_challenge, so the foe's experience and money
    // are set to zero here; the kill, the codex entry and the drops still count.
    const bool unpaid = type == "challenge";
    const int64_t exp = unpaid ? 0 : get_int(foe, "exp");
    _game.gain_exp(exp);
    // The log tells the change in the purse, not the foe's listed sum, so it stays right whatever
    // add_money makes of the amount.
    const int64_t before = _game.player_money();
    _game.add_money(unpaid ? 0 : get_int(foe, "money"));
    _game.add_log(fmt("击退%s，获经验 %d、银两 %d。", get_str(foe, "name"), exp, _game.player_money() - before));
    _roll_drops(foe_id);
  }
  // A won trial is handed to the growth topic and leaves here, past the context pay, quest check,
  // ending check and autosave below.
  if (type == "trial") {
    _game.growth().breakthrough_won();
    return;
  }
  // The context is settled first, so that flags such as `m5_done` already stand when the quests
  // and the ending are checked.
  _settle_context(type, ctx);
  _game.quests().quest_check("win", foe_id);
  _game.check_ending();
  changed();
  _game.autosave("战斗胜利");
}

Combat::Defeat Combat::settle_defeat(const Json& ctx) {
  const int64_t mhp = _game.max_hp(), mmp = _game.max_mp();
  if (get_str(ctx, "type") == "trial") {
    // Integer division cuts down: a maximum of 25 leaves 12. A maximum of 1 would leave 0, so
    // health is lifted to 1; mp may fall to 0.
    rules::set_player(state(), "hp", std::max<int64_t>(1, mhp / TRIAL_VITALS_DIVISOR));
    rules::set_player(state(), "mp", mmp / TRIAL_VITALS_DIVISOR);
    _game.add_log("心魔一散，你还站在原地，只是气息乱了——调息之后可再试。");
    return Defeat::trial_failed;
  }
  // A maximum of 85 gives 25.5, cut to 25. Only this branch moves the player.
  rules::set_player(state(), "hp", util::clamp_trunc(static_cast<double>(mhp) * DEFEAT_VITALS_SHARE));
  rules::set_player(state(), "mp", util::clamp_trunc(static_cast<double>(mmp) * DEFEAT_VITALS_SHARE));
  state()["pos"] = RESCUE_NODE;
  _game.add_log("你力竭倒下，被过路商队救回青州城。");
  return Defeat::carried_back;
}

void Combat::_roll_drops(std::string_view enemy_id) {
  if (enemy_id.empty()) return;
  for (const Drop& d : DROPS) {
    if (d.foes[0] != enemy_id && d.foes[1] != enemy_id) continue;
    // The roll must lie strictly below the chance, so a chance of 0 could not pay even on a roll
    // of 0.
    if (!(_game.rng().randf() < d.chance)) continue;
    _game.add_item(d.item, 1);
    _game.add_log(std::string(d.line));
  }
}

// Each branch serves one kind of fight; a type not listed here, such as an empty one, changes
// nothing.
void Combat::_settle_context(const std::string& type, const Json& ctx) {
  auto set_flag = [this](const char* name, Json value) {
    rules::obj_member(state(), "flags")[name] = std::move(value);
  };
  if (type == "sect_task") {
    _pay_sect_task(ctx);
  } else if (type == "jiang_boss") {
    set_flag("j5", "win");
    set_flag("j_end", "champion");
    _game.add_log("鬼手孙一声惨呼，跌下听雨崖。魔教埋在江南武林的这颗钉子，终于被你连根拔起。");
  } else if (type == "challenge") {
    _pay_challenge(ctx);
  } else if (type == "endless") {
    _game.trials().endless_advance();
  } else if (type == "zhongyuan_boss") {
    set_flag("l_end", "open");
    set_flag("z5_open", 1);
    _game.add_log("谈无涯半跪在佛前，笑了一声：「价，我开错了。」");
  } else if (type == "saibei_boss") {
    // An intent chosen earlier becomes the ending's flag; `open` stands in when none was set.
    const std::string intent = rules::flag_text(_game.flag("s_end_intent"));
    set_flag("s_end", intent.empty() ? "open" : intent);
    set_flag("s5_open", 1);
    _game.add_log("风停了。墙上那些名字，终于有人念完。");
  } else if (type == "main_boss") {
    set_flag("c3", "strike");
    set_flag("m5_done", 1);
    _game.add_log("白啸伏诛！");
  }
}

void Combat::_pay_sect_task(const Json& ctx) {
  std::string sect = get_str(ctx, "sect");
  // The sect named by the fight's context goes before the one the run belongs to.
  if (sect.empty()) sect = get_str(state(), "sect");
  const Json task = _game.sects().sect_task(sect);
  // Read once, before the day's count goes up, so the pay, the log and the drop of this task all
  // use the same share. At 0.5 a contribution of 25 gives 12.5, rounded to 13.
  const double m = _game.sects().sect_task_mult();
  const int64_t contrib = util::round_half_away(static_cast<double>(get_int(task, "contrib", 20)) * m);
  const int64_t money = util::round_half_away(static_cast<double>(get_int(task, "money", 40)) * m);
  _game.sects().add_contrib(contrib);
  _game.add_money(money);
  _game.add_log(fmt("门派差事了结：贡献 +%d、银两 +%d。", contrib, money));
  const int64_t nth = util::sat_add(get_int(_game.sects().sect_task_day(), "n"), 1);
  if (m < 1.0)
    _game.add_log(fmt("一日做上第 %d 趟，门里的盘缠也薄了——这一趟按 %d%% 计。", nth, util::round_half_away(m * 100.0)));
  _game.sects().sect_task_day()["n"] = nth;
  const std::string drop = get_str(task, "drop");
  // The share is also the chance of the drop, so a full share of 1.0 gives it without fail. A task
  // without a drop takes no random roll.
  if (!drop.empty() && _game.rng().randf_incl() <= m) {
    _game.add_item(drop, 1);
    _game.add_log(fmt("门中另给「%s」×1 作盘缠——破境材料多从这里来。", rules::name_or_id(_data.item(drop), drop)));
  }
  if (!sect.empty()) rules::obj_member(state(), "flags")[sect + "_task_done"] = 1;
}

void Combat::_pay_challenge(const Json& ctx) {
  const std::string id = get_str(ctx, "challenge_id");
  // The whole record is replaced, so the run remembers one challenge: the latest, marked done
  // under today's key.
  state()["challenge"] = Json{{"date", Profile::today_key()}, {"id", id}, {"done", true}};
  _game.track("challenge");
  const Json& row = _game.trials().challenge_row(id);
  _game.add_money(get_int(row, "money"));
  _game.gain_exp(get_int(row, "exp"));
  const std::string item = get_str(row, "item");
  if (!item.empty()) _game.add_item(item, 1);
  _game.add_log(fmt("今日挑战「%s」已了结。", get_str(row, "name", id)));
}

// Sets the mark alone; health, position and log stay as they are.
void Combat::set_downed(bool downed) { rules_run().pending_downed = downed; }

}  // namespace yc::topic
