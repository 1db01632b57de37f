// Themes, palette lookup, font scale and the widget builders.
#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QScrollArea>
#include <QSignalSpy>

#include <functional>

#include "gui.h"
#include "kit/widgets.h"

namespace yc::test {

namespace {
// Checks the themed Ui: how sizes scale, how palette keys resolve, and what the widget builders
// hand back. Most tests take their Ui from `gui::fresh_ui()`, build widgets through it and read
// fonts, colours and geometry back. Those that depend on layout or painting put the widgets into a
// view and settle it before measuring. Tests that switch the theme apply "shuimo" again as their
// last step. Colours are compared as bare hex digits, the form the theme definitions store, so
// `hex` cuts the leading # from Qt's colour name.
QString hex(const QColor& c) { return c.name().mid(1); }
}  // namespace

// The pairs fit three factors: 1.4 up to 32, 1.25 from 33 to 60, and 1.1 from 61. So 32 gives
// 44.8, shown as 45, while 33 gives 41.25, shown as 41: the shown size drops where a new factor
// starts. 34 is the exact half, 42.5, and must become 43.
TEST(FontScale, StepsAtTheirBoundsAndRoundsHalvesAway) {
  const std::pair<int, int> cases[] = {{16, 22}, {18, 25}, {20, 28}, {22, 31}, {24, 34}, {26, 36},
                                       {28, 39}, {30, 42}, {32, 45}, {33, 41}, {34, 43}, {44, 55},
                                       {60, 75}, {61, 67}, {66, 73}, {88, 97}, {92, 101}};
  for (auto [nominal, shown] : cases) EXPECT_EQ(yc::Ui::fs(nominal), shown) << nominal;
}

TEST(Palette, FourThemesInOrderWithPrimaryAsText) {
  const auto& defs = yc::THEME_DEFS();
  // Fatal on purpose: the loop below indexes `defs` up to 3, so a shorter list must end the test
  // here.
  ASSERT_EQ(defs.size(), 4u);
  const char* ids[] = {"shuimo", "zhujian", "yexing", "zhusha"};
  const char* names[] = {"水墨", "竹简", "夜行", "朱砂"};
  const char* icons[] = {"墨", "简", "夜", "砂"};
  auto& ui = gui::fresh_ui();
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(defs[i].id, ids[i]);
    EXPECT_EQ(defs[i].name, names[i]);
    EXPECT_EQ(defs[i].icon, icons[i]);
    EXPECT_EQ(defs[i].primary, defs[i].text) << ids[i];
    EXPECT_EQ(ui.name_of(ids[i]).toStdString(), names[i]);
    // `get` answers with a pointer that is null for a key the theme lacks, so each palette key
    // must be present in each theme. Six characters means plain hex digits with no # in front.
    for (const char* key : yc::PALETTE_KEYS) {
      const std::string* v = defs[i].get(key);
      ASSERT_TRUE(v) << key;
      EXPECT_EQ(v->size(), 6u) << key;
    }
  }
  EXPECT_TRUE(ui.name_of("nope").isEmpty());
}

// An unknown key gives the same parchment, e8e0d0, whatever the theme, while a known key such as
// gold follows the theme just applied.
TEST(Palette, LookupInTheCurrentThemeWithParchmentFallback) {
  auto& ui = gui::fresh_ui();
  EXPECT_EQ(ui.current(), "shuimo");
  EXPECT_EQ(hex(ui.c("accent")), "c23b22");
  for (const auto& t : yc::THEME_DEFS()) {
    ui.apply_theme(t.id);
    EXPECT_EQ(hex(ui.c("no_such_key")), "e8e0d0") << t.id;
    EXPECT_EQ(hex(ui.c("")), "e8e0d0") << t.id;
    EXPECT_EQ(hex(ui.c("gold")), QString::fromStdString(t.gold)) << t.id;
  }
  ui.apply_theme("yexing");
  EXPECT_EQ(hex(ui.c("bg")), "0e0e13");
  ui.apply_theme("shuimo");
}

// Three calls, two signals: applying the current theme again still announces it, and the unknown
// id neither emits nor moves `current`. The spy has to exist before the first switch, as it
// records only what is emitted after it is connected.
TEST(Theme, UnknownIdChangesNothingAndEverySwitchIsAnnounced) {
  auto& ui = gui::fresh_ui();
  QSignalSpy spy(&ui, &yc::Ui::theme_changed);
  ui.apply_theme("zhusha");
  ui.apply_theme("zhusha");
  ui.apply_theme("no_such_theme");
  EXPECT_EQ(spy.count(), 2);
  EXPECT_EQ(ui.current(), "zhusha");
  // The second emission, first argument: the signal carries the id of the theme applied.
  EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("zhusha"));
  EXPECT_TRUE(ui.build_theme("no_such_theme").isEmpty());
  // A style sheet never sets a font size, and never styles every frame.
  const QString sheet = ui.build_theme("zhusha");
  EXPECT_FALSE(sheet.contains(QStringLiteral("font-size")));
  EXPECT_FALSE(sheet.contains(QStringLiteral("QFrame {")));
  ui.apply_theme("shuimo");
}

// Labels are made with a palette key and must resolve it anew on each switch. The rule and the
// stamp hold a finished colour, so their expected values stay the same literals through the whole
// loop.
TEST(Theme, SwitchRecoloursLabelsButNotFixedFills) {
  auto& ui = gui::fresh_ui();
  auto v = gui::view();
  QWidget* col = ui.vbox();
  yc::kit::Label* gold = ui.label(QStringLiteral("金"), 24, "gold");
  yc::kit::Label* text = ui.label(QStringLiteral("文"));
  yc::kit::Label* primary = ui.label(QStringLiteral("题"), 24, "primary");
  // The builder's return type does not offer `color`, hence the cast. It is unchecked, so it holds
  // only as long as `divider` really makes a `kit::Divider`; the same goes for the stamp and
  // `kit::Fill`.
  auto* rule = static_cast<yc::kit::Divider*>(ui.divider());
  auto* stamp = static_cast<yc::kit::Fill*>(ui.seal(QStringLiteral("印")));
  QFrame* card = ui.card();
  // The card is empty, and the minimum size gives it an area whose centre can be sampled.
  card->setMinimumSize(200, 80);
  for (QWidget* w : {static_cast<QWidget*>(gold), static_cast<QWidget*>(text), static_cast<QWidget*>(primary),
                     static_cast<QWidget*>(rule), static_cast<QWidget*>(stamp), static_cast<QWidget*>(card)})
    yc::kit::add(col, w);
  gui::fill_root(*v, col);

  for (const auto& t : yc::THEME_DEFS()) {
    ui.apply_theme(t.id);
    gui::settle();
    EXPECT_EQ(hex(primary->text_color()), hex(text->text_color())) << t.id;
    EXPECT_EQ(hex(text->text_color()), QString::fromStdString(t.text)) << t.id;
    EXPECT_EQ(hex(gold->text_color()), QString::fromStdString(t.gold)) << t.id;
    // The card takes the theme's surface; the rule and the stamp keep the colours they were made in.
    const QImage shot = v->capture();
    // The card's rectangle is in canvas coordinates and the capture is read in window coordinates,
    // so the centre is mapped before its pixel is looked up.
    const QPointF mid = v->canvas_to_window(yc::kit::CanvasView::canvas_rect(card).center());
    EXPECT_EQ(hex(shot.pixelColor(mid.toPoint())), QString::fromStdString(t.surface)) << t.id;
    EXPECT_EQ(hex(rule->color()), "3a3a35") << t.id;
    EXPECT_EQ(hex(stamp->fill()), "c23b22") << t.id;
  }
  ui.apply_theme("zhusha");
  gui::settle();
  // The loop compares labels with the theme table itself, so a wrong entry in the table would pass
  // there. These literals pin two entries of one theme.
  EXPECT_EQ(hex(gold->text_color()), "c98a3a");
  EXPECT_EQ(hex(text->text_color()), "ecd9c8");
  ui.apply_theme("shuimo");
}

TEST(Builders, LabelsAndButtonsCarryTheirScaledFont) {
  auto& ui = gui::fresh_ui();
  // These widgets are never given a parent here, so the `unique_ptr` is what deletes them.
  std::unique_ptr<yc::kit::Label> plain(ui.label(QStringLiteral("行")));
  std::unique_ptr<yc::kit::Label> bold(ui.label(QStringLiteral("行"), 44, "text", true, Qt::AlignRight));
  std::unique_ptr<yc::kit::Button> button(ui.button(QStringLiteral("出 行"), {}, "accent", 30));
  // The expected sizes are the scaled ones: 44 becomes 55 and the button's 30 becomes 42. The
  // plain label names no size and shows 34, which is what 24 scales to.
  EXPECT_EQ(plain->font().pixelSize(), 34);
  EXPECT_EQ(plain->font().weight(), QFont::Normal);
  EXPECT_EQ(bold->font().pixelSize(), 55);
  EXPECT_GT(bold->font().weight(), QFont::Normal);
  EXPECT_TRUE(bold->alignment() & Qt::AlignRight);
  // A label lets mouse events through to what lies beneath it, so text placed on a clickable
  // widget does not swallow the click.
  EXPECT_TRUE(plain->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_FALSE(plain->wordWrap());
  EXPECT_EQ(plain->color_key(), QStringLiteral("text"));
  EXPECT_EQ(button->font().pixelSize(), 42);
  EXPECT_EQ(button->property("kind").toString(), QStringLiteral("accent"));
  // One typeface: the medium cut under its own name, the regular family behind it for what it lacks.
  EXPECT_TRUE(ui.font_med().family().startsWith(ui.font_reg().family())) << ui.font_med().family().toStdString();
  // `value(1)` gives an empty string when there is no second family, so a missing fallback fails
  // the comparison instead of reading past the list.
  EXPECT_EQ(ui.font_med().families().value(1), ui.font_reg().family());
  // A key the palette lacks shows parchment, like `c`.
  std::unique_ptr<yc::kit::Label> odd(ui.label(QStringLiteral("怪"), 24, "nope"));
  EXPECT_EQ(hex(odd->text_color()), "e8e0d0");
}

// Nothing is settled between the click and the check, so the callback must run inside `click`
// itself, and exactly once.
TEST(Builders, ButtonCallsItsCallback) {
  auto& ui = gui::fresh_ui();
  int calls = 0;
  std::unique_ptr<yc::kit::Button> b(ui.button(QStringLiteral("试"), [&] { ++calls; }));
  b->click();
  EXPECT_EQ(calls, 1);
}

// Only the first case has the same key for glyph and fill; there the glyph turns dark, since in
// its own colour it would vanish into the stamp. The sides fit 1.6 times the scaled font: 44
// scales to 55 and gives 88, 26 scales to 36 and gives 57.6, shown as 58.
TEST(Builders, StampGlyphFollowsItsFill) {
  auto& ui = gui::fresh_ui();
  struct Case {
    int size;
    const char *key, *bg, *glyph;
    int side;
  } cases[] = {{44, "accent", "accent", "1a1a1a", 88},  // dark glyph on the accent fill
               {26, "text_dim", "surface", "9a927f", 58},
               {26, "text", "gold", "e8e0d0", 58}};
  auto v = gui::view();
  for (const auto& c : cases) {
    std::unique_ptr<QFrame> s(ui.seal(QStringLiteral("印"), c.size, c.key, c.bg));
    gui::fill_root(*v, s.get());
    yc::kit::Label* glyph = yc::Ui::seal_glyph(s.get());
    ASSERT_TRUE(glyph);
    // Only direct child widgets are counted, so a layout object would not disturb the result: the
    // stamp holds its glyph and no other widget.
    EXPECT_EQ(s->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(hex(glyph->text_color()), c.glyph) << c.bg;
    EXPECT_GT(glyph->font().weight(), QFont::Normal);
    EXPECT_EQ(glyph->font().pixelSize(), yc::Ui::fs(c.size));
    EXPECT_EQ(s->minimumWidth(), c.side);
    EXPECT_EQ(s->minimumHeight(), c.side);
    EXPECT_EQ(hex(static_cast<yc::kit::Fill*>(s.get())->fill()), hex(ui.c(c.bg)));
  }
}

TEST(Builders, ValueBarClampsItsFill) {
  auto& ui = gui::fresh_ui();
  struct Case {
    double v;
    int h;
    bool rounded;
    int fill_w, radius;
  } cases[] = {{1.4, 26, true, 400, 13}, {-0.2, 26, true, 0, 13}, {0.5, 25, true, 200, 12}, {0.25, 25, false, 100, 0}};
  auto v = gui::view();
  auto place = [&](yc::kit::BarValue* bar, int w) {
    // Qt hides a widget when its parent changes, so `show` must come after this. The bar still
    // belongs to the caller's `unique_ptr`; it is destroyed before the view, and a destroyed child
    // takes itself off its parent, so it is not deleted twice.
    bar->setParent(v->root());
    bar->resize(w, bar->height());
    bar->show();
    gui::settle();
  };
  for (const auto& c : cases) {
    std::unique_ptr<yc::kit::BarValue> bar(ui.bar_value(c.v, QColor("#c23b22"), c.h, c.rounded));
    place(bar.get(), 400);
    EXPECT_EQ(bar->height(), c.h);
    EXPECT_EQ(bar->radius(), c.radius);
    EXPECT_TRUE(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
    // `children` counts every QObject, layouts included, so the fill must be the bar's one and
    // only child.
    ASSERT_EQ(bar->children().size(), 1);
    ASSERT_TRUE(bar->fill());
    EXPECT_EQ(bar->fill()->geometry(), QRect(0, 0, c.fill_w, c.h)) << c.v;
  }
  std::unique_ptr<yc::kit::BarValue> bar(ui.bar_value(0.2, QColor("#c23b22")));
  place(bar.get(), 500);
  // The bar is changed in place: still one child, now 0.8 of 500, which is 400 wide, and in the
  // new colour.
  ui.set_bar(bar.get(), 0.8, QColor("#4a7c59"));
  ASSERT_EQ(bar->children().size(), 1);
  EXPECT_EQ(bar->fill()->width(), 400);
  EXPECT_EQ(bar->fill()->color(), QColor("#4a7c59"));
}

// `hbox` without an argument spaces by 8. A spacer limits its height unless the second argument is
// false, when it limits its width.
TEST(Builders, ContainersKeepTheirSpacingAndMargins) {
  auto& ui = gui::fresh_ui();
  std::unique_ptr<QWidget> v(ui.vbox(12)), h(ui.hbox()), m(ui.margin(30)), sp(ui.spacer(40)), sw(ui.spacer(20, false));
  EXPECT_EQ(static_cast<QBoxLayout*>(v->layout())->direction(), QBoxLayout::TopToBottom);
  EXPECT_EQ(v->layout()->spacing(), 12);
  EXPECT_EQ(h->layout()->spacing(), 8);
  EXPECT_EQ(static_cast<QBoxLayout*>(h->layout())->direction(), QBoxLayout::LeftToRight);
  EXPECT_EQ(m->layout()->contentsMargins(), QMargins(30, 30, 30, 30));
  EXPECT_EQ(m->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
  EXPECT_EQ(sp->maximumHeight(), 40);
  EXPECT_EQ(sw->maximumWidth(), 20);
  std::unique_ptr<QScrollArea> sc(ui.scroll());
  EXPECT_EQ(sc->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_TRUE(sc->widgetResizable());
  std::unique_ptr<QFrame> card(ui.card());
  EXPECT_EQ(card->layout()->contentsMargins(), QMargins());
}

// A wrapped label keeps its last answers; every change that moves its text's height must reach
// the answer, checked against a plain label set up the same way at each step.
TEST(Builders, WrappedLabelHeightFollowsWhatItDependsOn) {
  kit::Label kept(QStringLiteral("江湖路远，风从渡口来。"));
  QLabel plain(kept.text());
  auto both = [&](auto&& change) {
    // The change goes through `QLabel&`, and these setters are not virtual, so a setter of the
    // same name in `kit::Label` would not be reached. The label has to notice the change by other
    // means.
    change(static_cast<QLabel&>(kept));
    change(plain);
  };
  both([](QLabel& l) { l.setWordWrap(true); });
  // Steps add up: each acts on the label as the earlier ones left it. The last brings back the
  // first text, but under the larger font and the added margins, so a height kept for that text
  // from the first step would be wrong.
  const std::pair<const char*, std::function<void(QLabel&)>> steps[] = {
      {"as made", [](QLabel&) {}},
      {"longer text",
       [](QLabel& l) { l.setText(QStringLiteral("江湖路远，风从渡口来。船家说今夜不宜过河，客人且在岸边歇一宿。")); }},
      {"larger font",
       [](QLabel& l) {
         // `font()` gives read-only access, so a copy is changed and set back.
         QFont f = l.font();
         f.setPixelSize(40);
         l.setFont(f);
       }},
      {"contents margins", [](QLabel& l) { l.setContentsMargins(30, 4, 30, 4); }},
      {"margin", [](QLabel& l) { l.setMargin(12); }},
      {"indent", [](QLabel& l) { l.setIndent(90); }},
      {"minimum width", [](QLabel& l) { l.setMinimumWidth(260); }},
      {"no wrap", [](QLabel& l) { l.setWordWrap(false); }},
      {"wrap again, first text", [](QLabel& l) {
         l.setWordWrap(true);
         l.setText(QStringLiteral("江湖路远，风从渡口来。"));
       }}};
  for (const auto& [name, change] : steps) {
    both(change);
    SCOPED_TRACE(name);
    // The widths a layout pass asks, twice, so the second round is answered from what was kept
    // and the next step's first round would be too if a change were missed.
    for (int round = 0; round < 2; ++round)
      for (int w : {120, 200, 320, 480})
        EXPECT_EQ(kept.heightForWidth(w), plain.heightForWidth(w)) << "width " << w << ", round " << round;
  }
  // One width more than is kept replaces the oldest, which is then laid out again.
  for (int w : {640, 120, 200}) EXPECT_EQ(kept.heightForWidth(w), plain.heightForWidth(w)) << "width " << w;
}

TEST(Scale, CommandLineTurnsEffectsOffForAutomatedRuns) {
  const std::pair<QStringList, double> cases[] = {{{}, 1.0},
                                                  {{QStringLiteral("yanchuan")}, 1.0},
                                                  {{QStringLiteral("yanchuan"), QStringLiteral("--verify")}, 0.0},
                                                  {{QStringLiteral("yanchuan"), QStringLiteral("--probe")}, 0.0},
                                                  {{QStringLiteral("yanchuan"), QStringLiteral("--fx")}, 1.0}};
  for (const auto& [args, scale] : cases) {
    // The scale is read from the arguments at construction, so each case needs a Ui of its own.
    yc::Ui other(args);
    EXPECT_EQ(other.dur_scale(), scale) << args.join(' ').toStdString();
  }
  auto& ui = gui::fresh_ui();
  EXPECT_DOUBLE_EQ(ui.fx(0.25), 0.25);
  ui.set_dur_scale(0.0);
  EXPECT_DOUBLE_EQ(ui.fx(0.25), 0.0);
  // A negative scale acts as 0: the result is 0, not -0.25.
  ui.set_dur_scale(-1.0);
  EXPECT_DOUBLE_EQ(ui.fx(0.25), 0.0);
  ui.set_dur_scale(1.0);
}

}  // namespace yc::test
