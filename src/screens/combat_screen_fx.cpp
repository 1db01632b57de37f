// The combat overlay's feedback: the battle log, floating numbers over the HP bars, the burst
// of a move's name and the near-death cue.
#include <QFontMetricsF>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QSequentialAnimationGroup>
#include <QTimer>

#include "kit/fx_items.h"
#include "kit/tween.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "screens/combat_screen.h"
#include "screens/screen_helpers.h"
#include "shell/root_view.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc {

namespace {
using rules::PLAYER;
using screen::ms;
}  // namespace

// Goes to the fight, which holds the full log, and not to the label; the label's text is written
// in log().
void CombatScreen::add_log(const std::string& line) { _fight.add_log(line); }

void CombatScreen::log(const std::string& line) {
  if (!_log) return;
  // Every line is escaped: names the player gave (the hero, custom arts) stay plain text.
  _log_lines.append(QString::fromStdString(line).toHtmlEscaped());
  while (_log_lines.size() > LOG_SHOWN) _log_lines.removeFirst();
  // The lines are escaped one by one before they are joined, so the breaks between them are the
  // only markup in the text. The whole text is set again each time, which LOG_SHOWN keeps bounded.
  _log->setText(_log_lines.join(QStringLiteral("<br><br>")));
  _scroll_log_later();
}

void CombatScreen::_scroll_log_later() {
  // The scroll bar's maximum grows only after the layout has taken in the new text, so the jump to
  // the end waits 16 ms. A rebuild in the meantime raises _log_token, and the old timer then does
  // nothing.
  const int token = _log_token;
  QTimer::singleShot(16, this, [this, token] {
    if (token != _log_token || !_log_scroll) return;
    QScrollBar* bar = _log_scroll->verticalScrollBar();
    bar->setValue(bar->maximum());
  });
}

void CombatScreen::floated(int who, int64_t amount, rules::FloatKind kind) {
  switch (kind) {
    case rules::FloatKind::crit:
      _float_damage(who, amount, true);
      break;
    case rules::FloatKind::heavy:
      _float_damage(who, amount, false, true);
      break;
    case rules::FloatKind::normal:
      _float_damage(who, amount, false);
      break;
    case rules::FloatKind::heal:
      _float_heal(who, amount);
      break;
  }
}

namespace {
// A floating text centred over a bar, its foot 10 units above the bar's top edge. Given a card
// to keep within (the player's, with the battle log right above it), the text starts on the bar
// and rises no higher than the card's top, so the log's lines stay readable.
kit::FxText* float_over(Ui& k, kit::BarValue* bar, const QString& text, std::string_view key, int size, double rise,
                        const QWidget* keep_in = nullptr) {
  QFontMetricsF m(k.font(size, true));
  // Measured from the bar's top left corner. On a bar 400 wide, a text 96 wide and 50 high starts
  // at x = 200 - 50 = 150 and y = -10 - 52 = -62.
  QPointF at(bar->width() / 2.0 - (m.horizontalAdvance(text) + 4) / 2.0, -10.0 - (m.height() + 2));
  if (keep_in) {
    // Here the text is centred on the bar's height instead. With a bar 22 high, 60 below the
    // card's top, and a text 50 high, y is -15 and the room is 60 - 15 - 4 = 41, so a rise of 82
    // is cut to 41. Negative room means no rise at all.
    at.setY((bar->height() - (m.height() + 2)) / 2.0);
    const double room = bar->mapTo(keep_in, QPoint(0, 0)).y() + at.y() - 4;
    rise = std::clamp(room, 0.0, rise);
  }
  return k.float_text(bar, text, at, k.c(key), size, rise);
}
}  // namespace

kit::FxText* CombatScreen::_float_damage(int who, int64_t amount, bool crit, bool heavy) {
  kit::BarValue* bar = _hp_bar_of(who);
  if (!bar) return nullptr;
  Ui& k = main->kit();
  const QWidget* keep = who == PLAYER ? _player_card.data() : nullptr;
  // A critical hit is tested first, so it wins if both flags are set.
  if (crit) return float_over(k, bar, QString::fromStdString(util::fmt("暴击 %d", amount)), "gold", 56, 82, keep);
  if (heavy) {
    kit::FxText* t = float_over(k, bar, QString::number(amount), "error", 46, 78, keep);
    k.emote_fx(t, "anger");
    return t;
  }
  return float_over(k, bar, QString::number(amount), "text", 40, 70, keep);
}

// The bar is looked up before the sound is played, so a heal with no bar to float over is silent
// too.
kit::FxText* CombatScreen::_float_heal(int who, int64_t amount) {
  kit::BarValue* bar = _hp_bar_of(who);
  if (!bar) return nullptr;
  Ui& k = main->kit();
  k.play("heal");
  return float_over(k, bar, QString::fromStdString(util::fmt("+%d", amount)), "success", 40, 74,
                    who == PLAYER ? _player_card.data() : nullptr);
}

void CombatScreen::burst(const std::string& label) { _move_burst(QString::fromStdString(label)); }

kit::FxItem* CombatScreen::_move_burst(const QString& label) {
  Ui& k = main->kit();
  auto* layer = new kit::FxItem(QSizeF(size()));
  layer->setObjectName(QStringLiteral("MoveBurst"));
  layer->anchor_to(this);
  const std::vector<std::string> chars = util::cp_split(label.toStdString());
  const double n = double(chars.size());
  const QPointF centre(width() / 2.0, height() * 0.42);
  std::vector<kit::FxText*> glyphs;
  for (size_t i = 0; i < chars.size(); ++i) {
    auto* t = new kit::FxText(QString::fromStdString(chars[i]), k.font(72, true), k.c("accent"), {},
                              Qt::AlignLeft | Qt::AlignTop, layer);
    t->setObjectName(QStringLiteral("BurstChar"));
    // Slots are 52 wide and centred as a group: three characters have their left edges at -78, -26
    // and 26 from the centre.
    t->setPos(centre.x() + (double(i) - (n - 1) / 2.0) * 52.0 - 26.0, centre.y() - 40.0);
    // The middle of the slot, so a glyph shrinks towards its own centre and not its corner.
    t->setTransformOriginPoint(26, 40);
    t->setScale(1.5);
    t->setOpacity(0.0);
    glyphs.push_back(t);
  }
  // With animations off the glyphs stay at opacity 0 and the layer goes at the next chance, so a
  // caller must not keep the returned pointer.
  if (k.dur_scale() <= 0) {
    layer->deleteLater();
    return layer;
  }
  for (kit::FxText* t : glyphs) {
    const QPointF home = t->pos();
    const QPointF away = home + QPointF(_look_rng.randf_range(-160.0, 160.0), _look_rng.randf_range(-90.0, 90.0));
    auto* in = new QParallelAnimationGroup;
    in->addAnimation(kit::tween(t, "opacity", 0.0, 1.0, ms(k.fx(0.08))));
    QEasingCurve back(QEasingCurve::OutBack);
    in->addAnimation(kit::tween(t, "scale", 1.5, 1.0, ms(k.fx(0.16)), back));
    // The glyph owns its sequence, so deleting the layer ends the animation as well.
    auto* seq = new QSequentialAnimationGroup(t);
    seq->addAnimation(in);
    seq->addAnimation(kit::tween(t, "pos", home, away, ms(k.fx(0.22)), QEasingCurve::OutQuad));
    seq->addAnimation(kit::tween(t, "pos", away, home, ms(k.fx(0.2)), QEasingCurve::InQuad));
    seq->addAnimation(kit::tween(t, "opacity", 1.0, 0.0, ms(k.fx(0.1))));
    seq->start(QAbstractAnimation::DeleteWhenStopped);
  }
  // The steps above last 0.16 + 0.22 + 0.2 + 0.1 = 0.68 before scaling, so the layer outlives them
  // slightly. With the layer as the timer's context, nothing fires if it is destroyed earlier.
  QTimer::singleShot(ms(k.fx(0.75)), layer, &QObject::deleteLater);
  return layer;
}

// Both effects are laid on the log label, so without one there is no cue.
void CombatScreen::dying() {
  if (!_log) return;
  Ui& k = main->kit();
  k.emote(_log, "fear");
  k.dissolve(_log);
}

}  // namespace yc
