/*
 * Shows the map overlay and turns taps on it into game actions. The selected place is the shared
 * state: a tap on either graph goes through select_node, and refresh_info then fills the card,
 * brings the action rows up to date and asks both graphs to redraw if their picture changed. The
 * action buttons call the game; a refusal ends in a toast, a success in main->refresh_all().
 * Position, money and action points are read from the game on every refresh rather than stored
 * here. build must have run before refresh has anything to fill.
 */
#include "screens/map_screen.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <set>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_actions.h"
#include "game/game_state_events.h"
#include "game/game_state_quests.h"
#include "game/game_state_sects.h"
#include "game/game_state_travel.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "screens/home_screen.h"
#include "screens/map_graph.h"
#include "screens/screen_helpers.h"
#include "shell/root_view.h"
#include "util/fmt.h"

namespace yc {
using kit::qs;
using util::get_bool;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;

namespace {

// Sorts a danger figure into three words: 1 and everything below it, zero and negatives included,
// is low, exactly 2 is middling, and 3 or more is high.
std::string band(int64_t d) {
  if (d <= 1) return "险低";
  if (d == 2) return "险中";
  return "险高";
}

using screen::ERR;
using screen::OK;

}  // namespace

// Built when first opened: the title's first frame does not wait for the graphs.
MapScreen::MapScreen(RootView* m) : ScreenView(m, QStringLiteral("map"), true) {}

// Stacks the heading, the views and the card from top to bottom. The feedback is wired last
// because the buttons must already exist under this widget; action buttons made later are wired by
// _refresh_actions.
void MapScreen::build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 16, 16, 16);
  outer->setSpacing(10);
  _build_head(outer);
  _build_views(outer);
  _build_info_card(outer);
  main->kit().wire_button_feedback(this);
}

// The title with the way back, and the three view tabs.
void MapScreen::_build_head(QVBoxLayout* outer) {
  Ui& k = main->kit();
  QWidget* head = k.hbox(8);
  kit::add(head, k.label(QStringLiteral("舆图"), 34, "text", true));
  // The stretching spacer takes all the spare width, which pushes the fixed-size back button to
  // the right edge.
  kit::add(head, k.spacer(0, false), 1);
  kit::Button* back = k.button(
      QStringLiteral("归 来"), [this] { main->close_overlay(); }, "accent", 22);
  back->setObjectName(QStringLiteral("MapBack"));
  back->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  kit::add(head, back);
  outer->addWidget(head);

  QWidget* tab_row = k.hbox(8);
  const char* names[3][2] = {{"州府舆图", "region"}, {"天下舆图", "world"}, {"场景文字图", "scene"}};
  // The id is copied into the click handler, since the click comes long after the loop has ended.
  // It also ends the button's object name, which _on_tab compares to find the tab to light. The
  // first tab starts lit to agree with the initial value of _tab.
  for (int i = 0; i < 3; ++i) {
    const QString id = QString::fromLatin1(names[i][1]);
    tabs[i] = k.button(
        QString::fromUtf8(names[i][0]), [this, id] { _on_tab(id); }, i == 0 ? "accent" : "ink", 22);
    tabs[i]->setObjectName(QStringLiteral("MapTab_") + id);
    kit::add(tab_row, tabs[i], 1);
  }
  outer->addWidget(tab_row);
  outer->addWidget(k.divider());
}

// The region and world graphs and the scene's text map, one shown at a time.
void MapScreen::_build_views(QVBoxLayout* outer) {
  Ui& k = main->kit();
  QWidget* area = new QWidget;
  area->setObjectName(QStringLiteral("MapArea"));
  auto* al = new QVBoxLayout(area);
  al->setContentsMargins(0, 0, 0, 0);
  // Both graphs report a tap through the same function, so they share one selection and one card.
  auto pick = [this](const std::string& id) { select_node(id); };
  graph = new Graph(k, main->data(), main->game(), pick);
  graph->setObjectName(QStringLiteral("RegionGraph"));
  world_view = new Graph(k, main->data(), main->game(), pick);
  world_view->setObjectName(QStringLiteral("WorldGraph"));
  world_view->setMinimumHeight(WORLD_MIN_H);
  _world_scroll = k.scroll();
  _world_scroll->setObjectName(QStringLiteral("WorldScroll"));
  // The world graph sits inside a scroll area, while the region graph is placed straight in the
  // view area and takes whatever height that has.
  kit::add(_world_scroll, world_view);
  scene = k.margin(18);
  scene->setObjectName(QStringLiteral("ScenePanel"));
  scene_col = k.vbox(10);
  kit::add(scene, scene_col);
  static_cast<QBoxLayout*>(scene->layout())->addStretch(1);
  // The three views share one layout, and a hidden widget takes no room in it, so whichever is
  // showing fills the whole area.
  for (QWidget* w : {static_cast<QWidget*>(graph), static_cast<QWidget*>(_world_scroll), scene}) {
    w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    w->setMinimumHeight(0);
    al->addWidget(w);
  }
  // Leaves the region graph alone on show, in step with the initial tab. Later changes of view go
  // through _on_tab.
  _world_scroll->hide();
  scene->hide();
  outer->addWidget(area, 1);
}

// The card of the chosen place: name, tag, description, rumour, the journey and the local actions.
// The card keeps one height, whatever the place offers (its contents scroll), so the graph above
// never refits as the selection changes.
void MapScreen::_build_info_card(QVBoxLayout* outer) {
  Ui& k = main->kit();
  QFrame* card = k.card();
  card->setObjectName(QStringLiteral("InfoCard"));
  card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* frame = static_cast<QBoxLayout*>(card->layout());
  // The frame's own margins go to zero because the padding belongs to the scrolled body; otherwise
  // the scroll area would be inset as well.
  frame->setContentsMargins(0, 0, 0, 0);
  QScrollArea* sc = k.scroll();
  sc->setObjectName(QStringLiteral("InfoScroll"));
  frame->addWidget(sc);
  QWidget* body = k.vbox(6);
  kit::add(sc, body);
  auto* cl = static_cast<QBoxLayout*>(body->layout());
  cl->setContentsMargins(14, 14, 14, 14);
  cl->setSpacing(6);
  QWidget* nrow = k.hbox(12);
  _name = plain_text(k.label(QString(), 28, "text", true));
  _name->setObjectName(QStringLiteral("InfoName"));
  _tag = plain_text(k.label(QString(), 20, "accent"));
  kit::add(nrow, _name);
  kit::add(nrow, _tag);
  kit::add(nrow, k.spacer(0, false), 1);
  cl->addWidget(nrow);
  _desc = plain_text(k.label(QString(), 22, "text_dim"), true);
  cl->addWidget(_desc);
  _rumor = plain_text(k.label(QString(), 20, "secondary"), true);
  _rumor->setObjectName(QStringLiteral("InfoRumor"));
  cl->addWidget(_rumor);
  QWidget* grow = k.hbox(10);
  go_btn = k.button(
      QString(), [this] { _on_go(); }, "accent", 26);
  go_btn->setObjectName(QStringLiteral("MapGo"));
  _explore_btn = k.button(
      QStringLiteral("探索此地"), [this] { _on_explore(); }, "ink", 26);
  _explore_btn->setObjectName(QStringLiteral("MapExplore"));
  kit::add(grow, go_btn, 1);
  kit::add(grow, _explore_btn, 1);
  cl->addWidget(grow);
  _actions = k.vbox(8);
  _actions->setObjectName(QStringLiteral("MapActions"));
  // Rows that the refreshes make are added to this box, so it has to be attached before the first
  // _refresh_actions.
  _action_rows.attach(_actions);
  cl->addWidget(_actions);
  cl->addStretch(1);
  outer->addWidget(card);
  // _card must be set before _fit_card, which does nothing while it is null.
  _card = card;
  _fit_card();
}

// Takes three tenths of the overlay's height, rounded, and holds it between the two limits. A
// height of 1920 gives 576; 1200 would give 360 and is raised to 440; 2400 would give 720 and is
// cut to 620.
int MapScreen::card_height(double overlay_h) {
  return std::clamp(int(std::lround(overlay_h * 0.3)), CARD_MIN_H, CARD_MAX_H);
}

// A resize can arrive before build has made the card, hence the null check. While the widget has
// no height, 1920 is used, and the next resize puts the true figure in.
void MapScreen::_fit_card() {
  if (_card) _card->setFixedHeight(card_height(height() > 0 ? height() : 1920));
}

// The base class handles the event first, then the card is fitted to the new height.
void MapScreen::resizeEvent(QResizeEvent* e) {
  ScreenView::resizeEvent(e);
  _fit_card();
}

// Does nothing until build has made the graphs. The region follows the player's position, not the
// selected place, so looking at a place elsewhere never switches the region graph. refresh_info
// comes last because it ends by deciding whether the graphs are redrawn, and that decision reads
// the region set here.
void MapScreen::refresh() {
  GameState& g = main->game();
  if (!graph) return;
  const QString region = qs(g.node_region(get_str(g.run_state(), "pos")));
  graph->set_region(region);
  tabs[0]->setText(region + QStringLiteral("舆图"));
  const std::vector<std::string> nodes = g.quests().quest_target_nodes();
  // The set folds together quests that point at the same place, so a place is listed once however
  // many quests lead there.
  const std::set<std::string> targets(nodes.begin(), nodes.end());
  graph->update_quest_marks(targets);
  world_view->update_quest_marks(targets);
  // The scene's words follow the hour and the sky as they change, not only when its tab is tapped.
  if (_tab == QLatin1String("scene")) refresh_scene();
  refresh_info();
}

// _tab is stored first because refresh reads it to decide whether the scene's text needs filling.
// Visibility is set before the refresh, and centring comes last, when the world view is already
// showing and can be measured.
void MapScreen::_on_tab(const QString& tab) {
  _tab = tab;
  for (kit::Button* b : tabs)
    kit::restyle(b, "kind",
                 b->objectName() == QStringLiteral("MapTab_") + tab ? QStringLiteral("accent") : QStringLiteral("ink"));
  graph->setVisible(tab == QLatin1String("region"));
  _world_scroll->setVisible(tab == QLatin1String("world"));
  scene->setVisible(tab == QLatin1String("scene"));
  refresh();
  if (tab == QLatin1String("world")) _centre_world_on_place();
}

// Activating the layout first applies the change of visible view at once; without it the scroll
// bar could still hold the range from before the view was shown.
void MapScreen::_centre_world_on_place() {
  if (layout()) layout()->activate();
  QScrollBar* bar = _world_scroll->verticalScrollBar();
  // A maximum of zero means the whole world graph fits, so there is nowhere to scroll.
  if (bar->maximum() <= 0) return;
  const std::string cur = get_str(main->game().run_state(), "pos");
  // A position that is empty or missing from the catalogue has no drawn point to centre on, so the
  // scroll stays where it was.
  if (cur.empty() || main->data().node(cur).empty()) return;
  const double y = world_view->drawn(cur).y();
  // Puts the place half a viewport below the top edge: a place drawn at 700 in a viewport 600 high
  // gives 400. The scroll bar limits the value to its own range, so a place near the top or bottom
  // edge ends up off the middle.
  bar->setValue(int(std::lround(y - _world_scroll->viewport()->height() / 2.0)));
}

// The choice lasts until another is made or the player's position changes; refresh_info drops it
// in the second case.
void MapScreen::select_node(const std::string& id) {
  selected = id;
  refresh_info();
}

// Walks the place's pool in catalogue order, passing over entries that are not strings, ids with
// no event behind them, and events that event_ok turns down at present. The rest are joined by
// name, and an empty result becomes a sentence instead of a blank. The card asks this for the
// selected place, the scene for the one where the player stands.
QString MapScreen::_pool_text(const std::string& node_id) const {
  const GameState& g = main->game();
  QStringList names;
  for (const Json& id : get_list(main->data().node(node_id), "pool")) {
    if (!id.is_string()) continue;
    const Json& ev = main->data().event(id.get<std::string>());
    if (!ev.empty() && g.events().event_ok(ev)) names << qs(get_str(ev, "name"));
  }
  if (names.isEmpty()) return QStringLiteral("此时此地无事可生（换个时辰或天气再来）");
  return names.join(QStringLiteral("、"));
}

// Without a run there is no position to show, so the card keeps what it had. Otherwise the
// selection is settled first, because the texts, the action rows and the graph key all read it.
void MapScreen::refresh_info() {
  GameState& g = main->game();
  if (!g.has_run()) return;
  const std::string cur = get_str(g.run_state(), "pos");
  // The card follows the player wherever the run moved them (a journey, a lost fight, a story's
  // turn): a place chosen from elsewhere no longer says where they stand.
  if (selected.empty() || cur != _seen_pos) selected = cur;
  _seen_pos = cur;
  graph->selected = selected;
  world_view->selected = selected;
  const Json& node = main->data().node(selected);
  _name->setText(qs(get_str(node, "name")));
  _tag->setText(qs(util::fmt("%s · %s", get_str(node, "type"), band(get_int(node, "danger")))));
  _desc->setText(qs(get_str(node, "desc")));
  _rumor->setText(QStringLiteral("事件池：") + _pool_text(selected));
  if (selected == cur) {
    go_btn->setText(QStringLiteral("当前所在"));
    go_btn->setEnabled(false);
  } else {
    // A cost of zero or less is shown as having no open road. can_travel is asked separately, so a
    // road can show its price while the button stays disabled.
    const int64_t cost = g.travel().travel_cost(selected);
    go_btn->setText(cost > 0 ? qs(util::fmt("前 往（行动力 %d）", cost)) : QStringLiteral("路径未通"));
    go_btn->setEnabled(g.travel().can_travel(selected));
  }
  // Exploring acts on the place where the player stands, so the button disappears while another
  // place is selected.
  _explore_btn->setVisible(selected == cur);
  _refresh_actions();
  _sync_graphs();
}

// The graphs are drawn again only when what they draw has changed: the region, the place, the
// selection, the roads found and the places seen, and the theme.
void MapScreen::_sync_graphs() {
  const Json& st = main->game().run_state();
  const std::string key = util::fmt("%s|%s|%s|%s|%s", graph->region().toStdString(), get_str(st, "pos"), selected,
                                    get_map(st, "map_secrets").dump(), get_map(st, "explored").dump()) +
                          "|" + main->kit().current();
  // The key always contains separators, so the first call never matches the empty initial key and
  // both graphs are drawn. The theme is part of it because a change of theme alters the colours
  // with no change in the run.
  if (key == _graph_key) return;
  _graph_key = key;
  graph->update();
  world_view->update();
}

// Puts the rows for the current place between begin and end. Each put gets an id, a string of the
// values its row shows, and a function that builds the row. When end returns true, feedback is
// wired for the buttons under _actions.
void MapScreen::_refresh_actions() {
  _action_rows.begin(main->kit().current());
  const std::string cur = get_str(main->game().run_state(), "pos");
  if (selected != cur) {
    // Selecting another place shuts the stall, so it is closed again when the player selects their
    // own place.
    _shop_open = false;
  } else {
    _add_place_actions(cur);
    _add_crossings(cur);
    _add_time_actions();
  }
  if (_action_rows.end()) main->kit().wire_button_feedback(_actions);
}

// Adds the empty row to the box straight away; the caller fills it afterwards, so rows stand in
// the order in which they are asked for.
QWidget* MapScreen::_action_row() {
  QWidget* r = main->kit().hbox(10);
  kit::add(_actions, r);
  return r;
}

// What the place itself offers: the inn's two stays, 青州's stall, the ferry's fare.
void MapScreen::_add_place_actions(const std::string& cur) {
  Ui& k = main->kit();
  GameState& g = main->game();
  const Json& node = main->data().node(cur);
  const int64_t money = g.player_money();
  // The type is tested before the ids, and the branches exclude each other, so a place gets one of
  // the three offers at most.
  if (get_str(node, "type") == "客栈") {
    const QString short_text = qs(util::fmt("打 尖（回三成·耗 %d）", g.ap_price("rest")));
    const QString full_text = qs(util::fmt("住 店 %d 文（回满）", g.sects().inn_money()));
    const bool short_ok = g.ap_can("rest");
    // The full stay needs both the money and the action points, and having exactly the price is
    // enough. The short stay asks for action points alone.
    const bool full_ok = money >= g.sects().inn_money() && g.ap_can("inn");
    // The string carries both labels and both enabled flags, which is everything that can differ
    // in this row. With the same prices but too little money left, only its last figure turns from
    // 1 to 0.
    _action_rows.put("inn",
                     util::fmt("%s|%s|%d|%d", short_text.toStdString(), full_text.toStdString(), short_ok, full_ok),
                     [&] {
                       QWidget* r = _action_row();
                       kit::Button* a = k.button(
                           short_text, [this] { _on_inn(false); }, "ink", 22);
                       a->setEnabled(short_ok);
                       a->setObjectName(QStringLiteral("InnShort"));
                       kit::Button* b = k.button(
                           full_text, [this] { _on_inn(true); }, "ink", 22);
                       b->setEnabled(full_ok);
                       b->setObjectName(QStringLiteral("InnFull"));
                       kit::add(r, a, 1);
                       kit::add(r, b, 1);
                     });
  } else if (cur == "qingzhou") {
    _add_stall(money);
  } else if (cur == "ferry") {
    // The fare line is fixed text, so its string can stay empty.
    _action_rows.put("ferry", std::string(), [&] {
      kit::add(_actions, k.label(QStringLiteral("雇船渡水，往返船资各五文。"), 20, "secondary"));
    });
  }
}

// The toggle is put first and shows whether or not the stall is open; the goods and the closing
// note follow only when it is. Flipping _shop_open is not enough by itself, so the click also
// refreshes to bring the rows into line.
void MapScreen::_add_stall(int64_t money) {
  Ui& k = main->kit();
  _action_rows.put("stall", _shop_open ? "open" : "shut", [&] {
    kit::Button* t = k.button(
        _shop_open ? QStringLiteral("收 起 摊 子") : QStringLiteral("逛 逛 南 市 杂 货 铺"),
        [this] {
          _shop_open = !_shop_open;
          refresh();
        },
        "ink", 22);
    t->setObjectName(QStringLiteral("StallToggle"));
    kit::add(_actions, t);
  });
  if (!_shop_open) return;
  for (const Json& good : main->game().sects().shop_items("market")) {
    const std::string id = get_str(good, "id");
    const int64_t price = get_int(good, "price");
    const std::string text = util::fmt("%s（%s）%d 文", get_str(good, "name"), get_str(good, "quality"), price);
    const bool can = money >= price;
    // The flag is part of the string because the text alone does not show whether the player can
    // pay. With 35 coins and a good at 30 it ends in 1; after one purchase 5 are left and it ends
    // in 0, although name and price are the same. The click copies the id, since the loop's
    // variable is gone by then.
    _action_rows.put("good_" + id, util::fmt("%s|%d", text, can), [&] {
      QWidget* r = _action_row();
      kit::add(r, plain_text(k.label(qs(text), 20, can ? "text" : "text_dim")), 1);
      kit::Button* b = k.button(
          QStringLiteral("买"), [this, id] { _on_buy(id); }, "ink", 20);
      b->setEnabled(can);
      kit::add(r, b);
    });
  }
  _action_rows.put("stall_note", std::string(), [&] {
    kit::add(_actions, k.label(QStringLiteral("（此处也收洗髓丹——银两再多也有去处）"), 18, "secondary"));
  });
}

// Crossings into a neighbouring region.
void MapScreen::_add_crossings(const std::string& cur) {
  Ui& k = main->kit();
  GameState& g = main->game();
  const Data& d = main->data();
  const std::string here_region = g.node_region(cur);
  const Json& secrets = get_map(g.run_state(), "map_secrets");
  for (const Json& e : d.table("EDGES")) {
    const std::string a = get_str(e, "a"), b = get_str(e, "b"), hidden = get_str(e, "hidden");
    if (a != cur && b != cur) continue;
    // An edge works in both directions: whichever end is not the current place is the far one.
    // With ends A and B, standing at B gives A.
    const std::string other = a == cur ? b : a;
    // An edge to an unknown place is passed over, and so is one that stays within the region,
    // which is reached by selecting the place and pressing the go button.
    if (d.node(other).empty() || g.node_region(other) == here_region) continue;
    // A hidden road is offered only once its flag is set in the run's map_secrets; an edge with no
    // hidden name needs no flag.
    if (!hidden.empty() && !get_bool(secrets, hidden)) continue;
    const std::string text =
        util::fmt("渡江 · 往%s（行动力 %d）", get_str(d.node(other), "name"), g.travel().travel_cost(other));
    const bool can = g.travel().can_travel(other);
    _action_rows.put("cross_" + other, util::fmt("%s|%d", text, can), [&] {
      kit::Button* c = k.button(
          qs(text),
          [this, other] {
            // The far place is selected before the journey is tried, so a refused crossing leaves
            // the card showing the place that could not be reached.
            select_node(other);
            _travel_to(other);
          },
          "accent", 22);
      c->setObjectName(QStringLiteral("Cross_") + qs(other));
      c->setEnabled(can);
      kit::add(_actions, c);
    });
  }
}

// Meditation (or waiting, when the points are out) and asking around.
void MapScreen::_add_time_actions() {
  Ui& k = main->kit();
  GameState& g = main->game();
  // Running short of points changes the row's words but does not disable the button: the same
  // click then means waiting. _on_meditate tells the two apart by the result's free flag.
  const bool can = g.ap_can("meditate");
  const int64_t price = g.ap_price("meditate");
  _action_rows.put("meditate", util::fmt("%d|%d", can, price), [&] {
    QWidget* r = _action_row();
    kit::Button* m = k.button(
        can ? qs(util::fmt("打 坐 · 一 个 时 辰（耗 %d）", price)) : QStringLiteral("静 候 · 一 个 时 辰"),
        [this] { _on_meditate(); }, "ink", 22);
    m->setObjectName(QStringLiteral("MapMeditate"));
    kit::add(r, m, 1);
    kit::add(r, k.label(can ? QStringLiteral("气血内力略复") : QStringLiteral("天色向前一个时辰"), 20, "secondary"));
  });
  const int64_t rumor = g.ap_price("rumor");
  const int64_t reserve = g.ap_reserve();
  // The price and the reserve are the two figures in this row, so both go into the string. The
  // button stays enabled, and a refusal is told by a toast after the click.
  _action_rows.put("rumor", util::fmt("%d|%d", rumor, reserve), [&] {
    QWidget* r = _action_row();
    kit::Button* m = k.button(
        qs(util::fmt("打 听 消 息（耗 %d）", rumor)), [this] { _on_rumor(); }, "ink", 22);
    m->setObjectName(QStringLiteral("MapRumor"));
    kit::add(r, m, 1);
    kit::add(r, plain_text(k.label(qs(util::fmt("储备点 %d", reserve)), 20, "secondary")));
  });
}

// The button is disabled at the current place, but the check is repeated here so that a journey
// never starts without a destination elsewhere.
void MapScreen::_on_go() {
  const std::string cur = get_str(main->game().run_state(), "pos");
  if (selected.empty() || selected == cur) return;
  _travel_to(selected);
}

// Shared by the go button and the crossings. A refusal returns before refresh_all, leaving the
// screen as it was, with the game's own reason in the toast when it gives one.
void MapScreen::_travel_to(const std::string& id) {
  GameState& g = main->game();
  Ui& k = main->kit();
  k.play("page");
  const OpResult r = g.travel().travel(id);
  if (!op_succeeded(r)) {
    main->show_toast(qs(get_str(r, "reason", "无法前往")), ERR);
    k.play("error");
    return;
  }
  const Json& ev = util::at(r, "event");
  // The result need not carry an event, so a missing or empty one is passed over. An event is
  // opened before the refresh, so the screens are brought up to date with it already open.
  if (ev.is_object() && !ev.empty()) g.events().open_event(ev);
  main->refresh_all();
}

// The flag picks the stay in the game and the words of the toast. The game's result decides,
// whatever the button showed, so the refusal branch is needed even though the buttons are disabled
// when the player cannot pay.
void MapScreen::_on_inn(bool full) {
  GameState& g = main->game();
  Ui& k = main->kit();
  k.play("money");
  const OpResult r = g.sects().inn_stay(full);
  if (!op_succeeded(r)) {
    main->show_toast(qs(get_str(r, "reason", "银两不足。")), ERR);
    k.play("error");
    return;
  }
  main->show_toast(full ? QStringLiteral("一觉睡到天光，气血内力尽复。") : QStringLiteral("歇过这一程，伤势见好。"),
                   OK);
  refresh();
  main->refresh_all();
}

void MapScreen::_on_buy(const std::string& item) {
  GameState& g = main->game();
  Ui& k = main->kit();
  k.play("money");
  // The game checks the purchase itself. On success the purse has changed, so the refresh works
  // out again which goods can still be paid for.
  const OpResult r = g.sects().buy_item(item);
  if (!op_succeeded(r)) {
    main->show_toast(qs(get_str(r, "reason", "买不得。")), ERR);
    k.play("error");
    return;
  }
  main->show_toast(QStringLiteral("银货两讫。"), OK);
  refresh();
  main->refresh_all();
}

void MapScreen::_on_meditate() {
  GameState& g = main->game();
  Ui& k = main->kit();
  const OpResult r = g.meditate();
  if (!op_succeeded(r)) {
    main->show_toast(qs(get_str(r, "reason", "打坐不成")), ERR);
    k.play("error");
    return;
  }
  k.play("gong");
  // A free result means an hour was waited out without spending points, and the toast then tells
  // how many minutes remain until the next point, asked after the hour has passed.
  main->show_toast(get_bool(r, "free")
                       ? qs(util::fmt("行动点见底，静候一个时辰（约 %d 分钟后自回一点）。", g.ap_next_minutes()))
                       : QStringLiteral("打坐一个时辰，气血内力略复。"),
                   OK);
  main->refresh_all();
}

void MapScreen::_on_rumor() {
  GameState& g = main->game();
  Ui& k = main->kit();
  const OpResult r = g.rumor();
  if (!op_succeeded(r)) {
    main->show_toast(qs(get_str(r, "reason", "打听不到什么")), ERR);
    k.play("error");
    return;
  }
  k.play("gong");
  // The result holds either a secret or a gain. A secret that is not empty takes the toast for
  // itself; otherwise the money and experience are reported.
  main->show_toast(!get_str(r, "secret").empty()
                       ? QStringLiteral("打听出一条暗道，舆图上多了一条路。")
                       : qs(util::fmt("打听所得：银两 +%d、修为 +%d", get_int(r, "money"), get_int(r, "exp"))),
                   OK);
  main->refresh_all();
}

void MapScreen::_on_explore() {
  // A refusal leaves the views untouched and shows the game's reason, or lack of action points if
  // none is given.
  const OpResult r = main->game().actions().explore_here();
  if (!op_succeeded(r)) {
    main->show_toast(qs(get_str(r, "reason", "行动力不足")), ERR);
    return;
  }
  main->refresh_all();
}

void MapScreen::refresh_scene() {
  Ui& k = main->kit();
  GameState& g = main->game();
  const Data& d = main->data();
  if (!g.has_run()) return;
  struct Line {
    int size;
    const char* key;
    bool bold;
  };
  // The scene's lines, top to bottom; a gap stands after the fifth.
  static constexpr Line LINES[] = {{32, "text", true},     {24, "text_dim", false}, {22, "secondary", false},
                                   {22, "gold", false},    {22, "text_dim", false}, {22, "text", false},
                                   {22, "text_dim", false}};
  // The labels are made once and kept; later calls only change their texts. The size is tested
  // after the label is added, so the gap falls between the fifth and the sixth.
  if (_scene_lines.empty()) {
    for (const Line& l : LINES) {
      _scene_lines.push_back(plain_text(k.label(QString(), l.size, l.key, l.bold), true));
      kit::add(scene_col, _scene_lines.back());
      if (_scene_lines.size() == 5) kit::add(scene_col, k.spacer(10));
    }
  }
  const std::string cur = get_str(g.run_state(), "pos");
  const Json& node = d.node(cur);
  // A run with no weather recorded reads as sunny, and one with no phase as day, so these lines
  // still find an entry to look up.
  const std::string wid = get_str(g.run_state(), "weather", "sunny");
  const Json& t = d.term(get_str(g.run_state(), "term"));
  const Json& ph = d.phase(get_str(g.run_state(), "phase", "day"));
  QStringList people;
  // npc_at_node gets only the person's id and answers for the current state of the run, so the
  // list can change from one refresh to the next.
  for (const Json& npc : d.table("NPCS"))
    if (g.npc_at_node(get_str(npc, "id")))
      people << qs(util::fmt("%s（%s）", get_str(npc, "name"), get_str(npc, "title")));
  // These texts must match LINES in number and order, seven each: the loop below counts the
  // labels, so a text too few would be read past the end of the array, and a swapped pair would
  // appear in each other's style.
  const std::string texts[] = {
      util::fmt("%s · %s", get_str(node, "name"), get_str(node, "type")),
      get_str(node, "desc"),
      util::fmt("天时：%s · %s", get_str(d.weather(wid), "name"),
                HomeScreen::weather_flavor(d, wid, get_str(g.run_state(), "phase", "day"))),
      util::fmt("节气：%s · %s", get_str(t, "name"), get_str(t, "desc")),
      util::fmt("时辰：%s · %s", get_str(ph, "name"), get_str(ph, "desc")),
      "此处人物：" + (people.isEmpty() ? std::string("四下无人") : people.join(QStringLiteral("、")).toStdString()),
      "此处传闻：" + _pool_text(cur).toStdString(),
  };
  for (size_t i = 0; i < _scene_lines.size(); ++i) _scene_lines[i]->setText(qs(texts[i]));
}

}  // namespace yc
