/*
 * Shows five tabbed pages on the player's progress: idle gains, daily tasks, sign-in, achievements
 * and endings. build() makes the frame once, and refresh() then fills its list with the page of
 * the current tab, remaking it only when a text fingerprint of the data behind it changes. Pages
 * read from the profile, which outlasts a run, from the current run and from the data tables. The
 * two claim handlers first claim on the profile, then have the game's daily part grant the reward,
 * and refresh at the end.
 */
#include "screens/growth_screen.h"

#include <QBoxLayout>

#include <algorithm>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_daily.h"
#include "game/profile.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "screens/screen_helpers.h"
#include "shell/root_view.h"
#include "util/fmt.h"

namespace yc {
using kit::qs;
using util::fmt;
using util::get_bool;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_num;
using util::get_str;

namespace {

// How many tasks a day draws, as the daily page tells it.
constexpr int DAILY_MIN = 3;
// Both limits appear only in the page's text; the cards follow whatever daily_list() returns.
constexpr int DAILY_MAX = 5;
using screen::SP;

using screen::item_name;

}  // namespace

// The order is binding: refresh() picks the page by position in this list, so a tab added or moved
// here needs the same change in its switch and in its checks on i.
const QStringList& GrowthScreen::TABS() {
  static const QStringList tabs = {QStringLiteral("挂机"), QStringLiteral("每日"), QStringLiteral("签到"),
                                   QStringLiteral("成就"), QStringLiteral("传承")};
  return tabs;
}

GrowthScreen::GrowthScreen(RootView* m) : ScreenView(m, QStringLiteral("growth"), true) {}

// Only the frame is made here, with an empty list; the pages come from refresh().
void GrowthScreen::build() {
  Ui& k = main->kit();
  _f = side::build_frame(
      k, this, QStringLiteral("志"), QStringLiteral("江湖志"), [this] { main->close_overlay(); }, TABS(),
      [this](int i) { _on_tab(TABS()[i]); });
  // The page's rows stand before the stretch that closes the list.
  lay(_f.list)->addStretch(1);
  _rows.attach(_f.list);
  k.wire_button_feedback(this);
}

// A name that is not in TABS() keeps the current tab, but the page is still refreshed.
void GrowthScreen::_on_tab(const QString& tab) {
  if (TABS().contains(tab)) _tab = tab;
  refresh();
}

void GrowthScreen::refresh() {
  // Without a built frame there is nothing to fill, so an early call does no harm.
  if (!_f.list) return;
  const int i = static_cast<int>(TABS().indexOf(_tab));
  side::mark_tab(_f, i);
  // A page is made again only when the run, the profile or the hour it reads has moved on.
  Profile& prof = main->profile();
  // The look stands for what the page was made from. Data that a page shows but that is missing
  // from this string could change without the page being remade.
  std::string look = side::page_look(main->game().run_state(), prof.data);
  // Idle gains grow with time, so they are added in the form they are shown: 3.12 and 3.14 hours
  // both give "3.1", and the change between them alone does not remake the page.
  if (i == 0) {
    const Json p = prof.idle_pending();
    look += fmt("%.1f|%d|%d|%d", get_num(p, "hours"), get_int(p, "exp"), get_int(p, "money"),
                int64_t(get_bool(p, "claimable")));
  }
  // The sign-in state depends on the day as well, so it joins the look in full.
  if (i == 2) look += prof.signin_state().dump();
  _rows.begin(main->kit().current());
  // The tab's name is the key and the look its version. An index outside 1 to 4, including -1 for
  // an unknown tab, ends at the idle page.
  _rows.put(_tab.toStdString(), look, [&] {
    switch (i) {
      case 1:
        _page_daily();
        break;
      case 2:
        _page_signin();
        break;
      case 3:
        _page_achv();
        break;
      case 4:
        _page_legacy();
        break;
      default:
        _page_idle();
        break;
    }
  });
  // The wiring in build() ran before any page existed, so the buttons of a newly made page need
  // their own.
  if (!_rows.end()) return;
  main->kit().wire_button_feedback(_f.list);
  side::repaint(_f.scroll);
}

void GrowthScreen::_page_idle() {
  Ui& k = main->kit();
  const Json& rules = main->data().table("IDLE");
  // The table's cap wins; the profile's constant only fills in when the table has none.
  const int64_t cap = get_int(rules, "cap_hours", Profile::IDLE_CAP_HOURS);
  const Json p = main->profile().idle_pending();
  side::section(k, _f.list, QStringLiteral("挂机修炼"));
  side::para(k, _f.list, qs(get_str(rules, "desc")), "secondary");
  QWidget* body = side::row_card(k, _f.list, 10);
  const double hours = get_num(p, "hours");
  kit::Label* acc = k.label(qs(fmt("已累计 %.1f 个时辰（上限 %d）", hours, cap)), 24, "text", true);
  acc->setObjectName(QStringLiteral("IdleHours"));
  kit::add(body, acc);
  kit::Label* pay =
      k.label(qs(fmt("修为 +%d\u3000\u3000银两 +%d", get_int(p, "exp"), get_int(p, "money"))), 24, "gold");
  pay->setObjectName(QStringLiteral("IdlePay"));
  kit::add(body, pay);
  // 6 hours under a cap of 12 fill half the bar. A cap of zero or less gives an empty bar instead
  // of a division by zero.
  const double frac = cap > 0 ? std::clamp(hours / static_cast<double>(cap), 0.0, 1.0) : 0.0;
  kit::add(body, k.bar_value(frac, k.c("accent"), 18));
  QWidget* row = k.hbox(14);
  kit::Button* claim = side::fixed_button(
      k, QStringLiteral("一键领取"), [this] { _on_idle_claim(); }, "accent", 24);
  claim->setObjectName(QStringLiteral("IdleClaim"));
  claim->setEnabled(get_bool(p, "claimable"));
  lay(row)->addWidget(claim, 0, Qt::AlignTop);
  side::para(k, row, qs(fmt("满了就停：离开 %d 个时辰后不再增长，回来记得领。", cap)), "text_dim", 20);
  // The claim button is item 0 of the row and the text item 1, so the text takes the spare width.
  lay(row)->setStretch(1, 1);
  kit::add(body, row);
}

// Claimability is asked again here because the button shows the state of the last refresh, and
// time or another claim may have changed it since.
void GrowthScreen::_on_idle_claim() {
  Profile& prof = main->profile();
  if (!get_bool(prof.idle_pending(), "claimable")) {
    main->show_toast(QStringLiteral("尚无挂机收益，再等等"), QStringLiteral("error"));
    return;
  }
  // The claim returns the amounts, and the same object goes to the grant and then into the toast,
  // so the profile settles the gains and the run receives them.
  Json p = prof.idle_claim();
  main->game().daily().grant_idle(p);
  main->show_toast(qs(fmt("挂机所得：修为 +%d、银两 +%d", get_int(p, "exp"), get_int(p, "money"))),
                   QStringLiteral("ok"));
  refresh();
}

void GrowthScreen::_page_daily() {
  Ui& k = main->kit();
  GameState& g = main->game();
  side::section(k, _f.list, QStringLiteral("今日任务"));
  side::para(k, _f.list, qs(fmt("每天 %d～%d 条，跨天自动换一批。完成即结算，不必手动领。", DAILY_MIN, DAILY_MAX)));
  for (const Json& d : g.daily().daily_list()) {
    QFrame* card = nullptr;
    QWidget* body = side::row_card(k, _f.list, 8, &card);
    card->setObjectName(QStringLiteral("Daily_") + qs(get_str(d, "id")));
    const bool done = get_bool(d, "done");
    // A task without a target counts as needing one step.
    const int64_t cur = get_int(d, "cur"), target = get_int(d, "target", 1);
    kit::Label* right = done ? k.label(QStringLiteral("已完成"), 22, "success", true)
                             : k.label(qs(fmt("%d/%d", cur, target)), 22, "gold");
    right->setObjectName(QStringLiteral("DailyMark"));
    side::head_row(k, body, k.label(qs(get_str(d, "name")), 26, "text", true), right);
    side::para(k, body, qs(get_str(d, "desc")));
    // Money and experience are listed only when above zero; a task with neither shows the bare
    // heading.
    std::string reward = "奖励：";
    if (get_int(d, "money") > 0) reward += fmt("银两 %d", get_int(d, "money")) + SP;
    if (get_int(d, "exp") > 0) reward += fmt("修为 %d", get_int(d, "exp"));
    kit::add(body, k.label(qs(reward), 20, "success"));
    // A finished task fills the bar whatever its count says. Otherwise 2 of 5 gives 0.4; the
    // divisor is at least 1, and the clamp below holds a count past the target at a full bar.
    const double frac = done ? 1.0 : static_cast<double>(cur) / static_cast<double>(std::max<int64_t>(1, target));
    kit::add(body, k.bar_value(std::clamp(frac, 0.0, 1.0), k.c(done ? "success" : "accent"), 14));
  }
  // The action point figures are fixed text, not read from the rules, so a change to those rules
  // has to be repeated here.
  side::para(k, _f.list,
             qs(g.daily().daily_tip() +
                "行动点每 20 分钟自回 1 点（离线最多结算 20 小时）；每日首次登录 +10，开局前 3 天每天再 +20。"));
}

void GrowthScreen::_page_signin() {
  Ui& k = main->kit();
  const Json st = main->profile().signin_state();
  const bool claimed = get_bool(st, "claimed_today");
  const int64_t today = get_int(st, "day", 1);
  side::section(k, _f.list, QStringLiteral("七日之约"));
  // The seven days and the prize are written out here while the rows below come from the SIGNIN
  // table; the two have to be kept in step.
  side::para(k, _f.list, QStringLiteral("连续签到七日得稀有物「陨铁」。断一天，从第一日重来。"));
  QWidget* body = side::row_card(k, _f.list, 10);
  kit::Label* streak =
      k.label(qs(fmt("已连续签到 %d 天\u3000·\u3000累计 %d 天", get_int(st, "streak"), get_int(st, "total"))), 24,
              "text", true);
  streak->setObjectName(QStringLiteral("SigninStreak"));
  kit::add(body, streak);
  for (const Json& row : main->data().table("SIGNIN")) {
    const int64_t day = get_int(row, "day");
    // Today's row stands out only while its reward is unclaimed; after the claim all rows are dim.
    const bool mark = !claimed && day == today;
    QWidget* line = k.hbox(14);
    line->setObjectName(QStringLiteral("Signin_%1").arg(day));
    kit::Label* d = k.label(qs(fmt("第 %d 日", day)), 22, mark ? "gold" : "text_dim", mark);
    // A shared minimum width of four times the font size keeps the labels of the rows in one
    // column.
    d->setMinimumWidth(Ui::fs(22) * 4);
    kit::add(line, d);
    kit::add(line, plain_text(k.label(qs(get_str(row, "label")), 22, mark ? "text" : "text_dim"), true), 1);
    if (mark) kit::add(line, k.label(QStringLiteral("← 今日"), 22, "accent", true));
    kit::add(body, line);
  }
  kit::Button* claim = k.button(
      QStringLiteral("领取今日签到"), [this] { _on_signin_claim(); }, "accent", 24);
  claim->setObjectName(QStringLiteral("SigninClaim"));
  claim->setEnabled(!claimed);
  kit::add(_f.list, claim);
}

// No check beforehand is needed, as the claim itself reports a refusal. The grant comes after that
// test, so a refused claim pays nothing.
void GrowthScreen::_on_signin_claim() {
  const OpResult r = main->profile().signin_claim();
  if (!op_succeeded(r)) {
    std::string reason = get_str(r, "reason");
    main->show_toast(qs(reason.empty() ? "今日已签到" : reason), QStringLiteral("error"));
    return;
  }
  main->game().daily().grant_signin(get_map(r, "row"));
  main->show_toast(qs(fmt("签到成功：第 %d 日 · %s", get_int(r, "day"), get_str(r, "label"))), QStringLiteral("ok"));
  refresh();
}

// Two sources meet on this page: achievements already earned are kept in the profile, while
// progress toward the others and the arts learned belong to the current run.
void GrowthScreen::_page_achv() {
  Ui& k = main->kit();
  GameState& g = main->game();
  Profile& prof = main->profile();
  const Data& data = main->data();
  const Json& rows = data.table("ACHIEVEMENTS");
  side::section(k, _f.list,
                qs(fmt("成就 · %d/%d", static_cast<int64_t>(prof.achv_count()), static_cast<int64_t>(rows.size()))));
  for (const Json& a : rows) {
    const bool has = prof.achv_has(get_str(a, "id"));
    QWidget* body = side::row_card(k, _f.list, 6);
    const int64_t target = get_int(a, "target", 1);
    // Progress is cut off at the target, so 12 toward 10 reads "10/10" until the achievement is
    // marked as earned.
    kit::Label* right =
        has ? k.label(QStringLiteral("已达成"), 22, "success", true)
            : k.label(qs(fmt("%d/%d", std::min(g.daily().achv_progress(a), target), target)), 22, "text_dim");
    side::head_row(k, body, k.label(qs(get_str(a, "name")), 24, has ? "gold" : "text", true), right);
    side::para(k, body, qs(get_str(a, "desc")), "text_dim", 20);
    std::string reward = "奖励：";
    if (get_int(a, "money") > 0) reward += fmt("银两 %d", get_int(a, "money")) + SP;
    if (get_int(a, "exp") > 0) reward += fmt("修为 %d", get_int(a, "exp")) + SP;
    // The table holds an item id; its display name is looked up for the text.
    if (const std::string item = get_str(a, "item"); !item.empty()) reward += "「" + item_name(data, item) + "」";
    kit::add(body, k.label(qs(reward), 20, "success"));
  }
  const Json& arts = data.table("ARTS");
  const Json& learned = get_map(g.run_state(), "arts");
  side::section(k, _f.list,
                qs(fmt("武学收集 · %d/%d", static_cast<int64_t>(learned.size()), static_cast<int64_t>(arts.size()))));
  QWidget* body = side::row_card(k, _f.list, 4);
  for (const Json& art : arts) {
    // Arts are matched by id against the keys of the run's map, whose size also gives the count in
    // the heading.
    const bool got = learned.contains(get_str(art, "id"));
    QWidget* row = k.hbox(10);
    kit::add(row, k.label(qs(get_str(art, "name")), 22, got ? "text" : "text_dim"));
    kit::add(row, k.label(qs("· " + get_str(art, "chars") + " · " + get_str(art, "type")), 20, "text_dim"), 1);
    kit::add(row, got ? k.label(QStringLiteral("已习得"), 20, "success")
                      : k.label(QStringLiteral("未习得"), 20, "text_dim"));
    kit::add(body, row);
  }
}

// Endings are read from the profile, so those reached in earlier runs count too.
void GrowthScreen::_page_legacy() {
  Ui& k = main->kit();
  Profile& prof = main->profile();
  const Data& data = main->data();
  const Json& endings = data.table("ENDINGS");
  side::section(k, _f.list,
                qs(fmt("走过的结局 · %d/%d", static_cast<int64_t>(prof.endings_count()),
                       static_cast<int64_t>(endings.size()))));
  side::para(k, _f.list, QStringLiteral("这里只收线头：全本与未解锁的条件，都在「随身 · 图鉴」的结局那一栏。"));
  QWidget* body = side::row_card(k, _f.list, 6);
  for (const Json& e : endings) {
    const bool got = prof.ending_unlocked(get_str(e, "id"));
    QWidget* row = k.hbox(10);
    kit::add(row, k.label(got ? QStringLiteral("◆") : QStringLiteral("◇"), 22, got ? "accent" : "text_dim", true));
    // An ending not yet reached hides its name, but its subtitle below is shown either way and
    // serves as the hint.
    kit::add(row, k.label(got ? qs(get_str(e, "name")) : QStringLiteral("？？？"), 22, got ? "text" : "text_dim"));
    kit::add(row, plain_text(k.label(qs("· " + get_str(e, "sub")), 20, "text_dim"), true), 1);
    kit::add(body, row);
  }
  side::section(k, _f.list, QStringLiteral("薪火"));
  QWidget* card = side::row_card(k, _f.list, 8);
  side::para(k, card, qs(get_str(data.table("NGPLUS"), "desc")), "secondary");
  // The unlock state comes from ngplus_available(), the number of clears further down from the
  // profile's "ngplus" entry.
  kit::Label* state = prof.ngplus_available()
                          ? k.label(QStringLiteral("已解锁：回主标题可选「重 墨 · 新游戏+」"), 22, "success", true)
                          : k.label(QStringLiteral("尚未解锁：通关任意一个结局即可开启"), 22, "text_dim", true);
  state->setObjectName(QStringLiteral("NgplusState"));
  // The unlock notice is a full sentence, so it may wrap instead of widening the card.
  state->set_wrap(true);
  kit::add(card, state);
  kit::add(card, k.label(qs(fmt("已通关 %d 次", get_int(prof.data, "ngplus"))), 20, "text_dim"));
}

}  // namespace yc
