// A picture of the kit in every theme, written under the build folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "gui.h"
#include "kit/gallery.h"
#include "kit/ui.h"

namespace yc::test {

TEST(Gallery, EveryBuilderInEveryThemeIsDrawn) {
  auto& ui = gui::fresh_ui();
  QDir().mkpath(QStringLiteral(YC_GALLERY_DIR));
  for (const auto& theme : yc::THEME_DEFS()) {
    auto v = gui::view(540, 960);
    ui.apply_theme(theme.id);
    v->set_background(ui.c("bg"));
    gui::fill_root(*v, yc::kit::build_gallery(ui));
    const QImage img = v->capture();
    ASSERT_EQ(img.size(), QSize(540, 960));
    // The page is drawn over the theme's background, not left blank.
    EXPECT_NE(img.pixelColor(540 / 2, 60), img.pixelColor(2, 2)) << theme.id;
    const QString path = QStringLiteral(YC_GALLERY_DIR "/gallery_%1.png").arg(QString::fromStdString(theme.id));
    EXPECT_TRUE(img.save(path)) << path.toStdString();
  }
  ui.apply_theme("shuimo");
}

TEST(Gallery, EffectsInFlightAreDrawn) {
  auto& ui = gui::fresh_ui();
  QDir().mkpath(QStringLiteral(YC_GALLERY_DIR));
  auto v = gui::view(540, 960);
  v->set_background(ui.c("bg"));
  QWidget* page = gui::fill_root(*v, yc::kit::build_gallery(ui));
  ui.env_lines(page, {QStringLiteral("檐下风铃轻响"), QStringLiteral("远处有人吹箫")}, 1500);
  ui.item_popup(v->root(), QStringLiteral("回气丹"), 3, 0);
  ui.item_popup(v->root(), QStringLiteral("青锋剑"), 1, 1);
  ui.float_text(page, QStringLiteral("-128"), {700, 1300}, ui.c("gold"), 56, 82);
  ui.fullscreen_break(v->root(), QStringLiteral("第 5 级"), QStringLiteral("修为精进"));
  gui::wait_ms(700);
  const QImage mid = v->capture();
  EXPECT_TRUE(mid.save(QStringLiteral(YC_GALLERY_DIR "/effects.png")));
  QWidget* layer = ui.ink_loading(v->modal_root());
  gui::wait_ms(500);
  const QImage ink = v->capture();
  EXPECT_TRUE(ink.save(QStringLiteral(YC_GALLERY_DIR "/ink_loading.png")));
  // The loading layer hides the page: its middle shows the theme's background, not a card.
  EXPECT_NE(ink.pixelColor(270, 700), mid.pixelColor(270, 700));
  ui.ink_finish(layer);
  gui::wait_ms(400);
}

}  // namespace yc::test
