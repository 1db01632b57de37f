/*
 * Builds the tabbed overlay and fills its companion and home-compound pages from the game state.
 * build makes the frame once; after that refresh fills the list for the tab held in _tab, and what
 * a page shows changes only when refresh runs again. Buttons call an operation on the companions
 * or home object, then either toast the refusal and stop, or go on to redraw the page. Cards read
 * the game state while a page is being made, and their callbacks keep just the id to act on.
 */
#include "screens/suit_screen.h"
#include "screens/screen_helpers.h"

#include <QBoxLayout>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_companions.h"
#include "game/game_state_events.h"
#include "game/game_state_home.h"
#include "game/profile.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "shell/root_view.h"
#include "util/fmt.h"

namespace yc {
using kit::qs;
using util::fmt;
using util::get_bool;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;

namespace {

using screen::SP;
// Room ids in the order their cards appear. _home_rooms looks each one up and skips an id that has
// no row.
constexpr const char* ROOMS[] = {"shufang", "danfang", "yanwu", "majiu"};
// What the page says of a lodger who lives in the compound, after their line of the day.
constexpr const char* LODGER_LINE = "（如今住在别院里，早晚都能碰上一面。）";

using screen::item_name;

}  // namespace

// The position of a name is its page number: a clicked index becomes a name for _on_tab, and
// refresh turns the name back into an index for its switch. Reordering the list means reordering
// the cases too; 图鉴, for example, is index 3 and opens _page_codex.
const QStringList& SuitScreen::TABS() {
  static const QStringList tabs = {QStringLiteral("伙伴"), QStringLiteral("别院"), QStringLiteral("灵兽"),
                                   QStringLiteral("图鉴"), QStringLiteral("挑战"), QStringLiteral("无尽")};
  return tabs;
}

SuitScreen::SuitScreen(RootView* m) : SuitView(m, QStringLiteral("suit"), true) {}

void SuitScreen::build() {
  Ui& k = main->kit();
  _f = side::build_frame(
      k, this, QStringLiteral("随"), QStringLiteral("随身"), [this] { main->close_overlay(); }, TABS(),
      [this](int i) { _on_tab(TABS()[i]); });
  // The page's rows stand before the stretch that closes the list.
  lay(_f.list)->addStretch(1);
  _rows.attach(_f.list);
  k.wire_button_feedback(this);
}

// An unknown name leaves the current tab in place, so _tab stays one of TABS(); the page is
// refreshed either way.
void SuitScreen::_on_tab(const QString& tab) {
  if (TABS().contains(tab)) _tab = tab;
  refresh();
}

void SuitScreen::refresh() {
  // Until build has made the frame there is no list to fill, and a refresh does nothing.
  if (!_f.list) return;
  const int i = static_cast<int>(TABS().indexOf(_tab));
  side::mark_tab(_f, i);
  // A page is made again only when the run, the profile or the hour it reads has moved on.
  Profile& prof = main->profile();
  // The look stands for the data the page reads. It is handed to put along with the tab name, so a
  // change of either one tells this page from the last.
  std::string look = side::page_look(main->game().run_state(), prof.data);
  _rows.begin(main->kit().current());
  _rows.put(_tab.toStdString(), look, [&] {
    // Index 0 has no case of its own: 伙伴 is the default page, which would also catch a -1 from a
    // failed lookup.
    switch (i) {
      case 1:
        _page_home();
        break;
      case 2:
        _page_pet();
        break;
      case 3:
        _page_codex();
        break;
      case 4:
        _page_challenge();
        break;
      case 5:
        _page_endless();
        break;
      default:
        _page_companions();
        break;
    }
  });
  // Buttons made during a rebuild did not exist when build wired the screen, so they are wired
  // here. When end() returns false, both the wiring and the repaint are skipped.
  if (!_rows.end()) return;
  main->kit().wire_button_feedback(_f.list);
  side::repaint(_f.scroll);
}

// Callers pass the operation's call as the argument, so it has already run on entry and only its
// outcome is handled here. A refusal returns before refresh and the page stays as it was. With an
// empty ok_toast, as for an upgrade, success is silent but still redraws.
void SuitScreen::_act(const Json& result, const char* fallback, const QString& ok_toast) {
  if (!op_succeeded(result)) {
    main->show_toast(side::refusal(result, fallback), QStringLiteral("error"));
    return;
  }
  if (!ok_toast.isEmpty()) main->show_toast(ok_toast, QStringLiteral("ok"));
  refresh();
}

kit::Button* SuitScreen::_button(QWidget* row, const QString& text, std::function<void()> cb, std::string_view kind) {
  kit::Button* b = side::fixed_button(main->kit(), text, std::move(cb), kind, 22);
  kit::add(row, b);
  return b;
}

// ---- 伙伴 ----

void SuitScreen::_page_companions() {
  Ui& k = main->kit();
  const Json pool = main->game().companions().companion_pool();
  int64_t owned = 0;
  // A bool adds 0 or 1, so three owned rows in a pool of eight give the heading 3/8.
  for (const Json& c : pool) owned += get_bool(c, "owned");
  side::section(k, _f.list, qs(fmt("随行伙伴 %d/%d", owned, static_cast<int64_t>(pool.size()))));
  side::para(k, _f.list,
             QStringLiteral("一人随行，一路上多一份照应。交情到了才能相邀；"
                            "随行久了可为他/她添些盘缠升阶。伙伴的被动与你身上的内功一样，是常时生效的。"));
  for (const Json& c : pool) _companion_card(c);
}

// Draws one companion in one of two shapes. One not owned gets either an invitation button or the
// condition still to be met, and the method returns there; the price, upgrade, travel and talk
// parts further down are reached by owned companions only.
void SuitScreen::_companion_card(const Json& c) {
  Ui& k = main->kit();
  GameState& g = main->game();
  const std::string id = get_str(c, "id");
  const bool owned = get_bool(c, "owned");
  QFrame* card = nullptr;
  QWidget* body = side::row_card(k, _f.list, 8, &card);
  card->setObjectName(QStringLiteral("Comp_") + qs(id));
  QWidget* head = k.hbox(10);
  kit::add(head, k.label(qs(get_str(c, "name")), 26, owned ? "text" : "text_dim", true));
  kit::add(head, k.label(qs(get_str(c, "title")), 20, "text_dim"), 1);
  // Travelling takes the place of the tier in the heading: an active companion at tier 3 reads
  // 随行中, an owned but inactive one reads 第 3 阶.
  if (get_bool(c, "active"))
    kit::add(head, k.label(QStringLiteral("随行中"), 22, "accent", true));
  else if (owned)
    kit::add(head, k.label(qs(fmt("第 %d 阶", get_int(c, "lv"))), 22, "gold"));
  kit::add(body, head);
  side::para(k, body, qs(get_str(c, "desc")), "text_dim", 20);
  side::para(k, body, qs(fmt("助战：%s\u3000·\u3000招募：%s", get_str(c, "assist"), get_str(c, "recruit"))), "text",
             20);
  if (!owned) {
    if (get_bool(c, "cond_ok")) {
      QWidget* row = k.hbox(12);
      kit::add(row, k.label(QStringLiteral("交情已到，可以相邀。"), 22, "success"), 1);
      // The callback runs on a later click, when the row c refers to is gone, so it carries its
      // own copy of id. The other callbacks on these cards do the same.
      _button(
          row, QStringLiteral("相 邀"),
          [this, id] { _act(main->game().companions().companion_recruit(id), "招不到", QStringLiteral("伙伴加入")); },
          "accent");
      kit::add(body, row);
    } else {
      side::para(k, body, qs("尚未结识 · " + get_str(c, "recruit")), "text_dim", 20);
    }
    return;
  }
  const Json& cost = get_map(c, "cost");
  const int64_t lv = get_int(c, "lv");
  // At the cap a closing line replaces the price row. With a max of 5, tier 4 still offers the
  // upgrade and tier 5 does not.
  if (lv >= get_int(cost, "max")) {
    kit::add(body, k.label(qs(fmt("已至 %d 阶，登峰造极。", lv)), 22, "gold"));
  } else {
    QWidget* row = k.hbox(12);
    kit::Label* price = k.label(qs(fmt("升阶：银两 %d · 「%s」×%d", get_int(cost, "money"),
                                       item_name(main->data(), get_str(cost, "mat")), get_int(cost, "n"))),
                                22, "gold");
    price->setObjectName(QStringLiteral("UpCost"));
    kit::add(row, price, 1);
    _button(row, QStringLiteral("升 阶"),
            [this, id] { _act(main->game().companions().companion_upgrade(id), "升不了"); });
    kit::add(body, row);
  }
  QWidget* row = k.hbox(12);
  // The companion already travelling gets no such button. This path toasts nothing, so it calls
  // refresh itself rather than going through _act.
  if (!get_bool(c, "active"))
    _button(row, QStringLiteral("请 他 随 行"), [this, id] {
      main->game().companions().companion_set(id);
      refresh();
    });
  _button(row, QStringLiteral("谈 心"), [this, id] { _on_comp_talk(id); });
  if (g.home().home_is_lodged(id)) kit::add(row, k.label(QStringLiteral("住别院"), 20, "success"));
  lay(row)->addStretch(1);
  kit::add(body, row);
}

// Collects the lines for the talk box: the label with today's weather, the companion's line, and a
// third sentence for one who lodges in the compound. The run state holds only the weather's id, so
// its name is looked up in the data.
void SuitScreen::_on_comp_talk(const std::string& cid) {
  GameState& g = main->game();
  const Json line = g.companions().companion_line(cid);
  const std::string weather = get_str(main->data().weather(get_str(g.run_state(), "weather")), "name");
  std::string first = fmt("%s\u3000（今日%s）", get_str(line, "label"), weather);
  if (get_bool(line, "late")) first += "\u3000旧事了";
  QStringList lines = {qs(first), qs(get_str(line, "line"))};
  if (g.home().home_is_lodged(cid)) lines << qs(LODGER_LINE);
  const Json& npc = main->data().npc(cid);
  // A companion without an npc entry speaks through its companion row instead.
  main->show_talk(npc.empty() ? g.companions().companion_row(cid) : npc, lines);
}

// ---- 别院 ----

void SuitScreen::_page_home() {
  Ui& k = main->kit();
  GameState& g = main->game();
  const Json& rules = g.home().home_lodge_rules();
  side::section(k, _f.list, QStringLiteral("小院烟火"));
  const std::string desc = get_str(rules, "desc");
  // Rules without a description fall back to a built-in sentence, so the section keeps its
  // introduction.
  side::para(k, _f.list, qs(desc.empty() ? "别院收拾出来，伙伴便能住进来：早饭多几个人，院里也多几分烟火。" : desc));
  const std::string slot_desc = get_str(rules, "slot_desc");
  // The number of slots is shown in both cases; slot_desc only adds a tail after the dot.
  side::para(k, _f.list,
             qs(slot_desc.empty() ? fmt("入住名额 %d 位", g.home().home_slots())
                                  : fmt("入住名额 %d 位\u3000·\u3000%s", g.home().home_slots(), slot_desc)),
             "text", 22);
  // The two perk texts are joined by SP before the test, so two empty ones leave exactly SP and
  // the paragraph is skipped. Either text alone is enough to show it.
  if (const std::string perk = get_str(rules, "perk_desc") + SP + get_str(rules, "ev_perk_desc"); perk != SP)
    side::para(k, _f.list, qs(perk));
  QWidget* row = k.hbox(12);
  // Breakfast and rest each swap their button for a plain label once the home object says they are
  // no longer ready. The swap shows up through the refresh that follows a successful click.
  if (g.home().home_daily_ready())
    _button(
        row, QStringLiteral("用 早 饭"), [this] { _on_breakfast(); }, "accent");
  else
    kit::add(row, k.label(QStringLiteral("早饭已用过"), 22, "text_dim"));
  if (g.home().home_rest_ready())
    _button(row, QStringLiteral("院 里 歇 一 歇"),
            [this] { _act(main->game().home().home_rest(), "歇过了", QStringLiteral("气血与内力回了三成半")); });
  else
    kit::add(row, k.label(QStringLiteral("今日已歇过"), 22, "text_dim"));
  lay(row)->addStretch(1);
  kit::add(_f.list, row);
  _home_lodgers();
  _home_rooms();
}

// Does not go through _act, because the success toast is built from the result: an exp of 30 and
// money of 20 read 修为 +30 · 银两 +20. A refusal joins the reason, or a default for an empty one,
// with the hint.
void SuitScreen::_on_breakfast() {
  const OpResult r = main->game().home().home_daily();
  if (!op_succeeded(r)) {
    std::string reason = get_str(r, "reason");
    main->show_toast(qs((reason.empty() ? "吃过了" : reason) + get_str(r, "hint")), QStringLiteral("error"));
    return;
  }
  main->show_toast(qs(fmt("修为 +%d · 银两 +%d", get_int(r, "exp"), get_int(r, "money"))), QStringLiteral("ok"));
  // The result can name a companion who wants to talk. The second toast appears only when that
  // companion has a home event, since it sends the player to the 说说话 button made in _home_lodgers.
  const std::string want = get_str(r, "want");
  if (!want.empty() && !main->game().home().home_event_of(want).empty())
    main->show_toast(qs(fmt("%s 有话想跟你说，去「说说话」。",
                            get_str(main->game().companions().companion_row(want), "name"))),
                     QStringLiteral("ok"));
  refresh();
}

// Lists the companions who have joined, lodged or not, in the order of the COMPANIONS table. The
// heading sets the number of lodgers against the slots.
void SuitScreen::_home_lodgers() {
  Ui& k = main->kit();
  GameState& g = main->game();
  const std::string perk = get_str(g.home().home_lodge_rules(), "perk_desc");
  side::section(k, _f.list,
                qs(fmt("同住的人 %d / %d", static_cast<int64_t>(g.home().home_lodged().size()), g.home().home_slots())),
                "gold");
  bool any = false;
  for (const Json& c : main->data().table("COMPANIONS")) {
    const std::string id = get_str(c, "id");
    // A level of zero or below means not yet joined. If that holds for the whole table, any stays
    // false and the closing sentence is shown instead of cards.
    if (g.companions().companion_lv(id) <= 0) continue;
    any = true;
    const bool lodged = g.home().home_is_lodged(id);
    QWidget* body = side::row_card(k, _f.list, 8);
    side::head_row(k, body, k.label(qs(get_str(c, "name")), 24, "text", true),
                   lodged ? k.label(QStringLiteral("住在别院"), 20, "success") : nullptr);
    side::para(k, body,
               qs(perk.empty() ? get_str(c, "title") : fmt("%s\u3000（入住：%s）", get_str(c, "title"), perk)));
    QWidget* row = k.hbox(12);
    if (lodged) {
      // The tests run from no event, through ready, to done, and at most one of them adds
      // something to the row. The move-out button comes after them, so a lodger can leave whatever
      // the state of the event.
      if (g.home().home_event_of(id).empty())
        kit::add(row,
                 plain_text(k.label(QStringLiteral("家里的事还没到说开的时候，且住着再看。"), 20, "text_dim"), true),
                 1);
      else if (g.home().home_event_ready(id))
        _button(
            row, QStringLiteral("说 说 话"), [this, id] { _on_home_event(id); }, "accent");
      else if (g.home().home_event_done(id))
        kit::add(row, k.label(QStringLiteral("家里的事已经说开了，修行 +1%"), 20, "gold"));
      _button(row, QStringLiteral("搬 出 去"), [this, id] {
        main->game().home().home_unlodge(id);
        refresh();
      });
    } else {
      _button(row, QStringLiteral("请 他 住 下"),
              [this, id] { _act(main->game().home().home_lodge(id), "住不下", QStringLiteral("别院多了一副碗筷")); });
    }
    lay(row)->addStretch(1);
    kit::add(body, row);
  }
  if (!any) side::para(k, _f.list, QStringLiteral("身边还没有伙伴。先去江南或中原把人认下来，再请进别院。"));
}

// Opens a lodger's home event. home_event_begin can refuse, and even an accepted start must carry
// an event before anything is opened; both failures end in a toast without a redraw.
void SuitScreen::_on_home_event(const std::string& cid) {
  GameState& g = main->game();
  const OpResult r = g.home().home_event_begin(cid);
  if (!op_succeeded(r)) {
    std::string reason = get_str(r, "reason");
    main->show_toast(qs(reason.empty() ? "今天没有这一出" : reason), QStringLiteral("error"));
    return;
  }
  const Json& ev = get_map(r, "event");
  if (ev.empty()) {
    main->show_toast(QStringLiteral("这一出找不到了"), QStringLiteral("error"));
    return;
  }
  // The refresh comes first, so the page already shows the state left by home_event_begin when the
  // event opens.
  refresh();
  g.events().open_event(ev);
}

void SuitScreen::_home_rooms() {
  Ui& k = main->kit();
  GameState& g = main->game();
  const Data& data = main->data();
  side::section(k, _f.list, qs(fmt("别院营建 共 %d 级", g.home().home_total())));
  side::para(k, _f.list,
             qs(get_str(data.table("HOME"), "desc") + "建材取自江南：" +
                "云锦出姑苏、太湖石出水底、紫竹出山崖，都在江南一带可得。"));
  for (const char* rid : ROOMS) {
    const Json& room = g.home().home_room(rid);
    if (room.empty()) continue;
    // A room without a max of its own is capped at 5. Level 3 then reads 第 3 / 5 级 and can be
    // built further, while level 5 counts as complete.
    const int64_t lv = g.home().home_level(rid), max = get_int(room, "max", 5);
    const bool complete = lv >= max;
    QFrame* card = nullptr;
    QWidget* body = side::row_card(k, _f.list, 6, &card);
    card->setObjectName(QStringLiteral("Room_") + QLatin1String(rid));
    QWidget* head = k.hbox(10);
    kit::add(head, k.label(qs(get_str(room, "name")), 24, "text", true));
    kit::add(head, k.label(qs(fmt("第 %d / %d 级", lv, max)), 20, "gold"), 1);
    if (complete) kit::add(head, k.label(QStringLiteral("已臻完备"), 20, "success"));
    kit::add(body, head);
    side::para(k, body, qs(get_str(room, "desc")), "text_dim", 20);
    side::para(k, body, qs("收益：" + get_str(room, "fx")), "text", 20);
    // A complete room ends here, before home_cost is asked, so a price is fetched only where there
    // is a level left to build.
    if (complete) {
      kit::add(body, k.label(QStringLiteral("不必再添砖瓦了。"), 20, "text_dim"));
      continue;
    }
    const Json cost = g.home().home_cost(rid);
    QWidget* row = k.hbox(12);
    kit::add(row,
             k.label(qs(fmt("造价：银两 %d · 「%s」×%d", get_int(cost, "money"), item_name(data, get_str(cost, "mat")),
                            get_int(cost, "n", 1))),
                     20, "gold"),
             1);
    const std::string id = rid;
    _button(row, QStringLiteral("营 建"),
            [this, id] { _act(main->game().home().home_build(id), "建不起来", QStringLiteral("别院又添了几分样子")); });
    kit::add(body, row);
  }
}

}  // namespace yc
