#include <gtest/gtest.h>

#include <algorithm>

#include "GLTestContext.h"
#include "render/ABitmap.h"
#include "render/AFont.h"
#include "render/ResourcePath.h"

namespace {

std::string roboto() { return resource_path("x/resources/font/Roboto.ttf"); }

int px(AFont const& font, float textureUnits) { return static_cast<int>(textureUnits * font.atlasSize() + 0.5f); }

TEST(AFontTest, CacheKeysByPathAndSize) {
  QV_REQUIRE_GL();
  AFont* a = AFont::getFont(roboto(), 12);
  EXPECT_EQ(AFont::getFont(roboto(), 12), a);
  EXPECT_NE(AFont::getFont(roboto(), 14), a);
  EXPECT_TRUE(a->hasFace());
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

// Where a glyph stands and what its texels hold follow from the font alone, not
// from the order in which labels asked for characters.
TEST(AFontTest, GlyphsStandWhereTheFontAlonePutsThem) {
  QV_REQUIRE_GL();
  AFont first(roboto(), 20), second(roboto(), 20);
  const std::u32string asked = U"p=-1,0 j=2 {1,2} I1 \u03C4";
  for (const char32_t c : asked) first.getCharInfo(c);
  for (auto c = asked.rbegin(); c != asked.rend(); ++c) second.getCharInfo(*c);
  ASSERT_EQ(first.atlasSize(), second.atlasSize());
  EXPECT_FALSE(first.dirty()) << "the characters of labels are packed when the font is made";
  for (const char32_t c : AFont::presetCharacters()) {
    const AFont::CharInfo a = first.getCharInfo(c), b = second.getCharInfo(c);
    EXPECT_EQ(a.rect.x, b.rect.x) << unsigned(c);
    EXPECT_EQ(a.rect.y, b.rect.y) << unsigned(c);
    EXPECT_GT(a.advance, 0.0f) << unsigned(c);
  }
  for (unsigned y = 0; y < first.atlasSize(); y += 3)
    for (unsigned x = 0; x < first.atlasSize(); ++x) ASSERT_EQ(first.texel(x, y)[3], second.texel(x, y)[3]);
  // Glyphs keep a gap and stand on the grid of the smallest mipmap.
  const AFont::CharInfo h = first.getCharInfo('H');
  EXPECT_EQ(px(first, h.rect.x) % int(AFont::kGlyphGap), 0);
  EXPECT_EQ(px(first, h.rect.y) % int(AFont::kGlyphGap), 0);
  EXPECT_GE(px(first, h.rect.x), int(AFont::kGlyphGap));
  EXPECT_EQ(px(first, h.rect.w), static_cast<int>(h.size.x));
  EXPECT_EQ(px(first, h.rect.h), static_cast<int>(h.size.y));
  EXPECT_FLOAT_EQ(h.bearing.y, 0.0f) << "H sits on the baseline";
  EXPECT_LT(first.getCharInfo('g').bearing.y, 0.0f) << "descenders reach below the baseline";
  const AFont::CharInfo space = first.getCharInfo(' ');
  EXPECT_EQ(space.rect.w, 0.0f);
  EXPECT_GT(space.advance, 0.0f);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(AFontTest, GlyphsAreStoredUpsideDownInAllFourChannels) {
  QV_REQUIRE_GL();
  AFont font(roboto(), 30);
  const AFont::CharInfo t = font.getCharInfo('T');
  const int x0 = px(font, t.rect.x), y0 = px(font, t.rect.y), w = px(font, t.rect.w), h = px(font, t.rect.h);
  auto coverage = [&](int row) {
    int sum = 0;
    for (int x = x0; x < x0 + w; ++x) sum += font.texel(x, row)[0];
    return sum;
  };
  // The bar of the T is its top row, stored at the last atlas row of its rectangle.
  EXPECT_GT(coverage(y0 + h - 2), 3 * coverage(y0 + 1));
  for (unsigned y = 0; y < font.atlasSize(); ++y)
    for (unsigned x = 0; x < font.atlasSize(); ++x) {
      const uint8_t* texel = font.texel(x, y);
      ASSERT_TRUE(texel[0] == texel[1] && texel[1] == texel[2] && texel[2] == texel[3]);
    }
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

// The largest "Label Size" at the largest interface scale: every character of the
// labels is there, as large in the scene as four atlas pixels per point make it.
TEST(AFontTest, TheLargestLabelsHaveEveryGlyph) {
  QV_REQUIRE_GL();
  gltest::LogCapture log;
  AFont small(roboto(), 12), large(roboto(), 128);
  for (const char32_t c : AFont::presetCharacters()) {
    const AFont::CharInfo info = large.getCharInfo(c);
    EXPECT_GT(info.advance, 0.0f) << unsigned(c);
    EXPECT_LE(px(large, info.rect.x + info.rect.w), int(large.atlasSize()));
    EXPECT_LE(px(large, info.rect.y + info.rect.h), int(large.atlasSize()));
  }
  EXPECT_NEAR(large.getCharInfo('M').advance / small.getCharInfo('M').advance, 128.0f / 12.0f, 0.5f);
  EXPECT_NEAR(large.getCharInfo('M').size.y, small.getCharInfo('M').size.y * 128.0f / 12.0f, 6.0f);
  EXPECT_EQ(gltest::CountOf(log.Text(), "ERROR"), 0) << log.Text();
  EXPECT_EQ(gltest::CountOf(log.Text(), "WARN"), 0) << log.Text();
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(AFontTest, AMissingCharacterDrawsTheReplacementGlyphWithOneWarning) {
  QV_REQUIRE_GL();
  AFont font(roboto(), 14);
  {
    gltest::LogCapture log;
    const AFont::CharInfo missing = font.getCharInfo(0xE000);
    EXPECT_GT(missing.advance, 0.0f);
    EXPECT_GT(missing.rect.w, 0.0f);
    EXPECT_EQ(font.getCharInfo(0xE000).rect.x, missing.rect.x);
    EXPECT_EQ(gltest::CountOf(log.Text(), "FT_Load_Glyph 57344"), 1) << log.Text();
    EXPECT_EQ(gltest::CountOf(log.Text(), "ERROR"), 0) << log.Text();
  }
  gltest::LogCapture log;
  AFont none("/nonexistent/font.ttf", 14);
  EXPECT_FALSE(none.hasFace());
  EXPECT_EQ(none.getCharInfo('A').advance, 0.0f);
  EXPECT_NE(log.Text().find("AFont FT_New_Face ERR: "), std::string::npos) << log.Text();
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(AFontTest, RefreshUploadsOnlyAfterNewGlyphs) {
  QV_REQUIRE_GL();
  AFont font(roboto(), 14);
  auto bitmap = font.getBitmap();
  ASSERT_TRUE(bitmap->hasTexture());
  EXPECT_FALSE(font.dirty());
  const AFont::CharInfo omega = font.getCharInfo(0x03A9);  // not among the preset characters
  ASSERT_GT(omega.rect.w, 0.0f);
  EXPECT_TRUE(font.dirty());
  font.refresh();
  EXPECT_FALSE(font.dirty());
  const unsigned size = font.atlasSize();
  const int x = px(font, omega.rect.x) + px(font, omega.rect.w) / 2, y = px(font, omega.rect.y) + 1;
  std::vector<unsigned char> pixels(size_t(size) * size * 4);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, bitmap->textureId());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  const size_t at = (static_cast<size_t>(y) * size + x) * 4;
  EXPECT_EQ(pixels[at + 3], font.texel(x, y)[3]);
  // Labels are drawn far smaller than they are stored: the smaller copies are
  // made with every upload, so thin strokes do not vanish between samples.
  GLint smallest = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, AFont::kMipLevels, GL_TEXTURE_WIDTH, &smallest);
  EXPECT_EQ(smallest, static_cast<GLint>(size >> AFont::kMipLevels));
  EXPECT_EQ(font.getBitmap(), bitmap);
  font.getCharInfo(0x03A9);
  EXPECT_FALSE(font.dirty()) << "a known glyph packs nothing";
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

}  // namespace
