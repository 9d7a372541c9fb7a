#include <gtest/gtest.h>

#include <vector>

#include "testing/tb_test_support.h"
#include "tb_scroll_container.h"
#include "tb_skin.h"
#include "tb_widgets_reader.h"

using namespace tb;

namespace {

// A tall column of 20 rows, each 30 px high.
TBLayout* TallColumn() {
  auto* column = new TBLayout(AXIS_Y);
  column->SetSpacing(0);
  column->SetLayoutSize(LAYOUT_SIZE_AVAILABLE);
  column->SetLayoutDistributionPosition(LAYOUT_DISTRIBUTION_POSITION_LEFT_TOP);
  for (int i = 0; i < 20; ++i) {
    auto* row = new TBWidget();
    row->SetID(TBID(i + 1));
    row->SetSkinBg(TBID("Row"));
    row->SetLayoutParams(LayoutParams(80, 30));
    column->AddChild(row);
  }
  return column;
}

class TBScrollContainerTest : public ::testing::Test {
 protected:
  TBScrollContainerTest() {
    g_tb_skin->LoadData("elements\n\tRow\n\t\tbackground-color #804020\n");
    root.SetRect(TBRect(0, 0, 400, 400));
    root.AddChild(container);
    container->GetContentRoot()->AddChild(column);
    container->SetScrollMode(SCROLL_MODE_Y_AUTO);
    container->SetRect(TBRect(50, 50, 200, 100));
  }
  int Thickness() const { return container->GetScrollBarY()->GetRect().w; }
  tbtest::ToolkitEnvironment env;
  TBWidget root;
  TBScrollContainer* container = new TBScrollContainer();
  TBLayout* column = TallColumn();
};

}  // namespace

TEST_F(TBScrollContainerTest, ScrollModesDecideWhichBarsShow) {
  struct Case {
    const char* text;
    bool x, y;
  };
  const std::vector<Case> cases = {
      {"x-y", true, true}, {"y", false, true}, {"y-auto", false, true}, {"auto", false, true}, {"off", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    container->SetScrollMode(StringToScrollMode(c.text));
    container->ValidateLayout();
    EXPECT_EQ(container->GetScrollBarX()->GetVisibility() == WIDGET_VISIBILITY_VISIBLE, c.x);
    EXPECT_EQ(container->GetScrollBarY()->GetVisibility() == WIDGET_VISIBILITY_VISIBLE, c.y);
  }
  // y-auto hides the bar when the content fits.
  container->SetScrollMode(SCROLL_MODE_Y_AUTO);
  container->SetRect(TBRect(50, 50, 200, 700));
  EXPECT_NE(container->GetScrollBarY()->GetVisibility(), WIDGET_VISIBILITY_VISIBLE);
}

TEST_F(TBScrollContainerTest, ContentFillsTheViewportWidthAndKeepsItsHeight) {
  EXPECT_EQ(column->GetRect(), TBRect(0, 0, 200 - Thickness(), 600));
  EXPECT_EQ(container->GetViewportRect(), TBRect(0, 0, 200 - Thickness(), 100));
}

TEST_F(TBScrollContainerTest, WheelScrollsTheContentButNotTheBars) {
  const TBRect bar_before = container->GetScrollBarY()->GetRect();
  EXPECT_TRUE(root.InvokeWheel(100, 100, 0, 1, TB_MODIFIER_NONE));
  EXPECT_EQ(container->GetScrollY(), 40);
  EXPECT_EQ(container->GetContentRoot()->GetRect().y, -40);
  EXPECT_EQ(container->GetScrollBarY()->GetRect(), bar_before);
  EXPECT_DOUBLE_EQ(container->GetScrollBarY()->GetValueDouble(), 40);
  root.InvokeWheel(100, 100, 0, 100, TB_MODIFIER_NONE);
  EXPECT_EQ(container->GetScrollY(), 500);                           // content 600 high, viewport 100
  EXPECT_FALSE(root.InvokeWheel(100, 100, 0, 1, TB_MODIFIER_NONE));  // at the end: passed on
}

TEST_F(TBScrollContainerTest, HitTestingFollowsTheScroll) {
  container->ScrollTo(0, 95);
  // Row 4 (y 90..120) now starts 5 px above the viewport.
  const int row_x = 50 + column->GetWidgetByID(TBID(4))->GetRect().x + 5;
  TBWidget* hit = root.GetWidgetAt(row_x, 50);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(uint32_t(hit->GetID()), 4u);
}

TEST_F(TBScrollContainerTest, ChildrenAreClippedToTheViewport) {
  container->ScrollTo(0, 15);
  env.RunFrame(root, 400, 400);
  const TBRect viewport(50, 50, 200 - Thickness(), 100);
  int rows = 0;
  for (const auto& call : env.renderer.calls) {
    if (call.color != TBColor(0x80, 0x40, 0x20)) continue;
    ++rows;
    EXPECT_EQ(call.clip, viewport);
  }
  EXPECT_EQ(rows, 20);
}

TEST_F(TBScrollContainerTest, ScrollIntoViewScrollsTheLeast) {
  TBWidget* row10 = column->GetWidgetByID(TBID(10));  // y 270..300
  ScrollIntoViewRecursive(row10, TBRect(0, 0, 80, 30));
  EXPECT_EQ(container->GetScrollY(), 200);  // bottom edge aligned
  ScrollIntoViewRecursive(row10, TBRect(0, 0, 80, 30));
  EXPECT_EQ(container->GetScrollY(), 200);          // already visible: unchanged
  TBWidget* row2 = column->GetWidgetByID(TBID(2));  // y 30..60
  ScrollIntoViewRecursive(row2, TBRect(0, 10, 10, 5));
  EXPECT_EQ(container->GetScrollY(), 40);  // top edge aligned
}

TEST_F(TBScrollContainerTest, DraggingTheThumbScrolls) {
  TBWidget* thumb = container->GetScrollBarY()->GetThumb();
  const int travel = 100 - thumb->GetRect().h;
  int x, y;
  tbtest::CenterInRoot(*thumb, x, y);
  root.InvokePointerDown(x, y, 1, TB_MODIFIER_NONE, false);
  root.InvokePointerMove(x, y + travel, TB_MODIFIER_NONE, false);
  root.InvokePointerUp(x, y + travel, 1, TB_MODIFIER_NONE, false);
  EXPECT_EQ(container->GetScrollY(), 500);
}

TEST_F(TBScrollContainerTest, AdaptContentPrefersTheContentSize) {
  ASSERT_TRUE(g_widgets_reader->LoadData(&root,
                                         "TBScrollContainer: id:sc, adapt-content:1, gravity:all, scroll-mode:y-auto\n"
                                         "\tTBLayout: id:inner, size:available, axis:y, distribution-position:top\n"
                                         "\t\tTBWidget\n"
                                         "\t\t\tlp: width:150, height:60\n"));
  auto* sc = root.GetWidgetByIDAndType<TBScrollContainer>(TBID("sc"));
  ASSERT_NE(sc, nullptr);
  EXPECT_TRUE(sc->GetAdaptContentSize());
  EXPECT_EQ(sc->GetScrollMode(), SCROLL_MODE_Y_AUTO);
  EXPECT_EQ(sc->GetWidgetByID(TBID("inner"))->GetParent(), sc->GetContentRoot());
  const PreferredSize ps = sc->GetPreferredSize();
  EXPECT_EQ(ps.pref_w, 150);
  EXPECT_EQ(ps.pref_h, 60);
}
