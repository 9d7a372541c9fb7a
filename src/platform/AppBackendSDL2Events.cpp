// Translation of SDL events into toolkit input on the application's root widget,
// and the window events that change the pixel scale and the saved geometry.
#include <SDL.h>

#include <string_view>
#include <vector>

#include "foundation/BoundedText.h"
#include "foundation/Preferences.h"
#include "foundation/debugx.h"
#include "platform/AppBackendSDL2.h"
#include "platform/Application.h"
#include "platform/InputTranslation.h"
#include "platform/QuitSignals.h"
#include "tb/tb_id.h"
#include "tb/tb_utf8.h"
#include "tb/tb_widget.h"

std::map<SDL_FingerID, int>& FingerIndexMap() {
  static auto& fingers = *new std::map<SDL_FingerID, int>;
  return fingers;
}

namespace {

bool IsModifierOnlyKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_LCTRL:
    case SDLK_LSHIFT:
    case SDLK_LALT:
    case SDLK_LGUI:
    case SDLK_RCTRL:
    case SDLK_RSHIFT:
    case SDLK_RALT:
    case SDLK_RGUI:
    case SDLK_AC_BACK:
      return true;
    default:
      return false;
  }
}

void SendContextMenu(tb::TBWidget* target, int x, int y, tb::MODIFIER_KEYS mods) {
  tb::TBWidgetEvent ev(tb::EVENT_TYPE_CONTEXT_MENU, x, y, false, mods);
  target->InvokeEvent(ev);
}

}  // namespace

void AppBackendSDL2::fix_xy(int& x, int& y) const {
  x = static_cast<int>(static_cast<float>(x) * _scale_x);
  y = static_cast<int>(static_cast<float>(y) * _scale_y);
}

bool AppBackendSDL2::HandleSDLEvent(SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      QVLOG(INFO, "SDL_QUIT\n");
      if (HangUpReceived()) QVLOG(WARN, "Hang-up received; saving and ending the program\n");
      // Only the signals post it (closing the window asks first): nobody can be asked.
      if (_app) _app->OnEndWithoutAsking();
      _quit = true;
      return true;
    case SDL_WINDOWEVENT:
      return HandleWindowEvent(event.window);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(event.key);
      return true;
    case SDL_TEXTINPUT:
      HandleText(event.text);
      return true;
    case SDL_MOUSEMOTION:
      if (event.motion.which != SDL_TOUCH_MOUSEID && _app &&
          (!ShouldEmulateTouchEvent() || tb::TBWidget::captured_widget)) {
        int x = event.motion.x, y = event.motion.y;
        fix_xy(x, y);
        _app->GetRoot()->InvokePointerMove(x, y, GetModifierKeys(), ShouldEmulateTouchEvent());
      }
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      HandleMouseButton(event.button);
      return true;
    case SDL_MOUSEWHEEL:
      HandleWheel(event.wheel);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      HandleFinger(event.tfinger);
      return true;
    case SDL_MULTIGESTURE:
      HandleGesture(event.mgesture);
      return true;
    case SDL_DROPFILE:
      HandleFileDrop(event.drop);
      return true;
    case SDL_USEREVENT:
      HandleUserEvent(event);
      return true;
    case SDL_SYSWMEVENT:
    case SDL_TEXTEDITING:
    case SDL_KEYMAPCHANGED:
    case SDL_AUDIODEVICEADDED:
    case SDL_AUDIODEVICEREMOVED:
      return true;
    default:
      return false;
  }
}

bool AppBackendSDL2::HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
      OnAppEvent(EVENT_PAINT_REQUEST);
      return true;
    case SDL_WINDOWEVENT_MOVED: {
      int w = 0, h = 0;
      if (_window) SDL_GetWindowSize(_window, &w, &h);
      SaveGeometry(event.data1, event.data2, w, h);
      return true;
    }
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      int drawable_w = event.data1, drawable_h = event.data2;
      if (_window) SDL_GL_GetDrawableSize(_window, &drawable_w, &drawable_h);
      QVLOG(INFO2, "resized, drawable: ", drawable_w, " x ", drawable_h, "\n");
      SetPixelScale(event.data1, event.data2, drawable_w, drawable_h);
      if (_app) _app->OnResized(drawable_w, drawable_h);
      OnAppEvent(EVENT_PAINT_REQUEST);
      int x = 0, y = 0;
      if (_window) SDL_GetWindowPosition(_window, &x, &y);
      SaveGeometry(x, y, event.data1, event.data2);
      return true;
    }
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_ENTER:
    case SDL_WINDOWEVENT_LEAVE:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
      return true;
    case SDL_WINDOWEVENT_CLOSE:
      RequestQuitFromWindow();
      return true;
    default:
      QVLOG(INFO2, "Window ", event.windowID, " got unknown event ", static_cast<int>(event.event), "\n");
      return false;
  }
}

// The window's close button quits as the quit shortcut does, so that whatever
// the user would lose is asked about first; a "quit" that nobody holds back
// reaches the root widget, which asks the backend to quit.
void AppBackendSDL2::RequestQuitFromWindow() {
  if (!_app) {
    _quit = true;
    return;
  }
  tb::TBWidget* target = FocusedWidget();
  if (!target) target = _app->GetRoot();
  tb::TBWidgetEvent quit(tb::EVENT_TYPE_SHORTCUT);
  quit.ref_id = tb::TBID("quit");
  target->InvokeEvent(quit);
}

void AppBackendSDL2::SaveGeometry(int x, int y, int w, int h) {
  g_prefs.SetValue("MainWindow", nlohmann::json::array({x, y, w, h}), false);
}

// Input that comes in the same batch as a closing window, before the frame that
// gives the focus back, goes where that frame would have put the focus: dropped
// at the root, a key would be lost and a quit would skip its questions.
tb::TBWidget* AppBackendSDL2::FocusedWidget() {
  if (!tb::TBWidget::focused_widget && _app) _app->RestoreFocus();
  return tb::TBWidget::focused_widget;
}

bool AppBackendSDL2::InvokeShortcut(unsigned key, tb::SPECIAL_KEY special, tb::MODIFIER_KEYS mods, bool down) {
  if (!down) return false;
  const auto name = CommandShortcutName(key, special, mods);
  if (!name) return false;
  tb::TBWidget* target = FocusedWidget();
  if (!target) return false;
  tb::TBWidgetEvent ev(tb::EVENT_TYPE_SHORTCUT);
  ev.modifierkeys = mods;
  ev.ref_id = tb::TBID(*name);
  return target->InvokeEvent(ev);
}

bool AppBackendSDL2::InvokeKey(unsigned key, tb::SPECIAL_KEY special, tb::MODIFIER_KEYS mods, bool down) {
  if (InvokeShortcut(key, special, mods, down)) return true;
  if (!_app) return false;
  FocusedWidget();  // the root hands the key to the focused widget: put it back first
  return _app->GetRoot()->InvokeKey(static_cast<int>(key), special, mods, down);
}

void AppBackendSDL2::HandleKey(const SDL_KeyboardEvent& event) {
  const bool down = event.type == SDL_KEYDOWN;
  const tb::MODIFIER_KEYS mods = GetModifierKeys(static_cast<SDL_Keymod>(event.keysym.mod));
  const SDL_Keycode key = event.keysym.sym;
  if (const tb::SPECIAL_KEY special = SpecialKeyOf(key); special != tb::TB_KEY_UNDEFINED) {
    InvokeKey(0, special, mods, down);
    return;
  }
  if (key == SDLK_MENU) {
    if (tb::TBWidget* target = down ? nullptr : FocusedWidget()) SendContextMenu(target, 0, 0, mods);
    return;
  }
  if (IsModifierOnlyKey(key)) return;
  const bool command = (mods & (tb::TB_SUPER | tb::TB_CTRL)) != tb::TB_MODIFIER_NONE;
  if (!command && SDL_IsTextInputActive()) return;  // the character arrives as a text event
  int code = static_cast<int>(key);
  if ((mods & tb::TB_SHIFT) != tb::TB_MODIFIER_NONE) code = ShiftedCharacter(code);
  InvokeKey(static_cast<unsigned>(code), tb::TB_KEY_UNDEFINED, mods, down);
}

void AppBackendSDL2::HandleText(const SDL_TextInputEvent& event) {
  const tb::MODIFIER_KEYS mods = GetModifierKeys();
  if ((mods & (tb::TB_SUPER | tb::TB_CTRL)) != tb::TB_MODIFIER_NONE)
    return;  // a command key, which arrives as a key event
  const std::string_view text(event.text);
  for (size_t pos = 0; pos < text.size(); pos = tb::utf8::Next(text, pos)) {
    if (tb::utf8::IsMalformed(text, pos)) {
      QVLOG(WARN, "malformed utf8\n");
      break;
    }
    const uint32_t code = tb::utf8::Decode(text, pos);
    if (!SDL_IsTextInputActive()) QVLOG(WARN, "got TEXTINPUT when input inactive.\n");
    InvokeKey(code, tb::TB_KEY_UNDEFINED, mods, true);
    InvokeKey(code, tb::TB_KEY_UNDEFINED, mods, false);
  }
}

void AppBackendSDL2::HandleMouseButton(const SDL_MouseButtonEvent& event) {
  if (!_app) return;
  int x = event.x, y = event.y;
  fix_xy(x, y);
  const tb::MODIFIER_KEYS mods = GetModifierKeys();
  const bool touch = ShouldEmulateTouchEvent();
  tb::TBWidget* root = _app->GetRoot();
  if (event.button == SDL_BUTTON_LEFT) {
    if (event.type == SDL_MOUSEBUTTONDOWN)
      root->InvokePointerDown(x, y, event.clicks, mods, touch);
    else
      root->InvokePointerUp(x, y, event.clicks, mods, touch);
  } else if (event.button == SDL_BUTTON_RIGHT && event.type == SDL_MOUSEBUTTONUP) {
    root->InvokePointerMove(x, y, mods, touch);
    if (tb::TBWidget* hovered = tb::TBWidget::hovered_widget) {
      hovered->ConvertFromRoot(x, y);
      SendContextMenu(hovered, x, y, mods);
    }
  }
}

void AppBackendSDL2::HandleWheel(SDL_MouseWheelEvent& event) {
  if (!_app) return;
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  fix_xy(x, y);
  fix_xy(event.x, event.y);
  _app->GetRoot()->InvokeWheel(x, y, event.x, -event.y, GetModifierKeys());
}

void AppBackendSDL2::HandleFinger(const SDL_TouchFingerEvent& event) {
  if (!_app) return;
  auto& fingers = FingerIndexMap();
  const auto known = fingers.find(event.fingerId);
  int index = 0;
  // Events that break the bookkeeping (a touch that began before the window saw
  // it, a repeated press) are dropped: no index goes out for an unknown finger.
  if (event.type == SDL_FINGERDOWN) {
    if (known != fingers.end()) return;
    index = static_cast<int>(fingers.size());
    fingers.emplace(event.fingerId, index);
  } else {
    if (known == fingers.end()) return;
    index = known->second;
    if (event.type == SDL_FINGERUP) fingers.erase(known);
  }
  const int x = static_cast<int>(event.x * static_cast<float>(GetWidth()));
  const int y = static_cast<int>(event.y * static_cast<float>(GetHeight()));
  tb::TBWidget* root = _app->GetRoot();
  switch (event.type) {
    case SDL_FINGERDOWN:
      root->InvokeFingerDown(x, y, event.x, event.y, event.dx, event.dy, index);
      break;
    case SDL_FINGERUP:
      root->InvokeFingerUp(x, y, event.x, event.y, event.dx, event.dy, index);
      break;
    default:
      root->InvokeFingerMotion(x, y, event.x, event.y, event.dx, event.dy, index);
      if (fingers.size() == 1) {
        int px = 0, py = 0;
        SDL_GetMouseState(&px, &py);
        fix_xy(px, py);
        root->InvokePointerMove(px, py, GetModifierKeys(), true);
      }
      break;
  }
}

void AppBackendSDL2::HandleGesture(const SDL_MultiGestureEvent& event) {
  if (!_app) return;
  int x = 0, y = 0;
  if (event.x <= 1 || event.y <= 1) {
    SDL_GetMouseState(&x, &y);
  } else {
    x = static_cast<int>(event.x);
    y = static_cast<int>(event.y);
    QVLOG(WARN, "Abs Finger\n");
  }
  fix_xy(x, y);
  _app->GetRoot()->InvokeMultiGesture(event.dTheta, event.dDist, x, y, event.x, event.y, event.numFingers);
}

void AppBackendSDL2::HandleFileDrop(SDL_DropEvent& event) {
  const std::string path = event.file ? event.file : "";
  SDL_free(event.file);
  event.file = nullptr;
  QVLOG(INFO2, "File Dropped: '", bounded_text::Capped(path), "'\n");
  if (tb::TBWidget* hovered = tb::TBWidget::hovered_widget) {
    tb::TBWidgetEventFileDrop ev;
    ev.files.push_back(path);
    hovered->InvokeEvent(ev);
  }
}
