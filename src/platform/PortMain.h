// The whole program after main: start-up in its fixed order, the event loop and
// the orderly shut-down with its saves. The application class lives in a higher
// layer, so main hands in how to make one and how to queue scripted actions.
#pragma once
#include <functional>
#include <string>

class Application;
class AppBackendSDL2;

struct ApplicationMaker {
  std::function<Application*()> create;
  // Queues one --action value; false when it was not queued.
  std::function<bool(Application&, const std::string&)> add_action;
};

// True only after a normal quit whose saves all succeeded. Ends the process
// itself (status 1) on an odd number of --dir values.
bool port_main(int argc, char** argv, const ApplicationMaker& maker);

// Waits for and handles events until the backend's quit flag is set. An exception
// while an event is handled, or a failing wait, is logged at ERROR and ends the
// loop with false, so that the shut-down (and its saves) still runs.
bool RunEventLoop(AppBackendSDL2& backend);

// The application's ShutDown, its saves, then the backend's destruction (which
// deletes the application); `backend` is null afterwards. False when a save failed.
bool ShutDownProgram(Application& app, AppBackendSDL2*& backend);
