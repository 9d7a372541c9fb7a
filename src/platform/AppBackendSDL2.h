// The SDL2 backend: the one window with its OpenGL 3.2 core context and the
// toolkit renderer; turns SDL events into toolkit input and application requests
// into window operations. Owns the attached application.
#pragma once
#include <SDL.h>

#include <map>
#include <optional>

#include "platform/AppBackend.h"
#include "platform/DisplayLoss.h"
#include "platform/QuitSignals.h"
#include "tb/tb_widget_event.h"

class Application;
namespace tb {
class TBRenderer;
}

// SDL user-event codes the backend posts and handles.
enum BackendUserEvent : int {
  USER_EVENT_FRAME = 0,
  USER_EVENT_QUIT_WAKE = 1,
  USER_EVENT_TOOLKIT_TIMER = 3,
  // Posted by the life-cycle filter so the background save runs on the main thread.
  USER_EVENT_SAVE_STATE = 4,
};

class AppBackendSDL2 : public AppBackend {
 public:
  AppBackendSDL2() = default;
  ~AppBackendSDL2() override;
  AppBackendSDL2(const AppBackendSDL2&) = delete;
  AppBackendSDL2& operator=(const AppBackendSDL2&) = delete;

  // SDL, window, context, toolkit and application; false (logged) when SDL, the
  // window or the context cannot be made. Audio that cannot start leaves the
  // program silent, not failed.
  bool Init(Application* app, bool audio);
  // A DPI asked for on the command line: on a first start it stands, where the
  // platform's DPI would otherwise replace "DPI" ("DefaultDPI" still takes the platform's).
  void KeepRequestedDpi(int dpi) { _requested_dpi = dpi; }

  int GetWidth() const;
  int GetHeight() const;

  // Requests of the application.
  void OnAppEvent(APP_EVENT event) override;
  void StartTextInput(const tb::TBRect& rect) override;
  void StopTextInput() override;
  DrawableSize MaxDrawableSize() const override { return _max_drawable; }
  // Posts one SDL user event; SDL_PushEvent's result.
  int QueueUserEvent(int code, void* data1, void* data2);

  // Lets the application save, then detaches and deletes it; false when some of
  // its state could not be written. The destructor does it when nobody did.
  bool DetachApplication();

  // One event of the main loop; false for kinds the backend does not handle.
  bool HandleSDLEvent(SDL_Event& event);
  bool InvokeKey(unsigned key, tb::SPECIAL_KEY special, tb::MODIFIER_KEYS mods, bool down);
  // The widget with the keyboard, once the application has put it back where none has.
  tb::TBWidget* FocusedWidget();
  bool InvokeShortcut(unsigned key, tb::SPECIAL_KEY special, tb::MODIFIER_KEYS mods, bool down);
  void fix_xy(int& x, int& y) const;

  // The life-cycle filter's decision: 0 drops the event, 1 queues it.
  int HandleAppEvents(const SDL_Event* event);

  bool _quit = false;

 protected:
  // The parts of Init, also used by tests that make the window themselves.
  bool CreateWindowAndContext(const char* title);
  // Init's moment from which a quit signal ends the program: a test's signal goes here.
  virtual void OnQuitSignalsTaken() {}
  void HandleUserEvent(const SDL_Event& event);
  void FrameStep();
  void ProcessToolkitMessages();
  bool HandleWindowEvent(const SDL_WindowEvent& event);
  void HandleKey(const SDL_KeyboardEvent& event);
  void HandleText(const SDL_TextInputEvent& event);
  void HandleMouseButton(const SDL_MouseButtonEvent& event);
  void HandleWheel(SDL_MouseWheelEvent& event);
  void HandleFinger(const SDL_TouchFingerEvent& event);
  void HandleGesture(const SDL_MultiGestureEvent& event);
  void HandleFileDrop(SDL_DropEvent& event);
  void SaveGeometry(int x, int y, int w, int h);
  void RequestQuitFromWindow();
  void SetPixelScale(int window_w, int window_h, int drawable_w, int drawable_h);
  void AttachDialogHost();

  Application* _app = nullptr;
  float _scale_x = 1;
  float _scale_y = 1;
  // Window units and pixels alike: the "size" action passes one as the other.
  DrawableSize _max_drawable{kDefaultMaxDrawable, kDefaultMaxDrawable};
  tb::TBRenderer* _renderer = nullptr;
  SDL_Window* _window = nullptr;
  SDL_GLContext _context = nullptr;
  bool _paint_pending = false;
  // Paint requests refused in a row for want of a drawable size.
  unsigned _paints_ignored = 0;
  static constexpr Uint32 kIgnoredPaintPauseMs = 10;
  bool _audio_started = false;
  bool _filter_installed = false;
  int _requested_dpi = 0;  // below 1: none
  std::optional<SaveWhenTheDisplayIsLost> _display_loss;
  std::optional<QuitOnSignals> _quit_signals;

  friend class AppBackendSDL2TestAccess;
};

// SDL's event filter: hands the event to the backend given as user data.
int FilterAppEvents(void* userdata, SDL_Event* event);

// Fingers that are down, by SDL finger id.
std::map<SDL_FingerID, int>& FingerIndexMap();
