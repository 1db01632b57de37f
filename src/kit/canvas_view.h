#pragma once
// The game's window: a portrait canvas 1080 canvas pixels wide, whose height follows the
// window's aspect, shown uniformly scaled by k = window width / 1080. The widget tree lives in
// a proxy at canvas size; passive animated layers are scene items above or below it; modal
// layers go in a second proxy shown only while one of them stands.
#include <QElapsedTimer>
#include <QGraphicsObject>
#include <QGraphicsView>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

class QAbstractScrollArea;
class QGraphicsProxyWidget;

namespace yc {
class Platform;
}

namespace yc::kit {

// A full-window layer whose moving parts the view paints itself, straight onto the window over
// its cached picture of everything that stands still: the weather's particles. Its item paints
// only what stands still while the view builds that picture (`CanvasView::still_pass`).
class MovingLayer {
 public:
  virtual ~MovingLayer() = default;
  // Whether it has moving parts to draw at all (the back layer of rain and snow has none).
  virtual bool has_moving() const = 0;
  // Counts the changes of its still part (its tint and edge change only with the weather and size).
  virtual int still_revision() const = 0;
  // What of it stands still (its tint and darkened edge), over `clip` in device pixels.
  virtual void paint_still(QPainter& p, const QRect& clip, const QTransform& to_device) const = 0;
  // Its moving parts that touch `clip` (device pixels); `to_device` maps its coordinates to the window's.
  virtual void paint_moving(QPainter& p, const QRect& clip, const QTransform& to_device) = 0;
  // The rows of the window (device pixels) over which its still part changes across only, never
  // down: there a dragged list's picture may slide without being painted again.
  virtual QRect flat_rows(const QTransform& to_device) const = 0;
};

// Safe-area insets in canvas pixels.
struct Insets {
  double top = 0, bottom = 0;
  bool operator==(const Insets&) const = default;
};

class CanvasView : public QGraphicsView {
  Q_OBJECT

 public:
  static constexpr int CANVAS_W = 1080;
  // The least height of the canvas: a window wider than 3:4 shows a 1080 x 1440 canvas centred,
  // scaled to the window's height, with margins in the background colour at the sides.
  static constexpr int CANVAS_MIN_H = 1440;
  // Room kept on a desktop screen for the window's title bar and frame.
  static constexpr int WINDOW_FRAME_ALLOWANCE = 48;
  // Stacking of the scene, bottom first.
  enum Layer : int {
    Z_ENV_BACK = 10,
    Z_CONTENT = 20,
    Z_ENV_FRONT = 30,
    Z_TOAST = 40,
    Z_MODAL = 50,
    Z_FX = 60,
    // The one layer that covers everything, effects included (the play-time block).
    Z_TOP = 70,
  };

  explicit CanvasView(QWidget* parent = nullptr);
  ~CanvasView() override;

  // The canvas-sized widget tree (translucent; the background is drawn beneath it).
  QWidget* root() const { return _root; }
  // The canvas-sized host of modal and other interactive layers above the front weather layer.
  QWidget* modal_root() const { return _modal_root; }
  // The canvas-sized host of a layer over everything, passive effects and the toast line
  // included; shown only while one of its children stands.
  QWidget* top_root() const { return _top_root; }
  QGraphicsProxyWidget* content_proxy() const { return _content; }
  QGraphicsProxyWidget* modal_proxy() const { return _modal; }
  QGraphicsProxyWidget* top_proxy() const { return _top; }

  QSizeF canvas_size() const { return _canvas; }
  // The canvas a window of that size shows, and the scale it is shown at.
  static QSizeF canvas_for(QSize window, double* k = nullptr);
  // The size a desktop window opens at on a screen with that free area: portrait 9:16, at most
  // 540 x 960, within the free height less the frame.
  static QSize open_size(QSize available);
  double scale_k() const { return _k; }
  QPointF canvas_to_window(QPointF p) const;
  QPointF window_to_canvas(QPointF p) const;
  // A widget's rectangle on the canvas (left, top, width, height in canvas pixels).
  static QRectF canvas_rect(const QWidget* w);
  static QPointF canvas_pos(const QWidget* w, QPointF local = {});
  // The display's safe area as canvas insets: on a phone its top, and what lies below it, scaled
  // by canvas width / window width; nothing elsewhere; an inset under one pixel counts as none.
  static Insets display_insets(const Platform& platform);
  // The topmost widget that takes pointer input at a canvas point (modal layers first).
  QWidget* widget_at(QPointF canvas) const;

  // Puts a passive item into the scene at a layer.
  void add_layer(QGraphicsItem* item, int z);
  // Puts a passive item just above the content and below the front weather layer, hidden: a
  // widget hands a small moving part of its picture to it (so the motion never refreshes the
  // content's cached picture) and shows it once placed, repainting itself without that part.
  void add_above_content(QGraphicsItem* item);
  // The live passive effect items with that object name (every one when the name is empty).
  QList<QGraphicsObject*> fx_items(const QString& name = {}) const;

  void set_background(const QColor& c);
  // The whole window as the player sees it now.
  QImage capture();
  bool save_png(const QString& path);

  // One frame: sends `frame` with the time since the last, then asks to repaint what moved. The
  // frame timer calls it; tests and benchmarks step it.
  void advance_frame(double dt);
  // While anyone holds it, the frame timer ticks every 16 ms and sends `frame`.
  void hold_frames(QObject* who);
  void release_frames(QObject* who);
  bool frames_running() const { return _frame.isActive(); }
  // Seconds of the frames' clock per second of the wall clock, for every view: 1 in the game.
  // A test runs the fights and effects faster where nothing it checks depends on wall time.
  static void set_clock_rate(double rate) { _clock_rate = rate; }
  // The property a widget sets when it paints a background that changes down the window (a
  // dragged list over it is painted afresh each frame).
  static constexpr const char* VARIED_BACKDROP = "yc_varied_backdrop";
  // A list is being dragged. Given the list, while the weather is composed the view slides the
  // rows of the still picture that the list carries instead of painting them again, and draws
  // only the rows the list brings in; a band of the picture outside the list is painted afresh
  // each frame of the drag, in turn down the window, so that a change there shows during the
  // drag, and the whole picture when the drag ends, so that a change inside the list shows.
  void set_scrolling(bool on, QAbstractScrollArea* area = nullptr);
  bool scrolling() const { return _scrolling; }

  // The view whose widget tree holds `w`, or none.
  static CanvasView* of(const QWidget* w);

  // The weather layers behind and in front of the content. While nothing stands above the front
  // layer (no toast, modal or passive effect), the view keeps a picture of the still scene and
  // paints a frame as that picture with the layers' moving parts over it.
  void set_moving_layers(QGraphicsItem* back, MovingLayer* back_layer, QGraphicsItem* front, MovingLayer* front_layer);
  // A moving part changed this device rectangle of the window; repainted with the frame.
  void mark_moving(const QRect& device);
  // An item put just above the content (`add_above_content`) changed its picture: on the game's
  // canvas it is repainted with the frame over the still picture, without touching that picture;
  // elsewhere it is updated as any item.
  static void repaint_moving(QGraphicsItem* item);
  // Which picture the items are being painted for: `None` in an ordinary paint, `Above` while the
  // view paints the still scene above the back layer's moving parts: then a moving layer paints
  // only its still part, and the back layer, the items just above the content and those above
  // the front layer nothing (the view draws those over each frame itself).
  enum class StillPass { None, Above };
  static StillPass still_pass() { return _still_pass; }
  // True while frames are painted from the still picture.
  bool composing() const;
  // Device area asked to be repainted since the last call (tests and measurements).
  int64_t take_painted_area() { return std::exchange(_painted_area, 0); }

 Q_SIGNALS:
  void frame(double dt);
  // A list began or stopped being dragged.
  void scrolling_changed(bool on);
  void canvas_resized(QSizeF size);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void drawBackground(QPainter* p, const QRectF& rect) override;
  void paintEvent(QPaintEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  void _fit();
  void _on_scene_changed(const QList<QRectF>& rects);
  void _tick();
  void _update_modal();
  void _flush_moving();
  void _refresh_still();
  // Keeps the pictures while a dragged list slides; hands back the part of its area to lay again.
  QRegion _slide_scrolled(QImage& into, bool allowed);
  void _paint_list(const QRegion& where);
  void _lay_list(QImage& into, const QRegion& where);
  // The device pixels the dragged list's rows cover whole, or an empty rectangle when its rows
  // may not slide (something stands over them or paints a changing background behind them).
  QRect _port_rect() const;
  // The dragged list's whole rectangle on the window (its bar included), in device pixels.
  QRect _area_rect() const;
  // The band of the window the next slide paints afresh.
  QRect _next_band() const;
  // The still picture over `r` (at most a band of rows), from the ring where it stands.
  void _draw_still(QPainter& p, const QRect& r, const QImage& still) const;
  // What the bands of a composed frame share: the layers' transforms to the window, and the items
  // just above the content and those above the front layer, bottom first.
  struct Frame {
    QTransform view, back, front;
    QList<QGraphicsItem*> between, tops;
  };
  void _compose(QPainter& p, const QRect& r, const Frame& f);
  void _frame_items(Frame& f) const;

  QWidget* _root = nullptr;
  QWidget* _modal_root = nullptr;
  QWidget* _top_root = nullptr;
  QGraphicsProxyWidget* _content = nullptr;
  QGraphicsProxyWidget* _modal = nullptr;
  QGraphicsProxyWidget* _top = nullptr;
  QSizeF _canvas{CANVAS_W, 1920};
  double _k = 1.0;
  QTimer _frame;
  QElapsedTimer _clock;
  QSet<QObject*> _holders;
  bool _scrolling = false;
  bool _in_frame = false;
  // The list being dragged, its position when the still picture was last refreshed (-1: none),
  // and the slides since the drag began (which band of the picture is painted afresh next).
  QPointer<QAbstractScrollArea> _scroll_area;
  int _scroll_from = -1;
  int _slid_frames = 0;
  bool _sliding = false;
  // The content alone over the dragged list's area, and where that area lies on the window.
  QImage _list;
  QPoint _list_at;
  // Where the list's scroll bar handle stood on the window when its picture was last painted.
  QRect _handle;
  // While a list slides, the still picture's rows that slide with it (the flat rows of its port)
  // stand in a ring of rows whose first row moves instead of its pixels.
  struct RowRing {
    QImage img;
    // The window's rows it stands for, and the row of `img` that holds the first of them.
    QRect rows;
    int top = 0;
    bool on() const { return !img.isNull(); }
    // Each part of `r` within it as the rectangle of the window and the row of `img` holding its top.
    template <class F>
    void parts(const QRect& r, F&& f) const {
      const QRect in = r & rows;
      for (int y = in.top(); y <= in.bottom();) {
        const int at = (y - rows.top() + top) % rows.height();
        const int n = std::min(in.bottom() + 1 - y, rows.height() - at);
        f(QRect(in.left(), y, in.width(), n), at);
        y += n;
      }
    }
    // Its pixels move down by dy (up when negative).
    void slide(int dy) { top = ((top - dy) % rows.height() + rows.height()) % rows.height(); }
  } _ring;
  QMetaObject::Connection _scroll_moved;

  QGraphicsItem* _back_item = nullptr;
  QGraphicsItem* _front_item = nullptr;
  MovingLayer* _back_layer = nullptr;
  MovingLayer* _front_layer = nullptr;
  // The still scene. `_below`: the background and the back layer's still part, made again only when
  // those change (`_below_key`). With the back layer moving, `_above` holds the rest of the scene
  // over a clear ground; without, `_whole` holds the whole still scene. `_stale`: where the scene
  // changed since.
  QImage _below;
  QImage _above;
  QImage _whole;
  struct BelowKey {
    QSize size;
    QRgb bg = 0;
    int revision = -1;
    bool operator==(const BelowKey&) const = default;
  } _below_key;
  bool _two_pictures = false;
  bool _was_composing = false;
  QRegion _stale;
  std::vector<QRect> _moving;
  int64_t _painted_area = 0;
  static inline StillPass _still_pass = StillPass::None;
  static inline double _clock_rate = 1.0;
};

}  // namespace yc::kit
