#include <gtest/gtest.h>

#include "testing/tb_test_support.h"
#include "tb_section.h"
#include "tb_widgets_reader.h"

using namespace tb;

namespace {

class TBSectionTest : public ::testing::Test {
 protected:
  TBSectionTest() {
    root.SetRect(TBRect(0, 0, 300, 400));
    EXPECT_TRUE(g_widgets_reader->LoadData(
        &root, "\nTBSection: value:0, text:Display, id:Display\n\tTBLayout: size:available, axis:y, id:grouplayout\n"));
    section = root.GetWidgetByIDAndType<TBSection>(TBID("Display"));
    group = root.GetWidgetByIDAndType<TBLayout>(TBID("grouplayout"));
  }
  tbtest::ToolkitEnvironment env;
  TBWidget root;
  TBSection* section = nullptr;
  TBLayout* group = nullptr;
};

}  // namespace

TEST_F(TBSectionTest, InflatesCollapsedWithItsContentInside) {
  ASSERT_TRUE(section && group);
  EXPECT_EQ(section->GetValue(), 0);
  EXPECT_STREQ(section->GetText().CStr(), "Display");
  EXPECT_TRUE(section->GetContentRoot()->IsAncestorOf(group));
  EXPECT_FALSE(group->GetVisibilityCombined());
}

TEST_F(TBSectionTest, OpeningShowsTheContentAndGrowsThePreferredHeight) {
  auto* row = new TBWidget();
  row->SetLayoutParams(LayoutParams(100, 40));
  group->AddChild(row);  // added while collapsed: kept
  const int collapsed_h = section->GetPreferredSize().pref_h;

  section->SetValue(1);
  EXPECT_TRUE(row->GetVisibilityCombined());
  EXPECT_TRUE(section->GetHeader()->GetState(WIDGET_STATE_SELECTED));
  EXPECT_EQ(section->GetPreferredSize().pref_h, collapsed_h + 40);

  section->SetRect(TBRect(0, 0, 300, section->GetPreferredSize().pref_h));
  root.ValidateLayout();
  int x = 0, y = 0;
  row->ConvertToRoot(x, y);
  EXPECT_EQ(y, collapsed_h);
  EXPECT_EQ(group->GetRect().w, 300);

  section->SetValue(0);
  EXPECT_FALSE(row->GetVisibilityCombined());
  EXPECT_EQ(row->GetParent(), group);
}

TEST_F(TBSectionTest, ClickOnTheHeaderTogglesAndRaisesOneChange) {
  class Counter : public TBWidgetListener {
   public:
    bool OnWidgetInvokeEvent(TBWidget* w, const TBWidgetEvent& ev) override {
      if (ev.type == EVENT_TYPE_CHANGED && w->IsOfType<TBSection>()) ++changes;
      return false;
    }
    int changes = 0;
  } counter;
  TBWidgetListener::AddGlobalListener(&counter);
  section->SetRect(TBRect(0, 0, 300, 40));
  tbtest::ClickWidget(*section->GetHeader());
  EXPECT_EQ(section->GetValue(), 1);
  tbtest::ClickWidget(*section->GetHeader());
  EXPECT_EQ(section->GetValue(), 0);
  TBWidgetListener::RemoveGlobalListener(&counter);
  EXPECT_EQ(counter.changes, 2);
}
