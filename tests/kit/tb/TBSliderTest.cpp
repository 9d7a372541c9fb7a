#include <gtest/gtest.h>

#include <vector>

#include "testing/tb_test_support.h"
#include "tb_skin.h"
#include "tb_slider.h"
#include "tb_value_group.h"
#include "tb_widgets_reader.h"

using namespace tb;

namespace {

class SliderChangeCounter : public TBWidget {
 public:
  bool OnEvent(const TBWidgetEvent& ev) override {
    if (ev.type == EVENT_TYPE_CHANGED && ev.target->IsOfType<TBSlider>()) ++changes;
    return false;
  }
  int changes = 0;
};

class TBSliderTest : public ::testing::Test {
 protected:
  TBSliderTest() {
    root.SetRect(TBRect(0, 0, 400, 100));
    root.AddChild(slider);
    slider->SetLimits(0, 100);
    slider->SetStep(1);
    // Handle 20 px wide: the track leaves 200 - 20 = 180 px of travel.
    slider->SetRect(TBRect(100, 10, 200, 20));
    slider->GetHandle()->SetLayoutParams(LayoutParams(20, 20));
    slider->SetValueDouble(0);
    slider->OnResized(200, 20);
    root.changes = 0;
  }
  tbtest::ToolkitEnvironment env;
  SliderChangeCounter root;
  TBSlider* slider = new TBSlider();
};

}  // namespace

TEST_F(TBSliderTest, SnapsToTheStepWithinTheLimits) {
  struct Case {
    double min, max, step, in, out;
  };
  const std::vector<Case> cases = {
      {0, 10000, 1, 1234.4, 1234}, {0, 10000, 1, 1234.6, 1235}, {0, 1, 0.25, 0.3, 0.25}, {-1, 1, 0.5, 0.8, 1},
      {0, 100, 1, -5, 0},          {0, 100, 1, 250, 100},       {2, 12, 5, 8, 7},        {0, 1, 0, 0.123, 0.123},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    slider->SetLimits(c.min, c.max);
    slider->SetStep(c.step);
    slider->SetValueDouble(c.in);
    EXPECT_DOUBLE_EQ(slider->GetValueDouble(), c.out);
  }
}

TEST_F(TBSliderTest, ChangeIsRaisedOnlyWhenTheValueChanges) {
  slider->SetValueDouble(40);
  slider->SetValueDouble(40.2);  // snaps to the same value
  EXPECT_EQ(root.changes, 1);
  EXPECT_EQ(slider->GetValue(), 40);
}

TEST_F(TBSliderTest, HandleIsTheFirstChildAndFollowsTheValue) {
  TBWidget* handle = slider->GetFirstChild();
  ASSERT_EQ(handle, slider->GetHandle());
  EXPECT_EQ(handle->GetRect().x, 0);
  slider->SetValueDouble(50);
  EXPECT_EQ(handle->GetRect().x, 90);
  slider->SetValueDouble(100);
  EXPECT_EQ(handle->GetRect().x, 180);
}

TEST_F(TBSliderTest, DraggingTheHandleAndPressingTheTrack) {
  TBWidget* handle = slider->GetHandle();
  int x, y;
  tbtest::CenterInRoot(*handle, x, y);
  root.InvokePointerDown(x, y, 1, TB_MODIFIER_NONE, false);
  root.InvokePointerMove(x + 90, y, TB_MODIFIER_NONE, false);
  EXPECT_DOUBLE_EQ(slider->GetValueDouble(), 50);
  root.InvokePointerMove(x + 500, y, TB_MODIFIER_NONE, false);
  EXPECT_DOUBLE_EQ(slider->GetValueDouble(), 100);
  root.InvokePointerUp(x + 500, y, 1, TB_MODIFIER_NONE, false);

  // A press on the track centres the handle under the pointer.
  root.InvokePointerDown(100 + 10 + 45, 20, 1, TB_MODIFIER_NONE, false);
  root.InvokePointerUp(100 + 10 + 45, 20, 1, TB_MODIFIER_NONE, false);
  EXPECT_DOUBLE_EQ(slider->GetValueDouble(), 25);
}

TEST_F(TBSliderTest, HandleChildrenAreDraggedWithIt) {
  // A child on top of the handle (a cursor line) takes input and still drags.
  auto* line = new TBWidget();
  slider->GetHandle()->AddChild(line);
  line->SetRect(TBRect(9, -50, 2, 70));
  int x = 1, y = 60;
  line->ConvertToRoot(x, y);
  root.InvokePointerDown(x, y, 1, TB_MODIFIER_NONE, false);
  EXPECT_EQ(TBWidget::captured_widget, line);
  root.InvokePointerMove(x + 36, y, TB_MODIFIER_NONE, false);
  EXPECT_DOUBLE_EQ(slider->GetValueDouble(), 20);
  root.InvokePointerUp(x + 36, y, 1, TB_MODIFIER_NONE, false);
}

TEST_F(TBSliderTest, KeysMoveTheFocusedSlider) {
  ASSERT_TRUE(slider->SetFocus());
  EXPECT_TRUE(slider->GetHandle()->GetState(WIDGET_STATE_FOCUSED));
  tbtest::PressKey(root, 0, TB_KEY_RIGHT);
  EXPECT_DOUBLE_EQ(slider->GetValueDouble(), 1);
  tbtest::PressKey(root, 0, TB_KEY_PAGE_UP);
  EXPECT_DOUBLE_EQ(slider->GetValueDouble(), 11);
  tbtest::PressKey(root, 0, TB_KEY_END);
  EXPECT_DOUBLE_EQ(slider->GetValueDouble(), 100);
  tbtest::PressKey(root, 0, TB_KEY_LEFT);
  EXPECT_DOUBLE_EQ(slider->GetValueDouble(), 99);
}

TEST_F(TBSliderTest, InflatesLimitsAndFollowsAFloatConnection) {
  ASSERT_TRUE(
      g_widgets_reader->LoadData(&root,
                                 "TBSlider: id:time_slider, min:0, max:10000, step:1, skin:TimeSlider, is-focusable:0, "
                                 "connection:CSliderTestValue\n"));
  auto* inflated = root.GetWidgetByIDAndType<TBSlider>(TBID("time_slider"));
  ASSERT_NE(inflated, nullptr);
  EXPECT_DOUBLE_EQ(inflated->GetMaxValue(), 10000);
  EXPECT_DOUBLE_EQ(inflated->GetStep(), 1);
  EXPECT_FALSE(inflated->GetIsFocusable());
  TBWidgetValue* value = g_value_group.GetValue(TBID("CSliderTestValue"));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->GetValue().GetType(), TBValue::TYPE_FLOAT);
  value->SetDouble(2500.4);
  EXPECT_DOUBLE_EQ(inflated->GetValueDouble(), 2500);
  inflated->SetValueDouble(7000);
  EXPECT_DOUBLE_EQ(value->GetDouble(), 7000);
}

TEST_F(TBSliderTest, HandleTakesItsSkinSize) {
  g_tb_skin->LoadData("elements\n\tTBSliderHandle255\n\t\tpref-width 16\n\t\tpref-height 24\n");
  slider->GetHandle()->SetLayoutParams(LayoutParams());
  slider->GetHandle()->SetSkinBg(TBID("TBSliderHandle255"));
  slider->InvokeProcess();
  EXPECT_EQ(slider->GetHandle()->GetRect().w, 16);
  EXPECT_EQ(slider->GetHandle()->GetRect().h, 24);
}
