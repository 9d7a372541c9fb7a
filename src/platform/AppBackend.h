// The application's view of the platform: requests it can make of the window
// and the start and end of text input. AppBackendSDL2 is the one implementation.
#pragma once
#include "tb/tb_geometry.h"

class AppBackend {
 public:
  enum APP_EVENT {
    EVENT_PAINT_REQUEST = 0,
    EVENT_QUIT_REQUEST = 1,
    EVENT_RESIZE_REQUEST = 2,
    EVENT_SHOW_WINDOW = 3,
    EVENT_HIDE_WINDOW = 4,
    EVENT_TITLE_CHANGED = 5,
  };

  virtual ~AppBackend() {}
  virtual void OnAppEvent(APP_EVENT event) = 0;
  // A text field at `rect` (toolkit coordinates) has taken the keyboard focus.
  virtual void StartTextInput(const tb::TBRect& rect) = 0;
  virtual void StopTextInput() = 0;

  // The request's name, "UNKNOWN" for any other value.
  static const char* AppEventName(APP_EVENT event);
};
