/*
 * Builds small widget trees by hand and checks what the layout scans report about them: buttons
 * whose centre is covered, pieces reaching past the screen, and wrapping labels squeezed too
 * narrow. The hit tests rely on stacking order, since a sibling made later lies above the earlier
 * ones; a covering layer is therefore made after the buttons it should cover. Table-driven tests
 * make a fresh fixture for each case, so that no widget of one case disturbs the next. Full
 * finding texts are compared in places, so a change of wording or of a rectangle's format shows up
 * here as well.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <memory>

#include "selfcheck/screens/harness.h"
#include "shell/root_view.h"

namespace yc::test {

using namespace yc::selfcheck;
using namespace yc::selfcheck::screens;

namespace {

// A 1080 x 1920 canvas-sized tree with no view around it: rectangles are the widgets' own.
struct HitFixture {
  std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
  HitFixture() {
    root->setObjectName("Root");
    root->setGeometry(0, 0, 1080, 1920);
    root->show();  // offscreen: nothing appears; each widget made later is shown by hand
  }
  HitTree tree() const { return {{root.get()}, QRectF(0, 0, 1080, 1920)}; }
  QPushButton* button(QWidget* parent, const QString& text, QRect r) {
    // The parent owns the button, so the returned pointer is good for as long as the fixture's
    // root lives. The same holds for layer() below.
    auto* b = new QPushButton(text, parent);
    b->setGeometry(r);
    b->show();
    return b;
  }
  QWidget* layer(const QString& name, QRect r, bool takes_taps = true) {
    auto* w = new QWidget(root.get());
    w->setObjectName(name);
    w->setGeometry(r);
    w->setAttribute(Qt::WA_TransparentForMouseEvents, !takes_taps);
    w->show();
    return w;
  }
  // Starts from an empty list on each call, so a second scan of the same tree does not carry over
  // the findings of the first.
  Findings scan(bool warn_only = false) const {
    Findings f;
    _scan_hits(tree(), "界面·main", f, warn_only);
    return f;
  }
};

}  // namespace

TEST(HitScan, CoverOfAButtonCentre) {
  {
    HitFixture fx;
    fx.button(fx.root.get(), "出行", QRect(100, 100, 200, 80));
    auto* label = new QLabel("盖在上面的字", fx.root.get());
    label->setAttribute(Qt::WA_TransparentForMouseEvents);  // as the kit's labels are
    label->setGeometry(0, 0, 1080, 400);
    label->show();
    EXPECT_TRUE(fx.scan().empty()) << "a label that ignores taps covers nothing";
  }
  {
    // The centres are (200, 140) and (200, 1540). The veil spans the whole root and is made last,
    // so it is on top at both points and each button gets a finding of its own, in the order the
    // buttons were made.
    HitFixture fx;
    fx.button(fx.root.get(), "甲", QRect(100, 100, 200, 80));
    fx.button(fx.root.get(), "乙", QRect(100, 1500, 200, 80));
    fx.layer("Veil", QRect(0, 0, 1080, 1920));
    const Findings f = fx.scan();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0],
              "输入：界面·main 的按钮「甲」rect=QRectF(100,100 200x80) 被 Root/Veil rect=QRectF(0,0 1080x1920) 挡住");
    EXPECT_NE(f[1].find("按钮「乙」"), std::string::npos);
    EXPECT_NE(f[1].find("被 Root/Veil"), std::string::npos);
  }
  {
    // The badge covers x 180 to 220 and y 120 to 160 in root coordinates, right over the button's
    // centre (200, 140). The topmost hit is thus the badge and not the button, and the scan has to
    // accept a descendant.
    HitFixture fx;
    QPushButton* b = fx.button(fx.root.get(), "入内", QRect(100, 100, 200, 80));
    auto* badge = new QWidget(b);
    badge->setGeometry(80, 20, 40, 40);
    badge->show();
    EXPECT_EQ(_top_hit(fx.tree(), QPointF(200, 140)), badge);
    EXPECT_TRUE(fx.scan().empty()) << "a child of the button at its centre is the button";
  }
  {
    // The button itself ignores taps and nothing else lies there; the root does not count as a
    // hit. The finding then names 空 with an empty rectangle as what is in the way.
    HitFixture fx;
    QPushButton* b = fx.button(fx.root.get(), "空按", QRect(0, 0, 100, 50));
    b->setAttribute(Qt::WA_TransparentForMouseEvents);
    EXPECT_EQ(fx.scan(),
              (Findings{"输入：界面·main 的按钮「空按」rect=QRectF(0,0 100x50) 被 空 rect=QRectF(0,0 0x0) 挡住"}));
  }
}

TEST(HitScan, SkippedButtonsAndWarnings) {
  HitFixture fx;
  // Each button drops out for a different reason: hidden, disabled, one pixel wide, or with its
  // centre at y = 1900 + 25 = 1925, below the screen's 1920. The veil covers them all, so one that
  // was tested by mistake would be reported.
  fx.button(fx.root.get(), "藏", QRect(0, 0, 100, 50))->hide();
  fx.button(fx.root.get(), "禁", QRect(0, 60, 100, 50))->setEnabled(false);
  fx.button(fx.root.get(), "细", QRect(0, 120, 1, 50));
  fx.button(fx.root.get(), "屏外", QRect(0, 1900, 100, 50));
  fx.layer("Veil", QRect(0, 0, 1080, 1920));
  EXPECT_TRUE(fx.scan().empty());

  // This button lies above the first veil because it is newer, so a second veil is needed to cover
  // it. With warn_only the finding goes to standard output as a warning and the list stays empty.
  fx.button(fx.root.get(), "图", QRect(0, 200, 100, 50));
  fx.layer("Veil2", QRect(0, 0, 1080, 1920));
  testing::internal::CaptureStdout();
  const Findings f = fx.scan(true);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(f.empty());
  EXPECT_EQ(out.rfind("[VERIFY-WARN] 输入：界面·main 的按钮「图」", 0), 0u) << out;
}

// Centres about a scroll area at (100, 400, 600 x 800): 2 px of slack above and left, 8 px of inset
// below and right.
TEST(HitScan, ScrollClipEdges) {
  struct Case {
    const char* what;
    QPointF centre;
    bool tested;
  };
  // The area spans x 100 to 700 and y 400 to 1200, so centres count from 98 to 692 across and from
  // 398 to 1192 down: 1192 is in, 1193 is out.
  const Case cases[] = {
      {"2 px above the top", {300, 398}, true},     {"3 px above the top", {300, 397}, false},
      {"8 px above the bottom", {300, 1192}, true}, {"7 px above the bottom", {300, 1193}, false},
      {"7 px from the right", {693, 600}, false},   {"2 px left of the left", {98, 600}, true},
  };
  for (const Case& c : cases) {
    HitFixture fx;
    auto* area = new QScrollArea(fx.root.get());
    area->setGeometry(100, 400, 600, 800);
    area->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    content->resize(600, 2000);
    area->setWidget(content);
    area->show();
    // The button sits where its centre lands on `centre`, whatever the viewport's offset.
    QPushButton* b = fx.button(content, "行", QRect(0, 0, 40, 40));
    // `at` is where the content's origin falls in root coordinates. If that is (100, 400), a
    // centre of (300, 398) moves the button to (300 - 100 - 20, 398 - 400 - 20) = (180, -22), the
    // 20 being half its size.
    const QPointF at = b->mapTo(fx.root.get(), QPoint(0, 0));
    b->move((c.centre - at - QPointF(20, 20)).toPoint());
    fx.layer("Veil", QRect(0, 0, 1080, 1920));
    EXPECT_EQ(_in_scroll_clip(b, c.centre), c.tested) << c.what;
    EXPECT_EQ(fx.scan().size(), c.tested ? 1u : 0u) << c.what;
    EXPECT_TRUE(_has_scroll_ancestor(b));
  }
}

TEST(HitTree, CollectorsAndCards) {
  HitFixture fx;
  QPushButton* outer = fx.button(fx.root.get(), "外", QRect(0, 0, 300, 300));
  QPushButton* inner = fx.button(outer, "内", QRect(10, 10, 50, 50));
  QWidget* panel = fx.layer("Panel", QRect(0, 400, 1080, 400), false);
  QPushButton* deep = fx.button(panel, "深", QRect(0, 0, 50, 50));
  // A parent comes before its children and siblings follow in the order they were made, so `inner`
  // stands between `outer` and `deep`. The panel is no button and is missing here, but the
  // controls list below has it.
  EXPECT_EQ(_collect_buttons(fx.root.get()), (std::vector<QAbstractButton*>{outer, inner, deep}));
  EXPECT_TRUE(_collect_buttons(inner).empty()) << "the node itself is not listed";

  std::vector<QWidget*> controls;
  _collect_controls(fx.root.get(), controls);
  EXPECT_EQ(controls, (std::vector<QWidget*>{outer, inner, panel, deep}));

  std::vector<QWidget*> hits;
  _collect_hits(fx.root.get(), QPointF(20, 20), hits);
  EXPECT_EQ(hits, (std::vector<QWidget*>{outer, inner}));
  EXPECT_EQ(_top_hit(fx.tree(), QPointF(500, 500)), nullptr) << "a panel that ignores taps is no hit, nor the root";
  EXPECT_EQ(_top_hit(fx.tree(), QPointF(25, 425)), deep);
  // The layer's rectangle covers the whole root, but its mask leaves just the top 96 px. At y =
  // 425 the tap falls through to `deep`; at y = 25 the layer is hit before the two older buttons.
  QWidget* bars = fx.layer("Bars", QRect(0, 0, 1080, 1920));
  bars->setMask(QRegion(0, 0, 1080, 96));
  EXPECT_EQ(_top_hit(fx.tree(), QPointF(25, 425)), deep) << "outside its mask a layer is no hit";
  EXPECT_EQ(_top_hit(fx.tree(), QPointF(25, 25)), bars);

  EXPECT_TRUE(_in_parent_chain(inner, inner));
  EXPECT_TRUE(_in_parent_chain(inner, fx.root.get()));
  EXPECT_FALSE(_in_parent_chain(outer, inner));
  EXPECT_FALSE(_has_scroll_ancestor(inner));
  EXPECT_TRUE(_in_scroll_clip(inner, QPointF(5000, 5000))) << "no scroll area encloses it";

  EXPECT_EQ(_first_card(panel), nullptr);
  // Made before the card but without the tap_cb property, so it must be passed over; of the two
  // that carry the property, the earlier one is returned.
  auto* plain = new QWidget(panel);
  auto* card = new QWidget(panel);
  card->setProperty("tap_cb", true);
  auto* later = new QWidget(panel);
  later->setProperty("tap_cb", true);
  (void)plain;
  EXPECT_EQ(_first_card(panel), card);
  // A widget without an object name appears in the path under its class name.
  EXPECT_EQ(node_path(deep), "Root/Panel/QPushButton");
}

// Controls on an overlay host of a 1080 x 1920 screen: 2 px of slack past each edge.
TEST(OverlayBounds, WhatStaysOnScreen) {
  const QSizeF screen(1080, 1920);
  // 80 + 1002 = 1082, which is 1080 plus the slack of 2. An edge lying exactly on the limit still
  // counts as on screen.
  EXPECT_FALSE(off_screen(QRectF(80, 100, 1002, 100), screen, 2)) << "right edge exactly 2 px beyond";
  EXPECT_TRUE(off_screen(QRectF(80.5, 100, 1002, 100), screen, 2)) << "right edge 2.5 px beyond";
  EXPECT_TRUE(off_screen(QRectF(0, -2.5, 100, 100), screen, 2)) << "top 2.5 px above";
  EXPECT_FALSE(off_screen(QRectF(-1, 0, 1082, 1921), screen, 1));

  struct Case {
    const char* what;
    QRect rect;
    bool colour_rect, in_scroll, reported;
  };
  const Case cases[] = {
      {"exactly 2 px beyond", {80, 100, 1002, 100}, false, false, false},
      {"3 px beyond", {81, 100, 1002, 100}, false, false, true},
      {"a shade larger than the screen", {-100, -100, 1300, 2200}, true, false, false},
      {"inside a scroll area, far off", {0, 2500, 200, 100}, false, true, false},
      {"too small to judge", {1100, 100, 3, 100}, false, false, false},
  };
  for (const Case& c : cases) {
    HitFixture fx;
    QWidget* parent = fx.root.get();
    if (c.in_scroll) {
      auto* area = new QScrollArea(fx.root.get());
      area->setGeometry(0, 0, 1080, 1920);
      auto* content = new QWidget;
      content->resize(1080, 4000);
      area->setWidget(content);
      area->show();
      parent = content;
    }
    auto* w = new QWidget(parent);
    w->setObjectName("Piece");
    w->setGeometry(c.rect);
    if (c.colour_rect) w->setProperty(yc::RootView::COLOUR_RECT, true);
    w->show();
    Findings f;
    _scan_bounds(fx.root.get(), screen, f);
    EXPECT_EQ(f.size(), c.reported ? 1u : 0u) << c.what;
    // The expected text holds the rectangle of the "3 px beyond" case, the one row marked as
    // reported. Another reported row would need its own text.
    if (c.reported && !f.empty()) {
      EXPECT_EQ(f[0], "弹窗：Root/Piece rect=QRectF(81,100 1002x100) 越出屏幕 QSizeF(1080, 1920)");
    }
  }
}

TEST(NarrowLabels, OnlyWrappingPlainLabelsOfTwelveOrMore) {
  struct Case {
    const char* what;
    QString text;
    int width;
    bool wrap;
    Qt::TextFormat format;
    bool reported;
  };
  // The rows change one condition at a time around the reported one: a character fewer, 50 px more
  // width, no wrapping, or rich text. The last two are far narrower still, so width alone cannot
  // cause a finding.
  const Case cases[] = {
      {"11 characters at 150 px", QString::fromUtf8("一二三四五六七八九十甲"), 150, true, Qt::PlainText, false},
      {"12 characters at 150 px", QString::fromUtf8("一二三四五六七八九十甲乙"), 150, true, Qt::PlainText, true},
      {"12 characters at 200 px", QString::fromUtf8("一二三四五六七八九十甲乙"), 200, true, Qt::PlainText, false},
      {"no wrap, however narrow", QString::fromUtf8("一二三四五六七八九十甲乙丙"), 40, false, Qt::PlainText, false},
      {"rich text", QString::fromUtf8("<b>一二三四五六七八九十甲乙丙</b>"), 40, true, Qt::RichText, false},
  };
  for (const Case& c : cases) {
    HitFixture fx;
    auto* l = new QLabel(c.text, fx.root.get());
    l->setTextFormat(c.format);
    l->setWordWrap(c.wrap);
    l->setGeometry(0, 0, c.width, 400);
    l->show();
    EXPECT_EQ(narrow_labels(fx.root.get()).size(), c.reported ? 1u : 0u) << c.what;
  }
  EXPECT_EQ(first_chars(QString::fromUtf8("一二三四五六七八九十甲乙"), 10), QString::fromUtf8("一二三四五六七八九十"));
}

}  // namespace yc::test
