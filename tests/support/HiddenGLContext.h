// One hidden SDL window with a GL 3.2 core context for a whole test program:
// made on first use, so tests that need no GL pay nothing for it, and destroyed
// after the last test.
#pragma once

namespace gltestsupport {

// True once the shared context is current.
bool HaveHiddenGLContext();
// Drains pending GL errors; true when there were none.
bool DrainGLErrors();

}  // namespace gltestsupport
