// The about window: what build this is, where it keeps its files, what the
// graphics and display offer, the keyboard and mouse help, and the licence
// notices. Everything is read once, when the window opens.
#pragma once
#include <string>

#include "app/windows/Window.h"

class InfoWindow : public Window {
 public:
  TBOBJECT_SUBCLASS(InfoWindow, Window);

  explicit InfoWindow(tb::TBWidget* target);
  ~InfoWindow() override;
};

// The text of the "info" field; needs the main window's GL context for the
// GL lines (without one they show zeros).
std::string InfoText();
