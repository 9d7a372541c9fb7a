// Keys pressed and the pointer moved on an X server as a person at it would, through
// the server's XTEST extension, for tests of what the built program does with real
// input. The X libraries are loaded when the keyboard is made rather than linked, so
// only their runtime files are needed; where they are missing the keyboard says why,
// and the test skips.
#pragma once
#include <dlfcn.h>

#include <chrono>
#include <string>

namespace testsupport {

class XTestKeyboard {
 public:
  // X keysyms; a lowercase letter's is its ASCII code.
  using KeySym = unsigned long;
  static constexpr KeySym kReturn = 0xff0d;
  static constexpr KeySym kControl = 0xffe3;

  // The keyboard of the X server `display` (":N").
  explicit XTestKeyboard(const std::string& display) {
    if (display.empty()) {
      failure_ = "no X display to type at";
      return;
    }
    x11_ = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    xtst_ = x11_ ? ::dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!x11_ || !xtst_) {
      const char* why = ::dlerror();
      failure_ = std::string("cannot load libX11.so.6 and libXtst.so.6: ") + (why ? why : "unknown");
      return;
    }
    if (!Find(x11_, "XOpenDisplay", open_) || !Find(x11_, "XCloseDisplay", close_) ||
        !Find(x11_, "XKeysymToKeycode", keycode_) || !Find(x11_, "XSync", sync_) ||
        !Find(xtst_, "XTestQueryExtension", query_) || !Find(xtst_, "XTestFakeKeyEvent", key_) ||
        !Find(xtst_, "XTestFakeMotionEvent", motion_))
      return;
    display_ = open_(display.c_str());
    if (!display_) {
      failure_ = "cannot open the X display " + display;
      return;
    }
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!query_(display_, &event_base, &error_base, &major, &minor))
      failure_ = "the X display " + display + " has no XTEST extension";
  }
  ~XTestKeyboard() {
    if (display_) close_(display_);
    if (xtst_) ::dlclose(xtst_);
    if (x11_) ::dlclose(x11_);
  }
  XTestKeyboard(const XTestKeyboard&) = delete;
  XTestKeyboard& operator=(const XTestKeyboard&) = delete;

  // Empty while keys can be sent; else why not.
  const std::string& Failure() const { return failure_; }

  // Without a window manager the keys go to the window under the pointer.
  bool MovePointer(int x, int y) {
    if (!failure_.empty()) return false;
    const bool moved = motion_(display_, kCurrentScreen, x, y, 0) != 0;
    sync_(display_, 0);
    return moved;
  }

  // Presses and releases `key` with `held` (a modifier such as kControl, or 0) down,
  // `after` the events the server handled before: the events carry times that far
  // apart, as a person's keystrokes do, however busy the machine.
  bool Press(KeySym key, KeySym held = 0, std::chrono::milliseconds after = std::chrono::milliseconds(0)) {
    if (!failure_.empty()) return false;
    const unsigned char code = keycode_(display_, key);
    const unsigned char held_code = held ? keycode_(display_, held) : 0;
    if (code == 0 || (held && held_code == 0)) {
      failure_ = "the X server has no key for keysym " + std::to_string(code ? held : key);
      return false;
    }
    const auto delay = static_cast<unsigned long>(after.count());
    bool sent = true;
    if (held) sent = key_(display_, held_code, 1, delay) && sent;
    sent = key_(display_, code, 1, held ? 0 : delay) && sent;
    sent = key_(display_, code, 0, 0) && sent;
    if (held) sent = key_(display_, held_code, 0, 0) && sent;
    sync_(display_, 0);
    return sent;
  }

  // Types lowercase letters, each as one key.
  bool Type(const std::string& letters) {
    for (const char letter : letters)
      if (!Press(static_cast<unsigned char>(letter))) return false;
    return true;
  }

 private:
  // Xlib's own types, declared by hand: the display is opaque here, a Bool an int.
  using Display = void;
  using OpenDisplay = Display* (*)(const char*);
  using CloseDisplay = int (*)(Display*);
  using KeysymToKeycode = unsigned char (*)(Display*, KeySym);
  using Sync = int (*)(Display*, int);
  using QueryExtension = int (*)(Display*, int*, int*, int*, int*);
  using FakeKeyEvent = int (*)(Display*, unsigned int, int, unsigned long);
  using FakeMotionEvent = int (*)(Display*, int, int, int, unsigned long);
  static constexpr int kCurrentScreen = -1;

  template <typename Function>
  bool Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (!function) failure_ = std::string("the X libraries lack ") + name;
    return function != nullptr;
  }

  std::string failure_;
  void* x11_ = nullptr;
  void* xtst_ = nullptr;
  Display* display_ = nullptr;
  OpenDisplay open_ = nullptr;
  CloseDisplay close_ = nullptr;
  KeysymToKeycode keycode_ = nullptr;
  Sync sync_ = nullptr;
  QueryExtension query_ = nullptr;
  FakeKeyEvent key_ = nullptr;
  FakeMotionEvent motion_ = nullptr;
};

}  // namespace testsupport
