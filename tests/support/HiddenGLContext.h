// One hidden SDL window with a GL 3.2 core context for a whole test program:
// made on first use, so tests that need no GL pay nothing for it, and destroyed
// after the last test.
#pragma once
#include "support/Display.h"

namespace testsupport {

// True once the shared context is current.
bool HaveHiddenGLContext();
// Drains pending GL errors; true when there were none.
bool DrainGLErrors();

}  // namespace testsupport

// Makes the shared context current; skips without one (fails under QV_REQUIRE_DISPLAY).
#define QV_REQUIRE_GL()                                                                                            \
  do {                                                                                                             \
    if (!::testsupport::HaveHiddenGLContext()) QV_SKIP_OR_FAIL("no OpenGL 3.2 core context (run under xvfb-run)"); \
  } while (false)
