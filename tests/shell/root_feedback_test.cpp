// The root view's feedback: toasts with their tones and timings, the status bar, item pop-ups,
// splashes and the quick mute.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPauseAnimation>
#include <QScreen>
#include <QSequentialAnimationGroup>
#include <QStyle>
#include <QVariantAnimation>
#include "game/game_state_events.h"
#include "game/game_state_save.h"
#include "game/game_state_travel.h"
#include "root_fixture.h"

#include "fx/env_layer.h"
#include "fx/weather_badge.h"
#include "kit/widgets.h"

namespace yc::test {

using shell::Shell;

namespace {

// Moves the game clock on and lets the toast line catch up. Each test that steps the line pins
// the clock first, so only these steps move it.
void after(Shell& s, double seconds) {
  yc::util::game_clock().advance_ms(int64_t(seconds * 1000));
  s.toast().advance();
}

}  // namespace

TEST(Toast, EachKindHasItsColourSoundAndHold) {
  struct Case {
    const char* kind;
    const char* colour;
    const char* sound;
    double hold;
  };
  const Case cases[] = {{"success", "success", "item", 2.2}, {"error", "error", "error", 3.0},
                        {"ok", "gold", "click", 3.0},        {"info", "gold", "click", 3.0},
                        {"warn", "gold", "click", 3.0},      {"odd", "gold", "click", 3.0}};
  Shell s;
  yc::util::game_clock().pin_mono(yc::util::game_clock().mono_ms());
  for (const Case& c : cases) {
    s.heard.played.clear();
    s.view->show_toast(QStringLiteral("<b>风</b>起了"), QString::fromLatin1(c.kind));
    EXPECT_EQ(s.toast().colour(), gui::ui().c(c.colour)) << c.kind;
    EXPECT_EQ(s.heard.played, std::vector<std::string>{c.sound}) << c.kind;
    EXPECT_TRUE(s.toast().isVisible());
    after(s, 0.1);
    EXPECT_NEAR(s.toast().opacity(), 0.5, 0.05) << "fading in over 0.2 s";
    after(s, c.hold);
    EXPECT_DOUBLE_EQ(s.toast().opacity(), 1.0) << c.kind << " still held";
    after(s, 0.25);
    EXPECT_TRUE(s.toast().isVisible()) << c.kind << " fading out";
    EXPECT_LT(s.toast().opacity(), 1.0);
    after(s, 0.3);
    EXPECT_FALSE(s.toast().isVisible()) << c.kind << " gone after its fade";
    EXPECT_DOUBLE_EQ(s.toast().opacity(), 1.0);
  }
}

TEST(Toast, ALaterToastIsNotCutShortByAnEarlierOne) {
  Shell s;
  yc::util::game_clock().pin_mono(yc::util::game_clock().mono_ms());
  s.view->show_toast(QStringLiteral("错了"), QStringLiteral("error"));
  after(s, 3.0);
  s.view->show_toast(QStringLiteral("成了"), QStringLiteral("success"));
  EXPECT_EQ(s.toast().text(), QStringLiteral("成了"));
  EXPECT_EQ(s.toast().colour(), gui::ui().c("success"));
  after(s, 0.7);  // past the moment the error toast would have ended
  EXPECT_TRUE(s.toast().isVisible());
  EXPECT_DOUBLE_EQ(s.toast().opacity(), 1.0);
  after(s, 2.15);
  EXPECT_FALSE(s.toast().isVisible()) << "2.2 s held, 0.4 s faded, from its own start";
}

TEST(StatusBar, ShowsDayPhaseWeatherTermPointsPlaceAndMoney) {
  Shell s;
  s.new_run();
  s.view->enter_game(true);
  auto set = [&](yc::Json fields) {
    for (auto it = fields.begin(); it != fields.end(); ++it) s.game->run_state()[it.key()] = it.value();
    s.view->refresh_status();
  };
  s.game->run_state()["player"]["money"] = 120;
  set({{"day", 3},
       {"phase", "night"},
       {"weather", "rain"},
       {"pos", "qingzhou"},
       {"ap", 42},
       {"reserve", 0},
       {"term", "qingming"}});
  EXPECT_EQ(s.view->status_day()->text(), QStringLiteral("第3日·夜晚·雨"));
  EXPECT_EQ(s.view->status_w()->text(), QStringLiteral("清明·行动42/60"));
  EXPECT_EQ(s.view->status_pos()->text(), QStringLiteral("青州城"));
  EXPECT_EQ(s.view->status_money()->text(), QStringLiteral("银120两"));
  EXPECT_EQ(yc::Ui::seal_glyph(s.view->status_seal())->text(), QStringLiteral("夜"));
  EXPECT_EQ(s.view->env_back()->weather_id(), "rain");
  EXPECT_EQ(s.view->env_front()->phase_id(), "night");

  set({{"reserve", 5}});
  EXPECT_EQ(s.view->status_w()->text(), QStringLiteral("清明·行动42/60·储5"));
  set({{"phase", "mid"}});
  EXPECT_EQ(yc::Ui::seal_glyph(s.view->status_seal())->text(), QStringLiteral("子"));
  set({{"phase", "dusk"}, {"weather", "hail"}, {"term", "nosuch"}, {"pos", "nowhere"}});
  EXPECT_EQ(s.view->status_day()->text(), QStringLiteral("第3日·—·—"));
  EXPECT_TRUE(s.view->status_w()->text().startsWith(QStringLiteral("—·行动")));
  EXPECT_EQ(s.view->status_pos()->text(), QStringLiteral("不知何处"));
  EXPECT_EQ(yc::Ui::seal_glyph(s.view->status_seal())->text(), QStringLiteral("昼"));
}

TEST(StatusBar, OnlyAWeatherChangeMovesTheLayersAndTheAmbience) {
  Shell s;
  s.new_run();
  s.view->enter_game(true);
  const int layer_changes = s.view->env_back()->env_changes();
  auto ambience = [&] { return s.audio->amb_player()->stream().pcm.constData(); };
  const auto* before = ambience();
  s.game->run_state()["player"]["money"] = 999;
  Q_EMIT s.game->changed();
  EXPECT_EQ(s.view->env_back()->env_changes(), layer_changes);
  EXPECT_EQ(ambience(), before);
  s.game->run_state()["weather"] = "snow";
  Q_EMIT s.game->changed();
  EXPECT_EQ(s.view->env_back()->env_changes(), layer_changes + 1);
  EXPECT_EQ(s.view->weather_badge()->mark(), QStringLiteral("雪"));
  EXPECT_EQ(ambience(), s.audio->amb_cache().at("snow").pcm.constData());
}

TEST(Feedback, ItemPopupsSplashesAndTheirQuietPlaces) {
  Shell s;
  // Nothing on the title.
  s.view->on_item_gained(QStringLiteral("huiqi"), 1);
  s.view->on_leveled_up(2);
  s.view->on_realm_broken(QStringLiteral("后天"));
  EXPECT_EQ(s.view->popup_alive(), 0);
  EXPECT_FALSE(s.view->break_busy());
  EXPECT_TRUE(s.view->fx_items(QStringLiteral("BreakFx")).isEmpty());

  s.new_run();
  s.view->enter_game(true);
  gui::ui().set_dur_scale(1.0);
  for (int i = 0; i < 4; ++i) s.view->on_item_gained(QStringLiteral("huiqi"), 1);
  s.view->on_item_gained(QStringLiteral("no_such_item"), 1);
  EXPECT_EQ(s.view->popup_alive(), 3) << "four gains at once show three pop-ups";
  EXPECT_EQ(s.view->fx_items(QStringLiteral("ItemPopup")).size(), 3);

  s.heard.played.clear();
  s.view->on_realm_broken(QStringLiteral("后天"));
  EXPECT_TRUE(s.view->break_busy());
  s.view->on_leveled_up(3);
  EXPECT_EQ(s.heard.played, std::vector<std::string>{"dragon"}) << "no level-up splash during a breakthrough";
  EXPECT_EQ(s.view->fx_items(QStringLiteral("BreakFx")).size(), 1);
  gui::ui().set_dur_scale(0.0);
}

TEST(Feedback, ActionPointChangesPulseTheTermLabel) {
  Shell s;
  s.new_run();
  s.view->enter_game(true);
  Q_EMIT s.game->ap_changed(-2, 0);
  EXPECT_DOUBLE_EQ(s.view->pulse_scale(), 1.0) << "effects off: only the figures change";
  gui::ui().set_dur_scale(1.0);
  Q_EMIT s.game->ap_changed(-2, 0);
  // Read at its height, a tenth of a second in, however slowly the machine runs.
  auto* pulse = s.view->status_w()->findChild<QVariantAnimation*>();
  ASSERT_TRUE(pulse);
  pulse->setCurrentTime(100);
  EXPECT_GT(s.view->pulse_scale(), 1.15);
  EXPECT_TRUE(s.view->status_w()->has_fixed_color());
  // It ends by itself, the label back to its own size and colour.
  EXPECT_TRUE(gui::wait_until([&] { return s.view->pulse_scale() == 1.0; }));
  EXPECT_EQ(s.view->status_w()->color_key(), QStringLiteral("secondary"));
  gui::ui().set_dur_scale(0.0);
}

TEST(Feedback, QuickMuteSaysSoAndPersistsAtOnce) {
  Shell s;
  s.new_run();
  s.view->enter_game(true);
  s.heard.played.clear();
  s.tap(s.find<QAbstractButton>(QStringLiteral("QuickMute")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("静音已开启"));
  EXPECT_TRUE(s.heard.played.empty()) << "a muted game toasts silently";
  QFile f(yc::AudioSys::settings_file());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("\"muted\":true"));
  s.tap(s.find<QAbstractButton>(QStringLiteral("QuickMute")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("声音已开启"));
  EXPECT_EQ(s.heard.played, std::vector<std::string>{"click"});
}

// Toasts and item pop-ups stand clear of the home tab's place card, at a phone and a wide window.
TEST(Feedback, ToastsAndPopupsLeaveThePlaceCardClear) {
  for (QSize window : {QSize(540, 960), QSize(1080, 2400), QSize(1280, 720)}) {
    shell::Options o;
    o.window = window;
    Shell s(o);
    s.new_run();
    s.view->enter_game(true);
    s.view->show_tab(QStringLiteral("main"));
    gui::settle();
    QWidget* card = s.find<QWidget>(QStringLiteral("NodePanel"));
    ASSERT_TRUE(card);
    const QRectF place = yc::kit::CanvasView::canvas_rect(card);
    s.view->show_toast(QStringLiteral("行动力不足——去休憩"), QStringLiteral("error"));
    const QRectF toast = s.toast().mapRectToScene(s.toast().boundingRect());
    EXPECT_FALSE(toast.intersects(place)) << window.width() << "x" << window.height();
    EXPECT_GE(toast.top(), 0);
    EXPECT_LE(toast.bottom(), s.view->canvas_size().height());
    gui::ui().set_dur_scale(1.0);
    for (int i = 0; i < 3; ++i) s.view->on_item_gained(QStringLiteral("huiqi"), 1);
    const auto pops = s.view->fx_items(QStringLiteral("ItemPopup"));
    ASSERT_EQ(pops.size(), 3);
    const double nav_top = yc::kit::CanvasView::canvas_rect(s.view->nav()).top();
    for (QGraphicsObject* p : pops) {
      const QRectF r = p->mapRectToScene(p->boundingRect());
      EXPECT_FALSE(r.intersects(place)) << window.width() << "x" << window.height();
      EXPECT_LE(r.bottom(), nav_top);
    }
    gui::ui().set_dur_scale(0.0);
  }
}

// A notice about the player's own save is read in full: the session's toasts that follow it (the
// action points regained over an hour away, achievements) wait behind it instead of replacing it.
TEST(Toast, ARecoveredSaveIsToldBeforeTheSessionsOtherToasts) {
  Shell s;
  // Half an hour before a day turns, so the hour away also brings the new day's points: the
  // same toasts follow the notice whatever the time the test runs.
  yc::util::game_clock().set_unix(1798759800);  // 2026-12-31 23:30 UTC
  yc::util::game_clock().pin_mono(yc::util::game_clock().mono_ms());
  s.new_run();
  s.view->enter_game(true);
  s.game->run_state()["ap"] = 0;
  s.game->run_state()["ap_ts"] = static_cast<double>(yc::util::game_clock().unix_now());
  ASSERT_TRUE(s.game->save());
  ASSERT_TRUE(s.game->save());  // the backup holds the same run
  {
    QFile f(yc::topic::Save::save_file(yc::GameState::SAVE_PATH));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("{ 坏了");
  }
  yc::util::game_clock().advance(3600);
  after(s, 10);
  ASSERT_FALSE(s.toast().running());

  std::vector<QString> posted;
  QObject::connect(s.game.get(), &yc::GameState::toast, [&](const QString& t, const QString&) { posted.push_back(t); });
  {
    yc::util::LogCapture quiet;
    ASSERT_TRUE(s.game->load_game());
  }
  gui::settle();
  ASSERT_GE(posted.size(), 2u) << "the recovery and the points regained";
  EXPECT_EQ(posted.front(), QStringLiteral("存档曾损坏，已从备份恢复"));
  EXPECT_EQ(s.toast().text(), QStringLiteral("存档曾损坏，已从备份恢复")) << "the later toasts wait";
  EXPECT_EQ(s.toast().waiting(), posted.size() - 1);
  after(s, 3.0);
  EXPECT_EQ(s.toast().text(), QStringLiteral("存档曾损坏，已从备份恢复")) << "held for its whole time";
  after(s, 0.7);
  EXPECT_EQ(s.toast().text(), posted[1]) << "then the next one shows";
  ASSERT_EQ(posted.size(), 4u) << "the points regained, the day's first login and the early days";
  for (size_t i = 2; i < posted.size(); ++i) {
    after(s, 3.7);  // each one's whole sequence is 3.6 s
    EXPECT_EQ(s.toast().text(), posted[i]);
  }
  after(s, 3.7);
  EXPECT_FALSE(s.toast().isVisible());

  // Once the queue is empty, an ordinary toast replaces the one shown at once, as before.
  s.view->show_toast(QStringLiteral("甲"), QStringLiteral("info"));
  s.view->show_toast(QStringLiteral("乙"), QStringLiteral("info"));
  EXPECT_EQ(s.toast().text(), QStringLiteral("乙"));
  EXPECT_EQ(s.toast().waiting(), 0u);
}

// A save that fails is told and held as the notices are: the toast after it (the quick mute) waits,
// a failure repeated meanwhile is not queued twice, and the status bar keeps a mark until a save
// succeeds. A profile write that fails is told once and marked the same way, and goes along with
// the next save of the run.
TEST(Toast, AFailedSaveIsHeldAndMarkedUntilASaveSucceeds) {
  Shell s;
  yc::util::game_clock().pin_mono(yc::util::game_clock().mono_ms());
  s.new_run();
  s.view->enter_game(true);
  gui::settle();
  after(s, 10);
  ASSERT_FALSE(s.view->status_unsaved()->isVisibleTo(s.view->top_bar()));
  s.game->saving().set_save_step_hook([](yc::util::WriteStep) { return false; });
  {
    yc::util::LogCapture quiet;
    EXPECT_FALSE(s.game->save());
    s.view->show_toast(QStringLiteral("静音已开启"), QStringLiteral("info"));
    EXPECT_FALSE(s.game->save());
  }
  EXPECT_EQ(s.toast().text(), QStringLiteral("存档失败：无法写入"));
  EXPECT_EQ(s.toast().waiting(), 1u) << "the mute waits; the repeated failure is not queued again";
  EXPECT_TRUE(s.view->status_unsaved()->isVisibleTo(s.view->top_bar()));
  EXPECT_EQ(s.view->status_unsaved()->text(), QStringLiteral("未存档"));
  after(s, 3.0);
  EXPECT_EQ(s.toast().text(), QStringLiteral("存档失败：无法写入")) << "held for its whole time";
  after(s, 0.7);
  EXPECT_EQ(s.toast().text(), QStringLiteral("静音已开启"));
  s.game->saving().set_save_step_hook({});
  EXPECT_TRUE(s.game->save());
  EXPECT_FALSE(s.view->status_unsaved()->isVisibleTo(s.view->top_bar())) << "the mark goes with the first good save";

  after(s, 10);
  const QString blocker = s.dir.filePath(QStringLiteral("profile.json.tmp"));
  ASSERT_TRUE(QDir().mkdir(blocker));
  {
    yc::util::LogCapture quiet;
    s.profile->achv_unlock("a_one");
    s.profile->achv_unlock("a_two");
  }
  EXPECT_EQ(s.toast().text(), QStringLiteral("档案未能写入（成就、结局与签到），下次存档时再试"));
  EXPECT_EQ(s.toast().waiting(), 0u) << "told once while the writes keep failing";
  EXPECT_TRUE(s.view->status_unsaved()->isVisibleTo(s.view->top_bar()));
  EXPECT_TRUE(s.game->save()) << "the run itself is written";
  EXPECT_TRUE(s.view->status_unsaved()->isVisibleTo(s.view->top_bar())) << "the profile is still not";
  ASSERT_TRUE(QDir().rmdir(blocker));
  EXPECT_TRUE(s.game->save());
  EXPECT_FALSE(s.profile->write_pending()) << "retried with the next save";
  EXPECT_FALSE(s.view->status_unsaved()->isVisibleTo(s.view->top_bar()));
  QFile f(s.dir.filePath(QString::fromLatin1(yc::Profile::PATH)));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray rec = f.readAll();
  EXPECT_TRUE(rec.contains("a_one") && rec.contains("a_two"));
}

// A label that grew for its pulse and shrank back leaves nothing of its larger self behind: the
// window after the pulse matches a fresh paint of the same state.
TEST(Feedback, APulsedLabelLeavesNoGhostBehind) {
  gui::ui().set_dur_scale(1.0);
  {
    Shell s;
    s.new_run();
    s.game->run_state()["weather"] = "rain";
    s.view->enter_game(true);
    s.view->refresh_all();
    gui::wait_ms(300);
    for (int i = 0; i < 3; ++i) {
      Q_EMIT s.game->ap_changed(-2, 0);
      gui::wait_ms(600);
    }
    // A rest passes the hour: the points pulse while the time of day turns.
    s.game->run_state()["phase"] = "night";
    s.game->run_state()["tutorial_done"] = true;
    s.view->refresh_all();
    gui::wait_ms(300);
    s.game->travel().rest();
    gui::wait_ms(800);
    s.view->status_w()->setText(s.view->status_w()->text() + QStringLiteral("（储备 3）"));
    gui::wait_ms(200);
    s.view->status_w()->setText(s.view->status_w()->text().left(4));
    gui::wait_ms(200);
    const QRect bar = yc::kit::CanvasView::canvas_rect(s.find<QWidget>(QStringLiteral("TopBar"))).toAlignedRect();
    const double k = s.view->scale_k();
    const QRect device(int(bar.x() * k), int(bar.y() * k), int(bar.width() * k), int(bar.height() * k));
    // What the window shows now, as the screen holds it, not painted again.
    const QImage now = QGuiApplication::primaryScreen()->grabWindow(s.view->winId()).toImage().copy(device);
    EXPECT_FALSE(now.isNull());
    const QColor bg = s.view->backgroundBrush().color();
    s.view->set_background(QColor(1, 2, 3));
    s.view->set_background(bg);
    gui::wait_ms(100);
    const QImage fresh = QGuiApplication::primaryScreen()->grabWindow(s.view->winId()).toImage().copy(device);
    int differ = 0;
    for (int y = 0; y < now.height(); ++y)
      for (int x = 0; x < now.width(); ++x) {
        const QColor a = now.pixelColor(x, y), b = fresh.pixelColor(x, y);
        differ += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 24;
      }
    EXPECT_LT(differ, 40) << "pixels of the status bar that a fresh paint draws otherwise";
  }
  gui::ui().set_dur_scale(0.0);
}

// Passing notices stand clear of what is being read: the status bar on a tab; an event's title
// and its result lines over the event.
TEST(Feedback, ToastsAndItemCardsStandClearOfTitlesAndResultLines) {
  Shell s;
  s.new_run();
  s.game->skip_tutorial();
  s.view->enter_game(true);
  auto band = [](const QRectF& r) { return QRectF(0, r.top(), 1080, r.height()); };
  auto toast_rect = [&] { return s.toast().mapRectToScene(s.toast().boundingRect()); };
  s.view->show_toast(QStringLiteral("售出「石子」，得银 12 两。"), QStringLiteral("success"));
  const QRectF bar = yc::kit::CanvasView::canvas_rect(s.find<QWidget>(QStringLiteral("TopBar")));
  EXPECT_FALSE(toast_rect().intersects(band(bar))) << "the toast covers the status bar";

  s.game->run_state()["phase"] = "day";
  s.game->events().open_event(s.game->events().eligible_events("qingzhou").at(0));
  gui::settle();
  ASSERT_NE(s.view->cur_overlay(), nullptr);
  // With motion on the result waits for the player (off, the event leaves a frame later).
  gui::ui().set_dur_scale(1.0);
  s.tap(s.find<QAbstractButton>(QStringLiteral("Option_0")));
  QWidget* result = nullptr;
  ASSERT_TRUE(gui::wait_until([&] {
    return (result = s.find<QWidget>(QStringLiteral("EventResult"))) && result->isVisible();
  }));
  s.view->show_toast(QStringLiteral("得到线索"), QStringLiteral("success"));
  Q_EMIT s.game->item_gained(QStringLiteral("huiqi"), 1);
  const QRectF title = yc::kit::CanvasView::canvas_rect(s.find<QWidget>(QStringLiteral("EventName")));
  const QRectF lines = yc::kit::CanvasView::canvas_rect(result);
  EXPECT_FALSE(toast_rect().intersects(band(title))) << "the toast covers the event's title";
  EXPECT_FALSE(toast_rect().intersects(band(lines))) << "the toast covers the result lines";
  const auto cards = s.view->fx_items(QStringLiteral("ItemPopup"));
  ASSERT_FALSE(cards.isEmpty());
  for (QGraphicsObject* c : cards) {
    const QRectF r = c->mapRectToScene(c->boundingRect());
    EXPECT_FALSE(r.intersects(lines)) << "an item card covers the result lines";
    EXPECT_FALSE(r.intersects(title)) << "an item card covers the event's title";
  }
  gui::ui().set_dur_scale(0.0);
}

namespace {

// What a rectangle of the canvas covers of the labels and buttons shown now: their names or texts.
QStringList covered(Shell& s, const QRectF& r) {
  QStringList out;
  for (QWidget* w : s.view->root()->findChildren<QWidget*>()) {
    auto* label = qobject_cast<QLabel*>(w);
    auto* button = qobject_cast<QAbstractButton*>(w);
    if ((!label && !button) || !w->isVisible()) continue;
    if (label && label->text().isEmpty() && !label->pixmap().isNull()) continue;
    // A label's words, not the room its layout gives it.
    QRect inked = w->rect();
    if (label)
      inked = QStyle::alignedRect(label->layoutDirection(), label->alignment(), label->sizeHint().boundedTo(w->size()),
                                  w->rect());
    const QRect seen = (w->visibleRegion() & QRegion(inked)).boundingRect();
    if (seen.isEmpty()) continue;
    const QRectF on = yc::kit::CanvasView::canvas_rect(w);
    const double k = on.width() / std::max(1, w->width());
    const QRectF part(on.left() + seen.left() * k, on.top() + seen.top() * k, seen.width() * k, seen.height() * k);
    if (part.intersects(r))
      out << (w->objectName().isEmpty() ? (label ? label->text() : button->text()) : w->objectName());
  }
  return out;
}

// Whether `n` item cards are shown and each has slid in and holds still before it fades.
bool cards_holding(Shell& s, int n) {
  const auto cards = s.view->fx_items(QStringLiteral("ItemPopup"));
  return cards.size() == n && std::all_of(cards.begin(), cards.end(), [](QGraphicsObject* c) {
           const auto* seq = c->findChild<QSequentialAnimationGroup*>();
           return seq && qobject_cast<QPauseAnimation*>(seq->currentAnimation());
         });
}

// The toast's pill and the item cards, each on the canvas.
std::vector<QRectF> lane_items(Shell& s) {
  std::vector<QRectF> out{s.toast().mapRectToScene(s.toast().pill_rect())};
  for (QGraphicsObject* c : s.view->fx_items(QStringLiteral("ItemPopup")))
    out.push_back(c->mapRectToScene(c->boundingRect()));
  return out;
}

}  // namespace

// At every size the screens are fitted to, a toast and three item cards cover nothing the player
// reads or taps: not the status bar, the navigation, a tab's content, an overlay's heading or its
// first lines; and the cards never cover the toast.
TEST(Feedback, ToastsAndItemCardsPassThroughALaneOfTheirOwnAtEverySize) {
  const QSize sizes[] = {{540, 960},   {1080, 1920}, {1080, 2400}, {1080, 2160}, {1080, 2520},
                         {1440, 3120}, {720, 1280},  {1200, 1600}, {1280, 720}};
  for (const QSize size : sizes) {
    shell::Options o;
    o.window = size;
    Shell s(o);
    s.new_run();
    s.game->skip_tutorial();
    s.view->enter_game(true);
    const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
    auto check = [&](const std::string& where) {
      // A long notice alone, then a short one with three cards beside it.
      s.view->show_toast(
          QStringLiteral("任务完成：「土匪的真相」　达成成就：五艺在身　行动点 +1　挂机所得：修为 +1、银两 +0"),
          QStringLiteral("success"));
      const QRectF alone = s.toast().mapRectToScene(s.toast().pill_rect());
      EXPECT_GE(alone.top(), 0) << where << " at " << at;
      EXPECT_EQ(covered(s, alone), QStringList()) << where << " at " << at << ": a long toast";
      gui::ui().set_dur_scale(1.0);
      s.view->show_toast(QStringLiteral("任务完成：「土匪的真相」"), QStringLiteral("success"));
      for (const char* id : {"huiqi", "jinchuang", "qingfeng"}) s.view->on_item_gained(QString::fromLatin1(id), 2);
      // The cards have slid in and hold still: read them there, however long the sliding took.
      ASSERT_TRUE(gui::wait_until([&] { return cards_holding(s, 3); })) << where << " at " << at;
      const auto items = lane_items(s);
      ASSERT_EQ(items.size(), 4u) << where << " at " << at;
      for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_FALSE(items[i].isEmpty()) << where << " at " << at;
        EXPECT_GE(items[i].top(), 0) << where << " at " << at;
        EXPECT_EQ(covered(s, items[i]), QStringList())
            << where << " at " << at << (i ? ": an item card" : ": the toast");
        if (i > 0) {
          EXPECT_FALSE(items[0].intersects(items[i])) << where << " at " << at << ": card " << i << " over the toast";
        }
      }
      gui::ui().set_dur_scale(0.0);
      for (QGraphicsObject* c : s.view->fx_items(QStringLiteral("ItemPopup"))) delete c;
    };
    for (const char* tab : {"main", "martial", "character", "bag"}) {
      s.view->show_tab(QString::fromLatin1(tab));
      gui::settle();
      check(tab);
    }
    s.view->open_map();
    gui::settle();
    check("map");
    s.game->run_state()["phase"] = "day";
    s.game->events().open_event(s.game->events().eligible_events("qingzhou").at(0));
    gui::settle();
    check("event");
  }
}

}  // namespace yc::test
