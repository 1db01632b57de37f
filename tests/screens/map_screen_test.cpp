// The map overlay: fitting the graph to the window, journeys along known roads and their price,
// locked roads, the local actions and exploring.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <QDir>
#include <QGraphicsObject>
#include <QImage>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>
#include <map>
#include <set>

#include "game/game_state_travel.h"
#include "kit/widgets.h"
#include "root_fixture.h"
#include "screens/map_graph.h"
#include "screens/map_screen.h"

#ifndef YC_GALLERY_DIR
#define YC_GALLERY_DIR "gallery"
#endif

namespace yc::test {

namespace {

yc::MapScreen* map_of(shell::Shell& s) { return qobject_cast<yc::MapScreen*>(s.view->screen(QStringLiteral("map"))); }

void open_map_at(shell::Shell& s, const char* pos) {
  s.game->run_state()["pos"] = pos;
  s.view->show_tab(QStringLiteral("main"));
  gui::settle();
  s.view->open_map();
  gui::settle();
}

// Counts the moves and resizes of the widgets it watches.
class GeometryWatch : public QObject {
 public:
  int changes = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    changes += e->type() == QEvent::Move || e->type() == QEvent::Resize;
    return false;
  }
};

std::map<std::string, QRect> button_rects(yc::Graph* g) {
  std::map<std::string, QRect> out;
  for (const std::string& id : g->shown_ids()) out[id] = g->node_btns.at(id)->geometry();
  return out;
}

// Each shown button is at least as large as its text asks, inside the view, and beside its own
// dot (above it, below it or at one side) unless the view's edge pushed it in.
void expect_placed(yc::Graph* g, const char* when) {
  for (const std::string& id : g->shown_ids()) {
    const QWidget* b = g->node_btns.at(id);
    EXPECT_GE(b->width(), b->sizeHint().width()) << when << " " << id;
    EXPECT_TRUE(g->rect().contains(b->geometry())) << when << " " << id;
    const double reach = g->radius_base() + 20;
    const QRectF near = QRectF(b->geometry()).adjusted(-reach, -reach, reach, reach);
    const bool at_edge = b->x() == 0 || b->geometry().right() == g->width() - 1;
    EXPECT_TRUE(near.contains(g->drawn(id)) || at_edge) << when << " " << id;
  }
}

// No two shown names overlap, and no name covers a dot.
void expect_apart(yc::Graph* g, const std::string& when) {
  const auto ids = g->shown_ids();
  const double ring = g->radius_base() + 6;
  for (const std::string& id : ids) {
    const QRect b = g->node_btns.at(id)->geometry();
    for (const std::string& other : ids) {
      const QPointF dot = g->drawn(other);
      const QRectF ring_box(dot.x() - ring, dot.y() - ring, 2 * ring, 2 * ring);
      EXPECT_FALSE(QRectF(b).intersects(ring_box)) << when << ": 「" << id << "」 covers the dot of " << other;
      if (other <= id) continue;
      EXPECT_FALSE(b.intersects(g->node_btns.at(other)->geometry())) << when << ": " << id << " over " << other;
    }
  }
}

void shot(shell::Shell& s, const QString& name) {
  QDir().mkpath(QStringLiteral(YC_GALLERY_DIR));
  ASSERT_TRUE(s.view->save_png(QStringLiteral(YC_GALLERY_DIR "/") + name));
}

}  // namespace

TEST(MapScreen, GraphFitsTheViewAtThreeWindowSizes) {
  for (QSize size : {QSize(540, 960), QSize(720, 1280), QSize(1080, 2400)}) {
    shell::Options o;
    o.window = size;
    shell::Shell s(o);
    s.new_run();
    s.game->skip_tutorial();
    open_map_at(s, "qingzhou");
    yc::MapScreen* m = map_of(s);
    for (const char* tab : {"region", "world"}) {
      m->_on_tab(QString::fromLatin1(tab));
      gui::settle();
      yc::Graph* g = QLatin1String(tab) == QLatin1String("region") ? m->region_graph() : m->world_graph();
      ASSERT_TRUE(g->isVisible());
      ASSERT_GE(g->width(), 200) << tab;
      const QRect area = g->rect().adjusted(-2, -2, 2, 2);
      int shown = 0;
      for (const std::string& id : g->shown_ids()) {
        ++shown;
        const QPointF dot = g->drawn(id);
        EXPECT_TRUE(area.contains(dot.toPoint())) << tab << " " << id << " at " << size.width();
        auto* b = g->node_btns.at(id);
        EXPECT_TRUE(b->isVisible());
        EXPECT_TRUE(area.contains(b->geometry())) << tab << " " << id << " at " << size.width();
      }
      EXPECT_EQ(shown,
                QLatin1String(tab) == QLatin1String("region") ? 6 : int(shell::catalogue().table("NODES").size()));
    }
    m->_on_tab(QStringLiteral("region"));
    gui::settle();
    if (size.width() == 540) shot(s, QStringLiteral("map_region_540x960.png"));
  }
}

TEST(MapScreen, TheGraphPlacesItsButtonsWhenItsSizeOrTextChangesAndPaintingMovesNothing) {
  shell::Shell s;
  s.new_run();
  s.game->skip_tutorial();
  open_map_at(s, "qingzhou");
  yc::MapScreen* m = map_of(s);
  m->_on_tab(QStringLiteral("world"));  // the world's small scale sizes its buttons by their text
  gui::settle();
  yc::Graph* g = m->world_graph();
  ASSERT_TRUE(g->isVisible());

  // A smaller view: placed as the resize arrives, before any paint.
  const auto before = button_rects(g);
  QWidget* port = m->world_scroll();
  port->resize(port->width() - 120, port->height() - 240);
  EXPECT_NE(button_rects(g), before);
  expect_placed(g, "resized");

  // A quest mark widens its button, which is sized and centred again at once.
  std::string target;
  for (const std::string& id : g->shown_ids())
    if (target.empty() && !g->node_btns.at(id)->text().startsWith(QStringLiteral("◈"))) target = id;
  ASSERT_FALSE(target.empty());
  const int plain_width = g->node_btns.at(target)->width();
  g->update_quest_marks({target});
  EXPECT_GT(g->node_btns.at(target)->width(), plain_width);
  expect_placed(g, "marked");

  // Painting draws and nothing more: a button put aside by hand stays where it was put.
  GeometryWatch watch;
  for (auto& [id, b] : g->node_btns) b->installEventFilter(&watch);
  QWidget* aside = g->node_btns.at("inn");
  aside->move(3, 3);
  const auto placed = button_rects(g);
  watch.changes = 0;
  g->repaint();
  QPixmap pix(g->size());
  g->render(&pix);
  EXPECT_EQ(watch.changes, 0);
  EXPECT_EQ(button_rects(g), placed);
}

TEST(MapScreen, ANarrowViewIsFittedAsTheFallbackSize) {
  shell::Shell s;
  s.new_run();
  // The map is built when first opened, not with the window.
  EXPECT_FALSE(map_of(s)->built());
  EXPECT_EQ(map_of(s)->region_graph(), nullptr);
  s.view->open_map();
  yc::MapScreen* m = map_of(s);
  ASSERT_TRUE(m->built());
  yc::Graph* g = m->region_graph();
  g->resize(150, 150);
  EXPECT_EQ(g->fit_size(), QSizeF(1080, 1200));
}

TEST(MapScreen, TravelToANeighbourSpendsItsPriceAndMoves) {
  shell::Shell s;
  s.new_run();
  s.game->skip_tutorial();
  open_map_at(s, "qingzhou");
  yc::MapScreen* m = map_of(s);
  EXPECT_EQ(m->go()->text(), QStringLiteral("当前所在"));
  EXPECT_FALSE(m->go()->isEnabled());
  s.tap(m->region_graph()->node_btns.at("inn"));
  EXPECT_EQ(m->selected_node(), "inn");
  const int64_t cost = s.game->travel().travel_cost("inn");
  ASSERT_GT(cost, 0);
  EXPECT_EQ(m->go()->text(), QStringLiteral("前 往（行动力 %1）").arg(cost));
  s.tap(m->go());
  EXPECT_EQ(yc::util::get_str(s.game->run_state(), "pos"), "inn");
  // The day's first journey also pays a daily task; the next one shows the bare price.
  if (s.view->cur_overlay() == s.view->screen(QStringLiteral("event"))) s.view->close_event();
  s.view->close_overlay();
  s.view->open_map();
  gui::settle();
  m->select_node("road");
  const int64_t road_cost = s.game->travel().travel_cost("road");
  const int64_t ap = s.game->ap();
  m->go()->click();
  gui::settle();
  EXPECT_EQ(yc::util::get_str(s.game->run_state(), "pos"), "road");
  EXPECT_EQ(s.game->ap(), ap - road_cost);
  s.view->close_overlay();
  s.game->run_state()["pos"] = "inn";
  s.view->open_map();
  gui::settle();
  m->select_node("inn");
  EXPECT_EQ(m->go()->text(), QStringLiteral("当前所在"));
  // An inn offers both stays.
  EXPECT_TRUE(s.find<QAbstractButton>(QStringLiteral("InnShort")));
  EXPECT_TRUE(s.find<QAbstractButton>(QStringLiteral("InnFull")));
  shot(s, QStringLiteral("map_inn_540x960.png"));
}

TEST(MapScreen, LockedRoadsSayTheWayIsClosed) {
  shell::Shell s;
  s.new_run();
  s.game->skip_tutorial();
  open_map_at(s, "qingzhou");
  yc::MapScreen* m = map_of(s);
  // No road from here, a secret road, and a far region seen on the world view.
  for (const char* dest : {"temple", "jiang_city"}) {
    m->select_node(dest);
    EXPECT_EQ(m->go()->text(), QStringLiteral("路径未通")) << dest;
    EXPECT_FALSE(m->go()->isEnabled()) << dest;
  }
  s.game->run_state()["pos"] = "inn";
  m->refresh();
  m->select_node("ferry");
  EXPECT_EQ(m->go()->text(), QStringLiteral("路径未通"));
  m->_on_tab(QStringLiteral("world"));
  gui::settle();
  shot(s, QStringLiteral("map_world_540x960.png"));
  m->_on_tab(QStringLiteral("region"));
}

TEST(MapScreen, ActionPointsShortDisableTheJourneyAndTurnMeditationIntoWaiting) {
  shell::Shell s;
  s.new_run();
  s.game->skip_tutorial();
  open_map_at(s, "qingzhou");
  s.game->refresh_ap();
  s.game->run_state()["ap"] = 0;
  s.game->run_state()["reserve"] = 0;
  yc::MapScreen* m = map_of(s);
  m->refresh();
  m->select_node("inn");
  EXPECT_FALSE(m->go()->isEnabled());
  m->select_node("qingzhou");
  auto* med = s.find<QAbstractButton>(QStringLiteral("MapMeditate"));
  ASSERT_TRUE(med);
  ASSERT_FALSE(s.game->ap_can("meditate"));
  {
    EXPECT_EQ(med->text(), QStringLiteral("静 候 · 一 个 时 辰"));
    const std::string phase = yc::util::get_str(s.game->run_state(), "phase");
    med->click();
    gui::settle();
    EXPECT_NE(yc::util::get_str(s.game->run_state(), "phase"), phase);
  }
  // The way back is always there.
  QAbstractButton* back = s.find<QAbstractButton>(QStringLiteral("MapBack"));
  ASSERT_TRUE(back);
  s.tap(back);
  EXPECT_EQ(s.view->cur_overlay(), nullptr);
  EXPECT_FALSE(m->isVisible());
}

TEST(MapScreen, ExploringQingzhouOnANewRunOpensThePrologue) {
  shell::Shell s;
  s.new_run();
  std::string opened;
  QObject::connect(s.game.get(), &yc::GameState::event_opened, s.view.get(),
                   [&opened](const yc::Json& ev) { opened = yc::util::get_str(ev, "id"); });
  // The search itself passes a phase of the day: from midnight it brings the morning the
  // teahouse storyteller waits for.
  s.game->run_state()["phase"] = "mid";
  open_map_at(s, "qingzhou");
  s.tap(s.find<QAbstractButton>(QStringLiteral("MapExplore")));
  EXPECT_EQ(s.toast().text().toStdString(), "");
  EXPECT_EQ(opened, "m1_prologue");
  EXPECT_EQ(s.view->cur_overlay(), s.view->screen(QStringLiteral("event")));
  EXPECT_EQ(s.view->event_home(), s.view->screen(QStringLiteral("map")));
}

TEST(MapScreen, TheStallUnfoldsAtQingzhouAndTheSceneNamesThePeople) {
  shell::Shell s;
  s.new_run();
  s.game->skip_tutorial();
  s.game->run_state()["phase"] = "day";
  open_map_at(s, "qingzhou");
  yc::MapScreen* m = map_of(s);
  s.tap(s.button(QStringLiteral("逛 逛 南 市 杂 货 铺")));
  EXPECT_TRUE(s.button(QStringLiteral("收 起 摊 子")));
  EXPECT_TRUE(s.button(QStringLiteral("买")));
  m->_on_tab(QStringLiteral("scene"));
  gui::settle();
  bool people = false;
  for (auto* l : m->findChildren<QLabel*>())
    people |= l->isVisible() && l->text().startsWith(QStringLiteral("此处人物：柳如烟（"));
  EXPECT_TRUE(people);
  shot(s, QStringLiteral("map_scene_540x960.png"));
  m->_on_tab(QStringLiteral("region"));
}

// The scene's words follow the hour and the sky as soon as they change, while its tab stays up.
TEST(MapScreen, TheSceneTextFollowsAChangeOfTime) {
  shell::Shell s;
  s.new_run();
  s.game->skip_tutorial();
  s.game->run_state()["phase"] = "day";
  s.game->run_state()["weather"] = "sunny";
  open_map_at(s, "qingzhou");
  yc::MapScreen* m = map_of(s);
  s.tap(s.find<QAbstractButton>(QStringLiteral("MapTab_scene")));
  auto line = [&](const QString& head) {
    for (auto* l : m->findChildren<QLabel*>())
      if (l->isVisible() && l->text().startsWith(head)) return l->text();
    return QString();
  };
  EXPECT_TRUE(line(QStringLiteral("时辰：")).startsWith(QStringLiteral("时辰：白天")));
  // Waiting an hour on the map passes the phase on: the scene says so at once.
  const std::string before = yc::util::get_str(s.game->run_state(), "phase");
  s.game->run_state()["phase"] = "night";
  s.game->run_state()["weather"] = "rain";
  Q_EMIT s.game->changed();
  gui::settle();
  EXPECT_NE(before, "night");
  EXPECT_TRUE(line(QStringLiteral("时辰：")).startsWith(QStringLiteral("时辰：夜晚")))
      << line(QStringLiteral("时辰：")).toStdString();
  EXPECT_TRUE(line(QStringLiteral("天时：")).startsWith(QStringLiteral("天时：雨")))
      << line(QStringLiteral("天时：")).toStdString();
  m->_on_tab(QStringLiteral("region"));
}

// The graph holds still while the card below changes what it offers, and at every size each
// name stands clear above its dot's ring, inside the view, with the lowest dot whole.
TEST(MapScreen, TheGraphHoldsStillAndItsNamesStandClearOfTheDotsAndTheTitle) {
  for (QSize size : {QSize(540, 960), QSize(1080, 1920), QSize(1280, 720), QSize(1200, 1600)}) {
    shell::Options o;
    o.window = size;
    shell::Shell s(o);
    s.new_run();
    s.game->skip_tutorial();
    open_map_at(s, "qingzhou");
    yc::MapScreen* m = map_of(s);
    const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
    for (const char* tab : {"region", "world"}) {
      m->_on_tab(QString::fromLatin1(tab));
      gui::settle();
      yc::Graph* g = QLatin1String(tab) == QLatin1String("region") ? m->region_graph() : m->world_graph();
      // The tab row marks the view that shows.
      for (const char* other : {"region", "world", "scene"})
        EXPECT_EQ(
            s.find<QAbstractButton>(QStringLiteral("MapTab_") + QLatin1String(other))->property("kind").toString(),
            QLatin1String(other) == QLatin1String(tab) ? QStringLiteral("accent") : QStringLiteral("ink"))
            << other << " with " << tab << " shown";
      const QRect before = g->geometry();
      const auto placed = button_rects(g);
      for (const char* pick : {"inn", "qingzhou", "temple", "qingzhou"}) {
        m->select_node(pick);
        if (QAbstractButton* stall = s.button(QStringLiteral("逛 逛 南 市 杂 货 铺")); stall && stall->isVisible())
          s.tap(stall);
        gui::settle();
        EXPECT_EQ(g->geometry(), before) << tab << " " << pick << " at " << at;
      }
      EXPECT_EQ(button_rects(g), placed) << tab << " at " << at;
      expect_apart(g, std::string(tab) + " at " + at);
      // Where the window is too squat for the world's four regions, the world view scrolls and
      // opens on the current place.
      if (QLatin1String(tab) == QLatin1String("world")) {
        QScrollArea* sc = m->world_scroll();
        const bool squat = size.height() < 1.7 * size.width();
        EXPECT_EQ(sc->verticalScrollBar()->maximum() > 0, squat) << at;
        for (const char* pos : {"binghe", "qingzhou"}) {
          s.game->run_state()["pos"] = pos;
          m->_on_tab(QStringLiteral("world"));
          gui::settle();
          const QPoint dot = g->mapTo(sc->viewport(), g->drawn(pos).toPoint());
          EXPECT_TRUE(sc->viewport()->rect().adjusted(0, 40, 0, -40).contains(dot)) << pos << " at " << at;
        }
      }
      for (const std::string& id : g->shown_ids()) {
        const QRect b = g->node_btns.at(id)->geometry();
        const QPointF dot = g->drawn(id);
        const double ring = g->radius_base() + 6;
        EXPECT_TRUE(g->rect().contains(b)) << tab << " " << id << " at " << at;
        EXPECT_GE(b.top(), yc::Graph::TITLE_BAND) << "clear of the map's title: " << tab << " " << id << " at " << at;
        EXPECT_LE(dot.y() + ring + 7, g->height()) << tab << " " << id << " at " << at;
      }
    }
  }
}

// Counts the paints of the widget it watches.
class PaintCount : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    paints += e->type() == QEvent::Paint;
    return false;
  }
};

namespace {
// A new run's map open at 青州, its pulse under way.
yc::Graph* pulsing_at_qingzhou(shell::Shell& s) {
  s.new_run();
  s.game->skip_tutorial();
  open_map_at(s, "qingzhou");
  gui::wait_ms(120);
  return map_of(s)->region_graph();
}
}  // namespace

// While the canvas's frames run, the pulse steps on every other frame (30 Hz at the frames' 60),
// so that it is painted with them rather than in paints of its own.
TEST(MapScreen, ThePulseStepsOnEveryOtherFrameOfTheCanvas) {
  shell::Shell s;
  yc::Graph* g = pulsing_at_qingzhou(s);
  QObject holder;
  s.view->hold_frames(&holder);
  int changed = 0;
  double last = g->pulse;
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(6));
    s.view->advance_frame(1 / 60.0);
    changed += g->pulse != last;
    last = g->pulse;
  }
  EXPECT_EQ(changed, 10);
  // Meanwhile its own timer waits, to take over only once the frames stop.
  EXPECT_TRUE(g->pulse_standing_by());
  s.view->release_frames(&holder);
}

// The current place pulses as a scene item just above the content, where the pulse reaches; the
// graph itself is not painted again while it pulses. A panel over the place takes the dot back
// into the graph, so that nothing is drawn over the panel.
TEST(MapScreen, ThePulseMovesAboveTheContentWithoutRepaintingTheGraph) {
  shell::Shell s;
  s.new_run();
  s.game->skip_tutorial();
  open_map_at(s, "qingzhou");
  yc::Graph* g = map_of(s)->region_graph();
  ASSERT_TRUE(g->isVisible());
  // The pulse's first step puts the dot into the scene. Its steps come from a timer, which waits
  // longer while the canvas's frames run (a toast fading, say): each hand-over is waited for
  // rather than given a fixed time, which a busy machine may not keep.
  ASSERT_TRUE(gui::wait_until([&] { return s.view->fx_items(QStringLiteral("MapPulse")).size() == 1; }));
  QGraphicsObject* dot = s.view->fx_items(QStringLiteral("MapPulse")).first();
  EXPECT_TRUE(gui::wait_until([&] { return dot->isVisible(); }));
  EXPECT_GT(dot->zValue(), yc::kit::CanvasView::Z_CONTENT);
  EXPECT_LT(dot->zValue(), yc::kit::CanvasView::Z_ENV_FRONT);
  EXPECT_EQ(dot->pos(), yc::kit::CanvasView::canvas_pos(g, g->drawn("qingzhou")));

  PaintCount count;
  g->installEventFilter(&count);
  const double first = g->pulse;
  gui::wait_ms(300);
  EXPECT_NE(g->pulse, first);
  EXPECT_EQ(count.paints, 0);

  auto* cover = new QWidget(s.view->root());
  cover->setGeometry(QRect(dot->pos().toPoint() - QPoint(60, 60), QSize(120, 120)));
  cover->show();
  cover->raise();
  EXPECT_TRUE(gui::wait_until([&] { return !dot->isVisible(); }));
  EXPECT_TRUE(gui::wait_until([&] { return count.paints > 0; })) << "the graph draws the dot again";
  delete cover;
  EXPECT_TRUE(gui::wait_until([&] { return dot->isVisible(); }));
  g->removeEventFilter(&count);
}

// In every region and at every size the screens are fitted to, a tap on a place's dot or on its
// ring selects it as its name does; each name stands nearer its own dot than any other, clear of
// the other names, the dots and the roads' lengths.
TEST(MapScreen, DotsTakeATapAndEachNameStandsBesideItsOwnDot) {
  const QSize sizes[] = {{540, 960}, {1080, 1920}, {1080, 2400}, {720, 1280}, {1200, 1600}, {1280, 720}};
  for (const QSize size : sizes) {
    shell::Options o;
    o.window = size;
    shell::Shell s(o);
    s.new_run();
    s.game->skip_tutorial();
    const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
    for (const char* pos : {"qingzhou", "jiang_city", "luoyang", "yanmen"}) {
      open_map_at(s, pos);
      yc::MapScreen* m = map_of(s);
      m->_on_tab(QStringLiteral("region"));
      gui::settle();
      yc::Graph* g = m->region_graph();
      const std::string where = std::string(pos) + " at " + at;
      expect_apart(g, where);
      const auto ids = g->shown_ids();
      std::set<std::string> shown(ids.begin(), ids.end());
      for (const yc::Json& e : s.game->data().table("EDGES")) {
        const std::string a = yc::util::get_str(e, "a"), b = yc::util::get_str(e, "b");
        if (!shown.count(a) || !shown.count(b) || !yc::util::get_str(e, "hidden").empty()) continue;
        const QRectF cost = g->route_label_box(a, b);
        for (const std::string& id : ids)
          EXPECT_FALSE(QRectF(g->node_btns.at(id)->geometry()).intersects(cost))
              << where << ": 「" << id << "」 over the length of " << a << "–" << b;
      }
      for (const std::string& id : ids) {
        const QRectF b = g->node_btns.at(id)->geometry();
        const QPointF own = g->drawn(id);
        auto gap = [&](QPointF p) {
          const double dx = std::max({b.left() - p.x(), 0.0, p.x() - b.right()});
          const double dy = std::max({b.top() - p.y(), 0.0, p.y() - b.bottom()});
          return std::hypot(dx, dy);
        };
        for (const std::string& other : ids)
          if (other != id) {
            EXPECT_LT(gap(own), gap(g->drawn(other))) << where << ": 「" << id << "」 nearer " << other;
          }
      }
      // The centre of each dot, then a point on its ring.
      for (const std::string& id : ids)
        for (const QPointF off : {QPointF(0, 0), QPointF(g->radius_base() + 4, 0)}) {
          m->select_node(pos);
          s.finger().tap(yc::kit::CanvasView::canvas_pos(g, g->drawn(id) + off));
          gui::settle();
          EXPECT_EQ(m->selected_node(), id) << where << " offset " << off.x();
        }
    }
  }
}

// When the run moves the player without the map (a lost fight sends them to 青州城), the card
// follows them: it names where they stand, not the place chosen before.
TEST(MapScreen, TheCardFollowsThePlayerWhereverTheRunMovesThem) {
  shell::Shell s;
  s.new_run();
  s.game->skip_tutorial();
  open_map_at(s, "jiang_cliff");
  yc::MapScreen* m = map_of(s);
  m->select_node("jiang_city");
  EXPECT_NE(m->go()->text(), QStringLiteral("当前所在"));
  s.game->run_state()["pos"] = "qingzhou";
  m->refresh();
  EXPECT_EQ(m->selected_node(), "qingzhou");
  EXPECT_EQ(m->go()->text(), QStringLiteral("当前所在"));
  EXPECT_FALSE(m->go()->isEnabled());
  // A place chosen while the player stays put is kept through refreshes.
  m->select_node("inn");
  m->refresh();
  EXPECT_EQ(m->selected_node(), "inn");
}

// Roads pass under the names without any plate: where a name stands the graph draws nothing, so
// the weather behind the map shows there as around it (no dark boxes in the fog).
TEST(MapScreen, NamesStandOnTheMapWithoutPlates) {
  shell::Shell s;
  s.new_run();
  s.game->skip_tutorial();
  open_map_at(s, "luoyang");
  yc::MapScreen* m = map_of(s);
  for (const char* tab : {"region", "world"}) {
    m->_on_tab(QString::fromLatin1(tab));
    gui::settle();
    yc::Graph* g = QLatin1String(tab) == QLatin1String("region") ? m->region_graph() : m->world_graph();
    QImage img(g->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    g->render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    int drawn = 0, under_names = 0;
    const QRegion names = g->name_room();
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qAlpha(img.pixel(x, y)) > 0) (names.contains(QPoint(x, y)) ? under_names : drawn) += 1;
    EXPECT_GT(drawn, 1000) << tab << ": the roads and dots are drawn";
    EXPECT_EQ(under_names, 0) << tab;
  }
}

// The pulse is drawn from pictures made once per step of its radius: at any scale, any place of
// the dot within a device pixel and any moment of the pulse, it looks as the graph's own drawing
// of the dot at that step's radius, and a change of scale or place draws it afresh.
TEST(MapScreen, ThePulseFromItsPicturesLooksAsTheDotDrawnAtThatRadius) {
  shell::Shell s;
  yc::Graph* g = pulsing_at_qingzhou(s);
  const auto dots = s.view->fx_items(QStringLiteral("MapPulse"));
  ASSERT_EQ(dots.size(), 1);
  QGraphicsObject* dot = dots.first();
  const QColor ground = s.view->backgroundBrush().color();
  struct Case {
    double k, x, y, pulse;
  };
  for (const Case& c : {Case{0.5, 60.25, 61.5, 0.0}, Case{0.5, 60.75, 60.0, 0.43}, Case{1.0, 80.5, 80.125, 1.0},
                        Case{1.3333, 90.0, 90.6, 0.71}, Case{0.5, 60.25, 61.5, 0.43}}) {
    g->pulse = c.pulse;
    const QTransform t(c.k, 0, 0, c.k, c.x, c.y);
    QImage got(200, 200, QImage::Format_RGB32), want(200, 200, QImage::Format_RGB32);
    got.fill(ground);
    want.fill(ground);
    {
      QPainter p(&got);
      p.setTransform(t);
      dot->paint(&p, nullptr, nullptr);
    }
    {
      QPainter p(&want);
      p.setRenderHint(QPainter::Antialiasing);
      p.setTransform(t);
      const double r = g->radius_base() + yc::Graph::pulse_step(c.pulse, c.k) / (8 * c.k);
      g->draw_dot(p, QPointF(), r, true, true, true);
    }
    int worst = 0, inked = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) {
        const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
        const int d =
            std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        worst = std::max(worst, d);
        inked += b != ground.rgb();
      }
    EXPECT_LE(worst, 3) << "k " << c.k << " at " << c.x << "," << c.y << " pulse " << c.pulse;
    EXPECT_GT(inked, 200) << "the dot is drawn at all";
  }
}

}  // namespace yc::test
