#include "screens/placeholder_screens.h"

#include <QAbstractButton>
#include <QBoxLayout>

#include "audio/sound_port.h"
#include "game/game_state.h"
#include "kit/ui.h"
#include "kit/widgets.h"
#include "shell/root_view.h"
#include "util/fmt.h"

namespace yc {
using ui::qs;
using util::get_str;

namespace {

struct Notice {
  const char* id;
  const char* heading;
  const char* note;
};

constexpr Notice NOTICES[] = {
    {"martial", "武 学", "招式谱录尚在誊抄，待墨迹干透，再来翻阅。"},
    {"character", "角 色", "铜镜蒙尘，容貌与修为一时照不分明，稍后再来端详。"},
    {"bag", "背 包", "行囊的绳结还没解开，里头的物件稍后再清点。"},
    {"sect", "门 派", "山门尚未洞开，各派的差事与门规稍后再议。"},
    {"growth", "修 行", "挂机、每日、签到诸般功课，尚在整理簿册。"},
    {"chronicle", "见 闻 录", "见闻录的纸页还空着，你走过的路稍后一一记下。"},
    {"quest", "任 务", "悬赏榜还没贴出，各路委托稍后再看。"},
    {"suit", "伙 伴", "同伴们还在路上，别院、灵兽与挑战稍后再开。"},
};

// Compares ids exactly, row by row. An id with no row gets the first one, so the reference is
// valid for any input and the table's order matters: an unknown id shows the "martial" notice.
const Notice& notice_of(const QString& id) {
  for (const Notice& n : NOTICES)
    if (id == QLatin1String(n.id)) return n;
  return NOTICES[0];
}

// Empties a screen and lays a card down the middle of it; returns the card's column.
QVBoxLayout* fresh_page(ScreenView* s, Ui& k) {
  clear_page(s);
  return card_column(k, s, 40, 2);
}

void add_heading(QVBoxLayout* col, Ui& k, const QString& text) {
  col->addWidget(k.label(text, 40, "primary", true, Qt::AlignCenter));
  col->addWidget(k.divider());
}

void add_note(QVBoxLayout* col, Ui& k, const QString& text, std::string_view key = "text_dim") {
  ui::Label* l = k.label(text, 24, key, false, Qt::AlignCenter);
  l->set_wrap(true);
  col->addWidget(l);
}

void add_button(QVBoxLayout* col, Ui& k, const QString& text, std::function<void()> cb, std::string_view kind = "ink") {
  col->addWidget(k.button(text, std::move(cb), kind, 26));
}


}  // namespace

NoticeScreen::NoticeScreen(RootView* m, const char* id, bool overlay, bool builds_self)
    : ScreenView(m, QString::fromLatin1(id), overlay) {
  // A virtual call in a constructor reaches this class's build, not an override in a subclass. The
  // base is already constructed, so the main pointer and the id that build reads are set.
  if (builds_self) build();
}

void NoticeScreen::build() {
  Ui& k = main->kit();
  const Notice& n = notice_of(screen_id());
  QVBoxLayout* col = fresh_page(this, k);
  add_heading(col, k, QString::fromUtf8(n.heading));
  add_note(col, k, QString::fromUtf8(n.note));
  if (is_overlay()) add_button(col, k, QStringLiteral("合 上"), [this] { main->close_overlay(); });
}

SuitPlaceholder::SuitPlaceholder(RootView* m) : SuitView(m, QStringLiteral("suit"), true) {}

void SuitPlaceholder::build() {
  Ui& k = main->kit();
  const Notice& n = notice_of(screen_id());
  QVBoxLayout* col = fresh_page(this, k);
  add_heading(col, k, QString::fromUtf8(n.heading));
  add_note(col, k, QString::fromUtf8(n.note));
  add_button(col, k, QStringLiteral("合 上"), [this] { main->close_overlay(); });
}

}  // namespace yc
