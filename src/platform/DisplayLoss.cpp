#include "platform/DisplayLoss.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

#include "foundation/debugx.h"

namespace {

// Xlib's handler type, with the display left opaque: the program never includes Xlib.
using IOErrorHandler = int (*)(void* display);
using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);

// Called by Xlib on the broken connection; it must not return.
int EndOnLostDisplay(void*) {
  QVLOG(ERROR, "The connection to the display was lost; ending the program\n");
  std::fflush(nullptr);
  // Not exit(): its handlers (SDL's among them) would wait on the dead display.
  ::_exit(1);
}

}  // namespace

void EndPromptlyWhenTheDisplayIsLost() {
  // Only when SDL has loaded Xlib already; the program adds no dependency of its own.
  void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return;
  if (auto set = reinterpret_cast<SetIOErrorHandler>(::dlsym(xlib, "XSetIOErrorHandler"))) set(&EndOnLostDisplay);
  ::dlclose(xlib);  // SDL's own reference keeps the library loaded
}
