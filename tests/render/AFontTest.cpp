#include <gtest/gtest.h>

#include <algorithm>

#include "GLTestContext.h"
#include "render/ABitmap.h"
#include "render/AFont.h"
#include "render/ResourcePath.h"
#include "support/ScopedLogLevel.h"

namespace {

std::string roboto() { return resource_path("x/resources/font/Roboto.ttf"); }

// Atlas rectangle in texels.
struct Texels {
  int x, y, w, h;
};
Texels texels(AFont const& font, AFont::CharInfo const& info) {
  const float n = static_cast<float>(font.atlasSize());
  auto round = [](float v) { return static_cast<int>(v + 0.5f); };
  return {round(info.rect.x * n), round(info.rect.y * n), round(info.rect.w * n), round(info.rect.h * n)};
}

TEST(AFontTest, CacheKeysByPathAndSize) {
  QV_REQUIRE_GL();
  AFont* a = AFont::getFont(roboto(), 12);
  EXPECT_EQ(AFont::getFont(roboto(), 12), a);
  EXPECT_NE(AFont::getFont(roboto(), 14), a);
  EXPECT_TRUE(a->hasFace());
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(AFontTest, LoadingIsReportedAndAFileThatDoesNotOpenIsAnError) {
  QV_REQUIRE_GL();
  const testsupport::ScopedLogLevel level(INFO);
  {
    gltest::LogCapture log;
    AFont font(roboto(), 14);
    const std::string text = log.Text();
    EXPECT_TRUE(log.Has("INFO", "loaded AFont " + roboto() + ":14 num_glyphs: ")) << text;
    EXPECT_NE(text.find(" units_per_EM: 2048 num_fixed_sizes: 0 dpi: 96"), std::string::npos) << text;
    EXPECT_EQ(gltest::CountOf(text, "ERROR"), 0) << text;
    // One em: 14 points at 288 dpi.
    EXPECT_NEAR(font.getCharInfo('M').advance, 0.87f * 56.0f, 2.0f);
  }
  gltest::LogCapture log;
  AFont none("/nonexistent/font.ttf", 14);
  EXPECT_FALSE(none.hasFace());
  const AFont::CharInfo a = none.getCharInfo('A');
  const std::string text = log.Text();
  EXPECT_TRUE(log.Has("ERROR", "AFont FT_New_Face ERR: 1")) << text;
  EXPECT_EQ(gltest::CountOf(text, "loaded AFont"), 0) << text;
  EXPECT_TRUE(log.Has("ERROR", "FT_Load_Glyph 65")) << text;
  EXPECT_EQ(a.advance, 0.0f);
  EXPECT_EQ(a.rect.w, 0.0f);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

// Glyphs go on shelves left to right, one empty column after each and one empty
// row between shelves; a space takes only its column.
TEST(AFontTest, GlyphsArePackedOnShelvesAsTheyAreAskedFor) {
  QV_REQUIRE_GL();
  AFont font(roboto(), 24);
  const Texels first = texels(font, font.getCharInfo('H'));
  EXPECT_EQ(first.x, 0);
  EXPECT_EQ(first.y, 0);
  const Texels second = texels(font, font.getCharInfo('e'));
  EXPECT_EQ(second.x, first.w + 1);
  EXPECT_EQ(second.y, 0);
  const AFont::CharInfo space = font.getCharInfo(' ');
  EXPECT_EQ(space.rect.w, 0.0f);
  EXPECT_EQ(space.size, glm::vec2(0.0f));
  EXPECT_GT(space.advance, 0.0f);
  EXPECT_EQ(texels(font, font.getCharInfo('l')).x, second.x + second.w + 1 + 1);
  Texels last = texels(font, font.getCharInfo('l'));
  int usedRows = std::max({first.h, second.h, last.h});
  bool wrapped = false;
  for (char32_t c = 'A'; c <= 'z' && !wrapped; ++c) {
    const Texels at = texels(font, font.getCharInfo(c));
    wrapped = at.y != last.y;
    if (wrapped) {
      EXPECT_GT(last.x + last.w + 1 + at.w, 256) << "a shelf ends only where the glyph would pass its end";
      EXPECT_EQ(at.x, 0);
      EXPECT_EQ(at.y, usedRows + 1) << "one empty row between shelves";
    } else {
      EXPECT_EQ(at.x, last.x + last.w + 1) << unsigned(c);
    }
    usedRows = std::max(usedRows, at.y + at.h);
    last = at;
  }
  EXPECT_TRUE(wrapped);
  EXPECT_EQ(font.atlasSize(), 256u);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(AFontTest, GlyphsAreStoredUpsideDownInAllFourChannelsWithEmptyGaps) {
  QV_REQUIRE_GL();
  AFont font(roboto(), 30);
  const Texels t = texels(font, font.getCharInfo('T'));
  const Texels i = texels(font, font.getCharInfo('I'));
  auto coverage = [&](int row) {
    int sum = 0;
    for (int x = t.x; x < t.x + t.w; ++x) sum += font.texel(x, row)[0];
    return sum;
  };
  // The bar of the T is its top row, stored at the last atlas row of its rectangle.
  EXPECT_GT(coverage(t.y + t.h - 2), 3 * coverage(t.y + 1));
  for (unsigned y = 0; y < font.atlasSize(); ++y)
    for (unsigned x = 0; x < font.atlasSize(); ++x) {
      const uint8_t* texel = font.texel(x, y);
      ASSERT_TRUE(texel[0] == texel[1] && texel[1] == texel[2] && texel[2] == texel[3]) << x << "," << y;
      const bool inT = int(x) >= t.x && int(x) < t.x + t.w && int(y) >= t.y && int(y) < t.y + t.h;
      const bool inI = int(x) >= i.x && int(x) < i.x + i.w && int(y) >= i.y && int(y) < i.y + i.h;
      if (!inT && !inI) {
        ASSERT_EQ(texel[3], 0) << "outside every glyph at " << x << "," << y;
      }
    }
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(AFontTest, ACharacterTheFaceLacksIsAnErrorOnEveryRequest) {
  QV_REQUIRE_GL();
  AFont font(roboto(), 14);
  gltest::LogCapture log;
  const AFont::CharInfo missing = font.getCharInfo(0xE000);
  font.getCharInfo(0xE000);
  const std::string text = log.Text();
  EXPECT_EQ(missing.advance, 0.0f);
  EXPECT_EQ(missing.rect.w, 0.0f);
  EXPECT_EQ(gltest::CountOf(text, "FT_Load_Glyph 57344"), 2) << text;
  EXPECT_TRUE(log.Has("ERROR", "FT_Load_Glyph 57344")) << text;
  EXPECT_FALSE(font.dirty());
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

// The largest labels fill a 256-texel atlas: it doubles, keeping every glyph at
// its texels, and no character is dropped.
TEST(AFontTest, AFullAtlasGrowsWithoutDroppingCharacters) {
  QV_REQUIRE_GL();
  AFont font(roboto(), 32);
  gltest::LogCapture log;
  const Texels a = texels(font, font.getCharInfo('A'));
  const std::vector<uint8_t> aRow(font.texel(a.x, a.y + a.h / 2), font.texel(a.x + a.w, a.y + a.h / 2));
  std::u32string asked = U"0123456789{}=-, \u03C4";
  for (char32_t c = 'A'; c <= 'Z'; ++c) asked += c;
  for (char32_t c = 'a'; c <= 'z'; ++c) asked += c;
  for (const char32_t c : asked) font.getCharInfo(c);
  const std::string text = log.Text();
  EXPECT_EQ(gltest::CountOf(text, "ERROR"), 0) << text;
  EXPECT_GT(font.atlasSize(), 256u);
  for (const char32_t c : asked) {
    const AFont::CharInfo info = font.getCharInfo(c);
    const Texels at = texels(font, info);
    EXPECT_GT(info.advance, 0.0f) << unsigned(c);
    if (c != ' ') {
      EXPECT_EQ(at.w, static_cast<int>(info.size.x)) << unsigned(c);
    }
    EXPECT_LE(at.x + at.w, int(font.atlasSize()));
    EXPECT_LT(at.y + at.h, int(font.atlasSize()));
  }
  const Texels moved = texels(font, font.getCharInfo('A'));
  EXPECT_EQ(moved.x, a.x);
  EXPECT_EQ(moved.y, a.y);
  EXPECT_EQ(std::vector<uint8_t>(font.texel(a.x, a.y + a.h / 2), font.texel(a.x + a.w, a.y + a.h / 2)), aRow);
  EXPECT_TRUE(font.dirty());
  font.refresh();
  EXPECT_EQ(font.getBitmap()->width(), font.atlasSize());
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

// Glyphs as large as the largest atlas: the second has no room, and says so once.
TEST(AFontTest, AnAtlasThatCannotGrowRefusesCharactersOnce) {
  QV_REQUIRE_GL();
  AFont font(roboto(), 900);
  gltest::LogCapture log;
  EXPECT_GT(font.getCharInfo('W').rect.w, 0.0f);
  EXPECT_EQ(font.atlasSize(), AFont::kLargestAtlas);
  const AFont::CharInfo refused = font.getCharInfo('M');
  font.getCharInfo('M');
  const std::string text = log.Text();
  EXPECT_EQ(refused.advance, 0.0f);
  EXPECT_EQ(refused.rect.w, 0.0f);
  EXPECT_EQ(gltest::CountOf(text, "ran out of space in glyph bitmap"), 1) << text;
  EXPECT_TRUE(log.Has("ERROR", "ran out of space in glyph bitmap")) << text;
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(AFontTest, RefreshUploadsOnlyAfterNewGlyphs) {
  QV_REQUIRE_GL();
  AFont font(roboto(), 14);
  auto bitmap = font.getBitmap();
  ASSERT_TRUE(bitmap->hasTexture());
  EXPECT_FALSE(font.dirty()) << "nothing to upload after construction";
  const AFont::CharInfo omega = font.getCharInfo(0x03A9);
  ASSERT_GT(omega.rect.w, 0.0f);
  EXPECT_TRUE(font.dirty());
  font.refresh();
  EXPECT_FALSE(font.dirty());
  const unsigned size = font.atlasSize();
  const Texels at = texels(font, omega);
  int x = at.x, y = at.y;
  for (int row = at.y; row < at.y + at.h; ++row)
    for (int column = at.x; column < at.x + at.w; ++column)
      if (font.texel(column, row)[3] > font.texel(x, y)[3]) x = column, y = row;
  std::vector<unsigned char> pixels(size_t(size) * size * 4);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, bitmap->textureId());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  const size_t index = (static_cast<size_t>(y) * size + x) * 4;
  EXPECT_GT(font.texel(x, y)[3], 0);
  EXPECT_EQ(pixels[index + 3], font.texel(x, y)[3]);
  EXPECT_EQ(font.getBitmap(), bitmap);
  font.getCharInfo(0x03A9);
  EXPECT_FALSE(font.dirty()) << "a known glyph packs nothing";
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

}  // namespace
