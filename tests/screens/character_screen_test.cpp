// The character tab: the sheet read from the run, the breakthrough trial and secluded training.
#include <gtest/gtest.h>

#include "text_cases.h"

#include <QFile>

#include <QDir>
#include <QTextLayout>

#include "game/game_state_items.h"
#include "game/game_state_save.h"
#include "kit/widgets.h"
#include "root_fixture.h"
#include "screens/character_screen.h"

#ifndef YC_GALLERY_DIR
#define YC_GALLERY_DIR "gallery"
#endif

namespace yc::test {

namespace {

// Names are read as UTF-8 because some hold Chinese, such as "Attr_气血". A null label gives an
// empty text, so the comparison fails instead of the test crashing.
QString text_of(shell::Shell& s, const char* name) {
  auto* l = s.find<QLabel>(QString::fromUtf8(name));
  return l ? l->text() : QString();
}

// A run past the guide, on the character tab reached through the navigation.
void on_character_tab(shell::Shell& s) {
  s.new_run("沈砚");
  s.game->skip_tutorial();
  // Enough points for the actions tested here; the refusal tests set them to zero afterwards. The
  // run must exist before its state can be edited.
  s.game->run_state()["ap"] = 40;
  s.view->show_tab(QStringLiteral("main"));
  gui::settle();
  s.tap(s.view->nav_btn(QStringLiteral("character")));
  ASSERT_EQ(s.view->cur_tab(), QStringLiteral("character"));
}

}  // namespace

TEST(CharacterScreen, ShowsTheSheetOfTheRun) {
  shell::Shell s;
  on_character_tab(s);
  EXPECT_EQ(text_of(s, "CharName"), QStringLiteral("沈砚 · 剑客"));
  EXPECT_EQ(text_of(s, "CharRealm"), QStringLiteral("境界：无名小卒（等级 1 / 上限 2）"));
  EXPECT_EQ(text_of(s, "BreakHead"), QStringLiteral("破境：无名小卒 → 江湖新人"));
  EXPECT_TRUE(text_of(s, "BreakText").startsWith(QStringLiteral("所需：百年灵芝 0/1（缺）\u3000｜\u3000修为未满")))
      << text_of(s, "BreakText").toStdString() << "\n"
      << text_of(s, "BreakWhere").toStdString();
  EXPECT_TRUE(text_of(s, "BreakWhere").startsWith(QStringLiteral("何处可得：百年灵芝 → ")));
  EXPECT_EQ(s.find<QAbstractButton>(QStringLiteral("BreakBtn"))->text(), QStringLiteral("尚 未 具 足"));
  EXPECT_FALSE(s.find<QAbstractButton>(QStringLiteral("BreakBtn"))->isEnabled());
  EXPECT_EQ(text_of(s, "ExpNums"), QStringLiteral("0/60"));
  // Compared with what the game reports, so a change of balance does not break the test.
  EXPECT_EQ(text_of(s, "Attr_气血"),
            QString::fromStdString(std::to_string(s.game->hp()) + "/" + std::to_string(s.game->max_hp())));
  // The dodge chance is a fraction shown as a rounded percentage: 0.034 would read "3%".
  EXPECT_EQ(text_of(s, "Attr_闪避"), QString::number(qRound(s.game->dodge_pct() * 100)) + QLatin1Char('%'));
  EXPECT_TRUE(text_of(s, "Passives").startsWith(QStringLiteral("被动：")));
  QDir().mkpath(QStringLiteral(YC_GALLERY_DIR));
  ASSERT_TRUE(s.view->save_png(QStringLiteral(YC_GALLERY_DIR "/character_540x960.png")));
}

TEST(CharacterScreen, TheSealKeepsTheNameItWasBuiltWith) {
  shell::Shell s;
  on_character_tab(s);
  // The name is changed behind the screen's back. The refresh rewrites the label, while the seal
  // still carries the first character of the old name.
  s.game->run_state()["player"]["name"] = "李青";
  s.view->refresh_all();
  EXPECT_EQ(text_of(s, "CharName"), QStringLiteral("李青 · 剑客"));
  auto* seal = s.find<QFrame>(QStringLiteral("CharSeal"));
  ASSERT_TRUE(seal);
  EXPECT_EQ(yc::Ui::seal_glyph(seal)->text(), QStringLiteral("沈"));
}

TEST(CharacterScreen, ABreakthroughReadyStartsTheTrial) {
  shell::Shell s;
  on_character_tab(s);
  // Level 2 is the cap of the first realm, which fills the experience; with one herb in the bag
  // both conditions are met.
  s.game->run_state()["player"]["level"] = 2;
  s.game->run_state()["inventory"]["lingzhi"] = 1;
  s.view->refresh_all();
  EXPECT_TRUE(text_of(s, "BreakText").endsWith(QStringLiteral("材料已备，可与心魔一战")));
  EXPECT_TRUE(text_of(s, "ExpNums").endsWith(QStringLiteral(" · 已满")));
  auto* btn = s.find<QAbstractButton>(QStringLiteral("BreakBtn"));
  // The tap below needs a live button, so a disabled one stops the test here.
  ASSERT_TRUE(btn->isEnabled());
  EXPECT_EQ(btn->text(), QStringLiteral("破 境"));
  s.tap(btn);
  EXPECT_EQ(s.toast().text(), QStringLiteral("心魔既起，破境之战开始。"));
  ASSERT_TRUE(s.view->cur_overlay());
  EXPECT_EQ(s.view->cur_overlay()->screen_id(), QStringLiteral("combat"));
  // The herb is spent when the trial begins, before the fight is decided.
  EXPECT_EQ(s.game->count_item("lingzhi"), 0);
  EXPECT_GE(s.heard.count("gong"), 1);
}

TEST(CharacterScreen, ABreakthroughWithoutThePointsIsRefused) {
  shell::Shell s;
  on_character_tab(s);
  s.game->run_state()["player"]["level"] = 2;
  s.game->run_state()["inventory"]["lingzhi"] = 1;
  // Both stores are emptied, so neither can cover the 5 points. The button still answers, because
  // the points are checked on the tap and not when it is enabled.
  s.game->run_state()["ap"] = 0;
  s.game->run_state()["reserve"] = 0;
  s.view->refresh_all();
  s.tap(s.find<QAbstractButton>(QStringLiteral("BreakBtn")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("破境需 5 点行动点，眼下不够。"));
  // The refusal comes before anything is spent: the herb stays and no fight opens.
  EXPECT_EQ(s.game->count_item("lingzhi"), 1);
  EXPECT_FALSE(s.view->cur_overlay());
  EXPECT_GE(s.heard.count("error"), 1);
}

TEST(CharacterScreen, SecludingGrowsOrTellsWhyNot) {
  shell::Shell s;
  on_character_tab(s);
  auto* btn = s.find<QAbstractButton>(QStringLiteral("SecludeBtn"));
  s.tap(btn);
  EXPECT_EQ(s.toast().text(), QStringLiteral("闭关结束，修为 +26"));
  EXPECT_EQ(text_of(s, "ExpNums"), QStringLiteral("26/60"));
  // No refresh is needed here, since the tap reads the points from the run itself. The same button
  // pointer is used again, so it has to survive the redraw after the first session.
  s.game->run_state()["ap"] = 0;
  s.game->run_state()["reserve"] = 0;
  s.tap(btn);
  EXPECT_TRUE(s.toast().text().startsWith(QStringLiteral("行动力不足——行动点已尽：")))
      << s.toast().text().toStdString();
}

TEST(CharacterScreen, TheTopRealmHasNothingToBreak) {
  shell::Shell s;
  on_character_tab(s);
  // The cast comes before the subtraction, so the arithmetic is signed. Realms are indexed from
  // zero, which makes the last one size - 1.
  const int64_t top = int64_t(s.view->data().table("REALMS").size()) - 1;
  s.game->run_state()["player"]["realm_idx"] = top;
  s.view->refresh_all();
  EXPECT_EQ(text_of(s, "BreakHead"), QStringLiteral("破境：已至此界巅峰"));
  EXPECT_EQ(text_of(s, "BreakText"), QStringLiteral("往上再无名号可求，唯余自证。"));
  auto* btn = s.find<QAbstractButton>(QStringLiteral("BreakBtn"));
  EXPECT_EQ(btn->text(), QStringLiteral("无 境 可 破"));
  EXPECT_FALSE(btn->isEnabled());
}

TEST(CharacterScreen, TheSlotsShowWhatIsWornAndLeadToTheBag) {
  shell::Shell s;
  on_character_tab(s);
  s.game->run_state()["inventory"]["qingfeng"] = 1;
  // Equipping goes through the rules, and no refresh_all follows as it does after direct writes:
  // the screen has to pick up the change by itself.
  ASSERT_TRUE(s.game->items().equip_item("qingfeng"));
  gui::settle();
  QWidget* slot = s.find<QWidget>(QStringLiteral("Slot_weapon"));
  ASSERT_TRUE(slot);
  QStringList texts;
  for (auto* l : slot->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("青锋剑")));
  QStringList empty;
  for (auto* l : s.find<QWidget>(QStringLiteral("Slot_armor"))->findChildren<QLabel*>()) empty << l->text();
  EXPECT_TRUE(empty.contains(QStringLiteral("（空）")));
  s.tap(slot);
  EXPECT_EQ(s.view->cur_tab(), QStringLiteral("bag"));
}

namespace {

// Where the cursor stands before the first `ch` of a label's text, laid out on one line.
qreal x_of(const QLabel* l, QChar ch) {
  // The layout applies the bidirectional algorithm, so the x it gives is where the character is
  // drawn and not its rank in the string. The character must occur in the text.
  QTextLayout layout(l->text(), l->font());
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  return layout.lineAt(0).cursorToX(int(l->text().indexOf(ch)));
}

using yc::test::times;

}  // namespace

// A name read back from a save shows as the characters it holds: no markup, nothing turned
// around after it, no NUL, no more than the form allows.
TEST(CharacterScreen, ASavedNameShowsAsTypedAndLeavesTheRestOfTheLineInPlace) {
  // The override is closed between U+2068 and U+2069, so it cannot reach the text that follows,
  // and the seal skips it to show 沈. The NUL case gives its length, 1 + 3 + 3 = 7 bytes, because a
  // plain C string would end at once. 侠 takes three bytes in UTF-8, so a third of ten megabytes in
  // copies fills the size; eight of them are shown.
  struct Case {
    const char* what;
    std::string saved;
    QString shown, seal;
  } cases[] = {
      {"markup", "<b>粗</b>", QStringLiteral("<b>粗</b>"), QStringLiteral("<")},
      {"right-to-left override", "\u202E沈砚", QStringLiteral("\u2068\u202E沈砚\u2069"), QStringLiteral("沈")},
      {"NUL", std::string("\0沈砚", 7), QStringLiteral("沈砚"), QStringLiteral("沈")},
      {"ten megabytes", times("侠", 10 * 1024 * 1024 / 3), QStringLiteral("侠侠侠侠侠侠侠侠"), QStringLiteral("侠")},
  };
  for (const Case& c : cases) {
    shell::Shell s;
    s.new_run("沈砚");
    s.game->skip_tutorial();
    // Written straight into the run, past the name form, so the checks have to hold on the way
    // back from the save.
    s.game->run_state()["player"]["name"] = c.saved;
    ASSERT_TRUE(s.game->save()) << c.what;
    // No backup stands in: the saved name itself is shown, held to the form.
    QFile::remove(yc::topic::Save::save_file(yc::GameState::SAVE_BAK));
    // Only by leaving for the title and continuing is the name read from the file again.
    s.view->back_to_title();
    s.tap(s.button(QStringLiteral("续 墨 · 重拾旧梦")));
    s.tap(s.view->nav_btn(QStringLiteral("character")));
    ASSERT_EQ(s.view->cur_tab(), QStringLiteral("character")) << c.what;
    auto* name = s.find<QLabel>(QStringLiteral("CharName"));
    ASSERT_TRUE(name) << c.what;
    EXPECT_EQ(name->text().toStdString(), (c.shown + QStringLiteral(" · 剑客")).toStdString()) << c.what;
    // With automatic format detection Qt would render the tags instead of showing them.
    EXPECT_EQ(name->textFormat(), Qt::PlainText) << c.what;
    // Reading left to right, the dot, 剑 and 客 stand at growing x. An override leaking out of the
    // name would turn the order around.
    EXPECT_LT(x_of(name, QChar(u'·')), x_of(name, QChar(u'剑'))) << c.what;
    EXPECT_LT(x_of(name, QChar(u'剑')), x_of(name, QChar(u'客'))) << c.what;
    const QString seal = yc::Ui::seal_glyph(s.find<QFrame>(QStringLiteral("CharSeal")))->text();
    EXPECT_EQ(seal.toStdString(), c.seal.toStdString()) << c.what;
  }
}

}  // namespace yc::test
