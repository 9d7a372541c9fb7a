// The event filter for the application life-cycle events. It runs on whatever
// thread posts an event, so it only logs and posts: the save it asks for runs
// later on the main thread (USER_EVENT_SAVE_STATE).
#include "foundation/debugx.h"
#include "platform/AppBackendSDL2.h"

int FilterAppEvents(void* userdata, SDL_Event* event) {
  auto* backend = static_cast<AppBackendSDL2*>(userdata);
  return backend && event ? backend->HandleAppEvents(event) : 1;
}

int AppBackendSDL2::HandleAppEvents(const SDL_Event* event) {
  switch (event->type) {
    case SDL_APP_TERMINATING:
      QVLOG(WARN, "TERMINATING\n");
      return 0;
    case SDL_APP_LOWMEMORY:
      QVLOG(WARN, "LOW_MEMORY\n");
      return 0;
    case SDL_APP_WILLENTERBACKGROUND:
      // With no application attached there is nothing to save: the event is dropped.
      if (_app) QueueUserEvent(USER_EVENT_SAVE_STATE, nullptr, nullptr);
      return 0;
    case SDL_APP_DIDENTERBACKGROUND:
      QVLOG(WARN, "DID_ENTER_BACKGROUND\n");
      return 0;
    case SDL_APP_WILLENTERFOREGROUND:
      QVLOG(WARN, "WILL_ENTER_FOREGROUND\n");
      return 0;
    case SDL_APP_DIDENTERFOREGROUND:
      QVLOG(WARN, "DID_ENTER_FOREGROUND\n");
      return 0;
    default:
      return 1;
  }
}
