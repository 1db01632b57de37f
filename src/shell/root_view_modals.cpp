// The root view's shared modal and the dialogs built on it, the start-up gates (terms, then on
// Android the real-name gate and the update check), the Back ladder, quitting, the application's
// pause and resume, and the idle reward popup.
#include <QBoxLayout>
#include <QDir>
#include <QScrollArea>
#include <QTextDocument>
#include <QTimer>

#include "audio/sound_port.h"
#include "catalogue/data.h"
#include "game/compliance.h"
#include "game/game_state.h"
#include "game/game_state_daily.h"
#include "game/profile.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "platform/platform.h"
#include "shell/root_view.h"
#include "shell/screen_view.h"
#include "shell/tap_gate.h"
#include "util/fmt.h"
#include "util/log.h"

namespace yc {
using util::get_int;
using util::get_num;

namespace {

// The program's own developer options besides the self-check's; "--shotw=" takes a size.
constexpr const char* DEV_OPTIONS[] = {"--balance-trace", "--autoplay", "--reel",  "--shotp", "--inkshot",
                                       "--breakshot",     "--termshot", "--probe", "--stat",  "--mats"};

// Escapes before it inserts the tags; the other way round, the breaks themselves would be escaped
// and shown as text. "a<b", a newline and "c" come out as "a&lt;b<br>c".
QString plain_to_html(const std::string& text) {
  return QString::fromStdString(text).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

kit::Label* centred(Ui& k, const QString& text, int size, std::string_view key, bool wrap = false) {
  kit::Label* l = k.label(text, size, key, false, Qt::AlignCenter);
  if (wrap) l->set_wrap(true);
  return l;
}

}  // namespace

// Replaces any dialog already held in _modal, so at most one stands there at a time. The body is
// taken as rich text, so plain text has to be escaped by the caller first. No button is made to
// close the dialog here: a callback that should end it calls drop_modal itself, as the ones in
// this class do.
QWidget* RootView::build_modal(const QString& title, const QString& body, const std::vector<ModalButton>& buttons,
                               bool scroll) {
  drop_modal();
  Ui& k = _d.ui;
  QWidget* layer = _backdrop(QColor(0, 0, 0, int(255 * 0.74)));
  layer->setObjectName(QStringLiteral("Modal"));
  auto* outer = new QVBoxLayout(layer);
  outer->setContentsMargins(26, 26 + int(_safe_top), 26, 26 + int(_safe_bottom));
  QFrame* card = k.card();
  card->setObjectName(QStringLiteral("ModalCard"));
  // A short dialog keeps its natural height and is centred between two equal stretches. A
  // scrolling one has no stretches and takes factor 1, so the card fills the height and the body
  // scrolls inside it.
  if (!scroll) outer->addStretch(1);
  outer->addWidget(card, scroll ? 1 : 0);
  if (!scroll) outer->addStretch(1);
  auto* col = new QVBoxLayout;
  col->setContentsMargins(34, 30, 34, 30);
  col->setSpacing(14);
  static_cast<QBoxLayout*>(card->layout())->addLayout(col);

  kit::Label* head = k.label(title, 30, "primary", true, Qt::AlignCenter);
  head->set_wrap(true);
  col->addWidget(head);
  col->addWidget(k.divider());
  kit::Label* text = k.rich(body, 22, "text");
  // _termshot finds the label by this name.
  text->setObjectName(QStringLiteral("Body"));
  if (scroll) {
    QScrollArea* sc = k.scroll();
    sc->setObjectName(QStringLiteral("BodyScroll"));
    kit::add(sc, text);
    col->addWidget(sc, 1);
  } else {
    col->addWidget(text);
  }
  col->addWidget(k.divider());
  col->addWidget(centred(k, QString::fromUtf8(Compliance::AGE_TIP), 16, "text_dim"));
  col->addWidget(centred(k, QString::fromUtf8(Compliance::HEALTH_TIP), 14, "text_dim", true));
  if (scroll) col->addWidget(centred(k, QStringLiteral("（以上全文可上下滑动查看）"), 16, "text_dim"));
  QWidget* row = k.hbox(16);
  for (const ModalButton& b : buttons) {
    kit::Button* btn = k.button(b.text, b.cb, b.kind.toStdString(), 24);
    btn->setMinimumHeight(92);
    kit::add(row, btn, 1);
  }
  col->addWidget(row);

  // A widget given a new parent is hidden by Qt, so show has to come after setParent; raise then
  // puts the layer above what modal_root already holds.
  layer->setParent(modal_root());
  layer->setGeometry(modal_root()->rect());
  layer->show();
  layer->raise();
  k.wire_button_feedback(layer);
  k.page_in(layer);
  // Set before the signal goes out, so that a listener asking for the modal finds the new one. The
  // terms mark starts false for each dialog; show_terms_modal sets it afterwards.
  _modal = layer;
  _modal_is_terms = false;
  Q_EMIT modal_changed();
  return layer;
}

// Does nothing, and sends no signal, when no dialog is up. The pointer is cleared first, so
// listeners already see the modal as gone. Deletion is put off to the event loop because this is
// often called from a button inside the dialog, whose click is still being handled.
void RootView::drop_modal() {
  if (!_modal) return;
  QWidget* m = _modal;
  _modal = nullptr;
  _modal_is_terms = false;
  m->hide();
  m->deleteLater();
  Q_EMIT modal_changed();
}

QWidget* RootView::show_terms_modal() {
  QWidget* m = build_modal(QStringLiteral("江湖规矩 · 用户协议与隐私说明"), plain_to_html(Compliance::SUMMARY()),
                           {{QStringLiteral("同意并进入"), [this] { _on_terms_ok(); }, QStringLiteral("accent")},
                            {QStringLiteral("不同意，退出"), [this] { _on_terms_no(); }, QStringLiteral("ink")}},
                           true);
  // Has to follow build_modal, which clears the mark. While it is set, Back neither closes the
  // terms nor reaches anything behind them, leaving the two buttons as the answers.
  _modal_is_terms = true;
  return m;
}

// Options are matched whole, except those that carry a value, which are matched by prefix:
// "--shotw=800x600" counts, a bare "--shotw" does not.
bool RootView::is_dev_option(const QString& arg) const {
  if (_d.check_options.contains(arg)) return true;
  const std::string a = arg.toStdString();
  for (const char* opt : DEV_OPTIONS)
    if (a == opt) return true;
  if (arg.startsWith(QStringLiteral("--shotw="))) return true;
#ifndef Q_OS_ANDROID
  // The development view of the gates over a scripted phone; a phone's build has no such option.
  if (arg.startsWith(QStringLiteral("--gatedemo="))) return true;
#endif
  return false;
}

// One developer option among the arguments is enough to make the whole run noninteractive, and
// that skips the terms, the tap gate and the update check alike.
bool RootView::noninteractive() const {
  for (const QString& a : _d.args)
    if (is_dev_option(a)) return true;
  return false;
}

void RootView::compliance_gate() {
  // "--termshot" is itself a developer option, so it is looked at ahead of noninteractive();
  // otherwise the run meant to picture the terms would return before showing them.
  const bool termshot = _d.args.contains(QStringLiteral("--termshot"));
  if (!termshot && (Compliance::accepted() || noninteractive())) return;
  show_terms_modal();
  if (termshot) _termshot();
}

// Acceptance is recorded first, then the dialog goes, then the next gate opens over a clear modal
// layer. Off Android the chain ends here, since _tap_gate returns at once.
void RootView::_on_terms_ok() {
  Compliance::accept();
  drop_modal();
  _tap_gate();
}

void RootView::_on_terms_no() { _quit(0); }

void RootView::_tap_gate() {
  if (noninteractive() || !_d.platform.is_android()) return;
  // The gate lies over everything the modal layer holds.
  TapGate::open(
      modal_root(), _d.ui, _d.platform, [this](bool ok) { _on_tap_gate(ok); }, [this] { _quit(0); });
  // The gate is not held in _modal, so neither build_modal nor drop_modal reports it; the signal
  // is sent by hand.
  Q_EMIT modal_changed();
}

void RootView::_on_tap_gate(bool) { _update_check(); }

void RootView::_update_check() {
  if (noninteractive() || !_d.platform.is_android()) return;
  _d.platform.java_call("com.quorvane.TapBridge", "TapBridge", "checkupdate");
}

namespace {
// Holds the folder in a local static, made on first use, and returns it by reference so that
// set_capture_dir can assign through it.
QString& capture_setting() {
  static QString dir;
  return dir;
}
}  // namespace

QString RootView::capture_dir() {
  const QString& set = capture_setting();
  if (!set.isEmpty()) return set;
  // Without a home folder (HOME unset or "/") the pictures go to the temporary folder, not to "/".
  const QString home = qEnvironmentVariableIsEmpty("HOME") ? QString() : QDir::homePath();
  const QString base = home.isEmpty() || QDir(home).isRoot() ? QDir::tempPath() : home;
  return QDir::cleanPath(base + QStringLiteral("/yanchuan_captures"));
}

// An empty string brings back the default folder, as capture_dir takes empty to mean not set.
void RootView::set_capture_dir(const QString& dir) { capture_setting() = dir; }

// Reads every "--shotw=WxH" and keeps the last good one; a malformed, non-positive or too large
// size is passed over and leaves the earlier value. "--shotw=800x600" followed by "--shotw=800"
// gives 800x600, and with no good size the result is def.
QSize RootView::shot_size(const QStringList& args, QSize def) {
  QSize size = def;
  for (const QString& a : args) {
    if (!a.startsWith(QStringLiteral("--shotw="))) continue;
    const QStringList wh = a.mid(8).split(QLatin1Char('x'));
    if (wh.size() != 2) continue;
    bool ok_w = false, ok_h = false;
    const int w = wh[0].toInt(&ok_w), h = wh[1].toInt(&ok_h);
    if (!ok_w || !ok_h || w < 1 || h < 1 || w > MAX_SHOT_SIDE || h > MAX_SHOT_SIDE) continue;
    // One side is widened to 64 bits before multiplying, so the product is worked out in full
    // before it is compared. In the message the shift by 20 applies to the whole product and turns
    // bytes into megabytes.
    if (int64_t(w) * h > MAX_SHOT_PIXELS) {
      util::log_line(
          util::fmt("[SHOT] 截图尺寸 %dx%d 太大，已忽略：至多 %d 万像素（约 %d MB 内存），这一尺寸约需 %d MB", w, h,
                    MAX_SHOT_PIXELS / 10000, MAX_SHOT_PIXELS * SHOT_BYTES_PER_PIXEL >> 20,
                    int64_t(w) * h * SHOT_BYTES_PER_PIXEL >> 20));
      continue;
    }
    size = QSize(w, h);
  }
  return size;
}

void RootView::_termshot() {
  const QSize win = shot_size(_d.args, QSize(1080, 2400));
  resize(win);
  show();
  // Waits 632 ms after show before measuring and saving. The view is the timer's context object,
  // so the callback is dropped if the view is destroyed first.
  QTimer::singleShot(32 + 600, this, [this, win] {
    const QString dir = capture_dir() + QStringLiteral("/fit");
    QDir().mkpath(dir);
    // The dialog may have gone by now. A missing body is still reported, as size -1x-1, length 0
    // and not visible.
    auto* body = _modal ? _modal->findChild<QLabel*>(QStringLiteral("Body")) : nullptr;
    // The label holds HTML; passing it through a document gives the length of the text as read,
    // without tags or escapes.
    QTextDocument plain;
    if (body) plain.setHtml(body->text());
    auto size_text = [](QSize s) { return util::fmt("%dx%d", s.width(), s.height()); };
    util::report_line(util::fmt("[TERMS-DBG] size=%s min=%s textlen=%d vis=%s",
                                size_text(body ? body->size() : QSize()),
                                size_text(body ? body->minimumSize() : QSize()), int(plain.toPlainText().size()),
                                body && body->isVisible() ? "true" : "false"));
    save_png(dir + QStringLiteral("/") +
             QString::fromStdString(util::fmt("用户协议_%dx%d.png", win.width(), win.height())));
    util::report_line(util::fmt("[TERMSHOT] 画布 %s 窗口 %s", size_text(canvas_size().toSize()), size_text(size())));
    _quit(0);
  });
}

// Goes down the layers from the front and stops at the first that answers: dialog, fight, event,
// other overlay, side tab, and last the question about quitting. The order matters, since a later
// rung would act on something the player cannot see behind an earlier one.
void RootView::_on_android_back() {
  if (_modal) {
    if (!_modal_is_terms) drop_modal();
    return;
  }
  ScreenView* combat = screen(QStringLiteral("combat"));
  ScreenView* event = screen(QStringLiteral("event"));
  // The test for a current overlay comes first because screen() may give null, and null would
  // equal an empty _cur_overlay.
  if (_cur_overlay && _cur_overlay == combat) {
    auto* cs = qobject_cast<CombatView*>(combat);
    // The fight has first claim on Back: if it had something to cancel, the press is used up and
    // no question is asked.
    if (cs && cs->take_cancel()) return;
    if (cs && util::get_str(cs->context(), "type") == "main_boss") {
      show_toast(QStringLiteral("此战退无可退，唯有一决生死。"), QStringLiteral("info"));
      return;
    }
    _leave_confirm(QStringLiteral("战事未了，就此收手？"), QStringLiteral("收手（算作退走）"),
                   [this] { _back_flee(); });
    return;
  }
  if (_cur_overlay && _cur_overlay == event) {
    _leave_confirm(QStringLiteral("此事未了，转身要走？"), QStringLiteral("暂且离开"), [this] { _back_leave_event(); });
    return;
  }
  if (_cur_overlay) {
    // An ended run is left only through the ending's own buttons or for the title.
    if (_cur_overlay == screen(QStringLiteral("ending")) && util::get_bool(_d.game.run_state(), "ended", false)) {
      back_to_title();
      return;
    }
    close_overlay();
    return;
  }
  static const QStringList side_tabs = {QStringLiteral("martial"), QStringLiteral("character"), QStringLiteral("bag"),
                                        QStringLiteral("sect")};
  // Side tabs step back to the main tab. On any other tab, the main one and the title included,
  // Back asks about quitting.
  if (side_tabs.contains(_cur_tab)) {
    show_tab(QStringLiteral("main"));
    return;
  }
  _quit_confirm();
}

void RootView::_back_flee() {
  drop_modal();
  auto* cs = qobject_cast<CombatView*>(screen(QStringLiteral("combat")));
  // Checked again because the question stood open for a while: the fight may have ended or another
  // overlay come forward, and then there is nothing left to flee.
  if (!cs || _cur_overlay != cs || cs->ended()) return;
  // Taken as a copy before the fight is ended, so it does not depend on what the screen holds
  // afterwards.
  const Json ctx = cs->context();
  cs->end_as_flight();
  on_combat_fled(ctx);
}

void RootView::_back_leave_event() {
  drop_modal();
  auto* es = qobject_cast<EventView*>(screen(QStringLiteral("event")));
  if (!es || _cur_overlay != es) return;
  es->drop_pending_fight();
  close_event();
}

// The action has to close the dialog itself; _back_flee and _back_leave_event both begin with
// drop_modal.
void RootView::_leave_confirm(const QString& title, const QString& main_text, std::function<void()> action) {
  build_modal(title, QStringLiteral("离开不结算胜负与奖励，该付的代价照付。"),
              {{main_text, std::move(action), QStringLiteral("accent")},
               {QStringLiteral("再撑一会"), [this] { drop_modal(); }, QStringLiteral("ink")}});
}

void RootView::_quit_confirm() {
  if (_cur_tab == QLatin1String("title")) {
    build_modal(QStringLiteral("退出游戏？"), QStringLiteral("还没开卷。下次进来，江湖仍在原处等你。"),
                {{QStringLiteral("退出"), [this] { _do_quit(); }, QStringLiteral("accent")},
                 {QStringLiteral("再看看"), [this] { drop_modal(); }, QStringLiteral("ink")}});
    return;
  }
  build_modal(QStringLiteral("退出江湖？"), QStringLiteral("进度会存进本机存档，下次可从「续墨 · 重拾旧梦」接着走。"),
              {{QStringLiteral("存档并退出"), [this] { _do_quit(); }, QStringLiteral("accent")},
               {QStringLiteral("继续游戏"), [this] { drop_modal(); }, QStringLiteral("ink")}});
}

// Quits only once storing has succeeded. On failure the dialog is left up, so the same button can
// be pressed again.
void RootView::_do_quit() {
  if (!_store_before_leaving()) {
    show_toast(QStringLiteral("存档未成，暂不退出。稍候再试一次。"), QStringLiteral("error"));
    return;
  }
  _quit(0);
}

void RootView::_save_if_playing() {
  if (_d.game.started()) _d.game.save();
}

void RootView::on_app_paused() { _save_if_playing(); }

// Idle time, action points and the daily state are brought up to date before refresh_all, so the
// screens draw the new values. Clearing _idle_shown lets the popup be offered again after this
// return.
void RootView::on_app_resumed() {
  if (!_d.game.started()) return;
  _d.profile.idle_tick();
  _d.game.refresh_ap();
  _d.game.daily().daily_ensure();
  refresh_all();
  _idle_shown = false;
  _maybe_idle_popup();
}

void RootView::_maybe_idle_popup() {
  if (_idle_shown || !_d.game.started()) return;
  const Json pending = _d.profile.idle_pending();
  if (!util::get_bool(pending, "claimable", false)) return;
  // Set only once there is something to claim, so a check that finds nothing does not use up the
  // showing.
  _idle_shown = true;
  Ui& k = _d.ui;
  QWidget* panel = _backdrop(QColor(0, 0, 0, int(255 * 0.6)));
  panel->setObjectName(QStringLiteral("IdlePopup"));
  QVBoxLayout* col = card_column(k, panel, 60);
  col->addWidget(k.label(QStringLiteral("挂 机 修 炼"), 34, "primary", true, Qt::AlignCenter));
  col->addWidget(centred(k, QStringLiteral("你离开的这段时辰，剑也没停。"), 22, "text_dim", true));
  const int64_t cap = get_int(_d.data.table("IDLE"), "cap_hours", Profile::IDLE_CAP_HOURS);
  col->addWidget(centred(k,
                         QString::fromStdString(util::fmt("累计 %.1f 个时辰（上限 %d 个）",
                                                          get_num(pending, "hours", 0.0), cap)),
                         22, "text"));
  col->addWidget(centred(k,
                         QString::fromStdString(util::fmt("修为 +%d　　银两 +%d", get_int(pending, "exp", 0),
                                                          get_int(pending, "money", 0))),
                         26, "gold"));
  QWidget* row = k.hbox(16);
  kit::Button* claim = k.button(
      QStringLiteral("一键领取"),
      [this, panel] {
        // What has accrued up to the claim is what is paid.
        const Json got = _d.profile.idle_claim();
        // The toast uses the amounts this call returns, not those in got, because the grant may
        // pay a different figure from the one accrued.
        const auto [exp, money] = _d.game.daily().grant_idle_claim(get_int(got, "exp", 0), get_int(got, "money", 0));
        show_toast(QString::fromStdString(util::fmt("挂机所得：修为 +%d、银两 +%d", exp, money)), QStringLiteral("ok"));
        pop_modal(panel);
      },
      "accent", 24);
  claim->setObjectName(QStringLiteral("IdleClaim"));
  // Only closes the panel. idle_claim is not called, so what has accrued stays with the profile.
  kit::Button* later = k.button(
      QStringLiteral("稍后再领"), [this, panel] { pop_modal(panel); }, "ink", 24);
  later->setObjectName(QStringLiteral("IdleLater"));
  kit::add(row, claim, 1);
  kit::add(row, later, 1);
  col->addWidget(row);
  // Stored before push_modal, whose signal may lead a listener to look for the popup.
  _idle_popup = panel;
  push_modal(panel);
}

}  // namespace yc
