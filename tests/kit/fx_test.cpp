// The short effects: each runs its course with effects on and ends at once with them off.
#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QGraphicsEffect>
#include <QPauseAnimation>
#include <QPointer>
#include <QSequentialAnimationGroup>
#include <cmath>

#include "gui.h"
#include "kit/finger.h"
#include "kit/fx_items.h"
#include "kit/ink_layer.h"
#include "kit/widgets.h"

namespace yc::test {

namespace {
using yc::kit::CanvasView;

struct Stage {
  std::unique_ptr<CanvasView> v;
  QWidget* page = nullptr;
  explicit Stage(double scale) {
    // The scale is set before the window exists, so everything built on the stage sees it.
    gui::fresh_ui().set_dur_scale(scale);
    v = gui::view(540, 960);
    page = gui::fill_root(*v, new QWidget);
  }
  ~Stage() { gui::ui().set_dur_scale(1.0); }
};

// Waits until the object is destroyed, which clears the QPointer, or until ms have passed. False
// means it is still alive after the limit.
template <typename T>
bool gone_within(const QPointer<T>& p, int ms = gui::WAIT_LIMIT_MS) {
  QElapsedTimer t;
  t.start();
  while (p && t.elapsed() < ms) gui::wait_ms(20);
  gui::settle();
  return p.isNull();
}
}  // namespace

TEST(Effects, PageFadeRunsFromTransparentAndIsInstantWhenOff) {
  {
    Stage s(1.0);
    QWidget* w = new QWidget(s.page);
    w->setGeometry(0, 0, 120, 80);
    w->show();
    gui::ui().page_in(w);
    // Read right after the call with no events run between, so this is the opacity the fade starts
    // from.
    EXPECT_EQ(yc::Ui::opacity_of(w), 0.0);
    // Read at 100 ms of its quarter second, however slowly the machine runs.
    auto* fade = w->graphicsEffect()->findChild<QAbstractAnimation*>();
    ASSERT_TRUE(fade);
    // Moves the animation's own clock, so the value between the ends does not depend on how fast
    // the test runs.
    fade->setCurrentTime(100);
    EXPECT_GT(yc::Ui::opacity_of(w), 0.0);
    EXPECT_LT(yc::Ui::opacity_of(w), 1.0);
    // At its end the effect goes: the page is painted plainly again.
    EXPECT_TRUE(gui::wait_until([&] { return w->graphicsEffect() == nullptr; }));
  }
  Stage s(0.0);
  QWidget* w = new QWidget(s.page);
  gui::ui().page_in(w);
  EXPECT_EQ(yc::Ui::opacity_of(w), 1.0);
  // A null page is accepted and ignored.
  gui::ui().page_in(nullptr);
}

TEST(Effects, LoadingLayerCoversItsParentAndFinishes) {
  for (double scale : {1.0, 0.0}) {
    Stage s(scale);
    int clicks = 0;
    yc::kit::Button* under = gui::ui().button(QStringLiteral("底下"), [&] { ++clicks; });
    under->setParent(s.page);
    under->setGeometry(400, 800, 280, 100);
    under->show();
    // A QPointer, because the layer deletes itself once it has finished.
    QPointer<QWidget> layer = gui::ui().ink_loading(s.v->root());
    ASSERT_TRUE(layer);
    gui::settle();
    EXPECT_EQ(layer->objectName(), QStringLiteral("InkLoading"));
    EXPECT_EQ(CanvasView::canvas_rect(layer), QRectF(0, 0, 1080, 1920));
    auto* text = layer->findChild<yc::kit::Label*>(QStringLiteral("InkText"));
    auto* tip = layer->findChild<yc::kit::Label*>(QStringLiteral("HealthTip"));
    ASSERT_TRUE(text && tip);
    EXPECT_EQ(text->text(), QStringLiteral("正在加载……"));
    // The text is 520 wide and centred, (1080 - 520) / 2 = 280. Its top is 806.4 + 150 = 956.4,
    // cut to 956.
    EXPECT_EQ(CanvasView::canvas_rect(text), QRectF(280, int(1920 * 0.42 + 150), 520, 46));
    EXPECT_EQ(CanvasView::canvas_rect(tip), QRectF(24, 1920 - 96, 1080 - 48, 56));
    EXPECT_TRUE(tip->text().startsWith(QStringLiteral("抵制不良游戏")));
    EXPECT_TRUE(tip->wordWrap());
    EXPECT_EQ(text->font().pixelSize(), 39);
    EXPECT_EQ(tip->font().pixelSize(), 22);
    // Nothing beneath it can be tapped while it stands.
    yc::kit::Finger(s.v.get()).tap(CanvasView::canvas_rect(under).center());
    EXPECT_EQ(clicks, 0);
    auto* ink = static_cast<yc::kit::InkLayer*>(layer.data());
    if (scale > 0) {
      // The blots bloom and the text breathes, round and round.
      EXPECT_TRUE(gui::wait_until([&] {
        return ink->blot_opacity(0) > 0.0 && ink->blot_scale(0) > 0.25 && text->alpha() < 1.0;
      }));
    } else {
      // With effects off the blots stand still at fixed values, so they can be read without
      // waiting.
      EXPECT_EQ(ink->blot_opacity(0), 0.0);
      EXPECT_EQ(ink->blot_scale(2), 1.6);
    }
    gui::ui().ink_finish(layer);
    // Finishing a layer that is already finishing has to be harmless.
    gui::ui().ink_finish(layer);
    // With motion on it fades out rather than going at once.
    if (scale > 0) {
      EXPECT_TRUE(layer && layer->graphicsEffect());
    }
    EXPECT_TRUE(gone_within(layer)) << scale;
    yc::kit::Finger(s.v.get()).tap(CanvasView::canvas_rect(under).center());
    // Exactly one click: the earlier tap was swallowed, not kept for later.
    EXPECT_EQ(clicks, 1);
  }
  EXPECT_EQ(gui::ui().ink_loading(nullptr), nullptr);
}

TEST(Effects, ItemCardSaysWhatWasGainedAndLeaves) {
  struct Case {
    int count, slot;
    const char* text;
    double y;
  } cases[] = {{1, 0, "获得「回气丹」", 120}, {3, 5, "获得「回气丹」×3", 204}, {2, 3, "获得「回气丹」×2", 372}};
  // The top is 120 + 84 * (slot % 4): slot 3 gives 372, and slot 5 wraps round to slot 1's 204. A
  // count of 1 is shown without a multiplier.
  for (const auto& c : cases) {
    Stage s(0.0);
    QPointer<yc::kit::FxItem> card = gui::ui().item_popup(s.v->root(), QStringLiteral("回气丹"), c.count, c.slot);
    ASSERT_TRUE(card);
    EXPECT_EQ(static_cast<yc::kit::FxCard*>(card.data())->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(card->pos(), QPointF(20, c.y));
    EXPECT_EQ(card->size(), QSizeF(1040, 78));
    EXPECT_EQ(s.v->fx_items(QStringLiteral("ItemPopup")).size(), 1);
    // With effects off the card lives only until pending events have run, so all it shows is read
    // before this.
    gui::settle();
    EXPECT_TRUE(card.isNull());
  }
  // The record of sounds starts afresh with each stage, so this counts the last card of the loop
  // alone.
  EXPECT_EQ(gui::sounds().count("item"), 1);
  Stage s(1.0);
  // The last argument turns the sound off.
  QPointer<yc::kit::FxItem> card = gui::ui().item_popup(s.v->root(), QStringLiteral("铁剑"), 1, 1, false);
  EXPECT_EQ(gui::sounds().count("item"), 0);
  // It starts just past the right edge of the 1080 canvas, at the height of slot 1.
  EXPECT_EQ(card->pos(), QPointF(1080 + 20, 204));
  // Taking no mouse buttons, it lets taps through to whatever lies beneath.
  EXPECT_TRUE(card->acceptedMouseButtons() == Qt::NoButton);
  // It slides in and holds still for a second and a half before it fades.
  const auto* seq = card->findChild<QSequentialAnimationGroup*>();
  ASSERT_TRUE(seq);
  // The cast succeeds only while the pause is the running step, that is, once the slide has ended
  // and before the fade begins.
  ASSERT_TRUE(gui::wait_until([&] { return qobject_cast<QPauseAnimation*>(seq->currentAnimation()); }));
  EXPECT_EQ(seq->currentAnimation()->duration(), 1500);
  EXPECT_NEAR(card->x(), 20, 0.5);
  EXPECT_NEAR(card->opacity(), 1.0, 0.01);
  EXPECT_TRUE(gone_within(card));
  EXPECT_EQ(gui::ui().item_popup(nullptr, QStringLiteral("铁剑"), 1), nullptr);
}

TEST(Effects, BreakthroughSplashPlaysAndVibratesOnlyWithEffectsOn) {
  {
    Stage s(0.0);
    QPointer<yc::kit::FxItem> layer = gui::ui().fullscreen_break(s.v->root(), QStringLiteral("第 3 级"));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->objectName(), QStringLiteral("BreakFx"));
    gui::settle();
    EXPECT_TRUE(layer.isNull());
    // With effects off there is no vibration either.
    EXPECT_TRUE(gui::platform().buzzes.empty());
  }
  Stage s(1.0);
  QPointer<yc::kit::FxItem> layer =
      gui::ui().fullscreen_break(s.v->root(), QStringLiteral("金丹"), QStringLiteral("破 境 功 成"));
  ASSERT_TRUE(layer);
  EXPECT_EQ(gui::platform().buzzes, std::vector<int>{200});
  EXPECT_EQ(s.v->fx_items(QStringLiteral("BreakFx")).size(), 1);
  auto* title = qobject_cast<yc::kit::FxText*>(layer->part(QStringLiteral("BreakTitle")));
  auto* sub = qobject_cast<yc::kit::FxText*>(layer->part(QStringLiteral("BreakSub")));
  ASSERT_TRUE(title && sub);
  // Both texts hang from this line, 806.4 down the canvas. The title, 120 high, is centred on it
  // from 746.4 to 866.4, and the smaller text starts at 880.4, clear of it.
  const double line = 1920 * 0.42;
  EXPECT_EQ(title->pos(), QPointF(0, line - 60));
  EXPECT_EQ(title->size(), QSizeF(1080, 120));
  EXPECT_EQ(title->font().pixelSize(), 101);
  EXPECT_EQ(title->color(), gui::ui().c("primary"));
  EXPECT_EQ(sub->pos(), QPointF(0, line + 74));
  EXPECT_EQ(sub->color(), gui::ui().c("gold"));
  // The title starts oversized and shrinks to 1.0.
  EXPECT_EQ(title->scale(), 1.35);
  // The title settles at its size and the line under it shows before the whole fades.
  EXPECT_TRUE(gui::wait_until([&] {
    // title and sub are plain pointers into the layer and die with it, so the layer is tested
    // first. If it has gone the wait ends, and the check that follows reports it.
    return !layer || (sub->opacity() > 0.99 && std::abs(title->scale() - 1.0) < 0.01);
  }));
  EXPECT_TRUE(layer);
  EXPECT_TRUE(gone_within(layer));
  EXPECT_EQ(gui::ui().fullscreen_break(nullptr, QStringLiteral("x")), nullptr);
}

TEST(Effects, FloatingNumberRisesThenFades) {
  {
    Stage s(0.0);
    QPointer<yc::kit::FxText> t =
        gui::ui().float_text(s.page, QStringLiteral("-12"), {300, 500}, gui::ui().c("gold"), 56, 82);
    ASSERT_TRUE(t);
    // The pixel size differs from the 56 passed in, as the Ui scales font sizes.
    EXPECT_EQ(t->font().pixelSize(), 70);
    EXPECT_GT(t->font().weight(), QFont::Normal);
    EXPECT_EQ(t->color(), gui::ui().c("gold"));
    gui::settle();
    EXPECT_TRUE(t.isNull());
  }
  Stage s(1.0);
  QPointer<yc::kit::FxText> t = gui::ui().float_text(s.page, QStringLiteral("+8"), {300, 500}, gui::ui().c("success"));
  EXPECT_EQ(t->pos(), QPointF(300, 500));
  // Where it stood when it went: risen all the way before it faded.
  double last_y = t->y();
  // The item is gone by the time its end can be checked, so each move is noted down. With the item
  // itself as context, the connection ends when it does.
  QObject::connect(t, &QGraphicsObject::yChanged, t, [&] { last_y = t->y(); });
  EXPECT_TRUE(gone_within(t));
  // It rises 70 canvas pixels from 500.
  EXPECT_NEAR(last_y, 430, 0.5);
}

TEST(Effects, FollowTheirWidgetOutOfSightAndAway) {
  Stage s(1.0);
  QWidget* host = new QWidget(s.page);
  host->setGeometry(0, 300, 1080, 900);
  host->show();
  gui::settle();
  QPointer<yc::kit::FxText> t = gui::ui().float_text(host, QStringLiteral("-5"), {10, 20}, Qt::white);
  // The number is placed on the canvas, not inside the host, so the host's top of 300 is added to
  // the given 20.
  EXPECT_EQ(t->pos(), QPointF(10, 320));
  // It is no child widget of the host, so hiding, showing and deleting the host have to be passed
  // on to it.
  host->hide();
  EXPECT_FALSE(t->isVisible());
  host->show();
  EXPECT_TRUE(t->isVisible());
  delete host;
  gui::settle();
  EXPECT_TRUE(t.isNull());
}

TEST(Effects, EmotionRestylesSizeSpacingAndColour) {
  auto& ui = gui::fresh_ui();
  // nominal is the size asked for and size the pixels after the mood is applied. Anger enlarges
  // and draws the letters together, fear spreads them, and the spacing grows with the size: -3 at
  // 24 and -6 at 44 for anger.
  struct Case {
    int nominal;
    const char* kind;
    int size, spacing;
    const char* key;
  } cases[] = {{24, "anger", 41, -3, "error"},
               {7, "fear", 12, 2, "secondary"},
               {24, "fear", 31, 7, "secondary"},
               {44, "anger", 66, -6, "error"}};
  auto v = gui::view();
  for (const auto& c : cases) {
    yc::kit::Label* l = ui.label(QStringLiteral("怒"), c.nominal, "text", true);
    gui::fill_root(*v, l);
    ui.emote(l, c.kind);
    EXPECT_EQ(l->font().pixelSize(), c.size) << c.kind << c.nominal;
    // Absolute spacing is in pixels; the same number read as a percentage would mean something
    // else.
    EXPECT_EQ(l->font().letterSpacingType(), QFont::AbsoluteSpacing);
    EXPECT_EQ(l->font().letterSpacing(), c.spacing) << c.kind << c.nominal;
    EXPECT_EQ(l->text_color(), ui.c(c.key));
    ui.apply_theme("zhusha");
    EXPECT_EQ(l->text_color(), gui::fresh_ui().c(c.key)) << "the mood's colour outlasts a theme switch";
    delete l;
  }
  yc::kit::Label* calm = ui.label(QStringLiteral("喜"));
  // A mood with no style of its own leaves size, spacing and colour as they were.
  ui.emote(calm, "joy");
  EXPECT_EQ(calm->font().pixelSize(), 34);
  EXPECT_EQ(calm->font().letterSpacing(), 0);
  EXPECT_FALSE(calm->has_fixed_color());
  yc::kit::Label* rich = ui.rich(QStringLiteral("<b>血</b>"), 24);
  ui.emote(rich, "anger");
  EXPECT_EQ(rich->font().pixelSize(), 34);
  EXPECT_EQ(rich->text_color(), ui.c("error"));
  ui.emote(nullptr, "anger");
  // These two were never given a parent, so nothing else deletes them.
  delete calm;
  delete rich;
}

TEST(Effects, DissolveStepsDownAndBringsTheTextBack) {
  const std::vector<int> hundred = yc::Ui::dissolve_steps(100);
  // The count falls by 6 each step and stops before it would pass zero: 100 - 16 * 6 = 4 makes 17
  // values. Short texts fall by 1 and do reach 0, and an empty text has no steps.
  ASSERT_EQ(hundred.size(), 17u);
  EXPECT_EQ(hundred.front(), 100);
  EXPECT_EQ(hundred[1], 94);
  EXPECT_EQ(hundred.back(), 4);
  EXPECT_EQ(yc::Ui::dissolve_steps(10), (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_TRUE(yc::Ui::dissolve_steps(0).empty());

  const QString log = QStringLiteral("<p>刀光一闪，<b>血溅三尺</b>。</p>");
  {
    Stage s(0.0);
    yc::kit::Label* l = gui::ui().rich(log);
    gui::fill_root(*s.v, l);
    gui::ui().dissolve(l);
    gui::wait_ms(150);
    EXPECT_EQ(l->text(), log);
  }
  Stage s(1.0);
  yc::kit::Label* l = gui::ui().rich(log);
  gui::fill_root(*s.v, l);
  gui::ui().dissolve(l);
  // The property holds how many characters are showing during the effect, and -1 once the full
  // text is back.
  const auto visible = [l] { return l->property("yc_visible").toInt(); };
  // The plain text has ten characters and 三尺 are the eighth and ninth, so with six or fewer left
  // they must be gone.
  ASSERT_TRUE(gui::wait_until([&] { return visible() > 0 && visible() < 7; }));
  EXPECT_NE(l->text(), log);
  EXPECT_TRUE(l->text().contains(QStringLiteral("刀光")));
  EXPECT_FALSE(l->text().contains(QStringLiteral("三尺")));
  ASSERT_TRUE(gui::wait_until([&] { return visible() == -1; }));
  EXPECT_EQ(l->text(), log);
  EXPECT_TRUE(gui::wait_until([&] { return yc::Ui::opacity_of(l) == 1.0; }));
  // An empty text gives no steps to run and must not fail.
  gui::ui().dissolve(gui::ui().rich(QString()));
}

TEST(Effects, AtmosphereLinesDriftIntoPlace) {
  const QStringList lines = {QStringLiteral("檐下风铃轻响"), QStringLiteral("远处有人吹箫"), QStringLiteral("炉火将熄"),
                             QStringLiteral("夜色如墨")};
  for (double scale : {0.0, 1.0}) {
    Stage s(scale);
    const QList<yc::kit::Label*> ls = gui::ui().env_lines(s.page, lines, 4);
    ASSERT_EQ(ls.size(), 4);
    if (scale > 0) {
      EXPECT_EQ(ls[1]->alpha(), 0.0);
      // The last line comes a second after the first and drifts for 0.4 s: wait for it to stand
      // rather than for that long, which a busy machine may not give the animations.
      EXPECT_TRUE(gui::wait_until([&] { return ls[3]->alpha() == 1.0; }));
    }
    for (int k = 0; k < 4; ++k) {
      // The indent runs through 24, 62 and 100 and starts over, so the fourth line is back at 24;
      // each line sits 34 below the one before.
      EXPECT_EQ(ls[k]->pos(), QPoint(24 + (k % 3) * 38, 4 + k * 34)) << k;
      EXPECT_EQ(ls[k]->alpha(), 1.0);
      EXPECT_EQ(ls[k]->color_key(), QStringLiteral("text_dim"));
      EXPECT_EQ(ls[k]->font().pixelSize(), 31);
      EXPECT_TRUE(ls[k]->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    // One brush sound serves the whole group of lines, not one for each.
    EXPECT_EQ(gui::sounds().count("brush"), scale > 0 ? 1 : 0);
  }
  EXPECT_TRUE(gui::ui().env_lines(nullptr, lines, 4).isEmpty());
}

}  // namespace yc::test
