// Sizes the main window may take: every geometry that comes from outside (the stored
// "MainWindow", the size option, the scripted "size") is fitted here, so that no
// stored value can stop the program from starting or leave it unusable.
#pragma once
#include <string>
#include <vector>

#include "platform/AppBackend.h"

// A rectangle in window units.
struct WindowGeometry {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// Geometry of every display, in window units; empty when none can be asked.
std::vector<WindowGeometry> DisplayAreas();

// The largest width and height among `displays`; `fallback` when there are none.
DrawableSize LargestDisplay(const std::vector<WindowGeometry>& displays, DrawableSize fallback);

// The largest drawable the current GL context can render into: the smaller of its
// maximum viewport and maximum texture size (the operator views render off screen).
DrawableSize GLDrawableLimit();

// `wanted` (named `what` in the WARN) with its size no larger than `largest` and,
// when it lies off all `displays`, moved onto the first; an undefined or centred
// position stays as it is. Logs at WARN when anything changed.
WindowGeometry FitToDisplays(const WindowGeometry& wanted, const std::vector<WindowGeometry>& displays,
                             DrawableSize largest, const std::string& what);

// The main window's first geometry: the stored "MainWindow" when it holds four
// values with a width and height above 30 (fitted to `displays`, and stored back
// when that changed it), otherwise `desktop` less 5 at a position the system picks.
WindowGeometry ChooseMainWindowGeometry(DrawableSize desktop, const std::vector<WindowGeometry>& displays);
