#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TBImageTestFiles.h"
#include "tb_skin.h"
#include "tb_system.h"
#include "tb_widget_types.h"
#include "testing/tb_test_support.h"

using namespace tb;

namespace {

// A skin with images in its own folder, painted through a recording renderer.
class SkinPaint : public ::testing::Test {
 protected:
  SkinPaint() : folder_("skin_paint") {
    folder_.WritePng("frame.png", 12, 12);
    folder_.WritePng("frame@2x.png", 24, 24);
    folder_.WritePng("mark.png", 10, 8);
  }
  ~SkinPaint() override { TBSystem::SetDPI(96); }

  void Load(const std::string& text) { g_tb_skin->LoadData(text.c_str(), folder_.Path().c_str()); }

  std::vector<tbtest::DrawCall> Paint(const TBRect& rect, const char* id, uint32_t state = 0) {
    env_.renderer.calls.clear();
    g_tb_skin->PaintSkin(rect, TBID(id), state);
    return env_.renderer.calls;
  }

  tbtest::ImageFolder folder_;
  tbtest::ToolkitEnvironment env_;
};

const char* kFrameSkin =
    "elements\n"
    "\tFrame\n"
    "\t\tbitmap frame.png\n"
    "\t\tcut 4\n";

}  // namespace

TEST_F(SkinPaint, NineSliceCornersKeepTheirSizeAndShrinkBelowTwoCuts) {
  Load(kFrameSkin);
  struct Case {
    TBRect rect;
    int left, right, top, bottom;  // destination corner sizes
  };
  const Case cases[] = {
      {TBRect(0, 0, 40, 30), 4, 4, 4, 4},
      {TBRect(5, 7, 200, 9), 4, 4, 4, 4},
      {TBRect(0, 0, 8, 8), 4, 4, 4, 4},  // exactly two cuts: no middle
      {TBRect(0, 0, 6, 5), 3, 3, 2, 3},  // smaller: corners scaled down
  };
  for (const Case& c : cases) {
    const auto calls = Paint(c.rect, "Frame");
    const TBRect& r = c.rect;
    // Every non-empty cell: 9 with a middle, 4 without.
    const int columns = r.w > c.left + c.right ? 3 : 2;
    const int rows = r.h > c.top + c.bottom ? 3 : 2;
    ASSERT_EQ(int(calls.size()), columns * rows) << r.w << "x" << r.h;
    EXPECT_EQ(calls.front().rect, TBRect(r.x, r.y, c.left, c.top));
    EXPECT_EQ(calls.front().src, TBRect(0, 0, 4, 4));
    EXPECT_EQ(calls.back().rect, TBRect(r.x + r.w - c.right, r.y + r.h - c.bottom, c.right, c.bottom));
    EXPECT_EQ(calls.back().src, TBRect(8, 8, 4, 4));
    if (columns == 3 && rows == 3) {
      EXPECT_EQ(calls[4].rect, TBRect(r.x + 4, r.y + 4, r.w - 8, r.h - 8));  // middle stretches
      EXPECT_EQ(calls[4].src, TBRect(4, 4, 4, 4));
      EXPECT_EQ(calls[1].rect, TBRect(r.x + 4, r.y, r.w - 8, 4));  // top edge
      EXPECT_EQ(calls[1].src, TBRect(4, 0, 4, 4));
    }
  }
}

TEST_F(SkinPaint, DoubleDensityImageAndCutFrom144Dpi) {
  struct Case {
    int dpi;
    int image_w;
    int src_cut;
    int dst_cut;
  };
  const Case cases[] = {{96, 12, 4, 4}, {120, 12, 4, 5}, {144, 24, 8, 6}, {192, 24, 8, 8}};
  for (const Case& c : cases) {
    TBSystem::SetDPI(c.dpi);
    Load(kFrameSkin);
    const auto calls = Paint(TBRect(0, 0, 50, 50), "Frame");
    ASSERT_EQ(calls.size(), 9u) << c.dpi;
    EXPECT_EQ(calls.front().src, TBRect(0, 0, c.src_cut, c.src_cut)) << c.dpi;
    EXPECT_EQ(calls.front().rect, TBRect(0, 0, c.dst_cut, c.dst_cut)) << c.dpi;
    EXPECT_EQ(calls.back().src.x + calls.back().src.w, c.image_w) << c.dpi;
  }
}

TEST_F(SkinPaint, MissingImagesDrawNothingButTheColour) {
  Load(
      "elements\n"
      "\tGhost\n\t\tbitmap nowhere.png\n\t\tcut 4\n"
      "\tFilled\n\t\tbackground-color #336699\n\t\tbitmap nowhere.png\n"
      "\tBare\n\t\tbitmap none\n");
  EXPECT_TRUE(Paint(TBRect(0, 0, 20, 20), "Ghost").empty());
  EXPECT_TRUE(Paint(TBRect(0, 0, 20, 20), "Bare").empty());
  const auto calls = Paint(TBRect(0, 0, 20, 20), "Filled");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].what, "fill");
  EXPECT_EQ(calls[0].color, TBColor(0x33, 0x66, 0x99));
}

TEST_F(SkinPaint, ExpandOpacityAndTint) {
  Load(
      "elements\n"
      "\tShadow\n"
      "\t\tbackground-color #00000080\n"
      "\t\tbitmap frame.png\n"
      "\t\tbitmap-color #ff0000\n"
      "\t\topacity 0.5\n"
      "\t\texpand 3\n");
  const auto calls = Paint(TBRect(10, 10, 20, 20), "Shadow");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].rect, TBRect(7, 7, 26, 26));
  EXPECT_EQ(calls[0].color, TBColor(0, 0, 0, 64));
  EXPECT_EQ(calls[1].rect, TBRect(7, 7, 26, 26));  // no cut: one stretched draw
  EXPECT_EQ(calls[1].color, TBColor(255, 0, 0, 127));
}

TEST_F(SkinPaint, BandsPaintACentredStripOfTheRect) {
  Load(
      "elements\n"
      "\tGroove\n\t\tbackground-color #222222\n\t\tpaint-height 4\n"
      "\tColumn\n\t\tbackground-color #222222\n\t\tpaint-width 6\n");
  struct Case {
    const char* id;
    TBRect rect;
    TBRect expected;
  };
  const Case cases[] = {
      {"Groove", TBRect(10, 0, 100, 18), TBRect(10, 7, 100, 4)},
      {"Groove", TBRect(0, 0, 100, 3), TBRect(0, 0, 100, 3)},  // thinner than the band: all of it
      {"Column", TBRect(0, 5, 20, 50), TBRect(7, 5, 6, 50)},
  };
  for (const Case& c : cases) {
    const auto calls = Paint(c.rect, c.id);
    ASSERT_EQ(calls.size(), 1u) << c.id;
    EXPECT_EQ(calls[0].rect, c.expected) << c.id;
  }
}

TEST_F(SkinPaint, ImageFitKeepsItsSizeAndAligns) {
  Load(
      "elements\n"
      "\tCentered\n\t\tbitmap mark.png\n\t\ttype Image\n"
      "\tRight\n\t\tbitmap mark.png\n\t\ttype Image\n\t\talign right\n");
  struct Case {
    const char* id;
    TBRect rect;
    TBRect expected;
  };
  const Case cases[] = {
      {"Centered", TBRect(0, 0, 30, 20), TBRect(10, 6, 10, 8)},
      {"Right", TBRect(0, 0, 30, 20), TBRect(20, 6, 10, 8)},
      {"Centered", TBRect(0, 0, 5, 20), TBRect(0, 8, 5, 4)},  // scaled down to fit
  };
  for (const Case& c : cases) {
    const auto calls = Paint(c.rect, c.id);
    ASSERT_EQ(calls.size(), 1u) << c.id;
    EXPECT_EQ(calls[0].rect, c.expected) << c.id;
    EXPECT_EQ(calls[0].src, TBRect(0, 0, 10, 8));
  }
}

TEST_F(SkinPaint, OverlaysPaintOnTopWhenTheStateMatches) {
  Load(
      "elements\n"
      "\tCheck\n"
      "\t\tbackground-color #222222\n"
      "\t\toverlays\n"
      "\t\t\tCheck.mark selected\n"
      "\tCheck.mark\n"
      "\t\tbackground-color #ffffff\n"
      "\t\tpadding 2\n"
      "\t\tdisabled\n"
      "\t\t\tbackground-color #777777\n");
  EXPECT_EQ(Paint(TBRect(0, 0, 16, 16), "Check").size(), 1u);
  auto calls = Paint(TBRect(0, 0, 16, 16), "Check", WIDGET_STATE_SELECTED);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].rect, TBRect(2, 2, 12, 12));
  EXPECT_EQ(calls[1].color, TBColor(255, 255, 255));
  calls = Paint(TBRect(0, 0, 16, 16), "Check", WIDGET_STATE_SELECTED | WIDGET_STATE_DISABLED);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].color, TBColor(0x77, 0x77, 0x77));  // the overlay has its own state looks
}

TEST_F(SkinPaint, OverlayCyclesEnd) {
  Load(
      "elements\n"
      "\tA\n\t\tbackground-color #111111\n\t\toverlays\n\t\t\tB\n"
      "\tB\n\t\tbackground-color #222222\n\t\toverlays\n\t\t\tA\n");
  EXPECT_LE(Paint(TBRect(0, 0, 10, 10), "A").size(), 8u);
}
