// The process entry: the early log level, the program, and its exit status.
#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/AppWidgets.h"
#include "app/shell/QuorvaneApp.h"
#include "foundation/debugx.h"
#include "platform/PortMain.h"
#include "platform/Registration.h"
#include "platform/ToolkitLog.h"

int main(int argc, char** argv) {
  // Software GL faults freshly returned heap pages back in every frame; keep them.
  mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  // Past a file-size limit a write fails with EFBIG, which the savers report,
  // instead of the signal ending the program with the user's state unsaved.
  std::signal(SIGXFSZ, SIG_IGN);
  // A log reader that has gone (`quorvane | tee log` in a closed terminal) fails the
  // log's writes with EPIPE, and the log drops them, instead of the signal ending
  // the program before or during the saves. Set before any thread starts.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    RouteDebugLevelToSDL();
    if (const char* level = std::getenv("QUORVANE_DEBUG_LEVEL"))
      SetDebugLevel(static_cast<DebugLevel>(std::atoi(level)));
    RouteToolkitMessagesToLog();
    RegisterProgramKinds();
    RegisterAppWidgetFactories();
    const ApplicationMaker maker{
        [] { return static_cast<Application*>(new QuorvaneApp()); },
        [](Application& app, const std::string& action) { return static_cast<QuorvaneApp&>(app).AddAction(action); },
    };
    return port_main(argc, argv, maker) ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Caught unknown exception: %s\n", error.what());
  } catch (...) {}
  return EXIT_FAILURE;
}
