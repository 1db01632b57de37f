/*
 * Lays out a scrolling reference page from two sources: short texts fixed here and rows read from
 * the catalogue tables. The build step makes the frame and the scroll area, points the shared
 * column at the new page, then has the content step fill it section by section. The section
 * helpers append to that column, so the order of calls is the order on the page, and none of them
 * may run before the column is set.
 */
#include "screens/help_screen.h"

#include <QBoxLayout>
#include <QScrollArea>

#include "catalogue/data.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "shell/root_view.h"
#include "util/fmt.h"

namespace yc {
using kit::qs;
using util::get_num;
using util::get_str;

namespace {

// The last two literals have no comma between them and join into one string, so seven literals
// make six entries and six lines on the page.
constexpr const char* RULES[] = {
    "基础字库：劈 刺 守 震 绕 卸 崩 引 点 扫 缠 爆",
    "二字组合：基础招式，消耗低（系数约 1.1）",
    "三字组合：进阶招式，消耗中（系数约 1.6）",
    "四字组合：绝学，消耗高、带特殊效果（系数约 2.6）",
    "同字重复可强化效果，内力消耗亦增",
    "主字决定招式特效：劈·破防 / 刺·连击 / 守·招架 / 震·眩晕 / 绕·闪避 / 卸·回气 / 崩·破招 / 引·吸血 / "
    "点·封穴 / 扫·群攻 / 缠·减速 / 爆·暴击",
};

// These lines are plain text with no tie to the catalogue, so a change to a story chain has to be
// repeated here by hand.
constexpr const char* CHAINS[] = {
    "主线·暗桩风闻：茶馆说书 → 柜底密信 → 山道账本 → 破庙名单 → 矿洞地宫（三抉择 · 四结局）",
    "支线·失踪的女儿：赵掌柜求援 → 匪巢真相 → 匪首之决 → 救回小婉",
    "支线·破庙黑衣人：黑衣人夜祭 → 白菊心事 →（雨夜破庙）",
    "隐藏·玄机子传承：雨夜破庙（雨 + 夜）",
    "隐藏·船夫往事：中秋渡口（中秋 + 夜）",
    "隐藏·魔教秘库：矿洞深处（子时）",
    "随机：山道遇袭 / 集市奇遇 / 客栈听书 / 雾中迷途",
};

const QString INDENT = QStringLiteral("\u3000\u3000");

// Plain format shows a "<" in catalogue text as it is written instead of reading it as markup, and
// wrapping keeps a long line from widening the page.
kit::Label* text_line(Ui& k, const QString& text, std::string_view key = "text_dim", int size = 22) {
  kit::Label* l = k.label(text, size, key);
  l->setTextFormat(Qt::PlainText);
  l->set_wrap(true);
  return l;
}

}  // namespace

// Its pages are made at every opening (they read the catalogue as it stands then); made at
// creation as well, they would cost the first frame hundreds of widgets that no one sees.
HelpScreen::HelpScreen(RootView* m) : ScreenView(m, QStringLiteral("help"), true) {}

// Both bounds are inclusive: 1.1 already reads 偏高 and 0.9 reads 偏低, while 1.05 stays 寻常.
const char* HelpScreen::encounter_word(double mod) {
  if (mod >= 1.1) return "偏高";
  if (mod <= 0.9) return "偏低";
  return "寻常";
}

// A row without an encounter factor counts as 1.0 and so reads 寻常. The travel change keeps its
// sign, so 1 shows as +1.
QString HelpScreen::weather_line(const Json& w) {
  return qs(util::fmt("%s：%s（旅行 %+d，遭遇 %s，战斗：%s）", get_str(w, "name"), get_str(w, "desc"),
                      util::get_int(w, "travel_mod"), encounter_word(get_num(w, "encounter_mod", 1.0)),
                      get_str(w, "combat")));
}

// Matches the catalogue's wording exactly; a quality not listed takes the ordinary text colour.
// The views returned point at literals, so they outlive the argument.
std::string_view HelpScreen::quality_key(std::string_view q) {
  if (q == "普通") return "text_dim";
  if (q == "精良") return "success";
  if (q == "稀有") return "secondary";
  if (q == "绝世") return "gold";
  return "text";
}

void HelpScreen::build() {
  clear_page(this);
  Ui& k = main->kit();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(30, 24, 30, 16);
  outer->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->addWidget(k.label(QStringLiteral("江湖图鉴"), 40, "primary", true));
  head->addStretch(1);
  kit::Button* back = k.button(
      QStringLiteral("归 来"), [this] { main->close_overlay(); }, "ink", 24);
  back->setObjectName(QStringLiteral("HelpBack"));
  back->setMinimumSize(160, 76);
  head->addWidget(back);
  outer->addLayout(head);
  outer->addWidget(k.divider());
  QScrollArea* sc = k.scroll();
  sc->setObjectName(QStringLiteral("HelpScroll"));
  outer->addWidget(sc, 1);
  QWidget* page = k.vbox(8);
  page->setObjectName(QStringLiteral("HelpContent"));
  // A canvas 1080 wide gives 1080 - 84 = 996, the full minimum; one 800 wide lowers it to 716, so
  // the page still fits the narrower view.
  page->setMinimumWidth(std::min(CONTENT_MIN_W, int(main->canvas_size().width()) - 84));
  kit::add(sc, page);
  // Must come before the content is built, and again on each build, since the earlier page's
  // layout goes with that page. The cast relies on the kit's vbox carrying a box layout.
  _col = static_cast<QBoxLayout*>(page->layout());
  _col->setContentsMargins(4, 0, 12, 24);
  build_content();
  _col->addStretch(1);
  mark_built();
}

void HelpScreen::section(const QString& title) {
  Ui& k = main->kit();
  _col->addSpacing(18);
  _col->addWidget(k.label(title, 28, "accent", true));
  _col->addWidget(k.divider());
}

// The pointer carries no length, so n must not exceed the array; callers pass std::size of the
// same table.
void HelpScreen::_fixed_lines(const char* const* lines, int n) {
  for (int i = 0; i < n; ++i)
    _col->addWidget(text_line(main->kit(), QStringLiteral("· ") + QString::fromUtf8(lines[i])));
}

void HelpScreen::_chars() {
  Ui& k = main->kit();
  for (const Json& c : main->data().table("CHARS")) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    kit::Label* glyph = k.label(qs(get_str(c, "ch")), 30, "accent", true, Qt::AlignCenter);
    // One fixed size for every glyph makes the descriptions beside them start at the same x.
    glyph->setFixedSize(Ui::fs(48), Ui::fs(40));
    row->addWidget(glyph, 0, Qt::AlignTop);
    row->addWidget(text_line(k, qs(util::fmt("【%s】%s —— %s", get_str(c, "kind"), get_str(c, "desc"),
                                             get_str(c, "flavor")))),
                   1);
    _col->addLayout(row);
  }
}

void HelpScreen::_arts() {
  Ui& k = main->kit();
  for (const Json& a : main->data().table("ARTS")) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    kit::Label* name = k.label(qs(get_str(a, "name")), 24, "text", true);
    name->setTextFormat(Qt::PlainText);
    row->addWidget(name);
    kit::Label* chars = k.label(qs(get_str(a, "chars")), 24, "accent");
    chars->setTextFormat(Qt::PlainText);
    row->addWidget(chars);
    row->addStretch(1);
    // Kept in a local because it is used twice: as the tag's words and to choose their colour, so
    // 绝世 is both printed and drawn in gold.
    const std::string quality = get_str(a, "quality");
    kit::Label* tag = k.label(qs(util::fmt("【%s】%s", get_str(a, "type"), quality)), 22, quality_key(quality));
    tag->setTextFormat(Qt::PlainText);
    tag->setObjectName(QStringLiteral("ArtTag"));
    row->addWidget(tag);
    _col->addLayout(row);
    _col->addWidget(text_line(k, INDENT + qs(get_str(a, "desc"))));
  }
}

void HelpScreen::_list(const char* table, const std::function<QString(const Json&)>& line) {
  for (const Json& r : main->data().table(table)) {
    kit::Label* l = text_line(main->kit(), line(r));
    // Rows of one table share a name, such as HelpLine_TERMS, so a lookup by name has to expect
    // several labels.
    l->setObjectName(QStringLiteral("HelpLine_") + QString::fromLatin1(table));
    _col->addWidget(l);
  }
}

void HelpScreen::_endings() {
  Ui& k = main->kit();
  for (const Json& e : main->data().table("ENDINGS")) {
    kit::Label* head = k.label(qs(util::fmt("【%s】%s", get_str(e, "name"), get_str(e, "sub"))), 24, "accent", true);
    head->setTextFormat(Qt::PlainText);
    _col->addWidget(head);
    _col->addWidget(text_line(k, INDENT + qs(get_str(e, "cond"))));
  }
}

void HelpScreen::build_content() {
  auto name_desc = [](const Json& r) { return qs(util::fmt("%s：%s", get_str(r, "name"), get_str(r, "desc"))); };
  section(QStringLiteral("武学组合规则"));
  _fixed_lines(RULES, int(std::size(RULES)));
  // The counts in this heading and the arts' heading are fixed text, while the rows follow the
  // tables; a table that changes length needs its heading changed too.
  section(QStringLiteral("字库十二字"));
  _chars();
  section(QStringLiteral("武学图鉴（十门传承）"));
  _arts();
  section(QStringLiteral("天气影响"));
  _list("WEATHER", [](const Json& r) { return weather_line(r); });
  section(QStringLiteral("节气"));
  _list("TERMS", name_desc);
  section(QStringLiteral("昼夜"));
  _list("PHASES", name_desc);
  section(QStringLiteral("江湖事件链"));
  _fixed_lines(CHAINS, int(std::size(CHAINS)));
  section(QStringLiteral("结局"));
  _endings();
}

}  // namespace yc
