// The martial-arts tab: arts by type, the veiled cards of arts not yet known, the detail card,
// and composing an art of one's own with the live preview.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QScrollArea>
#include <QTextDocument>

#include "game/game_state_story.h"
#include "root_fixture.h"
#include "screens/martial_screen.h"
#include "util/fmt.h"

#ifndef YC_GALLERY_DIR
#define YC_GALLERY_DIR "gallery"
#endif

namespace yc::test {

namespace {

yc::MartialScreen* martial(shell::Shell& s) {
  return qobject_cast<yc::MartialScreen*>(s.view->screen(QStringLiteral("martial")));
}

void on_martial_tab(shell::Shell& s) {
  s.new_run("沈砚");
  s.game->skip_tutorial();
  s.game->run_state()["ap"] = 40;
  s.view->show_tab(QStringLiteral("main"));
  gui::settle();
  s.tap(s.view->nav_btn(QStringLiteral("martial")));
  ASSERT_EQ(s.view->cur_tab(), QStringLiteral("martial"));
}

// The names of the cards in the list, top to bottom.
QStringList art_cards(shell::Shell& s) {
  QStringList out;
  QWidget* list = s.find<QWidget>(QStringLiteral("ArtList"));
  for (QWidget* w : list->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w->isVisible() && w->objectName().startsWith(QStringLiteral("Art_"))) out << w->objectName().mid(4);
  return out;
}

QString label(shell::Shell& s, const char* name) {
  auto* l = s.find<QLabel>(QString::fromLatin1(name));
  return l ? l->text() : QString();
}

void tap_chars(shell::Shell& s, const QString& chars) {
  for (const QChar c : chars) s.tap(s.find<QAbstractButton>(QStringLiteral("Zi_") + c));
}

}  // namespace

TEST(MartialScreen, ListsKnownArtsFirstAndVeilsTheRest) {
  shell::Shell s;
  on_martial_tab(s);
  const QStringList ids = art_cards(s);
  ASSERT_FALSE(ids.isEmpty());
  EXPECT_EQ(ids.front(), QStringLiteral("lipi"));
  // Every known art comes before every art still to be found.
  const auto& arts = s.game->run_state()["arts"];
  bool veiled = false;
  for (const QString& id : ids) {
    const bool known = arts.contains(id.toStdString());
    EXPECT_FALSE(veiled && known) << id.toStdString();
    veiled |= !known;
  }
  EXPECT_TRUE(veiled);
  EXPECT_EQ(martial(s)->selected_id(), "lipi");
  QStringList detail;
  for (auto* l : s.find<QWidget>(QStringLiteral("ArtDetail"))->findChildren<QLabel*>()) detail << l->text();
  EXPECT_TRUE(detail.contains(QStringLiteral("字合：劈 + 劈 + 震   系数 1.90"))) << detail.join('|').toStdString();

  // A veiled card's detail hides all but its length and how to learn it.
  QWidget* last = s.find<QWidget>(QStringLiteral("Art_") + ids.back());
  s.find<QScrollArea>(QStringLiteral("ArtScroll"))->ensureWidgetVisible(last);
  s.tap(last);
  EXPECT_EQ(martial(s)->selected_id(), ids.back().toStdString());
  detail.clear();
  for (auto* l : s.find<QWidget>(QStringLiteral("ArtDetail"))->findChildren<QLabel*>()) detail << l->text();
  EXPECT_TRUE(detail.contains(QStringLiteral("字合与威力，须待习得后方能参透。")));
  EXPECT_TRUE(detail.front().startsWith(QStringLiteral("未识之招 · ")));
  QDir().mkpath(QStringLiteral(YC_GALLERY_DIR));
  ASSERT_TRUE(s.view->save_png(QStringLiteral(YC_GALLERY_DIR "/martial_540x960.png")));
}

TEST(MartialScreen, SwitchingTypeKeepsOnlyASelectionOfThatType) {
  shell::Shell s;
  on_martial_tab(s);
  s.tap(s.find<QAbstractButton>(QStringLiteral("ArtType_内功")));
  EXPECT_EQ(martial(s)->current_type(), QStringLiteral("内功"));
  const QStringList inner = art_cards(s);
  ASSERT_FALSE(inner.isEmpty());
  EXPECT_EQ(martial(s)->selected_id(), inner.front().toStdString());
  for (const QString& id : inner) EXPECT_EQ(s.view->data().art(id.toStdString())["type"], "内功");
}

TEST(MartialScreen, AKnownComboIsPreviewedAndRefused) {
  shell::Shell s;
  on_martial_tab(s);
  s.tap(s.find<QAbstractButton>(QStringLiteral("CreateArtBtn")));
  ASSERT_TRUE(martial(s)->create_panel());
  tap_chars(s, QStringLiteral("劈"));
  EXPECT_EQ(label(s, "CreateCombo"), QStringLiteral("劈"));
  EXPECT_TRUE(label(s, "CreatePreview").isEmpty());
  tap_chars(s, QStringLiteral("劈震"));
  EXPECT_EQ(label(s, "CreateCombo"), QStringLiteral("劈 + 劈 + 震"));
  EXPECT_TRUE(label(s, "CreatePreview").startsWith(QStringLiteral("已识招式：「力劈华山」—— ")));
  EXPECT_EQ(label(s, "CreateInfo"), QStringLiteral("此字合已有传承，无需命名。"));
  EXPECT_EQ(s.find<QAbstractButton>(QStringLiteral("Zi_劈"))->text(), QStringLiteral("劈✓✓"));
  QDir().mkpath(QStringLiteral(YC_GALLERY_DIR));
  ASSERT_TRUE(s.view->save_png(QStringLiteral(YC_GALLERY_DIR "/martial_create_540x960.png")));
  s.tap(s.find<QAbstractButton>(QStringLiteral("CreateOk")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("此字合已有传承：「力劈华山」。"));
  EXPECT_TRUE(martial(s)->create_panel());
  EXPECT_TRUE(s.game->run_state()["custom_arts"].empty());

  // A fourth character is the most; four are locked at first.
  tap_chars(s, QStringLiteral("刺"));
  tap_chars(s, QStringLiteral("刺"));
  EXPECT_EQ(s.toast().text(), QStringLiteral("四字已是极致。"));
  EXPECT_EQ(martial(s)->combo(), QStringLiteral("劈劈震刺"));
  EXPECT_EQ(label(s, "CreateInfo"), QStringLiteral("（4 字组合尚未解锁：四字需「无字天书」或传承）"));
  EXPECT_TRUE(label(s, "CreatePreview").startsWith(QStringLiteral("新招雏形：系数 ")));
  s.tap(s.find<QAbstractButton>(QStringLiteral("CreateOk")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("该字数的组合尚未解锁。"));
  s.tap(s.find<QAbstractButton>(QStringLiteral("CreateCancel")));
  EXPECT_FALSE(martial(s)->create_panel());
}

TEST(MartialScreen, ANewComboBecomesAnArtOfOnesOwn) {
  shell::Shell s;
  on_martial_tab(s);
  s.tap(s.find<QAbstractButton>(QStringLiteral("CreateArtBtn")));
  tap_chars(s, QStringLiteral("刺"));
  s.tap(s.find<QAbstractButton>(QStringLiteral("CreateOk")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("至少二字成招。"));
  tap_chars(s, QStringLiteral("守扫"));
  s.tap(s.find<QAbstractButton>(QStringLiteral("CreateUndo")));
  EXPECT_EQ(martial(s)->combo(), QStringLiteral("刺守"));
  EXPECT_TRUE(label(s, "CreateInfo").isEmpty());
  auto* field = s.find<QLineEdit>(QStringLiteral("ArtNameField"));
  ASSERT_TRUE(field);
  EXPECT_EQ(field->maxLength(), 10);
  field->setText(QStringLiteral("  寒星守  "));
  s.tap(s.find<QAbstractButton>(QStringLiteral("CreateOk")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("自创武学「寒星守」成！"));
  EXPECT_FALSE(martial(s)->create_panel());
  EXPECT_TRUE(s.game->story().recent_log(40).size() > 0);
  bool paid = false;
  for (const std::string& l : s.game->story().recent_log(40))
    paid |= l == "你创出属于自己的招式：「寒星守」！（耗行动点 5）";
  EXPECT_TRUE(paid);
  ASSERT_EQ(s.game->run_state()["custom_arts"].size(), 1u);
  EXPECT_EQ(s.game->run_state()["custom_arts"][0]["name"], "寒星守");
  const QStringList ids = art_cards(s);
  EXPECT_TRUE(ids.contains(QStringLiteral("custom_0")));
  // Listed after the known catalogue arts, before the veiled ones.
  const int at = int(ids.indexOf(QStringLiteral("custom_0")));
  EXPECT_TRUE(s.game->run_state()["arts"].contains(ids.at(at - 1).toStdString()));
  EXPECT_FALSE(s.game->run_state()["arts"].contains(ids.at(at + 1).toStdString()));
  EXPECT_GE(s.heard.count("break"), 1);

  // An empty name takes the characters.
  s.tap(s.find<QAbstractButton>(QStringLiteral("CreateArtBtn")));
  tap_chars(s, QStringLiteral("点扫"));
  s.tap(s.find<QAbstractButton>(QStringLiteral("CreateOk")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("自创武学「无名·点扫」成！"));
}

TEST(MartialScreen, CreatingWithoutThePointsLeavesThePanelOpen) {
  shell::Shell s;
  on_martial_tab(s);
  s.game->run_state()["ap"] = 0;
  s.game->run_state()["reserve"] = 0;
  s.tap(s.find<QAbstractButton>(QStringLiteral("CreateArtBtn")));
  tap_chars(s, QStringLiteral("刺守"));
  s.tap(s.find<QAbstractButton>(QStringLiteral("CreateOk")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("未能成招，请重试。"));
  EXPECT_TRUE(martial(s)->create_panel());
  EXPECT_TRUE(s.game->run_state()["custom_arts"].empty());
}

// The toast of a new art is rich text; the name the player typed goes into it as the very
// characters typed, and a direction mark in it turns nothing of the toast around.
TEST(MartialScreen, TheToastOfANewArtShowsItsNameAsTyped) {
  struct Case {
    const char* what;
    QString name, shown;
    const char* chars;
  } cases[] = {
      {"a heading", QStringLiteral("<h1>大</h1>"), QStringLiteral("<h1>大</h1>"), "刺守"},
      {"an entity", QStringLiteral("&lt;b&gt;"), QStringLiteral("&lt;b&gt;"), "点扫"},
      {"a right-to-left override", QStringLiteral("\u202E逆风"), QStringLiteral("\u2068\u202E逆风\u2069"), "劈刺"},
  };
  shell::Shell s;
  on_martial_tab(s);
  for (const Case& c : cases) {
    s.tap(s.find<QAbstractButton>(QStringLiteral("CreateArtBtn")));
    tap_chars(s, QString::fromUtf8(c.chars));
    s.find<QLineEdit>(QStringLiteral("ArtNameField"))->setText(c.name);
    s.tap(s.find<QAbstractButton>(QStringLiteral("CreateOk")));
    QTextDocument shown;
    shown.setHtml(s.toast().text());
    EXPECT_EQ(shown.toPlainText().toStdString(),
              (QStringLiteral("自创武学「") + c.shown + QStringLiteral("」成！")).toStdString())
        << c.what;
    EXPECT_EQ(shown.blockCount(), 1) << c.what;
  }
  // The name stays as typed in the run; the known-combo toast names it the same way.
  ASSERT_EQ(s.game->run_state()["custom_arts"].size(), 3u);
  EXPECT_EQ(s.game->run_state()["custom_arts"][0]["name"], "<h1>大</h1>");
  s.tap(s.find<QAbstractButton>(QStringLiteral("CreateArtBtn")));
  tap_chars(s, QStringLiteral("刺守"));
  s.tap(s.find<QAbstractButton>(QStringLiteral("CreateOk")));
  QTextDocument known;
  known.setHtml(s.toast().text());
  EXPECT_EQ(known.toPlainText().toStdString(), "此字合已有传承：「<h1>大</h1>」。");
}

// The character grid stays where it stood while the preview and the info line fill and empty,
// so that a third tap lands on the character the player aimed at.
TEST(MartialScreen, TheCharacterGridHoldsStillWhileThePreviewChanges) {
  shell::Shell s;
  on_martial_tab(s);
  s.tap(s.find<QAbstractButton>(QStringLiteral("CreateArtBtn")));
  auto at = [&] { return yc::kit::CanvasView::canvas_rect(s.find<QWidget>(QStringLiteral("Zi_刺"))); };
  gui::settle();
  const QRectF first = at();
  for (const QString& chars :
       {QStringLiteral("刺"), QStringLiteral("守"), QStringLiteral("扫"), QStringLiteral("扫")}) {
    tap_chars(s, chars);
    gui::settle();
    EXPECT_EQ(at(), first) << "after " << martial(s)->combo().toStdString();
  }
  s.tap(s.find<QAbstractButton>(QStringLiteral("CreateUndo")));
  gui::settle();
  EXPECT_EQ(at(), first);
}

// The toast of a new art stays on the line for its whole hold: the toasts its creation raises
// (the points for an achievement, the achievement itself) come before it, not after, the frames
// that fade it keep running, and its pill is painted over the page, not only marked visible.
TEST(MartialScreen, TheNewArtsToastIsSeenForItsWholeHold) {
  shell::Shell s;
  s.view->show();
  s.new_run("沈砚");
  s.game->run_state()["ap"] = 40;
  s.view->show_tab(QStringLiteral("main"));
  gui::settle();
  s.tap(s.view->nav_btn(QStringLiteral("martial")));
  s.tap(s.find<QAbstractButton>(QStringLiteral("CreateArtBtn")));
  tap_chars(s, QStringLiteral("刺守"));
  // The hold is counted on the game clock alone, so a slow machine cannot eat into it.
  yc::util::game_clock().pin_mono(1'000'000);
  std::vector<QString> raised;
  QObject::connect(s.game.get(), &yc::GameState::toast, [&](const QString& t, const QString&) { raised.push_back(t); });
  s.tap(s.find<QAbstractButton>(QStringLiteral("CreateOk")));
  EXPECT_FALSE(raised.empty()) << "the first art of one's own is an achievement";
  // Whether the pill's part of the window differs from the same window without the toast.
  const auto painted = [&s] {
    const QRect pill = s.view->mapFromScene(s.toast().mapToScene(s.toast().pill_rect())).boundingRect();
    const QImage with = s.view->viewport()->grab().toImage().copy(pill);
    s.toast().setVisible(false);
    const QImage without = s.view->viewport()->grab().toImage().copy(pill);
    s.toast().setVisible(true);
    return !pill.isEmpty() && with != without;
  };
  for (int step = 0; step < 10; ++step) {
    EXPECT_EQ(s.toast().text(), QStringLiteral("自创武学「无名·刺守」成！")) << step * 300 << " ms after";
    EXPECT_TRUE(s.toast().isVisible());
    EXPECT_TRUE(s.view->frames_running()) << step * 300 << " ms after: nothing would fade it in";
    // The first frame starts its fade from nothing.
    if (step > 0) {
      EXPECT_TRUE(painted()) << step * 300 << " ms after";
    }
    yc::util::game_clock().advance_ms(300);
    gui::settle();
    s.toast().advance();
  }
}

// The panel says what a new art costs, and the character grid stays where it stands while the
// preview comes and goes and grows, at every window size.
TEST(MartialScreen, TheCreationGridHoldsStillAndThePanelNamesTheCost) {
  for (const QSize size : {QSize(540, 960), QSize(1080, 2400), QSize(1200, 1600), QSize(1280, 720)}) {
    shell::Options o;
    o.window = size;
    shell::Shell s(o);
    on_martial_tab(s);
    s.tap(s.find<QAbstractButton>(QStringLiteral("CreateArtBtn")));
    ASSERT_TRUE(martial(s)->create_panel());
    const int64_t price = s.game->ap_price("create_art");
    EXPECT_EQ(label(s, "CreateCost"), QStringLiteral("定招耗行动点 %1，天色随之走过 %1 个时辰。").arg(price))
        << size.width();
    auto grid = [&] { return yc::kit::CanvasView::canvas_rect(s.find<QAbstractButton>(QStringLiteral("Zi_劈"))); };
    const QRectF still = grid();
    for (const char* chars : {"劈", "劈震", "刺", "守"}) {
      tap_chars(s, QString::fromUtf8(chars));
      gui::settle();
      EXPECT_EQ(grid(), still) << size.width() << " after " << chars << ": " << label(s, "CreatePreview").toStdString();
    }
    for (int i = 0; i < 4; ++i) {
      s.tap(s.find<QAbstractButton>(QStringLiteral("CreateUndo")));
      EXPECT_EQ(grid(), still) << size.width() << " after taking one back";
    }
  }
}

// A run with many arts of its own makes their cards as they come into view: an opening makes a
// few screens' worth, the finger scrolling on makes the rest in order, and a change of type
// starts again from the top.
TEST(MartialScreen, ManyArtsOfOnesOwnAreMadeAsTheyComeIntoView) {
  shell::Shell s;
  s.new_run("沈砚");
  s.game->skip_tutorial();
  constexpr int N = 90;
  yc::Json arts = yc::Json::array();
  for (int i = 0; i < N; ++i)
    arts.push_back(yc::Json{{"id", yc::util::fmt("custom_%d", i)},
                            {"name", yc::util::fmt("自悟第%d式", i)},
                            {"chars", "劈刺"},
                            {"len", 2},
                            {"type", "外功"},
                            {"quality", "稀有"},
                            {"level", 1},
                            {"pro", 0}});
  s.game->run_state()["custom_arts"] = arts;
  s.view->show_tab(QStringLiteral("main"));
  gui::settle();
  s.tap(s.view->nav_btn(QStringLiteral("martial")));
  const auto customs = [&] {
    QStringList out;
    for (const QString& id : art_cards(s))
      if (id.startsWith(QStringLiteral("custom_"))) out << id;
    return out;
  };
  const int opened = int(customs().size());
  EXPECT_GT(opened, 0);
  EXPECT_LT(opened, N) << "an opening makes what comes into view, not every card";
  auto* sc = s.find<QScrollArea>(QStringLiteral("ArtScroll"));
  ASSERT_TRUE(sc);
  const QPointF from = yc::kit::CanvasView::canvas_rect(sc).center() + QPointF(0, 200);
  for (int i = 0; i < 120 && customs().size() < qsizetype(N); ++i) {
    s.finger().swipe(from, from - QPointF(0, 400));
    gui::settle();
  }
  const QStringList all = customs();
  ASSERT_EQ(all.size(), N) << "scrolling on makes the rest";
  for (int i = 0; i < N; ++i) EXPECT_EQ(all[i], QString::fromStdString(yc::util::fmt("custom_%d", i))) << i;
  s.tap(s.find<QAbstractButton>(QStringLiteral("ArtType_内功")));
  s.tap(s.find<QAbstractButton>(QStringLiteral("ArtType_外功")));
  // From the top again: no more than an opening made, the first of them first. (An opening may
  // take one step more while the tab is first laid out.)
  gui::settle();
  const QStringList again = customs();
  EXPECT_GT(again.size(), 0);
  EXPECT_LE(again.size(), opened);
  for (int i = 0; i < int(again.size()); ++i)
    EXPECT_EQ(again[i], QString::fromStdString(yc::util::fmt("custom_%d", i))) << i;
}

}  // namespace yc::test
