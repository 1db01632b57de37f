/*
 * Loads the two faces, turns a palette into one style sheet and hands it to the widget trees that
 * have been attached. A theme id is looked up with find_theme, build_theme composes the sheet from
 * its palette, and apply_theme sets it on the roots held in _roots before announcing the change.
 * Colours asked for by key come from the same current palette. Construction needs a living
 * QApplication, since it loads fonts, sets the application style and installs the tap filter
 * there.
 */
#include "kit/ui.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QResource>

#include "audio/sound_port.h"
#include "kit/canvas_view.h"
#include "kit/tap_filter.h"
#include "kit/widgets.h"
#include "util/fmt.h"
#include "util/log.h"
#include "util/text.h"

namespace yc {
namespace {

const char* HEALTH_TIP_DEFAULT =
    "抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。适度游戏益脑，沉迷游戏伤身。"
    "合理安排时间，享受健康生活。";

QColor hex(std::string_view h) { return QColor(QStringLiteral("#") + kit::qs(h)); }

// A colour darkened by n %: every channel multiplied by (1 - n/100).
QString darken(std::string_view h, int n) {
  QColor c = hex(h);
  const double f = 1.0 - n / 100.0;
  // Each channel is scaled and rounded on its own: 3a3a35 darkened by 40 % goes from 58, 58, 53 to
  // 35, 35, 32, which is #232320.
  auto ch = [f](int v) { return int(util::round_half_away(v * f)); };
  return QColor(ch(c.red()), ch(c.green()), ch(c.blue())).name();
}

// The bytes of a packaged face. The faces are stored uncompressed, so this is a view of the
// mapped binary and nothing is copied; a compressed entry is read out as a fallback.
QByteArray face_bytes(const QString& path) {
  QResource res(path);
  if (res.isValid() && res.compressionAlgorithm() == QResource::NoCompression && res.data())
    return QByteArray::fromRawData(reinterpret_cast<const char*>(res.data()), qsizetype(res.size()));
  QFile f(path);
  // An unreadable path gives an empty array; the font database then refuses it and load_face takes
  // its system font branch.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The medium face is the family's bold cut, so its weight is known without reading it. It holds
// only the characters the game itself shows; `then` (the regular family) draws the rest, such as
// a name the player typed, emboldened.
QFont load_face(const char* path, bool medium, const QFont& then = QFont()) {
  // The database answers -1 for data it can't use, so the family list stays empty and one test
  // below covers both failures.
  const int id = QFontDatabase::addApplicationFontFromData(face_bytes(QString::fromLatin1(path)));
  const QStringList fams = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList{};
  if (fams.isEmpty()) {
    util::log_line(util::fmt("[UI] 字体载入失败：%s，改用系统字体", path));
    QFont f = QApplication::font();
    if (medium) f.setWeight(QFont::DemiBold);
    return f;
  }
  QFont f(fams.first());
  // Qt looks for a glyph in the listed families in order. The second name is added only when it
  // differs from the first.
  if (medium && then.family() != f.family()) f.setFamilies({fams.first(), then.family()});
  f.setWeight(medium ? QFont::Bold : QFont::Normal);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

}  // namespace

const std::string* ThemePalette::get(std::string_view key) const {
  // Maps key texts to member pointers, so one static table serves every palette. The id, name and
  // icon are not colours and can't be fetched by key.
  static const std::pair<const char*, std::string ThemePalette::*> FIELDS[] = {{"bg", &ThemePalette::bg},
                                                                               {"surface", &ThemePalette::surface},
                                                                               {"primary", &ThemePalette::primary},
                                                                               {"secondary", &ThemePalette::secondary},
                                                                               {"accent", &ThemePalette::accent},
                                                                               {"text", &ThemePalette::text},
                                                                               {"text_dim", &ThemePalette::text_dim},
                                                                               {"border", &ThemePalette::border},
                                                                               {"error", &ThemePalette::error},
                                                                               {"success", &ThemePalette::success},
                                                                               {"gold", &ThemePalette::gold}};
  // The result points into this palette and lives only as long as it does.
  for (const auto& [k, m] : FIELDS)
    if (key == k) return &(this->*m);
  return nullptr;
}

const std::vector<ThemePalette>& THEME_DEFS() {
  // Entries are filled in member order: id, name, icon, then the eleven colours from bg to gold.
  // Reordering the struct's members would shift the colours without a compile error. The first
  // entry is also what colors() falls back to.
  static const std::vector<ThemePalette> defs = {
      {"shuimo", "水墨", "墨", "1a1a1a", "232323", "e8e0d0", "4a7c59", "c23b22", "e8e0d0", "9a927f", "3a3a35", "c23b22",
       "4a7c59", "b8860b"},
      {"zhujian", "竹简", "简", "241f13", "2e2818", "e2d5a8", "8a9a5b", "c9a227", "e2d5a8", "a89a6f", "4a4126",
       "b33a2a", "7a9a4a", "c9a227"},
      {"yexing", "夜行", "夜", "0e0e13", "17171f", "aab6c8", "5f7d9a", "7c9cb8", "aab6c8", "6a7280", "2a2e3a", "a85a5a",
       "6a9a8a", "b8860b"},
      {"zhusha", "朱砂", "砂", "2a1512", "3a1f1a", "ecd9c8", "8a6a4a", "d24b35", "ecd9c8", "b08a7a", "5a3528", "d24b35",
       "7a9a5a", "c98a3a"},
  };
  return defs;
}

namespace {
const ThemePalette* find_theme(std::string_view id) {
  for (const auto& t : THEME_DEFS())
    if (t.id == id) return &t;
  return nullptr;
}
}  // namespace

Ui::Ui(const QStringList& args) {
  _font_reg = load_face(":/assets/fonts/LXGWWenKai-Regular.ttf", false);
  // The regular face has to be loaded first, because the medium one names its family as the
  // fallback for missing characters.
  _font_med = load_face(":/assets/fonts/LXGWWenKai-Medium.ttf", true, _font_reg);
  // A scale of 0 makes fx return 0 for every duration, and the effects test for it to skip their
  // animations.
  _dur_scale = (args.contains(QStringLiteral("--verify")) || args.contains(QStringLiteral("--probe"))) ? 0.0 : 1.0;
  _health_tip = QString::fromUtf8(HEALTH_TIP_DEFAULT);
  // The style is application-wide and QApplication takes ownership of it, so a second Ui leaves an
  // existing KitStyle in place.
  if (!qobject_cast<kit::KitStyle*>(QApplication::style())) QApplication::setStyle(new kit::KitStyle);
  _tap = std::make_unique<kit::TapFilter>(this);
  // A filter on the application object sees events before the widgets they are meant for.
  qApp->installEventFilter(_tap.get());
}

Ui::~Ui() {
  // qApp is null once the application object is gone, so a Ui that outlives it skips the removal.
  if (qApp) qApp->removeEventFilter(_tap.get());
}

const ThemePalette& Ui::colors() const {
  const ThemePalette* t = find_theme(_current);
  return t ? *t : THEME_DEFS().front();
}

QColor Ui::c(std::string_view key) const {
  const std::string* v = colors().get(key);
  return hex(v ? *v : FALLBACK_COLOR);
}

QString Ui::name_of(std::string_view id) const {
  const ThemePalette* t = find_theme(id);
  return t ? kit::qs(t->name) : QString();
}

// Rounds to whole pixels: 24 becomes 34 (33.6), 44 becomes 55 and 64 becomes 70 (70.4). font()
// calls this itself, so it must be given the nominal size, not one already scaled.
int Ui::fs(int size) {
  const double f = size <= 32 ? FONT_SCALE : size <= 60 ? FONT_SCALE_MID : FONT_SCALE_BIG;
  return int(util::round_half_away(size * f));
}

QFont Ui::font(int size, bool bold) const {
  QFont f = bold ? _font_med : _font_reg;
  f.setPixelSize(fs(size));
  return f;
}

QString Ui::build_theme(std::string_view id) const {
  const ThemePalette* t = find_theme(id);
  if (!t) return {};
  // The looked-up pointer is dereferenced unchecked, so only keys that ThemePalette::get knows may
  // be used here.
  auto col = [t](const char* key) { return QStringLiteral("#") + kit::qs(*t->get(key)); };
  QString s;
  // Labels: the default text colour, then one rule per palette key a label may carry.
  s += QStringLiteral("QLabel { color: %1; }\n").arg(col("text"));
  // The attribute selector outranks the plain QLabel rule, so a label without a key keeps the
  // default text colour.
  for (const char* key : PALETTE_KEYS)
    s += QStringLiteral("QLabel[ck=\"%1\"] { color: %2; }\n").arg(QString::fromLatin1(key), col(key));
  // Buttons: one look, four states; a 2 px border gives back 1 px of padding so text never jumps.
  s += QStringLiteral(
           "QPushButton { background: %1; border: 1px solid %2; border-radius: 10px; padding: 14px 20px;"
           " color: %3; }\n"
           "QPushButton[kind=\"accent\"] { border-color: %4; }\n"
           "QPushButton:hover { border: 2px solid %4; padding: 13px 19px; color: %4; }\n"
           "QPushButton:pressed { background: %5; border: 2px solid %4; padding: 13px 19px; color: %4; }\n"
           "QPushButton:disabled { background: %6; border: 1px solid %2; padding: 14px 20px; color: %7; }\n")
           .arg(col("surface"), col("border"), col("text"), col("accent"), darken(t->accent, 25), darken(t->border, 40),
                col("text_dim"));
  // Flat buttons (names written on a drawn surface): no plate, the text in a palette key.
  s += QStringLiteral(
           "QPushButton[kind=\"flat\"], QPushButton[kind=\"flat\"]:hover, QPushButton[kind=\"flat\"]:pressed,"
           " QPushButton[kind=\"flat\"]:disabled { background: transparent; border: none; padding: 0; color: %1; }\n")
           .arg(col("text"));
  // These rules are as specific as the flat :hover and :pressed ones above and win only by coming
  // later. Moved before them, a keyed name would change colour under the finger.
  for (const char* key : PALETTE_KEYS)
    s += QStringLiteral("QPushButton[kind=\"flat\"][ck=\"%1\"] { color: %2; }\n")
             .arg(QString::fromLatin1(key), col(key));
  s += QStringLiteral(
           "QFrame[yk=\"panel\"], QFrame[yk=\"card\"] { background: %1; border: 1px solid %2;"
           " border-radius: 12px; }\n")
           .arg(col("surface"), col("border"));
  // The area, its viewport and the content widget can each paint a background, so all three are
  // cleared to show what lies behind. The child selectors stop there and leave deeper widgets
  // alone.
  s += QStringLiteral(
      "QScrollArea[yk=\"scroll\"] { background: transparent; border: none; }\n"
      "QScrollArea[yk=\"scroll\"] > QWidget#qt_scrollarea_viewport { background: transparent; }\n"
      "QScrollArea[yk=\"scroll\"] > QWidget#qt_scrollarea_viewport > QWidget { background: transparent; }\n");
  // Zero-height line buttons remove the arrows, and the minimum handle height keeps a very long
  // list's handle large enough to grab.
  s += QStringLiteral(
           "QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }\n"
           "QScrollBar::handle:vertical { background: %1; border-radius: 5px; min-height: 48px; }\n"
           "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }\n"
           "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }\n")
           .arg(col("border"));
  // The handle stands out 16 px above and below the 12 px groove: 12 + 32 = 44, equal to its
  // width, so a radius of 22 makes it a circle.
  s += QStringLiteral(
           "QSlider::groove:horizontal { height: 12px; background: %1; border-radius: 6px; }\n"
           "QSlider::sub-page:horizontal { background: %2; border-radius: 6px; }\n"
           "QSlider::handle:horizontal { background: %3; width: 44px; margin: -16px 0; border-radius: 22px; }\n")
           .arg(col("border"), col("secondary"), col("accent"));
  // Focus changes the border's colour but not its width, so the text doesn't shift.
  s += QStringLiteral(
           "QLineEdit, QTextEdit, QPlainTextEdit { color: %1; background: %2; border: 1px solid %3;"
           " border-radius: 10px; padding: 10px 14px; selection-background-color: %4; }\n"
           "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus { border-color: %4; }\n")
           .arg(col("text"), col("surface"), col("border"), col("accent"));
  return s;
}

void Ui::apply_theme(std::string_view id) {
  if (!find_theme(id)) return;
  // Set before the signal goes out, so a listener that calls c() already gets the new colours.
  _current = std::string(id);
  const QString sheet = build_theme(id);
  const QFont base = font(28);
  // Attached trees may have been destroyed since; their pointers read null and must go before the
  // loop dereferences them.
  std::erase_if(_roots, [](const QPointer<QWidget>& r) { return r.isNull(); });
  for (const auto& r : _roots) {
    r->setFont(base);
    r->setStyleSheet(sheet);
  }
  Q_EMIT theme_changed(kit::qs(id));
}

void Ui::attach(QWidget* root) {
  if (!root) return;
  // A root is held once; attaching it again returns without restyling it.
  for (const auto& r : _roots)
    if (r == root) return;
  _roots.emplace_back(root);
  root->setFont(font(28));
  // A tree attached late takes the current theme at once instead of waiting for the next switch.
  root->setStyleSheet(build_theme(_current));
}

void Ui::attach(kit::CanvasView* view) {
  if (!view) return;
  attach(view->root());
  attach(view->modal_root());
  attach(view->top_root());
}

// With a scale of 1, 0.25 s stays 0.25; with 0 it becomes 0. A negative product is raised to 0.
double Ui::fx(double d) const { return std::max(0.0, d * _dur_scale); }

int Ui::_ms(double seconds) const { return int(util::round_half_away(fx(seconds) * 1000.0)); }

void Ui::play(std::string_view sfx) const {
  // Without a sound port set, effects are silently skipped.
  if (_sound) _sound->play_sfx(sfx);
}

}  // namespace yc
