// Keys from the keyboard, sent as SDL events through the backend into the toolkit,
// while modal windows stand over the main window: closing one leaves the keyboard
// with the one left open, and no key or shortcut reaches the main window's commands.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/main/MainFrameWithDevices.h"
#include "foundation/debugx.h"
#include "render/DropMapRuRU.h"
#include "support/FileText.h"
#include "tb/tb_widgets_reader.h"
#include "tb/tb_window.h"

namespace {

constexpr char kImportedProgram[] = "1 ze\n  p1\n  d1\nexit\n";

class ModalKeyboardTest : public apptest::MainFrameWithDevices {
 protected:
  ModalKeyboardTest() {
    g_sim.setSequence(g_library.GetSequence("Standard/1Spin-SpinEcho"), true);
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
  static std::string Field(tb::TBWidget* prompt) {
    return prompt->GetWidgetByID(tb::TBID("GetNameWindow.edit"))->GetText().CStr();
  }
  static int Layout() { return g_prefs.GetInt("Current Layout", 0, false); }
  static bool Imported(const std::string& name) {
    return g_library.GetObjectType("User/" + name) != ObjectLibraryThing::OBJ_NONE;
  }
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

// A message closed by a key leaves no widget focused until the next frame puts
// the focus back; keys and the close button that come before that frame, in the
// same batch of events, still reach the main window: a layout key acts, and a
// quit asks about what it would lose instead of ending the program unasked.
TEST_F(ModalKeyboardTest, WhatComesRightAfterAMessageClosesReachesTheMainWindow) {
  struct Case {
    const char* name;
    std::function<void()> input;
    bool quits;
  };
  const Case cases[] = {
      {"layout key", [this] { PressKey("4"); }, false},
      {"quit shortcut", [this] { PressKey("Q", true); }, true},
      {"close button", [this] { PressWindowCloseButton(); }, true},
  };
  int failed_saves = 0;
  frame->SetQuitSave([&failed_saves] {
    ++failed_saves;
    return false;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_prefs.SetValue("Current Layout", int(DropMapRuRU::LAYOUT_3TRIANGLE), false);
    const int saves_before = failed_saves;
    QVLOG(MSG, "Something to read\n");
    Step();
    ASSERT_NE(app.GetRoot()->GetWidgetByID(tb::TBID("error-win")), nullptr);
    PressKey("Return");  // closes the message; no frame in between
    c.input();
    Step();
    EXPECT_EQ(app.GetRoot()->GetWidgetByID(tb::TBID("error-win")), nullptr);
    if (!c.quits) {
      EXPECT_EQ(Layout(), int(DropMapRuRU::LAYOUT_3CHAIN));
    } else {
      EXPECT_EQ(failed_saves, saves_before + 1) << "the quit tried to save";
      EXPECT_NE(app.GetRoot()->GetWidgetByID(tb::TBID("confirm-quit-unsaved")), nullptr) << "and asked";
    }
    CloseModalWindows();
  }
}

}  // namespace
