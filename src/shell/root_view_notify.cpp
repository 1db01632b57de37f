// The root view's answers to the rules engine: events, fights and endings brought up on their
// overlays, the aftermath of events and fights, the overlay openers, pushed panels and the talk panel.
#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "audio/sound_port.h"
#include "catalogue/data.h"
#include "game/game_actions.h"
#include "game/game_state.h"
#include "game/game_state_actions.h"
#include "game/game_state_story.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "shell/root_view.h"
#include "shell/screen_view.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc {
using kit::qs;
using util::get_int;
using util::get_map;
using util::get_str;

namespace {

// An invisible layer over the whole view that takes the first tap after a lost fight and then
// goes, so a tap meant for the fight's last words never lands on the tab bar beneath.
class TapGuard : public QWidget {
 public:
  // With no system background and no paintEvent of its own, the guard draws nothing and the view
  // shows through.
  explicit TapGuard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TapGuard"));
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  // Accepting the press stops it from passing on to the parent and makes this widget the one that
  // gets the release.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  // Goes on the release, not the press, so both halves of the tap are taken. It hides at once
  // because deleteLater acts only when control is back in the event loop.
  void mouseReleaseEvent(QMouseEvent* e) override {
    e->accept();
    hide();
    deleteLater();
  }
};

// A full-view backdrop that takes every touch, so nothing beneath it reacts.
class Backdrop : public QWidget {
 public:
  // Usually made without a parent: build_modal and push_modal set one later, and with it the size
  // and the owner.
  Backdrop(const QColor& shade, QWidget* parent = nullptr) : QWidget(parent), _shade(shade) {
    setAttribute(Qt::WA_StyledBackground, false);
    setProperty(RootView::COLOUR_RECT, true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), _shade);
  }
  // A plain QWidget ignores mouse events, which sends them on to its parent; accepting them is
  // what ends the touch here.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }

 private:
  QColor _shade;
};

// The relations line: each part "name——description" (a sect's or a person's name), joined
// by one semicolon; a part's own closing stop gives way to the semicolon that follows it.
std::string relations_text(const Data& data, const Json& npc) {
  // Relations come in two shapes: a finished string, returned as it stands, or a list of [id,
  // description] pairs. Anything else gives an empty text, and list entries that are not such
  // pairs are skipped.
  const Json& rel = util::at(npc, "relations");
  if (rel.is_string()) return rel.get<std::string>();
  if (!rel.is_array()) return "";
  std::vector<std::string> parts;
  for (const Json& r : rel) {
    if (!r.is_array() || r.size() < 2) continue;
    const std::string rid = util::to_text(r[0]);
    const std::string desc = util::to_text(r[1]);
    // The id is tried as a person, then as a sect. If neither has a name, the description stands
    // alone and the raw id is not shown.
    std::string who = get_str(data.npc(rid), "name");
    if (who.empty()) who = get_str(data.sect(rid), "name");
    parts.push_back(who.empty() ? desc : util::fmt("%s——%s", who, desc));
  }
  // The last part is left out and so keeps its closing stop: "甲——旧友。" and "乙——仇家。" join as
  // "甲——旧友；乙——仇家。". Writing i + 1 < size also holds for an empty list, where size - 1 would wrap
  // round.
  for (size_t i = 0; i + 1 < parts.size(); ++i)
    for (const char* stop : {"。", "；", "！", "？"})
      if (parts[i].size() >= 3 && parts[i].compare(parts[i].size() - 3, 3, stop) == 0) {
        // Each of these stops is three bytes in UTF-8. Only one is cut from a part.
        parts[i].resize(parts[i].size() - 3);
        break;
      }
  return util::join(parts, "；");
}

}  // namespace

QWidget* RootView::_backdrop(const QColor& shade) { return new Backdrop(shade); }

void RootView::EventScreen_open(const Json& ev) {
  auto* es = qobject_cast<EventView*>(screen(QStringLiteral("event")));
  if (!es) return;
  // Remembers the overlay the event covers. The event screen itself and the fight are left out, so
  // an event that follows either keeps the home noted earlier.
  if (_cur_overlay && _cur_overlay != es && _cur_overlay != screen(QStringLiteral("combat")))
    _event_home = _cur_overlay;
  if (_d.game.has_run()) _d.game.run_state()["last_event"] = get_str(ev, "id");
  es->open(ev);
  show_overlay(es);
}

void RootView::CombatScreen_start(const Json& enemies, const Json& ctx) {
  auto* cs = qobject_cast<CombatView*>(screen(QStringLiteral("combat")));
  if (!cs) return;
  // The fight is set up before its screen is shown, so the overlay does not come up with the
  // previous one's contents.
  cs->start(enemies, ctx);
  show_overlay(cs);
}

void RootView::EndingScreen_show(const Json& ending) {
  auto* es = qobject_cast<EndingView*>(screen(QStringLiteral("ending")));
  if (!es) return;
  es->display(ending);
  show_overlay(es);
}

// Hides the screen and tells whether it was the one in front. False means another overlay has
// taken its place, and that one is left as it is.
bool RootView::_leave_overlay(const QString& id) {
  ScreenView* s = screen(id);
  if (s) s->hide();
  _sync_overlay_host();
  if (_cur_overlay != s) return false;
  _cur_overlay = nullptr;
  // _sync_overlay_host has already run this, but while _cur_overlay still named the closing
  // screen; the second call sees it cleared.
  _sync_tut();
  return true;
}

QString RootView::_tab_or_main() const { return _cur_tab.isEmpty() ? QStringLiteral("main") : _cur_tab; }

void RootView::close_event(bool done) {
  // An ending reached as the event closed stays in front: no tab and no remembered overlay.
  const bool front = _leave_overlay(QStringLiteral("event")) || !_cur_overlay;
  const QString tab = _tab_or_main();
  // An empty tab name tells the rules that something else stands in front. With nothing there,
  // they get the tab to return to, "main" if none was set.
  const Outcome o = _d.game.actions().leave_event(front ? tab.toStdString() : std::string(), done);
  if (!front) _event_home = nullptr;
  // The guide's event step ends with this event: the home tab's hook opens no second one.
  _closing_event = true;
  _route(o, tab);
  _closing_event = false;
}

void RootView::on_combat_fled(const Json&) {
  _leave_overlay(QStringLiteral("combat"));
  const QString tab = _tab_or_main();
  _route(_d.game.actions().fled(tab.toStdString()), tab);
}

QWidget* RootView::tap_guard() const { return modal_root()->findChild<QWidget*>(QStringLiteral("TapGuard")); }

void RootView::_guard_taps() {
  if (QWidget* old = tap_guard()) old->deleteLater();
  auto* guard = new TapGuard(modal_root());
  guard->setGeometry(modal_root()->rect());
  guard->show();
  guard->raise();
  // The guard is the timer's context, so if a tap removes it first the callback never runs on a
  // deleted widget.
  QTimer::singleShot(TAP_GUARD_MS, guard, [guard] {
    guard->hide();
    guard->deleteLater();
  });
}

void RootView::on_combat_closed(bool won, const Json& ctx) {
  _leave_overlay(QStringLiteral("combat"));
  const QString tab = _tab_or_main();
  _route(_d.game.actions().close_fight(won, ctx, tab.toStdString()), tab);
}

void RootView::open_map() { _open_built_once(QStringLiteral("map")); }

// Builds the screen on its first opening and only refreshes it on later ones. The id has to name a
// registered screen, as the pointer is used unchecked.
void RootView::_open_built_once(const QString& id) {
  ScreenView* s = screen(id);
  _d.ui.play("page");
  if (!s->built()) {
    s->build();
    s->mark_built();
  }
  s->refresh();
  show_overlay(s);
}

void RootView::open_growth() { _open_built_once(QStringLiteral("growth")); }

void RootView::open_quest() { _open_built_once(QStringLiteral("quest")); }

void RootView::SuitScreen_open(const QString& page) {
  auto* s = qobject_cast<SuitView*>(screen(QStringLiteral("suit")));
  if (!s) return;
  _d.ui.play("page");
  if (!s->built()) {
    s->build();
    s->mark_built();
  }
  // With a page named, _on_tab is called in place of the plain refresh.
  if (page.isEmpty())
    s->refresh();
  else
    s->_on_tab(page);
  show_overlay(s);
}

void RootView::open_chronicle() {
  ScreenView* s = screen(QStringLiteral("chronicle"));
  _d.ui.play("page");
  // Built anew at each opening, unlike the screens that go through _open_built_once.
  s->build();
  s->refresh();
  show_overlay(s);
}

void RootView::open_settings() {
  auto* s = qobject_cast<SettingsView*>(screen(QStringLiteral("settings")));
  if (!s) return;
  s->build();
  s->refresh_themes();
  s->refresh_vals();
  show_overlay(s);
}

void RootView::open_help() {
  ScreenView* s = screen(QStringLiteral("help"));
  s->build();
  show_overlay(s);
}

// Takes the panel under the overlay host. It is shown before _sync_overlay_host, which makes the
// host visible only if it finds a child that is not hidden.
void RootView::push_modal(QWidget* panel) {
  if (!panel) return;
  panel->setParent(_overlay);
  panel->setGeometry(_overlay->rect());
  panel->show();
  panel->raise();
  _sync_overlay_host();
  _d.ui.wire_button_feedback(panel);
  Q_EMIT modal_changed();
}

void RootView::pop_modal(QWidget* panel) {
  if (!panel) return;
  // Hidden before the sync because the panel stays a child of the host until its deletion runs;
  // still visible, it would keep the host up and taking taps.
  panel->hide();
  panel->deleteLater();
  _sync_overlay_host();
  Q_EMIT modal_changed();
}

void RootView::show_talk(const Json& npc, const QStringList& lines) {
  Ui& k = _d.ui;
  QColor shade = k.c("bg");
  shade.setAlphaF(0.94f);
  QWidget* panel = _backdrop(shade);
  panel->setObjectName(QStringLiteral("TalkPanel"));
  QFrame* card = nullptr;
  QVBoxLayout* col = card_column(k, panel, 40, 1, &card);
  card->setMinimumWidth(880);

  const std::string name = get_str(npc, "name");
  const std::string title = get_str(npc, "title");
  // The label starts empty and gets its text only after the format is set to plain, so markup
  // characters in the data are shown as written.
  auto plain = [&](const QString& text, int size, std::string_view key, bool bold = false) {
    kit::Label* l = k.label(QString(), size, key, bold);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->set_wrap(true);
    col->addWidget(l);
    return l;
  };
  QWidget* head = k.hbox(16);
  // Cuts by code point, not by byte, so the seal gets the whole first character of the name.
  kit::add(head, k.seal(qs(util::cp_slice(name, 0, 1)), 30));
  QWidget* names = k.vbox(4);
  kit::add(names, k.label(qs(name), 30, "primary", true));
  kit::add(names, k.label(qs(title), 20, "text_dim"));
  kit::add(head, names, 1);
  col->addWidget(head);
  col->addWidget(k.divider());
  for (const QString& line : lines) plain(line, 24, "text");

  const std::string shown = _d.game.story().hear_secret(npc);
  if (!shown.empty()) plain(qs("秘闻：" + shown), 22, "accent");

  const std::string relations = relations_text(_d.data, npc);
  plain(relations.empty() ? QString() : qs("关系：" + relations), 22, "text_dim");

  kit::Button* bye = k.button(
      QStringLiteral("辞 别"), [this, panel] { pop_modal(panel); }, "accent", 26);
  bye->setObjectName(QStringLiteral("TalkBye"));
  col->addWidget(bye);
  // The panel goes up before talk_to, and the refresh comes last, so the screens show what the
  // talk changed. talk_to gets the first line, or an empty string when there are none, since
  // front() needs a non-empty list.
  push_modal(panel);
  _d.game.actions().talk_to(npc, lines.isEmpty() ? std::string() : lines.front().toStdString());
  refresh_all();
}

}  // namespace yc
