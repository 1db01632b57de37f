#include "kit/widget_clip.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace yc::kit {
namespace {

// Skips the paint of a widget that would spill while a render stands.
class SpillFilter : public QObject {
 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Paint || !o->isWidgetType()) return false;
    return WidgetClip::spills(static_cast<QWidget*>(o), static_cast<QPaintEvent*>(e)->region());
  }
};

void install_once() {
  static SpillFilter* filter = [] {
    auto* f = new SpillFilter;
    f->setParent(qApp);
    qApp->installEventFilter(f);
    return f;
  }();
  (void)filter;
}

}  // namespace

// The clip a render gives each widget is worked out as the widget kit does: the painter's clip
// mapped to the device, and the widget's part mapped by the painter's transform.
WidgetClip::Scope::Scope(const QWidget* root, const QPainter& p)
    : _outer(_now), _root(root), _to_device(p.deviceTransform()) {
  if (p.hasClipping()) _clip = _to_device.map(p.clipRegion());
  install_once();
  _now = this;
}

WidgetClip::Scope::~Scope() { _now = _outer; }

bool WidgetClip::spills(const QWidget* w, const QRegion& region) {
  const Scope* s = _now;
  if (!s || !s->_root || region.isEmpty() || (w != s->_root && !s->_root->isAncestorOf(w))) return false;
  const QRegion part = s->_to_device.map(region.translated(w->mapTo(s->_root, QPoint())));
  return s->_clip.isEmpty() ? part.isEmpty() : !part.intersects(s->_clip);
}

}  // namespace yc::kit
