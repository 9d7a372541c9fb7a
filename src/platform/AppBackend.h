// The application's view of the platform: requests it can make of the window
// and the start and end of text input. AppBackendSDL2 is the one implementation.
#pragma once
#include "tb/tb_geometry.h"

// Width and height of a drawable, in pixels.
struct DrawableSize {
  int width = 0;
  int height = 0;
};

class AppBackend {
 public:
  // What a backend that knows no display nor GL limit allows.
  static constexpr int kDefaultMaxDrawable = 4096;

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
  // The largest drawable the window can take and the GL can draw into.
  virtual DrawableSize MaxDrawableSize() const { return {kDefaultMaxDrawable, kDefaultMaxDrawable}; }

  // The request's name, "UNKNOWN" for any other value.
  static const char* AppEventName(APP_EVENT event);
};
