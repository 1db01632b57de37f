#pragma once
// What the screen checks share: synthetic input at canvas points, a hit test that finds the
// control a tap would reach, and collectors over the widget tree. Nothing here keeps state.
//
// Points and rectangles are in canvas pixels (CanvasView::canvas_rect). In messages a rectangle
// reads as Qt prints one, "QRectF(left,top widthxheight)", and a node as the object names (or
// class names, for an unnamed widget) from its window down to it, joined by "/". A widget with
// a mask holds a point only inside its mask, as the toolkit's own hit test has it.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <vector>

#include "selfcheck/selfcheck_modes.h"

class QAbstractButton;
class QLabel;

namespace yc::kit {
class CanvasView;
}

namespace yc::selfcheck::screens {

// The trees a hit test searches, bottom first (the content's tree, then the modal layer's while
// it is shown), and the visible rectangle of the canvas.
struct HitTree {
  std::vector<QWidget*> roots;
  QRectF screen;
};
HitTree hit_tree(const kit::CanvasView* view);

// One touch point of finger `finger` pressed or lifted at a canvas point; answers the point sent.
struct TouchPush {
  int finger = 0;
  QPointF pos;
  bool pressed = false;
};
TouchPush _touch_ev(kit::CanvasView* view, QPointF pos, int finger, bool pressed);
// Finger 0 moved to `pos` (having moved by `rel` since its last point).
void _drag_ev(kit::CanvasView* view, QPointF pos, QPointF rel);
// A left-button press and release at the button's centre; nothing without a button.
void _click_button(kit::CanvasView* view, const QWidget* button);

std::vector<QAbstractButton*> _collect_buttons(const QObject* node);
void _collect_controls(const QObject* node, std::vector<QWidget*>& out);
void _collect_hits(const QObject* node, QPointF p, std::vector<QWidget*>& out);
QWidget* _top_hit(const HitTree& tree, QPointF p);
QWidget* _top_hit(const QWidget* root, QPointF p);
bool _in_parent_chain(const QObject* start, const QObject* target);
bool _has_scroll_ancestor(const QWidget* w);
bool _in_scroll_clip(const QWidget* button, QPointF p);
QWidget* _first_card(const QWidget* container);
// Every shown, enabled button with its centre on screen and in sight must be what a tap at its
// centre reaches; a covered one is a finding (or, with `warn_only`, a "[VERIFY-WARN] " line).
void _scan_hits(const HitTree& tree, const QString& tag, Findings& out, bool warn_only = false);

// A widget's rectangle on the canvas.
QRectF rect_of(const QWidget* w);
// Every shown control below the host, 4 px or more each way, that is neither a colour rectangle
// nor inside a scroll area, must stay within 2 px of the screen; each that does not is a finding.
void _scan_bounds(const QWidget* host, QSizeF screen, Findings& out);
// Whether a rectangle reaches more than `slack` px past an edge of the screen.
bool off_screen(const QRectF& r, QSizeF screen, double slack);
// The shown plain labels below the node that wrap, hold 12 characters or more and are narrower
// than 200 px: they break after every character.
std::vector<QLabel*> narrow_labels(const QWidget* node);
// The first n characters of a text.
QString first_chars(const QString& text, int n);

// Whether the widget and every ancestor below its tree's root are not hidden.
bool shown(const QWidget* w);
QString rect_text(const QRectF& r);
// A size as Qt prints one, "QSizeF(width, height)".
QString size_text(const QSizeF& s);
QString node_path(const QWidget* w);

}  // namespace yc::selfcheck::screens
