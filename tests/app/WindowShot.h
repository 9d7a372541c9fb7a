// Draws a tool window with the real skin, fonts and GL renderer into a PNG, for
// tests that open a window by name; the picture is compared with its reference.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "support/ReferenceImage.h"
#include "app/shell/MainFrameApi.h"
#include "tb/tb_geometry.h"
#include "tb/tb_id.h"
#include "tb/tb_widget.h"

namespace apptest {

// A main-window stand-in that opens the tool windows from their table, as the main window does.
class ToolWindowFrame : public MainFrameApi {
 public:
  ToolWindowFrame() { SetID(tb::TBIDC("MainFrame")); }
  bool OpenWindow(tb::TBID id, bool) override;
  void SaveState() override {}
  void ImportAndOpen(const std::string&) override {}
  void SetQuitSave(std::function<bool()>) override {}
};

struct WindowShot {
  int dpi = 96;
  // When set, the window is first opened and closed at this density, so that
  // `dpi` finds the geometry it stored there.
  int first_dpi = 0;
  int width = 900, height = 700;
  // Makes the main-window stand-in that opens `window` by name.
  std::function<tb::TBWidget*()> make_frame = [] { return new ToolWindowFrame; };
  std::string window;  // name given to the "OpenWindow" action
  // When set, opens a window that is no tool window over the frame instead of the action.
  std::function<void(tb::TBWidget* frame)> open;
  tb::TBID id;  // the opened window's identifier
  // The picture's name: without ".png", its reference under tests/reference/. The
  // picture itself is drawn into a temporary folder.
  std::string png;
  std::function<void(tb::TBWidget*)> arrange;  // after opening, before the snapshot
  // Parts of the picture that show the machine or the build, left out of the comparison.
  std::function<std::vector<testsupport::Region>(tb::TBWidget* window)> ignored;
};

// Skips when there is no GL context; fails the test when the window does not open
// or its picture differs from the reference.
void ShootWindow(const WindowShot& shot);

}  // namespace apptest
