// The 随身 overlay's last four pages: the spirit pet, the codex, the daily challenge and the
// endless trial.
#include <QBoxLayout>

#include <algorithm>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_codex.h"
#include "game/game_state_pet.h"
#include "game/game_state_trials.h"
#include "game/profile.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "screens/screen_helpers.h"
#include "screens/suit_screen.h"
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

// The tip column of a codex line keeps at least this width, so short names never squeeze it.
constexpr int CODEX_TIP_MIN_W = 560;

using screen::item_name;

}  // namespace

// ---- 灵兽 ----

void SuitScreen::_page_pet() {
  Ui& k = main->kit();
  GameState& g = main->game();
  const Data& data = main->data();
  // Owning a pet decides the whole page: its card replaces the list of choices, and the rows below
  // are made only while there is none.
  if (g.pet().pet_owned()) {
    _pet_card();
    return;
  }
  side::section(k, _f.list, QStringLiteral("灵兽"));
  side::para(k, _f.list, qs(get_str(data.table("PET_UP"), "desc") + "灵兽只得一只在侧，换来换去不如养熟一只。"));
  for (const Json& p : data.table("PETS")) {
    const std::string id = get_str(p, "id");
    QFrame* card = nullptr;
    QWidget* body = side::row_card(k, _f.list, 6, &card);
    // The object name carries the pet's id, which tells one card from another in a search by name.
    card->setObjectName(QStringLiteral("Pet_") + qs(id));
    QWidget* head = k.hbox(10);
    kit::add(head, k.label(qs(get_str(p, "name")), 24, "text", true));
    kit::add(head, k.label(qs(get_str(p, "kind")), 20, "text_dim"), 1);
    // A row without a need is shown as needing level 1. The figure is for display; pet_can_get
    // below decides whether the pet can be had.
    kit::add(head, k.label(qs(fmt("需 %d 级", get_int(p, "need", 1))), 20, "gold"));
    kit::add(body, head);
    side::para(k, body, qs(get_str(p, "desc")), "text_dim", 20);
    side::para(k, body,
               qs(fmt("本事：%s\u3000·\u3000爱吃「%s」", get_str(p, "skill"), item_name(data, get_str(p, "feed")))),
               "text", 20);
    // Asked for each pet while the page is made: success gives the button, a refusal puts its
    // reason in the same place. The click then goes through pet_get, and _act reports that result
    // separately, so a refusal at that moment is toasted as well.
    const OpResult can = g.pet().pet_can_get(id);
    QWidget* row = k.hbox(12);
    if (op_succeeded(can)) {
      kit::add(row, k.label(QStringLiteral("可以收下。"), 20, "success"), 1);
      _button(
          row, QStringLiteral("收 下"),
          [this, id] { _act(main->game().pet().pet_get(id), "收不下", QStringLiteral("灵兽随你同行")); }, "accent");
    } else {
      kit::add(row, k.label(qs("暂不可得 · " + get_str(can, "reason")), 20, "text_dim"), 1);
    }
    kit::add(body, row);
  }
  // Null and empty text both count as no promise. The flag is read after the loop, so its sentence
  // stands beneath the pet cards.
  const Json promised = g.flag("pet_get");
  if (!promised.is_null() && !util::to_text(promised).empty())
    side::para(k, _f.list, QStringLiteral("「舱里的第三人」那桩事，你已经答应了它。"), "accent");
}

// Shows the pet the player owns: its tier, its fullness as text and bar, and the feeding row.
// _page_pet calls it only after pet_owned has answered yes, and it relies on that when it reads
// the pet's row.
void SuitScreen::_pet_card() {
  Ui& k = main->kit();
  GameState& g = main->game();
  const Data& data = main->data();
  const Json& row = g.pet().pet_row();
  const Json& up = data.table("PET_UP");
  // The ceiling comes from the PET_UP table, or is 100 when the table gives none. The label and
  // the bar share it, so they measure against the same figure.
  const int64_t full = g.pet().pet_full(), full_max = get_int(up, "full_max", 100);
  // One flag drives the warning text and the colours of both label and bar, so these agree with
  // each other. Where hunger begins is the pet object's rule and is not worked out here.
  const bool hungry = g.pet().pet_hungry();
  const std::string food = get_str(row, "feed");
  QFrame* card = nullptr;
  QWidget* body = side::row_card(k, _f.list, 8, &card);
  card->setObjectName(QStringLiteral("PetCard"));
  QWidget* head = k.hbox(10);
  kit::add(head, k.label(qs(get_str(row, "name")), 26, "text", true));
  kit::add(head, k.label(qs(get_str(row, "kind")), 20, "text_dim"), 1);
  kit::Label* lv = k.label(qs(fmt("第 %d 阶", g.pet().pet_lv())), 22, "gold");
  lv->setObjectName(QStringLiteral("PetLevel"));
  kit::add(head, lv);
  kit::add(body, head);
  side::para(k, body, qs(get_str(row, "desc")), "text_dim", 20);
  side::para(k, body, qs("本事：" + get_str(row, "skill")), "accent", 20);
  kit::Label* fl = k.label(qs(fmt("饱食 %d / %d%s", full, full_max, hungry ? "（饿着，本事只算一半）" : "")), 22,
                           hungry ? "error" : "success");
  fl->setObjectName(QStringLiteral("PetFull"));
  kit::add(body, fl);
  // A ceiling of zero or less would spoil the division, so the bar is then empty. Otherwise the
  // fraction is held between 0 and 1: 45 of 100 gives 0.45, and 120 of 100 fills the bar at 1.0
  // while the label still reads 120.
  const double frac =
      full_max > 0 ? std::clamp(static_cast<double>(full) / static_cast<double>(full_max), 0.0, 1.0) : 0.0;
  kit::add(body, k.bar_value(frac, k.c(hungry ? "error" : "success"), 16));
  side::para(k, body,
             qs(fmt("它爱吃「%s」，每喂一份涨饱食 45、长一岁要连喂数份。离线久了它会饿。", item_name(data, food))),
             "text", 20);
  QWidget* r = k.hbox(12);
  // The stock is counted when the page is made, and the refresh after a feeding brings it up to
  // date. The button beside it is offered whatever the count, leaving pet_feed to accept or
  // refuse.
  kit::add(r, k.label(qs(fmt("仓中有「%s」×%d", item_name(data, food), g.count_item(food))), 20, "text_dim"), 1);
  _button(
      r, QStringLiteral("喂 它"),
      [this, food] {
        // Handled here instead of in _act because the success toast is the line the result
        // carries, with 喂好了 when that is empty. A refusal returns without a redraw.
        const OpResult res = main->game().pet().pet_feed(food);
        if (!op_succeeded(res)) {
          main->show_toast(side::refusal(res, "喂不进去"), QStringLiteral("error"));
          return;
        }
        const std::string line = get_str(res, "line");
        main->show_toast(qs(line.empty() ? "喂好了" : line), QStringLiteral("ok"));
        refresh();
      },
      "accent");
  kit::add(body, r);
}

// ---- 图鉴 ----

void SuitScreen::_page_codex() {
  Ui& k = main->kit();
  GameState& g = main->game();
  const Data& data = main->data();
  const Json& codex = data.table("CODEX");
  side::section(k, _f.list, qs(fmt("图鉴 · 已录 %d 条", g.codex().codex_count())));
  side::para(k, _f.list, qs(get_str(codex, "desc")));
  // Sections follow the table's order, and each heading has its own tally: four entries with three
  // of them got read 3/4.
  for (const Json& sec : get_list(codex, "sections")) {
    const std::string name = util::to_text(sec);
    const Json entries = g.codex().codex_list(name);
    int64_t got = 0;
    for (const Json& e : entries) got += get_bool(e, "got");
    side::section(k, _f.list, qs(fmt("%s %d/%d", name, got, static_cast<int64_t>(entries.size()))), "gold", 24)
        ->setObjectName(qs("Codex_" + name));
    // The endings take their tally from codex_list like the other sections, but their cards come
    // from the ENDINGS table and are opened by the profile rather than the run. The continue at
    // the end keeps the plain entry list from being drawn for them too.
    if (name == "结局") {
      for (const Json& end : data.table("ENDINGS")) {
        const bool open = main->profile().ending_unlocked(get_str(end, "id"));
        QWidget* body = side::row_card(k, _f.list, 6);
        QWidget* head = k.hbox(10);
        // A locked ending hides its name only; the subtitle beside it is shown in both states.
        kit::add(head, k.label(open ? qs(get_str(end, "name")) : QStringLiteral("？？？"), 22,
                               open ? "gold" : "text_dim", true));
        kit::add(head, plain_text(k.label(qs("· " + get_str(end, "sub")), 20, "text_dim"), true), 1);
        kit::add(head, open ? k.label(QStringLiteral("已解锁"), 20, "success", true)
                            : k.label(QStringLiteral("未解锁"), 20, "text_dim"));
        kit::add(body, head);
        // The epilogue is kept for an unlocked ending. A locked one shows its condition and a hint
        // in that place, so this page does not give the ending away.
        if (open) {
          for (const Json& line : get_list(end, "epilogue"))
            side::para(k, body, qs(util::to_text(line)), "secondary", 20);
        } else {
          side::para(k, body, qs("条件：" + get_str(end, "cond")), "accent", 20);
          side::para(k, body, qs("启发：" + get_str(end, "hint")), "text_dim", 20);
        }
      }
      continue;
    }
    QWidget* body = side::row_card(k, _f.list, 6);
    // An empty section still gets its card, with this sentence in place of rows.
    if (entries.empty()) side::para(k, body, QStringLiteral("这一栏还没有可录的条目。"), "text_dim", 20);
    for (const Json& e : entries) {
      const bool has = get_bool(e, "got");
      QWidget* row = k.hbox(10);
      kit::add(row, k.label(has ? QStringLiteral("◆") : QStringLiteral("◇"), 20, has ? "accent" : "text_dim", true));
      kit::Label* nm = k.label(qs(get_str(e, "name")), 20, has ? "text" : "text_dim");
      kit::add(row, nm, 1);
      kit::Label* tip = plain_text(k.label(qs(get_str(e, "tip")), 18, "text_dim"), true);
      // Equal minimum and maximum fix the width, so the tips line up from row to row and the name
      // takes the space that is left.
      tip->setMinimumWidth(CODEX_TIP_MIN_W);
      tip->setMaximumWidth(CODEX_TIP_MIN_W);
      kit::add(row, tip);
      kit::add(body, row);
    }
  }
}

// ---- 挑战 ----

// Beside a fight's button: the points in hand, or, once they run short, when more come back.
QString SuitScreen::_points_line() const {
  // Both the challenge and the endless page call this. It only words the state: their start
  // buttons stay in place when points run short, and the start operation gives its own answer
  // through _act.
  GameState& g = main->game();
  return g.trials().trial_ap_ok() ? qs(fmt("行动点尚有 %d 点。", g.ap())) : qs(g.ap_hint());
}

void SuitScreen::_page_challenge() {
  Ui& k = main->kit();
  GameState& g = main->game();
  const Data& data = main->data();
  // row can refer into st, so st is held in a local that lasts as long as row is used.
  const Json st = g.trials().challenge_state();
  const Json& row = get_map(st, "row");
  side::section(k, _f.list, QStringLiteral("今日挑战"));
  side::para(k, _f.list, QStringLiteral("每日一桩硬茬，打赢另有奖赏与一份成就。每天都换，打过就等明日。"));
  QFrame* card = nullptr;
  QWidget* body = side::row_card(k, _f.list, 8, &card);
  card->setObjectName(QStringLiteral("ChallengeCard"));
  kit::add(body, k.label(row.empty() ? QStringLiteral("今日无题") : qs(get_str(row, "name")), 26, "text", true));
  side::para(k, body, qs(get_str(row, "desc")), "text_dim", 20);
  // The foe is looked up by the id in the challenge row. An entry without a name is shown as ？,
  // one without a level as level 1.
  const Json e = data.enemy(get_str(row, "enemy"));
  std::string foe_name = get_str(e, "name");
  if (foe_name.empty()) foe_name = "？";
  side::para(k, body, qs(fmt("对手：%s（%d 级）\u3000·\u3000身形更硬、出手更狠", foe_name, get_int(e, "lv", 1))),
             "text", 20);
  std::string reward = fmt("奖赏：银两 %d · 修为 %d", get_int(row, "money"), get_int(row, "exp"));
  // The item is optional; without one the line ends after money and exp.
  if (const std::string item = get_str(row, "item"); !item.empty())
    reward += fmt("\u3000·\u3000另有「%s」", item_name(data, item));
  side::para(k, body, qs(reward), "gold", 20);
  // Once the day's challenge is done the method returns here, so neither the points line nor the
  // start button is drawn.
  if (get_bool(st, "done")) {
    kit::Label* l = k.label(QStringLiteral("今日已了结，明日再来。"), 22, "success");
    l->setObjectName(QStringLiteral("ChallengeDone"));
    kit::add(body, l);
    return;
  }
  QWidget* r = k.hbox(12);
  kit::add(r, plain_text(k.label(_points_line(), 20, "text_dim"), true), 1);
  // No success text is passed, so a fight that starts is not announced by a toast; _act just
  // refreshes the page.
  _button(
      r, QStringLiteral("应 战"), [this] { _act(main->game().trials().challenge_start(), "打不了"); }, "accent");
  kit::add(body, r);
}

// ---- 无尽 ----

void SuitScreen::_page_endless() {
  Ui& k = main->kit();
  GameState& g = main->game();
  const Json& rules = main->data().table("ENDLESS");
  const int64_t wave = g.trials().endless_wave(), max = get_int(rules, "max", 60);
  const Json& scale = get_map(rules, "scale");
  const Json& per = get_map(rules, "per_wave");
  side::section(k, _f.list, qs(fmt("无尽试炼 · 第 %d 层", wave)));
  side::para(k, _f.list, qs(get_str(rules, "desc") + "每层耗行动力 1，赢了往下一层走，输了还在本层。"));
  QFrame* card = nullptr;
  QWidget* body = side::row_card(k, _f.list, 8, &card);
  card->setObjectName(QStringLiteral("EndlessCard"));
  // The current enemy is fetched only for its boss mark, which adds 守关之人 to the level line.
  const bool boss = get_bool(g.trials().endless_enemy(), "boss");
  kit::Label* cur = k.label(qs(fmt("当前：第 %d 层%s", wave, boss ? "（守关之人）" : "")), 24, "text", true);
  cur->setObjectName(QStringLiteral("EndlessWave"));
  kit::add(body, cur);
  kit::add(body,
           k.label(qs(fmt("最好成绩：第 %d 层\u3000·\u3000层数上限 %d", g.trials().endless_best(), max)), 22, "gold"));
  // A missing factor counts as 1.0 and prints as ×1.00, meaning no growth; a factor of 1.08 prints
  // as ×1.08.
  side::para(k, body,
             qs(fmt("每上一层，对手气血 ×%.2f、攻击 ×%.2f、防御 ×%.2f。每五层另得一份云锦。", get_num(scale, "hp", 1.0),
                    get_num(scale, "atk", 1.0), get_num(scale, "def", 1.0))),
             "text_dim", 20);
  side::para(k, body,
             qs(fmt("过关所得：银两 %d · 修为 %d（逐层另按对手加成）", get_int(per, "money"), get_int(per, "exp"))),
             "text", 20);
  QWidget* r = k.hbox(12);
  kit::add(r, plain_text(k.label(_points_line(), 20, "text_dim"), true), 1);
  // The cap itself can still be fought: with a max of 60, wave 60 keeps the button and wave 61
  // shows the closing line.
  if (wave > max)
    kit::add(r, k.label(QStringLiteral("已至试炼之顶。"), 22, "success"));
  else
    _button(
        r, QStringLiteral("闯 一 层"), [this] { _act(main->game().trials().endless_start(), "打不了"); }, "accent");
  kit::add(body, r);
}

}  // namespace yc
