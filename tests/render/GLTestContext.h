#pragma once
// One hidden SDL window with a GL 3.2 core context for the whole test program, an
// off-screen framebuffer to draw into and read back, and log capture helpers.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/debugx.h"
#include "render/GLHeaders.h"

namespace gltest {

// True once the shared context is current (tests skip without one).
bool haveContext();

// RGBA8 colour + depth render target, bound while it lives.
class OffscreenTarget {
 public:
  OffscreenTarget(int width, int height);
  ~OffscreenTarget();
  void clear(float r = 0.0f, float g = 0.0f, float b = 0.0f, float a = 1.0f);
  // Pixel (x, y) with y counted from the bottom row, as GL reads it.
  struct Pixel {
    uint8_t r, g, b, a;
  };
  Pixel at(int x, int y) const;
  // Pixels whose colour differs from the clear colour (black).
  int litCount() const;
  // Smallest rectangle around the lit pixels: x0, y0, x1, y1 (inclusive); -1s when none.
  std::vector<int> litBounds() const;
  void read();
  int width() const { return _width; }
  int height() const { return _height; }

 private:
  int _width, _height;
  GLuint _fbo = 0, _color = 0, _depth = 0;
  std::vector<uint8_t> _pixels;
};

// Stdout captured while it lives (the log writes there).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  // Everything logged so far; ends the capture.
  std::string text();

 private:
  bool _open = true;
  std::string _text;
};

int countOf(std::string const& text, std::string const& needle);

// Drains pending GL errors; true when there were none.
bool noGLError();

}  // namespace gltest

#define REQUIRE_GL()                                             \
  do {                                                           \
    if (!gltest::haveContext()) GTEST_SKIP() << "no GL context"; \
  } while (0)

namespace gltest {
// Sets the log level for a scope.
class LogLevel {
 public:
  explicit LogLevel(int level);
  ~LogLevel();

 private:
  int _saved;
};
}  // namespace gltest
