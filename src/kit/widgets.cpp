/*
 * Draws the kit's basic widgets and fits their sizes to their content or parent. Labels paint
 * plain text themselves, with a shadow and an alpha, and leave the rest to QLabel; buttons are
 * drawn by the style, scaled while squeezed. A bar is two widgets: the track passes each resize to
 * its fills, and a fill works out its width from the track's size and its own fraction. The
 * setters for alpha, squeeze and fraction do nothing when the value is unchanged, so an animation
 * can call them at every step.
 */
#include "kit/widgets.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace yc::kit {

KitStyle::KitStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int KitStyle::styleHint(StyleHint hint, const QStyleOption* opt, const QWidget* w, QStyleHintReturn* ret) const {
  // A left click on a slider's groove jumps to that spot. The page-step buttons are emptied below
  // so that no button moves it by a page instead.
  if (hint == SH_Slider_AbsoluteSetButtons) return Qt::LeftButton;
  if (hint == SH_Slider_PageSetButtons) return Qt::NoButton;
  return QProxyStyle::styleHint(hint, opt, w, ret);
}

Label::Label(const QString& text, QWidget* parent) : QLabel(parent) {
  // Plain format shows any markup in the text as typed.
  setTextFormat(Qt::PlainText);
  setText(text);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // An explicit minimum overrides the one from the text, so a layout may make the label narrower
  // than its words.
  setMinimumWidth(1);
}

QString Label::color_key() const { return property("ck").toString(); }

// The label's own sheet is cleared first, since it would outrank the colour chosen through the
// key. Sheet rules that test a property are matched again only on polishing, hence the restyle.
void Label::set_color_key(const QString& key) {
  _fixed = QColor();
  setStyleSheet(QString());
  setProperty("ck", key);
  _restyle();
}

void Label::set_fixed_color(const QColor& c) {
  _fixed = c;
  // name() gives red, green and blue only, so the colour's alpha is not carried over.
  setStyleSheet(QStringLiteral("color: %1;").arg(c.name()));
}

QColor Label::text_color() const {
  // Colours from a style sheet reach the palette only on polishing, so a label not yet shown must
  // be polished before its colour is read.
  const_cast<Label*>(this)->ensurePolished();
  return palette().color(foregroundRole());
}

void Label::set_alpha(qreal a) {
  a = std::clamp(a, 0.0, 1.0);
  if (a == _alpha) return;
  _alpha = a;
  update();
}

void Label::set_wrap(bool on) {
  setWordWrap(on);
  // Wrapped text changes height with width, so the fixed height is given up while wrapping is on.
  setSizePolicy(QSizePolicy::Preferred, on ? QSizePolicy::Preferred : QSizePolicy::Fixed);
}

int Label::heightForWidth(int w) const {
  // Empty text goes straight to QLabel and leaves the kept heights as they are.
  if (text().isEmpty()) return QLabel::heightForWidth(w);
  HeightKey key{text(),
                font(),
                contentsMargins(),
                minimumSize(),
                margin(),
                indent(),
                frameWidth(),
                int(alignment()),
                int(textFormat()),
                wordWrap(),
                layoutDirection() == Qt::RightToLeft};
  if (!(key == _height_key)) {
    _height_key = std::move(key);
    _heights_kept = 0;
  }
  for (int i = 0; i < _heights_kept; ++i)
    if (_heights[size_t(i)].first == w) return _heights[size_t(i)].second;
  const int h = QLabel::heightForWidth(w);
  _heights[size_t(_heights_next)] = {w, h};
  _heights_next = (_heights_next + 1) % int(_heights.size());
  _heights_kept = std::min(_heights_kept + 1, int(_heights.size()));
  return h;
}

void Label::_restyle() {
  // A label not yet polished needs nothing here: its first polish will read the property as it
  // then stands.
  if (!testAttribute(Qt::WA_WState_Polished)) return;
  style()->unpolish(this);
  style()->polish(this);
  update();
}

void Label::paintEvent(QPaintEvent* e) {
  if (_alpha <= 0.0) return;
  // Only plain text is painted here. Rich text goes to QLabel, where neither the shadow nor a
  // partial alpha applies; an alpha of zero hides both kinds.
  const bool plain = textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text()));
  if (!plain || text().isEmpty()) {
    QLabel::paintEvent(e);
    return;
  }
  QPainter p(this);
  // Rendered through a scaled painter, a label whose part at a list's edge is thinner than a
  // device pixel may be handed no clip at all; its text keeps to its part.
  p.setClipRegion(e->region());
  p.setOpacity(_alpha);
  p.setFont(font());
  QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  int flags = int(alignment());
  if (wordWrap()) flags |= Qt::TextWordWrap;
  // The shadow is black at 89/255, about 35 percent, one pixel down. It is drawn first so the text
  // lies over it.
  p.setPen(QColor(0, 0, 0, 89));
  p.drawText(r.translated(0, 1), flags, text());
  // An enabled label uses the active colours even when its window is not the active one.
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
  p.drawText(r, flags, text());
}

// Without a focus policy, a click leaves the keyboard focus where it was.
Button::Button(const QString& text, QWidget* parent) : QPushButton(text, parent) { setFocusPolicy(Qt::NoFocus); }

void Button::set_squeeze(qreal s) {
  if (s == _squeeze) return;
  _squeeze = s;
  update();
}

void Button::paintEvent(QPaintEvent* e) {
  if (_squeeze == 1.0) {
    QPushButton::paintEvent(e);
    return;
  }
  QStylePainter p(this);
  QPointF c = QRectF(rect()).center();
  // Scaling about the centre keeps the button in place: 200 by 50 at 0.95 draws as 190 by 47.5,
  // with its left edge at 5. The widget's geometry, and so its layout and hit area, stays the
  // same.
  p.translate(c);
  p.scale(_squeeze, _squeeze);
  p.translate(-c);
  QStyleOptionButton opt;
  initStyleOption(&opt);
  p.drawControl(QStyle::CE_PushButton, opt);
}

Fill::Fill(const QColor& fill, qreal radius, QWidget* parent) : QFrame(parent), _fill(fill), _radius(radius) {}

void Fill::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(_fill);
  p.drawRoundedRect(QRectF(rect()), _radius, _radius);
}

Divider::Divider(const QColor& c, QWidget* parent) : QWidget(parent), _color(c) {
  setFixedHeight(4);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Divider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // A pen of width zero is cosmetic: the line stays one device pixel thick at any scale.
  p.setPen(QPen(_color, 0));
  const qreal y = height() / 2.0;
  p.drawLine(QPointF(0, y), QPointF(width(), y));
}

BarFill::BarFill(double frac, const QColor& c, QWidget* bar)
    : QWidget(bar), _frac(std::clamp(frac, 0.0, 1.0)), _color(c) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  fit();
}

void BarFill::set_fraction(double frac) {
  frac = std::clamp(frac, 0.0, 1.0);
  if (frac == _frac) return;
  _frac = frac;
  fit();
}

// Rounds to the nearest pixel: a track 150 wide at 0.333 gives 49.95, so 50. The fill always
// starts at the track's left end.
void BarFill::fit() {
  if (!parentWidget()) return;
  const QSize s = parentWidget()->size();
  setGeometry(0, 0, int(std::lround(s.width() * _frac)), s.height());
}

void BarFill::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Clipped to the track's rounded ends so the fill never pokes past them.
  auto* bar = qobject_cast<BarValue*>(parentWidget());
  const int r = bar ? bar->radius() : 0;
  if (r > 0) {
    QPainterPath track;
    // The track's rectangle can be used as it is because the fill sits at (0, 0) in its parent, so
    // both share coordinates. A fill 4 wide in a track of radius 10 is thus cut by the left curve.
    track.addRoundedRect(QRectF(parentWidget()->rect()), r, r);
    p.setClipPath(track);
  }
  p.fillRect(rect(), _color);
}

// The radius is half the height in whole pixels, so 9 gives 4; zero means square ends.
BarValue::BarValue(int h, bool rounded, QWidget* parent) : QWidget(parent), _radius(rounded ? h / 2 : 0) {
  setFixedHeight(h);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Gives the first direct fill, or null when the bar has none.
BarFill* BarValue::fill() const { return findChild<BarFill*>(QString(), Qt::FindDirectChildrenOnly); }

void BarValue::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 89));
  p.drawRoundedRect(QRectF(rect()), _radius, _radius);
}

// Child widgets do not follow their parent's size by themselves, so each fill is refitted here.
void BarValue::resizeEvent(QResizeEvent*) {
  for (auto* f : findChildren<BarFill*>(QString(), Qt::FindDirectChildrenOnly)) f->fit();
}

}  // namespace yc::kit
