// Four touch scenes on the live root view: a quest list under a finger, the map's way out, an
// event opened from the map, and a volume slider dragged sideways.
#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_events.h"
#include "game/game_state_quests.h"
#include "kit/ui.h"
#include "screens/bag_screen.h"
#include "screens/event_screen.h"
#include "screens/map_screen.h"
#include "screens/martial_screen.h"
#include "screens/quest_screen.h"
#include "selfcheck/screens/harness.h"
#include "selfcheck/screens/screen_checks.h"
#include "selfcheck/selfcheck.h"
#include "shell/root_view.h"
#include "util/json.h"

namespace yc::selfcheck::screens {

namespace {

template <class T>
T* first_below(const QWidget* node) {
  std::vector<QWidget*> all;
  _collect_controls(node, all);
  for (QWidget* w : all)
    if (auto* t = qobject_cast<T*>(w)) return t;
  return nullptr;
}

std::string tracked_id(const GameState& game) { return util::get_str(game.quests().quest_track(), "id"); }

// A finger pressed at p, dragged 240 px up in six steps, lifted; then one frame.
void swipe_up(kit::CanvasView* view, QPointF p) {
  _touch_ev(view, p, 0, true);
  for (int i = 1; i <= 6; ++i) _drag_ev(view, p + QPointF(0, -40.0 * i), QPointF(0, -40));
  _touch_ev(view, p + QPointF(0, -240), 0, false);
  wait_frames(1);
}

void tap_at(kit::CanvasView* view, QPointF p) {
  _touch_ev(view, p, 0, true);
  _touch_ev(view, p, 0, false);
  wait_frames(1);
}

void fresh_run(RootView& view) {
  view.game().new_game("触屏侠", "剑客");
  view.game().skip_tutorial();
}

std::string fmt(const QString& s) { return s.toStdString(); }

// The first tappable card of the container but the one named `prefix` + `id`: the one a tap
// must change the screen for (a tap on the card already chosen changes nothing to read).
QWidget* card_other_than(const QWidget* container, const QString& prefix, const std::string& id) {
  if (!container) return nullptr;
  const QString chosen = prefix + QString::fromStdString(id);
  for (QObject* c : container->children())
    if (c->isWidgetType() && c->property("tap_cb").toBool() && c->objectName() != chosen)
      return static_cast<QWidget*>(c);
  return nullptr;
}

// The id a card of that prefix stands for.
QString card_id(const QWidget* card, const QString& prefix) { return card->objectName().mid(prefix.size()); }

// A swipe up from a card that is not the tracked quest scrolls the list and changes nothing; a
// tap on it then tracks it. Answers false when the list went away on the way.
bool card_swipe_and_tap(RootView& view, QuestScreen* qs, const QPointer<QScrollArea>& area, Findings& out) {
  GameState& game = view.game();
  QScrollBar* bar = area->verticalScrollBar();
  const QString prefix = QStringLiteral("Quest_");
  // A card whose quest is not the tracked one, so that a swipe taken for a tap and a tap that
  // does not take both show in the tracked quest.
  auto untracked_card = [&] {
    QWidget* c = card_other_than(qs->list_box(), prefix, tracked_id(game));
    return c ? c : _first_card(qs->list_box());
  };
  QWidget* card = untracked_card();
  if (!card) {
    out.emplace_back("任务栏：列表里没有可点的任务卡片");
    return true;
  }
  const int before = bar->value();
  const std::string track_before = tracked_id(game);
  swipe_up(&view, kit::CanvasView::canvas_rect(card).center());
  if (!area) return false;
  if (area->verticalScrollBar()->value() <= before)
    out.push_back(
        fmt(QStringLiteral("任务栏：按住卡片往上划，列表不滚（scroll_vertical 仍为 %1）——真机上只能去拖右侧细滚动条")
                .arg(area->verticalScrollBar()->value())));
  if (tracked_id(game) != track_before) out.emplace_back("任务栏：一次滑动被当成了点击，追踪目标被误改");
  area->verticalScrollBar()->setValue(0);
  wait_frames(1);
  if (QWidget* again = area ? untracked_card() : nullptr) {
    const QString want = card_id(again, prefix);
    tap_at(&view, kit::CanvasView::canvas_rect(again).center());
    const QString got = QString::fromStdString(tracked_id(game));
    if (got != want)
      out.push_back(fmt(QStringLiteral("任务栏：轻点卡片没有切到该任务（期望 %1，实际 %2）").arg(want, got)));
  }
  return true;
}

// A swipe up from a blank row of the list scrolls it too: the container does not eat the drag.
void blank_row_swipe(RootView& view, QuestScreen* qs, const QPointer<QScrollArea>& area, Findings& out) {
  QWidget* row = nullptr;
  for (QObject* c : qs->list_box()->children())
    if (c->isWidgetType() && !c->property("tap_cb").toBool()) {
      row = static_cast<QWidget*>(c);
      break;
    }
  if (!row) {
    out.emplace_back("任务栏：找不到可用来测穿透滚动的空白行");
    return;
  }
  area->verticalScrollBar()->setValue(0);
  wait_frames(1);
  const int before = area->verticalScrollBar()->value();
  const QRectF r = kit::CanvasView::canvas_rect(row);
  swipe_up(&view, QPointF(r.left() + 60, r.center().y()));
  if (area && area->verticalScrollBar()->value() <= before)
    out.emplace_back("任务栏：按住列表空白行往上划也滚不动（容器把拖动吃了）");
}

// The quest list: a swipe from a card scrolls, a tap on a card tracks it, a swipe from a blank
// row scrolls. Answers whether the scene counts.
bool quest_scene(RootView& view, Findings& out) {
  GameState& game = view.game();
  const Json quests = game.quests().quest_list();
  for (size_t i = 0; i < quests.size() && i < 14; ++i) game.quests().quest_accept(util::get_str(quests[i], "id"));
  view.open_quest();
  wait_frames(1);
  auto* qs = qobject_cast<QuestScreen*>(view.screen(QStringLiteral("quest")));
  if (!qs) {
    out.emplace_back("任务栏：找不到滚动容器");
    return false;
  }
  qs->refresh();
  wait_frames(2);
  QPointer<QScrollArea> area = first_below<QScrollArea>(qs);
  if (!area) {
    out.emplace_back("任务栏：找不到滚动容器");
    return false;
  }
  QScrollBar* bar = area->verticalScrollBar();
  if (bar->maximum() <= area->height() + 1)
    out.push_back(fmt(QStringLiteral("任务栏：任务接满 14 条后列表仍不满一屏，滚动用例失效（max=%1 视口=%2）")
                          .arg(double(bar->maximum()), 0, 'f', 0)
                          .arg(double(area->height()), 0, 'f', 0)));
  if (!card_swipe_and_tap(view, qs, area, out)) return false;
  if (!area) return false;
  blank_row_swipe(view, qs, area, out);
  return true;
}

void map_scene(RootView& view, Findings& out) {
  view.show_tab(QStringLiteral("main"));
  wait_frames(1);
  view.open_map();
  wait_frames(2);
  auto* map = qobject_cast<MapScreen*>(view.screen(QStringLiteral("map")));
  QAbstractButton* back = nullptr;
  for (QAbstractButton* b : _collect_buttons(map))
    if (b->objectName() == QStringLiteral("MapBack")) {
      back = b;
      break;
    }
  if (!back) {
    out.emplace_back("舆图：没有返回入口——行动点见底时玩家会卡在这个界面里出不去");
    return;
  }
  if (view.cur_overlay() != map) out.emplace_back("舆图：open_map 之后当前浮层不是舆图");
  map->_on_tab(QStringLiteral("world"));
  wait_frames(1);
  _click_button(&view, back);
  wait_frames(2);
  if (view.cur_overlay() || map->isVisible())
    out.push_back(fmt(QStringLiteral("舆图：点「归 来」之后浮层没关掉（cur_overlay=%1，visible=%2）")
                          .arg(view.cur_overlay() ? view.cur_overlay()->objectName() : QStringLiteral("无"),
                               map->isVisible() ? QStringLiteral("true") : QStringLiteral("false"))));
  map->_on_tab(QStringLiteral("region"));
  wait_frames(1);
}

void event_scene(RootView& view, Findings& out) {
  view.show_tab(QStringLiteral("main"));
  wait_frames(1);
  view.open_map();
  wait_frames(1);
  const Json& ev = view.data().event("m1_prologue");
  if (ev.is_null() || ev.empty()) {
    out.emplace_back("事件：找不到 m1_prologue，衔接用例无法进行");
    return;
  }
  ScreenView* map = view.screen(QStringLiteral("map"));
  view.game().events().open_event(ev);
  wait_frames(2);
  if (view.event_home() != map) out.emplace_back("事件：从舆图点进来的事件没有记住来路，关掉后会把人扔回江湖");
  const Json& options = ev.contains("options") ? ev["options"] : Json::array();
  if (!options.is_array() || options.empty()) {
    out.emplace_back("事件：m1_prologue 没有选项");
    return;
  }
  QPointer<EventScreen> es = qobject_cast<EventScreen*>(view.screen(QStringLiteral("event")));
  if (!es) return;
  const double scale = view.kit().dur_scale();
  view.kit().set_dur_scale(1.0);
  es->_on_option(options[0], 0);
  wait_ms(1200);
  if (es && !es->isVisible())
    out.emplace_back("事件：抉择之后界面自己关掉了，玩家被弹回主界面（应留在屏上等他读完再走）");
  if (es && !es->_hold_btn()) out.emplace_back("事件：抉择之后没有「继 续 / 了 然」按钮，只能被计时器带走");
  if (es && es->isVisible()) {
    Json next = view.game().events().next_beat(ev);
    if (next.is_null() || next.empty()) next = ev;
    es->set_next_ev(next);
    es->_advance();
    wait_frames(2);
    if (es && !es->isVisible()) {
      out.emplace_back("事件：点「继 续」之后界面关掉了，没有接着往下演");
    } else if (es) {
      const std::string want = util::get_str(next, "id"), got = util::get_str(es->ev(), "id");
      if (got != want)
        out.push_back(fmt(QStringLiteral("事件：「继 续」没有切到下一段（期望 %1，实际 %2）")
                              .arg(QString::fromStdString(want), QString::fromStdString(got))));
    }
  }
  if (es && es->isVisible()) {
    es->close();
    wait_frames(2);
    if (!map->isVisible() || view.cur_overlay() != map)
      out.push_back(fmt(QStringLiteral("事件：关掉之后没有回到来路的舆图（cur_overlay=%1）")
                            .arg(view.cur_overlay() ? view.cur_overlay()->objectName() : QStringLiteral("无"))));
  }
  view.kit().set_dur_scale(scale);
}

void slider_scene(RootView& view, Findings& out) {
  view.close_overlay();
  fresh_run(view);
  for (int i = 0; i < 2; ++i) {
    view.show_tab(QStringLiteral("main"));
    wait_frames(1);
  }
  view.open_settings();
  wait_frames(2);
  QSlider* slider = first_below<QSlider>(view.screen(QStringLiteral("settings")));
  if (!slider) {
    out.emplace_back("设置页：找不到音量滑块，滑块用例无法进行");
    return;
  }
  const QRectF r = kit::CanvasView::canvas_rect(slider);
  const QPointF p0(r.left() + 0.3 * r.width(), r.center().y());
  _touch_ev(&view, p0, 0, true);
  wait_frames(1);
  const DragState& drag = view.kit().drag_state();
  if (!drag.widget || drag.sc) out.emplace_back("设置页：手指按在音量条上却被滚动接管认领了（滑块会被抢走）");
  for (int i = 1; i <= 5; ++i) _drag_ev(&view, p0 + QPointF(30.0 * i, 0), QPointF(30, 0));
  wait_frames(1);
  if (view.kit().drag_state().moved) out.emplace_back("设置页：横向拖音量条被当成了滚动（滑块会被抢走）");
  _touch_ev(&view, p0 + QPointF(150, 0), 0, false);
  wait_frames(1);
  view.close_overlay();
  wait_frames(1);
}

// Shows a tab and lets it build and lay out.
void show_tab_settled(RootView& view, const char* id) {
  view.show_tab(QString::fromLatin1(id));
  wait_frames(2);
}

// A list of a tab whose tapped card becomes the chosen one, and what shows that it did.
struct ChosenList {
  const char* tab;
  const char* list;    // the list's object name
  const char* prefix;  // of its cards' names, before the id
  const char* detail;  // the detail the chosen card opens, or nullptr
  std::string (*chosen)(ScreenView*);
  const char* no_card;
  const char* untaken;  // "%1" the card's id, "%2" the chosen one
};

std::string bag_chosen(ScreenView* s) {
  auto* bag = qobject_cast<BagScreen*>(s);
  return bag ? bag->selected_id() : std::string();
}

std::string art_chosen(ScreenView* s) {
  auto* arts = qobject_cast<MartialScreen*>(s);
  return arts ? arts->selected_id() : std::string();
}

const ChosenList CHOSEN_LISTS[] = {
    {"bag", "BagList", "Item_", "BagDetailCard", &bag_chosen, "背包：列表里没有可点的物品卡片",
     "背包：轻点物品卡片没有打开它的详情（期望 %1，实际 %2）"},
    {"martial", "ArtList", "Art_", nullptr, &art_chosen, "武学：列表里没有可点的招式卡片",
     "武学：轻点招式卡片没有切到该招（期望 %1，实际 %2）"},
};

// The cards of the other lists a finger opens: an item of the bag opens its detail, an art of the
// martial page becomes the chosen one, an equipment slot of the character page leads to the bag.
// Each tap goes to a card that is not chosen yet, so that a card that takes no tap shows.
void list_cards_scene(RootView& view, Findings& out) {
  for (const ChosenList& l : CHOSEN_LISTS) {
    show_tab_settled(view, l.tab);
    ScreenView* screen = view.screen(QString::fromLatin1(l.tab));
    const QString prefix = QString::fromLatin1(l.prefix);
    QWidget* list = screen ? screen->findChild<QWidget*>(QString::fromLatin1(l.list)) : nullptr;
    QWidget* card = list ? card_other_than(list, prefix, l.chosen(screen)) : nullptr;
    if (!card) {
      out.emplace_back(l.no_card);
      continue;
    }
    const QString want = card_id(card, prefix);
    tap_at(&view, kit::CanvasView::canvas_rect(card).center());
    wait_frames(1);
    const QString got = QString::fromStdString(l.chosen(screen));
    QWidget* detail = l.detail ? screen->findChild<QWidget*>(QString::fromLatin1(l.detail)) : nullptr;
    if (got != want || (l.detail && (!detail || !shown(detail))))
      out.push_back(fmt(QString::fromUtf8(l.untaken).arg(want, got.isEmpty() ? QStringLiteral("无") : got)));
  }
  show_tab_settled(view, "character");
  ScreenView* sheet = view.screen(QStringLiteral("character"));
  if (QWidget* slot = sheet ? sheet->findChild<QWidget*>(QStringLiteral("Slot_weapon")) : nullptr) {
    tap_at(&view, kit::CanvasView::canvas_rect(slot).center());
    if (view.cur_tab() != QStringLiteral("bag"))
      out.push_back(fmt(QStringLiteral("角色：轻点装备栏没有转到背包（cur_tab=%1）").arg(view.cur_tab())));
  } else {
    out.emplace_back("角色：找不到装备栏卡片");
  }
  show_tab_settled(view, "main");
}

}  // namespace

Findings check_touch(RootView& root) {
  QPointer<RootView> view(&root);
  Findings out;
  const double scale = root.kit().dur_scale();
  fresh_run(root);
  root.close_overlay();
  if (!wait_on(view, 1)) return out;
  view->show_tab(QStringLiteral("main"));
  if (!wait_on(view, 1)) return out;
  int sections = 0;
  if (quest_scene(*view, out)) ++sections;
  if (!view) return out;
  map_scene(*view, out);
  ++sections;
  if (!view) return out;
  event_scene(*view, out);
  ++sections;
  if (!view) return out;
  slider_scene(*view, out);
  ++sections;
  if (!view) return out;
  list_cards_scene(*view, out);
  if (!view) return out;
  if (sections < 4)
    out.push_back(fmt(QStringLiteral("触屏自检只走完 %1/4 段（中途异常返回），本轮结论不可信").arg(sections)));
  view->kit().set_dur_scale(scale);
  return out;
}

}  // namespace yc::selfcheck::screens
