#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tb_paint_occlusion.h"
#include "tb_scroll_container.h"
#include "tb_skin.h"
#include "tb_widget.h"
#include "testing/tb_test_support.h"

using namespace tb;

namespace {

constexpr int kSide = 100;
using Grid = std::array<std::array<int, kSide>, kSide>;

void Count(Grid& grid, const TBRect& rect, int by = 1) {
  for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.h, kSide); ++y)
    for (int x = std::max(rect.x, 0); x < std::min(rect.x + rect.w, kSide); ++x) grid[y][x] += by;
}

TEST(TBPaintOcclusion, SubtractRectsLeavesEachUncoveredPixelOnce) {
  struct Case {
    const char* name;
    TBRect area;
    std::vector<TBRect> covers;
  };
  const Case cases[] = {
      {"apart", TBRect(0, 0, 40, 40), {TBRect(50, 50, 10, 10)}},
      {"hole in the middle", TBRect(0, 0, 90, 90), {TBRect(30, 30, 20, 20)}},
      {"all of it", TBRect(10, 10, 20, 20), {TBRect(0, 0, 50, 50)}},
      {"over an edge", TBRect(0, 0, 50, 50), {TBRect(40, -10, 30, 30)}},
      {"side by side", TBRect(0, 0, 99, 80), {TBRect(0, 60, 33, 40), TBRect(33, 60, 33, 40), TBRect(66, 60, 33, 40)}},
      {"overlapping covers", TBRect(5, 5, 60, 60), {TBRect(10, 10, 30, 30), TBRect(20, 20, 30, 30)}},
      {"empty area", TBRect(5, 5, 0, 10), {TBRect(0, 0, 3, 3)}},
  };
  for (const Case& c : cases) {
    Grid expected{}, painted{};
    Count(expected, c.area);
    for (const TBRect& cover : c.covers) {
      Grid cleared{};
      Count(cleared, cover);
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
          if (cleared[y][x]) expected[y][x] = 0;
    }
    for (const TBRect& part : SubtractRects(c.area, c.covers)) {
      EXPECT_FALSE(part.IsEmpty()) << c.name;
      Count(painted, part);
    }
    EXPECT_EQ(painted, expected) << c.name;
  }
}

// Paints a flat colour over its whole rectangle, as opaque as it says.
class Opaque : public TBWidget {
 public:
  bool PaintsOpaque() override { return true; }
  void OnPaint(const PaintProps&) override { g_renderer->DrawRectFill(TBRect(0, 0, GetRect().w, GetRect().h), kInk); }
  static inline const TBColor kInk{1, 2, 3};
};

const char* kOcclusionSkin =
    "elements\n"
    "\tPanel\n"
    "\t\tbackground-color #405060\n"
    "\t\texpand 2\n";

// A skinned panel holding an opaque view, and a later opaque sibling over its corner.
struct Scene {
  TBWidget root;
  TBWidget panel;
  Opaque inner;
  Opaque later;
  Scene() {
    root.SetRect(TBRect(0, 0, kSide, kSide));
    panel.SetRect(TBRect(10, 10, 80, 80));
    panel.SetSkinBg(TBID("Panel"));
    inner.SetRect(TBRect(10, 20, 50, 40));
    later.SetRect(TBRect(70, 0, 30, 30));
    root.AddChild(&panel);
    panel.AddChild(&inner);
    root.AddChild(&later);
  }
  ~Scene() {
    later.RemoveFromParent();
    inner.RemoveFromParent();
    panel.RemoveFromParent();
  }
};

// Where the panel's skin reached: its fills cut by the clip each was drawn under.
Grid SkinCoverage(const tbtest::RecordingRenderer& renderer) {
  Grid grid{};
  for (const tbtest::DrawCall& call : renderer.calls)
    if (call.what == "fill" && call.color == TBColor(0x40, 0x50, 0x60)) Count(grid, call.rect.Clip(call.clip));
  return grid;
}

void Paint(tbtest::ToolkitEnvironment& env, TBWidget& root, bool skip_covered) {
  root.InvokeProcess();
  env.renderer.calls.clear();
  env.renderer.BeginPaint(kSide, kSide);
  PaintProps props;
  props.skip_covered = skip_covered;
  root.InvokePaint(props);
  env.renderer.EndPaint();
}

TEST(TBPaintOcclusion, SkinIsPaintedOnlyWhereNoLaterOpaqueWidgetLies) {
  tbtest::ToolkitEnvironment env;
  ASSERT_TRUE(g_tb_skin->LoadData(kOcclusionSkin));
  Scene scene;

  // The skin reaches 2 px past the panel; the inner view (20,30 50x40) and the
  // later sibling (70,0 30x30) hide their parts of it.
  Grid expected{};
  Count(expected, TBRect(8, 8, 84, 84));
  Grid hidden{};
  Count(hidden, TBRect(20, 30, 50, 40));
  Count(hidden, TBRect(70, 0, 30, 30));
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      if (hidden[y][x]) expected[y][x] = 0;

  Paint(env, scene.root, true);
  EXPECT_EQ(SkinCoverage(env.renderer), expected);
  int opaque_fills = 0;
  for (const tbtest::DrawCall& call : env.renderer.calls)
    if (call.color == Opaque::kInk) {
      ++opaque_fills;
      EXPECT_EQ(call.rect.Clip(call.clip), call.rect) << "an opaque view itself is painted whole";
    }
  EXPECT_EQ(opaque_fills, 2);

  // Unasked, everything is painted whole, as before.
  Paint(env, scene.root, false);
  Grid whole{};
  Count(whole, TBRect(8, 8, 84, 84));
  EXPECT_EQ(SkinCoverage(env.renderer), whole);
}

TEST(TBPaintOcclusion, SeeThroughHiddenOrScrolledWidgetsHideNothing) {
  tbtest::ToolkitEnvironment env;
  ASSERT_TRUE(g_tb_skin->LoadData(kOcclusionSkin));
  Grid whole{};
  Count(whole, TBRect(8, 8, 84, 84));
  {
    Scene scene;
    scene.later.SetVisibility(WIDGET_VISIBILITY_INVISIBLE);
    scene.inner.SetOpacity(0.5f);
    Paint(env, scene.root, true);
    EXPECT_EQ(SkinCoverage(env.renderer), whole) << "half opaque, or not shown";
  }
  {
    Scene scene;
    scene.later.SetVisibility(WIDGET_VISIBILITY_INVISIBLE);
    scene.inner.RemoveFromParent();
    TBScrollContainer scroller;
    scroller.SetRect(TBRect(0, 0, 80, 80));
    scene.panel.AddChild(&scroller);
    scroller.GetContentRoot()->AddChild(&scene.inner);
    Paint(env, scene.root, true);
    EXPECT_EQ(SkinCoverage(env.renderer), whole) << "a scrolled view is clipped to a viewport";
    scene.inner.RemoveFromParent();
    scroller.RemoveFromParent();
  }
}

}  // namespace
