#pragma once
// While a widget tree is rendered through a painter (the content into the window's picture or
// into its cache), each widget is clipped to its part of the region asked for, mapped to device
// pixels and cut by the painter's clip. When that comes out empty (a part thinner than a device
// pixel at a fractional scale, or one that lies only in the spare margin asked around the clip),
// the paint engine takes it for no clip at all and the widget paints its whole rectangle: a row
// at a list's edge spills over what lies beyond the list, into the picture or the cache, where it
// stays. While a scope stands, such a widget is not painted (clipped, it would paint nothing).
#include <QRegion>
#include <QTransform>

class QPainter;
class QWidget;

namespace yc::kit {

class WidgetClip {
 public:
  // The tree under `root` is rendered through `p` as the painter stands now (its transform and clip).
  class Scope {
   public:
    Scope(const QWidget* root, const QPainter& p);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    friend class WidgetClip;
    const Scope* _outer;
    const QWidget* _root;
    QTransform _to_device;
    QRegion _clip;
  };
  // Whether a paint of `w` over `region` (its own coordinates) would go unclipped in the render
  // that stands now.
  static bool spills(const QWidget* w, const QRegion& region);

 private:
  static inline const Scope* _now = nullptr;
};

}  // namespace yc::kit
