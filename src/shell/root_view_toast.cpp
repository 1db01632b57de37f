/*
 * Shows one notice at a time on a centred pill, fading it in and out, with a waiting list behind
 * notices that must be seen. post() either starts a sequence at once through _show() or queues the
 * toast. advance() sets the opacity from the game clock and starts the next waiting toast, so it
 * has to be called repeatedly for anything to appear, fade or leave. paint() and pill_rect() share
 * _lay_out(), so both work from the same rectangle.
 */
#include "shell/root_view_toast.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>

#include "kit/canvas_view.h"
#include "kit/ui.h"
#include "util/clock.h"

namespace yc {
namespace {

// Lays the text out unbounded first, so short text keeps its natural width and the pill hugs it;
// only text wider than `width` is wrapped.
void layout_doc(QTextDocument& doc, const QString& text, const QFont& font, const QColor& colour, qreal width) {
  doc.setDefaultFont(font);
  doc.setDefaultStyleSheet(QStringLiteral("body{color:%1;}").arg(colour.name()));
  doc.setDocumentMargin(0);
  doc.setHtml(QStringLiteral("<body>") + text + QStringLiteral("</body>"));
  doc.setTextWidth(-1);
  if (doc.idealWidth() > width) doc.setTextWidth(width);
}

// Side and top-and-bottom padding of the text inside its pill.
constexpr qreal PAD_X = 28, PAD_Y = 8;

// Lays the text out to fit the lane: one line at the toast's size, else two smaller lines.
void fit_doc(QTextDocument& doc, Ui& kit, const QString& text, const QColor& colour, qreal width) {
  // 64 - 2 * 4 - 2 * 8 leaves 40 for the text at full padding; anything taller is laid out again
  // at size 17, and that second result is not measured here.
  const qreal room = ToastLine::HEIGHT - 2 * ToastLine::PILL_MARGIN - 2 * PAD_Y;
  static_assert(ToastLine::HEIGHT > 2 * ToastLine::PILL_MARGIN + 2 * PAD_Y);
  layout_doc(doc, text, kit.font(22), colour, width);
  if (doc.size().height() <= room) return;
  layout_doc(doc, text, kit.font(17), colour, width);
}
}  // namespace

ToastLine::ToastLine(Ui& kit, QGraphicsItem* parent) : QGraphicsObject(parent), _kit(kit) {
  setObjectName(QStringLiteral("Toast"));
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptHoverEvents(false);
  hide();
}

QRectF ToastLine::boundingRect() const { return QRectF(0, 0, _width, HEIGHT); }

void ToastLine::set_width(qreal w) {
  if (w == _width) return;
  prepareGeometryChange();
  _width = w;
}

void ToastLine::set_right_reserve(qreal px) {
  // At most half the lane can be reserved, so a width of 1080 keeps at least 540 for the pill.
  px = std::clamp<qreal>(px, 0, _width / 2);
  if (px == _reserve) return;
  _reserve = px;
  update();
}

QRectF ToastLine::pill_rect() const {
  QTextDocument doc;
  return _lay_out(doc);
}

QRectF ToastLine::_lay_out(QTextDocument& doc) const {
  if (_text.isEmpty()) return {};
  const qreal span = _width - _reserve;
  // With a width of 1080 and no reserve the text may take 1080 - 40 - 56 = 984; max() keeps the
  // wrap width positive on a very narrow lane.
  fit_doc(doc, _kit, _text, _colour, std::max<qreal>(1, span - 40 - 2 * PAD_X));
  const QSizeF ts = doc.size();
  // Two smaller lines take the padding's room, so that the pill stays inside the lane.
  const qreal pad_y = std::clamp((HEIGHT - 2 * PILL_MARGIN - ts.height()) / 2, 2.0, PAD_Y);
  return {(span - ts.width()) / 2 - PAD_X, (HEIGHT - ts.height()) / 2 - pad_y, ts.width() + 2 * PAD_X,
          ts.height() + 2 * pad_y};
}

// With a hold of 3 s, 0.1 s in gives 0.5, 0.2 to 3.2 s gives 1, 3.4 s gives 0.5, and from about
// 3.6 s the answer is -1, which tells advance() that the sequence is over.
double ToastLine::opacity_at(double t, double hold) {
  if (t < 0) return 0;
  if (t < FADE_IN) return t / FADE_IN;
  if (t < FADE_IN + hold) return 1;
  const double out = t - FADE_IN - hold;
  if (out < FADE_OUT) return 1 - out / FADE_OUT;
  return -1;
}

void ToastLine::post(Toast t) {
  // A held notice already on the line or waiting is not queued again (a failing save repeats).
  if (t.held && ((_running && _text == t.text) ||
                 std::any_of(_queue.begin(), _queue.end(), [&t](const Toast& q) { return q.text == t.text; })))
    return;
  if (!(_running && _held) && _queue.empty()) {
    _show(std::move(t));
    return;
  }
  if (_queue.size() >= QUEUE_MAX) {
    auto drop = std::find_if(_queue.begin(), _queue.end(), [](const Toast& q) { return !q.held; });
    // When every waiting toast is held, an ordinary newcomer is discarded, while a held one pushes
    // out the oldest.
    if (drop == _queue.end() && !t.held) return;
    _queue.erase(drop == _queue.end() ? _queue.begin() : drop);
  }
  _queue.push_back(std::move(t));
}

void ToastLine::_show(Toast t) {
  _text = std::move(t.text);
  _colour = t.colour;
  _hold = t.hold_s;
  _held = t.held;
  if (!t.sfx.empty()) _kit.play(t.sfx);
  _start_ms = util::game_clock().mono_ms();
  _running = true;
  setOpacity(0);
  show();
  update();
}

void ToastLine::advance() {
  if (!_running) return;
  const double t = double(util::game_clock().mono_ms() - _start_ms) / 1000.0;
  const double a = opacity_at(t, _hold);
  if (a < 0) {
    if (!_queue.empty()) {
      // Moved out first, because pop_front() destroys the element.
      Toast next = std::move(_queue.front());
      _queue.pop_front();
      _show(std::move(next));
      return;
    }
    _running = false;
    _held = false;
    hide();
    setOpacity(1);
    return;
  }
  setOpacity(a);
}

void ToastLine::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  // Over the weather the view draws the line itself, after the still scene.
  if (kit::CanvasView::still_pass() != kit::CanvasView::StillPass::None) return;
  QTextDocument doc;
  const QRectF pill = _lay_out(doc);
  if (pill.isEmpty()) return;
  const QColor back = _kit.c("surface");
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(QPen(_colour, 2));
  p->setBrush(back);
  p->drawRoundedRect(pill, 14, 14);
  // Centred on the document's own height, not offset by PAD_Y, since _lay_out() may have reduced
  // the padding.
  p->translate(pill.left() + PAD_X, (HEIGHT - doc.size().height()) / 2);
  QAbstractTextDocumentLayout::PaintContext ctx;
  ctx.palette.setColor(QPalette::Text, _colour);
  doc.documentLayout()->draw(p, ctx);
}

}  // namespace yc
