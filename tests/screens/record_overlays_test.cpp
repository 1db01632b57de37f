// The quest log and the chronicle in a whole window: tracking a quest by a tap, a long list
// dragged without changing the tracked quest, the chronicle's kind tabs and its blocks.
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <utility>
#include <vector>

#include "game/game_state_story.h"
#include "kit/widgets.h"
#include "root_fixture.h"
#include "screens/chronicle_screen.h"
#include "screens/quest_screen.h"
#include "util/fmt.h"

namespace yc::test {

namespace {

using yc::Json;

// Shared fixture: a shell whose run is started, past the tutorial and inside the game, so a test
// only has to write the state it needs, open the overlay and settle. Tests put quests, flags and
// the tracked id straight into run_state before opening, then read the result back through widget
// object names. The helpers keep the quest card marks and the count of shown widgets in one place.
struct Logs : shell::Shell {
  Logs() {
    new_run();
    game->skip_tutorial();
    view->enter_game(true);
    gui::settle();
  }
  yc::QuestScreen* quests() const { return qobject_cast<yc::QuestScreen*>(view->screen(QStringLiteral("quest"))); }
  yc::ChronicleScreen* chron() const {
    return qobject_cast<yc::ChronicleScreen*>(view->screen(QStringLiteral("chronicle")));
  }
  // Takes quests as records at their first stage, as the story would have handed them over.
  void take(std::initializer_list<const char*> ids) {
    // Indexing by id adds the record or replaces one already there, so a test that needs an exact
    // set of quests empties the object first.
    for (const char* id : ids) game->run_state()["quests"][id] = Json{{"stage", 0}, {"done", false}};
  }
  // The mark is looked up inside the named card because cards share the object name Mark. A
  // missing card or mark gives an empty string, so the comparison in the test fails with a
  // readable message instead of dereferencing null.
  QString mark_of(const char* id) const {
    QWidget* card = find(QStringLiteral("Quest_") + QLatin1String(id));
    if (!card) return {};
    auto* l = card->findChild<QLabel*>(QStringLiteral("Mark"));
    return l ? l->text() : QString();
  }
  // The search goes through the whole subtree and counts only widgets that are visible. Qt calls a
  // widget visible only when its ancestors are shown too, so hidden leftovers and anything in a
  // closed overlay count as zero.
  int visible_named(QWidget* root, const QString& name) const {
    int n = 0;
    for (QWidget* w : root->findChildren<QWidget*>(name))
      if (w->isVisible()) ++n;
    return n;
  }
};

}  // namespace

TEST(QuestScreen, ATapTracksAQuestAndOnlyAnOpenOneCarriesTheMark) {
  Logs s;
  // Starting from an empty object leaves exactly three quests: two open and one finished.
  s.game->run_state()["quests"] = Json::object();
  s.take({"m1_rumor", "s_bandit"});
  s.game->run_state()["quests"]["t1_arts"] = Json{{"stage", 1}, {"done", true}};
  // With no tracked id stored, the mark has to come from the screen's own fallback, which the next
  // checks expect to be m1_rumor.
  s.game->run_state()["tracked"] = "";
  s.view->open_quest();
  gui::settle();
  ASSERT_EQ(s.view->cur_overlay(), s.quests());
  EXPECT_EQ(s.mark_of("m1_rumor"), QStringLiteral("◈ 追踪中")) << "the first open quest stands tracked";
  EXPECT_EQ(s.mark_of("s_bandit"), QStringLiteral("点击追踪"));

  s.tap(s.find(QStringLiteral("Quest_s_bandit")));
  EXPECT_EQ(yc::util::get_str(s.game->run_state(), "tracked"), "s_bandit");
  EXPECT_EQ(s.mark_of("s_bandit"), QStringLiteral("◈ 追踪中"));
  EXPECT_EQ(s.mark_of("m1_rumor"), QStringLiteral("点击追踪"));

  // Tapping the finished quest replaces s_bandit as the stored id. Since a finished quest can't
  // carry the mark, it falls back to the first open quest, m1_rumor, and not to the one tracked
  // just before.
  s.tap(s.find(QStringLiteral("Quest_t1_arts")));
  EXPECT_EQ(yc::util::get_str(s.game->run_state(), "tracked"), "t1_arts") << "recorded";
  EXPECT_EQ(s.mark_of("t1_arts"), QStringLiteral("点击追踪")) << "a finished quest is never the tracked one";
  EXPECT_EQ(s.mark_of("m1_rumor"), QStringLiteral("◈ 追踪中"));

  // A kind with nothing taken shows the empty line and the footer only.
  s.tap(s.button(QStringLiteral("隐藏")));
  EXPECT_EQ(s.quests()->filter(), QStringLiteral("隐藏"));
  EXPECT_EQ(s.visible_named(s.quests()->list_box(), QStringLiteral("Footer")), 1);
  // The card may be either absent or merely hidden. The emptiness check comes first so that the
  // lookup on the right is dereferenced only when such a card exists.
  EXPECT_TRUE(s.quests()->list_box()->findChildren<QWidget*>(QStringLiteral("Quest_m1_rumor")).isEmpty() ||
              !s.find(QStringLiteral("Quest_m1_rumor"))->isVisible());
  s.tap(s.find(QStringLiteral("Back")));
  s.view->open_quest();
  gui::settle();
  EXPECT_EQ(s.quests()->filter(), QStringLiteral("隐藏")) << "the filter carries over";
}

TEST(QuestScreen, ALongListScrollsByDraggingOnACardWithoutTracking) {
  Logs s;
  s.game->run_state()["quests"] = Json::object();
  for (const Json& q : s.game->data().table("QUESTS"))
    s.game->run_state()["quests"][yc::util::get_str(q, "id")] = Json{{"stage", 0}, {"done", false}};
  s.game->run_state()["tracked"] = "";
  s.view->open_quest();
  gui::settle();
  auto* sc = s.find<QScrollArea>(QStringLiteral("ListScroll"));
  ASSERT_TRUE(sc);
  ASSERT_GT(sc->verticalScrollBar()->maximum(), 0) << "every quest of the catalogue is taller than the window";
  QWidget* card = s.find(QStringLiteral("Quest_t3_inn"));
  ASSERT_TRUE(card);
  // The swipe starts at the centre of a card, where a plain tap would track that quest, and moves
  // 500 up so the list scrolls down.
  const QPointF from = yc::kit::CanvasView::canvas_rect(card).center();
  s.finger().swipe(from, from - QPointF(0, 500));
  gui::settle();
  EXPECT_GT(sc->verticalScrollBar()->value(), 0);
  // The stored id was cleared before opening, so a drag mistaken for a tap would leave an id here.
  EXPECT_EQ(yc::util::get_str(s.game->run_state(), "tracked"), "") << "a drag is not a tap";
}

TEST(ChronicleScreen, TabsShowTheirEntriesAndTheBlocksKeepToTheirPages) {
  Logs s;
  // One entry of each of four kinds. The counts below rest on this: 4 under the full tab, 1 under
  // choice and 1 under meet.
  s.game->story().chron_add("choice", "渡口一念", "你把船钱塞给了那个孩子。");
  s.game->story().chron_add("meet", "初见", "茶馆里遇见了说书人。");
  s.game->story().chron_add("bond", "旧约", "一段交情就此了结。");
  s.game->story().chron_add("clue", "白菊", "一枚压扁的白菊。");
  s.view->open_chronicle();
  gui::settle();
  yc::ChronicleScreen* c = s.chron();
  ASSERT_EQ(s.view->cur_overlay(), c);
  QWidget* list = c->list_box();
  EXPECT_EQ(s.visible_named(list, QStringLiteral("WorldBlock")), 1);
  EXPECT_EQ(s.visible_named(list, QStringLiteral("ClueBlock")), 1);
  EXPECT_EQ(s.visible_named(list, QStringLiteral("Entry")), 4) << "every kind under 全部, the bond and the clue too";
  auto* tab = s.find<QAbstractButton>(QStringLiteral("ChronTab_choice"));
  ASSERT_TRUE(tab);
  EXPECT_EQ(tab->text(), QStringLiteral("抉择 1"));
  auto* case_line = s.find<QLabel>(QStringLiteral("CaseLine"));
  ASSERT_TRUE(case_line);
  EXPECT_EQ(case_line->text(), QStringLiteral("还差 6 片，才拼得出那件事的全貌。"));

  struct Case {
    const char* tab;
    int world, clue, entries, empty;
  };
  // The world page shows its block together with the empty line, as it has no entries. The clue
  // page shows its block alone: the clue entry counted under the full tab is not listed there.
  // Keep meet last, because the reopening below expects that filter to have been kept.
  for (const Case& k : {Case{"choice", 0, 0, 1, 0}, Case{"world", 1, 0, 0, 1}, Case{"clue", 0, 1, 0, 0},
                        Case{"ending", 0, 0, 0, 1}, Case{"meet", 0, 0, 1, 0}}) {
    s.tap(s.find(QStringLiteral("ChronTab_") + QLatin1String(k.tab)));
    EXPECT_EQ(c->filter(), QLatin1String(k.tab));
    EXPECT_EQ(s.visible_named(list, QStringLiteral("WorldBlock")), k.world) << k.tab;
    EXPECT_EQ(s.visible_named(list, QStringLiteral("ClueBlock")), k.clue) << k.tab;
    EXPECT_EQ(s.visible_named(list, QStringLiteral("Entry")), k.entries) << k.tab;
    EXPECT_EQ(s.visible_named(list, QStringLiteral("EmptyLine")), k.empty) << k.tab;
  }
  s.tap(s.find(QStringLiteral("Back")));
  s.view->open_chronicle();
  gui::settle();
  EXPECT_EQ(c->filter(), QStringLiteral("meet")) << "the tab carries over between openings";
  EXPECT_EQ(s.visible_named(c->list_box(), QStringLiteral("Entry")), 1);
}

// The clue page lists the eight clues in table order, the found ones with their text, and lays
// the case's three paragraphs out once it is settled.
TEST(ChronicleScreen, TheCluePageListsTheEightCluesAndTheSettledCase) {
  Logs s;
  const Json& clues = s.game->data().table("CLUES");
  ASSERT_EQ(clues.size(), 8u);
  // Flags mark the first six clues as found, leaving the last two to show a heading without their
  // text.
  for (size_t i = 0; i < 6; ++i) s.game->run_state()["flags"][yc::util::get_str(clues[i], "id")] = 1;
  // Each call opens the chronicle afresh, so state written beforehand is on the page. Texts come
  // in object tree order, not sorted by position, and the checks below rely on neighbours in that
  // order. Without a clue block the list is empty.
  auto block = [&] {
    s.view->open_chronicle();
    gui::settle();
    s.tap(s.find(QStringLiteral("ChronTab_clue")));
    QStringList out;
    QWidget* b = s.find(QStringLiteral("ClueBlock"));
    if (b)
      for (auto* l : b->findChildren<QLabel*>())
        if (l->isVisible()) out << l->text();
    return out;
  };
  const QStringList shown = block();
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown[0], QStringLiteral("白菊旧案 · 碎片 6 / 8"));
  // Index 0 is the page heading. Each search begins at the previous hit and must land beyond it,
  // so a missing heading (-1) and one out of order both fail.
  qsizetype at = 0;
  for (size_t i = 0; i < clues.size(); ++i) {
    const QString head =
        QString::fromStdString(yc::util::get_str(clues[i], "name") + " · " + yc::util::get_str(clues[i], "region"));
    const qsizetype found = shown.indexOf(head, at);
    ASSERT_GT(found, at) << "clue " << i << " in table order";
    const QString text = QString::fromStdString(yc::util::get_str(clues[i], "text"));
    // For clues 0 to 5 the label after the heading must be the text, for 6 and 7 it must not.
    // value() yields an empty string past the end, so the last clue needs no bounds check.
    EXPECT_EQ(shown.value(found + 1) == text, i < 6) << "clue " << i << ": its text only once found";
    at = found;
  }
  EXPECT_FALSE(shown.contains(QStringLiteral("并案 · 白菊旧案")));

  s.tap(s.find(QStringLiteral("Back")));
  s.game->run_state()["flags"]["baiju_done"] = "kept";
  const QStringList settled = block();
  const qsizetype head = settled.indexOf(QStringLiteral("并案 · 白菊旧案"));
  ASSERT_GE(head, 0);
  QStringList paragraphs;
  for (const Json& p : s.game->data().table("CASE_TEXT")) paragraphs << QString::fromStdString(p.get<std::string>());
  ASSERT_EQ(paragraphs.size(), 3);
  // mid() returns fewer items when the list runs out, so a missing paragraph fails the comparison.
  EXPECT_EQ(settled.mid(head + 1, 3), paragraphs);
}

TEST(ChronicleScreen, TheWorldBlockShowsTheDriftSincePlayBegan) {
  Logs s;
  // Expected values are offsets from what the run starts with, so the test doesn't depend on the
  // starting figures.
  const int64_t demon = s.game->story().world("demon");
  s.game->story().set_world("demon", demon + 7);
  s.game->story().set_world("peace", s.game->story().world("peace") - 4);
  s.view->open_chronicle();
  gui::settle();
  // The placeholder tells a missing label from a blank one: Delta_court must exist and be empty,
  // since that value was not changed.
  auto text_of = [&](const char* name) {
    auto* l = s.find<yc::kit::Label>(QLatin1String(name));
    return l ? l->text() : QStringLiteral("<none>");
  };
  EXPECT_EQ(text_of("World_demon"), QString::number(demon + 7));
  EXPECT_EQ(text_of("Delta_demon"), QStringLiteral("↑7"));
  EXPECT_EQ(text_of("Delta_peace"), QStringLiteral("↓4"));
  EXPECT_EQ(text_of("Delta_court"), QString());
  // The colour follows whether a change is good or bad, not its direction alone: demon rising
  // takes accent, peace falling takes success, and the unchanged court keeps the plain text
  // colour.
  EXPECT_EQ(s.find<yc::kit::Label>(QStringLiteral("World_demon"))->color_key(), QStringLiteral("accent"));
  EXPECT_EQ(s.find<yc::kit::Label>(QStringLiteral("World_peace"))->color_key(), QStringLiteral("success"));
  EXPECT_EQ(s.find<yc::kit::Label>(QStringLiteral("World_court"))->color_key(), QStringLiteral("text"));
}

// A long chronicle makes its entries as they come into view: an opening makes a few screens'
// worth, the finger scrolling on makes the rest in order, newest first, down to the oldest; the
// tabs count every entry all along.
TEST(ChronicleScreen, ALongChronicleMakesItsEntriesAsTheyComeIntoView) {
  Logs s;
  constexpr int N = 70;
  // Odd numbers become choices and even ones meetings, so 70 entries split into the 35 and 35 the
  // tabs must show even while only some cards exist.
  for (int i = 0; i < N; ++i)
    s.game->story().chron_add(i % 2 ? "choice" : "meet", yc::util::fmt("渡口第%d回", i), "船家说今夜不宜过河。");
  s.view->open_chronicle();
  gui::settle();
  yc::ChronicleScreen* c = s.chron();
  ASSERT_EQ(s.view->cur_overlay(), c);
  // The titles of the entries made, top to bottom.
  auto titles = [&] {
    // Rows are sorted by the card's y, as the order of findChildren need not be the order on
    // screen. The prefix picks out titles only, because the body text starts differently, giving
    // one row per card.
    std::vector<std::pair<int, QString>> rows;
    for (QWidget* card : c->list_box()->findChildren<QWidget*>(QStringLiteral("Entry")))
      for (QLabel* l : card->findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("渡口"))) rows.emplace_back(card->y(), l->text());
    std::sort(rows.begin(), rows.end());
    QStringList out;
    for (const auto& r : rows) out << r.second;
    return out;
  };
  const int opened = int(titles().size());
  EXPECT_GT(opened, 0);
  EXPECT_LT(opened, N) << "an opening makes what comes into view, not every entry";
  EXPECT_EQ(s.find<QAbstractButton>(QStringLiteral("ChronTab_choice"))->text(), QStringLiteral("抉择 35"));
  EXPECT_EQ(s.find<QAbstractButton>(QStringLiteral("ChronTab_meet"))->text(), QStringLiteral("相逢 35"));
  auto* sc = s.find<QScrollArea>(QStringLiteral("ChronScroll"));
  ASSERT_TRUE(sc);
  const QPointF from = yc::kit::CanvasView::canvas_rect(sc).center() + QPointF(0, 300);
  // Swipes go on until all 70 entries are made. The limit of 80 ends the loop if the list stops
  // growing, and the size check after it then fails.
  for (int i = 0; i < 80 && titles().size() < qsizetype(N); ++i) {
    s.finger().swipe(from, from - QPointF(0, 700));
    gui::settle();
  }
  const QStringList all = titles();
  ASSERT_EQ(all.size(), N) << "scrolling on makes the rest";
  // Newest first: row 0 holds number 69 and row 69 holds number 0.
  for (int i = 0; i < N; ++i) EXPECT_EQ(all[i], QString::fromStdString(yc::util::fmt("渡口第%d回", N - 1 - i))) << i;
}

}  // namespace yc::test
