// The main window in one process with a keyboard and a mouse: keys and clicks go
// in as SDL events through the program's backend, as they do in the program. The
// "Standard" library and an empty writeable "User" library are loaded.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/main/MainFrame.h"
#include "app/main/MainFrameTestSupport.h"
#include "library/ObjectLibrary.h"
#include "platform/Registration.h"
#include "support/FileText.h"
#include "support/SdlInput.h"
#include "tb/tb_window.h"
#include "testing/tb_test_support.h"

namespace apptest {

// The devices come first: they go after the application and the toolkit.
class MainFrameWithDevices : public testsupport::SdlInput, public AppTest {
 protected:
  FocusableViewStandIns view_stand_ins;  // before the main window
  MainFrameWithDevices() {
    tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    RegisterProgramKinds();
    AddOwnerOnce(std::string(QV_SOURCE_DIR) + "/x/resources/sequences.json", "Standard", false);
    testsupport::WriteAll(dir / "user-sequences.json", "[]");
    AddOwnerOnce(dir / "user-sequences.json", "User", true);
    for (const auto& list :
         {g_library.GetOwnerProjects("User"), g_library.GetOwnerSequences("User"), g_library.GetOwnerPulses("User")})
      for (const std::string& name : list) g_library.DeleteObject(name);
    Attach(1280, 800);
    AttachApplication(app);
    frame = new MainFrame;
    app.GetRoot()->AddChild(frame);
    frame->SetRect(tb::TBRect(0, 0, 1280, 800));
  }
  ~MainFrameWithDevices() override {
    delete frame;
    DetachApplication();
  }

  // One key, then a frame.
  void Press(const char* key, bool control = false, bool shift = false) {
    PressKey(key, control, shift);
    Step();
  }
  // A click at the widget's centre, then a frame.
  void Click(const tb::TBWidget& widget) {
    int x = 0, y = 0;
    tbtest::CenterInRoot(widget, x, y);
    ClickAt(x, y);
    Step();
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

  MainFrame* frame = nullptr;

 private:
  SimulationKeeper keeper_;
};

}  // namespace apptest
