/*
 * Helpers for checking the interface from its live widget tree: they send finger input, collect
 * widgets, find which one a point would reach and record layout problems. All positions are in
 * canvas coordinates, obtained through rect_of(). hit_tree() gathers the roots to search,
 * _top_hit() picks the uppermost widget at a point, and _scan_hits() compares that with each
 * button's centre. _scan_bounds() works from widget rectangles alone and needs no hit test.
 */
#include "selfcheck/screens/harness.h"

#include <QAbstractButton>
#include <QGraphicsProxyWidget>
#include <QLabel>
#include <QRegion>
#include <QScrollArea>
#include <QStringList>
#include <QTextDocument>

#include "kit/canvas_view.h"
#include "kit/finger.h"
#include "shell/root_view.h"
#include "util/log.h"

namespace yc::selfcheck::screens {
namespace {

bool takes_taps(const QWidget* w) { return !w->testAttribute(Qt::WA_TransparentForMouseEvents); }

// A widget's rectangle holds the point, and so does its mask when it has one (as the toolkit
// finds the widget under a point).
bool holds(const QWidget* w, QPointF p) {
  const QRectF r = rect_of(w);
  if (!r.contains(p)) return false;
  // The mask is in the widget's own coordinates, so the point is shifted by the rectangle's corner
  // first. An empty region means that no mask is set, and the rectangle alone decides.
  const QRegion mask = w->mask();
  return mask.isEmpty() || mask.contains((p - r.topLeft()).toPoint());
}

// Depth first, with a parent ahead of its children; the search goes on below a button, so nested
// ones are found too.
void walk_buttons(const QObject* node, std::vector<QAbstractButton*>& out) {
  for (QObject* c : node->children()) {
    if (auto* b = qobject_cast<QAbstractButton*>(c)) out.push_back(b);
    walk_buttons(c, out);
  }
}

}  // namespace

// The modal root is added last, and only while its proxy is visible. _top_hit() relies on this
// order to let a modal win over the page below it.
HitTree hit_tree(const kit::CanvasView* view) {
  HitTree t;
  if (!view) return t;
  t.roots.push_back(view->root());
  if (view->modal_proxy() && view->modal_proxy()->isVisible()) t.roots.push_back(view->modal_root());
  t.screen = QRectF(QPointF(0, 0), view->canvas_size());
  return t;
}

TouchPush _touch_ev(kit::CanvasView* view, QPointF pos, int finger, bool pressed) {
  kit::Finger f(view, finger);
  if (pressed) {
    f.press(pos);
  } else {
    f.release(pos);
  }
  return {finger, pos, pressed};
}

void _drag_ev(kit::CanvasView* view, QPointF pos, QPointF /*rel*/) { kit::Finger(view).move(pos); }

// Presses at the centre of the button's rectangle, as a finger would, instead of calling the
// button itself; whatever covers that point can therefore take the click.
void _click_button(kit::CanvasView* view, const QWidget* button) {
  if (!button) return;
  kit::Finger(view).click(rect_of(button).center());
}

std::vector<QAbstractButton*> _collect_buttons(const QObject* node) {
  std::vector<QAbstractButton*> out;
  if (node) walk_buttons(node, out);
  return out;
}

void _collect_controls(const QObject* node, std::vector<QWidget*>& out) {
  if (!node) return;
  for (QObject* c : node->children()) {
    if (c->isWidgetType()) out.push_back(static_cast<QWidget*>(c));
    _collect_controls(c, out);
  }
}

QRectF rect_of(const QWidget* w) { return kit::CanvasView::canvas_rect(w); }

// Tests the hidden state of the widget and each parent up to its window, so a widget inside a
// hidden panel counts as not shown. The window itself is tested before the loop stops.
bool shown(const QWidget* w) {
  for (const QWidget* p = w; p; p = p->parentWidget()) {
    if (p->isHidden()) return false;
    if (p->isWindow()) break;
  }
  return true;
}

// Collects in drawing order, since Qt keeps siblings from bottom to top and a child lies above its
// parent. A widget that lets taps through is left out, but its children are still searched. `node`
// itself is not tested.
void _collect_hits(const QObject* node, QPointF p, std::vector<QWidget*>& out) {
  if (!node) return;
  for (QObject* c : node->children()) {
    if (!c->isWidgetType()) continue;
    auto* w = static_cast<QWidget*>(c);
    if (w->isHidden()) continue;  // nothing below a hidden control is shown
    if (takes_taps(w) && holds(w, p)) out.push_back(w);
    _collect_hits(w, p, out);
  }
}

// The last hit is the uppermost one, following the order in which _collect_hits() fills the list.
QWidget* _top_hit(const QWidget* root, QPointF p) {
  std::vector<QWidget*> hits;
  _collect_hits(root, p, hits);
  return hits.empty() ? nullptr : hits.back();
}

QWidget* _top_hit(const HitTree& tree, QPointF p) {
  QWidget* top = nullptr;
  for (const QWidget* r : tree.roots)
    if (QWidget* h = _top_hit(r, p)) top = h;
  // A later root overrides an earlier one, but a root with no hit at the point leaves the earlier
  // result standing.
  return top;
}

bool _in_parent_chain(const QObject* start, const QObject* target) {
  for (const QObject* o = start; o; o = o->parent())
    if (o == target) return true;
  return false;
}

bool _has_scroll_ancestor(const QWidget* w) {
  for (const QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
    if (qobject_cast<const QScrollArea*>(p)) return true;
  return false;
}

// The point must lie within every scroll area around the button, not just the nearest. The limits
// are 2 outside at the left and top and 8 inside at the right and bottom: an area from 0,0 to
// 300,200 accepts x from -2 to 292 and y from -2 to 192.
bool _in_scroll_clip(const QWidget* button, QPointF p) {
  for (const QWidget* a = button ? button->parentWidget() : nullptr; a; a = a->parentWidget()) {
    if (!qobject_cast<const QScrollArea*>(a)) continue;
    const QRectF r = rect_of(a);
    const bool in = r.top() - 2 <= p.y() && p.y() <= r.bottom() - 8 && r.left() - 2 <= p.x() && p.x() <= r.right() - 8;
    if (!in) return false;
  }
  return true;
}

QWidget* _first_card(const QWidget* container) {
  if (!container) return nullptr;
  for (QObject* c : container->children())
    if (c->isWidgetType() && c->property("tap_cb").toBool()) return static_cast<QWidget*>(c);
  return nullptr;
}

QString rect_text(const QRectF& r) {
  return QStringLiteral("QRectF(%1,%2 %3x%4)").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

QString size_text(const QSizeF& s) { return QStringLiteral("QSizeF(%1, %2)").arg(s.width()).arg(s.height()); }

// Unnamed widgets appear by class name, so a path may read "panel/QWidget/ok". It starts at the
// window and ends at the widget.
QString node_path(const QWidget* w) {
  QStringList parts;
  for (const QWidget* p = w; p; p = p->parentWidget()) {
    parts.prepend(p->objectName().isEmpty() ? QString::fromUtf8(p->metaObject()->className()) : p->objectName());
    if (p->isWindow()) break;
  }
  return parts.join(QLatin1Char('/'));
}

// Reports each enabled, shown button whose centre would not reach it. Buttons with a side of 1 or
// less, those centred off the canvas and those scrolled out of their area are passed over, as they
// are not expected to take a tap there. With `warn_only` the finding goes to the log and `out` is
// left unchanged.
void _scan_hits(const HitTree& tree, const QString& tag, Findings& out, bool warn_only) {
  for (const QWidget* root : tree.roots) {
    for (QAbstractButton* b : _collect_buttons(root)) {
      if (!shown(b) || !b->isEnabled()) continue;
      if (b->width() <= 1 || b->height() <= 1) continue;
      const QRectF r = rect_of(b);
      const QPointF c = r.center();
      if (!tree.screen.contains(c)) continue;
      if (!_in_scroll_clip(b, c)) continue;
      QWidget* top = _top_hit(tree, c);
      // A hit on the button or on something inside it counts as reaching it; no hit at all is
      // reported as well.
      if (top && _in_parent_chain(top, b)) continue;
      const QString msg = QStringLiteral("输入：%1 的按钮「%2」rect=%3 被 %4 rect=%5 挡住")
                              .arg(tag, b->text(), rect_text(r), top ? node_path(top) : QStringLiteral("空"),
                                   rect_text(top ? rect_of(top) : QRectF()));
      if (warn_only) {
        util::report_line("[VERIFY-WARN] " + msg.toStdString());
      } else {
        out.push_back(msg.toStdString());
      }
    }
  }
}

// An edge exactly at the slack still passes: with a width of 1080 and a slack of 2, a right edge
// of 1082 is inside and 1083 is out.
bool off_screen(const QRectF& r, QSizeF screen, double slack) {
  return r.left() < -slack || r.top() < -slack || r.right() > screen.width() + slack ||
         r.bottom() > screen.height() + slack;
}

void _scan_bounds(const QWidget* host, QSizeF screen, Findings& out) {
  std::vector<QWidget*> all;
  _collect_controls(host, all);
  for (const QWidget* w : all) {
    // Content of a scroll area may extend past the screen by design of scrolling, so it is not
    // measured.
    if (!shown(w) || w->property(RootView::COLOUR_RECT).toBool() || _has_scroll_ancestor(w)) continue;
    if (w->width() < 4 || w->height() < 4) continue;
    const QRectF r = rect_of(w);
    if (off_screen(r, screen, 2))
      out.push_back(QStringLiteral("弹窗：%1 rect=%2 越出屏幕 %3")
                        .arg(node_path(w), rect_text(r), size_text(screen))
                        .toStdString());
  }
}

QString first_chars(const QString& text, int n) {
  // Counting code points instead of UTF-16 units keeps a character outside the basic plane from
  // being cut in half; a text shorter than `n` comes back whole.
  const QList<uint> cps = text.toUcs4();
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), std::min<qsizetype>(n, cps.size()));
}

std::vector<QLabel*> narrow_labels(const QWidget* node) {
  std::vector<QWidget*> all;
  _collect_controls(node, all);
  std::vector<QLabel*> out;
  for (QWidget* w : all) {
    auto* l = qobject_cast<QLabel*>(w);
    if (!l || !shown(l) || !l->wordWrap()) continue;
    const Qt::TextFormat f = l->textFormat();
    // Rich text is skipped because text() includes its markup, which would inflate the count
    // below.
    if (f == Qt::RichText || (f == Qt::AutoText && Qt::mightBeRichText(l->text()))) continue;
    // Twelve characters in a width of 199 are listed; eleven characters, or a width of 200, are
    // not.
    if (l->text().toUcs4().size() >= 12 && l->width() < 200) out.push_back(l);
  }
  return out;
}

}  // namespace yc::selfcheck::screens
