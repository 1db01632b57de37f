// Short effects that restyle or fade widgets: page fade-in, the loading layer, emotion styling,
// the text dissolve and the drifting atmosphere lines.
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPauseAnimation>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVariantAnimation>

#include "kit/fx_items.h"
#include "kit/ink_layer.h"
#include "kit/tween.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "util/text.h"

namespace yc {
namespace {

using kit::tween;

// The opacity effect of this kit on a widget, made when missing (none when another effect stands).
QGraphicsOpacityEffect* opacity_effect(QWidget* w) {
  // A widget holds one graphics effect at a time, so an existing opacity effect is reused and any
  // other kind is left alone, giving null. Callers must check for that.
  auto* eff = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
  if (!eff && !w->graphicsEffect()) {
    eff = new QGraphicsOpacityEffect(w);
    eff->setObjectName(QStringLiteral("yc_fade"));
    w->setGraphicsEffect(eff);
  }
  if (eff)
    for (auto* old : eff->findChildren<QAbstractAnimation*>(QString(), Qt::FindDirectChildrenOnly)) {
      // Two animations would fight over the same opacity. A fade stopped before its end emits no
      // finished signal, so its clean-up doesn't run during the new one.
      old->stop();
      old->deleteLater();
    }
  return eff;
}

// Drops the fade once it is complete, so the widget paints directly again.
void drop_fade(QWidget* w, QGraphicsOpacityEffect* eff) {
  // Removing the effect deletes it along with the animation it owns, so this waits until the
  // finished handler has returned. By then a new fade may have begun, hence the checks that the
  // same effect stands and is fully opaque.
  QTimer::singleShot(0, w, [w, eff = QPointer<QGraphicsOpacityEffect>(eff)] {
    if (eff && w->graphicsEffect() == eff && eff->opacity() >= 1.0) w->setGraphicsEffect(nullptr);
  });
}

// The floor keeps endlessly looping animations from having zero length: the first blot's pause of
// 0 s becomes 20 ms.
int ms_min(double scaled_seconds, double floor_seconds) {
  return int(util::round_half_away(std::max(scaled_seconds, floor_seconds) * 1000.0));
}

bool is_rich(const QWidget* w) {
  if (qobject_cast<const QTextEdit*>(w)) return true;
  auto* l = qobject_cast<const QLabel*>(w);
  // An AutoText label counts as rich only when Qt itself would likely show its text so.
  return l && (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())));
}

void set_text_color(QWidget* w, const QColor& c) {
  if (auto* kl = qobject_cast<kit::Label*>(w)) {
    kl->set_fixed_color(c);
    return;
  }
  if (auto* te = qobject_cast<QTextEdit*>(w)) {
    // This replaces whatever style sheet the widget itself carried.
    te->setStyleSheet(QStringLiteral("QTextEdit { color: %1; }").arg(c.name()));
    return;
  }
  w->setStyleSheet(QStringLiteral("color: %1;").arg(c.name()));
}

QString full_text(QWidget* w) {
  if (auto* te = qobject_cast<QTextEdit*>(w)) return te->toHtml();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  return {};
}

void set_full_text(QWidget* w, const QString& t) {
  if (auto* te = qobject_cast<QTextEdit*>(w)) te->setHtml(t);
  if (auto* l = qobject_cast<QLabel*>(w)) l->setText(t);
}

// The text with only its first `count` characters kept, formatting included.
QString first_chars(const QString& text, bool rich, int count) {
  if (!rich) return text.left(count);
  QTextDocument doc;
  doc.setHtml(text);
  QTextCursor cur(&doc);
  // Everything after the position is selected and removed. For "<b>ab</b>cd" and a count of 3, a
  // bold "ab" and a plain "c" remain. The clamp keeps the cursor inside the document.
  cur.setPosition(std::clamp(count, 0, doc.characterCount() - 1));
  cur.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  cur.removeSelectedText();
  return doc.toHtml();
}

int char_count(const QString& text, bool rich) {
  if (!rich) return int(text.size());
  QTextDocument doc;
  doc.setHtml(text);
  // A document always counts its closing paragraph separator, so 1 is taken off and an empty text
  // gives 0.
  return doc.characterCount() - 1;
}

}  // namespace

void Ui::page_in(QWidget* w) {
  if (!w) return;
  if (_dur_scale <= 0) {
    // With effects off, a fade left from earlier is removed so the page can't stay half
    // transparent.
    if (qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect())) w->setGraphicsEffect(nullptr);
    return;
  }
  QGraphicsOpacityEffect* eff = opacity_effect(w);
  if (!eff) return;
  // Set before the animation's first tick, so the page doesn't flash at full opacity.
  eff->setOpacity(0.0);
  // The effect owns the animation, which lets opacity_effect find and stop it when another fade
  // begins.
  auto* a = tween(eff, "opacity", 0.0, 1.0, _ms(0.25), QEasingCurve::InOutSine, eff);
  QObject::connect(a, &QAbstractAnimation::finished, w, [w, eff] { drop_fade(w, eff); });
  a->start(QAbstractAnimation::DeleteWhenStopped);
}

double Ui::opacity_of(const QWidget* w) {
  if (!w) return 0.0;
  auto* eff = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
  return eff ? eff->opacity() : 1.0;
}

QWidget* Ui::ink_loading(QWidget* parent, const QString& text) {
  if (!parent) return nullptr;
  auto* layer = new kit::InkLayer(parent, c("bg"), c("accent"));
  kit::Label* msg = label(text, 28, "text_dim", false, Qt::AlignCenter);
  // place_children finds both labels by object name among the layer's direct children, so names
  // and parents must be set before it runs.
  msg->setObjectName(QStringLiteral("InkText"));
  msg->setParent(layer);
  kit::Label* tip = label(_health_tip, 16, "text_dim", false, Qt::AlignCenter);
  tip->setObjectName(QStringLiteral("HealthTip"));
  tip->set_wrap(true);
  tip->setParent(layer);
  layer->place_children();
  layer->raise();
  layer->show();
  // Without effects the blots keep their starting opacity of 0 and are not painted; the background
  // and the two texts remain.
  if (_dur_scale <= 0) return layer;

  for (int i = 0; i < 3; ++i) {
    layer->set_blot(i, 0.25, 0.0);
    auto* loop = new QSequentialAnimationGroup(layer);
    // The pause is part of the loop and repeats each round. At scale 1 the rounds last 1320, 1460
    // and 1620 ms, so the blots drift apart instead of blooming in step.
    loop->addPause(ms_min(fx(0.16 * i), 0.02));
    auto* bloom = new QVariantAnimation(loop);
    bloom->setStartValue(0.0);
    bloom->setEndValue(1.0);
    bloom->setDuration(ms_min(fx(1.3), 0.05));
    bloom->setEasingCurve(QEasingCurve::InOutSine);
    QObject::connect(bloom, &QVariantAnimation::valueChanged, layer, [layer, i](const QVariant& v) {
      const double t = v.toDouble();
      // Halfway through, a blot has scale 0.975 and opacity 0.45; at the end it reaches 1.7 and is
      // invisible, so the jump back to the start isn't seen as shrinking.
      layer->set_blot(i, 0.25 + (1.7 - 0.25) * t, 0.9 * (1.0 - t));
    });
    loop->addAnimation(bloom);
    loop->setLoopCount(-1);
    loop->start();
  }
  auto* pulse = new QSequentialAnimationGroup(msg);
  pulse->addPause(ms_min(fx(0.05), 0.02));
  // Dimming and brightening take equal time, and the second tween ends at the value the first
  // begins with, so the endless loop has no jump.
  const int half = ms_min(fx(0.7), 0.05);
  pulse->addAnimation(tween(msg, "alpha", 1.0, 0.35, half));
  pulse->addAnimation(tween(msg, "alpha", 0.35, 1.0, half));
  pulse->setLoopCount(-1);
  pulse->start();
  return layer;
}

void Ui::ink_finish(QWidget* layer) {
  // The property marks a layer already on its way out, so a second call doesn't restart the fade.
  if (!layer || layer->property("yc_finishing").toBool()) return;
  layer->setProperty("yc_finishing", true);
  // While it fades out the screen beneath shows through, and takes the taps.
  layer->setAttribute(Qt::WA_TransparentForMouseEvents);
  if (_dur_scale <= 0) {
    layer->hide();
    layer->deleteLater();
    return;
  }
  QGraphicsOpacityEffect* eff = opacity_effect(layer);
  if (!eff) {
    // Another kind of effect stands on the layer, so it can't be faded and goes at once.
    layer->deleteLater();
    return;
  }
  auto* a = tween(eff, "opacity", eff->opacity(), 0.0, _ms(0.3), QEasingCurve::InOutSine, eff);
  // Deleting the layer also ends its endless loops, which belong to it or to its label.
  QObject::connect(a, &QAbstractAnimation::finished, layer, &QObject::deleteLater);
  a->start(QAbstractAnimation::DeleteWhenStopped);
}

namespace {
// The font of an emotion: anger larger and tighter, fear smaller and spaced out.
QFont emote_font(QFont f, bool anger) {
  // pixelSize is -1 for a font set in points, so the point size serves as the base then.
  const int s = f.pixelSize() > 0 ? f.pixelSize() : int(util::round_half_away(f.pointSizeF()));
  int size, spacing;
  // From 40 px, anger gives 48 px with -4 px spacing and fear gives 36 px with 8 px. Spacing is at
  // least 1 px either way, and fear never goes below 12 px.
  if (anger) {
    size = int(util::round_half_away(s * 1.2));
    spacing = -std::max<int>(1, int(util::round_half_away(s * 0.1)));
  } else {
    size = std::max<int>(12, int(util::round_half_away(s * 0.9)));
    spacing = std::max<int>(1, int(util::round_half_away(s * 0.2)));
  }
  f.setPixelSize(size);
  f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  return f;
}
}  // namespace

void Ui::emote(QWidget* w, std::string_view kind) {
  if (!w || (kind != "anger" && kind != "fear")) return;
  const bool anger = kind == "anger";
  set_text_color(w, c(anger ? "error" : "secondary"));
  // Rich text takes only the colour; its font is left as it is.
  if (is_rich(w)) return;
  w->setFont(emote_font(w->font(), anger));
}

void Ui::emote_fx(kit::FxText* t, std::string_view kind) {
  if (!t || (kind != "anger" && kind != "fear")) return;
  const bool anger = kind == "anger";
  t->set_color(c(anger ? "error" : "secondary"));
  t->set_font(emote_font(t->font(), anger));
}

std::vector<int> Ui::dissolve_steps(int n) {
  std::vector<int> out;
  if (n <= 0) return out;
  // About 6 % goes per step, at least one character. For 50 the step is 3 and the list runs 50, 47
  // down to 2; it reaches 0 only when the step divides n.
  const int k = std::max<int>(1, int(util::round_half_away(n * 0.06)));
  for (int v = n; v >= 0; v -= k) out.push_back(v);
  return out;
}

void Ui::dissolve(QWidget* view) {
  if (!view || _dur_scale <= 0) return;
  const QString original = full_text(view);
  const bool rich = is_rich(view);
  const int n = char_count(original, rich);
  if (n <= 0) return;
  // Each call takes the next number, and a running timer that finds a different one ends itself.
  const int token = view->property("yc_dissolve").toInt() + 1;
  view->setProperty("yc_dissolve", token);
  const std::vector<int> steps = dissolve_steps(n);
  auto* timer = new QTimer(view);
  timer->setInterval(std::max(1, _ms(0.1)));
  // The timer's handler runs many times on captured copies, so the text last shown and the step
  // index live in shared storage.
  auto shown = std::make_shared<QString>(original);
  auto idx = std::make_shared<size_t>(0);
  QObject::connect(timer, &QTimer::timeout, view, [=, this] {
    // Stop quietly when another dissolve started or someone else rewrote the text.
    if (view->property("yc_dissolve").toInt() != token || full_text(view) != *shown) {
      timer->deleteLater();
      return;
    }
    if (*idx < steps.size()) {
      // Publishes how many characters are showing; -1 means the dissolve is over.
      view->setProperty("yc_visible", steps[*idx]);
      *shown = first_chars(original, rich, steps[*idx]);
      set_full_text(view, *shown);
      ++*idx;
      return;
    }
    // The tick after the last step puts the whole text back, then dips its opacity to 0.35 and up
    // again.
    timer->deleteLater();
    view->setProperty("yc_visible", -1);
    set_full_text(view, original);
    QGraphicsOpacityEffect* eff = opacity_effect(view);
    if (!eff) return;
    // Owned by the effect, so a later fade on this view stops the whole sequence.
    auto* seq = new QSequentialAnimationGroup(eff);
    seq->addAnimation(tween(eff, "opacity", 1.0, 0.35, _ms(0.2)));
    seq->addAnimation(tween(eff, "opacity", 0.35, 1.0, _ms(0.35)));
    QObject::connect(seq, &QAbstractAnimation::finished, view, [view, eff] { drop_fade(view, eff); });
    seq->start(QAbstractAnimation::DeleteWhenStopped);
  });
  timer->start();
}

QList<kit::Label*> Ui::env_lines(QWidget* parent, const QStringList& lines, double top, double step, bool dim) {
  QList<kit::Label*> out;
  if (!parent) return out;
  for (int k = 0; k < lines.size(); ++k) {
    kit::Label* l = label(lines[k], 22, dim ? "text_dim" : "text");
    l->setObjectName(QStringLiteral("EnvLine"));
    l->setParent(parent);
    l->adjustSize();
    const QPoint at(24 + (k % 3) * 38, int(util::round_half_away(top + k * step)));
    out.append(l);
    if (_dur_scale <= 0) {
      l->move(at);
      l->show();
      continue;
    }
    // Invisible and 20 px low before it is shown, so no line appears early while it waits its
    // turn.
    l->set_alpha(0.0);
    l->move(at + QPoint(0, 20));
    l->show();
    auto* seq = new QSequentialAnimationGroup(l);
    seq->addPause(_ms(0.35 * k));
    auto* both = new QParallelAnimationGroup(seq);
    both->addAnimation(tween(l, "alpha", 0.0, 1.0, _ms(0.4)));
    both->addAnimation(tween(l, "pos", at + QPoint(0, 20), at, _ms(0.4)));
    seq->addAnimation(both);
    // Only the first line's arrival plays the sound, so a group of lines is heard once.
    if (k == 0) QObject::connect(seq, &QAbstractAnimation::finished, this, [this] { play("brush"); });
    seq->start(QAbstractAnimation::DeleteWhenStopped);
  }
  return out;
}

}  // namespace yc
