// A hidden SDL window with a GL 3.2 core context shared by the whole test
// program, and an off-screen framebuffer to paint into and read back.
#pragma once
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "tb_gl_headers.h"

namespace tbgltest {

// True once the shared context is current (made on first use).
bool HaveContext();
// Drains pending GL errors; true when there were none.
bool NoGLError();

struct Pixel {
  uint8_t r, g, b, a;
  bool operator==(const Pixel&) const = default;
};

// RGBA8 colour target, bound while it lives; pixels addressed from the top-left.
class OffscreenTarget {
 public:
  OffscreenTarget(int width, int height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  void Clear(float r = 0, float g = 0, float b = 0, float a = 1);
  void Bind() const;
  // Reads the framebuffer; At() then answers from that copy.
  void Read();
  Pixel At(int x, int y) const;
  // Rows top to bottom, 4 bytes a pixel (for PNG files).
  const std::vector<uint8_t>& TopDownPixels() const { return pixels_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  int width_, height_;
  GLuint fbo_ = 0, color_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace tbgltest

#define REQUIRE_GL()                                                                                 \
  do {                                                                                               \
    if (!tbgltest::HaveContext()) GTEST_SKIP() << "no OpenGL 3.2 core context (run under xvfb-run)"; \
  } while (0)
