/*
 * Draws the quest log as keyed rows in a scrolling list under a strip of filter tabs. Building
 * lays the frame and its callbacks but leaves the list unfilled; refresh reads the quests from the
 * game state, sorts them into open and done, and offers each row with a string describing its
 * content. Changing the filter or tapping a card alters one piece of state and then goes through
 * the same refresh.
 */
#include "screens/quest_screen.h"

#include <QBoxLayout>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_quests.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "shell/root_view.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc {
using kit::qs;
using util::get_bool;
using util::get_int;
using util::get_str;

namespace {

// A tab's position is its index here, both when a click comes in and when the current tab is
// marked. The texts are also compared with a quest's "kind", so they must match it exactly. The
// first entry means no filter.
const QStringList FILTERS = {QStringLiteral("全部"), QStringLiteral("引导"), QStringLiteral("主线"),
                             QStringLiteral("支线"), QStringLiteral("隐藏")};
constexpr const char* NEXT_STEP = "下一步：";

}  // namespace

QuestScreen::QuestScreen(RootView* m) : ScreenView(m, QStringLiteral("quest"), true) {}

void QuestScreen::build() {
  Ui& k = main->kit();
  _f = side::build_frame(
      k, this, QStringLiteral("务"), QStringLiteral("江湖任务"), [this] { main->close_overlay(); }, FILTERS,
      [this](int i) { _on_filter(FILTERS[i]); });
  _f.tab_row->setObjectName(QStringLiteral("Filter"));
  // The list's rows stand before the stretch that closes it.
  static_cast<QBoxLayout*>(_f.list->layout())->addStretch(1);
  _rows.attach(_f.list);
  side::mark_tab(_f, static_cast<int>(FILTERS.indexOf(_filter)));
  k.wire_button_feedback(this);
}

void QuestScreen::_on_filter(const QString& kind) {
  // A kind that is no tab falls back to the first entry, so the indexOf that marks the tab finds a
  // match.
  _filter = FILTERS.contains(kind) ? kind : FILTERS.front();
  refresh();
}

void QuestScreen::refresh() {
  // The list exists only once build has run; a refresh before that does nothing.
  if (!_f.list) return;
  Ui& k = main->kit();
  GameState& g = main->game();
  side::mark_tab(_f, static_cast<int>(FILTERS.indexOf(_filter)));
  const std::string tracked = get_str(g.quests().quest_track(), "id");
  const std::string want = _filter.toStdString();
  Json open = Json::array(), done = Json::array();
  for (const Json& row : g.quests().quest_list()) {
    if (want != "全部" && get_str(row, "kind") != want) continue;
    const bool is_done = get_bool(row, "done");
    // A quest neither taken nor done is left out, so the log does not reveal it. A done quest
    // stays even if it is no longer marked as taken.
    if (!get_bool(row, "taken") && !is_done) continue;
    (is_done ? done : open).push_back(row);
  }
  _rows.begin(k.current());
  if (open.empty() && done.empty())
    _rows.put("empty", std::string(),
              [&] { side::para(k, _f.list, QStringLiteral("这一类还没有任务。江湖上多走走，事会自己找上门。")); });
  // Only the first open quest whose hint begins with the prefix gives a banner, and the filter has
  // already been applied to these rows.
  for (const Json& row : open) {
    const std::string hint = get_str(row, "hint");
    if (!get_bool(row, "taken") || !util::starts_with(hint, NEXT_STEP)) continue;
    // The prefix is cut by its length in bytes, which is what substr counts: in UTF-8 its four
    // characters take 12. "下一步：去酒馆" leaves "去酒馆".
    const std::string step = hint.substr(std::string_view(NEXT_STEP).size());
    const QString text = qs(util::fmt("现在可做：「%s」——%s", get_str(row, "name"), step));
    _rows.put("banner", text.toStdString(),
              [&] { side::para(k, _f.list, text, "gold")->setObjectName(QStringLiteral("Banner")); });
    break;
  }
  // An empty group gets no heading. The heading text doubles as the row's key, while the count
  // goes into its content string: three open quests give "未完成 · 3".
  auto cards = [&](const Json& rows, const char* head, const char* colour) {
    if (rows.empty()) return;
    const QString text = qs(util::fmt("%s · %d", head, static_cast<int64_t>(rows.size())));
    _rows.put(head, text.toStdString(), [&] { side::section(k, _f.list, text, colour, 24); });
    for (const Json& row : rows) {
      const std::string id = get_str(row, "id");
      // Without the check for an empty id, a row lacking one would count as tracked whenever
      // nothing is tracked.
      const bool is_tracked = !id.empty() && id == tracked;
      // Tracking is not part of the row's own data, so it is added to the string. Moving it from
      // one quest to another changes the strings of just those two cards.
      _rows.put("quest_" + id, row.dump() + (is_tracked ? "|tracked" : ""), [&] { _add_card(row, tracked); });
    }
  };
  cards(open, "未完成", "accent");
  cards(done, "已完成", "success");
  _rows.put("footer", std::string(), [&] {
    side::para(k, _f.list, QStringLiteral("点任意一任务即设为追踪；做完的任务会沉到「已完成」，随时可以回来翻。"),
               "text_dim", 20)
        ->setObjectName(QStringLiteral("Footer"));
  });
  if (!_rows.end()) return;
  k.wire_button_feedback(_f.list);
  side::repaint(_f.scroll);
}

void QuestScreen::_add_card(const Json& row, const std::string& tracked) {
  Ui& k = main->kit();
  const std::string id = get_str(row, "id");
  QFrame* card = nullptr;
  QWidget* body = side::row_card(k, _f.list, 8, &card);
  card->setObjectName(QStringLiteral("Quest_") + qs(id));

  QWidget* top = k.hbox(10);
  top->setObjectName(QStringLiteral("Top"));
  kit::add(top, plain_text(k.label(qs(get_str(row, "name")), 28, "text", true)));
  kit::add(top, k.label(qs("· " + get_str(row, "kind")), 20, "accent"));
  if (const std::string chain = get_str(row, "chain"); !chain.empty())
    kit::add(top, plain_text(k.label(qs("· " + chain), 20, "text_dim")));
  static_cast<QBoxLayout*>(top->layout())->addStretch(1);
  const bool is_tracked = !id.empty() && id == tracked;
  kit::Label* mark = is_tracked ? k.label(QStringLiteral("◈ 追踪中"), 20, "gold")
                                : k.label(QStringLiteral("点击追踪"), 20, "text_dim");
  mark->setObjectName(QStringLiteral("Mark"));
  kit::add(top, mark);
  kit::add(body, top);

  side::para(k, body, qs(get_str(row, "brief")));
  if (get_bool(row, "done")) {
    kit::add(body, k.label(QStringLiteral("已了结。"), 22, "success"));
  } else {
    // The stage is counted from zero and shown from one: stage 0 of 3 reads "阶段 1/3".
    side::para(k, body,
               qs(util::fmt("当前：%s（阶段 %d/%d）", get_str(row, "cur"), get_int(row, "stage") + 1,
                            get_int(row, "total"))),
               "secondary");
    if (const std::string hint = get_str(row, "hint"); !hint.empty()) side::para(k, body, qs(hint), "gold", 21);
    const Json& node = main->data().node(get_str(row, "node"));
    if (!node.empty()) kit::add(body, plain_text(k.label(qs("地点：" + get_str(node, "name")), 20, "gold")));
  }
  // The id is captured by value because the row belongs to arrays local to refresh, which are gone
  // by the time of a tap.
  k.tap_card(card, [this, id] {
    main->game().quests().set_tracked(id);
    refresh();
  });
}

}  // namespace yc
