#include <gtest/gtest.h>

#include <string>

#include "testing/tb_test_support.h"
#include "tb_menu_window.h"
#include "tb_select_dropdown.h"
#include "tb_select_list.h"
#include "tb_widgets_reader.h"

using namespace tb;

namespace {

// Counts the CHANGED events of its children.
class ChangeCounter : public TBWidget {
 public:
  bool OnEvent(const TBWidgetEvent& ev) override {
    if (ev.type == EVENT_TYPE_CHANGED) ++changes;
    return ev.type == EVENT_TYPE_CHANGED;
  }
  int changes = 0;
};

// A dropdown "Default" at (20, 20) 120x24 whose default source holds a, b, c.
class DropdownTest : public ::testing::Test {
 protected:
  DropdownTest() {
    root.SetRect(TBRect(0, 0, 400, 300));
    root.AddChild(counter);
    counter->SetRect(TBRect(0, 0, 400, 300));
    counter->AddChild(dropdown);
    dropdown->SetRect(TBRect(20, 20, 120, 24));
    dropdown->SetText("Default");
    for (const char* name : {"a", "b", "c"}) dropdown->GetDefaultSource()->AddItem(new TBGenericStringItem(name));
  }
  ~DropdownTest() override { root.DeleteAllChildren(); }

  std::string Shown() const { return dropdown->GetText().Std(); }
  void ClickAt(int x, int y) {
    root.InvokePointerMove(x, y, TB_MODIFIER_NONE, false);
    root.InvokePointerDown(x, y, 1, TB_MODIFIER_NONE, false);
    root.InvokePointerUp(x, y, 1, TB_MODIFIER_NONE, false);
    root.ValidateLayout();
  }
  void ClickDropdown() { ClickAt(60, 30); }

  tbtest::ToolkitEnvironment env;
  TBWidget root;
  ChangeCounter* counter = new ChangeCounter;
  TBSelectDropdown* dropdown = new TBSelectDropdown;
};

TEST_F(DropdownTest, ValueRulesForChangedAndShownText) {
  EXPECT_EQ(dropdown->GetValue(), -1);
  EXPECT_EQ(Shown(), "Default");
  EXPECT_EQ(dropdown->GetSource(), dropdown->GetDefaultSource());

  struct Step {
    int value;
    int changes_after;
    const char* shown;
  };
  const Step steps[] = {
      {0, 1, "a"},                // the first selection of entry 0 is a change
      {0, 1, "a"},                // the same value again: no CHANGED
      {2, 2, "c"},  {7, 3, "c"},  // no item 7: the text stays
      {-1, 4, "c"},
  };
  for (const Step& step : steps) {
    dropdown->SetValue(step.value);
    EXPECT_EQ(dropdown->GetValue(), step.value);
    EXPECT_EQ(counter->changes, step.changes_after) << "value " << step.value;
    EXPECT_EQ(Shown(), step.shown) << "value " << step.value;
  }
}

TEST_F(DropdownTest, SourceChangesKeepTheIndexWithoutChanged) {
  dropdown->SetValue(1);
  const int changes = counter->changes;
  TBGenericStringItemSource* source = dropdown->GetDefaultSource();
  source->DeleteAllItems();
  EXPECT_EQ(Shown(), "b");
  EXPECT_EQ(dropdown->GetValue(), 1);
  source->AddItem(new TBGenericStringItem("f0"));
  source->AddItem(new TBGenericStringItem("f1"));
  EXPECT_EQ(Shown(), "f1");
  source->DeleteItem(0);
  EXPECT_EQ(Shown(), "f1");  // no item 1 any more: the text stays
  EXPECT_EQ(counter->changes, changes);
}

TEST_F(DropdownTest, SharedSourceAndItsDeathAreSafe) {
  auto* shared = new TBGenericStringItemSource;
  shared->AddItem(new TBGenericStringItem("f0"));
  dropdown->SetSource(shared);
  dropdown->SetValue(0);
  EXPECT_EQ(Shown(), "f0");
  delete shared;
  EXPECT_EQ(dropdown->GetSource(), nullptr);
  ClickDropdown();  // nothing to open
  EXPECT_EQ(dropdown->GetMenuIfOpen(), nullptr);
  dropdown->SetSource(nullptr);
  dropdown->SetValue(3);
  EXPECT_EQ(Shown(), "f0");
}

TEST_F(DropdownTest, ClickOpensAListBelowAndAChoiceSetsTheValue) {
  ClickDropdown();
  TBMenuWindow* menu = dropdown->GetMenuIfOpen();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetRect().x, 20);
  EXPECT_EQ(menu->GetRect().y, 44);
  EXPECT_GE(menu->GetRect().w, 120);
  ASSERT_EQ(menu->GetList()->GetNumEntries(), 3);

  TBWidget* entry = menu->GetList()->GetItemWidget(2);
  int x = entry->GetRect().w / 2, y = entry->GetRect().h / 2;
  entry->ConvertToRoot(x, y);
  ClickAt(x, y);
  EXPECT_EQ(dropdown->GetValue(), 2);
  EXPECT_EQ(Shown(), "c");
  EXPECT_EQ(counter->changes, 1);  // the list's own CHANGED stays inside the menu
  EXPECT_EQ(dropdown->GetMenuIfOpen(), nullptr);
  EXPECT_EQ(TBWidget::focused_widget, dropdown);  // the keyboard comes back
}

TEST_F(DropdownTest, ClickingTheDropdownAgainClosesTheListAndKeysChoose) {
  ClickDropdown();
  ASSERT_NE(dropdown->GetMenuIfOpen(), nullptr);
  ClickDropdown();
  EXPECT_EQ(dropdown->GetMenuIfOpen(), nullptr);

  dropdown->SetValue(0);
  ClickDropdown();
  ASSERT_NE(dropdown->GetMenuIfOpen(), nullptr);
  EXPECT_EQ(dropdown->GetMenuIfOpen()->GetList()->GetValue(), 0);  // opens at the value
  root.InvokeKey(0, TB_KEY_DOWN, TB_MODIFIER_NONE, true);
  root.InvokeKey(0, TB_KEY_ENTER, TB_MODIFIER_NONE, true);
  EXPECT_EQ(dropdown->GetValue(), 1);
  EXPECT_EQ(dropdown->GetMenuIfOpen(), nullptr);
}

TEST(TBSelectDropdownInflate, ReadFromLayoutTextWithItsText) {
  tbtest::ToolkitEnvironment env;
  TBWidget root;
  ASSERT_TRUE(g_widgets_reader->LoadData(&root, "TBSelectDropdown: id:select_schema, text:Default\n"));
  auto* dropdown = root.GetWidgetByIDAndType<TBSelectDropdown>(TBID("select_schema"));
  ASSERT_NE(dropdown, nullptr);
  EXPECT_EQ(dropdown->GetText().Std(), "Default");
  EXPECT_EQ(dropdown->GetValue(), -1);
}

}  // namespace
