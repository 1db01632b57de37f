/*
 * Polls the bridge for the play time left and covers the canvas once time that was seen above zero
 * has run out. The timer feeds tick, which gathers seconds until a reading is due; a reading of
 * zero after a positive one leads to the ban, which stops the timer and raises the block. The ban
 * and the view may come in either order: attach raises a block that had nowhere to go earlier.
 */
#include "shell/compliance_watch.h"

#include <QBoxLayout>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "kit/canvas_view.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "platform/platform.h"
#include "util/poll_timer.h"

namespace yc {
namespace {

// An opaque ground over the whole canvas that takes every touch and follows the canvas's size.
class BlockLayer : public QWidget {
 public:
  explicit BlockLayer(QWidget* host) : QWidget(host) {
    setObjectName(QStringLiteral("PlayTimeBlock"));
    host->installEventFilter(this);
    setGeometry(host->rect());
  }

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    // The layer is placed by hand, so the host's resizes are watched here; returning false lets
    // the host handle them too.
    if (obj == parent() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(10, 10, 12));
  }
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
  void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
};

}  // namespace

ComplianceWatch::ComplianceWatch(Platform& platform, QObject* parent) : QObject(parent) {
  _timer = new util::PollTimer(
      int(CHECK_INTERVAL * 1000), [this](double dt) { tick(dt); }, this);
  if (!platform.is_android()) return;
  BridgeMade made = platform.make_bridge(BRIDGE);
  // Without a bridge the timer is not started here and watching() stays false, so a tick called by
  // hand does nothing either.
  if (!made.bridge) return;
  _bridge = std::move(made.bridge);
  _timer->start();
}

ComplianceWatch::~ComplianceWatch() = default;

void ComplianceWatch::attach(kit::CanvasView* view, Ui& ui, std::function<void(int)> quit) {
  _view = view;
  _ui = &ui;
  _quit = std::move(quit);
  if (_banning && !_block) _show_block();
}

void ComplianceWatch::tick(double dt) {
  if (!watching()) return;
  _acc += dt;
  // Steps of 40 and 25 seconds make 65, which triggers a reading; the count restarts at 0 and the
  // extra 5 are dropped.
  if (_acc < CHECK_INTERVAL) return;
  _acc = 0;
  _reading();
}

void ComplianceWatch::_reading() {
  // A bridge without the method never blocks: its reading is 0 before any above 0.
  const int left = _bridge->offers_int("remain") ? _bridge->call_int("remain", {}, -1) : 0;
  if (left > 0) {
    _seen_playable = true;
    return;
  }
  // A negative answer, such as the fallback -1, meets neither test and changes nothing.
  if (left == 0 && _seen_playable) _ban();
}

void ComplianceWatch::_ban() {
  // Set first, this turns watching() false, so no later tick reads or bans again.
  _banning = true;
  _timer->stop();
  _bridge->call_void("markd", {QStringLiteral("时长用尽：已提示并退出")});
  _show_block();
}

void ComplianceWatch::_show_block() {
  // Leaves `_block` null when there is no view yet, which is what lets attach try again.
  if (!_view || !_ui) return;
  Ui& k = *_ui;
  auto* layer = new BlockLayer(_view->top_root());
  auto* outer = new QVBoxLayout(layer);
  outer->setContentsMargins(60, 60, 60, 60);
  outer->addStretch(1);
  auto* col = new QVBoxLayout;
  col->setSpacing(20);
  outer->addLayout(col);
  outer->addStretch(1);
  kit::Label* head = k.label(QStringLiteral("今日可玩时间已用完"), 36, "accent", true, Qt::AlignCenter);
  head->setObjectName(QStringLiteral("BlockHeading"));
  col->addWidget(head);
  kit::Label* text = k.label(
      QStringLiteral("依据国家关于防止未成年人沉迷网络游戏的规定，未满 18 周岁的玩家仅在周五、周六、周日及法定节假日 "
                     "20:00—21:00 可游玩 1 小时。\n今天的时间已经用完了，明天再来。"),
      24, "text_dim", false, Qt::AlignCenter);
  text->setObjectName(QStringLiteral("BlockText"));
  text->set_wrap(true);
  text->setMinimumWidth(880);
  col->addWidget(text, 0, Qt::AlignHCenter);
  QWidget* row = k.hbox(0);
  auto* row_layout = static_cast<QBoxLayout*>(row->layout());
  row_layout->addStretch(1);
  kit::Button* quit = k.button(
      QStringLiteral("退出游戏"),
      [this] {
        if (_quit) _quit(0);
      },
      "accent", 26);
  quit->setObjectName(QStringLiteral("BlockQuit"));
  quit->setMinimumSize(360, 96);
  row_layout->addWidget(quit);
  row_layout->addStretch(1);
  col->addWidget(row);
  k.wire_button_feedback(layer);
  layer->show();
  layer->raise();
  _block = layer;
}

}  // namespace yc
