#include <gtest/gtest.h>

#include <algorithm>

#include "GLTestContext.h"
#include "render/ABitmap.h"
#include "render/AFont.h"
#include "render/ResourcePath.h"

namespace {

std::string roboto() { return resource_path("x/resources/font/Roboto.ttf"); }

int px(float textureUnits) { return static_cast<int>(textureUnits * AFont::WID + 0.5f); }

TEST(AFontTest, CacheKeysByPathAndSize) {
  QV_REQUIRE_GL();
  AFont* a = AFont::getFont(roboto(), 12);
  EXPECT_EQ(AFont::getFont(roboto(), 12), a);
  EXPECT_NE(AFont::getFont(roboto(), 14), a);
  EXPECT_TRUE(a->hasFace());
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(AFontTest, GlyphsPackLeftToRightWithAGap) {
  QV_REQUIRE_GL();
  AFont font(roboto(), 20);
  EXPECT_FALSE(font.dirty());
  const AFont::CharInfo h = font.getCharInfo('H');
  EXPECT_EQ(px(h.rect.x), 0);
  EXPECT_EQ(px(h.rect.y), 0);
  EXPECT_GT(h.advance, 0.0f);
  EXPECT_EQ(px(h.rect.w), static_cast<int>(h.size.x));
  EXPECT_EQ(px(h.rect.h), static_cast<int>(h.size.y));
  EXPECT_FLOAT_EQ(h.bearing.y, 0.0f) << "H sits on the baseline";
  const AFont::CharInfo i = font.getCharInfo('i');
  const int gap = static_cast<int>(AFont::kGlyphGap);
  EXPECT_EQ(px(i.rect.x), px(h.rect.w) + gap);
  EXPECT_EQ(px(i.rect.y), 0);
  EXPECT_TRUE(font.dirty());
  // A space has no bitmap but an advance, and still takes the gap.
  const AFont::CharInfo space = font.getCharInfo(' ');
  EXPECT_EQ(space.rect.w, 0.0f);
  EXPECT_EQ(space.rect.h, 0.0f);
  EXPECT_GT(space.advance, 0.0f);
  const AFont::CharInfo next = font.getCharInfo('l');
  EXPECT_EQ(px(next.rect.x), px(i.rect.x) + px(i.rect.w) + gap + gap);
  // Descenders reach below the baseline.
  EXPECT_LT(font.getCharInfo('g').bearing.y, 0.0f);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(AFontTest, GlyphsAreStoredUpsideDownInAllFourChannels) {
  QV_REQUIRE_GL();
  AFont font(roboto(), 30);
  const AFont::CharInfo t = font.getCharInfo('T');
  const int x0 = px(t.rect.x), y0 = px(t.rect.y), w = px(t.rect.w), h = px(t.rect.h);
  auto coverage = [&](int row) {
    int sum = 0;
    for (int x = x0; x < x0 + w; ++x) sum += font.texel(x, row)[0];
    return sum;
  };
  // The bar of the T is its top row, stored at the last atlas row of its rectangle.
  EXPECT_GT(coverage(y0 + h - 2), 3 * coverage(y0 + 1));
  for (unsigned y = 0; y < AFont::kAtlasSize; ++y)
    for (unsigned x = 0; x < AFont::kAtlasSize; ++x) {
      const uint8_t* texel = font.texel(x, y);
      EXPECT_TRUE(texel[0] == texel[1] && texel[1] == texel[2] && texel[2] == texel[3]);
      if (static_cast<int>(x) >= x0 + w || static_cast<int>(y) >= y0 + h) {
        EXPECT_EQ(texel[3], 0) << "outside the glyph";
      }
    }
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(AFontTest, FullShelfWrapsAndFullAtlasGivesEmptyInfo) {
  QV_REQUIRE_GL();
  AFont font(roboto(), 40);
  gltest::LogCapture log;
  int usedRows = 0;
  bool wrapped = false, full = false;
  for (unsigned code = 'A'; code <= 'Z' && !full; ++code) {
    const AFont::CharInfo info = font.getCharInfo(code);
    if (info.advance == 0.0f) {
      full = true;
      const AFont::CharInfo again = font.getCharInfo(code);
      EXPECT_EQ(again.advance, 0.0f) << "stored: no second report";
      break;
    }
    if (code > 'A' && px(info.rect.x) == 0) {
      EXPECT_EQ(px(info.rect.y), usedRows + static_cast<int>(AFont::kGlyphGap)) << "a new shelf after a gap";
      wrapped = true;
    }
    usedRows = std::max(usedRows, px(info.rect.y) + px(info.rect.h));
    EXPECT_LT(px(info.rect.y) + px(info.rect.h), static_cast<int>(AFont::kAtlasSize));
    EXPECT_LE(px(info.rect.x) + px(info.rect.w), static_cast<int>(AFont::kAtlasSize));
  }
  EXPECT_TRUE(wrapped);
  EXPECT_TRUE(full);
  EXPECT_EQ(gltest::CountOf(log.Text(), "ran out of space in glyph bitmap"), 1);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(AFontTest, GlyphWiderThanTheAtlasIsRefusedInsteadOfOverrunning) {
  QV_REQUIRE_GL();
  AFont huge(roboto(), 240);  // an em of 960 atlas pixels
  gltest::LogCapture log;
  const AFont::CharInfo w = huge.getCharInfo('W');
  EXPECT_EQ(w.advance, 0.0f);
  EXPECT_NE(log.Text().find("ran out of space in glyph bitmap"), std::string::npos);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(AFontTest, MissingCharactersAndFacesAreReportedOnEveryLookup) {
  QV_REQUIRE_GL();
  AFont font(roboto(), 14);
  {
    gltest::LogCapture log;
    EXPECT_EQ(font.getCharInfo(0xE000).advance, 0.0f);
    EXPECT_EQ(font.getCharInfo(0xE000).advance, 0.0f);
    EXPECT_EQ(gltest::CountOf(log.Text(), "AFont: no glyph for character 57344"), 2);
  }
  gltest::LogCapture log;
  AFont none("/nonexistent/font.ttf", 14);
  EXPECT_FALSE(none.hasFace());
  EXPECT_EQ(none.getCharInfo('A').advance, 0.0f);
  const std::string text = log.Text();
  EXPECT_NE(text.find("AFont: cannot load the font /nonexistent/font.ttf"), std::string::npos) << text;
  EXPECT_NE(text.find("AFont: no glyph for character 65"), std::string::npos) << text;
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(AFontTest, RefreshUploadsOnlyAfterNewGlyphs) {
  QV_REQUIRE_GL();
  AFont font(roboto(), 14);
  auto bitmap = font.getBitmap();
  ASSERT_TRUE(bitmap->hasTexture());
  const AFont::CharInfo m = font.getCharInfo('M');
  const int x = px(m.rect.x) + px(m.rect.w) / 2, y = px(m.rect.y) + 1;
  EXPECT_TRUE(font.dirty());
  font.refresh();
  EXPECT_FALSE(font.dirty());
  std::vector<unsigned char> pixels(AFont::kAtlasSize * AFont::kAtlasSize * 4);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, bitmap->textureId());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  const size_t at = (static_cast<size_t>(y) * AFont::kAtlasSize + x) * 4;
  EXPECT_EQ(pixels[at + 3], font.texel(x, y)[3]);
  // Labels are drawn far smaller than they are stored: the smaller copies are
  // made with every upload, so thin strokes do not vanish between samples.
  GLint smallest = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, AFont::kMipLevels, GL_TEXTURE_WIDTH, &smallest);
  EXPECT_EQ(smallest, static_cast<GLint>(AFont::kAtlasSize >> AFont::kMipLevels));
  std::vector<unsigned char> shrunk(static_cast<size_t>(smallest) * smallest * 4);
  glGetTexImage(GL_TEXTURE_2D, AFont::kMipLevels, GL_RGBA, GL_UNSIGNED_BYTE, shrunk.data());
  EXPECT_GT(*std::max_element(shrunk.begin(), shrunk.end()), 0) << "the glyphs reach the smallest copy";
  EXPECT_EQ(font.getBitmap(), bitmap);
  font.getCharInfo('M');
  EXPECT_FALSE(font.dirty()) << "a known glyph packs nothing";
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

}  // namespace
