// The in-window dialog answered as a user would: typing, the mouse on its
// buttons, Enter and Esc, through the root as the backend injects input.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "dialogs/dialogs.h"
#include "dialogs/dlg_inwindow.h"
#include "tb/tb_button.h"
#include "tb/tb_editfield.h"
#include "tb/tb_popup_window.h"
#include "tb/tb_window.h"
#include "testing/tb_test_support.h"

namespace {

// A host whose event pump runs one scripted step of user input per call and
// reports the program quitting when the script is done.
class InWindowDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("QV_DIALOGS_SCRIPT");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    root_.SetRect(tb::TBRect(0, 0, 800, 600));
    dialogs::SetInWindowHost({&root_, [this] {
                                if (steps_.empty()) return false;
                                env_.RunFrame(root_, 800, 600);
                                auto step = std::move(steps_.front());
                                steps_.pop_front();
                                step();
                                return true;
                              }});
  }
  void TearDown() override { dialogs::ClearInWindowHost(); }

  tb::TBWidget* Dialog() { return root_.GetWidgetByID(tb::TBID("dialogs.inwindow")); }
  tb::TBWidget* Button(const char* id) {
    tb::TBWidget* dialog = Dialog();
    return dialog ? dialog->GetWidgetByID(tb::TBID(id)) : nullptr;
  }
  void Click(const char* id) {
    tb::TBWidget* button = Button(id);
    ASSERT_NE(button, nullptr) << id;
    tbtest::ClickWidget(*button);
  }
  void Type(const std::string& text) { tbtest::TypeText(root_, text); }
  void Key(tb::SPECIAL_KEY key) { tbtest::PressKey(root_, 0, key); }
  bool Open() { return Dialog() != nullptr; }

  tbtest::ToolkitEnvironment env_;
  tb::TBWidget root_;
  std::deque<std::function<void()>> steps_;
};

TEST_F(InWindowDialog, TypedTextIsAnsweredWithAClickOnOk) {
  steps_ = {[this] {
              auto* edit = Dialog()->GetWidgetByID(tb::TBID("dialogs.inwindow.edit"));
              ASSERT_NE(edit, nullptr);
              EXPECT_TRUE(edit->GetIsFocused()) << "typing goes to the text at once";
              EXPECT_EQ(std::string(edit->GetText().CStr()), "v");
            },
            [this] { Type("2\xC3\xA9x"); },  // é is one character: one Backspace takes it with the x
            [this] {
              Key(tb::TB_KEY_BACKSPACE);
              Key(tb::TB_KEY_BACKSPACE);
            },
            [this] { Click("TBMessageWindow.ok"); }};
  EXPECT_EQ(dialogs::ActiveBackend(), dialogs::Backend::InWindow);
  EXPECT_EQ(dialogs::Input("Name", "Workspace name", "v"), "v2");
  EXPECT_FALSE(Open()) << "the dialog is gone afterwards";
  EXPECT_EQ(root_.GetFirstChild(), nullptr) << "and its dimmer too";
}

TEST_F(InWindowDialog, EnterAcceptsEscCancels) {
  steps_ = {[this] { Type("/tmp/x.qvw"); }, [this] { Key(tb::TB_KEY_ENTER); }};
  EXPECT_EQ(dialogs::SaveFile("Export Workspace", ""), "/tmp/x.qvw");
  steps_ = {[this] { Type("abc"); }, [this] { Key(tb::TB_KEY_ESC); }};
  EXPECT_EQ(dialogs::Input("Name", "Workspace name", ""), std::nullopt);
  steps_ = {[this] { Click("TBMessageWindow.cancel"); }};
  EXPECT_EQ(dialogs::OpenFile("Open", "/tmp/a"), std::nullopt);
}

TEST_F(InWindowDialog, AQuestionHasYesAndNoButtons) {
  steps_ = {[this] {
    EXPECT_EQ(Dialog()->GetWidgetByID(tb::TBID("dialogs.inwindow.edit")), nullptr);
    EXPECT_EQ(Button("TBMessageWindow.ok"), nullptr);
    Click("TBMessageWindow.no");
  }};
  EXPECT_FALSE(dialogs::Message("Replace", "Replace it?", dialogs::Icon::Question, dialogs::Buttons::YesNo));
  steps_ = {[this] { Click("TBMessageWindow.yes"); }};
  EXPECT_TRUE(dialogs::Message("Replace", "Replace it?", dialogs::Icon::Question, dialogs::Buttons::YesNo));
  steps_ = {[this] { Key(tb::TB_KEY_ENTER); }};
  EXPECT_TRUE(dialogs::Message("Replace", "Replace it?", dialogs::Icon::Question, dialogs::Buttons::YesNo))
      << "the first button has the focus";
  steps_ = {[this] { Key(tb::TB_KEY_ESC); }};
  EXPECT_FALSE(dialogs::Message("Replace", "Replace it?", dialogs::Icon::Question, dialogs::Buttons::YesNo));
}

// The program behind the dialog gets neither the mouse nor the keys.
TEST_F(InWindowDialog, ItIsModal) {
  struct Behind : tb::TBWidget {
    int pointer_downs = 0;
    int keys = 0;
    bool OnEvent(const tb::TBWidgetEvent& ev) override {
      pointer_downs += ev.type == tb::EVENT_TYPE_POINTER_DOWN;
      keys += ev.type == tb::EVENT_TYPE_KEY_DOWN;
      return tb::TBWidget::OnEvent(ev);
    }
  };
  auto* behind = new Behind();
  behind->SetRect(tb::TBRect(0, 0, 800, 600));
  root_.AddChild(behind);
  steps_ = {[this] {
              root_.InvokePointerDown(5, 5, 1, tb::TB_MODIFIER_NONE, false);
              root_.InvokePointerUp(5, 5, 1, tb::TB_MODIFIER_NONE, false);
              Type("q");
            },
            [this] { Click("TBMessageWindow.ok"); }};
  EXPECT_TRUE(dialogs::Message("Note", "Done.", dialogs::Icon::Info, dialogs::Buttons::Ok));
  EXPECT_EQ(behind->pointer_downs, 0);
  EXPECT_EQ(behind->keys, 0);
}

// Asked for from a menu choice: the press that chose still holds the pointer and
// the menu is still open. The field takes the click and the keys, one click on OK
// answers, and the menu is not drawn behind the dialog.
TEST_F(InWindowDialog, AskedFromAMenuChoiceItTakesTheFirstClickAndTheKeys) {
  struct Behind : tb::TBWidget {
    int keys = 0;
    bool OnEvent(const tb::TBWidgetEvent& ev) override {
      keys += ev.type == tb::EVENT_TYPE_KEY_DOWN;
      return tb::TBWidget::OnEvent(ev);
    }
  };
  auto* behind = new Behind();
  behind->SetIsFocusable(true);
  behind->SetRect(tb::TBRect(0, 0, 800, 600));
  root_.AddChild(behind);
  auto* menu = new tb::TBPopupWindow(behind);
  ASSERT_TRUE(menu->Show(tb::TBPopupAlignment(tb::TBPoint(10, 10))));
  tb::TBWidgetSafePointer menu_alive(menu);
  behind->SetCapture();
  steps_ = {[&] {
              ASSERT_NE(menu_alive.Get(), nullptr) << "the menu is its own choice's to close";
              EXPECT_FALSE(menu->GetVisibilityCombined()) << "nor drawn behind the dialog";
              tb::TBWidget* edit = Dialog()->GetWidgetByID(tb::TBID("dialogs.inwindow.edit"));
              ASSERT_NE(edit, nullptr);
              tbtest::ClickWidget(*edit);
              EXPECT_TRUE(edit->GetIsFocused());
              Type("rl");
            },
            [this] { Click("TBMessageWindow.ok"); }};
  EXPECT_EQ(dialogs::Input("Name", "Workspace name", "v"), "vrl");
  EXPECT_EQ(behind->keys, 0);
  EXPECT_EQ(menu_alive.Get(), nullptr) << "a press outside the menu closed it";
  EXPECT_EQ(root_.GetLastChild(), behind) << "the dialog and its dimmer are gone";
}

TEST_F(InWindowDialog, AQuittingProgramCancels) {
  steps_ = {[this] { Type("x"); }};
  EXPECT_EQ(dialogs::OpenFile("Open", ""), std::nullopt);
  EXPECT_EQ(root_.GetFirstChild(), nullptr);
}

}  // namespace
