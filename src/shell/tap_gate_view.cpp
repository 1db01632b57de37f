// The real-name gate's overlay: a nearly opaque shade over everything its host holds, with the
// seal, the title, the body, the foot, a panel's scrolling text when one is up, and a row of
// buttons. Every text from the bridge is shown as plain text.
#include <QBoxLayout>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include "kit/ui.h"
#include "kit/widgets.h"
#include "shell/tap_gate.h"
#include "util/poll_timer.h"

namespace yc {

// Wires the flow to the timer and to `_render` but does not start it; `open` does, once the
// remaining callbacks are set. The timer gets an interval of 400 (0.4 * 1000) and runs only while
// the flow reports polling as on.
TapGate::TapGate(QWidget* host, Ui& ui, Platform& platform)
    : QWidget(host), _ui(ui), _flow(std::make_unique<TapGateFlow>(platform)) {
  setObjectName(QStringLiteral("TapGate"));
  _timer = new util::PollTimer(
      int(TapGateFlow::POLL * 1000), [this](double dt) { _flow->tick(dt); }, this);
  _flow->changed = [this] { _render(); };
  _flow->polling_changed = [this](bool on) {
    if (on)
      _timer->start();
    else
      _timer->stop();
  };
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState st) {
    if (st == Qt::ApplicationActive) _flow->_on_focus_in();
  });
  _build();
}

TapGate* TapGate::open(QWidget* host, Ui& ui, Platform& platform, std::function<void(bool)> done,
                       std::function<void()> quit) {
  auto* gate = new TapGate(host, ui, platform);
  gate->setGeometry(host->rect());
  // Lets `eventFilter` follow the host's size, as the gate is not added to a layout here.
  host->installEventFilter(gate);
  gate->show();
  gate->raise();
  if (done) {
    // The flag is set before `done` runs, which also stops a report made from inside it.
    auto once = std::make_shared<bool>(false);
    connect(gate, &TapGate::gate_done, host, [once, done = std::move(done)](bool ok) {
      if (*once) return;
      *once = true;
      done(ok);
    });
  }
  QPointer<TapGate> alive(gate);
  gate->_flow->quit = std::move(quit);
  // The guard is tested again after the signal, because a receiver may have deleted the gate.
  gate->_flow->gate_done = [alive](bool ok) {
    if (!alive) return;
    Q_EMIT alive->gate_done(ok);
    // Removed once the report is out; the host keeps nothing of it.
    if (alive) {
      alive->hide();
      alive->deleteLater();
    }
  };
  // Comes last because off Android the flow finishes inside this call, and a callback set
  // afterwards would miss the report. `deleteLater` leaves the gate in place for the rest of the
  // call, where a plain delete would not.
  gate->_flow->_begin();
  return gate;
}

void TapGate::_build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(60, 80, 60, 80);
  outer->addStretch(1);
  _column = new QVBoxLayout;
  _column->setSpacing(24);
  outer->addLayout(_column);
  outer->addStretch(1);

  QFrame* seal = _ui.seal(QStringLiteral("证"), 44, "accent");
  seal->setObjectName(QStringLiteral("GateSeal"));
  _column->addWidget(seal, 0, Qt::AlignHCenter);
  _title = _ui.label({}, 34, "accent", true, Qt::AlignCenter);
  _title->setObjectName(QStringLiteral("GateTitle"));
  _title->set_wrap(true);
  _column->addWidget(_title);
  _body = _ui.label({}, 24, "text", false, Qt::AlignCenter);
  _body->setObjectName(QStringLiteral("GateBody"));
  _body->set_wrap(true);
  _column->addWidget(_body);
  _foot = _ui.label({}, 18, "text_dim", false, Qt::AlignCenter);
  _foot->setObjectName(QStringLiteral("GateFoot"));
  _foot->set_wrap(true);
  _column->addWidget(_foot);
  _buttons = _ui.hbox(16);
  _buttons->setObjectName(QStringLiteral("GateButtons"));
  _column->addWidget(_buttons);
  for (kit::Label* l : {_title, _body, _foot}) l->setTextFormat(Qt::PlainText);
  _render();
}

// Runs on each `changed`, so it compares the view with what is on screen and rebuilds the panel
// and the buttons only when they differ. A panel whose text is unchanged keeps its widget, and
// with it the scroll position.
void TapGate::_render() {
  const GateView& v = _flow->view();
  _title->setText(v.title);
  _body->setText(v.body);
  _foot->setText(v.foot);
  // The property holds the text the panel was built with; another text means a new panel.
  if (_panel && (!v.panel || _panel->property("gate_text").toString() != v.panel_text)) {
    _panel->hide();
    _panel->deleteLater();
    _panel = nullptr;
  }
  if (v.panel && !_panel) {
    _panel = _ui.scroll();
    _panel->setObjectName(QStringLiteral("GatePanel"));
    _panel->setMinimumHeight(600);
    _panel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _panel->setProperty("gate_text", v.panel_text);
    kit::Label* text = _ui.label(v.panel_text, 18, "text", false, Qt::AlignLeft);
    text->setObjectName(QStringLiteral("GatePanelText"));
    text->setTextFormat(Qt::PlainText);
    text->set_wrap(true);
    kit::add(_panel, text);
    // Inserted at the button row's index, so the panel sits just above it.
    _column->insertWidget(_column->indexOf(_buttons), _panel, 1);
  }
  if (v.buttons != _shown_buttons) {
    _shown_buttons = v.buttons;
    // Deleted later, not at once: pressing Retry, for example, clears the button list and renders
    // again while the clicked button is still in its own handler. Hiding takes the old ones out of
    // sight until they are gone.
    for (QWidget* old : _buttons->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      old->hide();
      old->deleteLater();
    }
    for (const GateButton& b : v.buttons) {
      const GateAction action = b.action;
      kit::Button* btn = _ui.button(
          b.text, [this, action] { _flow->press(action); }, "accent", 24);
      btn->setMinimumHeight(92);
      kit::add(_buttons, btn, 1);
    }
    _buttons->setVisible(!v.buttons.empty());
    _ui.wire_button_feedback(this);
  }
}

void TapGate::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // 0.94 of 255 truncates to 239, so a trace of the host shows through.
  p.fillRect(rect(), QColor(8, 8, 10, int(255 * 0.94)));
}

// Returns false so that the host still handles its own events, the resize included.
bool TapGate::eventFilter(QObject* obj, QEvent* e) {
  if (obj == parent() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return false;
}

// QWidget ignores mouse events by default, which would pass them on to the host beneath; accepting
// them ends them here.
void TapGate::mousePressEvent(QMouseEvent* e) { e->accept(); }
void TapGate::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }

}  // namespace yc
