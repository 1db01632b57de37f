#include "screens/home_screen.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_actions.h"
#include "game/game_state_daily.h"
#include "game/game_state_quests.h"
#include "game/game_state_sects.h"
#include "game/game_state_story.h"
#include "game/game_state_travel.h"
#include "game/profile.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "shell/root_view.h"
#include "util/fmt.h"

namespace yc {
using kit::qs;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;

namespace {

// The least height of the log card; below it the page scrolls.
constexpr int LOG_MIN_H = 180;
// On a short canvas the card gives up height down to this, so that it ends above the fold.
constexpr int LOG_FLOOR_H = 120;

struct Meter {
  const char* key;
  const char* label;
  const char* colour;
};
constexpr Meter METERS[] = {{"demon", "魔教势力", "error"},
                            {"court", "朝廷威望", "gold"},
                            {"sect", "门派关系", "secondary"},
                            {"peace", "百姓安定", "success"},
                            {"fame", "江湖声望", "accent"}};

constexpr int64_t CLUE_ROWS = 5;
constexpr const char* CLUES[] = {"线索：青州茶馆里有风声（去青州城逛逛）", "线索：客栈柜底的密信，落款绘青蛇",
                                 "线索：铁横江的山道账本，指向矿洞", "线索：破庙老僧握有魔教名单",
                                 "线索：矿洞地宫，白啸藏身之处"};

std::string danger_band(int64_t d) {
  if (d <= 1) return "险·低";
  if (d == 2) return "险·中";
  return "险·高";
}

}  // namespace

std::string HomeScreen::weather_flavor(const Data& d, const std::string& weather, const std::string& phase) {
  // The catalogue's words for a clear sky speak of the sun; after dark the sky says this, in words
  // that fit a town and a mountain road alike.
  if (weather == "sunny" && (phase == "night" || phase == "mid"))
    return phase == "mid" ? "夜深星稀，月色清冷，远处偶有犬吠一两声。"
                          : "天色已晚，晴空里挂着一弯新月，远近亮起零星灯火。";
  return get_str(d.weather(weather), "flavor");
}

HomeScreen::HomeScreen(RootView* m) : HomeView(m, QStringLiteral("main"), false) {}

QStringList HomeScreen::ambience(const std::string& weather, const std::string& phase) {
  if (phase == "mid")
    return {QStringLiteral("夜已深了，四下只剩虫声和风声。"),
            QStringLiteral("远处掠过一道黑影，落地时连草叶都没响一声。")};
  if (phase == "night")
    return {QStringLiteral("天色暗了下来，远近次第亮起零星灯火。"),
            QStringLiteral("暮色里有人压低了嗓子说话，见你走近便散了。")};
  if (weather == "rain")
    return {QStringLiteral("雨脚细密，赶路的人纷纷寻地方避雨。"),
            QStringLiteral("雨水顺着斗笠边缘淌下，脚下的路泛着水光。")};
  if (weather == "snow")
    return {QStringLiteral("雪压枝头，簌簌落进行人的衣领。"),
            QStringLiteral("呵出的白气转眼就散了，远处有人踏雪而来。")};
  if (weather == "fog")
    return {QStringLiteral("雾气漫过来，三丈之外只闻人声不见人。"),
            QStringLiteral("马蹄声从雾里来，又往雾里去，不知是谁。")};
  if (weather == "wind")
    return {QStringLiteral("风卷着沙尘扑面而来，衣角猎猎作响。"), QStringLiteral("行人按紧斗笠，各自埋头赶路。")};
  return {QStringLiteral("日头正好，远处传来几声吆喝。"), QStringLiteral("树影斜斜铺在路上，四下看着太平无事。")};
}

void HomeScreen::build() {
  Ui& k = main->kit();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  QWidget* col = k.vbox(0);
  col->setObjectName(QStringLiteral("Col"));
  outer->addWidget(col);
  // On a short canvas the page scrolls rather than crushing its parts; otherwise it fills the
  // column and the log takes what is left.
  QScrollArea* page = k.scroll();
  page->setObjectName(QStringLiteral("HomePage"));
  kit::add(col, page, 1);
  _page = page;
  page->viewport()->installEventFilter(this);
  QWidget* inner = k.margin(16);
  inner->setObjectName(QStringLiteral("Inner"));
  kit::add(page, inner);
  QWidget* v = k.vbox(12);
  v->setObjectName(QStringLiteral("V"));
  kit::add(inner, v, 1);

  _build_place_card(v);
  _build_actions(v);
  _build_lines(v);
  _build_log(v);
  kit::add(v, k.label(QStringLiteral("天下大势"), 26, "text", true));
  _meters = k.vbox(6);
  _meters->setObjectName(QStringLiteral("Meters"));
  kit::add(v, _meters);
  k.wire_button_feedback(this);
}

// The place card: seal, name and danger, description, weather and term.
void HomeScreen::_build_place_card(QWidget* v) {
  Ui& k = main->kit();
  QFrame* node = k.panel();
  node->setObjectName(QStringLiteral("NodePanel"));
  auto* nl = new QVBoxLayout(node);
  nl->setContentsMargins(18, 18, 18, 18);
  nl->setSpacing(8);
  QWidget* head = k.hbox(12);
  _seal_holder = new QWidget;
  _seal_holder->setFixedSize(Ui::fs(72), Ui::fs(72));
  new QVBoxLayout(_seal_holder);
  _seal_holder->layout()->setContentsMargins(0, 0, 0, 0);
  kit::add(head, _seal_holder);
  _title = plain_text(k.label(QString(), 34, "text", true));
  kit::add(head, _title, 1);
  _danger = plain_text(k.label(QString(), 22, "accent"));
  kit::add(head, _danger);
  nl->addWidget(head);
  _desc = plain_text(k.label(QString(), 24, "text_dim"), true);
  nl->addWidget(_desc);
  _weather = plain_text(k.label(QString(), 22, "secondary"), true);
  nl->addWidget(_weather);
  _term = plain_text(k.label(QString(), 22, "gold"), true);
  nl->addWidget(_term);
  kit::add(v, node);
  _card = node;
  _card->installEventFilter(this);
}

// The actions in two rows: the pages to open, then what can be done here (the inn's button
// shows only at the inn). A button is never narrower than its text, so no label is cut.
void HomeScreen::_build_actions(QWidget* v) {
  Ui& k = main->kit();
  QWidget* acts = k.vbox(10);
  acts->setObjectName(QStringLiteral("Actions"));
  QWidget* row = nullptr;
  auto act = [&](const char* text, std::function<void()> cb) {
    kit::Button* b = k.button(QString::fromUtf8(text), std::move(cb), "ink", 24);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    kit::add(row, b, 1);
    return b;
  };
  row = k.hbox(10);
  kit::Button* map = act("舆图", [this] { main->open_map(); });
  map->setObjectName(QStringLiteral("MapBtn"));
  _map_btn = map;
  act("任务", [this] { main->open_quest(); });
  act("见闻录", [this] { main->open_chronicle(); });
  _badge_btn = act("江湖志 ●", [this] { main->open_growth(); });
  _badge_btn->setObjectName(QStringLiteral("GrowthBtn"));
  _badge_btn->setMinimumWidth(_badge_btn->sizeHint().width());
  _badge_btn->setText(QStringLiteral("江湖志"));
  act("随身", [this] { main->SuitScreen_open(); });
  kit::add(acts, row);
  row = k.hbox(10);
  act("探索", [this] { _on_explore(); });
  act("休憩", [this] { _on_rest(); });
  _inn_btn = act("住店", [this] { _on_inn(); });
  _inn_btn->hide();
  kit::add(acts, row);
  kit::add(v, acts);
}

// The people present, the quest line, the clue line and the ambience box.
void HomeScreen::_build_lines(QWidget* v) {
  Ui& k = main->kit();
  _people = k.hbox(10);
  _people->setObjectName(QStringLiteral("People"));
  // The people's buttons stand before the stretch that closes the row.
  lay(_people)->addStretch(1);
  _people_rows.attach(_people);
  _people->hide();
  kit::add(v, _people);
  _quest = plain_text(k.label(QString(), 22, "gold"), true);
  _quest->setObjectName(QStringLiteral("QuestLine"));
  kit::add(v, _quest);
  _clue = plain_text(k.label(QString(), 22, "accent"), true);
  _clue->setObjectName(QStringLiteral("ClueLine"));
  kit::add(v, _clue);

  _env = new QWidget;
  _env->setObjectName(QStringLiteral("EnvLines"));
  _env->setMinimumHeight(78);
  _env->setAttribute(Qt::WA_TransparentForMouseEvents);
  kit::add(v, _env);
}

// The log's heading with the day, and the log itself.
void HomeScreen::_build_log(QWidget* v) {
  Ui& k = main->kit();
  QWidget* lh = k.hbox(12);
  kit::add(lh, k.label(QStringLiteral("江湖日志"), 26, "text", true));
  _day = plain_text(k.label(QString(), 20, "text_dim"));
  _day->setObjectName(QStringLiteral("DayLabel"));
  kit::add(lh, _day);
  kit::add(lh, k.spacer(0, false), 1);
  kit::add(v, lh);
  QFrame* logp = k.card();
  logp->setObjectName(QStringLiteral("LogPanel"));
  logp->layout()->setContentsMargins(14, 14, 14, 14);
  _log_scroll = k.scroll();
  _log = k.rich(QString(), 27, "text");
  _log->setObjectName(QStringLiteral("LogText"));
  _log->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  _log_scroll->setWidget(_log);
  // The card's height is what the column leaves it, never what its text would like (`_fit_log`).
  _log_scroll->setSizePolicy(_log_scroll->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
  logp->layout()->addWidget(_log_scroll);
  // The log follows its end: a log that grows, or is laid out later than it was filled (a
  // continued run opening on this page), stays on its newest line unless the player scrolled up.
  QScrollBar* bar = _log_scroll->verticalScrollBar();
  connect(bar, &QScrollBar::valueChanged, this, [this, bar](int v) { _log_at_end = v >= bar->maximum(); });
  connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
    if (_log_at_end) bar->setValue(max);
  });
  logp->setMinimumHeight(LOG_MIN_H);
  logp->installEventFilter(this);
  _log_panel = logp;
  kit::add(v, logp, 1);
}

void HomeScreen::refresh() {
  if (!_title) return;
  GameState& g = main->game();
  if (!g.has_run()) return;
  const Data& d = main->data();
  Ui& k = main->kit();
  const Json& st = g.run_state();
  const std::string pos = get_str(st, "pos");
  const Json& node = d.node(pos);
  const std::string name = get_str(node, "name", "不知何处");
  _title->setText(qs(util::fmt("%s · %s", name, get_str(node, "type"))));
  // The stamp keeps the colour it was made in, so a new theme makes it again, as a new place does.
  const QString seal_key = qs(name).left(1) + QLatin1Char('|') + qs(k.current());
  if (seal_key != _seal_key) {
    _seal_key = seal_key;
    clear_box(_seal_holder);
    _seal_holder->layout()->addWidget(k.seal(qs(name).left(1), 36));
  }
  const std::string wid = get_str(st, "weather", "sunny");
  _weather->setText(qs(util::fmt("天气·%s：%s", get_str(d.weather(wid), "name"),
                                 weather_flavor(d, wid, get_str(st, "phase", "day")))));
  const Json& t = d.term(get_str(st, "term"));
  _term->setText(qs(util::fmt("节气·%s：%s", get_str(t, "name"), get_str(t, "desc"))));
  _desc->setText(qs(get_str(node, "desc")));
  _danger->setText(qs(danger_band(get_int(node, "danger"))));
  _hold_card();

  const int64_t reserve = g.ap_reserve();
  _day->setText(qs(util::fmt("第%d日 · 行动点 %d/%d%s", get_int(st, "day", 1), g.ap(), g.ap_max(),
                             reserve > 0 ? util::fmt("（储备 %d）", reserve) : std::string())));
  _inn_btn->setVisible(pos == "inn");
  _refresh_people();

  _clue->setText(_clue_line());
  _quest->setText(_quest_line());

  bool lit = false;
  if (g.started()) {
    Profile& p = main->profile();
    lit = util::get_bool(p.idle_pending(), "claimable") || util::get_bool(p.signin_state(), "can");
    for (const Json& row : g.daily().daily_list())
      if (!util::get_bool(row, "done")) lit = true;
  }
  _badge_btn->setText(lit ? QStringLiteral("江湖志 ●") : QStringLiteral("江湖志"));

  _refresh_env();
  refresh_world();
  refresh_log();
}

// The card keeps its whole text on a short canvas: the log below gives up the height instead.
// The card is held at the height its text needs at the width it has; until the layout has
// given it a width (a new widget reports a default one) it is held at the page's width.
void HomeScreen::_hold_card() {
  if (!_card || !_card->layout()) return;
  const int w = _card->testAttribute(Qt::WA_Resized) && _card->width() > 0 ? _card->width() : std::max(1, width() - 32);
  const int h = _card->layout()->heightForWidth(w);
  if (h > 0) _card->setMinimumHeight(h);
}

void HomeScreen::resizeEvent(QResizeEvent* e) {
  HomeView::resizeEvent(e);
  _hold_card();
}

// The log card ends above the page's fold when the page stands at its top, so that the newest
// line shows where the log was read: on a short canvas the card shrinks (not below its floor)
// and the world's meters lie below the fold instead.
void HomeScreen::_fit_log() {
  if (!_page || !_log_panel || !_page->widget()) return;
  const int room = _page->viewport()->height() - _log_panel->mapTo(_page->widget(), QPoint()).y() - 8;
  const int h = std::clamp(room, LOG_FLOOR_H, LOG_MIN_H);
  if (_log_panel->minimumHeight() != h) _log_panel->setMinimumHeight(h);
}

bool HomeScreen::eventFilter(QObject* o, QEvent* e) {
  if (o == _card && e->type() == QEvent::Resize) _hold_card();
  if ((o == _log_panel && e->type() == QEvent::Move) ||
      (_page && o == _page->viewport() && e->type() == QEvent::Resize))
    _fit_log();
  return HomeView::eventFilter(o, e);
}

void HomeScreen::_refresh_people() {
  GameState& g = main->game();
  Ui& k = main->kit();
  _people_rows.begin(k.current());
  for (const Json& npc : main->data().table("NPCS")) {
    const std::string id = get_str(npc, "id");
    if (!g.npc_at_node(id)) continue;
    _people_rows.put(id, std::string(), [&] {
      kit::Button* b = k.button(
          qs(get_str(npc, "name")),
          [this, id] {
            GameState& gs = main->game();
            QStringList lines;
            for (const std::string& l : gs.talk(id)) lines << qs(l);
            main->show_talk(main->data().npc(id), lines);
          },
          "ink", 22);
      b->setObjectName(QStringLiteral("Npc_") + qs(id));
      kit::add(_people, b);
    });
  }
  if (_people_rows.end()) k.wire_button_feedback(_people);
  _people->setVisible(_people_rows.size() > 0);
}

// The clue table covers the steps of 青州 up to its last; once that line is closed, the clue
// is the main-line step the guidance names, so it never points at a hideout already cleared.
QString HomeScreen::_clue_line() const {
  const GameState& g = main->game();
  const int64_t plot = get_int(g.run_state(), "plot");
  if (plot < 0 || plot >= CLUE_ROWS) return {};
  const bool qingzhou_open = plot < CLUE_ROWS - 1 || (plot == CLUE_ROWS - 1 && g.flag_val("m5_done") == 0);
  if (qingzhou_open) return QStringLiteral("主线 · ") + QString::fromUtf8(CLUES[plot]);
  const std::string step = g.quests().main_line_step();
  return step.empty() ? QString() : QStringLiteral("主线 · ") + qs(step);
}

QString HomeScreen::_quest_line() const {
  const Json row = main->game().quests().quest_track();
  if (row.empty()) return QStringLiteral("任务 · 眼下无在办之事");
  return qs(util::fmt("任务 · %s（阶段 %d/%d）：%s", get_str(row, "name"), get_int(row, "stage") + 1,
                      get_int(row, "total"), get_str(row, "cur")));
}

void HomeScreen::_refresh_env() {
  GameState& g = main->game();
  if (!_env || !g.has_run()) return;
  const std::string weather = get_str(g.run_state(), "weather", "sunny");
  const std::string phase = get_str(g.run_state(), "phase", "day");
  const QString key = qs(util::fmt("%s|%s|%s", get_str(g.run_state(), "pos"), weather, phase));
  if (key == _env_key) return;
  _env_key = key;
  clear_box(_env);
  main->kit().env_lines(_env, ambience(weather, phase), 4, 34);
}

void HomeScreen::refresh_world() {
  Ui& k = main->kit();
  const GameState& g = main->game();
  if (_meter_rows.empty()) {
    for (const Meter& m : METERS) {
      QWidget* row = k.hbox(10);
      kit::Label* l = k.label(QString(), 20, m.colour);
      l->setMinimumWidth(200);
      kit::add(row, l);
      kit::BarValue* bar = k.bar_value(0.0, k.c(m.colour), 18);
      kit::add(row, bar, 1);
      kit::add(_meters, row);
      _meter_rows.push_back({l, bar});
    }
  }
  for (size_t i = 0; i < std::size(METERS); ++i) {
    const Meter& m = METERS[i];
    const int64_t v = g.story().world(m.key);
    _meter_rows[i].label->setText(qs(util::fmt("%s  %d", m.label, v)));
    k.set_bar(_meter_rows[i].bar, double(v) / 100.0, k.c(m.colour));
  }
}

void HomeScreen::refresh_log() {
  const GameState& g = main->game();
  const QString dim = main->kit().c("text_dim").name(QColor::HexRgb).mid(1);
  QStringList out;
  for (const std::string& line : g.story().recent_log(30))
    out << QStringLiteral("<span style=\"color:#%1\">%2</span>").arg(dim, qs(line).toHtmlEscaped());
  const QString text = out.join(QStringLiteral("<br/>"));
  if (text == _log->text()) return;
  _log->setText(text);
  _log_at_end = true;
  QTimer::singleShot(0, _log_scroll,
                     [s = _log_scroll] { s->verticalScrollBar()->setValue(s->verticalScrollBar()->maximum()); });
}

void HomeScreen::_on_explore() {
  const OpResult r = main->game().actions().explore_here();
  if (!op_succeeded(r))
    main->show_toast(qs(util::fmt("%s——%s", get_str(r, "reason", "行动力不足"), get_str(r, "hint"))),
                     QStringLiteral("error"));
}

void HomeScreen::_on_rest() {
  GameState& g = main->game();
  if (!util::get_bool(g.travel().rest_or_wait(), "waited")) return;
  main->kit().play("gong");
  main->show_toast(qs(util::fmt("行动点不足，就地静候一个时辰（约 %d 分钟后自回一点）。", g.ap_next_minutes())),
                   QStringLiteral("success"));
}

void HomeScreen::_on_inn() {
  Ui& k = main->kit();
  const OpResult r = main->game().sects().inn_stay(true);
  if (!op_succeeded(r)) {
    main->show_toast(get_str(r, "short") == "money" ? QStringLiteral("囊中羞涩，住不起店。")
                                                    : QStringLiteral("行动力不足"),
                     QStringLiteral("error"));
    k.play("error");
    return;
  }
  k.play("heal");
}

}  // namespace yc
