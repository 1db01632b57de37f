#pragma once
// A drawn route graph: the places of one region (or of the whole world) as dots with their name
// buttons, the known roads between them, fitted to the view with one scale on both axes.
#include <QElapsedTimer>
#include <QGraphicsObject>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class QPainter;

namespace yc {

class Data;
class GameState;
class Ui;
namespace kit {
class Button;
class CoverProbe;
}  // namespace kit

class Graph;

// The current place's pulsing dot, drawn as a scene item just above the cached content, so that
// its movement repaints neither the graph nor the content's cached picture. Each step of its
// radius (an eighth of a device pixel) is drawn once into a picture of device pixels, kept while
// the window's scale, the dot's place within a pixel and the colours stay.
class PulseDot : public QGraphicsObject {
 public:
  explicit PulseDot(const Graph& graph);
  QRectF boundingRect() const override;
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;
  // Half the side of the square the dot covers at the pulse's widest, with room for antialiasing.
  double reach() const;
  // Lets the pictures go (the graph is hidden).
  void drop_pictures();

 private:
  // What every picture depends on but the radius.
  struct Look {
    double k = 0, dpr = 0;
    QPointF within;
    QRgb accent = 0, pennant = 0;
    double radius = 0;
    bool flag = false;
    bool operator==(const Look&) const = default;
  };
  const QImage& _picture(int step, const Look& look, int half);

  const Graph& _graph;
  Look _look;
  std::map<int, QImage> _pictures;
};

class Graph : public QWidget {
  Q_OBJECT
 public:
  // The band along the top that the map's title ("青州 · 六处", or the world map's first region) keeps.
  static constexpr double TITLE_BAND = 44;
  // The pulse's own step, and how long its timer waits while the canvas's frames step it.
  static constexpr int PULSE_MS = 33;
  static constexpr int PULSE_STANDBY_MS = 100;
  // Whether the pulse's own timer stands by (the canvas's frames step the pulse).
  bool pulse_standing_by() const { return _tick.isActive() && _tick.interval() == PULSE_STANDBY_MS; }
  struct Fit {
    double scale = 1.0;
    double sx = 1.0;  // across: the scale, or wider on the world view where the width lies idle
    QPointF offset;
  };
  // How much wider than tall the world view may draw its places, to give their names room.
  static constexpr double WORLD_STRETCH = 2.4;
  Graph(Ui& kit, const Data& data, const GameState& game, std::function<void(const std::string&)> on_select,
        QWidget* parent = nullptr);
  ~Graph() override;

  // Region whose places are shown, empty for every place; a change fits and places again.
  void set_region(const QString& region);
  const QString& region() const { return _region; }
  std::string selected;
  std::map<std::string, kit::Button*> node_btns;
  double pulse = 0.0;

  std::vector<std::string> shown_ids() const;
  // Fits the shown places to the view; `place_buttons` fits first and then sizes and moves the
  // name buttons. Both run when the size, the region or a button's text changes, never in paint.
  void relayout();
  void place_buttons();
  void update_quest_marks(const std::set<std::string>& targets);
  double lscale() const;
  double radius_base() const;
  const Fit& fit() const { return _fit; }
  // Draws the dot of a place at a point (the current place's dot pulses with `pulse`).
  void paint_dot(QPainter& p, const std::string& id, QPointF at) const;
  // Draws a dot of radius r: the current place's (with its ring) or another, seen or not; with the
  // pennant of the starting place when `flag`.
  void draw_dot(QPainter& p, QPointF at, double r, bool here, bool seen, bool flag) const;
  // The pulse in steps of an eighth of a device pixel of radius on a window of scale k.
  static int pulse_step(double pulse, double k) { return int(std::lround(pulse * 7.0 * k * 8)); }
  std::string current_place() const;
  // The current place as last read, where it is drawn, the square its pulse covers (empty: not
  // shown) and the colours of its dot and pennant.
  struct Here {
    std::string id;
    QPointF at;
    QRect rect;
    QRgb accent = 0, pennant = 0;
  };
  const Here& here() const { return _here; }
  QPointF drawn(const std::string& node_id) const;
  // The size the fit is computed for (the fallback while the view is not laid out).
  QSizeF fit_size() const;
  // The shown place whose dot (with its ring, or a finger's reach) lies under a point; "" for none.
  std::string place_at(QPointF at) const;
  // Where the length of the road between two places is written.
  QRectF route_label_box(const std::string& a, const std::string& b) const;
  // Where the names stand on the graph; roads are not drawn there.
  QRegion name_room() const;
  // How far from a dot's centre a tap still takes it.
  static constexpr int DOT_REACH = 40;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  // A scrolled world view moves the graph under its port: the pulsing dot goes with it.
  void moveEvent(QMoveEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  struct Room {
    double top, bottom, side;
  };
  // Gap between a name and the ring of its dot; the least scale (a view too small still fits).
  static constexpr double LABEL_GAP = 4;
  static constexpr double MIN_SCALE = 0.2;
  Room _room() const;
  // Reads where the current place is drawn: on every paint, fit and showing, never on a step.
  void _read_here();
  // Moves each shown name to the first spot round its dot that covers no other name, no dot and
  // no title; where every spot is taken, to the one that covers least.
  void _place_names(const std::vector<std::string>& ids);
  // What a name must leave readable: every dot with its ring and pennant, the titles, and on the
  // world view the borders' labels.
  std::vector<QRectF> _name_keep_out(const std::vector<std::string>& ids) const;
  QRect _pulse_rect() const { return _here.rect; }
  // The pulse steps at 30 Hz: on every other frame of the canvas while its frames run (so that
  // it is painted with them), else by its own timer; it repaints only when the dot's radius
  // moves by an eighth of a device pixel.
  // The pulse timer's step, which takes the pulse back from the frames when they stopped.
  void _step_pulse();
  void _on_frame();
  // Moves the pulse to the present moment and repaints the dot when its picture changed.
  void _pulse_now();
  // The scene item that carries the pulse while the graph stands uncovered in a canvas view.
  void _place_dot();
  // Puts the dot where the graph now draws the current place, at once, when the graph moves or
  // is fitted anew (the pulse's next step may be a tenth of a second away).
  void _follow_dot();
  bool _dot_in_scene() const;
  // Whether a box of the graph reaches into the part being painted (with room for antialiasing).
  bool _hits(const QRectF& box) const { return box.adjusted(-3, -3, 3, 3).intersects(_exposed); }
  void _make_buttons();
  std::vector<std::pair<std::string, std::string>> _shown_routes(const std::set<std::string>& shown) const;
  QRectF _length_box(const std::string& a, const std::string& b, double t) const;
  void _place_lengths(const std::vector<std::string>& ids);
  void _dashed(QPainter& p, QPointF a, QPointF b, const QColor& c) const;
  void _text(QPainter& p, QPointF at, const QString& t, int px, const QColor& c, double w = 0,
             Qt::Alignment al = Qt::AlignLeft) const;
  void _paint_titles(QPainter& p) const;
  void _paint_routes(QPainter& p, const std::set<std::string>& shown) const;
  QRegion _name_room(const std::vector<std::string>& ids) const;
  void _paint_dots(QPainter& p, const std::vector<std::string>& ids) const;

  Ui& _kit;
  const Data& _data;
  const GameState& _game;
  std::function<void(const std::string&)> _on_select;
  QString _region;
  Fit _fit;
  // Region and size the buttons were last placed for.
  QString _placed_key;
  QTimer _tick;
  int _frames = 0;
  int _pulse_key = -1;
  // The part of the graph the current paint covers: the pulse repaints a small square only.
  QRectF _exposed;
  QPointer<PulseDot> _dot;
  QElapsedTimer _clock;
  // How far along its road each road's length is written, by the road's two ends.
  std::map<std::pair<std::string, std::string>, double> _length_at;
  // The place under the finger when it came down, and where.
  std::string _press_place;
  QPointF _press_at;
  Here _here;
  kit::CoverProbe* _cover = nullptr;
  QPointer<QObject> _framed_by;
};

}  // namespace yc
