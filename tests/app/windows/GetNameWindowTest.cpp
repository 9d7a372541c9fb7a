#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/windows/GetNameWindow.h"
#include "tb/tb_button.h"
#include "tb/tb_editfield.h"
#include "testing/tb_test_support.h"

namespace {

// Follows the owner protocol: reads the entry on Ok and closes on Ok or Cancel,
// unless told to ignore the clicks.
class Owner : public tb::TBWidget {
 public:
  bool OnEvent(const tb::TBWidgetEvent& ev) override {
    if (ev.IsKeyEvent() || ev.type == tb::EVENT_TYPE_SHORTCUT) {
      ++keys;
      return true;
    }
    if (ev.type != tb::EVENT_TYPE_CLICK || !ev.target || !ev.target->IsOfType<GetNameWindow>()) return false;
    clicks.push_back(uint32_t(ev.ref_id));
    if (ignore) return true;
    if (ev.ref_id == tb::TBID("GetNameWindow.ok"))
      accepted = ev.target->GetWidgetByID(tb::TBID("GetNameWindow.edit"))->GetText().CStr();
    ev.target->Die();
    return true;
  }
  std::vector<uint32_t> clicks;
  std::string accepted;
  bool ignore = false;
  int keys = 0;
};

class GetNameWindowTest : public apptest::AppTest {
 protected:
  GetNameWindowTest() {
    Attach(800, 600);
    app.GetRoot()->AddChild(owner);
    owner->SetRect(tb::TBRect(0, 0, 800, 600));
  }
  void Click(GetNameWindow* prompt, const char* button_id) {
    auto* button = prompt->GetWidgetByIDAndType<tb::TBButton>(tb::TBID(button_id));
    ASSERT_NE(button, nullptr) << button_id;
    tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
    button->InvokeEvent(click);
  }
  static bool Gone(const tb::TBWidgetSafePointer& p) { return !p.Get() || p.Get()->GetIsDying(); }
  Owner* owner = new Owner;
};

}  // namespace

TEST_F(GetNameWindowTest, ShowsThePromptCentredWithTheEntryFocused) {
  auto* fallback = new GetNameWindow(owner, nullptr);
  EXPECT_STREQ(fallback->GetWidgetByID(tb::TBID("prompt"))->GetText().CStr(), "Save Sequence As:");
  fallback->Die();
  auto* prompt = new GetNameWindow(owner, "Import Object Name");
  EXPECT_STREQ(prompt->GetWidgetByID(tb::TBID("prompt"))->GetText().CStr(), "Import Object Name");
  EXPECT_EQ(prompt->GetParent(), app.GetRoot());
  const tb::TBRect r = prompt->GetRect();
  EXPECT_EQ(r.x, (800 - r.w) / 2);
  EXPECT_EQ(r.y, (600 - r.h) / 2);
  EXPECT_EQ(tb::TBWidget::focused_widget, prompt->GetWidgetByID(tb::TBID("GetNameWindow.edit")));
}

TEST_F(GetNameWindowTest, OkHandsTheNameToTheOwnerWhichCloses) {
  tb::TBWidgetSafePointer prompt(new GetNameWindow(owner, "New Workspace Name"));
  auto* window = static_cast<GetNameWindow*>(prompt.Get());
  window->GetWidgetByID(tb::TBID("GetNameWindow.edit"))->SetText("Lab 3");
  Click(window, "GetNameWindow.ok");
  EXPECT_EQ(owner->clicks, std::vector<uint32_t>{uint32_t(tb::TBID("GetNameWindow.ok"))});
  EXPECT_EQ(owner->accepted, "Lab 3");
  EXPECT_TRUE(Gone(prompt));
}

TEST_F(GetNameWindowTest, CancelClosesWithoutAName) {
  tb::TBWidgetSafePointer prompt(new GetNameWindow(owner, nullptr));
  Click(static_cast<GetNameWindow*>(prompt.Get()), "GetNameWindow.cancel");
  EXPECT_EQ(owner->clicks, std::vector<uint32_t>{uint32_t(tb::TBID("GetNameWindow.cancel"))});
  EXPECT_EQ(owner->accepted, "");
  EXPECT_TRUE(Gone(prompt));
}

TEST_F(GetNameWindowTest, ThePromptNeverClosesItselfOnItsButtons) {
  owner->ignore = true;
  tb::TBWidgetSafePointer prompt(new GetNameWindow(owner, nullptr));
  Click(static_cast<GetNameWindow*>(prompt.Get()), "GetNameWindow.ok");
  EXPECT_FALSE(Gone(prompt));
}

TEST_F(GetNameWindowTest, EscClosesWithoutTellingTheOwnerAndShortcutsStop) {
  tb::TBWidgetSafePointer prompt(new GetNameWindow(owner, nullptr));
  tb::TBWidgetEvent close(tb::EVENT_TYPE_SHORTCUT);
  close.ref_id = tb::TBID("close");
  EXPECT_TRUE(prompt.Get()->InvokeEvent(close));
  EXPECT_FALSE(Gone(prompt));

  tb::TBWidgetEvent esc(tb::EVENT_TYPE_KEY_DOWN);
  esc.special_key = tb::TB_KEY_ESC;
  prompt.Get()->InvokeEvent(esc);
  EXPECT_TRUE(Gone(prompt));
  EXPECT_TRUE(owner->clicks.empty());
  for (tb::TBWidget* w = app.GetRoot()->GetFirstChild(); w; w = w->GetNext())
    EXPECT_TRUE(!w->IsOfType<tb::TBDimmer>() || w->GetIsDying());
}

TEST_F(GetNameWindowTest, EnterInTheEntryPressesOkAndEscCancels) {
  tb::TBWidget& root = *app.GetRoot();
  tb::TBWidgetSafePointer prompt(new GetNameWindow(owner, "New Workspace Name"));
  tbtest::TypeText(root, "Lab");
  tbtest::PressKey(root, 0, tb::TB_KEY_ENTER);
  EXPECT_EQ(owner->clicks, std::vector<uint32_t>{uint32_t(tb::TBID("GetNameWindow.ok"))});
  EXPECT_EQ(owner->accepted, "Lab");
  EXPECT_TRUE(Gone(prompt));

  owner->clicks.clear();
  tb::TBWidgetSafePointer second(new GetNameWindow(owner, nullptr));
  tbtest::PressKey(root, 0, tb::TB_KEY_ESC);
  EXPECT_TRUE(Gone(second));
  EXPECT_TRUE(owner->clicks.empty());
}

TEST_F(GetNameWindowTest, KeysTheEntryLeavesNeverReachTheOwner) {
  tb::TBWidget& root = *app.GetRoot();
  tb::TBWidgetSafePointer prompt(new GetNameWindow(owner, nullptr));
  for (const tb::SPECIAL_KEY key : {tb::TB_KEY_UP, tb::TB_KEY_PAGE_DOWN, tb::TB_KEY_F1}) tbtest::PressKey(root, 0, key);
  tbtest::PressKey(root, 'm', tb::TB_KEY_UNDEFINED, tb::TB_CTRL);
  EXPECT_EQ(owner->keys, 0);
  EXPECT_FALSE(Gone(prompt));
}

// Clicks where the pointer is, so that the toolkit finds the widget under it: on
// the prompt's blank area (around its content, below the buttons) nothing
// happens, and Ok then hands the text on.
TEST_F(GetNameWindowTest, AClickOnTheBlankAreaLeavesThePromptOpen) {
  struct Spot {
    const char* where;
    int dx, dy;  // from the bottom centre of Ok
  };
  const Spot spots[] = {{"below Ok", 0, 28}, {"right of Ok", 30, -3}, {"below Cancel", -40, 28}};
  tb::TBWidget& root = *app.GetRoot();
  tb::TBWidgetSafePointer prompt(new GetNameWindow(owner, "New Workspace Name"));
  tb::TBWidget* edit = prompt.Get()->GetWidgetByID(tb::TBID("GetNameWindow.edit"));
  tb::TBWidget* ok = prompt.Get()->GetWidgetByID(tb::TBID("GetNameWindow.ok"));
  edit->SetText("Lab 3");
  for (const Spot& spot : spots) {
    SCOPED_TRACE(spot.where);
    int x = ok->GetRect().w / 2 + spot.dx, y = ok->GetRect().h + spot.dy;
    ok->ConvertToRoot(x, y);
    tb::TBWidget* hit = root.GetWidgetAt(x, y);
    ASSERT_TRUE(hit && prompt.Get()->IsAncestorOf(hit) && !hit->IsOfType<tb::TBButton>() &&
                !hit->IsOfType<tb::TBEditField>())
        << "not on the blank area";
    root.InvokePointerMove(x, y, tb::TB_MODIFIER_NONE, false);
    root.InvokePointerDown(x, y, 1, tb::TB_MODIFIER_NONE, false);
    root.InvokePointerUp(x, y, 1, tb::TB_MODIFIER_NONE, false);
    ASSERT_FALSE(Gone(prompt));
    EXPECT_STREQ(edit->GetText().CStr(), "Lab 3");
  }
  EXPECT_TRUE(owner->clicks.empty());
  tbtest::ClickWidget(*ok);
  EXPECT_EQ(owner->clicks, std::vector<uint32_t>{uint32_t(tb::TBID("GetNameWindow.ok"))});
  EXPECT_EQ(owner->accepted, "Lab 3");
  EXPECT_TRUE(Gone(prompt));
}
