// The toolkit's messages in the program's log, where a user and the tests look:
// its errors (a layout naming a widget nobody makes) at ERROR, the rest at WARN.
#pragma once

void RouteToolkitMessagesToLog();

// SDL's log priority for the application category follows the program's level.
int SdlLogPriorityFor(int level);
void RouteDebugLevelToSDL();
