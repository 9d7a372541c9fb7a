#pragma once
// The render tests' view of the shared test machinery: the hidden GL context,
// an off-screen target addressed as GL reads it (y from the bottom row), and
// the log capture.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/GLHeaders.h"
#include "support/HiddenGLContext.h"
#include "support/LogCapture.h"
#include "support/OffscreenTarget.h"
#include "support/ScopedLogLevel.h"

namespace gltest {

using LogCapture = testsupport::LogCapture;
using LogLevel = testsupport::ScopedLogLevel;
using testsupport::CountOf;

// Colour + depth target with blending and culling off and depth testing on, bound while it lives.
class OffscreenTarget {
 public:
  OffscreenTarget(int width, int height);
  void clear(float r = 0.0f, float g = 0.0f, float b = 0.0f, float a = 1.0f) { _target.Clear(r, g, b, a); }
  using Pixel = testsupport::Pixel;
  // Pixel (x, y) with y counted from the bottom row, as GL reads it.
  Pixel at(int x, int y) const { return _target.At(x, _target.Height() - 1 - y); }
  // Pixels whose colour differs from the clear colour (black).
  int litCount() const;
  // Smallest rectangle around the lit pixels: x0, y0, x1, y1 (inclusive, y from the bottom); -1s when none.
  std::vector<int> litBounds() const;
  void read() { _target.Read(); }
  const testsupport::Image& picture() const { return _target.Picture(); }
  int width() const { return _target.Width(); }
  int height() const { return _target.Height(); }

 private:
  testsupport::OffscreenTarget _target;
};

}  // namespace gltest
