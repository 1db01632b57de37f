/*
 * Shows a finished run's ending on a scrolling page and types its epilogue one character at a
 * time. display() stores the ending and build() lays out the page from it, so a rebuild starts the
 * typing over from the first character. The epilogue text is split into _chars, and a one-shot
 * timer moves _pos through them, choosing the next delay from the character just typed. The seal
 * made for the heading also serves the painting, which places the ink wash by it.
 */
#include "screens/ending_screen.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollArea>

#include "game/game_state.h"
#include "game/profile.h"
#include "kit/canvas_view.h"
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

constexpr const char* NGPLUS_NOTE = "★ 新游戏+已解锁：回标题可选「重 墨 · 新游戏+」，继承上一世武学重入江湖。";

kit::Label* centred(Ui& k, const QString& text, int size, std::string_view key, bool bold = false) {
  kit::Label* l = k.label(text, size, key, bold, Qt::AlignCenter);
  l->setTextFormat(Qt::PlainText);
  return l;
}

}  // namespace

EndingScreen::EndingScreen(RootView* m) : EndingView(m, QStringLiteral("ending"), true) {
  // The ink wash behind the page changes down the window: a dragged page is painted afresh.
  setProperty(kit::CanvasView::VARIED_BACKDROP, true);
  // Single shot, because each character sets its own delay: _type_next() starts the timer again
  // for as long as text remains.
  _typer.setSingleShot(true);
  connect(&_typer, &QTimer::timeout, this, &EndingScreen::_type_next);
}

// A state without a day counts as day 1. Fame is read from the world's map, the other counts from
// the statistics.
QString EndingScreen::stats_line(const Json& st) {
  const Json& stats = get_map(st, "stats");
  return qs(util::fmt("历 %d 日 · 抉择 %d 次 · 战 %d 场 · 斩 %d 敌 · 声望 %d", get_int(st, "day", 1),
                      get_int(stats, "choices"), get_int(stats, "fights"), get_int(stats, "kills"),
                      get_int(get_map(st, "world"), "fame")));
}

// The three full-width sentence marks get their own pause; every other character, commas included,
// gets the ordinary one.
double EndingScreen::gap_after(char32_t ch) { return ch == U'。' || ch == U'！' || ch == U'？' ? STOP_GAP : CHAR_GAP; }

QString EndingScreen::typed_text() const { return _epilogue ? _epilogue->text() : QString(); }

void EndingScreen::display(const Json& ending) {
  _ending = ending;
  build();
}

void EndingScreen::build() {
  // Stopped before the old page goes, so no pending tick types into a page being replaced.
  _typer.stop();
  clear_page(this);
  Ui& k = main->kit();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  QScrollArea* sc = k.scroll();
  sc->setObjectName(QStringLiteral("EndingScroll"));
  outer->addWidget(sc);
  QWidget* page = k.vbox(0);
  kit::add(sc, page);
  auto* col = static_cast<QBoxLayout*>(page->layout());
  col->setContentsMargins(60, 40, 60, 40);
  col->setSpacing(14);
  // This stretch and its twin at the end centre a short page vertically; a long one simply
  // scrolls.
  col->addStretch(1);
  _build_head(col);
  _build_epilogue(col);
  _build_buttons(col);
  _build_notes(col);
  col->addStretch(1);
  mark_built();
  update();
  // Started last, when the label and the character list are ready. The gaps are in seconds and the
  // timer wants milliseconds. An empty epilogue leaves the timer stopped.
  if (!_chars.empty()) _typer.start(int(CHAR_GAP * 1000));
}

// The seal, the ending's name and its subtitle.
void EndingScreen::_build_head(QBoxLayout* col) {
  Ui& k = main->kit();
  // An ending without a name is shown as 江湖, and its seal then bears the first character, 江.
  const QString name = qs(get_str(_ending, "name", "江湖"));
  QFrame* stamp = k.seal(name.left(1), 66);
  auto* stamp_row = new QHBoxLayout;
  stamp_row->addStretch(1);
  stamp_row->addWidget(stamp);
  stamp_row->addStretch(1);
  col->addLayout(stamp_row);
  _wash_anchor = stamp;
  kit::Label* title = centred(k, name, 88, "accent", true);
  title->setObjectName(QStringLiteral("EndingName"));
  col->addWidget(title);
  kit::Label* sub = centred(k, qs(util::fmt("—— %s ——", get_str(_ending, "sub"))), 30, "text");
  sub->setObjectName(QStringLiteral("EndingSub"));
  col->addWidget(sub);
}

// The epilogue's box, sized for the whole text before it types, and the run's statistics line.
void EndingScreen::_build_epilogue(QBoxLayout* col) {
  Ui& k = main->kit();
  _full.clear();
  // Entries that are not strings are skipped; each of the others is followed by a blank line.
  for (const Json& line : get_list(_ending, "epilogue"))
    if (line.is_string()) _full += qs(line.get<std::string>()) + QStringLiteral("\n\n");
  // Split by code point and not by QChar, so a rare character stored as two units is typed whole.
  const QList<uint> ucs = _full.toUcs4();
  _chars.assign(ucs.begin(), ucs.end());
  _pos = 0;
  _epilogue = k.label(QString(), 26, "text");
  _epilogue->setObjectName(QStringLiteral("EndingEpilogue"));
  plain_text(_epilogue, true);
  _epilogue->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  _epilogue->setFixedWidth(EPILOGUE_W);
  // The box holds the whole text from the start, so nothing below it moves while it types.
  const QRect need =
      QFontMetrics(_epilogue->font()).boundingRect(QRect(0, 0, EPILOGUE_W, 100000), Qt::TextWordWrap, _full);
  // The measured height of the wrapped text plus 8, but never below the minimum, so a short
  // epilogue still has a box of decent size.
  _epilogue->setMinimumHeight(std::max(EPILOGUE_MIN_H, need.height() + 8));
  col->addWidget(_epilogue, 0, Qt::AlignHCenter);

  kit::Label* stats = centred(k, stats_line(main->game().run_state()), 24, "gold");
  stats->setObjectName(QStringLiteral("EndingStats"));
  stats->set_wrap(true);
  col->addWidget(stats);
}

void EndingScreen::_build_buttons(QBoxLayout* col) {
  Ui& k = main->kit();
  auto* row = new QHBoxLayout;
  row->setSpacing(16);
  row->addStretch(1);
  const std::pair<const char*, std::function<void()>> buttons[] = {
      {"继 续 江 湖", [this] { _on_continue(); }},
      {"返 回 标 题", [this] { main->back_to_title(); }},
      {"归 隐 山 林", [this] { main->back_to_title(); }},
  };
  for (const auto& [text, cb] : buttons) {
    // Compares the pointers, not the characters, which is enough to give the first entry alone the
    // accent style.
    kit::Button* b = k.button(QString::fromUtf8(text), cb, text == buttons[0].first ? "accent" : "ink", 26);
    b->setMinimumSize(250, 92);
    row->addWidget(b);
  }
  row->addStretch(1);
  col->addLayout(row);
}

// The next ending's hint and, after the first ending ever, the new-game-plus notice.
void EndingScreen::_build_notes(QBoxLayout* col) {
  Ui& k = main->kit();
  auto note = [&](const QString& text, std::string_view key, const char* obj) {
    kit::Label* l = centred(k, text, 22, key);
    l->setObjectName(QString::fromLatin1(obj));
    l->set_wrap(true);
    // A fixed width and the height its wrapped text needs, so the layout reserves what is drawn.
    const int w = std::max(NOTE_MIN_W, EPILOGUE_W + 60);
    l->setFixedWidth(w);
    const QRect need = QFontMetrics(l->font()).boundingRect(QRect(0, 0, w, 100000), Qt::TextWordWrap, text);
    l->setMinimumHeight(need.height() + 8);
    col->addWidget(l, 0, Qt::AlignHCenter);
    return l;
  };
  note(qs(main->game().ending_next_hint()), "secondary", "EndingHint");
  // Shown only when the profile counts exactly one ending; with 0, 2 or more there is no label and
  // _ngplus is null.
  _ngplus =
      main->profile().endings_count() == 1 ? note(QString::fromUtf8(NGPLUS_NOTE), "gold", "EndingNgPlus") : nullptr;
}

// Types one character and sets the delay before the next. The last one does not start the timer
// again, so a text of 3 characters takes 3 ticks and then rests.
void EndingScreen::_type_next() {
  if (!_epilogue || _pos >= _chars.size()) return;
  const char32_t ch = _chars[_pos++];
  _epilogue->setText(_epilogue->text() + QString::fromUcs4(&ch, 1));
  if (_pos < _chars.size()) _typer.start(int(gap_after(ch) * 1000));
}

void EndingScreen::_on_continue() {
  // Stopped first, so the epilogue does not go on typing behind the main tab. The game's state is
  // moved on before that tab is shown.
  _typer.stop();
  main->game().continue_after_ending();
  main->show_tab(QStringLiteral("main"));
}

void EndingScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  Ui& k = main->kit();
  p.fillRect(rect(), k.c("bg"));
  p.setRenderHint(QPainter::Antialiasing);
  // The wash is centred across the window and 260 below the seal's middle. Mapping from the seal
  // makes it follow the scrolling; without a visible seal it falls back to the window's centre.
  const QPointF centre =
      _wash_anchor && _wash_anchor->isVisible()
          ? QPointF(width() / 2.0, _wash_anchor->mapTo(this, _wash_anchor->rect().center()).y() + 260)
          : QPointF(width() / 2.0, height() / 2.0);
  QColor ink = k.c("accent");
  QRadialGradient wash(centre, WASH_D / 2.0);
  // The opacity falls from 0.16 at the centre to 0.10 at three quarters of the radius and 0 at the
  // rim, so the circle shows no edge. One colour can be reused because each stop keeps its own
  // copy.
  ink.setAlphaF(0.16f);
  wash.setColorAt(0.0, ink);
  ink.setAlphaF(0.10f);
  wash.setColorAt(0.75, ink);
  ink.setAlphaF(0.0f);
  wash.setColorAt(1.0, ink);
  p.setBrush(wash);
  p.setPen(Qt::NoPen);
  p.drawEllipse(centre, WASH_D / 2.0, WASH_D / 2.0);
}

}  // namespace yc
