#include <SDL.h>

#include <exception>

#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"
#include "platform/AppBackendSDL2.h"
#include "platform/Application.h"
#include "platform/PortMain.h"

bool RunEventLoop(AppBackendSDL2& backend) {
  SDL_Event event;
  for (;;) {
    if (SDL_WaitEvent(&event) == 0) {
      // A wait that fails once fails again: end in order instead of spinning.
      QVLOG(ERROR, "SDL_WaitEvent failed: ", bounded_text::Capped(SDL_GetError()), "\n");
      return false;
    }
    // Caught at every level: whatever the user did in the session is saved on the way out.
    try {
      if (!backend.HandleSDLEvent(event)) QVLOG(INFO2, fmt("unhandled SDL event: 0x%x\n", event.type));
    } catch (const std::exception& error) {
      QVLOG(ERROR, "exception: '", bounded_text::Capped(error.what()), "' handling event: ", event.type, "\n");
      return false;
    } catch (...) {
      QVLOG(ERROR, "exception: 'unknown exception' handling event: ", event.type, "\n");
      return false;
    }
    if (backend._quit) return true;
  }
}

bool ShutDownProgram(Application& app, AppBackendSDL2*& backend) {
  app.ShutDown();
  const bool saved = backend->DetachApplication();
  delete backend;
  backend = nullptr;
  return saved;
}
