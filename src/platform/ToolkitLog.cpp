#include "platform/ToolkitLog.h"

#include <string>

#include <SDL.h>

#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "tb/tb_debug.h"

void RouteToolkitMessagesToLog() {
  tb::TBSetDebugSink([](tb::TBDebugLevel level, const std::string& text) {
    // The toolkit's messages quote its files' names and contents: each stays one line.
    if (level == tb::TBDebugLevel::Error)
      QVLOG(ERROR, bounded_text::Capped(WithoutLineBreak(text)), "\n");
    else
      QVLOG(WARN, bounded_text::Capped(WithoutLineBreak(text)), "\n");
  });
}

int SdlLogPriorityFor(int level) {
  switch (level) {
    case MSG:
    case INFO2:
      return SDL_LOG_PRIORITY_VERBOSE;
    case ERROR:
      return SDL_LOG_PRIORITY_ERROR;
    case WARN:
      return SDL_LOG_PRIORITY_WARN;
    default:
      return SDL_LOG_PRIORITY_INFO;
  }
}

void RouteDebugLevelToSDL() {
  SetDebugLevelListener([](DebugLevel level) {
    SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, static_cast<SDL_LogPriority>(SdlLogPriorityFor(level)));
  });
  SetDebugLevel(g_debug_level);
}
