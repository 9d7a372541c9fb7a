// One hidden SDL window with a GL 3.2 core context for a whole test program:
// made on first use, so tests that need no GL pay nothing for it, and destroyed
// after the last test.
#pragma once
#include "support/Display.h"

namespace testsupport {

// True once the shared context is current (made current again when it was let go).
bool HaveHiddenGLContext();
// Makes the shared context current if it was ever made; false when it was not.
bool CurrentHiddenGLContextIfMade();
// Leaves no context current, so that a test that asks for none sees none, whatever
// ran before it.
void ReleaseHiddenGLContext();
// Drains pending GL errors; true when there were none.
bool DrainGLErrors();

}  // namespace testsupport

// Makes the shared context current; skips without one (fails under QV_REQUIRE_DISPLAY).
#define QV_REQUIRE_GL()                                                                                            \
  do {                                                                                                             \
    if (!::testsupport::HaveHiddenGLContext()) QV_SKIP_OR_FAIL("no OpenGL 3.2 core context (run under xvfb-run)"); \
  } while (false)
