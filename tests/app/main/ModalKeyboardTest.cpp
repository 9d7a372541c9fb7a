// Keys from the keyboard, sent as SDL events through the backend into the toolkit,
// while modal windows stand over the main window: closing one leaves the keyboard
// with the one left open, and no key or shortcut reaches the main window's commands.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/main/MainFrame.h"
#include "app/main/MainFrameTestSupport.h"
#include "library/ObjectLibrary.h"
#include "platform/Registration.h"
#include "render/DropMapRuRU.h"
#include "support/FileText.h"
#include "support/SdlInput.h"
#include "tb/tb_widgets_reader.h"
#include "tb/tb_window.h"
#include "testing/tb_test_support.h"

namespace {

constexpr char kImportedProgram[] = "1 ze\n  p1\n  d1\nexit\n";

// The frame panels' operator views as focusable stand-ins that draw nothing (the
// real ones need GL): in the program the main window keeps the focus on one.
class FocusableViewStandIns : public tb::TBWidgetFactory {
 public:
  FocusableViewStandIns() : tb::TBWidgetFactory("OperatorWidget", tb::TBValue::TYPE_NULL) {}
  tb::TBWidget* Create(tb::INFLATE_INFO*) override {
    auto* view = new tb::TBWidget;
    view->SetIsFocusable(true);
    return view;
  }
};

// The devices come first: they go after the application and the toolkit.
class ModalKeyboardTest : public testsupport::SdlInput, public apptest::AppTest {
 protected:
  FocusableViewStandIns view_stand_ins;  // before the main window
  ModalKeyboardTest() {
    tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    RegisterProgramKinds();
    apptest::AddOwnerOnce(std::string(QV_SOURCE_DIR) + "/x/resources/sequences.json", "Standard", false);
    testsupport::WriteAll(dir / "user-sequences.json", "[]");
    apptest::AddOwnerOnce(dir / "user-sequences.json", "User", true);
    for (const auto& list :
         {g_library.GetOwnerProjects("User"), g_library.GetOwnerSequences("User"), g_library.GetOwnerPulses("User")})
      for (const std::string& name : list) g_library.DeleteObject(name);
    Attach(1280, 800);
    AttachApplication(app);
    frame = new MainFrame;
    app.GetRoot()->AddChild(frame);
    frame->SetRect(tb::TBRect(0, 0, 1280, 800));
    g_sim.setSequence(g_library.GetSequence("Standard/1Spin-SpinEcho"), true);
    Step();
  }
  ~ModalKeyboardTest() override {
    delete frame;
    DetachApplication();
  }

  void Press(const char* key, bool control = false) {
    PressKey(key, control);
    Step();
  }
  void Click(const tb::TBWidget& widget) {
    int x = 0, y = 0;
    tbtest::CenterInRoot(widget, x, y);
    ClickAt(x, y);
    Step();
  }
  // Files dropped together, each offered in a name prompt of its own.
  std::vector<tb::TBWidget*> DropPrograms(const std::vector<std::string>& names) {
    tb::TBWidgetEventFileDrop drop;
    for (const std::string& name : names) {
      testsupport::WriteAll(dir / name, kImportedProgram);
      drop.files.push_back(dir / name);
    }
    frame->InvokeEvent(drop);
    Step();
    return Prompts();
  }
  std::vector<tb::TBWidget*> Prompts() {
    std::vector<tb::TBWidget*> found;
    for (tb::TBWidget* child = app.GetRoot()->GetFirstChild(); child; child = child->GetNext())
      if (child->GetID() == tb::TBID("Import Object Name") && !child->GetIsDying()) found.push_back(child);
    return found;
  }
  // Closes what a case left standing, so that the next starts from the main window alone.
  void CloseModalWindows() {
    std::vector<tb::TBWidgetSafePointer> windows;
    for (tb::TBWidget* child = app.GetRoot()->GetFirstChild(); child; child = child->GetNext())
      if (child->IsOfType<tb::TBWindow>()) windows.emplace_back(child);
    for (const tb::TBWidgetSafePointer& window : windows)
      if (window.Get()) window.Get()->Die();
    Step();
  }
  static std::string Field(tb::TBWidget* prompt) {
    return prompt->GetWidgetByID(tb::TBID("GetNameWindow.edit"))->GetText().CStr();
  }
  static int Layout() { return g_prefs.GetInt("Current Layout", 0, false); }
  static bool Imported(const std::string& name) {
    return g_library.GetObjectType("User/" + name) != ObjectLibraryThing::OBJ_NONE;
  }

  MainFrame* frame = nullptr;

 private:
  apptest::SimulationKeeper keeper_;
};

// Two files dropped at once stand as two prompts. Whatever closes the top one, a
// "4" typed next lands in the field of the one left and the layout stays; Enter
// then imports under the name typed.
TEST_F(ModalKeyboardTest, AfterTheTopPromptClosesTheOneLeftTakesTheKeys) {
  struct Case {
    const char* name;
    std::function<void(tb::TBWidget& top)> close;
    bool imports_top;
  };
  const auto click = [this](const char* button) {
    return [this, button](tb::TBWidget& top) { Click(*top.GetWidgetByID(tb::TBID(button))); };
  };
  const Case cases[] = {
      {"Escape", [this](tb::TBWidget&) { Press("Escape"); }, false},
      {"Enter", [this](tb::TBWidget&) { Press("Return"); }, true},
      {"close button", [this](tb::TBWidget& top) { Click(*tb::TBSafeCast<tb::TBWindow>(&top)->GetCloseButton()); },
       false},
      {"Cancel", click("GetNameWindow.cancel"), false},
      {"Ok", click("GetNameWindow.ok"), true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_prefs.SetValue("Current Layout", int(DropMapRuRU::LAYOUT_3TRIANGLE), false);
    const std::string below = "below" + std::to_string(n), top = "top" + std::to_string(n);
    ++n;
    const std::vector<tb::TBWidget*> prompts = DropPrograms({below, top});
    ASSERT_EQ(prompts.size(), 2u);
    ASSERT_TRUE(prompts[1]->IsAncestorOf(tb::TBWidget::focused_widget));

    c.close(*prompts[1]);
    ASSERT_EQ(Prompts(), std::vector<tb::TBWidget*>{prompts[0]});
    EXPECT_EQ(Imported(top), c.imports_top);
    Press("4");
    EXPECT_EQ(Field(prompts[0]), "4" + below);
    EXPECT_EQ(Layout(), int(DropMapRuRU::LAYOUT_3TRIANGLE));
    Press("Return");
    EXPECT_TRUE(Prompts().empty());
    EXPECT_TRUE(Imported("4" + below));
    CloseModalWindows();
  }
}

// Three files: each prompt closed in turn leaves the keys with the next.
TEST_F(ModalKeyboardTest, ThreePromptsClosedOneByOneEachLeaveTheKeysToTheNext) {
  const int layout = Layout();
  const std::vector<tb::TBWidget*> prompts = DropPrograms({"first", "second", "third"});
  ASSERT_EQ(prompts.size(), 3u);
  Press("Escape");
  ASSERT_EQ(Prompts().size(), 2u);
  Press("4");
  EXPECT_EQ(Field(prompts[1]), "4second");
  Press("Return");
  ASSERT_EQ(Prompts(), std::vector<tb::TBWidget*>{prompts[0]});
  Press("4");
  EXPECT_EQ(Field(prompts[0]), "4first");
  Press("Return");
  EXPECT_TRUE(Prompts().empty());
  EXPECT_EQ(Layout(), layout);
  EXPECT_FALSE(Imported("third"));
  EXPECT_TRUE(Imported("4second"));
  EXPECT_TRUE(Imported("4first"));
}

// With a modal window standing and the focus on the main window itself, neither
// a key nor the save shortcut acts; once the last modal window is gone they do.
TEST_F(ModalKeyboardTest, BehindAModalWindowTheMainWindowsKeysDoNothingEvenWithTheFocus) {
  struct Case {
    const char* name;
    std::function<tb::TBWidget*()> open;
  };
  const Case cases[] = {
      {"name prompt",
       [this]() -> tb::TBWidget* {
         const std::vector<tb::TBWidget*> prompts = DropPrograms({"behind"});
         return prompts.empty() ? nullptr : prompts.front();
       }},
      {"\"Not saved\" question",
       [this] {
         frame->AskAfterFailedSave();
         return app.GetRoot()->GetWidgetByID(tb::TBID("confirm-quit-unsaved"));
       }},
  };
  frame->SetIsFocusable(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_prefs.SetValue("Current Layout", int(DropMapRuRU::LAYOUT_3TRIANGLE), false);
    const bool repeat = frame->GetRepeat();
    tb::TBWidget* modal = c.open();
    ASSERT_NE(modal, nullptr);
    ASSERT_TRUE(frame->SetFocus(tb::WIDGET_FOCUS_REASON_POINTER));

    Press("4");
    Press("R");
    Press("S", true);  // a shipped sequence saved would ask for a name
    EXPECT_EQ(Layout(), int(DropMapRuRU::LAYOUT_3TRIANGLE)) << "\"4\"";
    EXPECT_EQ(frame->GetRepeat(), repeat) << "\"r\"";
    EXPECT_EQ(app.GetRoot()->GetWidgetByID(tb::TBID("get-saveas-name")), nullptr) << "save";
    CloseModalWindows();

    ASSERT_TRUE(frame->SetFocus(tb::WIDGET_FOCUS_REASON_POINTER));
    Press("4");
    EXPECT_EQ(Layout(), int(DropMapRuRU::LAYOUT_3CHAIN)) << "no modal window left";
  }
}

}  // namespace
