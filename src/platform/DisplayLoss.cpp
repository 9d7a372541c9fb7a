#include "platform/DisplayLoss.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>
#include <utility>

#include "foundation/BoundedText.h"
#include "foundation/debugx.h"

namespace {

// Xlib's handler type, with the display left opaque: the program never includes Xlib.
using IOErrorHandler = int (*)(void* display);
using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);

// A save that does not finish in this time is given up: the process must end.
constexpr unsigned kSaveLimitSeconds = 60;

// Xlib's handler takes no user data, so what it needs is kept here.
struct LossHandling {
  std::function<void()> save;
  std::thread::id main_thread;     // the one that may run the save
  std::atomic<bool> armed{false};  // whether `save` is set, for the other threads to read
};

LossHandling& Handling() {
  static LossHandling handling;
  return handling;
}

[[noreturn]] void End() {
  std::fflush(nullptr);
  ::_exit(1);
}

// Called by Xlib on the broken connection, on the thread whose X call failed
// (an ordinary call, not a signal). It must not return: Xlib would then exit(),
// and exit's handlers (SDL's among them) wait on the dead display. The save draws
// nothing and touches no window, so it is safe here; the process then ends
// without running any further handler.
int EndOnLostDisplay(void*) {
  LossHandling& handling = Handling();
  if (handling.armed && std::this_thread::get_id() != handling.main_thread) {
    // Another thread's connection (SDL's wake-ups from its timer thread) broke
    // first. The program's state is the main thread's alone: it meets the loss at
    // its next X call, saves and ends the process. This thread waits for that.
    std::this_thread::sleep_for(std::chrono::seconds(kSaveLimitSeconds));
    End();
  }
  static std::atomic<bool> ending{false};
  if (ending.exchange(true)) End();  // lost again while saving: end with what is written
  QVLOG(ERROR, "The connection to the display was lost; saving and ending the program\n");
  if (handling.save) {
    ::alarm(kSaveLimitSeconds);  // a save stuck on a dead file system still ends
    try {
      handling.save();
    } catch (const std::exception& error) {
      QVLOG(ERROR, "Saving after the display was lost failed: ", bounded_text::Capped(error.what()), "\n");
    } catch (...) {
      QVLOG(ERROR, "Saving after the display was lost failed\n");
    }
  }
  End();
}

void TakeOverXlibFatalErrors() {
  // Only when SDL has loaded Xlib already; the program adds no dependency of its own.
  void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return;
  if (auto set = reinterpret_cast<SetIOErrorHandler>(::dlsym(xlib, "XSetIOErrorHandler"))) set(&EndOnLostDisplay);
  ::dlclose(xlib);  // SDL's own reference keeps the library loaded
}

}  // namespace

SaveWhenTheDisplayIsLost::SaveWhenTheDisplayIsLost(std::function<void()> save) {
  LossHandling& handling = Handling();
  handling.save = std::move(save);
  handling.main_thread = std::this_thread::get_id();
  handling.armed = static_cast<bool>(handling.save);
  TakeOverXlibFatalErrors();
}

SaveWhenTheDisplayIsLost::~SaveWhenTheDisplayIsLost() {
  LossHandling& handling = Handling();
  handling.armed = false;
  handling.save = nullptr;
}
