// The process entry: the early log level, the program, and its exit status.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/AppWidgets.h"
#include "app/shell/QuorvaneApp.h"
#include "foundation/debugx.h"
#include "platform/PortMain.h"
#include "platform/Registration.h"

int main(int argc, char** argv) {
    try {
        if (const char* level = std::getenv("QUORVANE_DEBUG_LEVEL"))
            SetDebugLevel(static_cast<DebugLevel>(std::atoi(level)));
        RegisterProgramKinds();
        RegisterAppWidgetFactories();
        const ApplicationMaker maker{
            [] { return static_cast<Application*>(new QuorvaneApp()); },
            [](Application& app, const std::string& action) {
                return static_cast<QuorvaneApp&>(app).AddAction(action);
            },
        };
        return port_main(argc, argv, maker) ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Caught unknown exception: %s\n", error.what());
    } catch (...) {
    }
    return EXIT_FAILURE;
}
