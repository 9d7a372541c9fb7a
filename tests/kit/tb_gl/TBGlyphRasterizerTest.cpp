// The glyph rasteriser on its own, without GL: which faces it makes, and the
// coverage and metrics it gives for present, blank and missing characters.
#include "tb_glyph_rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

using namespace tb;

namespace {

const std::string kRobotoPath = std::string(QV_SOURCE_DIR) + "/x/resources/font/Roboto.ttf";

TEST(TBGlyphRasterizer, RefusesWhatIsNoFaceAtAUsableSize) {
  struct Case {
    const char* what;
    std::shared_ptr<TBFreeTypeLibrary> library;
    std::shared_ptr<const std::string> data;
    int pixel_size;
  };
  const auto text = std::make_shared<const std::string>("not a font at all");
  const Case cases[] = {
      {"no library", nullptr, text, 12},
      {"no bytes", MakeFreeTypeLibrary(), nullptr, 12},
      {"empty bytes", MakeFreeTypeLibrary(), std::make_shared<const std::string>(), 12},
      {"text", MakeFreeTypeLibrary(), text, 12},
  };
  for (const Case& c : cases) {
    int error = 0;
    EXPECT_EQ(TBGlyphRasterizer::FromMemory(c.library, c.data, c.pixel_size, TBGlyphHinting::Light, &error), nullptr)
        << c.what;
    EXPECT_NE(error, 0) << c.what;
  }
  for (const std::string& path : {std::string("/nonexistent/font.ttf"), std::string(QV_SOURCE_DIR)}) {
    int error = 0;
    EXPECT_EQ(TBGlyphRasterizer::FromFile(MakeFreeTypeLibrary(), path, 12, TBGlyphHinting::Normal, &error), nullptr)
        << path;
    EXPECT_NE(error, 0) << path;
  }
  int error = 0;
  EXPECT_EQ(TBGlyphRasterizer::FromFile(MakeFreeTypeLibrary(), kRobotoPath, 0, TBGlyphHinting::Normal, &error),
            nullptr);
  EXPECT_NE(error, 0);
}

TEST(TBGlyphRasterizer, GivesCoverageAndMetricsAtThePixelSize) {
  for (const TBGlyphHinting hinting : {TBGlyphHinting::Normal, TBGlyphHinting::Light}) {
    for (const int size : {10, 40}) {
      SCOPED_TRACE(size);
      int error = -1;
      auto face = TBGlyphRasterizer::FromFile(MakeFreeTypeLibrary(), kRobotoPath, size, hinting, &error);
      ASSERT_NE(face, nullptr) << "run scripts/setup to install the fonts";
      EXPECT_EQ(error, 0);
      EXPECT_EQ(face->GetPixelsPerEm(), size);
      EXPECT_NEAR(face->GetAscent() + face->GetDescent(), size * 1.17, 2.0);  // Roboto's line

      const std::optional<TBGlyphImage> h = face->Render('H');
      ASSERT_TRUE(h.has_value());
      EXPECT_TRUE(h->in_font && h->grey);
      ASSERT_NE(h->coverage, nullptr);
      EXPECT_GE(h->pitch, h->width);
      // Cap height about 0.71 em, sitting on the baseline.
      EXPECT_NEAR(h->rows, size * 0.71, 2.0);
      EXPECT_NEAR(h->top, h->rows, 1);
      EXPECT_NEAR(h->metrics_height / 64.0, h->rows, 1.0);
      EXPECT_NEAR(h->bearing_y - h->metrics_height, 0, 64);
      int darkest = 0;
      for (int row = 0; row < h->rows; ++row)
        for (int col = 0; col < h->width; ++col) darkest = std::max<int>(darkest, h->coverage[row * h->pitch + col]);
      EXPECT_GT(darkest, 200);

      // A space: no image, an advance.
      const std::optional<TBGlyphImage> space = face->Render(' ');
      ASSERT_TRUE(space.has_value());
      EXPECT_TRUE(space->in_font);
      EXPECT_EQ(space->width * space->rows, 0);
      EXPECT_GT(space->advance, 0);

      // A private-use character Roboto lacks: the stand-in glyph, marked.
      const std::optional<TBGlyphImage> missing = face->Render(0xE000);
      ASSERT_TRUE(missing.has_value());
      EXPECT_FALSE(missing->in_font);
    }
  }
}

}  // namespace
