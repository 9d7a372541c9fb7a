#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/tb_test_support.h"
#include "tb_button.h"
#include "tb_window.h"
#include "tb_widgets_reader.h"

using namespace tb;

namespace {

// Records the events that reach it by "type:id" (id text of the target).
class EventLog : public TBWidget {
 public:
  bool OnEvent(const TBWidgetEvent& ev) override {
    if (ev.type == EVENT_TYPE_CLICK || ev.type == EVENT_TYPE_CHANGED)
      events.push_back(std::string(ev.type == EVENT_TYPE_CLICK ? "click:" : "changed:") +
                       std::to_string(uint32_t(ev.target->GetID())));
    return false;
  }
  std::vector<std::string> events;
};

std::string Ev(const char* type, const char* id) {
  return std::string(type) + ":" + std::to_string(uint32_t(TBID(id)));
}

class TBButtonTest : public ::testing::Test {
 protected:
  TBButtonTest() { root.SetRect(TBRect(0, 0, 400, 300)); }
  TBButton* AddButton(TBWidget* parent, const char* id, int x, const char* group = nullptr, bool toggle = false) {
    auto* b = new TBButton();
    b->SetID(TBID(id));
    b->SetText(id);
    if (group) b->SetGroupID(TBID(group));
    b->SetToggleMode(toggle);
    parent->AddChild(b);
    b->SetRect(TBRect(x, 10, 40, 20));
    return b;
  }
  tbtest::ToolkitEnvironment env;
  EventLog root;
};

}  // namespace

TEST_F(TBButtonTest, ClickOnReleaseReachesTheParents) {
  TBButton* button = AddButton(&root, "b", 10);
  int x, y;
  tbtest::CenterInRoot(*button, x, y);
  root.InvokePointerDown(x, y, 1, TB_MODIFIER_NONE, false);
  EXPECT_TRUE(root.events.empty());
  EXPECT_TRUE(button->GetAutoState() & WIDGET_STATE_PRESSED);
  root.InvokePointerUp(x, y, 1, TB_MODIFIER_NONE, false);
  EXPECT_EQ(root.events, std::vector<std::string>{Ev("click", "b")});
  EXPECT_EQ(button->GetValue(), 0);  // a push button keeps no value
}

TEST_F(TBButtonTest, ReleaseOutsideIsNoClick) {
  TBButton* button = AddButton(&root, "b", 10);
  int x, y;
  tbtest::CenterInRoot(*button, x, y);
  root.InvokePointerDown(x, y, 1, TB_MODIFIER_NONE, false);
  root.InvokePointerUp(300, 200, 1, TB_MODIFIER_NONE, false);
  EXPECT_TRUE(root.events.empty());
}

TEST_F(TBButtonTest, EnterOrSpaceOnTheFocusedButtonClicks) {
  TBButton* button = AddButton(&root, "b", 10);
  ASSERT_TRUE(button->SetFocus());
  tbtest::PressKey(root, 0, TB_KEY_ENTER);
  tbtest::PressKey(root, ' ');
  EXPECT_EQ(root.events, (std::vector<std::string>{Ev("click", "b"), Ev("click", "b")}));
}

// A window may leave Space to its owners; Enter still clicks there, and Space
// clicks in the windows that keep it and outside any window.
TEST_F(TBButtonTest, SpaceClicksOnlyWhereTheWindowLetsIt) {
  auto* window = new TBWindow;
  root.AddChild(window);
  window->SetRect(TBRect(0, 0, 300, 200));
  TBButton* button = AddButton(window, "b", 10);
  auto* check = new TBCheckBox;
  window->AddChild(check);
  for (const bool click_by_space : {true, false}) {
    SCOPED_TRACE(click_by_space);
    window->SetClickBySpace(click_by_space);
    for (TBWidget* widget : {static_cast<TBWidget*>(button), static_cast<TBWidget*>(check)}) {
      root.events.clear();
      check->SetValue(0);
      root.events.clear();
      ASSERT_TRUE(widget->SetFocus(WIDGET_FOCUS_REASON_UNKNOWN));
      tbtest::PressKey(root, ' ');
      EXPECT_EQ(root.events.size(), click_by_space ? (widget == check ? 2u : 1u) : 0u);
      root.events.clear();
      tbtest::PressKey(root, 0, TB_KEY_ENTER);
      EXPECT_EQ(root.events.size(), widget == check ? 2u : 1u)
          << "Enter: changed and click on the box, a click on the button";
    }
  }
}

TEST_F(TBButtonTest, ToggleModeFlipsTheValueAndRaisesChanged) {
  TBButton* button = AddButton(&root, "t", 10, nullptr, true);
  tbtest::ClickWidget(*button);
  EXPECT_EQ(button->GetValue(), 1);
  EXPECT_TRUE(button->GetState(WIDGET_STATE_SELECTED));
  tbtest::ClickWidget(*button);
  EXPECT_EQ(button->GetValue(), 0);
  EXPECT_EQ(root.events,
            (std::vector<std::string>{Ev("changed", "t"), Ev("click", "t"), Ev("changed", "t"), Ev("click", "t")}));
}

TEST_F(TBButtonTest, RadioGroupClearsTheOthersAndEachChangeIsReported) {
  TBButton* x = AddButton(&root, "x", 10, "g1", true);
  TBButton* y = AddButton(&root, "y", 60, "g1", true);
  TBButton* other = AddButton(&root, "o", 110, "g2", true);
  x->SetValue(1);
  other->SetValue(1);
  root.events.clear();

  y->SetValue(1);
  EXPECT_EQ(x->GetValue(), 0);
  EXPECT_EQ(y->GetValue(), 1);
  EXPECT_EQ(other->GetValue(), 1);  // another group
  EXPECT_EQ(root.events, (std::vector<std::string>{Ev("changed", "x"), Ev("changed", "y")}));

  // A click on the chosen radio button keeps it chosen.
  tbtest::ClickWidget(*y);
  EXPECT_EQ(y->GetValue(), 1);
}

TEST_F(TBButtonTest, RadioGroupsAreScopedByWindow) {
  auto* window_a = new TBWindow();
  auto* window_b = new TBWindow();
  root.AddChild(window_a);
  root.AddChild(window_b);
  window_a->SetRect(TBRect(0, 0, 200, 100));
  window_b->SetRect(TBRect(200, 0, 200, 100));
  TBButton* in_a = AddButton(window_a, "a", 10, "letters", true);
  TBButton* in_b = AddButton(window_b, "b", 10, "letters", true);
  TBButton* on_root = AddButton(&root, "r", 10, "letters", true);
  in_a->SetValue(1);
  in_b->SetValue(1);
  on_root->SetValue(1);
  EXPECT_EQ(in_a->GetValue(), 1);
  EXPECT_EQ(in_b->GetValue(), 1);
  EXPECT_EQ(on_root->GetValue(), 1);
}

TEST_F(TBButtonTest, InflatesTextToggleModeAndGroup) {
  ASSERT_TRUE(g_widgets_reader->LoadData(
      &root, "TBButton: id:a, text:\"Ok\", toggle-mode:1, group-id:g, skin:\"TBButton.flat\", is-focusable:0\n"));
  auto* button = root.GetWidgetByIDAndType<TBButton>(TBID("a"));
  ASSERT_NE(button, nullptr);
  EXPECT_STREQ(button->GetText().CStr(), "Ok");
  EXPECT_TRUE(button->GetToggleMode());
  EXPECT_EQ(uint32_t(button->GetGroupID()), uint32_t(TBID("g")));
  EXPECT_EQ(uint32_t(button->GetSkinBg()), uint32_t(TBID("TBButton.flat")));
  EXPECT_FALSE(button->GetIsFocusable());
}

TEST_F(TBButtonTest, PreferredSizeHoldsTheTextAndPaintsItCentred) {
  TBButton* button = AddButton(&root, "Hello", 10);
  const PreferredSize ps = button->GetPreferredSize();
  EXPECT_EQ(ps.pref_w, 5 * 7);  // recording font: 7 px per code point at 14 px
  EXPECT_EQ(ps.pref_h, 14);
  button->SetRect(TBRect(10, 10, 100, 30));
  env.RunFrame(root, 400, 300);
  const auto drawn = env.TextsContaining("Hello");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].x, 10 + (100 - 35) / 2);
  EXPECT_EQ(drawn[0].y, 10 + (30 - 14) / 2);
}

TEST_F(TBButtonTest, DisabledButtonTakesNoClick) {
  TBButton* button = AddButton(&root, "b", 10);
  button->SetState(WIDGET_STATE_DISABLED, true);
  tbtest::ClickWidget(*button);
  for (const auto& e : root.events) EXPECT_NE(e, Ev("click", "b"));
}

TEST_F(TBButtonTest, TextFieldDoubleClickIsAClickWithCountTwoOnTheField) {
  ASSERT_TRUE(g_widgets_reader->LoadData(
      &root, "TBTextField: text: '0.5', skin:Rect3x255, id:OEWreal0, group-id:ValueTableReal\n"));
  TBWidget* cell = root.GetWidgetByID(TBID("OEWreal0"));
  ASSERT_NE(cell, nullptr);
  cell->SetRect(TBRect(10, 10, 77, 20));
  struct Probe : TBWidgetListener {
    bool OnWidgetInvokeEvent(TBWidget* w, const TBWidgetEvent& ev) override {
      if (ev.type == EVENT_TYPE_CLICK) {
        target = w;
        count = ev.count;
      }
      return false;
    }
    TBWidget* target = nullptr;
    int count = 0;
  } probe;
  TBWidgetListener::AddGlobalListener(&probe);
  tbtest::ClickWidget(*cell, 2);
  TBWidgetListener::RemoveGlobalListener(&probe);
  EXPECT_EQ(probe.target, cell);
  EXPECT_EQ(probe.count, 2);
}

TEST_F(TBButtonTest, CheckBoxTogglesWithSelectedLook) {
  auto* box = new TBCheckBox();
  box->SetID(TBID("c"));
  root.AddChild(box);
  box->SetRect(TBRect(10, 10, 16, 16));
  EXPECT_EQ(uint32_t(box->GetSkinBg()), uint32_t(TBID("TBCheckBox")));
  tbtest::ClickWidget(*box);
  EXPECT_EQ(box->GetValue(), 1);
  EXPECT_TRUE(box->GetState(WIDGET_STATE_SELECTED));
  tbtest::ClickWidget(*box);
  EXPECT_EQ(box->GetValue(), 0);
  EXPECT_FALSE(box->GetState(WIDGET_STATE_SELECTED));
  EXPECT_EQ(root.events,
            (std::vector<std::string>{Ev("changed", "c"), Ev("click", "c"), Ev("changed", "c"), Ev("click", "c")}));
  box->SetValue(5);  // any non-zero value is checked
  EXPECT_EQ(box->GetValue(), 1);
}

TEST_F(TBButtonTest, ClickLabelClicksItsCheckBox) {
  ASSERT_TRUE(g_widgets_reader->LoadData(&root, "TBClickLabel: id:l, text:Name\n\tTBCheckBox: id:c\n"));
  auto* label = root.GetWidgetByIDAndType<TBClickLabel>(TBID("l"));
  auto* box = root.GetWidgetByIDAndType<TBCheckBox>(TBID("c"));
  ASSERT_TRUE(label && box);
  label->SetRect(TBRect(0, 0, 200, 20));
  label->ValidateLayout();
  EXPECT_STREQ(label->GetText().CStr(), "Name");
  int x = 5, y = 10;
  label->ConvertToRoot(x, y);
  root.InvokePointerDown(x, y, 1, TB_MODIFIER_NONE, false);
  root.InvokePointerUp(x, y, 1, TB_MODIFIER_NONE, false);
  EXPECT_EQ(box->GetValue(), 1);
}
