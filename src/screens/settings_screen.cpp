/*
 * Builds the settings page as one scrolling column and keeps it in step with the game's settings
 * and the cloud client. build() creates the sections and stores pointers to the widgets that later
 * refreshes write into. The sliders and the mute button act on the sound port, after which
 * refresh_vals() reads the settings again for display. Cloud buttons hand their work to the cloud
 * client, and poll(), driven by a timer between show and hide, displays the client's status and
 * redraws the list when its signature changes. A download needs two presses on the same entry,
 * with _pending remembering the first.
 */
#include "screens/settings_screen.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QScrollArea>
#include <QSlider>
#include <QTimeZone>
#include <cmath>

#include "audio/sound_port.h"
#include "game/compliance.h"
#include "game/game_state.h"
#include "game/game_state_growth.h"
#include "game/game_state_save.h"
#include "game/services.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "shell/root_view.h"
#include "util/fmt.h"

namespace yc {
using kit::qs;
using util::get_int;
using util::get_map;
using util::get_num;

namespace {

// Login and retry answer with this text when the client is unavailable; upload and list use the
// one below.
constexpr const char* NO_CLOUD = "当前版本未接入云存档。";
constexpr const char* NO_CLOUD_USE = "云存档需在安卓包内登录 TapTap 后使用。";

// The key does three jobs: it names the level in the game's settings, ends the object names of the
// slider and its label, and selects the setter in the slider's callback.
struct VolumeRow {
  const char* key;
  const char* name;
};
// The slider callback tests for "music" and "sfx" and sends every other key to the ambient level,
// so a fourth row would need its own branch there.
constexpr VolumeRow VOLUMES[] = {{"music", "琴箫（音乐）"}, {"sfx", "兵刃（音效）"}, {"ambient", "风吟（环境）"}};

// Plain text is forced because cloud summaries and diagnostics pass through here: Qt would
// otherwise detect markup in them and render it instead of showing the characters.
kit::Label* note(Ui& k, const QString& text, std::string_view key = "text_dim", int size = 20) {
  kit::Label* l = k.label(text, size, key);
  l->setTextFormat(Qt::PlainText);
  l->set_wrap(true);
  return l;
}

}  // namespace

// Built at each opening (the root view asks), so nothing is built with the window.
SettingsScreen::SettingsScreen(RootView* m) : SettingsView(m, QStringLiteral("settings"), true) {
  // Only the interval is set here; showEvent() starts the timer.
  _poll.setInterval(POLL_MS);
  connect(&_poll, &QTimer::timeout, this, &SettingsScreen::poll);
}

CloudSave& SettingsScreen::_cloud() const { return Services::cloud(); }

// Rounds instead of truncating, because a binary fraction can land just under the whole number:
// 0.29 * 100 is slightly less than 29 and would otherwise read "28%".
QString SettingsScreen::percent(double v) { return QString::number(std::llround(v * 100)) + QStringLiteral("%"); }

// Accepts seconds or milliseconds and tells them apart by size. 1700000000 is below MTIME_MS_ABOVE
// and is taken as seconds; 1700000000000 is above it and is divided by 1000 to the same value.
// Both give "11-14 22:13". Zero and negative times count as unknown.
QString SettingsScreen::cloud_time(long long mtime) {
  if (mtime <= 0) return QStringLiteral("时间未知");
  const long long secs = mtime > MTIME_MS_ABOVE ? mtime / 1000 : mtime;
  const QDateTime t = QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc());
  return qs(util::fmt("%02d-%02d %02d:%02d", t.date().month(), t.date().day(), t.time().hour(), t.time().minute()));
}

// An entry without a summary shows its name instead. A size of 1536 bytes reads "1.5 KB".
QString SettingsScreen::cloud_row_text(const CloudEntry& e) {
  const std::string& what = e.summary.empty() ? e.name : e.summary;
  return qs(util::fmt("%s · %s · %s", what, util::fmt("%.1f KB", double(e.size) / 1024.0),
                      cloud_time(e.mtime).toStdString()));
}

void SettingsScreen::build() {
  ++_builds;
  // The old page has to go first: Qt does not install a second layout on a widget that still has
  // one.
  clear_page(this);
  Ui& k = main->kit();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  QScrollArea* sc = k.scroll();
  sc->setObjectName(QStringLiteral("SettingsScroll"));
  outer->addWidget(sc);
  QWidget* page = k.vbox(10);
  kit::add(sc, page);
  auto* col = static_cast<QBoxLayout*>(page->layout());
  col->setContentsMargins(48, 28, 48, 40);

  auto* head = new QHBoxLayout;
  head->addWidget(k.label(QStringLiteral("设置"), 40, "primary", true));
  head->addStretch(1);
  kit::Button* back = k.button(
      QStringLiteral("归 来"), [this] { main->close_overlay(); }, "ink", 24);
  back->setObjectName(QStringLiteral("SettingsBack"));
  back->setMinimumSize(160, 76);
  head->addWidget(back);
  col->addLayout(head);
  col->addWidget(k.divider());

  _heading(col, QStringLiteral("主题"));
  // The row must be stored before refresh_themes() runs, since that method does nothing while the
  // pointer is null.
  _theme_row = k.hbox(12);
  _theme_row->setObjectName(QStringLiteral("ThemeRow"));
  col->addWidget(_theme_row);
  refresh_themes();
  _build_volumes(col);
  _build_local(col);
  _build_cloud(col);
  _build_notices(col);
  col->addStretch(1);
  mark_built();
  // The volume figures and the mute button were created with empty text; this call fills them.
  refresh_vals();
}

void SettingsScreen::_heading(QBoxLayout* col, const QString& text) {
  col->addSpacing(14);
  col->addWidget(main->kit().label(text, 28, "accent", true));
}

// Replaces all theme buttons instead of restyling them, so the tick, the colour and the enabled
// state are all derived from the theme now in force.
void SettingsScreen::refresh_themes() {
  if (!_theme_row) return;
  Ui& k = main->kit();
  // This can run inside the click handler of one of these very buttons, so they are deleted later,
  // once control is back in the event loop. Hiding them at once keeps the old buttons from sharing
  // the row with the new ones meanwhile.
  for (QWidget* w : _theme_row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    w->hide();
    w->deleteLater();
  }
  for (const ThemePalette& t : THEME_DEFS()) {
    const QString id = qs(t.id);
    const bool cur = t.id == k.current();
    const QString text = (cur ? QStringLiteral("✓ ") : QString()) + qs(t.icon + " · " + t.name);
    kit::Button* b = k.button(
        text,
        [this, id] {
          main->apply_theme_global(id);
          refresh_themes();
        },
        cur ? "accent" : "ink", 22);
    b->setObjectName(QStringLiteral("Theme_") + id);
    // The theme in force cannot be chosen again.
    b->setEnabled(!cur);
    b->setMinimumHeight(76);
    lay(_theme_row)->addWidget(b, 1);
  }
}

void SettingsScreen::_build_volumes(QBoxLayout* col) {
  Ui& k = main->kit();
  _heading(col, QStringLiteral("音量"));
  // After a rebuild the stored pointers would refer to the sliders and labels of the previous
  // page.
  _vols.clear();
  for (const VolumeRow& v : VOLUMES) {
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    kit::Label* name = k.label(QString::fromUtf8(v.name), 24, "text");
    name->setMinimumWidth(230);
    row->addWidget(name);
    auto* s = new QSlider(Qt::Horizontal);
    s->setObjectName(QStringLiteral("Volume_") + QString::fromLatin1(v.key));
    s->setRange(0, SLIDER_STEPS);
    s->setMinimumHeight(64);
    // The value is set after the range, which would otherwise clamp it, and before the signal is
    // connected, so that opening the page does not write a level back. A level of 0.7 becomes step
    // 14 of 20. The default matches the one in refresh_vals().
    s->setValue(int(std::llround(get_num(main->game().settings(), v.key, 0.7) * SLIDER_STEPS)));
    row->addWidget(s, 1);
    kit::Label* val = k.label(QString(), 24, "secondary", false, Qt::AlignRight | Qt::AlignVCenter);
    val->setObjectName(QStringLiteral("VolumeValue_") + QString::fromLatin1(v.key));
    val->setMinimumWidth(100);
    row->addWidget(val);
    col->addLayout(row);
    const std::string key = v.key;
    // Runs for each step while the handle is dragged; step 13 gives 0.65. The label is then filled
    // from the settings, not from the slider, so it shows the level the game holds.
    connect(s, &QSlider::valueChanged, this, [this, key](int step) {
      const double level = double(step) / SLIDER_STEPS;
      SoundPort& a = main->audio();
      if (key == "music")
        a.set_music(level);
      else if (key == "sfx")
        a.set_sfx(level);
      else
        a.set_ambient(level);
      refresh_vals();
    });
    _vols.push_back({v.key, s, val});
  }
  _mute = k.button(
      QString(),
      [this] {
        main->audio().toggle_mute();
        refresh_vals();
      },
      "ink", 24);
  _mute->setObjectName(QStringLiteral("SettingsMute"));
  _mute->setMinimumHeight(76);
  col->addWidget(_mute);
}

// Writes labels only and leaves the sliders alone, so calling it from a slider's callback cannot
// set off that callback again. Muting is a separate flag, shown on the button and not in the
// percentages.
void SettingsScreen::refresh_vals() {
  const Json& st = main->game().settings();
  for (Volume& v : _vols) {
    const double level = get_num(st, v.key, 0.7);
    if (v.value) v.value->setText(percent(level));
  }
  if (_mute)
    _mute->setText(util::get_bool(st, "muted", false) ? QStringLiteral("静音：开") : QStringLiteral("静音：关"));
}

void SettingsScreen::_build_local(QBoxLayout* col) {
  Ui& k = main->kit();
  _heading(col, QStringLiteral("存档"));
  QWidget* row = k.hbox(12);
  // Pairs each caption with its handler as a member pointer, which also lets the loop pick out the
  // reset button for the accent colour.
  const std::pair<const char*, void (SettingsScreen::*)()> buttons[] = {{"存 档", &SettingsScreen::_on_save},
                                                                        {"读 档", &SettingsScreen::_on_load},
                                                                        {"重 置 江 湖", &SettingsScreen::_on_reset}};
  for (const auto& [text, fn] : buttons) {
    // The init-capture copies the handler out of the structured binding, so the callback does not
    // depend on the loop or the local table.
    kit::Button* b = k.button(
        QString::fromUtf8(text), [this, fn = fn] { (this->*fn)(); },
        fn == &SettingsScreen::_on_reset ? "accent" : "ink", 24);
    b->setMinimumHeight(80);
    lay(row)->addWidget(b, 1);
  }
  col->addWidget(row);
  col->addWidget(note(k, QStringLiteral("存档保存于本机（应用数据目录）。重置将清空一切，不可恢复。")));
}

void SettingsScreen::_on_save() {
  main->kit().play("page");
  GameState& g = main->game();
  if (!g.started()) return;
  // The toast confirms a save that reported success; without a started game the method has already
  // returned.
  if (g.save()) main->show_toast(QStringLiteral("已存档。"), QStringLiteral("success"));
}

void SettingsScreen::_on_load() {
  main->kit().play("page");
  if (main->game().load_game()) {
    main->show_toast(QStringLiteral("已读档。"), QStringLiteral("success"));
    // The other screens still show the state from before the load until they are refreshed.
    main->refresh_all();
  } else {
    main->show_toast(QStringLiteral("没有可用存档。"), QStringLiteral("error"));
  }
}

// No confirmation: the note beside the buttons warns beforehand. The run in memory ends with
// the files, so that nothing writes the abandoned run back.
void SettingsScreen::_on_reset() {
  main->kit().play("error");
  GameState& g = main->game();
  g.wipe_save();
  g.saving().set_started(false);
  main->show_toast(QStringLiteral("存档已清空，江湖重开。"), QStringLiteral("info"));
  main->back_to_title();
}

void SettingsScreen::_build_cloud(QBoxLayout* col) {
  Ui& k = main->kit();
  CloudSave& c = _cloud();
  _heading(col, QStringLiteral("云存档"));
  _account = note(k, qs(c.account()), "text", 22);
  _account->setObjectName(QStringLiteral("CloudAccount"));
  col->addWidget(_account);
  // The helper captures locals by reference, which is sound only because it is called within this
  // method and never stored. The callbacks themselves capture just the screen, since they outlive
  // the call.
  auto button_row = [&](std::vector<std::pair<const char*, std::function<void()>>> items) {
    QWidget* row = k.hbox(12);
    for (auto& [text, cb] : items) {
      kit::Button* b = k.button(QString::fromUtf8(text), std::move(cb), "ink", 22);
      b->setMinimumHeight(76);
      lay(row)->addWidget(b, 1);
    }
    col->addWidget(row);
  };
  // Availability is checked before anything is started. A false answer from login() or retry() is
  // reported as an earlier operation still running.
  button_row({{"登录 TapTap",
               [this] {
                 main->kit().play("page");
                 CloudSave& c = _cloud();
                 if (!c.available()) return main->show_toast(QString::fromUtf8(NO_CLOUD), QStringLiteral("warn"));
                 if (c.login())
                   main->show_toast(QStringLiteral("正在拉起 TapTap 登录……"), QStringLiteral("info"));
                 else
                   main->show_toast(QStringLiteral("上一个操作还没结束，稍等一下。"), QStringLiteral("warn"));
               }},
              {"重试连接",
               [this] {
                 main->kit().play("page");
                 CloudSave& c = _cloud();
                 if (!c.available()) return main->show_toast(QString::fromUtf8(NO_CLOUD), QStringLiteral("warn"));
                 if (c.retry())
                   main->show_toast(QStringLiteral("正在重新连接云存档……"), QStringLiteral("info"));
                 else
                   main->show_toast(QStringLiteral("上一个云端操作还没结束，稍等一下。"), QStringLiteral("warn"));
               }},
              {"诊 断", [this] { _toggle_diag(); }}});
  // This text stands until the first poll replaces it with the client's own message.
  _status = note(k, QStringLiteral("尚未使用云存档"), "secondary", 22);
  _status->setObjectName(QStringLiteral("CloudStatus"));
  col->addWidget(_status);
  button_row({{"上传进度", [this] { _on_upload(); }}, {"云端列表", [this] { _on_list(); }}});
  _diag = note(k, QString(), "text_dim", 18);
  _diag->setObjectName(QStringLiteral("CloudDiag"));
  _diag->hide();
  col->addWidget(_diag);
  _list = k.vbox(8);
  _list->setObjectName(QStringLiteral("CloudList"));
  col->addWidget(_list);
  // The list column is new and empty, so the first poll has to draw it even if the entries are the
  // same as before the rebuild. The cleared flag forces that, whatever the signature says.
  _sig.clear();
  _sig_drawn = false;
  col->addWidget(note(
      k, QStringLiteral("云端存档保存在 TapTap 账号下，换机或重装后用同一账号即可取回。"
                        "下载会覆盖本机进度与档案（覆盖前自动备份到 save.json.precloud 与 profile.json.precloud）。")));
}

void SettingsScreen::_build_notices(QBoxLayout* col) {
  Ui& k = main->kit();
  _heading(col, QStringLiteral("核准信息"));
  // While the filing number is a placeholder, a line saying the filing is in progress takes the
  // place of the number and the site address.
  if (Compliance::is_placeholder(Compliance::ICP_NO)) {
    col->addWidget(note(k, QStringLiteral("APP 核准号：备案办理中（取得后随版本更新公布）")));
  } else {
    col->addWidget(note(k, QString::fromUtf8(Compliance::ICP_NO)));
    col->addWidget(note(k, qs(util::fmt("核准系统网址：%s", Compliance::ICP_SITE))));
  }
  _heading(col, QStringLiteral("开源许可"));
  col->addWidget(note(k, QStringLiteral("字体：霞鹜文楷（LXGW WenKai）· SIL Open Font License 1.1")));
  col->addWidget(note(k, QStringLiteral("许可全文随包分发（assets/fonts/OFL.txt），亦可向运营者索取。")));
}

void SettingsScreen::_toggle_diag() {
  main->kit().play("page");
  if (!_diag) return;
  // isHidden() reports the label's own hidden flag; isVisible() would also depend on whether its
  // parents are on screen.
  if (!_diag->isHidden()) {
    _diag->hide();
    return;
  }
  // The text is fetched at opening and does not follow later steps; closing and opening the panel
  // brings it up to date.
  _diag->setText(QStringLiteral("云端诊断（最近几步，截图发给开发者即可）：\n") + qs(_cloud().diag()));
  _diag->show();
}

// Without a run in memory the summary carries the defaults of a fresh run (day 1, level 1).
void SettingsScreen::_on_upload() {
  main->kit().play("page");
  CloudSave& c = _cloud();
  // The account line was filled when the page was built, and a login may have happened since.
  if (_account) _account->setText(qs(c.account()));
  // Starting another cloud action withdraws a download still waiting for its second press.
  _pending.clear();
  if (!c.available()) return main->show_toast(QString::fromUtf8(NO_CLOUD_USE), QStringLiteral("error"));
  const GameState& g = main->game();
  const std::string summary = util::fmt("第 %d 日 · %s · %d 级", get_int(g.run_state(), "day", 1),
                                        g.growth().realm_name(), g.has_run() ? g.level() : int64_t(1));
  if (c.upload(summary)) main->show_toast(QStringLiteral("正在上传云端存档……"), QStringLiteral("info"));
}

void SettingsScreen::_on_list() {
  main->kit().play("page");
  _pending.clear();
  CloudSave& c = _cloud();
  if (!c.available()) return main->show_toast(QString::fromUtf8(NO_CLOUD_USE), QStringLiteral("error"));
  // Nothing is drawn here: poll() notices the changed entries and redraws the list.
  c.refresh();
}

// The first press on an entry only arms it, and the second starts the download. Pressing A and
// then B moves the confirmation to B and turns A's button back to "下载"; another press on B
// downloads B.
void SettingsScreen::_on_download(const CloudEntry& e) {
  if (_pending != qs(e.uuid)) {
    _pending = qs(e.uuid);
    _redraw_list();
    main->show_toast(QStringLiteral("下载会覆盖本机进度：再点一次「确认覆盖」继续（覆盖前自动备份）。"),
                     QStringLiteral("info"));
    return;
  }
  _pending.clear();
  main->kit().play("page");
  _cloud().download(e.uuid, e.file_id);
  // Returns the button from "确认覆盖" to its ordinary caption without waiting for the next poll.
  _redraw_list();
}

void SettingsScreen::_on_remove(const CloudEntry& e) {
  main->kit().play("error");
  // Dropped before the redraw, so that no row is still drawn as awaiting confirmation.
  _pending.clear();
  _cloud().remove(e.uuid);
  _redraw_list();
}

// Reduces what the list depends on to one text that can be compared cheaply. Entries a (time 5)
// and b (time 7) with b awaiting confirmation give "a/5;b/7;|b". The pending id is included
// because it changes a button's caption and colour.
QString SettingsScreen::_signature() const {
  QString s;
  for (const CloudEntry& e : _cloud().entries())
    s += qs(e.uuid) + QStringLiteral("/") + QString::number(e.mtime) + QStringLiteral(";");
  return s + QStringLiteral("|") + _pending;
}

void SettingsScreen::_redraw_list() {
  if (!_list) return;
  Ui& k = main->kit();
  // Recorded along with the drawing, so the next poll finds the list current and leaves it alone.
  _sig = _signature();
  _sig_drawn = true;
  // Deletion is deferred because a row's own button may have led here, and its callback still
  // holds the entry being handled.
  for (QWidget* w : _list->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    w->hide();
    w->deleteLater();
  }
  const std::vector<CloudEntry>& list = _cloud().entries();
  if (list.empty()) {
    lay(_list)->addWidget(note(k, QStringLiteral("云端还没有存档。点「上传进度」即可创建。")));
    return;
  }
  for (const CloudEntry& e : list) {
    QWidget* row = k.hbox(10);
    kit::Label* text = note(k, cloud_row_text(e), "text", 20);
    lay(row)->addWidget(text, 1);
    const bool waiting = _pending == qs(e.uuid);
    // Both buttons keep a copy of the entry, since the client's list may be replaced while the row
    // is still on screen.
    kit::Button* dl = k.button(
        waiting ? QStringLiteral("确认覆盖") : QStringLiteral("下载"), [this, e] { _on_download(e); },
        waiting ? "accent" : "ink", 20);
    dl->setObjectName(QStringLiteral("CloudDownload_") + qs(e.uuid));
    dl->setMinimumSize(150, 68);
    lay(row)->addWidget(dl);
    kit::Button* rm = k.button(
        QStringLiteral("删除"), [this, e] { _on_remove(e); }, "ink", 20);
    rm->setObjectName(QStringLiteral("CloudRemove_") + qs(e.uuid));
    rm->setMinimumSize(110, 68);
    lay(row)->addWidget(rm);
    lay(_list)->addWidget(row);
  }
}

void SettingsScreen::poll() {
  const CloudSave& c = _cloud();
  const CloudStatus st = c.status();
  // A finished restore is recognised by the beginning of the status message, so this prefix and
  // the client's wording have to change together.
  if (st.phase == "ok" && QString::fromStdString(st.msg).startsWith(QStringLiteral("已从云端恢复"))) {
    // The "ok" status can last for many polls, but the screens need refreshing once. The sequence
    // busy, ok, ok refreshes at the first ok only; the next busy or error phase arms it again.
    if (!_restored) {
      _restored = true;
      main->refresh_all();
    }
  } else if (st.phase == "busy" || st.phase == "err") {
    _restored = false;
  }
  if (_status) _status->setText((c.busy() ? QStringLiteral("… ") : QString()) + qs(st.msg));
  // Without this check the rows would be rebuilt every 300 ms, replacing buttons even while one is
  // being pressed.
  if (_sig_drawn && _signature() == _sig) return;
  _redraw_list();
}

void SettingsScreen::showEvent(QShowEvent* e) {
  SettingsView::showEvent(e);
  // The first poll comes one interval after showing, not immediately.
  _poll.start();
}

void SettingsScreen::hideEvent(QHideEvent* e) {
  SettingsView::hideEvent(e);
  // A hidden page has nothing to update, so polling ends with it.
  _poll.stop();
}

}  // namespace yc
