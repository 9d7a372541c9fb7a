// Keys pressed on an X server as a person at it would, through the server's XTEST
// extension, for tests of what the built program does with real input. The keyboard
// types into one program's window: it gives that window the keyboard focus (a bare X
// server has no window manager to do it) and watches the window, so that a key that
// does not reach it is a failure the moment it is sent, named in Failure(), rather
// than a program left waiting for it. It also clicks the window's close button, as a
// window manager would report the click. The X libraries are loaded when the keyboard is
// made rather than linked, so only their runtime files are needed; where they are
// missing the keyboard says why, and the test skips.
#pragma once
#include <dlfcn.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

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
        !Find(x11_, "XKeysymToKeycode", keycode_) || !Find(x11_, "XKeysymToString", keysym_name_) ||
        !Find(x11_, "XSync", sync_) || !Find(x11_, "XDefaultRootWindow", root_) ||
        !Find(x11_, "XQueryTree", query_tree_) || !Find(x11_, "XFree", free_) || !Find(x11_, "XInternAtom", intern_) ||
        !Find(x11_, "XGetWindowProperty", property_) || !Find(x11_, "XGetWindowAttributes", attributes_) ||
        !Find(x11_, "XGetInputFocus", get_focus_) || !Find(x11_, "XSetInputFocus", set_focus_) ||
        !Find(x11_, "XSelectInput", select_) || !Find(x11_, "XCheckWindowEvent", check_event_) ||
        !Find(x11_, "XSendEvent", send_event_) || !Find(x11_, "XSetErrorHandler", set_error_handler_) ||
        !Find(x11_, "XkbSetDetectableAutoRepeat", detectable_repeat_) || !Find(xtst_, "XTestQueryExtension", query_) ||
        !Find(xtst_, "XTestFakeKeyEvent", key_))
      return;
    display_ = open_(display.c_str());
    if (!display_) {
      failure_ = "cannot open the X display " + display;
      return;
    }
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!query_(display_, &event_base, &error_base, &major, &minor))
      failure_ = "the X display " + display + " has no XTEST extension";
    // The server may report a fake press as a repeat, after a release that was never
    // sent, unless asked, as SDL asks, to report repeats as presses alone.
    int detectable = 0;
    if (failure_.empty() && (!detectable_repeat_(display_, 1, &detectable) || !detectable))
      failure_ = "the X display " + display + " cannot report key repeats as presses";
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

  // Whether the process `pid` shows a window that now holds the keyboard focus; the
  // keys go there from now on. Without a window manager nobody else moves the focus,
  // so it is given here; false (asked again until it holds) while the window is not
  // shown yet.
  bool FocusWindowOf(pid_t pid) {
    if (!failure_.empty()) return false;
    if (!window_) {
      window_ = ShownWindowOf(pid);
      if (!window_) return false;
      // A window's key events go to every client that asks for them.
      const ErrorTrap trap(*this);
      select_(display_, window_, kKeyMasks);
      if (trap.Failed()) {
        window_ = 0;
        return false;
      }
    }
    if (FocusedWindow() == window_) return true;
    const ErrorTrap trap(*this);
    set_focus_(display_, window_, kRevertToParent, kCurrentTime);
    return !trap.Failed() && FocusedWindow() == window_;
  }

  // Presses and releases `key` with `held` (a modifier such as kControl, or 0) down,
  // `after` the events the server handled before: the events carry times that far
  // apart, as a person's keystrokes do, however busy the machine. True once every
  // press and release has reached the program's window; else Failure() says where
  // the key went instead.
  bool Press(KeySym key, KeySym held = 0, std::chrono::milliseconds after = std::chrono::milliseconds(0)) {
    if (!failure_.empty()) return false;
    if (!window_) {
      failure_ = "no program's window was given the keyboard focus for " + KeyName(key, held);
      return false;
    }
    const unsigned char code = keycode_(display_, key);
    const unsigned char held_code = held ? keycode_(display_, held) : 0;
    if (code == 0 || (held && held_code == 0)) {
      failure_ = "the X server has no key for " + KeyName(code ? held : key, 0);
      return false;
    }
    const auto delay = static_cast<unsigned long>(after.count());
    std::vector<std::pair<int, unsigned>> sent;
    bool faked = true;
    const auto fake = [&](unsigned char which, bool down, unsigned long wait) {
      faked = key_(display_, which, down, wait) && faked;
      sent.emplace_back(down ? kKeyPress : kKeyRelease, which);
    };
    if (held) fake(held_code, true, delay);
    fake(code, true, held ? 0 : delay);
    fake(code, false, 0);
    if (held) fake(held_code, false, 0);
    // Once the server has handled the requests it has delivered their events: to
    // the window's clients, this one among them, or elsewhere.
    sync_(display_, 0);
    const std::vector<std::pair<int, unsigned>> arrived = ArrivedKeys();
    if (faked && arrived == sent) return true;
    failure_ = KeyName(key, held) + (faked ? "" : " could not be sent and") + " did not reach the program's window";
    failure_ += " (" + std::to_string(arrived.size()) + " of its " + std::to_string(sent.size()) +
                " events did; the keyboard focus is on " + WindowName(FocusedWindow()) + ", the program's window is " +
                WindowName(window_) + ")";
    return false;
  }

  // A click on the close button of the window's frame, as a window manager tells the
  // program of it: the message WM_DELETE_WINDOW of the window's protocols. The window
  // is the one FocusWindowOf found. True once the server took the message.
  bool PressCloseButton() {
    if (!failure_.empty()) return false;
    if (!window_) {
      failure_ = "no program's window was found for its close button";
      return false;
    }
    Event event{};
    event.message.type = kClientMessage;
    event.message.window = window_;
    event.message.message_type = intern_(display_, "WM_PROTOCOLS", 0);
    event.message.format = 32;
    event.message.data[0] = static_cast<long>(intern_(display_, "WM_DELETE_WINDOW", 0));
    event.message.data[1] = static_cast<long>(kCurrentTime);
    const ErrorTrap trap(*this);
    if (send_event_(display_, window_, 0, 0, &event) && !trap.Failed()) return true;
    failure_ = "the close button's message did not reach " + WindowName(window_);
    return false;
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
  using Window = unsigned long;
  using Atom = unsigned long;
  struct KeyEvent {
    int type;
    unsigned long serial;
    int send_event;
    Display* display;
    Window window, root, subwindow;
    unsigned long time;
    int x, y, x_root, y_root;
    unsigned int state, keycode;
    int same_screen;
  };
  struct ClientMessageEvent {
    int type;
    unsigned long serial;
    int send_event;
    Display* display;
    Window window;
    Atom message_type;
    int format;
    long data[5];
  };
  union Event {
    int type;
    KeyEvent key;
    ClientMessageEvent message;
    long pad[24];
  };
  struct ErrorEvent {
    int type;
    Display* display;
    unsigned long resourceid, serial;
    unsigned char error_code, request_code, minor_code;
  };
  struct WindowAttributes {
    int x, y, width, height, border_width, depth;
    void* visual;
    Window root;
    int window_class, bit_gravity, win_gravity, backing_store;
    unsigned long backing_planes, backing_pixel;
    int save_under;
    unsigned long colormap;
    int map_installed, map_state;
    long all_event_masks, your_event_mask, do_not_propagate_mask;
    int override_redirect;
    void* screen;
  };
  using ErrorHandler = int (*)(Display*, ErrorEvent*);
  using OpenDisplay = Display* (*)(const char*);
  using CloseDisplay = int (*)(Display*);
  using KeysymToKeycode = unsigned char (*)(Display*, KeySym);
  using KeysymToString = char* (*)(KeySym);
  using Sync = int (*)(Display*, int);
  using DefaultRootWindow = Window (*)(Display*);
  using QueryTree = int (*)(Display*, Window, Window*, Window*, Window**, unsigned*);
  using Free = int (*)(void*);
  using InternAtom = Atom (*)(Display*, const char*, int);
  using GetWindowProperty = int (*)(Display*, Window, Atom, long, long, int, Atom, Atom*, int*, unsigned long*,
                                    unsigned long*, unsigned char**);
  using GetWindowAttributes = int (*)(Display*, Window, WindowAttributes*);
  using GetInputFocus = int (*)(Display*, Window*, int*);
  using SetInputFocus = int (*)(Display*, Window, int, unsigned long);
  using SelectInput = int (*)(Display*, Window, long);
  using CheckWindowEvent = int (*)(Display*, Window, long, Event*);
  using SendEvent = int (*)(Display*, Window, int, long, Event*);
  using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
  using SetDetectableAutoRepeat = int (*)(Display*, int, int*);
  using QueryExtension = int (*)(Display*, int*, int*, int*, int*);
  using FakeKeyEvent = int (*)(Display*, unsigned int, int, unsigned long);
  static constexpr int kKeyPress = 2, kKeyRelease = 3, kClientMessage = 33;
  static constexpr long kKeyMasks = (1L << 0) | (1L << 1);
  static constexpr int kRevertToParent = 2, kIsViewable = 2;
  static constexpr unsigned long kCurrentTime = 0;
  static constexpr Atom kCardinal = 6;

  // Xlib ends the process on an X error unless a handler takes it. The program's
  // window may go at any time (the program ends), so each request about it runs
  // under this, which sets the handler for its own span only.
  class ErrorTrap {
   public:
    explicit ErrorTrap(XTestKeyboard& keyboard) : keyboard_(keyboard) {
      keyboard_.sync_(keyboard_.display_, 0);
      Errors() = 0;
      previous_ = keyboard_.set_error_handler_(&Record);
    }
    ~ErrorTrap() {
      keyboard_.sync_(keyboard_.display_, 0);
      keyboard_.set_error_handler_(previous_);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    bool Failed() const {
      keyboard_.sync_(keyboard_.display_, 0);
      return Errors() != 0;
    }

   private:
    static int& Errors() {
      static int errors = 0;
      return errors;
    }
    static int Record(Display*, ErrorEvent*) {
      ++Errors();
      return 0;
    }

    XTestKeyboard& keyboard_;
    ErrorHandler previous_ = nullptr;
  };

  template <typename Function>
  bool Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (!function) failure_ = std::string("the X libraries lack ") + name;
    return function != nullptr;
  }

  // The shown top-level window that names `pid` as its process (SDL sets that); 0
  // while there is none.
  Window ShownWindowOf(pid_t pid) {
    const ErrorTrap trap(*this);
    const Atom pid_atom = intern_(display_, "_NET_WM_PID", 0);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!query_tree_(display_, root_(display_), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, left = 0;
      unsigned char* data = nullptr;
      // 32-bit properties come back as longs.
      if (property_(display_, children[i], pid_atom, 0, 1, 0, kCardinal, &type, &format, &items, &left, &data) == 0 &&
          data && format == 32 && items == 1 && *reinterpret_cast<long*>(data) == pid) {
        WindowAttributes attributes{};
        if (attributes_(display_, children[i], &attributes) && attributes.map_state == kIsViewable) found = children[i];
      }
      if (data) free_(data);
    }
    if (children) free_(children);
    return trap.Failed() ? 0 : found;
  }

  Window FocusedWindow() {
    Window focus = 0;
    int revert = 0;
    get_focus_(display_, &focus, &revert);
    return focus;
  }

  // The key events the window received since last asked, in order.
  std::vector<std::pair<int, unsigned>> ArrivedKeys() {
    std::vector<std::pair<int, unsigned>> arrived;
    Event event{};
    while (check_event_(display_, window_, kKeyMasks, &event)) arrived.emplace_back(event.type, event.key.keycode);
    return arrived;
  }

  std::string KeyName(KeySym key, KeySym held) const {
    const auto name = [this](KeySym sym) {
      const char* text = keysym_name_ ? keysym_name_(sym) : nullptr;
      return text ? std::string(text) : "keysym " + std::to_string(sym);
    };
    return "the key " + (held ? name(held) + "+" : std::string()) + name(key);
  }

  static std::string WindowName(Window window) {
    // None and PointerRoot, the focus of a server nobody has given it on.
    if (window <= 1) return window ? "the window under the pointer" : "no window";
    char text[32];
    std::snprintf(text, sizeof text, "window 0x%lx", window);
    return text;
  }

  std::string failure_;
  void* x11_ = nullptr;
  void* xtst_ = nullptr;
  Display* display_ = nullptr;
  Window window_ = 0;
  OpenDisplay open_ = nullptr;
  CloseDisplay close_ = nullptr;
  KeysymToKeycode keycode_ = nullptr;
  KeysymToString keysym_name_ = nullptr;
  Sync sync_ = nullptr;
  DefaultRootWindow root_ = nullptr;
  QueryTree query_tree_ = nullptr;
  Free free_ = nullptr;
  InternAtom intern_ = nullptr;
  GetWindowProperty property_ = nullptr;
  GetWindowAttributes attributes_ = nullptr;
  GetInputFocus get_focus_ = nullptr;
  SetInputFocus set_focus_ = nullptr;
  SelectInput select_ = nullptr;
  CheckWindowEvent check_event_ = nullptr;
  SendEvent send_event_ = nullptr;
  SetErrorHandler set_error_handler_ = nullptr;
  SetDetectableAutoRepeat detectable_repeat_ = nullptr;
  QueryExtension query_ = nullptr;
  FakeKeyEvent key_ = nullptr;
};

}  // namespace testsupport
