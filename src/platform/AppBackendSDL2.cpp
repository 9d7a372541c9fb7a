#include "platform/AppBackendSDL2.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "dialogs/dialogs.h"
#include "foundation/BoundedText.h"
#include "foundation/PrefLimits.h"
#include "foundation/Preferences.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/DisplayLoss.h"
#include "platform/GLContext.h"
#include "platform/PlatformServices.h"
#include "platform/WindowLimits.h"
#include "render/GLHeaders.h"
#include "tb/tb_animation.h"
#include "tb/tb_core.h"
#include "tb/tb_renderer.h"
#include "tb_renderer_gl.h"

namespace {

constexpr Uint32 kWindowFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;

WindowGeometry ChooseGeometry() {
  DrawableSize desktop{1920, 1080};
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    SDL_Log("SDL_GetDesktopDisplayMode failed: %s", SDL_GetError());
  } else {
    desktop = {mode.w, mode.h};
  }
  return ChooseMainWindowGeometry(desktop, DisplayAreas());
}

void LogGLVersion() {
  if (const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION))) {
    QVLOG(INFO, "GL_VERSION:   ", bounded_text::ShownName(version), "\n");
  } else {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    QVLOG(INFO, fmt("GL_VERSION:   %d.%d\n", major, minor));
  }
  if (const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER)))
    QVLOG(INFO, "GL_RENDERER:  ", bounded_text::ShownName(renderer), "\n");
}

}  // namespace

bool AppBackendSDL2::CreateWindowAndContext(const char* title) {
  const WindowGeometry geometry = ChooseGeometry();
  const int msaa = g_prefs.GetInt("MSAA", 8, true);
  setup_sdl_opengl_context(msaa);
  QVLOG(INFO, "MainWindow WxH @ x,y = ", geometry.w, "x", geometry.h, " @ ", geometry.x, ",", geometry.y, "\n");
  _window = SDL_CreateWindow(title, geometry.x, geometry.y, geometry.w, geometry.h, kWindowFlags);
  if (!_window && msaa != 0) {
    QVLOG(WARN, "Unable to create window: ", bounded_text::Capped(SDL_GetError()), ", trying again w/o msaa...\n");
    setup_sdl_opengl_context(1);
    _window = SDL_CreateWindow(title, geometry.x, geometry.y, geometry.w, geometry.h, kWindowFlags);
    if (_window) g_prefs.SetValue("MSAA", 1u, false);
  }
  if (!_window) {
    QVLOG(ERROR, "Unable to create window: ", bounded_text::Capped(SDL_GetError()), "\n");
    return false;
  }
  _context = SDL_GL_CreateContext(_window);
  if (!_context) {
    const std::string error = SDL_GetError();
    QVLOG(WARN, "Unable to create GL context: ", bounded_text::Capped(error), "\n");
    QVLOG(ERROR, "Unable to create GL context: ", bounded_text::Capped(error), "\n");
    return false;
  }
  SDL_GL_MakeCurrent(_window, _context);
  LogGLVersion();
  const DrawableSize gl_limit = GLDrawableLimit();
  const DrawableSize display = LargestDisplay(DisplayAreas(), gl_limit);
  _max_drawable = {std::min(display.width, gl_limit.width), std::min(display.height, gl_limit.height)};
  QVLOG(INFO, "Largest drawable: ", _max_drawable.width, "x", _max_drawable.height, "\n");
  return true;
}

bool AppBackendSDL2::Init(Application* app, bool audio) {
  // Closing the window goes through the program's quit (which may ask first)
  // rather than ending the loop at once; signals still quit directly.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    QVLOG(ERROR, "Unable to initialize SDL: ", bounded_text::Capped(SDL_GetError()), "\n");
    return false;
  }
  // Audio comes up on its own: a machine without a sound device still runs, silent.
  bool audio_up = false;
  if (audio) {
    audio_up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!audio_up) QVLOG(WARN, "Audio unavailable, running silent: ", bounded_text::Capped(SDL_GetError()), "\n");
  }
  std::atexit(SDL_Quit);
  // Setting the filter empties SDL's queue: the quit a signal posts must come after it.
  SDL_SetEventFilter(FilterAppEvents, this);
  _filter_installed = true;
  _quit_signals.emplace(dialogs::EndHelpers);
  OnQuitSignalsTaken();

  if (!CreateWindowAndContext(app ? app->GetTitle() : "")) return false;
  // No GL, no window: what the user changed is saved, and the program ends.
  _display_loss.emplace([this] {
    if (!_app) return;
    _app->OnEndWithoutAsking();
    _app->OnWillEnterBackground();
  });

  SDL_EventState(SDL_DROPTEXT, SDL_IGNORE);
  SDL_EventState(SDL_DROPBEGIN, SDL_IGNORE);
  SDL_EventState(SDL_DROPCOMPLETE, SDL_IGNORE);
  glClearColor(0, 0, 0, 0);

  _renderer = new tb::TBRendererGL();
  tb::tb_core_init(_renderer);
  _app = app;

  int window_w = 0, window_h = 0, drawable_w = 0, drawable_h = 0;
  SDL_GetWindowSize(_window, &window_w, &window_h);
  SDL_GL_GetDrawableSize(_window, &drawable_w, &drawable_h);
  SetPixelScale(window_w, window_h, drawable_w, drawable_h);
  QVLOG(INFO, "Size: ", window_w, "x", window_h, " Drawable: ", drawable_w, "x", drawable_h, "\n");

  if (!g_prefs.IsSet("DefaultDPI") || g_prefs.GetInt("DPI", -1, true) < 1) {
    const int platform = pref_limits::BoundedDpi(static_cast<int>(static_cast<float>(GetPlatformDPI()) * _scale_x));
    const int dpi = _requested_dpi >= 1 ? pref_limits::BoundedDpi(_requested_dpi) : platform;
    g_prefs.SetValue("DPI", dpi, false);
    if (g_prefs.GetInt("DefaultDPI", -1, true) < 1) g_prefs.SetValue("DefaultDPI", platform, false);
    QVLOG(INFO, "DPI: ", dpi, "\n");
  }

  if (_app) {
    _app->OnBackendAttached(this, drawable_w, drawable_h);
    AttachDialogHost();
  }
  QVLOG(INFO, fmt("sdl window flag: 0x%x\n", SDL_GetWindowFlags(_window)));
  if (audio_up) {
    initAudio();
    _audio_started = true;
  }
  SDL_EnableScreenSaver();
  return true;
}

void AppBackendSDL2::SetPixelScale(int window_w, int window_h, int drawable_w, int drawable_h) {
  if (window_w > 0) _scale_x = static_cast<float>(drawable_w) / static_cast<float>(window_w);
  if (window_h > 0) _scale_y = static_cast<float>(drawable_h) / static_cast<float>(window_h);
}

void AppBackendSDL2::AttachDialogHost() {
  // In-window dialogs wait by handling the program's events themselves, until
  // they are answered or the program is asked to quit.
  dialogs::SetInWindowHost({_app->GetRoot(), [this] {
                              SDL_Event event;
                              if (SDL_WaitEvent(&event) == 0) return false;
                              HandleSDLEvent(event);
                              return !_quit;
                            }});
}

int AppBackendSDL2::GetWidth() const { return _app ? _app->GetWidth() : 0; }
int AppBackendSDL2::GetHeight() const { return _app ? _app->GetHeight() : 0; }

bool AppBackendSDL2::DetachApplication() {
  tb::TBAnimationManager::AbortAllAnimations();
  if (!_app) return true;
  dialogs::ClearInWindowHost();
  const bool saved = _app->OnWillEnterBackground() == SaveOutcome::Saved;
  // Saved: a display lost from here on, while the application goes, only ends the program.
  _display_loss.reset();
  _app->OnBackendDetached();
  delete _app;
  _app = nullptr;
  return saved;
}

AppBackendSDL2::~AppBackendSDL2() {
  // No quit event is posted while the backend and its event filter go.
  _quit_signals.reset();
  DetachApplication();
  tb::tb_core_shutdown();
  if (_renderer) {
    delete _renderer;
    _renderer = nullptr;
  }
  tb::g_renderer = nullptr;
  if (_audio_started) endAudio();
  if (_filter_installed) SDL_SetEventFilter(nullptr, nullptr);
  if (_context) SDL_GL_DeleteContext(_context);
  if (_window) SDL_DestroyWindow(_window);
}
