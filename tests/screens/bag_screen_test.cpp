// The bag tab: items by type, the detail with their sources, using, putting on and selling.
#include <gtest/gtest.h>

#include <QDir>
#include <QScrollArea>
#include <QScrollBar>

#include "root_fixture.h"
#include "screens/bag_screen.h"

#ifndef YC_GALLERY_DIR
// The screenshot path is built by joining this macro to a file name at compile time, so an
// override has to be a quoted string literal. The default is relative and lands under the
// directory the test is run from.
#define YC_GALLERY_DIR "gallery"
#endif

namespace yc::test {

namespace {

// The cast gives null when the screen is of another type, and the tests use the result without
// checking it.
yc::BagScreen* bag(shell::Shell& s) { return qobject_cast<yc::BagScreen*>(s.view->screen(QStringLiteral("bag"))); }

// Replaces the whole inventory, so whatever the new run started with is gone. The run state is
// written directly, and the refresh then brings the list in line with it.
void hold(shell::Shell& s, const yc::Json& items) {
  s.game->run_state()["inventory"] = items;
  s.view->refresh_all();
  gui::settle();
}

// gtest's ASSERT macros need a function returning void, and a failure here leaves only this
// helper; the calling test still goes on.
void on_bag_tab(shell::Shell& s) {
  s.new_run("沈砚");
  s.game->skip_tutorial();
  s.view->show_tab(QStringLiteral("main"));
  gui::settle();
  s.tap(s.view->nav_btn(QStringLiteral("bag")));
  ASSERT_EQ(s.view->cur_tab(), QStringLiteral("bag"));
}

// Gives the ids of the visible cards: "Item_" is five characters long, so "Item_xuantie" becomes
// "xuantie".
QStringList item_cards(shell::Shell& s) {
  QStringList out;
  QWidget* list = s.find<QWidget>(QStringLiteral("BagList"));
  // Qt hands back direct children in the parent's own child order, not by position on the canvas,
  // so the order tests rest on the cards being added in the order they are shown.
  for (QWidget* w : list->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w->isVisible() && w->objectName().startsWith(QStringLiteral("Item_"))) out << w->objectName().mid(5);
  return out;
}

// Takes the visible labels at any depth, so comparing with a list of one text also proves that no
// other label is showing.
QStringList detail(shell::Shell& s) {
  QStringList out;
  for (auto* l : s.find<QWidget>(QStringLiteral("BagDetail"))->findChildren<QLabel*>())
    if (l->isVisible()) out << l->text();
  return out;
}

void tap_item(shell::Shell& s, const char* id) { s.tap(s.find<QWidget>(QStringLiteral("Item_") + QLatin1String(id))); }

// The shipped catalogue and, for the sale, a pebble worth 25 and fifty trinkets of no worth.
const yc::Data& bag_catalogue() {
  // Built on the first call and kept until the program ends, because the shells are given only its
  // address.
  static std::unique_ptr<yc::Data> d = shell::catalogue_edited([](yc::Json& t) {
    // The price is odd on purpose: half of 25 is 12.5, and the sale has to show 12.
    t["ITEMS"].push_back(yc::Json::parse(R"({"id": "shizi", "name": "石子", "quality": "普通", "type": "材料",
      "slot": "", "desc": "溪边捡来的石子，圆润可爱。", "fx": [], "use": "none", "price": 25, "source": "溪边"})"));
    for (int i = 0; i < 50; ++i)
      t["ITEMS"].push_back(yc::Json{{"id", "bead_" + std::to_string(i)},
                                    {"name", "木珠" + std::to_string(i)},
                                    {"quality", "普通"},
                                    {"type", "材料"},
                                    {"slot", ""},
                                    {"desc", "一颗木珠。"},
                                    {"fx", yc::Json::array()},
                                    {"use", "none"},
                                    {"price", 2},
                                    {"source", "货郎"}});
  });
  return *d;
}

}  // namespace

TEST(BagScreen, AnEmptyBagSaysSo) {
  shell::Shell s;
  on_bag_tab(s);
  hold(s, yc::Json::object());
  QStringList lines;
  // Unlike detail(), this takes hidden labels too, so a label left over from an earlier list would
  // fail the comparison.
  for (auto* l : s.find<QWidget>(QStringLiteral("BagList"))->findChildren<QLabel*>()) lines << l->text();
  EXPECT_EQ(lines, QStringList{QStringLiteral("行囊空空，江湖路远。")});
  EXPECT_EQ(detail(s), QStringList{QStringLiteral("点击物品查看详情。")});
}

TEST(BagScreen, ItemsComeOutByType) {
  shell::Shell s;
  on_bag_tab(s);
  // By id these would run jinchuang, qingfeng, wuzi, xuantie. The expected order differs, so a
  // list that merely walked the sorted keys would fail.
  hold(s, yc::Json{{"qingfeng", 1}, {"wuzi", 1}, {"xuantie", 2}, {"jinchuang", 3}});
  EXPECT_EQ(item_cards(s), (QStringList{QStringLiteral("jinchuang"), QStringLiteral("xuantie"), QStringLiteral("wuzi"),
                                        QStringLiteral("qingfeng")}));
  tap_item(s, "xuantie");
  const QStringList d = detail(s);
  bool where = false;
  // Both parts must stand in the same label: the source first, then the places on a new line.
  for (const QString& l : d) where |= l.startsWith(QStringLiteral("来源：")) && l.contains(QStringLiteral("\n可在："));
  EXPECT_TRUE(where) << d.join('|').toStdString();
  QDir().mkpath(QStringLiteral(YC_GALLERY_DIR));
  ASSERT_TRUE(s.view->save_png(QStringLiteral(YC_GALLERY_DIR "/bag_540x960.png")));
}

TEST(BagScreen, UsingAPillAndPuttingOnGear) {
  shell::Shell s;
  on_bag_tab(s);
  hold(s, yc::Json{{"jinchuang", 1}, {"qingfeng", 1}});
  // Wounded first, so that the pill has something to heal: 10 rises to 100.
  s.game->run_state()["player"]["hp"] = 10;
  tap_item(s, "jinchuang");
  s.tap(s.find<QAbstractButton>(QStringLiteral("BagUse")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("使用了「金疮药」。"));
  EXPECT_EQ(s.game->hp(), 100);
  // Using up the last pill leaves the id selected while the detail falls back to its prompt.
  // Selling the last of an item clears the id instead, as the sale test shows.
  EXPECT_EQ(bag(s)->selected_id(), "jinchuang");
  EXPECT_EQ(detail(s), QStringList{QStringLiteral("点击物品查看详情。")});
  EXPECT_FALSE(item_cards(s).contains(QStringLiteral("jinchuang")));

  // The old blade goes straight into the slot and never into the bag, so it can turn up among the
  // cards only by being swapped out.
  s.game->run_state()["equip"]["weapon"] = "tiedao";
  tap_item(s, "qingfeng");
  // The same button serves pills and gear; its caption tells which action it will take.
  auto* wear = s.find<QAbstractButton>(QStringLiteral("BagUse"));
  EXPECT_EQ(wear->text(), QStringLiteral("装 备"));
  s.tap(wear);
  EXPECT_EQ(s.toast().text(), QStringLiteral("装备"));
  EXPECT_EQ(s.game->run_state()["equip"]["weapon"], "qingfeng");
  EXPECT_EQ(item_cards(s), QStringList{QStringLiteral("tiedao")});
}

TEST(BagScreen, AFailedUseIsReportedAsAFailure) {
  shell::Shell s;
  on_bag_tab(s);
  hold(s, yc::Json{{"xuantie", 1}});
  tap_item(s, "xuantie");
  s.tap(s.find<QAbstractButton>(QStringLiteral("BagUse")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("未入门派，无法换取贡献。"));
  EXPECT_EQ(s.toast().colour(), gui::ui().c("error"));
  // A refused use must not consume the item.
  EXPECT_EQ(s.game->count_item("xuantie"), 1);
}

TEST(BagScreen, GearThatCannotBeWornIsNotReportedAsWorn) {
  // Static, so that the catalogue outlives the shell holding its raw pointer. The belt is marked
  // for equipping, but its slot is one the game refuses.
  static std::unique_ptr<yc::Data> data = shell::catalogue_edited([](yc::Json& t) {
    t["ITEMS"].push_back(yc::Json::parse(R"({"id": "yaodai", "name": "腰带", "quality": "普通", "type": "装备",
      "slot": "腰间", "desc": "一条旧腰带。", "fx": [["def", 2]], "use": "equip", "price": 10, "source": "旧货摊"})"));
  });
  shell::Options o;
  o.data = data.get();
  shell::Shell s(o);
  on_bag_tab(s);
  hold(s, yc::Json{{"yaodai", 1}});
  tap_item(s, "yaodai");
  s.tap(s.find<QAbstractButton>(QStringLiteral("BagUse")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("「腰带」穿戴不上。"));
  EXPECT_EQ(s.toast().colour(), gui::ui().c("error"));
  EXPECT_EQ(s.game->count_item("yaodai"), 1);
}

TEST(BagScreen, SellingPaysHalfThePrice) {
  shell::Options o;
  o.data = &bag_catalogue();
  shell::Shell s(o);
  on_bag_tab(s);
  hold(s, yc::Json{{"shizi", 2}});
  s.game->run_state()["player"]["money"] = 100;
  tap_item(s, "shizi");
  bool priced = false;
  for (const QString& l : detail(s)) priced |= l.contains(QStringLiteral("售价：12 两"));
  EXPECT_TRUE(priced);
  s.tap(s.find<QAbstractButton>(QStringLiteral("BagSell")));
  EXPECT_EQ(s.toast().text(), QStringLiteral("售出「石子」，得银 12 两。"));
  // Each tap sells one piece: 100 + 12 = 112, and after the second tap 124.
  EXPECT_EQ(s.game->player_money(), 112);
  EXPECT_TRUE(s.find<QLabel>(QStringLiteral("StatusMoney"))->text().contains(QStringLiteral("112")))
      << "the status bar shows the money the toast announces";
  EXPECT_EQ(s.game->count_item("shizi"), 1);
  // One pebble is left, so the selection stays and the next tap sells again without choosing anew.
  // Only the last sale clears it.
  EXPECT_EQ(bag(s)->selected_id(), "shizi");
  EXPECT_GE(s.heard.count("money"), 1);
  s.tap(s.find<QAbstractButton>(QStringLiteral("BagSell")));
  EXPECT_EQ(s.game->player_money(), 124);
  EXPECT_EQ(bag(s)->selected_id(), "");
  EXPECT_FALSE(item_cards(s).contains(QStringLiteral("shizi")));
}

TEST(BagScreen, AListOfFiftyRowsScrollsUnderTheFinger) {
  shell::Options o;
  o.data = &bag_catalogue();
  shell::Shell s(o);
  on_bag_tab(s);
  yc::Json inv = yc::Json::object();
  for (int i = 0; i < 50; ++i) inv["bead_" + std::to_string(i)] = 1;
  hold(s, inv);
  ASSERT_EQ(item_cards(s).size(), 50);
  auto* sc = s.find<QScrollArea>(QStringLiteral("BagScroll"));
  ASSERT_TRUE(sc);
  // Without overflow the bar could not move, and the swipe below would prove nothing.
  ASSERT_GT(sc->verticalScrollBar()->maximum(), 0);
  const QRectF r = yc::kit::CanvasView::canvas_rect(sc);
  // The finger travels up, from 40 above the bottom edge to 40 below the top, which moves the
  // content down and raises the bar's value.
  s.finger().swipe(QPointF(r.center().x(), r.bottom() - 40), QPointF(r.center().x(), r.top() + 40), 10);
  gui::settle();
  EXPECT_GT(sc->verticalScrollBar()->value(), 0);
  // The swipe starts over the rows, yet must not count as a tap that selects one.
  EXPECT_EQ(bag(s)->selected_id(), "");
}

}  // namespace yc::test
