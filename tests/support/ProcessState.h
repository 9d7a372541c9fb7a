// The one fixture for what a test program holds process-wide: the resource root and
// installation folder, the font cache, the error queue and log tally, preferences,
// the simulation and the object library. Linked into a test program, it puts all of
// it back before every test, so a test sees the same start whether it runs alone,
// first or after any other, and a program passes as one process in any order.
#pragma once
#include <string>

namespace testsupport {

// The installation folder every test starts with: the process's own temporary
// folder holding a built-in preference document of nothing but defaults, with the
// per-user storage in its "user/" folder. Removed when the program ends.
const std::string& PrivateInstallPath();

// What a fresh start has; run before every test (and callable within one):
// - resources (skin, fonts, layouts, shaders) from the source tree, the toolkit at
//   96 DPI on the real clock;
// - installation and per-user folders private, preferences at their defaults;
// - no cached font, no queued error message, the toolkit's shared values empty,
//   no GL context current (a test that needs one asks with QV_REQUIRE_GL);
// - the simulation as the program found it at start, the library files' size
//   bound as the program sets it, dialog helpers allowed to start again (a quit
//   signal of an earlier test stops them);
// - (before each test, not here) the library as its suite's set-up left it, or
//   as the program started.
void ResetProcessState();

// The running test logs ERROR records on purpose: pictures it compares are judged
// all the same. Without it, a picture compared after an ERROR fails.
void ExpectLoggedErrors();

}  // namespace testsupport
