// A picture of the kit in every theme, written under the build folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "kit.h"
#include "ui/gallery.h"

TEST(Gallery, EveryBuilderInEveryThemeIsDrawn) {
  auto& ui = kit::fresh_ui();
  QDir().mkpath(QStringLiteral(YC_GALLERY_DIR));
  for (const auto& theme : yc::THEME_DEFS()) {
    auto v = kit::view(540, 960);
    ui.apply_theme(theme.id);
    v->set_background(ui.c("bg"));
    kit::fill_root(*v, yc::ui::build_gallery(ui));
    const QImage img = v->capture();
    ASSERT_EQ(img.size(), QSize(540, 960));
    // The page is drawn over the theme's background, not left blank.
    EXPECT_NE(img.pixelColor(540 / 2, 60), img.pixelColor(2, 2)) << theme.id;
    const QString path = QStringLiteral(YC_GALLERY_DIR "/gallery_%1.png").arg(QString::fromStdString(theme.id));
    EXPECT_TRUE(img.save(path)) << path.toStdString();
  }
  ui.apply_theme("shuimo");
}
