// Fights on the one combat overlay, a realm breakthrough through it, and the first region's main
// line at its third and fourth acts.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_growth.h"
#include "game/game_state_quests.h"
#include "game/game_state_travel.h"
#include "screens/combat_screen.h"
#include "selfcheck/screens/screen_checks.h"
#include "selfcheck/selfcheck.h"
#include "shell/root_view.h"
#include "util/fmt.h"
#include "util/json.h"

namespace yc::selfcheck::screens {

namespace {

CombatScreen* combat_of(RootView& view) { return qobject_cast<CombatScreen*>(view.screen(QStringLiteral("combat"))); }

// Waits in one-shot steps of 0.25 s while the fight runs, at most `limit_ms`; answers whether it ended.
bool poll_fight(const QPointer<CombatScreen>& cs, int limit_ms) {
  for (int waited = 0; cs && !cs->fight().ended() && waited < limit_ms; waited += 250) wait_ms(250);
  return cs && cs->fight().ended();
}

int64_t first_enemy_hp(CombatScreen& cs) { return cs.enemies().empty() ? -1 : cs.enemies().front().hp; }

void fresh_run(GameState& game, const char* hero, bool skip = true) {
  game.new_game(hero, "剑客");
  if (skip) game.skip_tutorial();
}

const Json TEST_FIGHT = Json{{"type", "test"}, {"enemy_id", "bandit"}};
constexpr uint64_t TRIAL_SEED = 20270101;

}  // namespace

Findings check_repeat_combat(RootView& root) {
  QPointer<RootView> view(&root);
  GameState& game = root.game();
  Findings out;
  fresh_run(game, "重战侠");
  QPointer<CombatScreen> cs = combat_of(root);
  if (!cs) return out;
  for (int n = 1; n <= 2; ++n) {
    view->CombatScreen_start(Json::array({view->data().enemy("bandit")}), TEST_FIGHT);
    if (!wait_on(view, 2) || !cs) return out;
    const rules::Fight& f = cs->fight();
    if (f.ended()) out.push_back(util::fmt("第 %d 场：一开始就处于已结束状态（ended=true）", n));
    if (!f.active()) out.push_back(util::fmt("第 %d 场：active 未置真", n));
    if (f.busy()) out.push_back(util::fmt("第 %d 场：开局即 busy", n));
    if (!f.cd().empty()) out.push_back(util::fmt("第 %d 场：招式冷却未清空（%d 条）", n, int(f.cd().size())));
    if (f.auto_on()) out.push_back(util::fmt("第 %d 场：自动战斗开关未复位", n));
    if (f.turn_count() != 0) out.push_back(util::fmt("第 %d 场：回合计数未复位（%d）", n, f.turn_count()));
    if (cs->enemies().empty()) {
      out.push_back(util::fmt("第 %d 场：敌人列表为空", n));
    } else {
      const rules::Fighter& e = cs->enemies().front();
      if (e.max_hp <= 0) out.push_back(util::fmt("第 %d 场：敌人 max_hp 异常（%d）", n, e.max_hp));
      if (e.hp <= 0) out.push_back(util::fmt("第 %d 场：敌人入场即为 %d 血", n, e.hp));
      if (e.hp < e.max_hp)
        out.push_back(util::fmt("第 %d 场：敌人入场血量 %d 低于上限 %d（上一场的战损被带进来了）", n, e.hp, e.max_hp));
    }
    cs->fight().set_auto(true);
    cs->refresh_actions();
    if (!poll_fight(cs, 20000)) {
      if (!cs) return out;
      out.push_back(util::fmt("第 %d 场：20 秒内没打完（我方 %d 血 / 敌人 %d 血）", n, cs->player().hp,
                              first_enemy_hp(*cs)));
      break;
    }
    if (!cs->enemies().empty() && cs->enemies().front().hp >= cs->enemies().front().max_hp)
      out.push_back(util::fmt("第 %d 场：敌人全程未掉血", n));
    if (!wait_on(view, 2) || !cs) return out;
  }
  view->CombatScreen_start(Json::array({view->data().enemy("bandit")}), TEST_FIGHT);
  if (!wait_on(view, 2) || !cs) return out;
  cs->fight().set_ended(true);
  cs->fight().set_active(true);
  cs->refresh_actions();
  // The Back key, as the window hands it to the root view.
  if (QWindow* win = view->windowHandle()) {
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(win, &back);
  }
  if (!wait_on(view, 2) || !cs) return out;
  if (cs->isVisible()) out.emplace_back("矛盾状态下按返回键，战斗界面没有合上");
  if (cs->fight().active()) out.emplace_back("矛盾状态下按返回键后 active 仍为真");
  if (!wait_on(view, 1)) return out;
  fresh_run(game, "收尾");
  game.save();
  return out;
}

namespace {

// The run's fields the breakthrough check changes, taken when it starts and put back when it ends.
class SavedRun {
 public:
  explicit SavedRun(const Json& st)
      : _player(st.value("player", Json::object())),
        _equip(st.value("equip", Json())),
        _inv(st.value("inventory", Json())),
        _log(st.value("log", Json())),
        _pos(st.value("pos", Json())),
        _ended(st.value("ended", Json())) {}

  void put_back(const QPointer<RootView>& view) const {
    if (!view) return;
    Json& s = view->game().run_state();
    s["player"] = _player;
    s["equip"] = _equip;
    s["inventory"] = _inv;
    s["pos"] = _pos;
    s["ended"] = _ended;
    s["log"] = _log;
    view->show_tab(QStringLiteral("main"));
  }

 private:
  const Json _player, _equip, _inv, _log, _pos, _ended;
};

// A full level at the cap, reached as play reaches it: every level gained refills health and
// inner force, so the trial is fought from full, as a player who climbed there fights it.
void full_level(GameState& game) {
  Json& p = game.run_state()["player"];
  p["level"] = game.growth().realm_cap();
  p["exp"] = game.growth().exp_next();
  p["hp"] = game.max_hp();
  p["mp"] = game.max_mp();
}

// Puts the materials of `realm` into the bag; answers them.
Json add_mats(GameState& game, const Json& realm) {
  Json mats = realm.value("mats", Json::array());
  for (const Json& m : mats)
    if (m.is_array() && m.size() >= 2) game.add_item(m[0].get<std::string>(), m[1].get<int64_t>());
  return mats;
}

// The first breakthrough towards `next`: refused without its materials, let through with them,
// which it spends. Answers the realm cap before it.
int64_t start_first_trial(GameState& game, const Json& next, Findings& out) {
  // The trial is a near-even fight against the player's own mirror: dice of a fixed seed make its
  // outcome the same on every run, so that a loss here says the trial changed, not that luck did.
  game.rng().seed_with(TRIAL_SEED);
  full_level(game);
  if (op_succeeded(game.growth().start_breakthrough())) out.emplace_back("破境：材料一件没有却放行了心魔战");
  const Json mats = add_mats(game, next);
  const int64_t cap_before = game.growth().realm_cap();
  const OpResult r = game.growth().start_breakthrough();
  if (!op_succeeded(r)) out.push_back(util::fmt("破境：材料齐备仍被拒（%s）", util::get_str(r, "reason")));
  for (const Json& m : mats)
    if (m.is_array() && m.size() >= 2 && game.count_item(m[0].get<std::string>()) != 0) {
      out.emplace_back("破境：材料没有如实扣除");
      break;
    }
  return cap_before;
}

// The trial on the combat overlay: a fight that runs, against a foe with a sound panel, fought out
// on auto.
void fight_trial(const QPointer<CombatScreen>& cs, Findings& out) {
  if (!cs->fight().active()) {
    out.emplace_back("破境：心魔战没有真正开打");
  } else if (cs->enemies().empty()) {
    out.emplace_back("破境：心魔战没有敌人");
  } else if (cs->enemies().front().max_hp <= 0 || cs->enemies().front().atk <= 0) {
    out.push_back(util::fmt("破境：心魔面板异常（血 %d / 攻 %d）", cs->enemies().front().max_hp,
                            cs->enemies().front().atk));
  }
  cs->fight().set_auto(true);
  cs->refresh_actions();
  if (!poll_fight(cs, 60000) && cs)
    out.push_back(util::fmt("破境：心魔战 60 秒没打完（我方 %d 血、心魔 %d 血）", cs->player().hp,
                            first_enemy_hp(*cs)));
}

// After the won trial the cap has risen, and levels climb past the old one.
void check_cap_raised(GameState& game, int64_t cap_before, Findings& out) {
  if (game.growth().realm_cap() <= cap_before)
    out.push_back(util::fmt("破境：打赢了境界上限没变（%d → %d）", cap_before, game.growth().realm_cap()));
  const int64_t cap_mid = game.growth().realm_cap();
  game.gain_exp(4 * game.growth().exp_next());
  const int64_t level = util::get_int(game.run_state()["player"], "level");
  if (level <= cap_before)
    out.push_back(util::fmt("破境后等级仍被旧上限卡住（等级 %d，旧上限 %d）", level, cap_before));
  if (game.growth().realm_cap() < cap_mid) out.emplace_back("破境后境界上限反而降了");
}

// A second trial, lost at the inn: the player stays there to try again, keeps the money, and the
// fight closes. Answers false when the root view went away on the way.
bool check_lost_trial(const QPointer<RootView>& view, const QPointer<CombatScreen>& cs, GameState& game,
                      Findings& out) {
  full_level(game);
  const Json nx2 = game.growth().realm_next();
  if (nx2.is_null() || nx2.empty()) return true;
  add_mats(game, nx2);
  game.run_state()["pos"] = "inn";
  game.run_state()["ended"] = false;
  const int64_t money0 = game.player_money();
  const OpResult r2 = game.growth().start_breakthrough();
  if (!op_succeeded(r2)) out.push_back(util::fmt("破境：第二次破境被拒（%s）", util::get_str(r2, "reason")));
  if (!wait_on(view, 2)) return false;
  if (!cs || !cs->fight().active()) {
    out.emplace_back("破境：第二场心魔战没开起来");
    return true;
  }
  cs->_finish(false);
  wait_ms(1400);
  if (!wait_on(view, 2)) return false;
  if (util::get_str(game.run_state(), "pos") != "inn") out.emplace_back("破境战败被逐回别处（应在原地重试）");
  if (game.player_money() != money0)
    out.push_back(util::fmt("破境战败不该夺银两（%d → %d）", money0, game.player_money()));
  if (cs && cs->fight().active()) out.emplace_back("破境战败后战斗屏仍是活的（会锁死玩家）");
  return true;
}

}  // namespace

Findings check_breakthrough(RootView& root) {
  QPointer<RootView> view(&root);
  GameState& game = root.game();
  Findings out;
  const SavedRun saved(game.run_state());
  const Json nx = game.growth().realm_next();
  if (nx.is_null() || nx.empty()) {
    out.emplace_back("破境：起始境界拿不到下一层");
    saved.put_back(view);
    return out;
  }
  const int64_t cap_before = start_first_trial(game, nx, out);
  if (!wait_on(view, 2)) return out;
  QPointer<CombatScreen> cs = combat_of(*view);
  if (!cs) {
    saved.put_back(view);
    return out;
  }
  fight_trial(cs, out);
  if (!wait_on(view, 2)) return out;
  check_cap_raised(game, cap_before, out);
  if (!check_lost_trial(view, cs, game, out)) return out;
  saved.put_back(view);
  return out;
}

namespace {

void set_flag(GameState& game, const char* f) { game.run_state()["flags"][f] = 1; }

// The third act: its quest, its night event on the road, and the hand-over to the fourth.
void check_third_act(RootView& root, Findings& out) {
  GameState& game = root.game();
  fresh_run(game, "主线侠");
  game.run_state()["plot"] = 2;
  set_flag(game, "m1_done");
  set_flag(game, "m2_done");
  game.run_state()["pos"] = "qingzhou";
  game.run_state()["phase"] = "day";
  game.run_state()["day"] = 5;
  game.run_state()["ap"] = 3;
  game.quests().quest_accept("m3_ledger", true);
  if (!game.quests().quest_taken("m3_ledger")) out.emplace_back("主线任务「山道账本」应可接取");
  game.travel().travel("road");
  const std::string last = util::get_str(game.run_state(), "last_event");
  if (last != "m3_blade_evidence")
    out.push_back(util::fmt("夜里抵达城郊山道，应触发主线事件「山道账本」，实际是「%s」", last));
  root.close_event();
  game.apply_effects(Json::array({Json::array({"flag", "m3_done", 1}), Json::array({"plot", 3})}));
  game.quests().quest_tick();
  if (util::get_int(game.run_state(), "plot") < 3) out.emplace_back("m3 抉择后 plot 应到 3");
  if (!game.quests().quest_done("m3_ledger")) out.emplace_back("m3 抉择后主线「山道账本」应标记完成");
  if (!game.quests().quest_taken("m4_list")) out.emplace_back("「山道账本」完成后应自动接上「破庙名单」");
}

// Nothing at the temple by day: the log says to come back at night.
void check_temple_by_day(GameState& game, Findings& out) {
  fresh_run(game, "提示侠");
  game.run_state()["plot"] = 3;
  game.run_state()["pos"] = "road";
  game.run_state()["phase"] = "night";
  game.run_state()["weather"] = "sunny";
  game.run_state()["day"] = 5;
  game.run_state()["ap"] = 3;
  game.travel().travel("temple");
  bool hinted = false;
  for (const Json& line : game.run_state().value("log", Json::array()))
    if ((line.is_string() ? line.get<std::string>() : line.dump()).find("夜晚") != std::string::npos) hinted = true;
  if (!hinted) out.emplace_back("到了破庙却什么都没有时，应提示玩家「要到夜晚才有动静」");
}

// A talk reported before its stage is credited, and counts once the arrival comes.
void check_talk_out_of_order(GameState& game, Findings& out) {
  fresh_run(game, "乱序侠");
  game.run_state()["plot"] = 3;
  game.run_state()["pos"] = "qingzhou";
  game.run_state()["phase"] = "night";
  game.run_state()["ap"] = 3;
  game.quests().quest_accept("m4_list", true);
  if (!game.quests().quest_taken("m4_list")) out.emplace_back("「破庙名单」应可接取");
  game.quests().quest_check("talk", "xuan");
  if (game.quests().quest_done("m4_list")) out.emplace_back("阶段还没轮到，任务不应直接完成");
  if (!game.quests().obj_credited("talk", "xuan")) out.emplace_back("乱序达成的目标没有被记账，之后就无从兑现");
  game.quests().quest_check("arrive", "temple");
  if (!game.quests().quest_done("m4_list"))
    out.push_back(util::fmt("补上顺序后，此前已达成的话别目标应被兑现（当前 stage=%d）",
                            game.quests().quest_taken("m4_list") ? game.quests().quest_stage("m4_list") : int64_t{-1}));
}

// Standing at the place already meets an arrive stage.
void check_arrive_in_place(GameState& game, Findings& out) {
  fresh_run(game, "就位侠");
  game.run_state()["plot"] = 3;
  game.run_state()["pos"] = "temple";
  game.quests().quest_accept("m4_list", true);
  game.quests().quest_tick();
  if (game.quests().quest_stage("m4_list") < 1)
    out.push_back(util::fmt("人在破庙，arrive 阶段就该推进（当前 stage=%d）", game.quests().quest_stage("m4_list")));
}

}  // namespace

Findings check_main_path(RootView& root) {
  GameState& game = root.game();
  Findings out;
  check_third_act(root, out);
  check_temple_by_day(game, out);
  check_talk_out_of_order(game, out);
  check_arrive_in_place(game, out);
  fresh_run(game, "收尾", false);
  game.save();
  return out;
}

}  // namespace yc::selfcheck::screens
