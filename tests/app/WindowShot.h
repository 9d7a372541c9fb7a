// Draws a tool window with the real skin, fonts and GL renderer into a PNG, for
// tests that open a window by name and leave its picture for a person to look at.
#pragma once
#include <functional>
#include <string>

#include "tb/tb_geometry.h"
#include "tb/tb_id.h"
#include "tb/tb_widget.h"

namespace apptest {

struct WindowShot {
  int dpi = 96;
  // When set, the window is first opened and closed at this density, so that
  // `dpi` finds the geometry it stored there.
  int first_dpi = 0;
  int width = 900, height = 700;
  // Makes the main-window stand-in that opens `window` by name.
  std::function<tb::TBWidget*()> make_frame;
  std::string window;                          // name given to the "OpenWindow" action
  tb::TBID id;                                 // the opened window's identifier
  std::string png;                             // where the picture goes
  std::function<void(tb::TBWidget*)> arrange;  // after opening, before the snapshot
  // What the picture must show inside the window's rectangle.
  std::function<void(const std::string& png, const tb::TBRect& window)> check;
};

// Skips when there is no GL context; fails the test when the window does not open.
void ShootWindow(const WindowShot& shot);

// Pixels inside `r` whose colour differs from the one near its top-left corner.
int PixelsDifferingFromCorner(const std::string& png, const tb::TBRect& r);
// Distinct colours inside `r`, sampled every second pixel.
size_t ColoursInside(const std::string& png, const tb::TBRect& r);

}  // namespace apptest
