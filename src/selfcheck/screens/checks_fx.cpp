// The feedback layer on the live services: sounds, the kit's motion effects, the item card and the
// breakthrough splash, the two weather layers and the badge, and the fight's floating numbers.
#include <QTextDocument>

#include <cmath>

#include "audio/audio_sys.h"
#include "catalogue/data.h"
#include "fx/env_layer.h"
#include "fx/weather_badge.h"
#include "game/game_state.h"
#include "kit/fx_items.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "screens/combat_screen.h"
#include "selfcheck/screens/screen_checks.h"
#include "selfcheck/selfcheck.h"
#include "shell/root_view.h"
#include "util/fmt.h"
#include "util/json.h"

namespace yc::selfcheck::screens {

namespace {

// Calls the feedback services of the live view directly and reads their state back, turning
// mismatches into findings rather than stopping. The entry point makes sure a run exists, checks
// sound, then runs the motion check at duration scale 1 because it samples animations midway, and
// sets the scale to 0 for items, weather and the fight. The fight check comes last and starts a
// run of its own, which replaces the one the earlier checks used. The item and weather checks put
// back the tab, the items and the weather they change.
void fresh_fx_run(GameState& game) {
  game.new_game("动效侠", "剑客");
  game.skip_tutorial();
}

void check_sound(RootView& view, Findings& out) {
  auto* audio = dynamic_cast<AudioSys*>(&view.audio());
  // With any other audio service behind the view there is nothing to inspect, and the check ends
  // without a finding.
  if (!audio) return;
  for (const char* kind : {"jianghu", "battle", "event"})
    if (audio->_bgm_stream(kind).empty()) out.push_back(util::fmt("音效：BGM「%s」缺失", kind));
  for (const char* id : {"muyu", "brush", "sword", "bell", "dragon"})
    if (audio->_build_sfx(id).empty()) out.push_back(util::fmt("音效：点名音效「%s」缺失", id));
  const std::pair<const char*, const char*> aliases[] = {
      {"click", "muyu"}, {"text", "brush"}, {"whoosh", "sword"}, {"crit", "bell"}, {"break", "dragon"}};
  for (const auto& [old_name, want] : aliases) {
    auto it = AudioSys::SFX_ALIAS.find(old_name);
    if (it == AudioSys::SFX_ALIAS.end() || it->second != want)
      out.push_back(util::fmt("音效：旧名「%s」没有映射到「%s」", old_name, want));
  }
  audio->play_sfx("bell");
  audio->set_weather_ambient("rain");
  audio->set_weather_ambient("sunny");
  if (!audio->amb_player()) out.emplace_back("音效：环境音通道没建起来");
}

void check_motion(RootView& view, Findings& out) {
  Ui& k = view.kit();
  {
    QPointer<kit::Button> b = k.button(QStringLiteral("试验"), [] {});
    b->setParent(view.root());
    b->setMinimumSize(120, 48);
    b->show();
    wait_frames(2);
    if (!b) return;
    k.wire_button_feedback(b);
    if (!b->property("fx_wired").toBool()) out.emplace_back("动效：按钮没有接上按下反馈");
    k.press_in(b);
    wait_frames(2);
    // The lambda dereferences the pointer without a test of its own, so b is checked before each
    // call; the waits can let the button go away.
    auto squeeze = [&b] { return b->squeeze(); };
    // Two frames into the press only the start of the shrink is required: 0.95 is the goal named
    // in the message, but 0.99 already passes.
    if (b && squeeze() > 0.995) out.push_back(util::fmt("动效：按钮按下没缩放（期望约 0.95，实测 %.3f）", squeeze()));
    if (b) k.press_out(b);
    wait_ms(350);
    if (b && std::abs(squeeze() - 1) > 0.03) out.push_back(util::fmt("动效：按钮松手没回弹（实测 %.3f）", squeeze()));
    delete b.data();
  }
  {
    QPointer<QWidget> w = new QWidget(view.root());
    w->resize(120, 80);
    w->show();
    k.page_in(w);
    wait_frames(1);
    // Sampled twice: below 0.6 one frame after the start, at least 0.99 some 450 ms later. A fade
    // that jumps straight to opaque fails the first reading.
    if (w && Ui::opacity_of(w) >= 0.6)
      out.push_back(util::fmt("动效：页面淡入没有从透明起步（a=%.2f）", Ui::opacity_of(w)));
    wait_ms(450);
    if (w && Ui::opacity_of(w) < 0.99) out.push_back(util::fmt("动效：页面淡入没有走完（a=%.2f）", Ui::opacity_of(w)));
    delete w.data();
  }
  {
    QPointer<QWidget> ink = k.ink_loading(view.root());
    if (!ink || ink->children().size() < 2) out.emplace_back("动效：墨迹加载层没建出来");
    // From here the scale stays 0, so that the finish can complete within two frames; the caller
    // sets 0 next anyway.
    k.set_dur_scale(0);
    k.ink_finish(ink);
    wait_frames(2);
    if (ink && ink->parent()) out.emplace_back("动效：墨迹加载层没被释放");
  }
  for (const bool anger : {true, false}) {
    QPointer<kit::Label> l = k.label(QString::fromUtf8(anger ? "怒" : "惧"), 24, "text", true);
    l->setParent(view.root());
    l->show();
    const int b = l->font().pixelSize();
    k.emote(l, anger ? "anger" : "fear");
    const int now = l->font().pixelSize();
    const double spacing = l->font().letterSpacing();
    if (anger) {
      // The expected size comes from the label's own font before the effect: 24 px gives 28.8,
      // rounded to 29. Fear has no exact figure, only smaller and wider.
      if (now != int(std::lround(b * 1.2))) out.push_back(util::fmt("动效：愤怒没有放大字号（%d → %d）", b, now));
      if (!(spacing < 0)) out.emplace_back("动效：愤怒没有收紧字距");
    } else {
      if (!(spacing > 0)) out.emplace_back("动效：恐惧没有放宽字距");
      if (now >= b) out.emplace_back("动效：恐惧没有缩小字号");
    }
    delete l.data();
  }
}

void check_item_and_break(RootView& view, Findings& out) {
  GameState& game = view.game();
  const QString tab = view.cur_tab();
  view.set_cur_tab(QStringLiteral("main"));
  std::vector<std::pair<QString, int>> got;
  // The slot writes to a local vector, so it must be disconnected before this function returns.
  // Doing it right after the first gain also keeps the later removal of two out of the record.
  auto conn = QObject::connect(&game, &GameState::item_gained, &view,
                               [&got](const QString& id, int n) { got.emplace_back(id, n); });
  const int64_t before = game.count_item("huiqi");
  game.add_item("huiqi", 2);
  QObject::disconnect(conn);
  if (got.empty()) {
    out.emplace_back("动效：获得物品没有发出信号");
  } else if (got[0] != std::pair<QString, int>(QStringLiteral("huiqi"), 2)) {
    out.push_back(util::fmt("动效：获得物品信号参数不对 %s",
                            QStringLiteral("(%1, %2)").arg(got[0].first).arg(got[0].second).toStdString()));
  }
  if (game.count_item("huiqi") != before + 2) out.emplace_back("动效：试加物品没生效");
  // The card is an effect item of the canvas scene, there in the frame of the gain.
  bool card = false;
  for (QGraphicsObject* it : view.fx_items())
    if (dynamic_cast<kit::FxCard*>(it)) card = true;
  if (!card) out.emplace_back("动效：获得物品没有弹出提示卡");
  game.add_item("huiqi", -2);
  view.on_realm_broken(QStringLiteral("测试境"));
  if (view.fx_items(QStringLiteral("BreakFx")).isEmpty()) out.emplace_back("动效：破境没有全屏动画层");
  view.set_cur_tab(tab);
}

// `least` is the fewest particles the back and front layers must hold together, and `glyph` the
// one character the badge must show.
struct WeatherMin {
  const char* id;
  int least;
  const char* glyph;
};
constexpr WeatherMin WEATHERS[] = {
    {"sunny", 6, "晴"}, {"rain", 80, "雨"}, {"snow", 50, "雪"}, {"fog", 5, "雾"}, {"wind", 20, "风"}};

void check_weather(RootView& view, Findings& out) {
  EnvLayer* back = view.env_back();
  EnvLayer* front = view.env_front();
  if (!back || !front) {
    out.emplace_back("天候：环境层没有建出来（雨雪无处落脚）");
    return;
  }
  GameState& game = view.game();
  // The loop sets the layers and not the run, so these two values are enough to put layers and
  // badge back at the end.
  const std::string weather = util::get_str(game.run_state(), "weather", "sunny");
  const std::string phase = util::get_str(game.run_state(), "phase", "day");
  for (const WeatherMin& w : WEATHERS) {
    for (const char* ph : {"day", "night", "mid"}) {
      back->set_env(w.id, ph);
      front->set_env(w.id, ph);
      if (back->weather_id() != w.id || back->phase_id() != ph)
        out.push_back(util::fmt("天候：环境层没跟上 %s·%s", w.id, ph));
      const int n = back->particle_count() + front->particle_count();
      if (n < w.least) out.push_back(util::fmt("天候：%s 只生出 %d 粒，太少看不出天气", w.id, n));
      if (std::string_view(w.id) != "sunny" && front->front_count() <= 0)
        out.push_back(util::fmt("天候：%s 一粒都没画在上层，等于没画", w.id));
      if (front->max_particle_alpha() > 0.22)
        out.push_back(util::fmt("天候：%s·%s 粒子太亮（%.2f），会压住字", w.id, ph, front->max_particle_alpha()));
      // The limits apply to the sum of both tints: 0.05 behind and 0.2 in front make 0.25, which
      // passes at mid and at night but is too grey by day.
      const double t = back->tint_alpha() + front->tint_alpha();
      const std::string_view p = ph;
      if (t > 0.31) out.push_back(util::fmt("天候：%s·%s 两层色调合起来太厚（%.2f），字会糊", w.id, ph, t));
      if (p == "mid" && t < 0.2) out.push_back(util::fmt("天候：子时没有压暗（%.2f），夜里和白天一个样", t));
      if (p == "night" && t < 0.12) out.push_back(util::fmt("天候：夜里没有压暗（%.2f）", t));
      if (p == "day" && t > 0.12) out.push_back(util::fmt("天候：白天被压灰了（%.2f）", t));
      // A strict comparison: two layers without tint, 0 and 0, are reported as well, so even by
      // day the front needs some.
      if (front->tint_alpha() <= back->tint_alpha())
        out.push_back(util::fmt("天候：%s·%s 的色调没有压在前景上（后景会被卡片挡掉，等于没压）", w.id, ph));
      if (!front->direction_ok())
        out.push_back(util::fmt("天候：%s·%s 的雨雪方向不对（雨没往下落 / 雪比雨还快）", w.id, ph));
      // One flag for the whole simulation gives at most one finding per weather and phase. The
      // 2000 steps of 1/60 s cover about 33 seconds of drift without waiting in real time.
      bool wrapped = true;
      for (int i = 0; i < 2000; ++i) {
        front->step(1.0 / 60);
        back->step(1.0 / 60);
        if (!front->bounds_ok() || !back->bounds_ok()) wrapped = false;
      }
      if (!wrapped) out.push_back(util::fmt("天候：%s·%s 的粒子跑出屏幕没回卷（下着下着就没了）", w.id, ph));
    }
  }
  WeatherBadge* badge = view.weather_badge();
  if (!badge) {
    out.emplace_back("天候：顶栏没有天候徽记");
  } else {
    for (const WeatherMin& w : WEATHERS) {
      badge->set_weather(w.id);
      if (badge->mark() != QString::fromUtf8(w.glyph))
        out.push_back(util::fmt("天候：徽记写的是「%s」，%s 该写「%s」", badge->mark().toStdString(), w.id, w.glyph));
    }
  }
  back->set_env(weather, phase);
  front->set_env(weather, phase);
  if (badge) badge->set_weather(weather);
}

void check_fight_fx(RootView& view, Findings& out) {
  fresh_fx_run(view.game());
  const Data& data = view.data();
  view.CombatScreen_start(Json::array({data.enemy("bandit")}), Json{{"type", "test"}, {"enemy_id", "bandit"}});
  wait_frames(2);
  QPointer<CombatScreen> cs = qobject_cast<CombatScreen*>(view.screen(QStringLiteral("combat")));
  if (!cs) return;
  Ui& k = view.kit();
  if (kit::FxText* t = cs->_float_damage(rules::PLAYER, 12, true); !t) {
    out.emplace_back("动效：暴击飘字没建出来");
  } else {
    if (t->color() != k.c("gold")) out.emplace_back("动效：暴击数字不是金色");
    if (t->font().pixelSize() < 52) out.push_back(util::fmt("动效：暴击数字没有放大（%d）", t->font().pixelSize()));
  }
  if (kit::FxText* t = cs->_float_damage(rules::PLAYER, 99, false, true); !t) {
    out.emplace_back("动效：重击飘字没建出来");
  } else if (t->font().letterSpacing() == 0) {
    out.emplace_back("动效：重击没有走愤怒排版");
  }
  if (kit::FxText* t = cs->_float_heal(rules::PLAYER, 8); !t) {
    out.emplace_back("动效：治疗飘字没建出来");
  } else if (t->color() != k.c("success")) {
    out.emplace_back("动效：治疗数字不是青竹绿");
  }
  // The burst is an effect item of the canvas scene rather than a child of the overlay.
  const auto before = view.fx_items().size();
  // Recognised by the count alone, taken right before the call with no frame in between, so an
  // older effect expiring cannot mask the new one.
  cs->_move_burst(QStringLiteral("力劈华山"));
  if (view.fx_items().size() <= before) out.emplace_back("动效：招式名炸裂层没建出来");
  rules::Fighter& me = cs->player();
  // 15% of the maximum, below the two tenths that mean dying, and never 0: 120 gives 18, while 5
  // gives 0.75, cut to 0 and raised to 1.
  me.hp = std::max<int64_t>(1, int64_t(0.15 * double(me.max_hp)));
  // Cleared first, so that a set flag afterwards comes from this call and not from an earlier one.
  cs->fight().set_dying_shown(false);
  cs->_check_dying();
  if (!cs->dying_shown()) out.emplace_back("动效：气血两成以下没判定为濒死");
  QTextDocument doc;
  // The log is rich text; converting it to plain text finds the phrase even where tags split it.
  doc.setHtml(cs->log_rt()->text());
  if (!doc.toPlainText().contains(QStringLiteral("气血将尽"))) out.emplace_back("动效：濒死没有写入日志");
  view.on_combat_closed(false, Json{{"type", "test"}});
}

}  // namespace

Findings check_fx(RootView& root) {
  QPointer<RootView> view(&root);
  Findings out;
  if (!root.game().has_run()) fresh_fx_run(root.game());
  check_sound(root, out);
  const double scale = root.kit().dur_scale();
  root.kit().set_dur_scale(1);
  check_motion(root, out);
  if (!view) return out;
  root.kit().set_dur_scale(0);
  check_item_and_break(root, out);
  check_weather(root, out);
  check_fight_fx(root, out);
  if (!view) return out;
  root.kit().set_dur_scale(scale);
  return out;
}

}  // namespace yc::selfcheck::screens
