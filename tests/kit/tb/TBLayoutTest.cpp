#include <gtest/gtest.h>

#include <vector>

#include "TBImageTestFiles.h"
#include "testing/tb_test_support.h"
#include "tb_layout.h"
#include "tb_skin.h"
#include "tb_widgets_reader.h"

using namespace tb;

namespace {

// A child that asks for `pref` (and may shrink to `min`) along both axes.
TBWidget* Box(int pref, int min = LayoutParams::UNSPECIFIED, WIDGET_GRAVITY gravity = WIDGET_GRAVITY_DEFAULT) {
  auto* w = new TBWidget();
  LayoutParams lp;
  lp.pref_w = lp.pref_h = pref;
  lp.min_w = lp.min_h = min;
  w->SetLayoutParams(lp);
  w->SetGravity(gravity);
  return w;
}

std::vector<TBRect> ChildRects(const TBWidget& parent) {
  std::vector<TBRect> rects;
  for (TBWidget* c = parent.GetFirstChild(); c; c = c->GetNext()) rects.push_back(c->GetRect());
  return rects;
}

class TBLayoutTest : public ::testing::Test {
 protected:
  tbtest::ToolkitEnvironment env;
};

// Three 10x10 children in a row 100 wide and 20 high.
struct MainAxisCase {
  const char* name;
  LAYOUT_DISTRIBUTION distribution;
  LAYOUT_DISTRIBUTION_POSITION position;
  int spacing;
  WIDGET_GRAVITY middle_gravity;
  std::vector<int> xs, ws;
};

}  // namespace

TEST_F(TBLayoutTest, DistributesAlongTheAxis) {
  const std::vector<MainAxisCase> cases = {
      {"preferred at the start",
       LAYOUT_DISTRIBUTION_PREFERRED,
       LAYOUT_DISTRIBUTION_POSITION_LEFT_TOP,
       0,
       WIDGET_GRAVITY_DEFAULT,
       {0, 10, 20},
       {10, 10, 10}},
      {"preferred centred with spacing",
       LAYOUT_DISTRIBUTION_PREFERRED,
       LAYOUT_DISTRIBUTION_POSITION_CENTER,
       5,
       WIDGET_GRAVITY_DEFAULT,
       {30, 45, 60},
       {10, 10, 10}},
      {"preferred at the end",
       LAYOUT_DISTRIBUTION_PREFERRED,
       LAYOUT_DISTRIBUTION_POSITION_RIGHT_BOTTOM,
       5,
       WIDGET_GRAVITY_DEFAULT,
       {60, 75, 90},
       {10, 10, 10}},
      {"available: all grow",
       LAYOUT_DISTRIBUTION_AVAILABLE,
       LAYOUT_DISTRIBUTION_POSITION_CENTER,
       5,
       WIDGET_GRAVITY_DEFAULT,
       {0, 35, 70},
       {30, 30, 30}},
      {"gravity: only the child pulling both ways grows",
       LAYOUT_DISTRIBUTION_GRAVITY,
       LAYOUT_DISTRIBUTION_POSITION_CENTER,
       5,
       WIDGET_GRAVITY_LEFT_RIGHT,
       {0, 15, 90},
       {10, 70, 10}},
      {"gravity without such a child keeps sizes",
       LAYOUT_DISTRIBUTION_GRAVITY,
       LAYOUT_DISTRIBUTION_POSITION_LEFT_TOP,
       0,
       WIDGET_GRAVITY_TOP_BOTTOM,
       {0, 10, 20},
       {10, 10, 10}},
      {"negative spacing overlaps",
       LAYOUT_DISTRIBUTION_PREFERRED,
       LAYOUT_DISTRIBUTION_POSITION_LEFT_TOP,
       -3,
       WIDGET_GRAVITY_DEFAULT,
       {0, 7, 14},
       {10, 10, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBLayout layout;
    layout.SetLayoutDistribution(c.distribution);
    layout.SetLayoutDistributionPosition(c.position);
    layout.SetSpacing(c.spacing);
    layout.AddChild(Box(10));
    layout.AddChild(Box(10, LayoutParams::UNSPECIFIED, c.middle_gravity));
    layout.AddChild(Box(10));
    layout.SetRect(TBRect(0, 0, 100, 20));
    const auto rects = ChildRects(layout);
    ASSERT_EQ(rects.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(rects[i].x, c.xs[i]) << "child " << i;
      EXPECT_EQ(rects[i].w, c.ws[i]) << "child " << i;
    }
  }
}

TEST_F(TBLayoutTest, SizesAndPlacesAcrossTheAxis) {
  struct Case {
    const char* name;
    LAYOUT_SIZE size;
    LAYOUT_POSITION position;
    WIDGET_GRAVITY gravity;
    int y, h;
  };
  const std::vector<Case> cases = {
      {"gravity pulling both ways fills", LAYOUT_SIZE_GRAVITY, LAYOUT_POSITION_CENTER, WIDGET_GRAVITY_ALL, 0, 20},
      {"gravity one way keeps preferred, centred", LAYOUT_SIZE_GRAVITY, LAYOUT_POSITION_CENTER, WIDGET_GRAVITY_DEFAULT,
       5, 10},
      {"preferred at the top", LAYOUT_SIZE_PREFERRED, LAYOUT_POSITION_LEFT_TOP, WIDGET_GRAVITY_ALL, 0, 10},
      {"preferred at the bottom", LAYOUT_SIZE_PREFERRED, LAYOUT_POSITION_RIGHT_BOTTOM, WIDGET_GRAVITY_ALL, 10, 10},
      {"available fills", LAYOUT_SIZE_AVAILABLE, LAYOUT_POSITION_CENTER, WIDGET_GRAVITY_DEFAULT, 0, 20},
      {"position by the child's gravity", LAYOUT_SIZE_PREFERRED, LAYOUT_POSITION_GRAVITY, WIDGET_GRAVITY_BOTTOM, 10,
       10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBLayout layout;
    layout.SetLayoutSize(c.size);
    layout.SetLayoutPosition(c.position);
    layout.AddChild(Box(10, LayoutParams::UNSPECIFIED, c.gravity));
    layout.SetRect(TBRect(0, 0, 100, 20));
    EXPECT_EQ(layout.GetFirstChild()->GetRect().y, c.y);
    EXPECT_EQ(layout.GetFirstChild()->GetRect().h, c.h);
  }
}

TEST_F(TBLayoutTest, VerticalAxisStacksTopDown) {
  TBLayout layout(AXIS_Y);
  layout.SetSpacing(2);
  layout.SetLayoutDistributionPosition(LAYOUT_DISTRIBUTION_POSITION_LEFT_TOP);
  layout.AddChild(Box(10));
  layout.AddChild(Box(20));
  layout.SetRect(TBRect(0, 0, 50, 100));
  const auto rects = ChildRects(layout);
  EXPECT_EQ(rects[0], TBRect(20, 0, 10, 10));
  EXPECT_EQ(rects[1], TBRect(15, 12, 20, 20));
}

TEST_F(TBLayoutTest, GoneTakesNoSpaceInvisibleKeepsIt) {
  TBLayout layout;
  layout.SetSpacing(0);
  layout.SetLayoutDistributionPosition(LAYOUT_DISTRIBUTION_POSITION_LEFT_TOP);
  TBWidget* a = Box(10);
  TBWidget* b = Box(10);
  TBWidget* c = Box(10);
  layout.AddChild(a);
  layout.AddChild(b);
  layout.AddChild(c);
  b->SetVisibility(WIDGET_VISIBILITY_INVISIBLE);
  layout.SetRect(TBRect(0, 0, 100, 20));
  EXPECT_EQ(c->GetRect().x, 20);
  EXPECT_EQ(layout.GetPreferredSize().pref_w, 30);

  b->SetVisibility(WIDGET_VISIBILITY_GONE);
  layout.ValidateLayout();
  EXPECT_EQ(c->GetRect().x, 10);
  EXPECT_EQ(layout.GetPreferredSize().pref_w, 20);
}

TEST_F(TBLayoutTest, PreferredAndMinimalSizeFollowSpacing) {
  TBLayout layout;
  for (int i = 0; i < 3; ++i) layout.AddChild(Box(10, 4));
  for (const int spacing : {12, 2, -3}) {
    layout.SetSpacing(spacing);
    const PreferredSize ps = layout.GetPreferredSize();
    EXPECT_EQ(ps.pref_w, 30 + 2 * spacing) << spacing;
    EXPECT_EQ(ps.min_w, 12 + 2 * spacing) << spacing;
    EXPECT_EQ(ps.pref_h, 10);
  }
}

TEST_F(TBLayoutTest, DefaultSpacingIsFiveDp) {
  TBLayout layout;
  EXPECT_EQ(layout.GetSpacing(), TBGetDimensionConverter().DpToPx(5));
}

TEST_F(TBLayoutTest, ShrinksTowardsMinimumWhenShort) {
  TBLayout layout;
  layout.SetSpacing(0);
  for (int i = 0; i < 3; ++i) layout.AddChild(Box(10, 5));
  layout.SetRect(TBRect(0, 0, 20, 10));
  int total = 0;
  for (const TBRect& r : ChildRects(layout)) {
    EXPECT_GE(r.w, 5);
    total += r.w;
  }
  EXPECT_EQ(total, 20);
}

TEST_F(TBLayoutTest, RelaysOutSynchronouslyOnResizeAndLazilyOnNewChildren) {
  TBLayout layout;
  layout.SetSpacing(0);
  layout.SetLayoutDistribution(LAYOUT_DISTRIBUTION_AVAILABLE);
  TBWidget* a = Box(10);
  layout.AddChild(a);
  layout.SetRect(TBRect(0, 0, 100, 10));
  EXPECT_EQ(a->GetRect().w, 100);
  layout.SetRect(TBRect(0, 0, 60, 10));
  EXPECT_EQ(a->GetRect().w, 60);  // no process pass needed

  TBWidget* b = Box(10);
  layout.AddChild(b);
  layout.ValidateLayout();
  EXPECT_EQ(a->GetRect().w, 30);
  EXPECT_EQ(b->GetRect(), TBRect(30, 0, 30, 10));
}

TEST_F(TBLayoutTest, InflatesItsProperties) {
  TBWidget root;
  ASSERT_TRUE(
      g_widgets_reader->LoadData(&root,
                                 "TBLayout: id:l, axis:y, size:available, position:right, distribution:gravity, "
                                 "distribution-position:bottom, spacing:-21, overflow:scroll\n"));
  auto* layout = root.GetWidgetByIDAndType<TBLayout>(TBID("l"));
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->GetAxis(), AXIS_Y);
  EXPECT_EQ(layout->GetLayoutSize(), LAYOUT_SIZE_AVAILABLE);
  EXPECT_EQ(layout->GetLayoutPosition(), LAYOUT_POSITION_RIGHT_BOTTOM);
  EXPECT_EQ(layout->GetLayoutDistribution(), LAYOUT_DISTRIBUTION_GRAVITY);
  EXPECT_EQ(layout->GetLayoutDistributionPosition(), LAYOUT_DISTRIBUTION_POSITION_RIGHT_BOTTOM);
  EXPECT_EQ(layout->GetSpacing(), -21);
  EXPECT_EQ(layout->GetLayoutOverflow(), LAYOUT_OVERFLOW_SCROLL);
}

TEST_F(TBLayoutTest, ReadsPlacesWrittenLikeAGravityAndReportsValuesNamingNoOnePlace) {
  constexpr LAYOUT_POSITION kStart = LAYOUT_POSITION_LEFT_TOP, kEnd = LAYOUT_POSITION_RIGHT_BOTTOM,
                            kCenter = LAYOUT_POSITION_CENTER;
  constexpr LAYOUT_DISTRIBUTION_POSITION kFirst = LAYOUT_DISTRIBUTION_POSITION_LEFT_TOP,
                                         kLast = LAYOUT_DISTRIBUTION_POSITION_RIGHT_BOTTOM,
                                         kMiddle = LAYOUT_DISTRIBUTION_POSITION_CENTER;
  const struct {
    const char* value;  // of both position and distribution-position
    LAYOUT_POSITION position;
    LAYOUT_DISTRIBUTION_POSITION distribution_position;
    int reports;
  } cases[] = {
      {"left top", kStart, kFirst, 0},
      {"top left", kStart, kFirst, 0},
      {"left-top", kStart, kFirst, 0},
      {"top", kStart, kFirst, 0},
      {"right bottom", kEnd, kLast, 0},
      {"bottom", kEnd, kLast, 0},
      {"center", kCenter, kMiddle, 0},
      {"left right", kCenter, kMiddle, 2},
      {"top bottom", kCenter, kMiddle, 2},
      {"middle", kCenter, kMiddle, 2},
      {"gravity", LAYOUT_POSITION_GRAVITY, kMiddle, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    TBWidget root;
    tbtest::DebugLog log;
    const std::string text =
        std::string("TBLayout: id:l, position:") + c.value + ", distribution-position:" + c.value + "\n";
    ASSERT_TRUE(g_widgets_reader->LoadData(&root, text.c_str()));
    auto* layout = root.GetWidgetByIDAndType<TBLayout>(TBID("l"));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->GetLayoutPosition(), c.position);
    EXPECT_EQ(layout->GetLayoutDistributionPosition(), c.distribution_position);
    EXPECT_EQ(log.CountContaining(std::string("TBLayout: cannot read ")), c.reports);
    EXPECT_EQ(log.CountContaining(std::string("\"") + c.value + "\""), c.reports);
  }
}

TEST_F(TBLayoutTest, OverflowScrollMovesChildrenByWheel) {
  TBWidget root;
  root.SetRect(TBRect(0, 0, 200, 200));
  auto* layout = new TBLayout(AXIS_Y);
  layout->SetSpacing(0);
  layout->SetLayoutOverflow(LAYOUT_OVERFLOW_SCROLL);
  for (int i = 0; i < 10; ++i) layout->AddChild(Box(20));
  root.AddChild(layout);
  layout->SetRect(TBRect(0, 0, 50, 100));
  EXPECT_EQ(layout->GetLastChild()->GetRect().y, 180);  // children keep their size

  root.InvokeWheel(10, 10, 0, 1, TB_MODIFIER_NONE);
  EXPECT_EQ(layout->GetOverflowScroll(), 40);
  root.InvokeWheel(10, 10, 0, 10, TB_MODIFIER_NONE);
  EXPECT_EQ(layout->GetOverflowScroll(), 100);  // at most the overflow
  int x = 0, y = 0;
  layout->GetLastChild()->ConvertToRoot(x, y);
  EXPECT_EQ(y, 80);
}

TEST_F(TBLayoutTest, ClipsChildrenAlongTheAxisOnlyWhenTheyOverflow) {
  TBWidget root;
  root.SetRect(TBRect(0, 0, 200, 200));
  auto* layout = new TBLayout();
  layout->SetSpacing(0);
  layout->SetSkinBg(TBID());
  root.AddChild(layout);
  auto* child = Box(30);
  child->SetSkinBg(TBID("Fill"));
  g_tb_skin->LoadData("elements\n\tFill\n\t\tbackground-color #ff0000\n");
  layout->AddChild(child);
  layout->SetRect(TBRect(10, 10, 100, 30));
  env.RunFrame(root, 200, 200);
  ASSERT_FALSE(env.renderer.calls.empty());
  EXPECT_EQ(env.renderer.calls.back().clip, TBRect(0, 0, 200, 200));

  layout->SetRect(TBRect(10, 10, 20, 30));  // too short for the child: clipped
  layout->SetLayoutOverflow(LAYOUT_OVERFLOW_SCROLL);
  env.RunFrame(root, 200, 200);
  ASSERT_FALSE(env.renderer.calls.empty());
  const TBRect clip = env.renderer.calls.back().clip;
  EXPECT_EQ(clip.x, 10);
  EXPECT_EQ(clip.w, 20);
}
