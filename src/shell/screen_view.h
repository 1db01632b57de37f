#pragma once
// What the root view expects of every screen: a full-view widget created hidden, which builds
// its contents once (or at every opening, when it says so) and re-reads the run when refreshed.
// The single overlays add their entry points through the small interfaces below.
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "util/json.h"

class QAbstractButton;
class QBoxLayout;
class QFrame;
class QVBoxLayout;

namespace yc {
namespace kit {
class Label;
}

class RootView;
class Ui;

// Lays a card into `host` between two stretches (above : below) inside `margin`, and answers the
// card's inner column; `card` receives the card when asked for.
QVBoxLayout* card_column(Ui& k, QWidget* host, int margin, int below_stretch = 1, QFrame** card = nullptr);
// Empties a page for a rebuild: its layout and every child go. A rebuild may start from one of
// the page's own buttons, so the old children are hidden at once and deleted later.
void clear_page(QWidget* host);
// Empties a page whose rebuild never starts from one of its own widgets: the old children are
// deleted at once. Taking a styled tree off its parent, as `clear_page` must, polishes every
// widget in it once more on its way out, which on a long page costs more than building it.
void clear_page_now(QWidget* host);
// Shows a label's text as plain text (names the player gave, content), optionally wrapped.
kit::Label* plain_text(kit::Label* l, bool wrap = false);
// Empties a box for a refill: its child widgets are hidden at once and deleted later, and its
// layout keeps no spacer of the last fill.
void clear_box(QWidget* box);
// The box layout a kit box (`hbox`, `vbox`, `margin`) was built with.
QBoxLayout* lay(QWidget* box);
// The palette key that colours an item's or an art's quality ("普通" … "绝世").
const char* quality_key(const std::string& quality);

// The rows of a box that a refresh keeps. A row is what one call of its maker added to the box,
// known by a key and made from what its look says (every changing text and state it shows).
// A refill keeps a row whose key and look stand, makes one only for a new key, a changed look or
// a new theme (some kit pieces keep the colours they were made in), drops the rows whose key
// went and orders the rest as they were put. What stands in the box before index `first` and
// after the rows stays where it is.
class KeptRows {
 public:
  void attach(QWidget* box, int first = 0) {
    _box = box;
    _first = first;
  }
  void begin(const std::string& theme);
  // The widgets of `key`'s row; `make` adds them to the box when the row is to be made.
  const std::vector<QWidget*>& put(const std::string& key, const std::string& look, const std::function<void()>& make);
  // Ends the refill; says whether a row was made, dropped or moved.
  bool end();
  // Drops every row.
  void clear();
  size_t size() const { return _rows.size(); }

 private:
  struct Row {
    std::string key, look;
    std::vector<QWidget*> widgets;
  };
  static void _drop(Row& row);
  QWidget* _box = nullptr;
  int _first = 0;
  std::string _theme;
  std::vector<Row> _rows, _next;
  bool _changed = false;
};

class ScreenView : public QWidget {
  Q_OBJECT

 public:
  ScreenView(RootView* main, const QString& id, bool overlay);

  const QString& screen_id() const { return _id; }
  bool is_overlay() const { return _overlay; }

  // Makes the screen's contents.
  virtual void build() {}
  // Re-reads the run state into the built view; only screens that say so are refreshed.
  virtual bool offers_refresh() const { return false; }
  virtual void refresh() {}
  // Told each time the root view brings the screen up.
  virtual void shown() {}
  // An overlay whose top row keeps its middle free (a title at one end, a button at the other)
  // lends that middle to the toast lane: the room its ends take at each side. Below 0, none.
  virtual double lane_in_header() const { return -1; }

  bool built() const { return _built; }
  void mark_built() { _built = true; }

 protected:
  RootView* main;

 private:
  QString _id;
  bool _overlay;
  bool _built = false;
};

// The event overlay: shows one event record.
class EventView : public ScreenView {
  Q_OBJECT
 public:
  using ScreenView::ScreenView;
  virtual void open(const Json& ev) = 0;
  // Drops a fight that a chosen option has asked for and that has not started yet.
  virtual void drop_pending_fight() {}
};

// The combat overlay: runs one fight at a time.
class CombatView : public ScreenView {
  Q_OBJECT
 public:
  using ScreenView::ScreenView;
  virtual void start(const Json& enemies, const Json& ctx) = 0;
  virtual bool ended() const = 0;
  virtual const Json& context() const = 0;
  // Ends the running fight as a successful flight ends it: vitals written back (hp at least 1),
  // the fight stopped, and nothing reported or paid afterwards.
  virtual void end_as_flight() = 0;
  // Offers the Back key to the fight first; true when the fight took it (a flight tried on the
  // player's own turn, or a stuck fight released), so nothing else answers it.
  virtual bool take_cancel() { return false; }
};

// The ending overlay.
class EndingView : public ScreenView {
  Q_OBJECT
 public:
  using ScreenView::ScreenView;
  virtual void display(const Json& ending) = 0;
};

// The settings overlay, rebuilt at every opening.
class SettingsView : public ScreenView {
  Q_OBJECT
 public:
  using ScreenView::ScreenView;
  virtual void refresh_themes() {}
  virtual void refresh_vals() {}
};

// The companions overlay, switched to a named page.
class SuitView : public ScreenView {
  Q_OBJECT
 public:
  using ScreenView::ScreenView;
  virtual void _on_tab(const QString& page) = 0;
};

// The home tab, whose map button the tutorial frames.
class HomeView : public ScreenView {
  Q_OBJECT
 public:
  using ScreenView::ScreenView;
  virtual QAbstractButton* map_btn() const = 0;
};

}  // namespace yc
