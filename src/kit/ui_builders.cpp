// The widget builders of the kit: every screen is a tree of these.
#include <QBoxLayout>
#include <QScrollArea>
#include <QStyle>
#include <cmath>

#include "kit/ui.h"
#include "kit/widgets.h"

namespace yc {
namespace {

// The widget is returned without a parent, so the caller owns it until it is added to a container.
// Qt's default margins are cleared here so that nested boxes add no space of their own.
QWidget* box(QBoxLayout::Direction dir, int spacing, const char* kind) {
  auto* w = new QWidget;
  w->setProperty("yk", QString::fromLatin1(kind));
  auto* lay = new QBoxLayout(dir, w);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(spacing);
  return w;
}

// Setting an alignment with only a horizontal part would drop the vertical one, so AlignLeft
// becomes left and vertically centred, while AlignCenter or AlignTop passes unchanged.
Qt::Alignment with_vcenter(Qt::Alignment a) { return (a & Qt::AlignVertical_Mask) ? a : (a | Qt::AlignVCenter); }

}  // namespace

kit::Label* Ui::_make_label(const QString& text, int size, std::string_view color_key, bool bold) {
  auto* l = new kit::Label(text);
  l->setFont(font(size, bold));
  // A key the palette knows is stored as a key, so the style sheet can recolour the label on a
  // theme switch; an unknown key gets the fixed fallback colour.
  if (colors().get(color_key))
    l->set_color_key(kit::qs(color_key));
  else
    l->set_fixed_color(QColor(QStringLiteral("#") + QString::fromLatin1(FALLBACK_COLOR)));
  return l;
}

kit::Label* Ui::label(const QString& text, int size, std::string_view color_key, bool bold, Qt::Alignment align) {
  kit::Label* l = _make_label(text, size, color_key, bold);
  l->setAlignment(with_vcenter(align));
  return l;
}

kit::Label* Ui::rich(const QString& html, int size, std::string_view color_key) {
  kit::Label* l = _make_label(QString(), size, color_key, false);
  // The format is set while the label is still empty, so the text is taken as rich text without Qt
  // guessing at it.
  l->setTextFormat(Qt::RichText);
  l->setText(html);
  l->set_wrap(true);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return l;
}

kit::Button* Ui::button(const QString& text, std::function<void()> callback, std::string_view kind, int size) {
  auto* b = new kit::Button(text);
  b->setFont(font(size));
  b->setProperty("kind", kit::qs(kind));
  // The button is the connection's context, so the callback goes with it. An empty function is not
  // connected, because calling one throws.
  if (callback) QObject::connect(b, &QAbstractButton::clicked, b, [cb = std::move(callback)] { cb(); });
  return b;
}

QFrame* Ui::seal(const QString& text, int size, std::string_view color_key, std::string_view bg_key) {
  auto* s = new kit::Fill(c(bg_key), 10);
  s->setProperty("yk", QStringLiteral("seal"));
  auto* lay = new QVBoxLayout(s);
  lay->setContentsMargins(0, 0, 0, 0);
  kit::Label* glyph = label(text, size, color_key, true, Qt::AlignCenter);
  glyph->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // With the default keys both glyph and plate would be the accent colour and the glyph would
  // vanish, so an accent plate forces a dark glyph whatever color_key says.
  if (bg_key == "accent") glyph->set_fixed_color(QColor(0x1a, 0x1a, 0x1a));
  lay->addWidget(glyph);
  // A nominal 24 is 34 px on screen, times 1.6 is 54.4, so the stamp is at least 55 px square.
  const int side = int(std::ceil(fs(size) * 1.6));
  s->setMinimumSize(side, side);
  s->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return s;
}

kit::Label* Ui::seal_glyph(QFrame* seal) {
  // Looks at direct children only and gives null for a null stamp.
  return seal ? seal->findChild<kit::Label*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QFrame* Ui::panel() {
  auto* p = new QFrame;
  p->setProperty("yk", QStringLiteral("panel"));
  return p;
}

QFrame* Ui::card() {
  auto* p = new QFrame;
  p->setProperty("yk", QStringLiteral("card"));
  auto* lay = new QVBoxLayout(p);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  return p;
}

QWidget* Ui::vbox(int spacing) { return box(QBoxLayout::TopToBottom, spacing, "vbox"); }

QWidget* Ui::hbox(int spacing) { return box(QBoxLayout::LeftToRight, spacing, "hbox"); }

QWidget* Ui::margin(int inner) {
  QWidget* m = box(QBoxLayout::TopToBottom, 0, "margin");
  m->layout()->setContentsMargins(inner, inner, inner, inner);
  m->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  return m;
}

QScrollArea* Ui::scroll() {
  auto* s = new QScrollArea;
  s->setProperty("yk", QStringLiteral("scroll"));
  s->setFrameShape(QFrame::NoFrame);
  // The content takes the viewport's width, which is why no horizontal bar is needed.
  s->setWidgetResizable(true);
  s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  s->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  s->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  s->viewport()->setAutoFillBackground(false);
  return s;
}

QWidget* Ui::spacer(int px, bool vertical) {
  auto* w = new QWidget;
  w->setProperty("yk", QStringLiteral("spacer"));
  // A press on the gap goes to whatever lies beneath it.
  w->setAttribute(Qt::WA_TransparentForMouseEvents);
  if (vertical) {
    w->setFixedHeight(std::max(0, px));
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  } else {
    w->setFixedWidth(std::max(0, px));
    w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  }
  return w;
}

QWidget* Ui::divider() { return new kit::Divider(c("border")); }

kit::BarValue* Ui::bar_value(double v, const QColor& colour, int h, bool rounded) {
  auto* bar = new kit::BarValue(h, rounded);
  new kit::BarFill(v, colour, bar);
  return bar;
}

void Ui::set_bar(kit::BarValue* bar, double v, const QColor& colour) {
  if (!bar) return;
  // Bars redrawn every frame keep their fill and only move it.
  if (kit::BarFill* f = bar->fill(); f && f->color() == colour) {
    f->set_fraction(v);
    return;
  }
  // The old fill is deleted first so that the bar holds just one. The new one needs an explicit
  // show, since a child added to a visible parent stays hidden.
  delete bar->fill();
  (new kit::BarFill(v, colour, bar))->show();
}

namespace kit {

bool restyle(QWidget* w, const char* property, const QString& value) {
  if (!w || w->property(property).toString() == value) return false;
  w->setProperty(property, value);
  // Property selectors are matched when a widget is polished, so changing the property alone would
  // leave the old look.
  w->style()->unpolish(w);
  w->style()->polish(w);
  w->update();
  return true;
}

void add(QWidget* container, QWidget* child, int stretch) {
  if (!container || !child) return;
  if (auto* sc = qobject_cast<QScrollArea*>(container)) {
    // The area takes ownership and deletes any content it held before; stretch has no meaning
    // here.
    sc->setWidget(child);
    // Must follow setWidget, which turns the background fill on.
    child->setAutoFillBackground(false);
    return;
  }
  if (auto* lay = qobject_cast<QBoxLayout*>(container->layout())) {
    lay->addWidget(child, stretch);
  } else if (container->layout()) {
    container->layout()->addWidget(child);
  } else {
    // setParent hides the widget, so it has to be shown again.
    child->setParent(container);
    child->show();
  }
}

}  // namespace kit
}  // namespace yc
