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

namespace {

TEST(GlyphAtlas, AlignedGlyphsKeepTheirGapAndStandOnTheGrid) {
  TBGlyphAtlas::Options options;
  options.gap = 8;
  options.align = 8;
  options.texels = TBGlyphAtlas::Texels::GreyCoverage;
  options.bottom_up = true;
  TBGlyphAtlas atlas(128, options);
  std::vector<std::vector<uint8_t>> pictures;
  std::vector<TBGlyphAtlas::Image> images;
  for (int i = 0; i < 12; ++i) pictures.emplace_back(size_t(5 + i) * size_t(9 + i % 4), uint8_t(10 + i));
  for (int i = 0; i < 12; ++i) images.push_back({5 + i, 9 + i % 4, pictures[size_t(i)].data(), 5 + i});
  const auto slots = atlas.AddBatch(images);
  TBGlyphAtlas again(128, options);
  const auto same = again.AddBatch(images);
  for (size_t i = 0; i < slots.size(); ++i) {
    ASSERT_TRUE(slots[i].has_value());
    EXPECT_TRUE(slots[i]->rect == same[i]->rect) << "the same batch lands the same way";
    EXPECT_EQ(slots[i]->rect.x % 8, 0);
    EXPECT_EQ(slots[i]->rect.y % 8, 0);
    EXPECT_GE(slots[i]->rect.x, 8);
    for (size_t j = 0; j < i; ++j) {
      TBRect grown = slots[j]->rect;
      grown.w += 8;
      grown.h += 8;
      EXPECT_FALSE(slots[i]->page == slots[j]->page && grown.Intersects(slots[i]->rect)) << i << " " << j;
    }
  }
  // Grey texels: the coverage in every byte, the image's last row first.
  const uint32_t texel = atlas.GetPixels(slots[3]->page)[size_t(slots[3]->rect.y) * 128 + size_t(slots[3]->rect.x)];
  EXPECT_EQ(texel, 13u * 0x01010101u);
}

}  // namespace
