#pragma once
// The interface kit: the only place that knows colours, fonts and style. Screens build their
// views from its builders, ask it for colours by palette key, make list cards tappable through
// it and play its short effects. One instance lives for the process.
#include <QFont>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>

#include "util/text.h"

class QAbstractButton;
class QFrame;
class QGraphicsObject;
class QScrollArea;
class QWidget;

namespace yc {

class Platform;
class SoundPort;

namespace kit {
class BarValue;
class Button;
class CanvasView;
class FxItem;
class FxText;
class Label;
class TapFilter;
}  // namespace kit

// One colour theme; colours are six-digit hexadecimal RGB texts without "#".
struct ThemePalette {
  std::string id, name, icon;
  std::string bg, surface, primary, secondary, accent, text, text_dim, border, error, success, gold;
  // The colour of a palette key, or null for a key the palette does not hold.
  const std::string* get(std::string_view key) const;
};

// The four themes in the order the settings screen lists them.
const std::vector<ThemePalette>& THEME_DEFS();
inline constexpr const char* PALETTE_KEYS[] = {"bg",       "surface", "primary", "secondary", "accent", "text",
                                               "text_dim", "border",  "error",   "success",   "gold"};
inline constexpr const char* FALLBACK_COLOR = "e8e0d0";
inline constexpr double FONT_SCALE = 1.4;
inline constexpr double FONT_SCALE_MID = 1.25;
inline constexpr double FONT_SCALE_BIG = 1.1;
// Largest distance (exclusive) between press and release that still counts as a tap.
inline constexpr double TAP_SLOP = 26.0;
// How far a press over a list travels before it becomes a drag of the list.
inline constexpr double DRAG_START = 12.0;

// The gesture the tap handling is following, readable by the self-check.
struct DragState {
  QPointer<QScrollArea> sc;  // the list being dragged, or none
  QPointF from;              // press point, canvas pixels
  bool moved = false;        // this drag has scrolled
  QString src;               // "touch", "mouse" or "" when no press is under way
  double dx = 0, dy = 0;     // summed motion past the drag threshold
  bool widget = false;       // the press began on a slider, scroll bar or text field
};

class Ui : public QObject {
  Q_OBJECT

 public:
  // The command line decides the effect-duration scale ("--verify" or "--probe" turn effects off).
  explicit Ui(const QStringList& args = {});
  ~Ui() override;

  // ---- look ----
  const ThemePalette& colors() const;
  const std::string& current() const { return _current; }
  // The colour of a palette key in the current theme; "e8e0d0" for a key the palette lacks.
  QColor c(std::string_view key) const;
  QString name_of(std::string_view id) const;
  // The on-screen font size for a nominal size (stepwise: ×1.4 up to 32, ×1.25 up to 60, ×1.1).
  static int fs(int size);
  const QFont& font_reg() const { return _font_reg; }
  const QFont& font_med() const { return _font_med; }
  QFont font(int size, bool bold = false) const;
  // The style sheet of a theme id that THEME_DEFS holds (empty for any other).
  QString build_theme(std::string_view id) const;
  // Switches the theme and restyles every attached tree at once; an unknown id changes nothing.
  void apply_theme(std::string_view id);
  // Trees that take the theme (a view's widget tree and modal layer).
  void attach(QWidget* root);
  void attach(kit::CanvasView* view);

  // ---- builders; every size is nominal and passes through fs ----
  kit::Label* label(const QString& text, int size = 24, std::string_view color_key = "text", bool bold = false,
                    Qt::Alignment align = Qt::AlignLeft);
  // A wrapping rich-text label, for prose with inline colour (never for player-entered text).
  kit::Label* rich(const QString& html, int size = 24, std::string_view color_key = "text");
  kit::Button* button(const QString& text, std::function<void()> callback, std::string_view kind = "ink",
                      int size = 24);
  QFrame* seal(const QString& text, int size = 44, std::string_view color_key = "accent",
               std::string_view bg_key = "accent");
  QFrame* panel();
  QFrame* card();
  QWidget* vbox(int spacing = 8);
  QWidget* hbox(int spacing = 8);
  QWidget* margin(int inner = 16);
  QScrollArea* scroll();
  QWidget* spacer(int px = 0, bool vertical = true);
  QWidget* divider();
  kit::BarValue* bar_value(double v, const QColor& colour, int h = 26, bool rounded = true);
  // Replaces a value bar's fill by one of the same form at the new value.
  void set_bar(kit::BarValue* bar, double v, const QColor& colour);
  // The stamp's glyph (its only child).
  static kit::Label* seal_glyph(QFrame* seal);

  // ---- effect scale and tap handling ----
  double dur_scale() const { return _dur_scale; }
  void set_dur_scale(double s) { _dur_scale = s; }
  // An effect duration in seconds scaled by dur_scale, never below 0.
  double fx(double d) const;
  bool dragging() const;
  const DragState& drag_state() const;
  // Makes a widget act as a button that tells a tap from a drag; calling again replaces the callback.
  void tap_card(QWidget* w, std::function<void()> callback);
  // Gives the press feedback to the root (if a button) and every button beneath it, once each.
  void wire_button_feedback(QWidget* root);
  void press_in(QAbstractButton* b);
  void press_out(QAbstractButton* b);

  // ---- short effects ----
  void page_in(QWidget* w);
  // Opacity a fade of this kit has given the widget (1 when none stands).
  static double opacity_of(const QWidget* w);
  QWidget* ink_loading(QWidget* parent, const QString& text = QStringLiteral("正在加载……"));
  void ink_finish(QWidget* layer);
  // A gained-item card: across the parent in the slot's row below `top`; or, given a `right` edge,
  // a compact card of one line's height at `top` that ends there, at most `max_width` wide.
  kit::FxItem* item_popup(QWidget* parent, const QString& item_name, int count, int slot = 0, bool sfx = true,
                          qreal top = 120, qreal right = -1, qreal max_width = 360);
  kit::FxItem* fullscreen_break(QWidget* parent, const QString& title, const QString& sub = {});
  void emote(QWidget* text_widget, std::string_view kind);
  // The same emotion on a floating effect text.
  void emote_fx(kit::FxText* text, std::string_view kind);
  void dissolve(QWidget* rich_view);
  // The visible-character counts a dissolve of n characters steps through.
  static std::vector<int> dissolve_steps(int n);
  QList<kit::Label*> env_lines(QWidget* parent, const QStringList& lines, double top, double step = 34.0,
                               bool dim = true);
  kit::FxText* float_text(QWidget* parent, const QString& text, QPointF point, const QColor& colour, int size = 40,
                          double rise = 70.0);

  // ---- neighbours ----
  void set_sound(SoundPort* s) { _sound = s; }
  void set_platform(Platform* p) { _platform = p; }
  // The healthy-gaming notice at the foot of the loading layer.
  void set_health_tip(const QString& t) { _health_tip = t; }
  const QString& health_tip() const { return _health_tip; }
  void play(std::string_view sfx) const;

 Q_SIGNALS:
  void theme_changed(const QString& id);

 private:
  friend class kit::TapFilter;
  kit::Label* _make_label(const QString& text, int size, std::string_view color_key, bool bold);
  int _ms(double seconds) const;

  std::string _current = "shuimo";
  QFont _font_reg, _font_med;
  double _dur_scale = 1.0;
  std::vector<QPointer<QWidget>> _roots;
  std::unique_ptr<kit::TapFilter> _tap;
  QObject* _leave_watch = nullptr;
  SoundPort* _sound = nullptr;
  Platform* _platform = nullptr;
  QString _health_tip;
};

namespace kit {
// Appends a widget to a container's layout (or parents it when the container has none).
void add(QWidget* container, QWidget* child, int stretch = 0);
// Sets a property the style sheet reads (a button's "kind", a label's colour key) and styles the
// widget again when the value changed; says whether it did.
bool restyle(QWidget* w, const char* property, const QString& value);
inline QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
// A text the player typed or a file carried, as it goes among other words into rich text (a
// toast, a log): isolated (util::isolate) and escaped, so it shows as the very characters typed.
inline QString player_html(std::string_view s) { return qs(util::isolate(s)).toHtmlEscaped(); }
}  // namespace kit

}  // namespace yc
