#pragma once
// A full-window weather and time-of-day layer; the root view puts one behind the screens and one
// in front of them. Both hold the same seeded particle set and draw only their own half of it,
// over a tint of the phase and weather and a darkened edge. Particles are pre-rendered sprites
// drawn in device coordinates, and a step repaints only the rectangles the particles crossed.
#include <QColor>
#include <QGraphicsObject>
#include <QPixmap>
#include <QPointer>
#include <QSizeF>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "kit/canvas_view.h"
#include "util/rng.h"

namespace yc {

// One particle of a weather set.
struct EnvParticle {
  enum Kind { LINE, DOT, BAND };
  Kind kind = DOT;
  double x = 0, y = 0;
  double len = 0;  // length of a line, height of a band, 0 for a dot
  double w = 0;    // width of a line, radius of a dot, 0 for a band
  double vx = 0, vy = 0;
  double a = 0;  // opacity
  bool front = false;
  QColor col;
  std::string weather;
  double ph = 0;  // sway phase
  double sw = 0;  // sway amplitude
  bool operator==(const EnvParticle&) const = default;
};

// The tint of a phase and weather, both layers together (opacity at most TINT_MAX_ALPHA).
struct EnvTint {
  double r = 0, g = 0, b = 0, a = 0;
};

class EnvLayer : public QGraphicsObject, public kit::MovingLayer {
  Q_OBJECT

 public:
  static constexpr double FRONT_MAX_ALPHA = 0.22;
  static constexpr double TINT_MAX_ALPHA = 0.3;
  static constexpr double MARGIN = 90.0;
  static constexpr uint32_t SEED = 20260929;
  static constexpr double BACK_SHARE = 0.3;
  static constexpr double FRONT_SHARE = 0.7;
  static constexpr double MAX_STEP = 0.05;
  // The share of a band's width over which each of its ends fades out.
  static constexpr double BAND_END_SHARE = 0.18;

  // A frozen layer moves only when stepped from outside (effects off, or a screenshot series).
  EnvLayer(bool back, bool frozen = false, QGraphicsItem* parent = nullptr);
  QRectF boundingRect() const override { return QRectF(QPointF(), _size); }
  void paint(QPainter* p, const QStyleOptionGraphicsItem* opt, QWidget* w) override;

  // What the view paints over and under its still picture of the scene.
  bool has_moving() const override;
  int still_revision() const override { return _revision; }
  void paint_still(QPainter& p, const QRect& clip, const QTransform& to_device) const override;
  void paint_moving(QPainter& p, const QRect& clip, const QTransform& to_device) override;
  QRect flat_rows(const QTransform& to_device) const override;

  bool layer_back() const { return _back; }
  void set_layer_back(bool back);
  bool frozen() const { return _frozen; }
  void set_layout_size(QSizeF s);
  // Stores the pair and rebuilds the set when either differs; the same pair again does nothing.
  void set_env(std::string_view weather, std::string_view phase);
  // Advances the motion by dt seconds (at most MAX_STEP) and repaints what moved.
  void step(double dt);
  // Steps both layers as `step` steps each; a particle that stands at the same place in both
  // (they hold the same set at the same time) is moved once, and the second takes its place.
  static void step_pair(EnvLayer& first, EnvLayer& second, double dt);

  // ---- queries ----
  const std::string& weather_id() const { return _weather; }
  const std::string& phase_id() const { return _phase; }
  int particle_count() const { return int(_parts.size()); }
  int front_count() const;
  int back_count() const { return particle_count() - front_count(); }
  double max_particle_alpha() const;
  // This layer's share of the tint.
  double tint_alpha() const { return _tint.a; }
  QColor tint_color() const;
  bool bounds_ok() const;
  bool direction_ok() const;
  double time() const { return _t; }
  const std::vector<EnvParticle>& particles() const { return _parts; }
  int env_changes() const { return _changes; }

  // The full tint of a phase and weather (both layers together).
  static EnvTint tint_for(std::string_view phase, std::string_view weather);
  // The particle set of a weather over a layout size, as every layer builds it.
  static std::vector<EnvParticle> particles_for(std::string_view weather, QSizeF layout);
  // One step of a particle's motion: d seconds at time t (after the step), wrapping past the
  // margins of the layout.
  static void move_particle(EnvParticle& q, double t, double d, QSizeF layout);
  // A line or dot pre-rendered at device scale k, and the pixel of it where the particle's point lies.
  struct Sprite {
    QPixmap pm;
    QPoint origin;
  };
  static Sprite render_sprite(const EnvParticle& q, double k);
  // Fills a rectangle with a band of mist in a colour, soft at all four edges.
  static void paint_band(QPainter& p, const QRectF& r, const QColor& col);

 private:
  void _rebuild();
  // `step`; where `twin` is given, the particles marked in `_shared` take their places from it.
  void _step(double dt, const EnvLayer* twin);
  // The view the layer is shown in, looked up again only when the layer moves to another scene.
  kit::CanvasView* _canvas();
  QSizeF _layout() const;
  bool _mine(const EnvParticle& q) const { return q.front != _back; }
  // The canvas rectangle a particle covers.
  QRectF _rect_of(const EnvParticle& q) const;
  // Repaints what a particle covered before and covers now, once its picture on the window moved.
  void _mark_moved(const EnvParticle& before, const EnvParticle& after, kit::CanvasView* view,
                   const QTransform& to_device);
  void _paint_particle(QPainter& p, const EnvParticle& q, const QTransform& to_device, double k);
  // Where each particle of this layer's half lands on the window, worked out once a step.
  void _place(const QTransform& to_device);
  // The first and last band of rows a placed rectangle reaches into (none when it lies above or
  // below the layer).
  std::pair<int, int> _row_span(const QRect& r) const;
  // Moves particle i's placed sprite by whole pixels within its bands of rows; false when it
  // cannot (the placement is then made again).
  bool _move_placed(size_t i, QPoint from, QPoint to, const QTransform& to_device);
  // A pre-rendered particle and the pixel of it where the particle's point lies.
  const Sprite& _sprite(const EnvParticle& q, double k);
  // The sprite of particle i of the set, kept for it until the set or the scale changes.
  const Sprite& _sprite_at(size_t i, double k);
  // The tint and the darkened edge of the layer at `device`, over `area` only.
  void _paint_shade(QPainter* p, const QRectF& device, const QRegion& area) const;
  double _edge_depth(const QRectF& device) const;

  bool _back;
  bool _frozen;
  QSizeF _size{1080, 1920};
  std::string _weather = "sunny";
  std::string _phase = "day";
  double _t = 0;
  std::vector<EnvParticle> _parts;
  EnvTint _tint;
  int _changes = 0;
  int _revision = 0;
  // Sprites by shape and colour, rendered at the device scale they were made for.
  double _sprite_k = 0;
  std::map<std::tuple<int, int, int, int, QRgb>, Sprite> _sprites;
  std::vector<const Sprite*> _sprite_of;
  struct Placed {
    QRect device;
    int index;
    const Sprite* sprite;  // none for a band
  };
  std::vector<Placed> _placed;
  // Where each particle's point lands on the window under `_spot_t` (valid while sized as the set).
  std::vector<QPoint> _spot;
  QTransform _spot_t;
  // Which particles stood where the twin's did before a paired step (scratch of step_pair).
  std::vector<bool> _shared;
  QPointer<kit::CanvasView> _view;
  // For each band of PLACE_ROWS device rows, the placed particles that touch it, in list order.
  static constexpr int PLACE_ROWS = 32;
  std::vector<std::vector<int>> _rows;
  // The layer's device rectangle under `_placed_t`, and each particle's place in `_placed` (or -1).
  QRect _placed_dev;
  std::vector<int> _slot;
  std::vector<bool> _drawn;
  std::vector<int> _todo;
  bool _placed_ok = false;
  QTransform _placed_t;
};

}  // namespace yc
