// One hidden SDL window with a GL 3.2 core context for the application tests,
// and an off-screen RGBA target bound while it lives.
#pragma once
#include <cstdint>

#include "render/GLHeaders.h"

namespace apptest {

// True once the shared context is current; made on first use.
bool HaveGLContext();

class OffscreenFrame {
 public:
  OffscreenFrame(int width, int height);
  ~OffscreenFrame();
  OffscreenFrame(const OffscreenFrame&) = delete;
  OffscreenFrame& operator=(const OffscreenFrame&) = delete;

 private:
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
};

}  // namespace apptest

#define REQUIRE_APP_GL()                                            \
  do {                                                              \
    if (!apptest::HaveGLContext()) GTEST_SKIP() << "no GL context"; \
  } while (0)
