#include <gtest/gtest.h>

#include <vector>

#include "tb_glyph_atlas.h"

using namespace tb;

namespace {

TEST(GlyphAtlas, PacksWithoutOverlapAndAddsPagesWhenFull) {
  TBGlyphAtlas atlas(32);
  const std::vector<uint8_t> coverage(8 * 8, 200);
  std::vector<TBGlyphAtlas::Slot> slots;
  for (int i = 0; i < 12; ++i) {
    const auto slot = atlas.Add(8, 8, coverage.data(), 8);
    ASSERT_TRUE(slot.has_value());
    EXPECT_TRUE(TBRect(0, 0, 32, 32).Clip(slot->rect) == slot->rect);
    for (const auto& other : slots) EXPECT_FALSE(other.page == slot->page && other.rect.Intersects(slot->rect));
    slots.push_back(*slot);
  }
  // Nine 8x8 glyphs with their gaps fit a 32-pixel page; the rest start a new one.
  EXPECT_EQ(atlas.GetPageCount(), 2);
  EXPECT_EQ(slots.front().page, 0);
  EXPECT_EQ(slots.back().page, 1);
}

TEST(GlyphAtlas, RefusesGlyphsLargerThanAPage) {
  TBGlyphAtlas atlas(32);
  const std::vector<uint8_t> coverage(40 * 4, 255);
  EXPECT_FALSE(atlas.Add(40, 4, coverage.data(), 40).has_value());
  EXPECT_FALSE(atlas.Add(0, 4, coverage.data(), 40).has_value());
  EXPECT_EQ(atlas.GetPageCount(), 0);
}

TEST(GlyphAtlas, WithoutARendererPagesWaitForUpload) {
  TBGlyphAtlas atlas(32);
  const uint8_t dot = 255;
  ASSERT_TRUE(atlas.Add(1, 1, &dot, 1).has_value());
  atlas.Upload();
  EXPECT_EQ(atlas.GetBitmap(0), nullptr);
  EXPECT_EQ(atlas.GetUploadCount(), 0);
}

}  // namespace
