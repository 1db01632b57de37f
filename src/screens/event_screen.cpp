/*
 * Plays one story event as a chain of steps: open() stores it, build() lays out the page, and
 * typing, options, result and the way on follow. Much of the chain runs on single-shot timers that
 * carry a copy of _type_token or _step_token, and a timer whose copy no longer matches does
 * nothing, so raising a counter cancels what is pending. The rules engine gates and applies the
 * options. A result that names a combat leads to a fight after a pause; otherwise _advance() opens
 * the next beat or closes the overlay.
 */
#include "screens/event_screen.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QRegularExpression>
#include <QSequentialAnimationGroup>
#include <QTimer>

#include "game/game_state.h"
#include "game/game_state_actions.h"
#include "game/game_state_events.h"
#include "kit/tween.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "rules/story_memory.h"
#include "screens/screen_helpers.h"
#include "shell/root_view.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc {
using kit::qs;
using util::get_list;
using util::get_str;

namespace {

using screen::ms;

// The pause after a typed character, before scaling.
double pause_after(QChar c) {
  // Seconds. The checks run from the longest pauses of a sentence down to the default, so an
  // ellipsis typed as two U+2026 characters holds for 0.6 in all.
  static const QString stops = QStringLiteral("。！？，、；：");
  if (stops.contains(c)) return 0.1;
  if (c == QChar(0x2026)) return 0.3;
  if (c == QLatin1Char('\n')) return 0.08;
  return 0.033;
}

// Plain text as rich text: escaped, line breaks kept.
QString as_html(const QString& plain) {
  // Escaping has to come first; done after the replacement, it would turn the inserted break tags
  // into visible text.
  QString h = plain.toHtmlEscaped();
  h.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  return h;
}

// A caption broken into lines that fit `width` (a button draws each line of its text).
QString fit_caption(const QString& text, const QFont& font, int width) {
  QFontMetrics m(font);
  QString out, line;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // The break comes before the character that would overflow. An empty line takes its first
    // character unmeasured, so a width narrower than one character still makes progress.
    if (!line.isEmpty() && m.horizontalAdvance(line + c) > width) {
      out += line + QLatin1Char('\n');
      line.clear();
    }
    line += c;
  }
  out += line;
  // Button text treats a single & as a mnemonic mark, so it is doubled to be drawn. This follows
  // the measuring, or the extra character would count toward the width.
  out.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return out;
}

}  // namespace

EventScreen::EventScreen(RootView* m) : EventView(m, QStringLiteral("event"), true) {}

void EventScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QColor bg = main->kit().c("bg");
  bg.setAlphaF(0.94f);
  p.fillRect(rect(), bg);
}

// Anything but an object becomes an empty event. _depth is left as it is, so beats opened one
// after another keep counting toward CHAIN_MAX until close() or drop_pending_fight() resets it.
void EventScreen::open(const Json& ev) {
  _ev = ev.is_object() ? ev : Json::object();
  _chosen = _left = false;
  _next = Json::object();
  ++_step_token;
  build();
}

// _hold and _hold_row must be null for the new page: _show_hold() does nothing while a row is set,
// and the card's tap advances only while there is a hold button.
void EventScreen::_clear() {
  clear_page(this);
  _options.clear();
  _hold = nullptr;
  _hold_row = nullptr;
}

void EventScreen::build() {
  _clear();
  Ui& k = main->kit();
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(48, 40, 48, 40);
  col->setSpacing(20);

  const QString name = qs(get_str(_ev, "name"));
  QWidget* head = k.hbox(24);
  QFrame* stamp = k.seal(name.isEmpty() ? QStringLiteral("事") : name.left(1), 44);
  stamp->setObjectName(QStringLiteral("EventSeal"));
  kit::add(head, stamp);
  QWidget* titles = k.vbox(6);
  kit::Label* title = k.label(QString(), 36, "primary", true);
  title->setTextFormat(Qt::PlainText);
  title->setText(name);
  title->setObjectName(QStringLiteral("EventName"));
  kit::add(titles, title);
  kit::Label* chain = k.label(QString(), 22, "text_dim");
  chain->setTextFormat(Qt::PlainText);
  chain->setText(qs(get_str(_ev, "chain")));
  chain->setObjectName(QStringLiteral("EventChain"));
  kit::add(titles, chain);
  kit::add(head, titles, 1);
  col->addWidget(head);
  col->addWidget(k.divider());

  _prose = k.rich(QString(), 26, "text");
  _prose->setObjectName(QStringLiteral("EventProse"));
  // The vertical policy sets the growing text's own height hint aside; the stretch of 1 gives the
  // prose the room the other rows leave.
  _prose->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
  col->addWidget(_prose, 1);

  _options_box = k.vbox(14);
  _options_box->setObjectName(QStringLiteral("EventOptions"));
  col->addWidget(_options_box, 0, Qt::AlignBottom);

  _card = k.card();
  _card->setObjectName(QStringLiteral("EventResult"));
  auto* card_col = static_cast<QBoxLayout*>(_card->layout());
  card_col->setContentsMargins(28, 22, 28, 22);
  card_col->setSpacing(16);
  _result = k.rich(QString(), 24, "secondary");
  _result->setObjectName(QStringLiteral("EventResultText"));
  card_col->addWidget(_result);
  _card->hide();
  col->addWidget(_card);
  // Until _show_hold() has made the button a tap does nothing, which also covers the pause before
  // a fight, where no button is made.
  k.tap_card(_card, [this] {
    if (_hold) _advance();
  });
  // Last, because with effects switched off this fills the options box at once.
  _start_typing();
}

// The text may be a list of paragraphs or one string; two paragraphs 甲 and 乙 become six
// characters, two breaks after each. Any other type leaves the prose empty and the options come up
// directly.
void EventScreen::_start_typing() {
  QString full;
  const Json& text = util::at(_ev, "text");
  if (text.is_array()) {
    for (const Json& para : text) full += qs(util::to_text(para)) + QStringLiteral("\n\n");
  } else if (text.is_string()) {
    full = qs(text.get<std::string>()) + QStringLiteral("\n\n");
  }
  _full = full;
  _pos = 0;
  _set_prose(QString());
  const int token = ++_type_token;
  if (main->kit().dur_scale() <= 0) {
    _set_prose(_full);
    _show_options();
    return;
  }
  _type_step(token);
}

// _typed keeps the plain text because _type_step() appends to it; the label gets only the escaped
// form.
void EventScreen::_set_prose(const QString& plain) {
  _typed = plain;
  if (_prose) _prose->setText(as_html(plain));
}

// Each call shows one character and schedules the next, so at most one timer is live per token.
// Reaching the end of _full brings up the options.
void EventScreen::_type_step(int token) {
  if (token != _type_token) return;
  if (_pos >= _full.size()) {
    _show_options();
    return;
  }
  // One character at a time; a pair of surrogates is one character.
  const int n = _full[_pos].isHighSurrogate() && _pos + 1 < _full.size() ? 2 : 1;
  const QString ch = _full.mid(_pos, n);
  _pos += n;
  _set_prose(_typed + ch);
  const QChar c = ch[0];
  if (c != QLatin1Char(' ') && c != QChar(0x3000) && c != QLatin1Char('\n')) main->kit().play("text");
  QTimer::singleShot(ms(main->kit().fx(pause_after(c))), this, [this, token] { _type_step(token); });
}

void EventScreen::_show_options() {
  if (!_options_box) return;
  Ui& k = main->kit();
  const Json& options = get_list(_ev, "options");
  // 96 is the page's two side margins of 48, and 48 more is kept free. A screen 1080 wide gives
  // captions 936; one 300 wide would give 156 and is held at 200.
  const int width = std::max(200, this->width() - 96 - 48);
  for (size_t i = 0; i < options.size(); ++i) {
    const Json& opt = options[i];
    const QString text = qs(get_str(opt, "text"));
    const topic::Events::OptionGate g = main->game().events().option_gate(opt);
    const QString gate = g.ok ? QString() : qs(g.note);
    const QString shown = gate.isEmpty() ? text : text + QStringLiteral("（%1）").arg(gate);
    kit::Button* b = k.button(
        QString(), [this, opt, i] { _on_option(opt, int(i)); }, "ink", 26);
    b->setText(fit_caption(shown, b->font(), width));
    // Keeps the caption whole, without the line breaks and doubled & of the drawn text.
    b->setProperty("option_text", shown);
    b->setObjectName(QStringLiteral("Option_%1").arg(i));
    b->setMinimumHeight(96);
    if (!gate.isEmpty()) {
      b->setEnabled(false);
      b->setToolTip(QStringLiteral("尚未满足：") + gate);
    }
    kit::add(_options_box, b);
    _options.emplace_back(b);
    // Options fade in one after another: before scaling, the third (i = 2) waits 0.4 s and is
    // fully visible at 0.65 s.
    if (k.dur_scale() > 0) {
      auto* eff = new QGraphicsOpacityEffect(b);
      eff->setOpacity(0.0);
      b->setGraphicsEffect(eff);
      auto* seq = new QSequentialAnimationGroup(b);
      seq->addPause(ms(k.fx(0.2 * double(i))));
      seq->addAnimation(kit::tween(eff, "opacity", 0.0, 1.0, ms(k.fx(0.25))));
      // The faded-in button paints directly again, once the animation has let go of the effect.
      connect(seq, &QAbstractAnimation::finished, b, [b, eff] {
        QTimer::singleShot(0, b, [b, eff = QPointer<QGraphicsOpacityEffect>(eff)] {
          if (eff && b->graphicsEffect() == eff) b->setGraphicsEffect(nullptr);
        });
      });
      seq->start(QAbstractAnimation::DeleteWhenStopped);
    }
  }
  k.wire_button_feedback(_options_box);
}

void EventScreen::_on_option(const Json& option, int index) {
  if (_chosen) return;
  const Json& options = get_list(_ev, "options");
  // The index is trusted only if the option there equals the one passed in. Otherwise the list is
  // searched by content, the last equal entry wins, and no match leaves the position at the list's
  // size.
  size_t at = size_t(std::max(0, index));
  if (at >= options.size() || options[at] != option) {
    at = options.size();
    for (size_t i = 0; i < options.size(); ++i)
      if (options[i] == option) at = i;
  }
  GameState& g = main->game();
  const OpResult r = g.actions().take_option(_ev, at);
  // A refusal leaves _chosen false, so the player can still pick another option.
  if (!op_succeeded(r)) {
    main->show_toast(qs(get_str(r, "reason", "此路不通。")), QStringLiteral("error"));
    main->kit().play("error");
    return;
  }
  _chosen = true;
  // The tapped button is still answering its press: the options are shut once it is done.
  QTimer::singleShot(0, this, [this] {
    for (QPointer<kit::Button>& b : _options)
      if (b) b->setEnabled(false);
  });
  _show_result(r, qs(get_str(option, "text")));
  if (!get_str(r, "combat").empty()) {
    _begin_fight(r);
    return;
  }
  _next = util::at(r, "next").is_object() ? util::at(r, "next") : Json::object();
  _show_hold();
  // With effects off nobody has to press the button. _next is emptied first, so the event closes
  // here instead of leading on to its next beat.
  if (main->kit().dur_scale() <= 0) {
    const int token = _step_token;
    QTimer::singleShot(16, this, [this, token] {
      if (token != _step_token) return;
      _next = Json::object();
      _advance();
    });
  }
}

bool EventScreen::is_loss(const QString& line) {
  // The minus must start the line or follow a space: "银两 -30" is a loss, while a range such as
  // "3-5" is not.
  static const QRegularExpression minus(QStringLiteral("(^|\\s)-\\d"));
  static const QRegularExpression plus(QStringLiteral("\\s\\+\\d"));
  // The demon sect's standing grows against the player: its fall is good news, its rise a loss.
  for (const rules::WorldKey& w : rules::WORLD_KEYS)
    if (w.key == "demon" && line.startsWith(QString::fromUtf8(w.name.data(), int(w.name.size())) + QLatin1Char(' ')))
      return plus.match(line).hasMatch();
  return line.startsWith(QStringLiteral("失去")) || line.contains(QStringLiteral("输了")) ||
         minus.match(line).hasMatch();
}

void EventScreen::_show_result(const Json& result, const QString& option_text) {
  QString html;
  const QString loss = main->kit().c("error").name(QColor::HexRgb);
  for (const Json& line : get_list(result, "lines")) {
    const QString text = qs(util::to_text(line));
    html += QStringLiteral("· ");
    html +=
        is_loss(text) ? QStringLiteral("<span style=\"color:%1\">%2</span>").arg(loss, as_html(text)) : as_html(text);
    html += QStringLiteral("<br>");
  }
  if (html.isEmpty()) html = QStringLiteral("（并无动静。）");
  _result->setText(html);
  _card->show();
  ++_type_token;  // nothing more is typed into this prose
  // The prose already ends in two line breaks; the choice follows them.
  _set_prose(_full + option_text);
}

// Setting _fight_token to the current step makes fight_due() true for as long as the pause lasts.
// Raising _step_token in the meantime calls the fight off.
void EventScreen::_begin_fight(const Json& result) {
  const int token = _step_token;
  _fight_token = token;
  QTimer::singleShot(ms(main->kit().fx(1.6)), this, [this, token, result] {
    if (token != _step_token) return;
    // Ends fight_due() and outdates other waiting steps before the overlay closes; the fight
    // starts only after that.
    ++_step_token;
    close();
    const OpResult started = main->game().events().start_choice_fight(result);
    if (!op_succeeded(started)) {
      main->show_toast(qs(get_str(started, "reason", "此战未能开打。")), QStringLiteral("error"));
      main->kit().play("error");
    }
  });
}

void EventScreen::_show_hold() {
  if (_hold_row || !_card) return;
  Ui& k = main->kit();
  const bool more = !_next.empty();
  _hold_row = k.hbox(20);
  _hold_row->setObjectName(QStringLiteral("EventHold"));
  kit::add(_hold_row, k.label(more ? QStringLiteral("接着往下说。") : QStringLiteral("此事到此为止。"), 22, "text_dim"),
           1);
  _hold = k.button(
      more ? QStringLiteral("继 续") : QStringLiteral("了 然"), [this] { _advance(); }, "accent", 26);
  _hold->setObjectName(QStringLiteral("EventHoldBtn"));
  _hold->setMinimumSize(220, 84);
  kit::add(_hold_row, _hold);
  static_cast<QBoxLayout*>(_card->layout())->addWidget(_hold_row);
  k.wire_button_feedback(_hold_row);
}

// _left lets one advance through per opened event, however the button, the card's tap and the
// timer overlap.
void EventScreen::_advance() {
  if (_left) return;
  _left = true;
  if (_next.empty()) {
    close(true);
    return;
  }
  main->kit().play("page");
  main->game().actions().entered("event", get_str(_ev, "id"));
  ++_depth;
  const Json next = _next;
  _next = Json::object();
  // The sixth follow-on brings _depth to 6 and still opens, as the seventh beat; the next one
  // makes it 7 and closes the overlay.
  if (_depth > CHAIN_MAX) {
    close(true);
    return;
  }
  const int token = _step_token;
  // Deferred so that the press that led here has returned before another event opens.
  QTimer::singleShot(0, this, [this, token, next] {
    if (token != _step_token) return;
    main->game().events().open_event(next);
  });
}

void EventScreen::close(bool done) {
  _depth = 0;
  main->close_event(done);
}

// Raising both counters stops the typing and any waiting fight or beat, and _left turns away a
// late tap on the card.
void EventScreen::drop_pending_fight() {
  // The player walks away by Back: nothing this event still had in hand goes on.
  ++_step_token;
  ++_type_token;
  _left = true;
  _depth = 0;
}

}  // namespace yc
